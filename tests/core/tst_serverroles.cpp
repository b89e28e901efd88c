// Users of a server set as server roles: what a user's name and password let a
// plain server client (as psql would) read and write, and that the program
// still works for that user. Runs against the test server only.
#include "core/accountsets/accountsetstore.h"
#include "core/common/billnumbers.h"
#include "core/db/query.h"
#include "core/db/schemaupgrade.h"
#include "core/db/serveradmin.h"
#include "core/goods/goodsbillservice.h"
#include "core/history/journal.h"
#include "core/money/accountservice.h"
#include "core/partners/partnerservice.h"
#include "core/users/serverroles.h"
#include "core/users/userstore.h"
#include "support/templatecopy.h"
#include "support/testengine.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace th;

namespace {

const QString kWang = QStringLiteral("小王"); // sales only, own records
const QString kLi = QStringLiteral("老李");   // every module, all data
const QString kZhao = QStringLiteral("小赵"); // no password
const QString kQian = QStringLiteral("小钱"); // sales and money, own records
// kWangKey holds a quote character, so every login below as kWang also passes a password with a
// quote through role creation and sign-in.
const QString kWangKey = QStringLiteral("wang's secret");
const QString kLiKey = QStringLiteral("li-secret");
const QString kQianKey = QStringLiteral("qian-secret");
// Only administratorClearsOldEntries uses this key, after it sets it as kUserAdmin's password
// through users::update.
const QString kAdminKey = QStringLiteral("admin-secret");

// Builds the users::Input the tests hand to users::add and users::update. Sales and
// add/edit/remove rights are always on. Buy, money, store, settings and all-data rights follow
// `everything`.
users::Input userOf(const QString &name, const QString &password, bool everything)
{
    users::Input in;
    in.name = name;
    in.buy = everything;
    in.sell = true;
    in.money = everything;
    in.store = everything;
    in.setting = everything;
    in.rights.add = in.rights.edit = in.rights.remove = true;
    in.rights.allData = everything;
    // An empty password selects Keep, so an update leaves the stored password as it was. kZhao is
    // added this way, and signInRefusals expects him to have no password at all.
    in.password = password.isEmpty() ? users::Input::Password::Keep : users::Input::Password::Set;
    in.newPassword = password;
    return in;
}

} // namespace

// m_owner is the owner's connection, made once in initTestCase. Slots read the true contents of
// tables through it, while client() opens the role connections under test. QtTest runs the slots
// in declaration order, so later slots see rows added by earlier ones.
class TestServerRoles : public QObject {
    Q_OBJECT

    std::unique_ptr<Database> m_owner;
    // Server location parsed from the owner connection's path; copies of it with only `user`
    // replaced reach the same database as a user's role.
    ServerLocation m_where;

    // A plain connection as the role of `user`, as a server client makes it.
    std::unique_ptr<Database> client(const QString &user, const QString &password, Outcome &o)
    {
        // The counter gives each client connection a distinct name, so connections opened in any
        // slot never reuse one.
        static int n = 0;
        auto db = std::make_unique<Database>(QStringLiteral("roles-client%1").arg(++n));
        ServerLocation w = m_where;
        // Only the login changes. Everything else is copied from m_where, and the user becomes the
        // role derived from the set's database name and the program user.
        w.user = serverroles::roleName(w.database, user);
        db->setPassword(password);
        // The Database is returned even when opening fails, and the outcome goes back through o.
        // Callers that only expect a refusal (signInRefusals, changesFollowTheUser) ignore the
        // pointer.
        o = db->openServer(w);
        return db;
    }

