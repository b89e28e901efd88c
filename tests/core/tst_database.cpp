// The database layer: bound values, the caller's failure message, key read-back,
// transactions that land whole or not at all, and Chinese order on every connection.
#include "core/common/log.h"
#include "core/db/collation.h"
#include "core/db/query.h"
#include "core/db/schema.h"
#include "core/db/schemaupgrade.h"
#include "core/db/sqlitefile.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace th;

// Each slot runs against a fresh account-set file: init() creates and builds it before every slot,
// and cleanup() deletes the connection and removes the file afterwards, so no slot sees rows
// another left behind. m_dir lasts for the whole run and holds every file the slots create.
class TestDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Recreated for each slot and deleted by cleanup(). A slot that closes it reopens it before
    // returning, so it is left open the way init() left it.
    Database *m_db = nullptr;

private slots:
    void init()
    {
        m_db = new Database(QStringLiteral("test"));
        // The second argument is passed only where the file does not exist yet. A plain open()
        // refuses a missing file, as refusesMissingAndForeignFiles shows.
        QVERIFY(m_db->open(m_dir.filePath(QStringLiteral("t.ddb")), true).ok);
        // Builds the tables the slots write to (Customer, Bill, Store and the rest of an account
        // set) in the new file.
        QVERIFY(schema::create(*m_db, schema::Kind::AccountSet).ok);
    }
    void cleanup()
    {
        // The connection is deleted before the file is removed, so nothing still holds the file
        // when it goes.
        delete m_db;
        QFile::remove(m_dir.filePath(QStringLiteral("t.ddb")));
    }

    // Values that break SQL built by pasting text: a quote, a statement fragment, a null QString
    // and a 5000-character string.
    void roundTripsAwkwardText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("quote") << QStringLiteral("O'Brien's 商店");
        QTest::newRow("chinese") << QStringLiteral("上海华联超市");
        // A null QString. The count check below can pass only if this value is not bound and
        // stored as SQL NULL, because NULL never equals NULL.
        QTest::newRow("empty") << QString();
        QTest::newRow("long") << QString(5000, QChar(0x6C49));
        // Spliced into the SQL text, this would end the statement and drop the table. The hasTable
        // check at the end of the slot shows Customer survived.
        QTest::newRow("sql") << QStringLiteral("x'); DROP TABLE Customer; --");
    }
    void roundTripsAwkwardText()
    {
        QFETCH(QString, name);
        Query q(*m_db);
        const qint64 key =
            q.insert(QStringLiteral("Customer"), {{"CustomerName", name}, {"CustomerType", 1}});
        // insert() returns the new row's key, and a positive key means the row was written.
        QVERIFY(key > 0);
        QCOMPARE(q.scalar(QStringLiteral("SELECT CustomerName FROM Customer WHERE CustomerIndex = ?"), {key})
                     .toString(),
                 name);
        // The name is bound here as well. Exactly one match shows it compares equal after storage
        // and that the insert made no duplicate.
        QCOMPARE(
            q.scalar(QStringLiteral("SELECT count(*) FROM Customer WHERE CustomerName = ?"), {name}).toInt(),
            1);
        QVERIFY(m_db->hasTable(QStringLiteral("Customer")));
    }

    void upgradeRunsEachStepOnce()
    {
        // A set made before the upgrade steps existed has every step pending.
        QCOMPARE(schemaupgrade::pending(*m_db).size(), schemaupgrade::steps().size());
        QVERIFY(schemaupgrade::upgrade(*m_db).ok);
        QVERIFY(schemaupgrade::pending(*m_db).isEmpty());
        Query q(*m_db);
        // SchemaStep holds one row per applied step, so its count must equal the number of steps.
        const int recorded = q.scalar(QStringLiteral("SELECT count(*) FROM SchemaStep")).toInt();
        QCOMPARE(recorded, int(schemaupgrade::steps().size()));
        // A second open of the same set changes nothing.
        QVERIFY(schemaupgrade::upgrade(*m_db).ok);
        QCOMPARE(q.scalar(QStringLiteral("SELECT count(*) FROM SchemaStep")).toInt(), recorded);
        // The column name is checked as written. A name that is not there reports false rather
        // than failing.
        QVERIFY(schemaupgrade::hasColumn(*m_db, QStringLiteral("SchemaStep"), QStringLiteral("stepname")));
        QVERIFY(
            !schemaupgrade::hasColumn(*m_db, QStringLiteral("SchemaStep"), QStringLiteral("NoSuchColumn")));
    }

    // On a read-only set, upgrade still reports success but must create nothing.
    void upgradeLeavesReadOnlySetsAlone()
    {
        const QString path = m_dir.filePath(QStringLiteral("t.ddb"));
        // The writer closes first, so the read-only connection is the only one open on the file.
        m_db->close();
        Database reader(QStringLiteral("test-ro"));
        reader.setReadOnly(true);
        QVERIFY(reader.open(path).ok);
        QVERIFY(schemaupgrade::upgrade(reader).ok);
        // The missing SchemaStep table shows that upgrade wrote nothing, not even its own
        // bookkeeping table.
        QVERIFY(!reader.hasTable(QStringLiteral("SchemaStep")));
        reader.close();
        QVERIFY(m_db->open(path).ok);
    }

    // The template in the stage directory must already carry every step. Adding a step without
    // refreshing that file makes this slot fail.
    void shippedTemplateIsUpToDate()
    {
        Database shipped(QStringLiteral("test-template"));
        shipped.setReadOnly(true);
        QVERIFY(shipped.open(QStringLiteral(TH_STAGE_DIR "/TallyShare.dll")).ok);
        // Comparing with an empty list prints the names of any pending steps when the check fails.
        QCOMPARE(schemaupgrade::pending(shipped), QStringList());
    }

    void failuresLeaveTheirDetailInTheLog()
    {
        QTemporaryDir logs;
        // Set before logging::install, so the log goes under a temporary directory that is removed
        // when `logs` leaves scope.
        qputenv("TH_LOG_DIR", logs.path().toUtf8());
        logging::install(false, 4096, 2);
        Query q(*m_db);
        // The bound value is a secret the trace must never hold.
        QCOMPARE(q.exec(QStringLiteral("UPDATE NoSuchTable SET x = ?"), {QStringLiteral("s3cret-value")},
                        QStringLiteral("保存失败")),
                 -1);
        QFile log(logging::currentFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        // The failure is logged under the th.db category. QVERIFY2 prints the whole log if the
        // check fails.
        QVERIFY2(text.contains(QStringLiteral("th.db")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("保存失败")));
        QVERIFY(text.contains(QStringLiteral("NoSuchTable")));
        // The failed statement's text and the caller's message reach the log, but the bound value
        // must not.
        QVERIFY(!text.contains(QStringLiteral("s3cret-value")));
        // The file turns over at its size limit and keeps the number of files asked for.
        for (int i = 0; i < 200; ++i)
            qCWarning(lcDb) << "filler line" << i;
        // The filler lines overflow the 4096-byte limit, so one rotated file (.1) exists. With two
        // files kept, there is never a .2.
        QVERIFY(QFile::exists(logging::currentFile() + QStringLiteral(".1")));
        QVERIFY(!QFile::exists(logging::currentFile() + QStringLiteral(".2")));
        QVERIFY(QFileInfo(logging::currentFile()).size() <= 4096);
        // The default handler and the environment are restored before `logs` is deleted, so later
        // slots do not write into a removed directory.
        qInstallMessageHandler(nullptr);
        qunsetenv("TH_LOG_DIR");
    }

    void keysAreReadBackInOrder()
    {
        Query q(*m_db);
        const qint64 a = q.insert(QStringLiteral("Bill"), {{"BillKind", QStringLiteral("销售出货单")}});
        const qint64 b = q.insert(QStringLiteral("Bill"), {{"BillKind", QStringLiteral("采购进货单")}});
        QVERIFY(a > 0);
        // Two inserts in a row get consecutive keys, and the second key reads back the second row
        // rather than the first.
        QCOMPARE(b, a + 1);
        QCOMPARE(q.scalar(QStringLiteral("SELECT BillKind FROM Bill WHERE BillIndex = ?"), {b}).toString(),
                 QStringLiteral("采购进货单"));
    }

    void failureCarriesCallersMessage()
    {
        Query q(*m_db);
        // open() returns false on failure. The outcome then carries the caller's text as its
        // message and the engine's error as a non-empty detail.
        QVERIFY(!q.open(QStringLiteral("SELECT * FROM NoSuchTable"), {}, QStringLiteral("刷新帐户时出错")));
        QCOMPARE(q.outcome().message, QStringLiteral("刷新帐户时出错"));
        QVERIFY(!q.outcome().detail.isEmpty());
        QCOMPARE(q.exec(QStringLiteral("UPDATE NoSuchTable SET x = 1")), -1);
        // Without a caller's message, exec() falls back to kMsgExecFailed.
        QCOMPARE(q.outcome().message, kMsgExecFailed);
        QVERIFY(q.open(QStringLiteral("SELECT 1")));
        // A later success resets the outcome to ok, so a failure does not stick to the Query.
        QVERIFY(q.outcome().ok);
    }

    void failedTransactionLeavesNothing()
    {
        Query q(*m_db);
        {
            Transaction t(*m_db);
            QVERIFY(t.active());
            QVERIFY(q.insert(QStringLiteral("Bill"), {{"BillSum", 30.0}}) > 0);
            QVERIFY(q.insert(QStringLiteral("Store"), {{"StoreSum", 30.0}}) > 0);
            // A failed statement does not end the transaction by itself. The two rows stay pending
            // until the scope ends.
            QCOMPARE(q.exec(QStringLiteral("UPDATE Missing SET a = 1")), -1);
            // leaving the scope without commit() undoes both rows
        }
        QCOMPARE(q.scalar(QStringLiteral("SELECT count(*) FROM Bill")).toInt(), 0);
        QCOMPARE(q.scalar(QStringLiteral("SELECT count(*) FROM Store")).toInt(), 0);

        {
            Transaction outer(*m_db);
            QVERIFY(q.insert(QStringLiteral("Bill"), {{"BillSum", 1.0}}) > 0);
            {
                Transaction inner(*m_db);
                // The inner transaction ends without commit(). The counts below show it undoes
                // only the Store row, while the outer commit() keeps the Bill row.
                QVERIFY(q.insert(QStringLiteral("Store"), {{"StoreSum", 1.0}}) > 0);
            }
            QVERIFY(outer.commit());
        }
        QCOMPARE(q.scalar(QStringLiteral("SELECT count(*) FROM Bill")).toInt(), 1);
        QCOMPARE(q.scalar(QStringLiteral("SELECT count(*) FROM Store")).toInt(), 0);
    }

    void refusesMissingAndForeignFiles()
    {
        Database other(QStringLiteral("other"));
        // A missing file is refused and leaves the connection closed, not half-open.
        QVERIFY(!other.open(m_dir.filePath(QStringLiteral("missing.ddb"))).ok);
        QVERIFY(!other.isOpen());
        const QString junk = m_dir.filePath(QStringLiteral("junk.ddb"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Content with no database header. Open must fail on it the same way as on a missing file.
        f.write(QByteArray(4096, 'x'));
        f.close();
        const Outcome o = other.open(junk);
        QVERIFY(!o.ok);
        QVERIFY(!other.isOpen());
    }

    void dialectMovesDatesByDays()
    {
        Query q(*m_db);
        QVERIFY(q.insert(QStringLiteral("Bill"), {{"BillCreateTime", QDate(2025, 2, 27)}}) > 0);
        // addDays() builds an expression whose day count is bound as a parameter. exec() returns
        // the number of rows changed, so >= 0 means success.
        QVERIFY(q.exec(QStringLiteral("UPDATE Bill SET BillCreateTime = ") +
                           m_db->dialect().addDays(QStringLiteral("BillCreateTime")),
                       {3}) >= 0);
        // 2025-02-27 plus 3 days crosses the end of a non-leap February and lands on 2025-03-02.
        QCOMPARE(fromSqlDate(q.scalar(QStringLiteral("SELECT BillCreateTime FROM Bill"))), QDate(2025, 3, 2));
        // If the bound "%" worked as a wildcard, the one row would match and the count would be 1.
        // A count of 0 shows contains() matches it literally.
        QCOMPARE(q.scalar(QStringLiteral("SELECT count(*) FROM Bill WHERE ") +
                              m_db->dialect().contains(QStringLiteral("BillCreateTime")),
                          {QStringLiteral("%")})
                     .toInt(),
                 0);
    }

    // A local disk gets the write-ahead log; a network file system keeps the rollback journal.
    void journalFollowsTheFileSystem_data()
    {
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("mode");
        QTest::newRow("local disk") << false << QStringLiteral("WAL");
        QTest::newRow("network file system") << true << QStringLiteral("DELETE");
    }
    void journalFollowsTheFileSystem()
    {
        QFETCH(bool, network);
        QFETCH(QString, mode);
        const QString path = m_dir.filePath(QStringLiteral("j.ddb"));
        {
            Database other(QStringLiteral("journal"));
            // The probe replaces the real file-system check, so both journal modes can be tried on
            // a local temporary directory.
            other.setNetworkProbe([network](const QString &) { return network; });
            QVERIFY(other.open(path, true).ok);
            QCOMPARE(other.journalMode(), mode);
            Query q(other);
            QCOMPARE(q.scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2); // FULL
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (x)")) >= 0);
            // exec() returns the number of rows changed, here exactly one.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO t VALUES (1)")) == 1);
            // The -wal file exists only while the connection is open in WAL mode.
            QCOMPARE(QFileInfo::exists(path + QStringLiteral("-wal")), !network);
        }
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal"))); // folded in on close
        QFile::remove(path);
    }

    // A writer waits for another's write; when the wait runs out it says the set
    // is busy, and nothing of it is written.
    void busySetIsToldAndNothingWritten()
    {
        Database other(QStringLiteral("other"));
        // A second connection to the same file, acting as a separate writer.
        QVERIFY(other.open(m_db->path()).ok);
        Query oq(other);
        // Shortens this connection's wait to 50 ms, so the busy case is reached quickly.
        QVERIFY(oq.exec(QStringLiteral("PRAGMA busy_timeout = 50")) >= 0);
        Transaction holder(*m_db);
        QVERIFY(holder.active());
        Query q(*m_db);
        // The holder's transaction now has a write pending, which keeps other writers out until it
        // commits.
        QVERIFY(q.insert(QStringLiteral("Customer"), {{"CustomerName", QStringLiteral("甲")}}) > 0);
        {
            Transaction t(other);
            // Beginning on the second connection times out. The transaction is left inactive, with
            // kMsgSetBusy as its message.
            QVERIFY(!t.active());
            QCOMPARE(t.outcome().message, kMsgSetBusy);
        }
        QVERIFY(holder.commit());
        // Once the holder has committed, the second connection can begin and write.
        Transaction t(other);
        QVERIFY(t.active());
        QVERIFY(oq.insert(QStringLiteral("Customer"), {{"CustomerName", QStringLiteral("乙")}}) > 0);
        QVERIFY(t.commit());
        // Both names are visible from the first connection: the holder's committed row and the
        // second connection's row.
        QCOMPARE(q.scalar(QStringLiteral("SELECT count(*) FROM Customer WHERE CustomerName IN ('甲', '乙')"))
                     .toInt(),
                 2);
    }

    // Names in the order a Chinese user expects: figures by value, Latin letters
    // without regard to case, then Chinese by pinyin (not by code point, which
    // would put 三 before 佳 and 长 before 阿).
    void chineseOrder()
    {
        const QStringList expected{
            QStringLiteral("3号店"),   QStringLiteral("10号店"),   QStringLiteral("abc贸易"),
            QStringLiteral("ABC贸易"), QStringLiteral("Zhang记"),  QStringLiteral("阿华百货"),
            QStringLiteral("博远"),    QStringLiteral("佳和电器"), QStringLiteral("三墩五金"),
            QStringLiteral("银行"),    QStringLiteral("张记")};
        Query q(*m_db);
        // Rows are inserted in reverse, so insertion order cannot produce the expected order by
        // accident.
        for (int i = expected.size() - 1; i >= 0; --i)
            QVERIFY(q.insert(QStringLiteral("Customer"),
                             {{"CustomerName", expected[i]}, {"CustomerType", 1}}) > 0);
        // orderByName() supplies the ordering clause for the dialect. It uses a collation that
        // each connection must register.
        const QString sql = QStringLiteral("SELECT CustomerName FROM Customer ORDER BY ") +
                            orderByName(m_db->dialect(), QStringLiteral("CustomerName"));

        // The program's own connection, and one opened the way a worker thread opens its own.
        QStringList viaDatabase;
        QVERIFY(q.open(sql));
        while (q.next())
            viaDatabase << q.raw().value(0).toString();
        // Ends the active statement on the program's connection before a second connection reads
        // the same file.
        q.raw().finish();
        QCOMPARE(viaDatabase, expected);

        QStringList viaWorker;
        {
            QSqlDatabase worker =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("worker"));
            worker.setDatabaseName(m_db->path());
            QVERIFY(worker.open());
            QSqlQuery plain(worker);
            // On a bare QSQLITE connection the statement fails until the collation is registered,
            // which proves the ORDER BY really uses it.
            QVERIFY(!plain.exec(sql)); // unknown collation until registered
            QVERIFY(registerChineseCollation(worker));
            QVERIFY(plain.exec(sql));
            while (plain.next())
                viaWorker << plain.value(0).toString();
        }
        // Removed only after the brace has destroyed the connection and query handles, as Qt
        // requires for removeDatabase.
        QSqlDatabase::removeDatabase(QStringLiteral("worker"));
        QCOMPARE(viaWorker, expected);

        QStringList sorted = expected;
        std::reverse(sorted.begin(), sorted.end());
        // Sorting a reversed copy with compareChinese must give the same order as the SQL
        // collation, so the two stay in agreement.
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return compareChinese(a, b) < 0; });
        QCOMPARE(sorted, expected);
        // Case does not decide the order, but abc and ABC still never compare equal. The order
        // stays total, and abc comes before ABC.
        QVERIFY(compareChinese(QStringLiteral("abc"), QStringLiteral("ABC")) != 0);
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
