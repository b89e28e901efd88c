// The settings file TallyHouse.ini and the last product number store: defaults,
// round trips of Chinese names, length limits, missing and read-only files, and
// the per-machine store with its per-user file fallback.
#include "core/common/productnumberstore.h"
#include "core/common/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace th;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty file
// compare equal in the before-and-after byte checks.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened for writing and every byte went out; opening WriteOnly truncates
// whatever the file held before.
bool writeRaw(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Leaves only the read bits for owner, group and others, so later writes to the file are expected
// to fail.
void makeReadOnly(const QString &path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

// How the per-machine location looks before the store is used.
enum class Machine {
    WithValue,     // folder and store present, holding "M-7"
    EmptyFolder,   // folder present, no store file yet
    MissingFolder, // folder absent but can be made
    CannotCreate,  // folder path runs through a plain file
    ReadOnlyStore, // store present but marked read-only
};

} // namespace

// Registers Machine with Qt's meta-type system, which QTest::addColumn<Machine> in the data
// functions needs.
Q_DECLARE_METATYPE(Machine)

class TestSettings : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every path lies in the one temporary folder that all test functions share and that is
    // removed with the object, so each test picks its own file name or tag to keep from seeing
    // another test's files.
    QString file(const QString &name = QStringLiteral("TallyHouse.ini")) const
    {
        return m_dir.filePath(name);
    }

    // Lays out the machine location of `state` under a fresh folder; returns its path.
    QString machineFolder(Machine state, const QString &tag)
    {
        // Each call gets its own base folder from the tag, and the store folder is always its
        // child "tallyhouse"; MissingFolder therefore leaves only the base, and the store must
        // make the child itself.
        const QString base = m_dir.filePath(QStringLiteral("m-") + tag);
        QDir().mkpath(base);
        const QString folder = base + QStringLiteral("/tallyhouse");
        switch (state) {
        case Machine::WithValue:
        case Machine::ReadOnlyStore: {
            QDir().mkpath(folder);
            // The user folder "unused" is never created; this store only supplies the machine file
            // path so "M-7" can be written into it.
            ProductNumberStore store(folder, base + QStringLiteral("/unused"));
            Settings(store.machineFile())
                .write(ProductNumberStore::kMachineSection, ProductNumberStore::kKey, QStringLiteral("M-7"));
            // The value is written before the file is made read-only, so the ReadOnlyStore rows
            // still find "M-7" on disk.
            if (state == Machine::ReadOnlyStore)
                makeReadOnly(store.machineFile());
            break;
        }
        case Machine::EmptyFolder:
            QDir().mkpath(folder);
            break;
        case Machine::MissingFolder:
            break;
        case Machine::CannotCreate:
            // A plain file stands where a folder would be needed, so no folder can be made at the
            // path returned below it.
            writeRaw(base + QStringLiteral("/plainfile"), "x");
            return base + QStringLiteral("/plainfile/tallyhouse");
        }
        return folder;
    }

    QString userFolderWith(const QString &value, const QString &tag)
    {
        // The folder is always created, but the user file is written only for a non-null value; a
        // null QString, as in the "machine unusable, no file" row, leaves the user file absent.
        const QString folder = m_dir.filePath(QStringLiteral("u-") + tag);
        QDir().mkpath(folder);
        if (!value.isNull())
            Settings(QDir(folder).filePath(ProductNumberStore::kUserFileName))
                .write(ProductNumberStore::kUserSection, ProductNumberStore::kKey, value);
        return folder;
    }

private slots:
    // Built-in defaults per section and key; defaults() checks each row three ways: defaultValue,
    // a missing file and a file without the key.
    void defaults_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const QString main = keys::kMain;
        QTest::newRow("LoginMode") << main << QStringLiteral("LoginMode")
                                   << QStringLiteral("软件启动时首先弹出帐套选择框");
        // LoginDatabase has an empty default.
        QTest::newRow("LoginDatabase") << main << QStringLiteral("LoginDatabase") << QString();
        QTest::newRow("LastLogin") << main << QStringLiteral("LastLogin") << QStringLiteral("1");
        QTest::newRow("ScreenPixel") << main << QStringLiteral("ScreenPixel") << QStringLiteral("1024 * 768");
        QTest::newRow("PrintType") << main << QStringLiteral("PrintType") << QStringLiteral("纵向打印");
        QTest::newRow("PrintMode") << main << QStringLiteral("PrintMode")
                                   << QStringLiteral("开单后不自动打印");
        QTest::newRow("customer order") << main << QStringLiteral("客户排序方式") << QStringLiteral("0");
        QTest::newRow("supplier direction")
            << main << QStringLiteral("供应商排序方向") << QStringLiteral("0");
        QTest::newRow("goods bill date") << main << QStringLiteral("货品单据日期") << QStringLiteral("0");
        QTest::newRow("money bill kind") << main << QStringLiteral("财务单据类型") << QStringLiteral("0");
        QTest::newRow("stock order") << main << QStringLiteral("仓库排序方式") << QStringLiteral("0");
        QTest::newRow("database password")
            << main << QStringLiteral("DatabasePassword") << QStringLiteral("TallyHouse");
        QTest::newRow("bill report index")
            << QStringLiteral("货品单据报表") << QStringLiteral("BillIndex") << QStringLiteral("50");
        QTest::newRow("bill report user")
            << QStringLiteral("货品单据报表") << QStringLiteral("BillUser") << QStringLiteral("120");
        QTest::newRow("bill report remark")
            << QStringLiteral("货品单据报表") << QStringLiteral("BillRemark") << QStringLiteral("128");
        QTest::newRow("money report user")
            << QStringLiteral("财务单据报表") << QStringLiteral("MoneyUser") << QStringLiteral("116");
        QTest::newRow("money report account")
            << QStringLiteral("财务单据报表") << QStringLiteral("AccountName") << QStringLiteral("90");
        QTest::newRow("money report sum")
            << QStringLiteral("财务单据报表") << QStringLiteral("MoneySum") << QStringLiteral("65");
        QTest::newRow("product report serial")
            << QStringLiteral("仓库货品报表") << QStringLiteral("ProductSerial") << QStringLiteral("83");
        QTest::newRow("product report name")
            << QStringLiteral("仓库货品报表") << QStringLiteral("ProductName") << QStringLiteral("150");
        QTest::newRow("product report sum")
            << QStringLiteral("仓库货品报表") << QStringLiteral("ProductSum") << QStringLiteral("80");
    }
    void defaults()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // defaultValue must agree with what read() gives when neither a file nor the key is there.
        QCOMPARE(Settings::defaultValue(section, key), value);
        // A missing file answers with the default...
        const Settings missing(file(QStringLiteral("absent.ini")));
        QCOMPARE(missing.read(section, key), value);
        // Reading a missing file must not create it.
        QVERIFY(!QFile::exists(missing.filePath()));
        // ...and so does a file that lacks the key.
        const Settings other(file(QStringLiteral("other.ini")));
        // other.ini is shared by every row; writing an unrelated key makes sure the file exists
        // while never holding the key that is read next.
        QVERIFY(other.write(section, QStringLiteral("SomethingElse"), QStringLiteral("x")));
        QCOMPARE(other.read(section, key), value);
    }

    void explicitFallback()
    {
        const Settings s(file(QStringLiteral("fallback.ini")));
        // An explicit fallback replaces the built-in default, even for LoginMode, which has one.
        QCOMPARE(s.read(QStringLiteral("TallyHouse"), QStringLiteral("LoginMode"), QStringLiteral("自定义")),
                 QStringLiteral("自定义"));
    }

    // The last two rows sit on the limits: a 1022-byte value, the most a read gives back, and
    // names of 85 characters at three UTF-8 bytes each, 85 × 3 = 255 bytes.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("Chinese names")
            << QStringLiteral("货品单据报表") << QStringLiteral("客户排序方式") << QStringLiteral("3");
        QTest::newRow("Chinese value")
            << keys::kMain << keys::kLoginMode << QStringLiteral("自动登录到上次登录的软件帐套");
        QTest::newRow("path with backslashes")
            << keys::kMain << keys::kLoginDatabase
            << QStringLiteral("C:\\塔利进销存\\DataBase\\软件演示帐套.ddb");
        QTest::newRow("inner spaces") << keys::kMain << keys::kScreenPixel << QStringLiteral("1440 * 900");
        QTest::newRow("equals sign in value")
            << QStringLiteral("x") << QStringLiteral("k") << QStringLiteral("a=b=c");
        QTest::newRow("comment marks in value")
            << QStringLiteral("x") << QStringLiteral("k") << QStringLiteral("a;b#c");
        QTest::newRow("quotes") << QStringLiteral("x") << QStringLiteral("k")
                                << QStringLiteral("O'Brien \"店\"");
        QTest::newRow("empty value") << QStringLiteral("x") << QStringLiteral("k") << QString();
        QTest::newRow("longest value read back")
            << QStringLiteral("x") << QStringLiteral("k") << QString(1022, QLatin1Char('v'));
        QTest::newRow("255-byte names")
            << QString(85, QChar(0x8282)) << QString(85, QChar(0x952E)) << QStringLiteral("v");
    }
    void roundTrip()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const Settings s(file(QStringLiteral("roundtrip.ini")));
        // Every row uses the same file name, so removing it first gives each row a fresh file.
        QFile::remove(s.filePath());
        // This entry must survive the writes that follow; it is checked at the end.
        QVERIFY(s.write(keys::kMain, QStringLiteral("Keep"), QStringLiteral("保留")));
        QVERIFY(s.write(section, key, QStringLiteral("old")));
        // Writing "old" first makes this call replace an existing value rather than add a new one.
        QVERIFY(s.write(section, key, value));
        // The fallback differs from every expected value, so an empty value must come back as
        // empty, not as missing.
        QCOMPARE(s.read(section, key, QStringLiteral("fallback")), value);
        QCOMPARE(s.read(keys::kMain, QStringLiteral("Keep")), QStringLiteral("保留"));
        // A person can read the file: names are stored as UTF-8 text, not escaped.
        const QByteArray raw = readAll(s.filePath());
        QVERIFY(raw.contains("[" + section.toUtf8() + "]"));
        QVERIFY(raw.contains(key.toUtf8()));
    }

    // Every row must be refused. Limits count UTF-8 bytes: 86 three-byte characters make 258
    // bytes, past 255, and 342 make 1026, past 1023.
    void overLongRefusedOnWrite_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("section of 256 bytes")
            << QString(256, QLatin1Char('s')) << QStringLiteral("k") << QStringLiteral("v");
        QTest::newRow("Chinese section over 255 bytes")
            << QString(86, QChar(0x8282)) << QStringLiteral("k") << QStringLiteral("v");
        QTest::newRow("key of 256 bytes")
            << QStringLiteral("s") << QString(256, QLatin1Char('k')) << QStringLiteral("v");
        QTest::newRow("value of 1024 bytes")
            << QStringLiteral("s") << QStringLiteral("k") << QString(1024, QLatin1Char('v'));
        QTest::newRow("Chinese value over 1023 bytes")
            << QStringLiteral("s") << QStringLiteral("k") << QString(342, QChar(0x503C));
        QTest::newRow("line break in value")
            << QStringLiteral("s") << QStringLiteral("k") << QStringLiteral("a\nb=c");
        QTest::newRow("equals sign in key")
            << QStringLiteral("s") << QStringLiteral("k=1") << QStringLiteral("v");
        QTest::newRow("bracket in section")
            << QStringLiteral("s]x") << QStringLiteral("k") << QStringLiteral("v");
        QTest::newRow("empty key") << QStringLiteral("s") << QString() << QStringLiteral("v");
    }
    void overLongRefusedOnWrite()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const Settings s(file(QStringLiteral("limits.ini")));
        // The entry written here is the one that must still be readable after the refused write.
        QVERIFY(s.write(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("before")));
        const QByteArray before = readAll(s.filePath());
        QVERIFY(!s.write(section, key, value));
        // A refused write leaves the file exactly as it was, byte for byte.
        QCOMPARE(readAll(s.filePath()), before);
        QCOMPARE(s.read(QStringLiteral("s"), QStringLiteral("k"), QString()), QStringLiteral("before"));
    }

    void longestValueWritten()
    {
        // 1023 bytes may be written; reading gives back at most 1022 of them.
        const Settings s(file(QStringLiteral("longest.ini")));
        // Writes accept up to 1023 bytes, but reads return at most 1022, so the last character is
        // lost.
        QVERIFY(s.write(QStringLiteral("s"), QStringLiteral("k"), QString(1023, QLatin1Char('v'))));
        QCOMPARE(s.read(QStringLiteral("s"), QStringLiteral("k"), QString()),
                 QString(1022, QLatin1Char('v')));
    }

    void overLongValueCutOnRead()
    {
        // A hand-edited file with a value longer than the read limit: the value is
        // cut at a character boundary, never beyond 1022 bytes.
        const QString path = file(QStringLiteral("handmade.ini"));
        const QString longValue = QString(400, QChar(0x6C49)); // 1200 bytes
        // Bypasses Settings so the value can be longer than write() accepts.
        QVERIFY(writeRaw(path, QByteArray("[TallyHouse]\nLoginDatabase=") + longValue.toUtf8() + "\n"));
        const QString got = Settings(path).read(keys::kMain, keys::kLoginDatabase);
        QVERIFY(got.toUtf8().size() <= Settings::kMaxReadBytes);
        // 1022 / 3 gives 340 whole characters, 1020 bytes; a 341st would need 1023 bytes, so the
        // cut stops at 340 rather than splitting a character.
        QCOMPARE(got, QString(340, QChar(0x6C49)));
    }

    void overLongNameOnReadGivesFallback()
    {
        const Settings s(file(QStringLiteral("names.ini")));
        QVERIFY(s.write(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
        // Names of 300 bytes are over the 255-byte limit; the read returns the fallback instead of
        // failing.
        QCOMPARE(s.read(QString(300, QLatin1Char('s')), QStringLiteral("k"), QStringLiteral("fb")),
                 QStringLiteral("fb"));
        QCOMPARE(s.read(QStringLiteral("s"), QString(300, QLatin1Char('k')), QStringLiteral("fb")),
                 QStringLiteral("fb"));
    }

    void missingFileCreatedOnWrite()
    {
        const Settings s(file(QStringLiteral("new.ini")));
        QFile::remove(s.filePath());
        // The file was removed just before, so this write must create it.
        QVERIFY(s.setValue(keys::kPrintMode, keys::kPrintModeAuto));
        QVERIFY(QFile::exists(s.filePath()));
        QCOMPARE(s.value(keys::kPrintMode), keys::kPrintModeAuto);
    }

    void unwritableFileReturnsFalse()
    {
        const Settings s(file(QStringLiteral("readonly.ini")));
        QVERIFY(s.write(keys::kMain, keys::kPrintType, keys::kPrintPortrait));
        const QByteArray before = readAll(s.filePath());
        makeReadOnly(s.filePath());
        // A write to the read-only file returns false, and both the bytes and the stored value
        // stay as they were.
        QVERIFY(!s.write(keys::kMain, keys::kPrintType, keys::kPrintLandscape));
        QCOMPARE(readAll(s.filePath()), before);
        QCOMPARE(s.value(keys::kPrintType), keys::kPrintPortrait);

        // The parent folders don't exist, so the write fails; reading still gives the built-in
        // default, which the test expects to equal keys::kPrintPortrait.
        const Settings nowhere(file(QStringLiteral("no/such/folder/TallyHouse.ini")));
        QVERIFY(!nowhere.write(keys::kMain, keys::kPrintType, keys::kPrintLandscape));
        QCOMPARE(nowhere.value(keys::kPrintType), keys::kPrintPortrait);
    }

    // A usable machine store decides the result even when it holds no value; the user file is read
    // only when the machine folder cannot be made or the store is read-only.
    void productNumberRead_data()
    {
        QTest::addColumn<Machine>("machine");
        QTest::addColumn<QString>("userValue");
        QTest::addColumn<QString>("expected");
        QTest::newRow("machine value wins")
            << Machine::WithValue << QStringLiteral("U-1") << QStringLiteral("M-7");
        QTest::newRow("absent value does not consult the file")
            << Machine::EmptyFolder << QStringLiteral("U-1") << QString();
        QTest::newRow("machine folder made on demand")
            << Machine::MissingFolder << QStringLiteral("U-1") << QString();
        QTest::newRow("machine folder impossible: file")
            << Machine::CannotCreate << QStringLiteral("U-1") << QStringLiteral("U-1");
        QTest::newRow("read-only machine store: file")
            << Machine::ReadOnlyStore << QStringLiteral("U-1") << QStringLiteral("U-1");
        QTest::newRow("machine unusable, no file") << Machine::CannotCreate << QString() << QString();
    }
    void productNumberRead()
    {
        QFETCH(Machine, machine);
        QFETCH(QString, userValue);
        QFETCH(QString, expected);
        // The data tag, with spaces turned into underscores and prefixed with "r", names the
        // folders, so each row gets its own machine and user locations inside the shared temporary
        // folder.
        const QString tag =
            QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        // Both locations are laid out on disk before the store is built.
        const ProductNumberStore store(machineFolder(machine, QStringLiteral("r") + tag),
                                       userFolderWith(userValue, QStringLiteral("r") + tag));
        QCOMPARE(store.read(), expected);
    }

    // inMachine says where the write should land: the machine store when it is usable, the user
    // file otherwise.
    void productNumberWrite_data()
    {
        QTest::addColumn<Machine>("machine");
        QTest::addColumn<bool>("inMachine");
        QTest::newRow("usable folder") << Machine::EmptyFolder << true;
        QTest::newRow("folder made on demand") << Machine::MissingFolder << true;
        QTest::newRow("replaces the old value") << Machine::WithValue << true;
        QTest::newRow("folder impossible: file") << Machine::CannotCreate << false;
        QTest::newRow("read-only store: file") << Machine::ReadOnlyStore << false;
    }
    void productNumberWrite()
    {
        QFETCH(Machine, machine);
        QFETCH(bool, inMachine);
        const QString tag =
            QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        const ProductNumberStore store(machineFolder(machine, QStringLiteral("w") + tag),
                                       m_dir.filePath(QStringLiteral("uw-") + tag + QStringLiteral("/sub")));
        // Non-ASCII text, a dash and an apostrophe check that the number is stored unchanged.
        const QString number = QStringLiteral("货A-0'9");
        QVERIFY(store.write(number));
        QCOMPARE(store.read(), number);
        const QString machineValue =
            Settings(store.machineFile())
                .read(ProductNumberStore::kMachineSection, ProductNumberStore::kKey, QString());
        const QString userValue =
            Settings(store.userFile())
                .read(ProductNumberStore::kUserSection, ProductNumberStore::kKey, QString());
        // Exactly one of the two places holds the number, matching inMachine.
        QCOMPARE(machineValue == number, inMachine);
        QCOMPARE(userValue == number, !inMachine);
        // A fallback write is expected to put its value under a literal [Setting] header in the
        // user file.
        if (!inMachine)
            QVERIFY(readAll(store.userFile()).contains("[Setting]"));
    }

    void productNumberNowhereToWrite()
    {
        // A plain file blocks both paths, so neither folder can be created; the write fails and a
        // read finds nothing.
        const QString blocker = file(QStringLiteral("blocker"));
        QVERIFY(writeRaw(blocker, "x"));
        const ProductNumberStore store(blocker + QStringLiteral("/machine"),
                                       blocker + QStringLiteral("/user"));
        QVERIFY(!store.write(QStringLiteral("A001")));
        QCOMPARE(store.read(), QString());
    }

    void productNumberLocationsFromEnvironment()
    {
        const QString machine = m_dir.filePath(QStringLiteral("env-machine"));
        const QString user = m_dir.filePath(QStringLiteral("env-user"));
        // The default constructor takes both folders from these variables; they are cleared right
        // after it runs, so later tests don't see them while the store keeps the paths.
        qputenv(ProductNumberStore::kMachineDirEnv, machine.toUtf8());
        qputenv(ProductNumberStore::kUserDirEnv, user.toUtf8());
        const ProductNumberStore store;
        qunsetenv(ProductNumberStore::kMachineDirEnv);
        qunsetenv(ProductNumberStore::kUserDirEnv);
        // Each folder gets a fixed file name, and the user file is UnderWork.ini.
        QCOMPARE(store.machineFile(), QDir(machine).filePath(ProductNumberStore::kMachineFileName));
        QCOMPARE(store.userFile(), QDir(user).filePath(QStringLiteral("UnderWork.ini")));
        QVERIFY(store.write(QStringLiteral("E006")));
        QVERIFY(QFile::exists(store.machineFile()));
        // A second store built from the same folders reads the value back, so it was stored on
        // disk.
        QCOMPARE(ProductNumberStore(machine, user).read(), QStringLiteral("E006"));
    }
};

// Runs the tests with a non-GUI Qt application object.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