    // Returns -1 when the query fails, so a refused read never equals a real count.
    // QVariant::toLongLong turns a null or invalid result into 0. It is also used for single
    // non-count values, such as a row index at the rename in hiddenNamesAreTaken.
    qint64 count(Database &db, const QString &sql, const Binds &binds = {})
    {
        Query q(db);
        const QVariant v = q.scalar(sql, binds);
        return q.outcome() ? v.toLongLong() : -1;
    }

private slots:
    // As the owner, copies the blank template onto the server and adds four users. It then gives
    // kWang, kLi and the supervisor one customer, one account, one goods bill and one money bill
    // each, so every filtered table holds exactly one such row per owner.
    void initTestCase()
    {
        m_owner = std::make_unique<Database>(QStringLiteral("roles-owner"));
        QVERIFY(testengine::openServerCopy(*m_owner, testengine::blankTemplate()).ok);
        m_where = *ServerLocation::parse(m_owner->path());
        // Adding users needs the owner's role (see the refusal checked in
        // programWorksForLimitedUser), so the setup below depends on this.
        QVERIFY(serverroles::isOwner(*m_owner));
        QVERIFY(users::add(*m_owner, userOf(kWang, kWangKey, false)).ok);
        QVERIFY(users::add(*m_owner, userOf(kLi, kLiKey, true)).ok);
        QVERIFY(users::add(*m_owner, userOf(kZhao, {}, false)).ok);
        // kQian starts as a limited user and gets the money module on top, which lets him create
        // accounts in hiddenNamesAreTaken while still lacking all-data rights.
        users::Input qian = userOf(kQian, kQianKey, false);
        qian.money = true;
        QVERIFY(users::add(*m_owner, qian).ok);
        Query q(*m_owner);
        // The owner's name goes into each row's name and serial, e.g. 客户老李, 帐户老李, CH-老李 and SR-老李.
        // hiddenNamesAreTaken and programWorksForLimitedUser look these exact values up.
        for (const QString &owner : {kWang, kLi, kUserSupervisor}) {
            QVERIFY(q.insert(QStringLiteral("Customer"), {{"CustomerType", 1},
                                                          {"CustomerName", QStringLiteral("客户") + owner},
                                                          {"CustomerPower", owner}}) > 0);
            QVERIFY(q.insert(QStringLiteral("Account"),
                             {{"AccountName", QStringLiteral("帐户") + owner}, {"AccountPower", owner}}) > 0);
            QVERIFY(q.insert(QStringLiteral("Bill"), {{"BillKind", QStringLiteral("销售出货单")},
                                                      {"BillSerial", QStringLiteral("CH-") + owner},
                                                      {"BillUser", QStringLiteral("客户") + owner},
                                                      {"BillPower", owner}}) > 0);
            QVERIFY(q.insert(QStringLiteral("MoneyTable"), {{"MoneyKind", QStringLiteral("财务收入单")},
                                                            {"MoneySerial", QStringLiteral("SR-") + owner},
                                                            {"MoneyPower", owner}}) > 0);
        }
        // The product that the sales line in programWorksForLimitedUser refers to by serial A1.
        QVERIFY(q.insert(QStringLiteral("Product"), {{"ProductSerial", QStringLiteral("A1")},
                                                     {"ProductName", QStringLiteral("螺丝")},
                                                     {"ProductUnit", QStringLiteral("盒")}}) > 0);
    }

