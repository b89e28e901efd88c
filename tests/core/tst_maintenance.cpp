// Backup and restore of the open account set, and the login mode.
#include "core/accountsets/accountsetstore.h"
#include "core/common/settings.h"
#include "core/db/query.h"
#include "core/maintenance/maintenance.h"
#include "support/shellfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace th;
using namespace th::maintenance;
using th::shelltest::ProgramFolder;

namespace {
// Runs the test's own function after each step of a backup or restore.
class Watcher : public StepWatcher {
public:
    explicit Watcher(std::function<bool(const QString &, const QString &)> f) : m_f(std::move(f)) {}
    bool after(const QString &step, const QString &file) override { return m_f(step, file); }

private:
    std::function<bool(const QString &, const QString &)> m_f;
};

// What a failing disk does to a copy: a run of pages in the middle of the file
// overwritten after it was written.
bool damage(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || f.size() < 4 * 4096)
        return false;
    f.seek(f.size() / 2 - 4096);
    return f.write(QByteArray(3 * 4096, '\x5a')) == 3 * 4096;
}
} // namespace

class TestMaintenance : public QObject {
    Q_OBJECT

    static QString customerNames(Database &db)
    {
        Query q(db);
        QStringList names;
        const RowSet rows =
            q.fetch(QStringLiteral("SELECT CustomerName FROM Customer WHERE CustomerIndex > 1 "
                                   "ORDER BY CustomerIndex"));
        for (int i = 0; i < rows.size(); ++i)
            names << rows.value(i, QStringLiteral("CustomerName")).toString();
        return names.join(QLatin1Char(','));
    }
    // A blank set "甲" in the program folder, open on the folder's connection;
    // its path, empty when that failed.
    static QString openNewSet(ProgramFolder &pf)
    {
        const QString setFile = pf.path(QStringLiteral("DataBase/甲.ddb"));
        if (!pf.ok() || !pf.makeSet(QStringLiteral("DataBase/甲.ddb")) || !pf.db().open(setFile).ok)
            return {};
        return setFile;
    }

    // The customers of a set file, read without changing anything about it.
    static QString namesReadOnly(const QString &path)
    {
        QStringList names;
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("readonly"));
            c.setDatabaseName(path);
            c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (c.open()) {
                QSqlQuery q(c);
                q.exec(QStringLiteral(
                    "SELECT CustomerName FROM Customer WHERE CustomerIndex > 1 ORDER BY CustomerIndex"));
                while (q.next())
                    names << q.value(0).toString();
            } else {
                names << QStringLiteral("(none)");
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("readonly"));
        return names.join(QLatin1Char(','));
    }
    static void addCustomer(Database &db, const QString &name)
    {
        Query q(db);
        QVERIFY(q.insert(QStringLiteral("Customer"), {{"CustomerName", name}, {"CustomerType", 1}}) > 0);
    }

