// Backup and restore of the open account set, and the login mode.
#include "core/accountsets/accountsetstore.h"
#include "core/common/settings.h"
#include "core/db/query.h"
#include "core/maintenance/maintenance.h"
#include "support/shellfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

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
            c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=0"));
            if (c.open()) {
                QSqlQuery q(c);
                if (!q.exec(QStringLiteral(
                        "SELECT CustomerName FROM Customer WHERE CustomerIndex > 1 ORDER BY CustomerIndex")))
                    names << QStringLiteral("(locked)");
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
        Restored done;
        o = restore(pf.db(), pf.session, target, &done);
        const QString kept = done.keptCopy;
        QCOMPARE(done.leftBehind, QString());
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
        // Nothing was saved for a restore that did not happen.
        QCOMPARE(QDir(backupFolder(pf.session)).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("b.ddb")});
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
                folder + autoBackupStem(setFile) +
                    QStringLiteral("202503%1-180000.ddb").arg(day, 2, 10, QLatin1Char('0'))));
        const QStringList before = automaticBackups(pf.session, setFile);
        QCOMPARE(before.size(), kAutoBackupsKept);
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

    // Until the set is locked it holds the old data; from the lock on no other
    // connection can read it until the new data is in. A fault at any step
    // leaves the old data, open again.
    void restoreSteps_data()
    {
        const QString old = QStringLiteral("copied=备份里的,之后的");
        const QStringList locked{old, "locked=(locked)", "kept=(locked)", "replaced=(locked)"};
        QTest::addColumn<QString>("faultAt");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("no fault") << QString() << locked;
        QTest::newRow("after the new data is built") << "copied" << locked.mid(0, 1);
        QTest::newRow("after the lock") << "locked" << locked.mid(0, 2);
        QTest::newRow("after the kept copy") << "kept" << locked.mid(0, 3);
    }
    void restoreSteps()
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
        QTEST(seen, "seen");
        QCOMPARE(customerNames(pf.db()),
                 faultAt.isEmpty() ? QStringLiteral("备份里的") : QStringLiteral("备份里的,之后的"));
        // No work file is left beside the set.
        const QStringList beside =
            QDir(pf.path(QStringLiteral("DataBase")))
                .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &name : beside)
            QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
    }

    // A backup carrying code or a changed shape gives back its data only: the
    // set is the blank template's tables, keys and indexes, and the message
    // names what stayed behind.
    void restoreTakesDataNeverCode_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("leftBehind");
        QTest::newRow("a trigger that wipes the customers")
            << QStringList{"CREATE TRIGGER wipe AFTER INSERT ON Store BEGIN "
                           "DELETE FROM Customer WHERE CustomerIndex > 1; UPDATE Bill SET BillSum = 0; END"}
            << QStringLiteral("备份文件中以下不属于帐套的内容没有恢复：触发器 wipe");
        QTest::newRow("a view and a trigger that add a user")
            << QStringList{"CREATE VIEW Backdoor AS SELECT PowerName FROM Power",
                           "CREATE TRIGGER door AFTER INSERT ON Bill BEGIN "
                           "INSERT INTO Power (PowerName, PowerPassword) VALUES ('后门', ''); END"}
            << QStringLiteral("备份文件中以下不属于帐套的内容没有恢复：触发器 door、视图 Backdoor");
        QTest::newRow("a Store without its key")
            << QStringList{"CREATE TABLE StoreCopy AS SELECT * FROM Store", "DROP TABLE Store",
                           "ALTER TABLE StoreCopy RENAME TO Store",
                           "INSERT INTO Store (StoreSerial, StoreNumber) VALUES ('无键', 1)"}
            << QString();
        QTest::newRow("an extra table and column")
            << QStringList{"CREATE TABLE Extra (Note TEXT)", "INSERT INTO Extra VALUES ('x')",
                           "ALTER TABLE Customer ADD COLUMN Secret TEXT"}
            << QStringLiteral("备份文件中以下不属于帐套的内容没有恢复：数据表 Extra、字段 Customer.Secret");
    }
    void restoreTakesDataNeverCode()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, leftBehind);
        ProgramFolder pf;
        const QString setFile = openNewSet(pf);
        QVERIFY(!setFile.isEmpty());
        QVERIFY(pf.makeSet(QStringLiteral("crafted.ddb")));
        {
            Database src(QStringLiteral("crafted"));
            QVERIFY(src.open(pf.path(QStringLiteral("crafted.ddb"))).ok);
            addCustomer(src, QStringLiteral("甲客户"));
            addCustomer(src, QStringLiteral("乙客户"));
            Query q(src);
            for (const QString &sql : statements)
                QVERIFY2(q.exec(sql) >= 0, qPrintable(sql + q.outcome().detail));
        }
        Restored done;
        const Outcome o = restore(pf.db(), pf.session, pf.path(QStringLiteral("crafted.ddb")), &done);
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        QCOMPARE(done.leftBehind, leftBehind);
        QCOMPARE(restoredMessage(done).split(QLatin1Char('\n')).size(), leftBehind.isEmpty() ? 2 : 3);
        QCOMPARE(customerNames(pf.db()), QStringLiteral("甲客户,乙客户"));

        // The shape is the template's: no trigger, no view, no other table.
        const auto objects = [](const QString &file) {
            QStringList out;
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shape"));
            c.setDatabaseName(file);
            c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (c.open()) {
                QSqlQuery q(c);
                q.exec(QStringLiteral("SELECT type || ' ' || lower(name) FROM sqlite_master "
                                      "WHERE name NOT LIKE 'sqlite%' ORDER BY 1"));
                while (q.next())
                    out << q.value(0).toString();
            }
            c = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("shape"));
            return out;
        };
        QCOMPARE(objects(setFile), objects(pf.path(QStringLiteral("TallyShare.dll"))));
        // A new line gets its key, and posting it deletes nothing.
        Query q(pf.db());
        QVERIFY(q.insert(QStringLiteral("Store"),
                         {{"StoreSerial", QStringLiteral("A")}, {"StoreNumber", 1}}) > 0);
        QVERIFY(q.insert(QStringLiteral("Bill"), {{"BillKind", QStringLiteral("销售出货单")}}) > 1);
        QCOMPARE(q.scalar(QStringLiteral("SELECT count(*) FROM Store WHERE StoreIndex IS NULL")).toInt(), 0);
        QCOMPARE(customerNames(pf.db()), QStringLiteral("甲客户,乙客户"));
        QCOMPARE(q.scalar(QStringLiteral("SELECT count(*) FROM Power WHERE PowerName = '后门'")).toInt(), 0);
    }

    // The chosen file is only read: a backup in WAL form, on a folder that may
    // be read-only, leaves no log or index file beside it, nor beside the
    // template or the master list; a check says the same as the restore.
    void chosenFileIsOnlyRead()
    {
        ProgramFolder pf;
        const QString setFile = openNewSet(pf);
        QVERIFY(!setFile.isEmpty());
        addCustomer(pf.db(), QStringLiteral("光盘上的"));
        QVERIFY(QDir().mkpath(pf.path(QStringLiteral("光盘"))));
        const QString source = pf.path(QStringLiteral("光盘/b.ddb"));
        QVERIFY(backup(pf.db(), source).ok);
        {
            Database wal(QStringLiteral("wal-form"));
            QVERIFY(wal.open(source).ok);
            QCOMPARE(wal.journalMode(), QStringLiteral("WAL"));
        }
        QCOMPARE(ProgramFolder::bytes(source).mid(18, 2), QByteArray("\x02\x02", 2));
        addCustomer(pf.db(), QStringLiteral("之后的"));
        const auto listing = [&](const QString &folder) {
            return QDir(pf.path(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        };
        const QStringList media = listing(QStringLiteral("光盘"));
        const QStringList program = listing(QString());
        const QByteArray bytes = ProgramFolder::bytes(source);

        const Inspection seen = inspect(pf.session, source);
        QVERIFY2(seen.fit.ok, qPrintable(seen.fit.message));
        QVERIFY(seen.taken.contains(QStringLiteral("Customer 2")));
        QCOMPARE(seen.leftBehind, QStringList());
        const Outcome o = restore(pf.db(), pf.session, source);
        QVERIFY2(o.ok, qPrintable(o.message));
        QCOMPARE(customerNames(pf.db()), QStringLiteral("光盘上的"));
        QCOMPARE(listing(QStringLiteral("光盘")), media);
        QCOMPARE(listing(QString()), program);
        QCOMPARE(ProgramFolder::bytes(source), bytes);
    }

    // A disk that runs full during a restore is named as the cause, and the set
    // stays as it was.
    void fullDiskIsSaidSo()
    {
        ProgramFolder pf;
        const QString setFile = openNewSet(pf);
        QVERIFY(!setFile.isEmpty());
        addCustomer(pf.db(), QStringLiteral("留下"));
        QVERIFY(ensureBackupFolder(pf.session).ok);
        const QString source = pf.path(QStringLiteral("数据库备份/b.ddb"));
        QVERIFY(backup(pf.db(), source).ok);
        // No file of this process may grow past half the backup: a write beyond
        // fails as on a full disk.
        const qint64 size = QFileInfo(source).size();
        struct rlimit before {};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &before) == 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = before;
        limit.rlim_cur = rlim_t(size / 2);
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
        const Outcome o = restore(pf.db(), pf.session, source);
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!o.ok);
        QCOMPARE(o.message,
                 QStringLiteral(
                     "磁盘空间不足，数据库恢复没有完成，当前帐套保持不变：请在 %1 所在的磁盘上腾出空间后再试")
                     .arg(QDir::toNativeSeparators(pf.path(QStringLiteral("DataBase")))));
        QVERIFY(pf.db().isOpen());
        QCOMPARE(customerNames(pf.db()), QStringLiteral("留下"));
    }

    // A window of another process that opens the set while it is swapped saves
    // into the restored set or is told it could not: never a save that
    // succeeds and is lost.
    void anotherProcessDuringTheSwap()
    {
        ProgramFolder pf;
        const QString setFile = openNewSet(pf);
        QVERIFY(!setFile.isEmpty());
        addCustomer(pf.db(), QStringLiteral("备份里的"));
        QVERIFY(ensureBackupFolder(pf.session).ok);
        const QString source = pf.path(QStringLiteral("数据库备份/b.ddb"));
        QVERIFY(backup(pf.db(), source).ok);
        addCustomer(pf.db(), QStringLiteral("之后的"));

        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TH_TEST_WRITER"), setFile);
        other.setProcessEnvironment(env);
        bool started = false;
        Watcher watcher([&](const QString &step, const QString &) {
            if (step == QLatin1String("locked")) {
                // The other process is opening the set as the swap goes on.
                other.start(QCoreApplication::applicationFilePath(), {});
                started = other.waitForStarted() && other.waitForReadyRead(30000);
            }
            return true;
        });
        const Outcome o = restore(pf.db(), pf.session, source, nullptr, &watcher);
        QVERIFY2(o.ok, qPrintable(o.message));
        QVERIFY(started);
        QVERIFY(other.waitForFinished(60000));
        const QString said = QString::fromUtf8(other.readAllStandardOutput()).trimmed();
        QVERIFY2(said == QLatin1String("opening\nsaved") ||
                     said.startsWith(QLatin1String("opening\nrefused")),
                 qPrintable(said));
        QCOMPARE(customerNames(pf.db()), said.endsWith(QLatin1String("saved"))
                                             ? QStringLiteral("备份里的,另一个进程")
                                             : QStringLiteral("备份里的"));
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

    // One automatic copy a day per set, the newest ten of each set kept; a set
    // of the same file name in another folder has copies of its own; manual
    // backups and other sets' copies are never touched.
    void automaticBackupRotation()
    {
        ProgramFolder pf;
        const QString setFile = openNewSet(pf);
        QVERIFY(!setFile.isEmpty());
        addCustomer(pf.db(), QStringLiteral("最新"));
        QVERIFY(QDir().mkpath(pf.path(QStringLiteral("其他"))));
        QVERIFY(pf.makeSet(QStringLiteral("其他/甲.ddb")));
        const QString namesake = pf.path(QStringLiteral("其他/甲.ddb"));
        const QString stem = autoBackupStem(setFile);
        QVERIFY2(QRegularExpression(QStringLiteral("^自动备份_甲_[0-9a-f]{8}_$")).match(stem).hasMatch(),
                 qPrintable(stem));
        const QString otherStem = autoBackupStem(namesake);
        QVERIFY(otherStem != stem);
        QCOMPARE(autoBackupStem(pf.path(QStringLiteral("DataBase/../DataBase/甲.ddb"))), stem);

        QVERIFY(ensureBackupFolder(pf.session).ok);
        const QString folder = backupFolder(pf.session) + QLatin1Char('/');
        const QDateTime now(QDate(2025, 3, 20), QTime(18, 30));
        for (const QString &s : {stem, otherStem})
            for (int day = 1; day <= 12; ++day)
                QVERIFY(ProgramFolder::copy(
                    pf.path(QStringLiteral("TallyShare.dll")),
                    folder + s + QStringLiteral("202503%1-180000.ddb").arg(day, 2, 10, QLatin1Char('0'))));
        const QStringList others = {QStringLiteral("塔利进销存2025-03-01.ddb"),
                                    QStringLiteral("自动备份_甲_20250301-180000.ddb"),
                                    QStringLiteral("自动备份_乙_20250301-180000.ddb")};
        for (const QString &name : others)
            QVERIFY(ProgramFolder::copy(pf.path(QStringLiteral("TallyShare.dll")), folder + name));

        bool made = false;
        QVERIFY(autoBackup(pf.session, setFile, now, &made).ok);
        QVERIFY(made);
        const QStringList kept = automaticBackups(pf.session, setFile);
        QCOMPARE(kept.size(), kAutoBackupsKept);
        QCOMPARE(QFileInfo(kept.first()).fileName(), stem + QStringLiteral("20250320-183000.ddb"));
        QCOMPARE(QFileInfo(kept.last()).fileName(), stem + QStringLiteral("20250304-180000.ddb"));
        for (const QString &name : others)
            QVERIFY(QFileInfo::exists(folder + name));
        QCOMPARE(automaticBackups(pf.session, namesake).size(), 12);
        {
            Database copy(QStringLiteral("auto-check"));
            QVERIFY(copy.open(kept.first()).ok);
            QCOMPARE(customerNames(copy), QStringLiteral("最新"));
        }
        // Later the same day: nothing more for this set ...
        QVERIFY(autoBackup(pf.session, setFile, now.addSecs(3600), &made).ok);
        QVERIFY(!made);
        QCOMPARE(automaticBackups(pf.session, setFile), kept);
        // ... but the set of the same name elsewhere gets its own copy that day.
        QVERIFY(autoBackup(pf.session, namesake, now.addSecs(3600), &made).ok);
        QVERIFY(made);
        const QStringList theirs = automaticBackups(pf.session, namesake);
        QCOMPARE(theirs.size(), kAutoBackupsKept);
        QCOMPARE(QFileInfo(theirs.first()).fileName(), otherStem + QStringLiteral("20250320-193000.ddb"));
        QCOMPARE(automaticBackups(pf.session, setFile), kept);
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

// Run with TH_TEST_WRITER=<set file>, this program is another process that
// opens the set and adds a customer, saying what became of it.
static int writeAsAnotherProcess(const QString &setFile)
{
    std::fputs("opening\n", stdout);
    std::fflush(stdout);
    Database db(QStringLiteral("another-process"));
    Outcome o = db.open(setFile);
    if (o) {
        Query q(db);
        if (q.insert(QStringLiteral("Customer"),
                     {{"CustomerName", QStringLiteral("另一个进程")}, {"CustomerType", 1}}) < 0)
            o = q.outcome();
    }
    std::fputs(o ? "saved\n" : "refused\n", stdout);
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("TH_TEST_WRITER"))
        return writeAsAnotherProcess(qEnvironmentVariable("TH_TEST_WRITER"));
    TestMaintenance t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "tst_maintenance.moc"
