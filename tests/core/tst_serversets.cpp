// Account sets on a PostgreSQL server: the location text, making a set from the
// blank template, the connection errors, the master list entries, copies both
// ways between a file set and a server set, and a save cut off by a lost
// connection. Runs against the test server only.
#include "core/accountsets/accountsetstore.h"
#include "core/db/query.h"
#include "core/db/schema.h"
#include "core/db/schemaupgrade.h"
#include "core/db/serveradmin.h"
#include "core/goods/unfinishedbills.h"
#include "core/history/recyclebin.h"
#include "core/maintenance/maintenance.h"
#include "core/stockcount/stockcount.h"
#include "support/templatecopy.h"
#include "support/testengine.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <memory>

using namespace th;

namespace {

ServerLocation freshLocation()
{
    QString why;
    auto where = testengine::server(&why);
    if (!where)
        qFatal("%s", qPrintable(why));
    where->database = QStringLiteral("ths_") + QUuid::createUuid().toString(QUuid::Id128);
    return *where;
}

// Every row of every table but the journal (each set records there the copies
// made from or into it), as text, in key order.
QStringList allRows(Database &db)
{
    QStringList out;
    Query q(db);
    for (const schema::Table &t : schema::tables(schema::Kind::AccountSet) + schemaupgrade::addedTables()) {
        if (t.name == QLatin1String("History"))
            continue;
        const QString key = t.primaryKey.isEmpty() ? schema::rowKeyOf(db, t.name) : t.primaryKey;
        const RowSet rows = q.fetch(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                        .arg(t.columns.join(QLatin1Char(',')), t.name, key));
        for (const QVariantList &row : rows.rows) {
            QStringList cells{t.name};
            for (const QVariant &v : row)
                cells << (v.isNull()                        ? QStringLiteral("NULL")
                          : v.typeId() == QMetaType::Double ? QString::number(v.toDouble())
                                                            : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

} // namespace

class TestServerSets : public QObject {
    Q_OBJECT

private slots:
    void locationText_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::newRow("name and port") << QStringLiteral("db.shop.lan") << 5433 << QStringLiteral("shop2026")
                                       << QStringLiteral("tallyhouse");
        QTest::newRow("socket folder")
            << QStringLiteral("/tmp/th pg/sock") << 54329 << QStringLiteral("a_1") << QStringLiteral("clerk");
        QTest::newRow("odd user") << QStringLiteral("127.0.0.1") << 5432 << QStringLiteral("x")
                                  << QStringLiteral("张@伟:1/");
    }
    void locationText()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QFETCH(QString, user);
        const ServerLocation where{host, port, database, user};
        const QString text = where.toText();
        QVERIFY(ServerLocation::isServerText(text));
        QVERIFY(!text.contains(QLatin1String("password")));
        const auto back = ServerLocation::parse(text);
        QVERIFY(back);
        QCOMPARE(back->host, host);
        QCOMPARE(back->port, port);
        QCOMPARE(back->database, database);
        QCOMPARE(back->user, user);
        QVERIFY(!ServerLocation::parse(QStringLiteral("postgresql://localhost/")));
        QVERIFY(!ServerLocation::isServerText(QStringLiteral("/home/shop/DataBase/a.ddb")));
    }

    // A new server set holds exactly the rows of a copy of TallyShare.dll, and
    // its keys go on after the reserved rows.
    void newSetEqualsTemplate()
    {
        const ServerLocation where = freshLocation();
        QVERIFY(serveradmin::createAccountSet(where, {}, testengine::blankTemplate()).ok);
        testengine::dropAtExit(where);
        Database server(QStringLiteral("new-set"));
        QVERIFY(server.openServer(where).ok);
        Database file(QStringLiteral("template"));
        QVERIFY(file.open(testengine::blankTemplate()).ok);
        QCOMPARE(allRows(server), allRows(file));
        Query q(server);
        QCOMPARE(q.insert(QStringLiteral("Bill"), {{"BillKind", QStringLiteral("销售出货单")}}), qint64(2));
        QCOMPARE(q.insert(QStringLiteral("Power"), {{"PowerName", QStringLiteral("小李")}}), qint64(3));

        // An existing database is never made again (nor emptied).
        const Outcome again = serveradmin::createAccountSet(where, {}, testengine::blankTemplate());
        QVERIFY(!again.ok);
        QVERIFY(again.message.contains(where.database));
        QCOMPARE(q.scalar(QStringLiteral("SELECT count(*) FROM Bill")).toInt(), 2);
    }

    // Opening a set that is up to date says three things to its server
    // beyond the connection itself: its upgrade steps, whether the recycle
    // bin has aged entries, and the bills a killed window left, one round
    // trip each. A check that slips back to asking table by table, or
    // statement by prepared statement, shows here.
    void openingTakesThreeRoundTrips()
    {
        const ServerLocation where = freshLocation();
        QVERIFY(serveradmin::createAccountSet(where, {}, testengine::blankTemplate()).ok);
        testengine::dropAtExit(where);
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("settings.ini"));
        Database db(QStringLiteral("opening"));
        QVERIFY(db.openServer(where).ok);
        const qint64 before = db.roundTrips();
        QVERIFY(schemaupgrade::upgrade(db).ok);
        bin::purgeOnOpen(db, settings);
        Outcome o;
        goods::drafts::unfinished(db, o);
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        QCOMPARE(db.roundTrips() - before, qint64(3));
        // The same again finds the same: nothing was left to do.
        QCOMPARE(schemaupgrade::pending(db), QStringList());
    }

    void badDatabaseNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("quote") << QStringLiteral("shop\"; DROP DATABASE postgres; --");
        QTest::newRow("space") << QStringLiteral("my shop");
        QTest::newRow("digit first") << QStringLiteral("2026shop");
        QTest::newRow("empty") << QString();
    }
    void badDatabaseNames()
    {
        QFETCH(QString, name);
        ServerLocation where = freshLocation();
        where.database = name;
        const Outcome o = serveradmin::createAccountSet(where, {}, testengine::blankTemplate());
        QVERIFY(!o.ok);
        QCOMPARE(o.message, serveradmin::kMsgBadDatabaseName);
    }