private slots:
    void proposedName()
    {
        QCOMPARE(proposedBackupName(QDate(2025, 3, 7)), QStringLiteral("塔利进销存2025-03-07.ddb"));
    }

    // First backup creates the folder; a second backup to the same name replaces the first.
    void backupAndRestoreRoundTrip()
    {
        ProgramFolder pf;
        const QString setFile = openNewSet(pf);
        QVERIFY(!setFile.isEmpty());
        addCustomer(pf.db(), QStringLiteral("第一位"));

        QVERIFY(!QFileInfo::exists(backupFolder(pf.session)));
        QVERIFY(ensureBackupFolder(pf.session).ok);
        QVERIFY(QFileInfo(backupFolder(pf.session)).isDir());
        const QString target =
            backupFolder(pf.session) + QLatin1Char('/') + proposedBackupName(QDate(2025, 3, 7));
        Outcome o = backup(pf.db(), target);
        QVERIFY2(o.ok, qPrintable(o.detail));
        // Backing up again to the same name replaces the file, with the new data.
        addCustomer(pf.db(), QStringLiteral("第二位"));
        QVERIFY(backup(pf.db(), target).ok);
        QVERIFY(pf.db().isOpen());
        QVERIFY(accountsets::isAccountSetFile(target));
        {
            Database copy(QStringLiteral("backup-check"));
            QVERIFY(copy.open(target).ok);
            QCOMPARE(customerNames(copy), QStringLiteral("第一位,第二位"));
        }

        // Later changes are undone by the restore; the data before it is kept aside.
        addCustomer(pf.db(), QStringLiteral("第三位"));
        QString kept;
        o = restore(pf.db(), pf.session, target, &kept);
        QVERIFY2(o.ok, qPrintable(o.message));
        QCOMPARE(pf.db().path(), setFile);
        QCOMPARE(customerNames(pf.db()), QStringLiteral("第一位,第二位"));
        QVERIFY(kept.startsWith(backupFolder(pf.session)));
        Database old(QStringLiteral("kept-check"));
        QVERIFY(old.open(kept).ok);
        QCOMPARE(customerNames(old), QStringLiteral("第一位,第二位,第三位"));
    }

    void restoreRefusesWhatIsNoAccountSet_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << "text";
        QTest::newRow("master list") << "master";
        QTest::newRow("missing file") << "missing";
    }
    void restoreRefusesWhatIsNoAccountSet()
    {
        QFETCH(QString, kind);
        ProgramFolder pf;
        const QString setFile = openNewSet(pf);
        QVERIFY(!setFile.isEmpty());
        addCustomer(pf.db(), QStringLiteral("留下"));
        QString source = pf.path(QStringLiteral("source.ddb"));
        if (kind == QLatin1String("text")) {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a database at all");
        } else if (kind == QLatin1String("master")) {
            source = pf.path(QStringLiteral("TallyHouse.MDB"));
        }
        const QByteArray before = ProgramFolder::bytes(setFile);
        const Outcome o = restore(pf.db(), pf.session, source);
        QVERIFY(!o.ok);
        QVERIFY(o.message.startsWith(kMsgNotAccountSet));
        QVERIFY(pf.db().isOpen());
        QCOMPARE(customerNames(pf.db()), QStringLiteral("留下"));
        QCOMPARE(ProgramFolder::bytes(setFile), before);
    }

    // Files that would replace the books with junk are refused before anything is touched.
    void restoreRefusesUnfitSets_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty fake with the table names") << "fake"
                                                         << "缺少数据表";
        QTest::newRow("damaged copy") << "damaged"
                                      << "文件已损坏";
        QTest::newRow("a column missing") << "column"
                                          << "缺少字段 productunit";
        // Every reserved row that the lists leave out, the two built-in users too.
        const struct {
            const char *table, *key;
            int row;
        } reserved[] = {{"Bill", "BillIndex", 1},         {"Product", "ProductIndex", 1},
                        {"Customer", "CustomerIndex", 1}, {"Account", "AccountIndex", 1},
                        {"MoneyTable", "MoneyIndex", 1},  {"Power", "PowerIndex", 1},
                        {"Power", "PowerIndex", 2}};
        for (const auto &r : reserved)
            QTest::addRow("reserved row %d of %s missing", r.row, r.table)
                << QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(r.table, r.key).arg(r.row)
                << QStringLiteral("数据表 %1 缺少保留记录 %2").arg(r.table).arg(r.row);
    }
    void restoreRefusesUnfitSets()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        ProgramFolder pf;
        const QString setFile = openNewSet(pf);
        QVERIFY(!setFile.isEmpty());
        addCustomer(pf.db(), QStringLiteral("留下"));
        const QString source = pf.path(QStringLiteral("source.ddb"));
        if (kind == QLatin1String("fake")) {
            Database fake(QStringLiteral("fake"));
            QVERIFY(fake.open(source, true).ok);
            Query q(fake);
            for (const char *t : {"Bill", "Store", "Product", "Customer", "Account", "MoneyTable",
                                  "Parameter", "Power", "PowerEdit", "Company"})
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE %1 (x INTEGER)").arg(QString::fromLatin1(t))) >=
                        0);
        } else {
            QVERIFY(pf.makeSet(QStringLiteral("source.ddb")));
            Database src(QStringLiteral("source"));
            QVERIFY(src.open(source).ok);
            Query q(src);
            if (kind == QLatin1String("column")) {
                QVERIFY(q.exec(QStringLiteral("ALTER TABLE Product DROP COLUMN ProductUnit")) >= 0);
            } else if (kind.startsWith(QLatin1String("DELETE"))) {
                QCOMPARE(q.exec(kind), 1);
            } else {
                // Enough rows for several pages, then a page in the middle overwritten.
                Transaction t(src);
                for (int i = 0; i < 2000; ++i)
                    q.insert(QStringLiteral("Customer"),
                             {{"CustomerName", QStringLiteral("客户%1").arg(i)}, {"CustomerType", 1}});
                QVERIFY(t.commit());
            }
            src.close();
            if (kind == QLatin1String("damaged")) {
                QFile f(source);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.size() > 8 * 4096);
                f.seek(f.size() - 3 * 4096 + 100);
                f.write(QByteArray(2000, '\x5a'));
            }
        }
        const Outcome o = restore(pf.db(), pf.session, source);
        QVERIFY(!o.ok);
        QVERIFY2(o.message.startsWith(kMsgNotAccountSet) && o.message.contains(why), qPrintable(o.message));
        QVERIFY(pf.db().isOpen());
        QCOMPARE(customerNames(pf.db()), QStringLiteral("留下"));
        QVERIFY(!QFileInfo::exists(backupFolder(pf.session))); // not even the copy before a restore
    }

    // A restore that would end the program for nothing, or pull the set from
    // under another window, is refused; the set stays open as it was.
    void restoreRefusals_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("otherWindow");
        QTest::addColumn<QString>("message");
        QTest::newRow("the open set's own file")
            << "DataBase/甲.ddb" << false << QStringLiteral("所选文件就是当前帐套文件，无需恢复");
        QTest::newRow("the open set's own file, by another path")
            << "DataBase/../DataBase/./甲.ddb" << false
            << QStringLiteral("所选文件就是当前帐套文件，无需恢复");
        QTest::newRow("the set open in another window")
            << "数据库备份/b.ddb" << true
            << QStringLiteral("帐套正在另一个窗口中使用，请先关闭其他使用该帐套的窗口，再恢复数据");
    }
    void restoreRefusals()
    {
        QFETCH(QString, source);
        QFETCH(bool, otherWindow);
        ProgramFolder pf;
        const QString setFile = openNewSet(pf);
        QVERIFY(!setFile.isEmpty());
        addCustomer(pf.db(), QStringLiteral("备份前"));
        QVERIFY(ensureBackupFolder(pf.session).ok);
        QVERIFY(backup(pf.db(), pf.path(QStringLiteral("数据库备份/b.ddb"))).ok);
        addCustomer(pf.db(), QStringLiteral("备份后"));
        Database other(QStringLiteral("other-window"));
        if (otherWindow) {
            QVERIFY(other.open(setFile).ok);
            QCOMPARE(customerNames(other), QStringLiteral("备份前,备份后"));
        }
        const Outcome o = restore(pf.db(), pf.session, pf.path(source));
        QTEST(o.message, "message");
        QVERIFY(!o.ok);
        QVERIFY(pf.db().isOpen());
        QCOMPARE(pf.db().path(), setFile);
        QCOMPARE(customerNames(pf.db()), QStringLiteral("备份前,备份后"));
        if (otherWindow) {
            // The other window's next save lands in the set it shows.
            addCustomer(other, QStringLiteral("另一个窗口"));
            other.close();
            QCOMPARE(customerNames(pf.db()), QStringLiteral("备份前,备份后,另一个窗口"));
        }
    }

    // A copy damaged on its way to the disk is found before it takes the
    // backup's name: the earlier backup of that name stays as it was.
    void damagedBackupIsNotKept()
    {
        ProgramFolder pf;
        QVERIFY(!openNewSet(pf).isEmpty());
        addCustomer(pf.db(), QStringLiteral("好的"));
        QVERIFY(ensureBackupFolder(pf.session).ok);
        const QString target = pf.path(QStringLiteral("数据库备份/b.ddb"));
        QVERIFY(backup(pf.db(), target).ok);
        const QByteArray good = ProgramFolder::bytes(target);
        addCustomer(pf.db(), QStringLiteral("新的"));
        bool damaged = false;
        Watcher disk([&](const QString &step, const QString &file) {
            if (step == QLatin1String("written"))
                damaged = damage(file);
            return true;
        });
        const Outcome o = backup(pf.db(), target, &disk);
        QVERIFY(damaged);
        QVERIFY(!o.ok);
        QCOMPARE(o.message, QStringLiteral("数据库备份失败，失败号为：3"));
        QCOMPARE(ProgramFolder::bytes(target), good);
        QCOMPARE(QDir(pf.path(QStringLiteral("数据库备份"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("b.ddb")});
    }

    // A damaged daily copy is neither kept nor allowed to push a good one out.
    void damagedAutomaticBackupIsNotKept()
    {
        ProgramFolder pf;
        const QString setFile = openNewSet(pf);
        QVERIFY(!setFile.isEmpty());
        QVERIFY(ensureBackupFolder(pf.session).ok);
        const QString folder = backupFolder(pf.session) + QLatin1Char('/');
        for (int day = 1; day <= kAutoBackupsKept; ++day)
            QVERIFY(ProgramFolder::copy(
                pf.path(QStringLiteral("TallyShare.dll")),
                folder +
                    QStringLiteral("自动备份_甲_202503%1-180000.ddb").arg(day, 2, 10, QLatin1Char('0'))));
        const QStringList before = automaticBackups(pf.session, setFile);
        Watcher disk([](const QString &step, const QString &file) {
            return step != QLatin1String("written") || damage(file);
        });
        bool made = true;
        const Outcome o =
            autoBackup(pf.session, setFile, QDateTime(QDate(2025, 3, 20), QTime(18, 30)), &made, &disk);
        QVERIFY(!o.ok);
        QVERIFY(!made);
        QCOMPARE(automaticBackups(pf.session, setFile), before);
    }

    // At every step of a restore the set's path holds a whole set, the old or the
    // new one; a fault at any step leaves the old one, open again.
    void restoreStepsLeaveOldOrNew_data()
    {
        QTest::addColumn<QString>("faultAt");
        QTest::newRow("no fault") << QString();
        QTest::newRow("after the copy") << "copied";
        QTest::newRow("after the kept copy") << "kept";
        QTest::newRow("after folding the log") << "folded";
    }
    void restoreStepsLeaveOldOrNew()
    {
        QFETCH(QString, faultAt);
        ProgramFolder pf;
        const QString setFile = openNewSet(pf);
        QVERIFY(!setFile.isEmpty());
        addCustomer(pf.db(), QStringLiteral("备份里的"));
        QVERIFY(ensureBackupFolder(pf.session).ok);
        const QString source = backupFolder(pf.session) + QStringLiteral("/b.ddb");
        QVERIFY(backup(pf.db(), source).ok);
        addCustomer(pf.db(), QStringLiteral("之后的"));
        // The last rows sit in the write-ahead log, not yet in the file.
        QCOMPARE(pf.db().journalMode(), QStringLiteral("WAL"));
        QVERIFY(QFileInfo(setFile + QStringLiteral("-wal")).size() > 0);

        QStringList seen;
        Watcher watcher([&](const QString &step, const QString &) {
            seen << step + QLatin1Char('=') + namesReadOnly(setFile);
            return step != faultAt;
        });
        const Outcome o = restore(pf.db(), pf.session, source, nullptr, &watcher);
        QCOMPARE(o.ok, faultAt.isEmpty());
        QVERIFY(pf.db().isOpen());
        for (const QString &state : seen)
            QVERIFY2(state.endsWith(QStringLiteral("=备份里的,之后的")) ||
                         state.endsWith(QStringLiteral("=备份里的")),
                     qPrintable(state));
        QCOMPARE(customerNames(pf.db()),
                 faultAt.isEmpty() ? QStringLiteral("备份里的") : QStringLiteral("备份里的,之后的"));
        QVERIFY(!QFileInfo::exists(setFile + QStringLiteral(".restore")) &&
                !QFileInfo::exists(pf.path(QStringLiteral("DataBase/.甲.ddb.restore"))));
    }

    // A source whose last rows are still in its write-ahead log is restored whole.
    void restoreReadsThroughTheSourceLog()
    {
        ProgramFolder pf;
        QVERIFY(!openNewSet(pf).isEmpty());
        QVERIFY(pf.makeSet(QStringLiteral("other.ddb")));
        Database other(QStringLiteral("other"));
        QVERIFY(other.open(pf.path(QStringLiteral("other.ddb"))).ok);
        addCustomer(other, QStringLiteral("日志里的"));
        QVERIFY(QFileInfo(pf.path(QStringLiteral("other.ddb-wal"))).size() > 0);
        const Outcome o = restore(pf.db(), pf.session, pf.path(QStringLiteral("other.ddb")));
        QVERIFY2(o.ok, qPrintable(o.message));
        QCOMPARE(customerNames(pf.db()), QStringLiteral("日志里的"));
    }

    // One automatic copy a day, the newest ten kept, manual backups never touched.
    void automaticBackupRotation()
    {
        ProgramFolder pf;
        const QString setFile = openNewSet(pf);
        QVERIFY(!setFile.isEmpty());
        addCustomer(pf.db(), QStringLiteral("最新"));
        QVERIFY(ensureBackupFolder(pf.session).ok);
        const QString folder = backupFolder(pf.session) + QLatin1Char('/');
        const QDateTime now(QDate(2025, 3, 20), QTime(18, 30));
        for (int day = 1; day <= 12; ++day)
            QVERIFY(ProgramFolder::copy(
                pf.path(QStringLiteral("TallyShare.dll")),
                folder +
                    QStringLiteral("自动备份_甲_202503%1-180000.ddb").arg(day, 2, 10, QLatin1Char('0'))));
        const QStringList others = {QStringLiteral("塔利进销存2025-03-01.ddb"),
                                    QStringLiteral("自动备份_乙_20250301-180000.ddb")};
        for (const QString &name : others)
            QVERIFY(ProgramFolder::copy(pf.path(QStringLiteral("TallyShare.dll")), folder + name));

        bool made = false;
        QVERIFY(autoBackup(pf.session, setFile, now, &made).ok);
        QVERIFY(made);
        const QStringList kept = automaticBackups(pf.session, setFile);
        QCOMPARE(kept.size(), kAutoBackupsKept);
        QCOMPARE(QFileInfo(kept.first()).fileName(), QStringLiteral("自动备份_甲_20250320-183000.ddb"));
        QCOMPARE(QFileInfo(kept.last()).fileName(), QStringLiteral("自动备份_甲_20250304-180000.ddb"));
        for (const QString &name : others)
            QVERIFY(QFileInfo::exists(folder + name));
        {
            Database copy(QStringLiteral("auto-check"));
            QVERIFY(copy.open(kept.first()).ok);
            QCOMPARE(customerNames(copy), QStringLiteral("最新"));
        }
        // Later the same day: nothing more.
        QVERIFY(autoBackup(pf.session, setFile, now.addSecs(3600), &made).ok);
        QVERIFY(!made);
        QCOMPARE(automaticBackups(pf.session, setFile).size(), kAutoBackupsKept);
    }

    void loginMode()
    {
        ProgramFolder pf;
        const Settings s(pf.session.settingsFile);
        QCOMPARE(s.value(keys::kLoginMode), keys::kLoginModeChooser);
        QVERIFY(setLoginMode(s, keys::kLoginModeAuto).ok);
        QCOMPARE(s.value(keys::kLoginMode), keys::kLoginModeAuto);
    }
};

QTEST_GUILESS_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