    // Each row gives a set, a user and the expected role. An empty expected role means only the
    // looser checks in roleNames apply.
    void roleNames_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("role");
        QTest::newRow("short name") << QStringLiteral("shop") << QStringLiteral("小王")
                                    << QStringLiteral("shop.小王");
        // Quotes and a semicolon must survive verbatim; the role is a name, not SQL text.
        QTest::newRow("quotes kept") << QStringLiteral("shop") << QStringLiteral("O\"B'; DROP")
                                     << QStringLiteral("shop.O\"B'; DROP");
        // Twenty characters from U+0800–U+FFFF take 3 UTF-8 bytes each. That gives 60 bytes, and
        // "shop." adds 5, for 65, which is over the 63-byte limit, so no exact role is expected.
        QTest::newRow("too long") << QStringLiteral("shop") << QString(20, QChar(0x738b)) << QString();
        // A newline may not reach the role name as it stands.
        QTest::newRow("line break") << QStringLiteral("shop") << QStringLiteral("a\nb") << QString();
    }
    // A role name always fits the server's 63 bytes and differs per set and user.
    void roleNames()
    {
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, role);
        const QString made = serverroles::roleName(database, user);
        // The limit is in bytes, not characters, so the UTF-8 size is what is checked.
        QVERIFY(made.toUtf8().size() <= 63);
        QVERIFY(made.startsWith(database));
        // Calling twice must give the same name, since sign-in and user management must derive the
        // same role independently.
        QCOMPARE(serverroles::roleName(database, user), made);
        // Changing either the set or the user (even by one appended character) must change the
        // role, so shortened names stay distinct.
        QVERIFY(serverroles::roleName(QStringLiteral("shop2"), user) != made);
        QVERIFY(serverroles::roleName(database, user + QLatin1Char('x')) != made);
        // For the rows without an exact role, the name must be free of newlines and shorter than
        // set + dot + user + 20. For "too long" that bound is 4 + 1 + 20 + 20 = 45 characters.
        if (!role.isEmpty())
            QCOMPARE(made, role);
        else
            QVERIFY(!made.contains(QLatin1Char('\n')) &&
                    made.size() < database.size() + 1 + user.size() + 20);
    }

    // Each row is a statement that kWang's role must be refused: reading password hashes, raising
    // rights, writing outside his modules or owner, changing schema or policies, and server-wide
    // actions.
    void refusedToLimitedUser_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("password hashes") << QStringLiteral("SELECT PowerKey FROM Power");
        QTest::newRow("own rights") << QStringLiteral("UPDATE Power SET PowerRange = '数据总览'");
        QTest::newRow("new user") << QStringLiteral("INSERT INTO Power (PowerName) VALUES ('x')");
        QTest::newRow("money bill (no finance)")
            << QStringLiteral("INSERT INTO MoneyTable (MoneyKind, MoneyPower) VALUES ('财务收入单', '小王')");
        QTest::newRow("account (no finance)") << QStringLiteral("UPDATE Account SET AccountBase = 1");
        QTest::newRow("settings") << QStringLiteral("DELETE FROM Parameter");
        QTest::newRow("bill handed to another")
            << QStringLiteral("UPDATE Bill SET BillPower = '老李' WHERE BillPower = '小王'");
        QTest::newRow("bill in another's name")
            << QStringLiteral("INSERT INTO Bill (BillKind, BillPower) VALUES ('销售出货单', '老李')");
        QTest::newRow("drop table") << QStringLiteral("DROP TABLE Bill");
        QTest::newRow("truncate") << QStringLiteral("TRUNCATE Store");
        QTest::newRow("alter table") << QStringLiteral("ALTER TABLE Bill DISABLE ROW LEVEL SECURITY");
        QTest::newRow("new policy") << QStringLiteral("CREATE POLICY p ON Bill USING (true)");
        QTest::newRow("create table") << QStringLiteral("CREATE TABLE t (x int)");
        QTest::newRow("temporary table") << QStringLiteral("CREATE TEMP TABLE t (x int)");
        QTest::newRow("function") << QStringLiteral(
            "CREATE FUNCTION f() RETURNS int LANGUAGE sql AS 'SELECT 1'");
        QTest::newRow("create database") << QStringLiteral("CREATE DATABASE th_roles_x");
        // %1 is replaced with the set's own database name in the test body.
        QTest::newRow("drop database") << QStringLiteral("DROP DATABASE %1");
        QTest::newRow("create role") << QStringLiteral("CREATE ROLE th_roles_x");
        QTest::newRow("more rights") << QStringLiteral("ALTER ROLE CURRENT_USER CREATEDB");
        QTest::newRow("bypass policies") << QStringLiteral("ALTER ROLE CURRENT_USER BYPASSRLS");
    }
    // 小王 (sales only, own records) connects with his name and password.
    void refusedToLimitedUser()
    {
        QFETCH(QString, sql);
        Outcome o;
        auto db = client(kWang, kWangKey, o);
        QVERIFY2(o.ok, qPrintable(o.detail));
        QSqlQuery q(db->handle());
        // The statement must fail on the server itself; a non-empty native error code rules out a
        // failure that never reached the server.
        QVERIFY(!q.exec(sql.contains(QLatin1String("%1")) ? sql.arg(m_where.database) : sql));
        QVERIFY(!q.lastError().nativeErrorCode().isEmpty());
        // The books are as they were.
        QCOMPARE(count(*m_owner, QStringLiteral("SELECT count(*) FROM Bill WHERE BillPower = ?"), {kWang}),
                 1);
        // Checked through the owner, who sees every row: the one bill each for kWang and kLi is
        // still there and unchanged in owner.
        QCOMPARE(count(*m_owner, QStringLiteral("SELECT count(*) FROM Bill WHERE BillPower = ?"), {kLi}), 1);
        // No user was raised to the all-data range.
        QCOMPARE(count(*m_owner, QStringLiteral("SELECT count(*) FROM Power WHERE PowerRange = '数据总览'")),
                 0);
        // DROP TABLE must not have taken effect either.
        QVERIFY(m_owner->hasTable(QStringLiteral("Bill")));
    }

    // Two rows for each owner-filtered table: kWang without all-data rights and kLi with them.
    void ownerFilters_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("allData");
        // Each pair is a table and its owner column; the loop turns them into QStrings for both
        // users.
        for (const auto &[table, column] :
             {std::pair{"Customer", "CustomerPower"}, std::pair{"Account", "AccountPower"},
              std::pair{"Bill", "BillPower"}, std::pair{"MoneyTable", "MoneyPower"}}) {
            QTest::addRow("own records: %s", table)
                << kWang << kWangKey << QString::fromLatin1(table) << QString::fromLatin1(column) << false;
            QTest::addRow("all data: %s", table)
                << kLi << kLiKey << QString::fromLatin1(table) << QString::fromLatin1(column) << true;
        }
    }
    // A plain client sees what the program shows: without "数据总览" only the
    // user's own rows and the supervisor's; it changes and deletes no others.
    void ownerFilters()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(bool, allData);
        Outcome o;
        auto db = client(user, password, o);
        QVERIFY2(o.ok, qPrintable(o.detail));
        const QString all = QStringLiteral("SELECT count(*) FROM %1").arg(table);
        const QString filtered =
            QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ? OR %2 = ?").arg(table, column);
        // The owner computes what the role should see. For a limited user that is only rows owned
        // by him or by kUserSupervisor; for kLi it is every row. In Customer, for example, kWang
        // sees his row and the supervisor's but not kLi's.
        const qint64 expected =
            allData ? count(*m_owner, all) : count(*m_owner, filtered, {user, kUserSupervisor});
        // A positive expectation keeps the comparison below from passing on an empty table.
        QVERIFY(expected > 0);
        QCOMPARE(count(*db, all), expected);
        if (!allData) {
            // kLi's rows must be invisible to kWang's role, not merely filtered out by the
            // program.
            QCOMPARE(
                count(*db, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(table, column), {kLi}),
                0);
            QSqlQuery q(db->handle());
            // Refused, or nothing it can see: 老李's rows stay either way.
            if (q.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = '老李'").arg(table, column)))
                QCOMPARE(q.numRowsAffected(), 0);
            // The owner still sees kLi's single row, so no hidden row was deleted.
            QCOMPARE(count(*m_owner,
                           QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(table, column), {kLi}),
                     1);
        }
    }

    // Four cases cross partner-or-account with creating the name directly or renaming an own row
    // to it. The expected message is the program's duplicate-name text for that kind of row.
    void hiddenNamesAreTaken_data()
    {
        QTest::addColumn<bool>("account");
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("message");
        QTest::newRow("new partner") << false << false << QStringLiteral("该客户名已经存在，请重新操作");
        QTest::newRow("partner renamed") << false << true << QStringLiteral("该客户名已经存在，请重新操作");
        QTest::newRow("new account") << true << false << QStringLiteral("该帐户名已经存在，请重新操作");
        QTest::newRow("account renamed") << true << true << QStringLiteral("该帐户名已经存在，请重新操作");
    }
    // A name that only another user's hidden row carries is refused with the
    // program's own words, as a visible one is, and nothing is written.
    void hiddenNamesAreTaken()
    {
        QFETCH(bool, account);
        QFETCH(bool, rename);
        QFETCH(QString, message);
        Outcome o;
        // kQian may write accounts but lacks all-data rights, so kLi's rows are hidden from him.
        auto db = client(kQian, kQianKey, o);
        QVERIFY2(o.ok, qPrintable(o.detail));
        const QString table = account ? QStringLiteral("Account") : QStringLiteral("Customer");
        // The name column is the table name plus "Name", e.g. CustomerName or AccountName.
        const QString nameColumn = table + QStringLiteral("Name");
        const QString hidden = (account ? QStringLiteral("帐户") : QStringLiteral("客户")) + kLi;
        const QString byName = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(table, nameColumn);
        // Precondition: the name is hidden from kQian's role but exists for the owner, so only a
        // check across hidden rows can find it.
        QCOMPARE(count(*db, byName, {hidden}), 0);
        QCOMPARE(count(*m_owner, byName, {hidden}), 1);

        // The data tag makes each row's own name distinct, e.g. "自己的account renamed", so the
        // rename cases never clash with each other.
        const QString own = QStringLiteral("自己的") + QString::fromLatin1(QTest::currentDataTag());
        Session session;
        session.partnerType = 1;
        session.currentUser = kQian;
        partners::PartnerInput in;
        in.name = rename ? own : hidden;
        in.owe = QStringLiteral("0");
        money::AccountService accounts(*db);
        // Either creates the row straight under the hidden name, or first creates an own row that
        // is renamed below.
        o = account ? accounts.create(in.name, QStringLiteral("0"), kQian) : partners::add(*db, session, in);
        if (rename) {
            QVERIFY2(o.ok, qPrintable(o.message + o.detail));
            // count() fetches the new row's index column (e.g. AccountIndex) by its own name. The
            // check against 1 rules out -1 (query failed) and 0 (no row).
            const qint64 key = count(
                *db, QStringLiteral("SELECT %1Index FROM %1 WHERE %2 = ?").arg(table, nameColumn), {own});
            QVERIFY(key > 1);
            in.name = hidden;
            o = account ? accounts.change(key, hidden, QStringLiteral("0")) : partners::update(*db, key, in);
        }
        // Both the direct create and the rename must end in the same refusal the program gives for
        // a visible duplicate.
        QCOMPARE(o.message, message);
        // Still exactly one row carries the hidden name, so nothing was written under it.
        QCOMPARE(count(*m_owner, byName, {hidden}), 1);
        // The own row kept its own name, so the rename did not go through.
        if (rename)
            QCOMPARE(count(*m_owner, byName, {own}), 1);
    }

    // Covers a wrong password, another user's password, and a user with none, who gets a distinct
    // message.
    void signInRefusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password")
            << kWang << QStringLiteral("guess") << QStringLiteral("密码错误，请重新操作");
        QTest::newRow("other's password") << kWang << kLiKey << QStringLiteral("密码错误，请重新操作");
        QTest::newRow("no password")
            << kZhao << QString()
            << QStringLiteral("该用户没有设置密码，不能登录服务器上的帐套，请让管理员先为该用户设置密码");
    }
    // Signing in on the owner's connection: refused users leave it as it was.
    void signInRefusals()
    {
        QFETCH(QString, user);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Database station(QStringLiteral("roles-station"));
        // The station starts on the owner's connection, as on the owner's computer.
        QVERIFY(station.openServer(m_where).ok);
        std::optional<users::User> u;
        const Outcome o = users::signIn(station, user, typed, u);
        QCOMPARE(o.message, message);
        QVERIFY(!u);
        // After a refusal the connection still logs in as the owner, not as some half-switched
        // role.
        QCOMPARE(ServerLocation::parse(station.path())->user, m_where.user);
        // No password also means no server login at all.
        Outcome direct;
        // The check does not rely on the program alone: a direct server login as the role with the
        // same typed password fails too, for kZhao with an empty password.
        client(user, typed, direct);
        QVERIFY(!direct.ok);
    }

    // A user may change his own password with a server client (every role
    // may). The server's password is then his password on every station: on
    // the owner's one too, where the program's copy of it is older.
    void ownPasswordChangedWithAServerClient()
    {
        // A fresh user, so the password change here touches no user that other slots rely on.
        const QString sun = QStringLiteral("小孙");
        QVERIFY(users::add(*m_owner, userOf(sun, QStringLiteral("first"), false)).ok);
        Outcome o;
        {
            auto psql = client(sun, QStringLiteral("first"), o);
            QVERIFY2(o.ok, qPrintable(o.message + o.detail));
            QSqlQuery alter(psql->handle());
            // ALTER ROLE on CURRENT_USER with a password must succeed for an ordinary role.
            QVERIFY2(alter.exec(QStringLiteral("ALTER ROLE CURRENT_USER PASSWORD 'second'")),
                     qPrintable(alter.lastError().text()));
        }
        Database station(QStringLiteral("roles-station"));
        QVERIFY(station.openServer(m_where).ok);
        std::optional<users::User> u;
        // The program's own copy still holds "first", yet sign-in refuses it. The check is made
        // against the server role, and the message also covers a role disabled on the server.
        QCOMPARE(users::signIn(station, sun, QStringLiteral("first"), u).message,
                 QStringLiteral("密码错误，或该用户在服务器上已被停用，请重新操作"));
        QVERIFY(!u);
        // After the refusal the station keeps the owner's login.
        QCOMPARE(ServerLocation::parse(station.path())->user, m_where.user);
        // The password set through psql works and switches the station to 小孙's role.
        o = users::signIn(station, sun, QStringLiteral("second"), u);
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        QVERIFY(u && u->name == sun);
        QCOMPARE(ServerLocation::parse(station.path())->user, serverroles::roleName(m_where.database, sun));
    }

    // "管理员" on the owner's computer keeps the owner's connection, on which
    // users and their passwords are managed.
    void administratorKeepsTheOwner()
    {
        Database station(QStringLiteral("roles-station"));
        QVERIFY(station.openServer(m_where).ok);
        std::optional<users::User> u;
        // kUserAdmin signs in with an empty password here and must succeed on the owner's
        // connection.
        const Outcome o = users::signIn(station, kUserAdmin, QString(), u);
        QVERIFY2(o.ok, qPrintable(o.message));
        QVERIFY(u && u->name == kUserAdmin);
        // Unlike other users, signing in as the administrator does not switch the login away from
        // the owner.
        QCOMPARE(ServerLocation::parse(station.path())->user, m_where.user);
        QVERIFY(serverroles::isOwner(station));
    }

    // 小王 signs in on a station and saves a sales bill; the station then runs
    // as his role: a money bill, which he may not write, is refused.
    void programWorksForLimitedUser()
    {
        Database station(QStringLiteral("roles-station"));
        QVERIFY(station.openServer(m_where).ok);
        std::optional<users::User> u;
        // A successful sign-in switches the station's connection to kWang's role and makes it no
        // longer the owner.
        const Outcome in = users::signIn(station, kWang, kWangKey, u);
        QVERIFY2(in.ok, qPrintable(in.message + in.detail));
        QVERIFY(u && u->name == kWang);
        QCOMPARE(ServerLocation::parse(station.path())->user, serverroles::roleName(m_where.database, kWang));
        QVERIFY(!serverroles::isOwner(station));

        // Numbers are free among every bill, also those he cannot see.
        QVERIFY(Query(*m_owner).insert(QStringLiteral("Bill"), {{"BillKind", QStringLiteral("销售出货单")},
                                                                {"BillSerial", QStringLiteral("CH26120101")},
                                                                {"BillPower", kLi}}) > 0);
        Outcome numbered;
        // kLi's CH26120101 is hidden from kWang, yet the next number proposed for prefix CH261201
        // is 02. Numbering therefore counts bills his role cannot read.
        QCOMPARE(billnumbers::propose(station, billnumbers::kGoodsBills, QStringLiteral("CH261201"), numbered,
                                      QStringLiteral("数据库打开失败")),
                 QStringLiteral("CH26120102"));
        QVERIFY(numbered.ok);
        // Likewise, kLi's money serial SR-老李 is reported taken on kWang's connection, and an
        // unused serial is reported free.
        QCOMPARE(
            billnumbers::taken(station, billnumbers::kMoneyBills, QStringLiteral("SR-") + kLi, 0, numbered),
            std::optional<bool>(true));
        QCOMPARE(billnumbers::taken(station, billnumbers::kMoneyBills, QStringLiteral("SR-无"), 0, numbered),
                 std::optional<bool>(false));

        // The goods bill is saved through the program's service on kWang's role connection, so it
        // exercises every write a sale needs.
        goods::GoodsBillService s(station);
        goods::BillHeader h;
        h.kind = QStringLiteral("销售出货单");
        h.date = QDate(2026, 12, 1);
        h.partner = QStringLiteral("客户") + kWang;
        h.salesman = kWang;
        // The serial is the one just proposed.
        h.serial = QStringLiteral("CH26120102");
        h.deposit = QStringLiteral("5");
        goods::LineInput line;
        line.serial = QStringLiteral("A1");
        line.name = QStringLiteral("螺丝");
        line.quantity = QStringLiteral("2");
        line.price = QStringLiteral("3");
        // The amount comes from the service's own helper, so it matches whatever form the service
        // expects.
        line.amount = goods::GoodsBillService::lineAmount(line.quantity, line.price);
        // Handed to addLine and saveNew; the value it holds after saveNew is looked up in Store
        // below.
        qint64 bill = 1;
        Outcome o = s.addLine(bill, h, line);
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        o = s.saveNew(bill, h);
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        // The owner finds the bill under its serial and owned by kWang.
        QCOMPARE(count(*m_owner,
                       QStringLiteral("SELECT count(*) FROM Bill WHERE BillSerial = ? AND BillPower = ?"),
                       {h.serial, kWang}),
                 1);
        // One Store row for the one line of the bill.
        QCOMPARE(count(*m_owner, QStringLiteral("SELECT count(*) FROM Store WHERE StoreBill = ?"), {bill}),
                 1);

        // The user list reads on his connection, without the password hashes;
        // changing users needs the owner.
        Outcome listed;
        // Listing users works on the role connection; the Power password hashes it cannot read are
        // not needed for the list.
        QVERIFY(users::list(station, listed).rows.size() >= 5);
        QVERIFY(listed.ok);
        // Adding a user on a role connection is refused with the program's message asking for the
        // set owner's server account.
        QCOMPARE(users::add(station, userOf(QStringLiteral("新人"), QStringLiteral("p"), true)).message,
                 QStringLiteral(
                     "在服务器帐套上管理用户需要帐套所有者的服务器帐号，请用建立帐套的帐号打开帐套后再操作"));
        Query q(station);
        // Query::insert gives a negative result when the server refuses; kWang has no money
        // module.
        QVERIFY(q.insert(QStringLiteral("MoneyTable"),
                         {{"MoneyKind", QStringLiteral("财务收入单")}, {"MoneyPower", kWang}}) < 0);
    }

    // A clerk's computer lists the set under his own role and never holds the
    // owner's password: it opens the set, lists the users and signs in.
    void clerkStation()
    {
        // The temporary directory holds the clerk computer's local database and is removed at the
        // end of the slot.
        QTemporaryDir dir;
        Session session;
        session.setProgramFolder(QStringLiteral(TH_STAGE_DIR));
        Database db(QStringLiteral("clerk"));
        // A local copy of the staged program database plays the clerk computer's own list of
        // account sets.
        QVERIFY(templatecopy::openFile(dir, db, QStringLiteral("m.mdb"),
                                       templatecopy::staged(QStringLiteral("TallyHouse.MDB")))
                    .ok);
        // The set is registered under kWang's role name, so this computer never holds the owner's
        // login.
        ServerLocation mine = m_where;
        mine.user = serverroles::roleName(m_where.database, kWang);
        accountsets::Input in;
        in.name = QStringLiteral("总店");
        in.path = mine.toText();
        in.password = kWangKey;
        in.created = QDate::currentDate();
        // join stores the location and kWang's password in the local list.
        QVERIFY(accountsets::join(db, in).ok);
        Outcome o;
        const RowSet rows = accountsets::list(db, session, o);
        qint64 index = 0;
        // The set is found by name in the local list; if none matches, index stays 0.
        for (int i = 0; i < rows.size(); ++i)
            if (rows.value(i, QStringLiteral("SoftDataName")).toString() == in.name)
                index = rows.value(i, QStringLiteral("SoftDataIndex")).toLongLong();
        accountsets::Opened opened;
        // Opening uses kWang's password, so the connection logs in as his role.
        o = accountsets::open(db, session, index, QDate::currentDate(), opened, kWangKey);
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        QVERIFY(serverroles::isUserRole(db));
        // The sign-in names are read on kWang's role and still include other users, such as kLi.
        QVERIFY(users::signInNames(db, o).contains(kLi));
        QVERIFY(o.ok);

        std::optional<users::User> u;
        // A wrong password is refused, and the connection stays on kWang's role.
        QCOMPARE(users::signIn(db, kWang, QStringLiteral("guess"), u).message,
                 QStringLiteral("密码错误，或该用户在服务器上已被停用，请重新操作"));
        QVERIFY(!u);
        QCOMPARE(ServerLocation::parse(db.path())->user, mine.user);
        // Another user signs in at this computer with his own password.
        o = users::signIn(db, kLi, kLiKey, u);
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        QVERIFY(u && u->name == kLi);
        QCOMPARE(ServerLocation::parse(db.path())->user, serverroles::roleName(m_where.database, kLi));
        // kLi has all-data rights, so his role sees as many of kWang's bills as the owner does.
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM Bill WHERE BillPower = ?"), {kWang}),
                 count(*m_owner, QStringLiteral("SELECT count(*) FROM Bill WHERE BillPower = ?"), {kWang}));
    }

    // Dropping a set drops its users' roles: a set made again under that name
    // does not take the old passwords.
    void droppedSetTakesItsRoles()
    {
        // A fresh database name per run, so no earlier set or role of that name can interfere.
        ServerLocation where = m_where;
        where.database = QStringLiteral("thr_") + QUuid::createUuid().toString(QUuid::Id128);
        QVERIFY(serveradmin::createAccountSet(where, {}, testengine::blankTemplate()).ok);
        // The role name is computed up front, because after the drop it can only be looked for in
        // pg_roles.
        const QString role = serverroles::roleName(where.database, kWang);
        {
            // The block closes this connection before the drop; PostgreSQL does not drop a
            // database while connections to it are open.
            Database set(QStringLiteral("roles-dropped"));
            QVERIFY(set.openServer(where).ok);
            QVERIFY(users::add(set, userOf(kWang, kWangKey, false)).ok);
            QCOMPARE(
                count(*m_owner, QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), {role}),
                1);
        }
        QVERIFY(serveradmin::dropDatabase(where, {}).ok);
        // The dropped set's role for kWang is gone from the server.
        QCOMPARE(count(*m_owner, QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), {role}),
                 0);
        // The other set keeps its roles.
        QCOMPARE(count(*m_owner, QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"),
                       {serverroles::roleName(m_where.database, kWang)}),
                 1);
    }

    // A table that a later upgrade step makes is open to the users' roles too.
    void laterTablesReachTheRoles()
    {
        QSqlQuery raw(m_owner->handle());
        // Removing the table and its step record makes the next upgrade run the bill-drafts step
        // again, as for a set made before that step existed.
        QVERIFY(raw.exec(QStringLiteral("DROP TABLE BillDraft")));
        QVERIFY(raw.exec(QStringLiteral("DELETE FROM SchemaStep WHERE StepName = 'bill-drafts'")));
        // The upgrade runs on the owner's connection; the new table must still come out open to
        // existing roles.
        QVERIFY(schemaupgrade::upgrade(*m_owner).ok);
        Outcome o;
        auto db = client(kWang, kWangKey, o);
        QVERIFY(o.ok);
        QSqlQuery q(db->handle());
        // kWang's role, created before the table existed, can insert into and delete from it.
        QVERIFY2(q.exec(QStringLiteral("INSERT INTO BillDraft (DraftBill, DraftHost) VALUES (99, 'x')")),
                 qPrintable(q.lastError().text()));
        QVERIFY(q.exec(QStringLiteral("DELETE FROM BillDraft WHERE DraftBill = 99")));
    }

    // A changed password, a rename and a removal reach the server role; the
    // preparation run again (a restored backup) keeps the passwords.
    void changesFollowTheUser()
    {
        // A name that would end a quoted block or name if it were spliced in.
        const QString name = QStringLiteral("$th$\"';DROP TABLE Bill;");
        // Even this name maps to the role verbatim, as database + "." + name.
        QCOMPARE(serverroles::roleName(m_where.database, name), m_where.database + QLatin1Char('.') + name);
        QVERIFY(users::add(*m_owner, userOf(name, QStringLiteral("first"), false)).ok);
        Outcome o;
        const auto row = users::readByName(*m_owner, name, o);
        QVERIFY(row);
        users::Input in = userOf(name, QStringLiteral("second"), false);
        // Only the password changes; the role must follow it.
        QVERIFY(users::update(*m_owner, row->index, in).ok);
        client(name, QStringLiteral("first"), o);
        QVERIFY(!o.ok);
        client(name, QStringLiteral("second"), o);
        QVERIFY(o.ok);

        // Running the preparation twice must succeed both times and leave the current password in
        // place.
        QVERIFY(serverroles::prepareSet(*m_owner).ok);
        QVERIFY(serverroles::prepareSet(*m_owner).ok);
        client(name, QStringLiteral("second"), o);
        QVERIFY(o.ok);

        const QString renamed = QStringLiteral("孙经理");
        in = userOf(renamed, {}, false);
        QVERIFY(users::update(*m_owner, row->index, in).ok);
        client(renamed, QStringLiteral("second"), o);
        QVERIFY2(o.ok, qPrintable(o.detail));
        // The old role name no longer logs in.
        client(name, QStringLiteral("second"), o);
        QVERIFY(!o.ok);

        // Disabling the user must stop the server login too.
        in.enabled = false;
        QVERIFY(users::update(*m_owner, row->index, in).ok);
        client(renamed, QStringLiteral("second"), o);
        QVERIFY(!o.ok);

        QVERIFY(users::remove(*m_owner, row->index).ok);
        // The name containing DROP TABLE Bill never ran as SQL: Bill still exists.
        QVERIFY(m_owner->hasTable(QStringLiteral("Bill")));
        // Removing the user removes the renamed role from pg_roles.
        QCOMPARE(count(*m_owner, QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"),
                       {serverroles::roleName(m_where.database, renamed)}),
                 0);
    }

    // The administrator at a clerk's station works under his own role, which
    // may add journal entries but not delete them: clearing old entries goes
    // through the owner's function, granted to that role alone, and only
    // behind the cut's own entry; the chain holds afterwards.
    void administratorClearsOldEntries_data()
    {
        // Each row gives who connects, an optional cut entry to write first, and the statement
        // that must fail.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("cutEntry"); // what the cut entry written first names
        QTest::addColumn<QString>("statement");
        // The cut function is called with the highest sequence to clear in place of %1.
        const QString call = QStringLiteral("SELECT th_cut_history(%1)");
        // kWang's role was not granted the function, so the call is refused.
        QTest::newRow("a clerk calls the function") << kWang << kWangKey << "" << call;
        // Even the administrator's role cannot delete journal rows directly.
        QTest::newRow("the administrator deletes by hand") << kUserAdmin << kAdminKey << ""
                                                           << "DELETE FROM History WHERE HistorySeq <= %1";
        // Without a preceding cut entry the function refuses to clear anything.
        QTest::newRow("no cut entry before the call") << kUserAdmin << kAdminKey << "" << call;
        QTest::newRow("a cut entry one short") << kUserAdmin << kAdminKey << "fewer" << call;
        QTest::newRow("a cut entry for other entries") << kUserAdmin << kAdminKey << "other" << call;
        QTest::newRow("a cut entry past its date") << kUserAdmin << kAdminKey << "past its date" << call;
    }
    void administratorClearsOldEntries()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, cutEntry);
        QFETCH(QString, statement);
        Outcome o;
        const auto admin = users::readByName(*m_owner, kUserAdmin, o);
        QVERIFY(admin);
        // The administrator gets every right, settings included, and kAdminKey as his password, so
        // client() can log in as his role.
        users::Input in = userOf(kUserAdmin, kAdminKey, true);
        in.setting = true;
        QVERIFY(users::update(*m_owner, admin->index, in).ok);
        // Old entries, and a newer one after them.
        history::setUser(kUserAdmin);
        QVERIFY(history::recordEvent(*m_owner, history::kActionBackup, QStringLiteral("旧的备份")).ok);
        // The update back-dates every entry then in the journal, including any cut entry left by
        // an earlier data row. That earlier entry is then old too and is cleared below, which
        // keeps the final count of cut entries at one.
        QVERIFY(Query(*m_owner).exec(
                    QStringLiteral("UPDATE History SET HistoryTime = '2020-01-01 08:00:00'")) >= 0);
        // One newer entry that the clearing must keep.
        QVERIFY(history::recordEvent(*m_owner, history::kActionBackup, QStringLiteral("新的备份")).ok);
        const qint64 before = count(*m_owner, QStringLiteral("SELECT count(*) FROM History"));
        const qint64 last = count(*m_owner, QStringLiteral("SELECT max(HistorySeq) FROM History"));
        // Entries dated before the cut date; more than one ensures a count one short is still a
        // real count.
        const qint64 old =
            count(*m_owner, QStringLiteral("SELECT count(*) FROM History WHERE HistoryTime < '2021-01-01'"));
        QVERIFY(old > 1);

        // What the roles may not do leaves the journal as it was.
        {
            auto db = client(user, password, o);
            QVERIFY2(o.ok, qPrintable(o.detail));
            // The cut entry is written inside this transaction, and the count check after the
            // block expects the journal size to equal `before`.
            Transaction t(*db);
            QVERIFY(t.active());
            // Seq up to last - 1 is meant to cover every old entry, leaving only the newest.
            qint64 upTo = last - 1; // every old entry
            if (!cutEntry.isEmpty()) {
                // A cut entry as the program writes it, that does not say what
                // the call clears: a count one short, other entries, or entries
                // younger than its date.
                const bool past = cutEntry == QLatin1String("past its date");
                // The entry names a date, a count, a first kept sequence and a hash. With old = 3
                // and last = 7: "fewer" says 2 entries, "other" says 3 but the call clears up to
                // 5, and "past its date" says all entries, starting after 8, while the call clears
                // up to 7.
                const QJsonObject says{{QStringLiteral("清除日期"), QStringLiteral("2021-01-01")},
                                       {QStringLiteral("清除条数"), past ? before
                                                                    : cutEntry == QLatin1String("fewer")
                                                                        ? old - 1
                                                                        : old},
                                       {QStringLiteral("保留起点"), past ? last + 1 : last},
                                       {QStringLiteral("起点前哈希"), QStringLiteral("0")}};
                QVERIFY(history::record(
                            *db,
                            {history::kActionCut, history::kKindJournal, 0, QStringLiteral("清除"), {}, says})
                            .ok);
                // For "past its date" the call reaches the newest entry, which is younger than the
                // stated date.
                upTo = past ? last : cutEntry == QLatin1String("other") ? last - 2 : last - 1;
            }
            statement = statement.arg(upTo);
            QSqlQuery raw(db->handle());
            // Every row's statement must be refused.
            QVERIFY(!raw.exec(statement));
        }
        // Seen by the owner, the journal keeps every entry, whichever statement was tried.
        QCOMPARE(count(*m_owner, QStringLiteral("SELECT count(*) FROM History")), before);

        // The program's own clearing, signed in as the administrator under his role.
        auto db = client(kUserAdmin, kAdminKey, o);
        QVERIFY2(o.ok, qPrintable(o.detail));
        // The administrator's client connection is a user role, not the owner.
        QVERIFY(serverroles::isUserRole(*db));
        qint64 cleared = 0;
        o = history::cut(*db, QDate(2021, 1, 1), kUserAdmin, &cleared);
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        // Exactly the old entries were cleared.
        QCOMPARE(cleared, old);
        // The old entries go and one cut entry is added. For example, 5 entries with 3 old leave 5
        // - 3 + 1 = 3.
        QCOMPARE(count(*m_owner, QStringLiteral("SELECT count(*) FROM History")), before - old + 1);
        // The journal's chain must still verify after the clearing.
        const history::Verdict v = history::verify(*db, o);
        QVERIFY2(o.ok && v.ok(), qPrintable(v.message + o.detail));
        // Only one cut entry exists, because an earlier data row's one was back-dated and cleared
        // with the old entries.
        QCOMPARE(count(*m_owner, QStringLiteral("SELECT count(*) FROM History WHERE HistoryAction = ?"),
                       {QStringLiteral("清除日志")}),
                 1);
    }
};

// Runs the test class without creating a GUI application object.
QTEST_GUILESS_MAIN(TestServerRoles)
#include "tst_serverroles.moc"