    // Refusals name the server and what to check; the program's connection
    // (here on the master list) stays where it was.
    void connectionErrors_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("needsPassword");
        QTest::newRow("server down") << QStringLiteral("port") << QStringLiteral("服务器是否已经启动")
                                     << false;
        QTest::newRow("wrong password") << QStringLiteral("password") << QStringLiteral("密码") << true;
        QTest::newRow("database missing")
            << QStringLiteral("database") << QStringLiteral("没有数据库") << false;
        QTest::newRow("user missing") << QStringLiteral("user") << QStringLiteral("密码") << true;
    }
    void connectionErrors()
    {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        QFETCH(bool, needsPassword);
        QTemporaryDir dir;
        Session session;
        session.setProgramFolder(QStringLiteral(TH_STAGE_DIR));
        Database master(QStringLiteral("master"));
        QVERIFY(templatecopy::openFile(dir, master, QStringLiteral("m.mdb"),
                                       templatecopy::staged(QStringLiteral("TallyHouse.MDB")))
                    .ok);
        const QString masterPath = master.path();

        ServerLocation where = freshLocation();
        QVERIFY(serveradmin::createAccountSet(where, {}, testengine::blankTemplate()).ok);
        testengine::dropAtExit(where);
        QString password;
        if (fault == QLatin1String("port"))
            where.port = 1;
        else if (fault == QLatin1String("password"))
            password = QStringLiteral("not-the-password");
        else if (fault == QLatin1String("database"))
            where.database += QStringLiteral("_gone");
        else
            where.user = QStringLiteral("nobody");

        Query q(master);
        const qint64 row = q.insert(QStringLiteral("SoftData"), {{"SoftDataName", QStringLiteral("门店")},
                                                                 {"SoftDataPath", where.toText()}});
        QVERIFY(row > 1);
        const RowSet before = q.fetch(QStringLiteral("SELECT * FROM SoftData ORDER BY SoftDataIndex"));
        accountsets::Opened opened;
        const Outcome o = accountsets::open(master, session, row, QDate::currentDate(), opened, password);
        QVERIFY(!o.ok);
        QVERIFY2(o.message.contains(expected), qPrintable(o.message));
        QVERIFY(o.message.contains(QString::number(where.port)));
        QCOMPARE(opened.needsPassword, needsPassword);
        QVERIFY(!o.message.contains(QLatin1String("not-the-password")));
        QCOMPARE(master.path(), masterPath);
        QVERIFY(!master.isServer());
        QCOMPARE(q.fetch(QStringLiteral("SELECT * FROM SoftData ORDER BY SoftDataIndex")).rows, before.rows);
    }

    // The master list entry of a server set: made with its database, opened,
    // renamed (the entry only), removed (the database stays until dropped).
    void listEntry()
    {
        QTemporaryDir dir;
        Session session;
        session.setProgramFolder(QStringLiteral(TH_STAGE_DIR));
        Database db(QStringLiteral("program"));
        QVERIFY(templatecopy::openFile(dir, db, QStringLiteral("m.mdb"),
                                       templatecopy::staged(QStringLiteral("TallyHouse.MDB")))
                    .ok);
        const QString masterPath = db.path();
        const ServerLocation where = freshLocation();
        accountsets::Input in;
        in.name = QStringLiteral("总店");
        in.path = where.toText();
        in.created = QDate::currentDate();
        QVERIFY(accountsets::create(db, session, in).ok);
        testengine::dropAtExit(where);
        Outcome o;
        RowSet rows = accountsets::list(db, session, o);
        QCOMPARE(rows.size(), 2); // the demonstration set and the new one
        const int i = rows.value(0, QStringLiteral("SoftDataName")).toString() == in.name ? 0 : 1;
        const qint64 index = rows.value(i, QStringLiteral("SoftDataIndex")).toLongLong();
        QCOMPARE(rows.value(i, QStringLiteral("SoftDataState")).toString(), accountsets::kStateServer);
        QCOMPARE(rows.value(i, QStringLiteral("SoftDataPath")).toString(), where.toText());

        in.name = QStringLiteral("总店（新）");
        in.path = QStringLiteral("ignored");
        QVERIFY(accountsets::update(db, session, index, in).ok);
        QCOMPARE(accountsets::read(db, index, o)->path, where.toText());

        accountsets::Opened opened;
        const qint64 before = db.roundTrips();
        QVERIFY(accountsets::open(db, session, index, QDate::currentDate(), opened).ok);
        QVERIFY(db.isServer());
        // Beyond the connection, opening an up-to-date set from the list asks
        // its server once: its tables, its steps and its recycle bin together.
        QCOMPARE(db.roundTrips() - before, qint64(1));
        QCOMPARE(opened.path, where.toText());
        QVERIFY(db.open(masterPath).ok);

        QVERIFY(accountsets::remove(db, index).ok);
        Outcome exists;
        QVERIFY(serveradmin::databaseExists(where, {}, exists));
        QVERIFY(serveradmin::dropDatabase(where, {}).ok);
        QVERIFY(!serveradmin::databaseExists(where, {}, exists));
    }

    // The demonstration file set up to the server and back into a file: every
    // row and every card figure equal, a count in progress and the list
    // entries the upgrade steps wrote among them, none twice.
    void uploadAndDownload()
    {
        QTemporaryDir dir;
        Database file(QStringLiteral("demo"));
        QVERIFY(templatecopy::openFile(dir, file, QStringLiteral("demo.ddb"),
                                       templatecopy::staged(QStringLiteral("DataBase/软件演示帐套.ddb")))
                    .ok);
        qint64 count = 0;
        QVERIFY(stockcount::start(file, QDate(2026, 3, 15), {QStringLiteral("照明灯具"), {}},
                                  QStringLiteral("管理员"), count)
                    .ok);
        QVERIFY(stockcount::setCounted(file, count, QStringLiteral("B001"), QStringLiteral("3")).ok);
        const ServerLocation where = freshLocation();
        QList<int> steps;
        QVERIFY(maintenance::uploadToServer(file, where, {}, [&](int p) { return steps << p, true; }).ok);
        testengine::dropAtExit(where);
        QVERIFY(!steps.isEmpty());
        QCOMPARE(steps.last(), 100);

        Database server(QStringLiteral("server"));
        QVERIFY(server.openServer(where).ok);
        QCOMPARE(allRows(server), allRows(file));
        // The server numbers the next count after the copied one.
        qint64 next = 0;
        QVERIFY(stockcount::start(server, QDate(2026, 3, 16), {QStringLiteral("五金工具"), {}},
                                  QStringLiteral("管理员"), next)
                    .ok);
        QCOMPARE(next, count + 1);
        QVERIFY(stockcount::cancel(server, next).ok);
        const QString back = dir.filePath(QStringLiteral("back.ddb"));
        {
            const Outcome bo = maintenance::backup(server, back);
            QVERIFY2(bo.ok, qPrintable(bo.message + bo.detail));
        }
        Database copy(QStringLiteral("copy"));
        QVERIFY(copy.open(back).ok);
        Outcome o;
        QCOMPARE(serveradmin::fingerprint(copy, o), serveradmin::fingerprint(file, o));
        QCOMPARE(allRows(copy), allRows(file));
        QVERIFY(accountsets::isAccountSetFile(back));

        // A cancelled copy leaves no database behind.
        ServerLocation other = freshLocation();
        QVERIFY(!maintenance::uploadToServer(file, other, {}, [](int p) { return p < 30; }).ok);
        QVERIFY(!serveradmin::databaseExists(other, {}, o));
    }

    // The server ends this station's connection in the middle of a save: the
    // commit fails and none of the save is there.
    void lostConnectionRollsBack()
    {
        const ServerLocation where = freshLocation();
        QVERIFY(serveradmin::createAccountSet(where, {}, testengine::blankTemplate()).ok);
        testengine::dropAtExit(where);
        Database station(QStringLiteral("station")), other(QStringLiteral("other"));
        QVERIFY(station.openServer(where).ok);
        QVERIFY(other.openServer(where).ok);
        Query q(station);
        const int pid = q.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        {
            Transaction t(station);
            QVERIFY(q.insert(QStringLiteral("Bill"), {{"BillKind", QStringLiteral("销售出货单")}}) > 1);
            QVERIFY(q.insert(QStringLiteral("Store"), {{"StoreBill", 2}, {"StoreNumber", -1.0}}) > 0);
            QVERIFY(Query(other).scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool());
            QVERIFY(q.insert(QStringLiteral("Store"), {{"StoreBill", 2}, {"StoreNumber", -2.0}}) < 0);
            QVERIFY(!t.commit());
        }
        Query check(other);
        QCOMPARE(check.scalar(QStringLiteral("SELECT count(*) FROM Bill")).toInt(), 1);
        QCOMPARE(check.scalar(QStringLiteral("SELECT count(*) FROM Store")).toInt(), 0);
        // The station's next action connects again and works.
        QCOMPARE(Query(station).scalar(QStringLiteral("SELECT count(*) FROM Bill")).toInt(), 1);
    }

    // After the server ended a station's session (a restart, a dropped network),
    // the write that found it says so and is not repeated; the next action
    // connects again and says so once; a plain read is simply answered.
    void reconnectsOnTheNextAction()
    {
        const ServerLocation where = freshLocation();
        QVERIFY(serveradmin::createAccountSet(where, {}, testengine::blankTemplate()).ok);
        testengine::dropAtExit(where);
        Database station(QStringLiteral("station")), other(QStringLiteral("other"));
        QVERIFY(station.openServer(where).ok);
        QVERIFY(other.openServer(where).ok);
        QStringList notices;
        station.setNotice([&notices](const QString &text) { notices << text; });
        auto cut = [&] {
            const int pid = Query(station).scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
            QVERIFY(Query(other).scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool());
        };

        cut();
        Query q(station);
        QCOMPARE(q.exec(QStringLiteral("UPDATE Bill SET BillRemark = ? WHERE BillIndex = 1"),
                        {QStringLiteral("x")}),
                 -1);
        QCOMPARE(q.outcome().message,
                 QStringLiteral(
                     "与数据库服务器的连接中断了，本次操作没有保存任何内容；下一次操作时会自动重新连接，"
                     "请再操作一次"));
        QVERIFY(station.isLost());
        QCOMPARE(
            Query(other).scalar(QStringLiteral("SELECT count(*) FROM Bill WHERE BillRemark = 'x'")).toInt(),
            0);
        QVERIFY(Query(station).insert(QStringLiteral("Bill"), {{"BillKind", QStringLiteral("销售出货单")}}) >
                1);
        QCOMPARE(notices, QStringList{QStringLiteral("与数据库服务器的连接已恢复")});

        cut();
        QCOMPARE(Query(station).scalar(QStringLiteral("SELECT count(*) FROM Bill")).toInt(), 2);
        QCOMPARE(notices.size(), 2);
    }

    // A station that stops inside a save (here: a transaction left open, which
    // is what the server sees of a frozen or unplugged station) holds the set's
    // write lock only until the server's idle limit ends its session.
    void frozenStationReleasesTheLock()
    {
        const ServerLocation where = freshLocation();
        QVERIFY(serveradmin::createAccountSet(where, {}, testengine::blankTemplate()).ok);
        testengine::dropAtExit(where);
        Database frozen(QStringLiteral("frozen")), other(QStringLiteral("other"));
        frozen.setIdleInTransactionTimeout(1000);
        QVERIFY(frozen.openServer(where).ok);
        QVERIFY(other.openServer(where).ok);
        auto held = std::make_unique<Transaction>(frozen);
        QVERIFY(held->active());
        QVERIFY(Query(frozen).insert(QStringLiteral("Bill"), {{"BillKind", QStringLiteral("销售出货单")}}) >
                1);
        {
            // Waits at most the busy timeout; the frozen session is ended well before.
            Transaction t(other);
            QVERIFY2(t.active(), qPrintable(t.outcome().message));
            QVERIFY(Query(other).insert(QStringLiteral("Bill"),
                                        {{"BillKind", QStringLiteral("采购进货单")}}) > 1);
            QVERIFY(t.commit());
        }
        QVERIFY(!held->commit());
        held.reset();
        Query check(other);
        QCOMPARE(
            check.scalar(QStringLiteral("SELECT count(*) FROM Bill WHERE BillKind = '销售出货单'")).toInt(),
            0);
        QCOMPARE(
            check.scalar(QStringLiteral("SELECT count(*) FROM Bill WHERE BillKind = '采购进货单'")).toInt(),
            1);
    }

    // Encryption settings travel in the address; a password never does.
    void locationOptions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("remote default") << QStringLiteral("postgresql://shop@db.shop.lan:5432/books")
                                        << QStringLiteral("require") << QString();
        QTest::newRow("local default") << QStringLiteral("postgresql://shop@localhost:5432/books")
                                       << QStringLiteral("prefer") << QString();
        QTest::newRow("given mode") << QStringLiteral(
                                           "postgresql://shop@db.shop.lan:5432/books?sslmode=verify-full")
                                    << QStringLiteral("verify-full") << QString();
        QTest::newRow("unknown mode")
            << QStringLiteral("postgresql://shop@db.shop.lan:5432/books?sslmode=strong")
            << QStringLiteral("strong") << QStringLiteral("加密方式“strong”无法识别");
        QTest::newRow("password") << QStringLiteral("postgresql://shop:s3cret@db.shop.lan:5432/books")
                                  << QStringLiteral("require")
                                  << QStringLiteral("服务器帐套的地址中不能写密码");
        QTest::newRow("missing certificate")
            << QStringLiteral("postgresql://shop@db.shop.lan:5432/books?sslmode=verify-ca&sslrootcert=/"
                              "nonexistent/ca.crt")
            << QStringLiteral("verify-ca") << QStringLiteral("找不到证书文件：/nonexistent/ca.crt");
        QTest::newRow("option in path")
            << QStringLiteral(
                   "postgresql://shop@db.shop.lan:5432/books?sslrootcert=/tmp/a.crt%3Bsslmode%3Ddisable")
            << QStringLiteral("require") << QStringLiteral("证书文件的路径中不能有");
    }
    void locationOptions()
    {
        QFETCH(QString, text);
        QFETCH(QString, mode);
        QFETCH(QString, refusal);
        const auto where = ServerLocation::parse(text);
        QVERIFY(where);
        QCOMPARE(where->effectiveSslMode(), mode);
        QVERIFY2(refusal.isEmpty() ? where->problem().isEmpty() : where->problem().startsWith(refusal),
                 qPrintable(where->problem()));
        const QString stored = where->toText();
        QVERIFY(!stored.contains(QLatin1String("s3cret")));
        QCOMPARE(ServerLocation::parse(stored)->effectiveSslMode(), mode);
        if (!refusal.isEmpty()) {
            Database db(QStringLiteral("refused"));
            const Outcome o = db.open(text);
            QVERIFY(!o.ok);
            QVERIFY(o.message.startsWith(refusal));
            QVERIFY(!db.isOpen());
        }
    }

    // "取消" of a long report reaches the statement running on the server; the
    // connection stays usable and, the flag cleared, runs statements again.
    void cancelStopsAServerStatement()
    {
        const ServerLocation where = freshLocation();
        QVERIFY(serveradmin::createAccountSet(where, {}, testengine::blankTemplate()).ok);
        testengine::dropAtExit(where);
        Database reader(QStringLiteral("reader"));
        QVERIFY(reader.openServer(where).ok);
        std::atomic<bool> cancel{true};
        reader.setCancelFlag(&cancel);
        QSqlQuery q(reader.handle());
        QVERIFY(!q.exec(QStringLiteral("SELECT pg_sleep(20)")));
        QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("57014"));
        reader.setCancelFlag(nullptr);
        QVERIFY(q.exec(QStringLiteral("SELECT 1")) && q.next());
    }
};

QTEST_GUILESS_MAIN(TestServerSets)
#include "tst_serversets.moc"
