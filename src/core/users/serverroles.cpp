#include "core/users/serverroles.h"

#include "core/common/log.h"
#include "core/db/query.h"
#include "core/session/session.h"

#include <QCryptographicHash>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUuid>
#include <libpq-fe.h>

namespace th::serverroles {

namespace {

// The server's limit on a name, in bytes.
constexpr int kMaxNameBytes = 63;

QString quotedName(const QString &identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString quotedText(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// The tables whose rows carry an owner, with that column.
struct Owned {
    const char *table;
    const char *column;
};
constexpr Owned kOwned[] = {{"customer", "CustomerPower"},
                            {"account", "AccountPower"},
                            {"bill", "BillPower"},
                            {"moneytable", "MoneyPower"}};

// The tables each module writes (insert, change, delete); every other table is
// read only. The change journal takes new entries from everyone.
QStringList writtenTables(const UserRights &u)
{
    QStringList t;
    if (u.buy || u.sell)
        t << QStringLiteral("bill") << QStringLiteral("store") << QStringLiteral("billdraft")
          << QStringLiteral("customer") << QStringLiteral("price") << QStringLiteral("product")
          << QStringLiteral("moneytable");
    if (u.store)
        t << QStringLiteral("bill") << QStringLiteral("store") << QStringLiteral("billdraft")
          << QStringLiteral("product") << QStringLiteral("stockcount") << QStringLiteral("stockcountline");
    if (u.money)
        t << QStringLiteral("moneytable") << QStringLiteral("account") << QStringLiteral("customer");
    if (u.setting)
        t << QStringLiteral("parameter") << QStringLiteral("company") << QStringLiteral("poweredit")
          << QStringLiteral("printbigfont") << QStringLiteral("printlist") << QStringLiteral("printreport")
          << QStringLiteral("printreport2") << QStringLiteral("printreport3");
    t.removeDuplicates();
    return t;
}

// The columns of Power a user may read: all but the password hash.
const QString kPowerColumns =
    QStringLiteral("PowerIndex, PowerName, PowerEnable, PowerBuy, PowerSell, PowerMoney, "
                   "PowerStore, PowerSetting, PowerRange");

PGconn *connectionOf(Database &db)
{
    const QVariant v = db.handle().driver()->handle();
    if (v.isValid() && (qstrcmp(v.typeName(), "pg_conn*") == 0 || qstrcmp(v.typeName(), "PGconn*") == 0))
        return *static_cast<PGconn *const *>(v.constData());
    return nullptr;
}

// The password as the server keeps it (a SCRAM verifier), made here so that
// the password itself never reaches the server or its log.
QString verifier(Database &db, const QString &role, const QString &password)
{
    PGconn *conn = connectionOf(db);
    if (!conn)
        return {};
    char *made = PQencryptPasswordConn(conn, password.toUtf8().constData(), role.toUtf8().constData(),
                                       "scram-sha-256");
    if (!made)
        return {};
    const QString out = QString::fromLatin1(made);
    PQfreemem(made);
    return out;
}

bool run(Query &q, const QString &sql, Outcome &o)
{
    if (q.exec(sql) < 0) {
        o = q.outcome();
        return false;
    }
    return true;
}

// Statements sent together as one block, in one round trip; the first that
// fails stops the block with its error.
struct Script {
    QStringList statements;
    Outcome exec(Query &q) const
    {
        if (statements.isEmpty())
            return Outcome::success();
        const QString body = statements.join(QStringLiteral(";\n"));
        // A quote mark that the statements (quoted names included) do not hold.
        QString tag = QStringLiteral("$th$");
        for (int n = 1; body.contains(tag); ++n)
            tag = QStringLiteral("$th%1$").arg(n);
        if (q.exec(QStringLiteral("DO %1 BEGIN\n%2;\nEND %1").arg(tag, body)) < 0)
            return q.outcome();
        return Outcome::success();
    }
};

bool run(Script &s, const QString &sql, Outcome &)
{
    s.statements << sql;
    return true;
}

QStringList tablesOf(Database &db, Outcome &o)
{
    Query q(db);
    QStringList out;
    if (!q.open(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() "
                               "ORDER BY tablename"))) {
        o = q.outcome();
        return out;
    }
    while (q.next())
        out << q.text(QStringLiteral("tablename"));
    o = Outcome::success();
    return out;
}

bool roleExists(Database &db, const QString &role, Outcome &o)
{
    Query q(db);
    const QVariant found = q.scalar(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {role});
    o = q.outcome();
    return found.isValid();
}

QString databaseOf(Database &db)
{
    const auto where = ServerLocation::parse(db.path());
    return where ? where->database : QString();
}

// The comment that marks the roles of a set.
QString setMark(const QString &database)
{
    return QStringLiteral("TallyHouse user of set ") + database;
}

// A user's policies are named by his index, so that they outlive a rename.
QString policyName(qint64 index)
{
    return QStringLiteral("th_user_%1").arg(index);
}

bool dropPolicies(Script &q, qint64 index, Outcome &o)
{
    const QString policy = policyName(index);
    for (const Owned &w : kOwned)
        if (!run(q,
                 QStringLiteral("DROP POLICY IF EXISTS %1 ON %2").arg(policy, QString::fromLatin1(w.table)),
                 o))
            return false;
    for (const char *suffix : {"_insert", "_update", "_delete"})
        if (!run(q,
                 QStringLiteral("DROP POLICY IF EXISTS %1%2 ON moneytable")
                     .arg(policy, QString::fromLatin1(suffix)),
                 o))
            return false;
    return true;
}

UserRights rightsOf(Query &q)
{
    UserRights u;
    u.index = q.integer(QStringLiteral("PowerIndex"));
    u.name = q.text(QStringLiteral("PowerName"));
    u.enabled = q.flag(QStringLiteral("PowerEnable"));
    u.hasPassword = !q.text(QStringLiteral("PowerKey")).isEmpty();
    u.buy = q.flag(QStringLiteral("PowerBuy"));
    u.sell = q.flag(QStringLiteral("PowerSell"));
    u.money = q.flag(QStringLiteral("PowerMoney"));
    u.store = q.flag(QStringLiteral("PowerStore"));
    u.setting = q.flag(QStringLiteral("PowerSetting"));
    u.allData = Rights::parse(q.text(QStringLiteral("PowerRange"))).allData;
    return u;
}

} // namespace

QString roleName(const QString &database, const QString &userName)
{
    const QString plain = database + QLatin1Char('.') + userName;
    bool printable = true;
    for (const QChar c : userName)
        if (!c.isPrint())
            printable = false;
    if (printable && !userName.isEmpty() && plain.toUtf8().size() <= kMaxNameBytes)
        return plain;
    // Too long or odd: a hash keeps the name short and apart from every other.
    const QByteArray hash =
        QCryptographicHash::hash((database + QChar(0) + userName).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(20);
    return database.left(kMaxNameBytes - 21) + QLatin1Char('~') + QString::fromLatin1(hash);
}

bool isUserRole(const Database &db)
{
    if (!db.isServer())
        return false;
    const auto where = ServerLocation::parse(db.path());
    return where && (where->user.startsWith(where->database + QLatin1Char('.')) ||
                     where->user.startsWith(where->database.left(kMaxNameBytes - 21) + QLatin1Char('~')));
}

bool isOwner(Database &db)
{
    if (!db.isServer() || !db.isOpen())
        return false;
    Query q(db);
    return q
        .scalar(QStringLiteral("SELECT 1 FROM pg_database d JOIN pg_roles r ON r.oid = d.datdba "
                               "WHERE d.datname = current_database() AND r.rolname = current_user "
                               "AND (r.rolcreaterole OR r.rolsuper)"))
        .isValid();
}

Outcome applyUser(Database &owner, const UserRights &u, const std::optional<QString> &password)
{
    const QString database = databaseOf(owner);
    const QString role = roleName(database, u.name);
    const QString r = quotedName(role);
    Outcome o;
    Query q(owner);
    const bool exists = roleExists(owner, role, o);
    if (!o)
        return o;
    if (!exists && !run(q,
                        QStringLiteral("CREATE ROLE %1 NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE "
                                       "NOREPLICATION NOBYPASSRLS INHERIT")
                            .arg(r),
                        o))
        return o;
    bool withPassword = u.hasPassword;
    if (password) {
        withPassword = !password->isEmpty();
        QString sql = QStringLiteral("ALTER ROLE %1 PASSWORD NULL").arg(r);
        if (withPassword) {
            const QString secret = verifier(owner, role, *password);
            if (secret.isEmpty())
                return Outcome::fail(QStringLiteral("密码加密失败，用户未保存"));
            sql = QStringLiteral("ALTER ROLE %1 PASSWORD %2").arg(r, quotedText(secret));
        }
        // Run without the statement in the log: it holds the verifier.
        QSqlQuery raw(owner.handle());
        if (!raw.exec(sql)) {
            qCWarning(lcDb).noquote() << "setting the password of a server role failed";
            return Outcome::fail(kMsgExecFailed, {}, QStringLiteral("ALTER ROLE ... PASSWORD failed"));
        }
    }
    Script s;
    // Marked with its set, so that dropping the set drops its roles.
    run(s, QStringLiteral("COMMENT ON ROLE %1 IS %2").arg(r, quotedText(setMark(database))), o);
    // A user without a password cannot sign in on the server.
    if (!run(s, QStringLiteral("ALTER ROLE %1 %2").arg(r, u.enabled && withPassword ? "LOGIN" : "NOLOGIN"),
             o) ||
        !run(s, QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(quotedName(database), r), o) ||
        !run(s, QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %1").arg(r), o) ||
        !run(s, QStringLiteral("REVOKE ALL ON SCHEMA public FROM %1").arg(r), o) ||
        !run(s, QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(r), o) ||
        !run(s, QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO %1").arg(r), o))
        return o;
    run(s,
        QStringLiteral("GRANT EXECUTE ON FUNCTION %1(text, text, text, integer) TO %2")
            .arg(kNumbersFunction, r),
        o);
    run(s,
        QStringLiteral("GRANT EXECUTE ON FUNCTION %1(text, text, bigint) TO %2").arg(kNameTakenFunction, r),
        o);
    // Old journal entries are cleared by the administrator alone.
    run(s,
        QString::fromLatin1(u.name == kUserAdmin ? "GRANT EXECUTE ON FUNCTION %1(bigint) TO %2"
                                                 : "REVOKE ALL ON FUNCTION %1(bigint) FROM %2")
            .arg(kCutFunction, r),
        o);
    const QStringList tables = tablesOf(owner, o);
    if (!o)
        return o;
    const QStringList written = writtenTables(u);
    for (const QString &t : tables) {
        const QString name = quotedName(t);
        if (t == QLatin1String("power")) {
            if (!run(s, QStringLiteral("GRANT SELECT (%1) ON power TO %2").arg(kPowerColumns, r), o))
                return o;
            continue;
        }
        QString rights = QStringLiteral("SELECT");
        if (written.contains(t))
            rights += QStringLiteral(", INSERT, UPDATE, DELETE");
        else if (t == QLatin1String("history"))
            rights += QStringLiteral(", INSERT");
        else if (t == QLatin1String("recyclebin") && !written.isEmpty())
            rights += QStringLiteral(", INSERT, DELETE");
        if (!run(s, QStringLiteral("GRANT %1 ON %2 TO %3").arg(rights, name, r), o))
            return o;
    }
    if (!dropPolicies(s, u.index, o))
        return o;
    // The owner filters: the user's own rows and the supervisor's, unless he
    // sees all data. The user is found by his index, so a rename needs no change.
    const QString policy = policyName(u.index);
    for (const Owned &w : kOwned) {
        const QString table = QString::fromLatin1(w.table);
        if (!tables.contains(table))
            continue;
        const QString filter =
            u.allData ? QStringLiteral("true")
                      : QStringLiteral("%1 = %2 OR %1 = (SELECT PowerName FROM power WHERE PowerIndex = %3)")
                            .arg(QString::fromLatin1(w.column), quotedText(kUserSupervisor))
                            .arg(u.index);
        if (!run(s,
                 QStringLiteral("CREATE POLICY %1 ON %2 TO %3 USING (%4) WITH CHECK (%4)")
                     .arg(policy, table, r, filter),
                 o))
            return o;
    }
    // Without the finance module a user writes money rows only as the
    // deposits of goods bills.
    if (!u.money && tables.contains(QLatin1String("moneytable"))) {
        const QString deposit = QStringLiteral("MoneyBill > 1");
        if (!run(s,
                 QStringLiteral("CREATE POLICY %1_insert ON moneytable AS RESTRICTIVE FOR INSERT TO %2 "
                                "WITH CHECK (%3)")
                     .arg(policy, r, deposit),
                 o) ||
            !run(s,
                 QStringLiteral("CREATE POLICY %1_update ON moneytable AS RESTRICTIVE FOR UPDATE TO %2 "
                                "USING (%3) WITH CHECK (%3)")
                     .arg(policy, r, deposit),
                 o) ||
            !run(s,
                 QStringLiteral("CREATE POLICY %1_delete ON moneytable AS RESTRICTIVE FOR DELETE TO %2 "
                                "USING (%3)")
                     .arg(policy, r, deposit),
                 o))
            return o;
    }
    return s.exec(q);
}

Outcome renameUser(Database &owner, const QString &oldName, const QString &newName)
{
    const QString database = databaseOf(owner);
    const QString from = roleName(database, oldName), to = roleName(database, newName);
    if (from == to)
        return Outcome::success();
    Outcome o;
    if (!roleExists(owner, from, o))
        return o;
    // Policies name the role itself, whatever its name.
    Query q(owner);
    if (!run(q, QStringLiteral("ALTER ROLE %1 RENAME TO %2").arg(quotedName(from), quotedName(to)), o))
        return o;
    return Outcome::success();
}

Outcome dropUser(Database &owner, qint64 index, const QString &name)
{
    const QString role = roleName(databaseOf(owner), name);
    Outcome o;
    if (!roleExists(owner, role, o))
        return o;
    // Its rights and policies go first: a role that holds any cannot be dropped.
    const QString r = quotedName(role);
    Query q(owner);
    Script s;
    if (!run(s, QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %1").arg(r), o) ||
        !run(s, QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %1").arg(r), o) ||
        !run(s, QStringLiteral("REVOKE ALL ON ALL FUNCTIONS IN SCHEMA public FROM %1").arg(r), o) ||
        !run(s, QStringLiteral("REVOKE ALL ON SCHEMA public FROM %1").arg(r), o) ||
        !run(s, QStringLiteral("REVOKE ALL ON DATABASE %1 FROM %2").arg(quotedName(databaseOf(owner)), r), o))
        return o;
    if (!dropPolicies(s, index, o) || !run(s, QStringLiteral("DROP ROLE %1").arg(r), o))
        return o;
    return s.exec(q);
}

Outcome dropSetRoles(Database &server, const QString &database)
{
    Query q(server);
    QStringList roles;
    if (!q.open(QStringLiteral("SELECT r.rolname FROM pg_roles r JOIN pg_shdescription d ON d.objoid = r.oid "
                               "AND d.classoid = 'pg_authid'::regclass WHERE d.description = ?"),
                {setMark(database)}))
        return q.outcome();
    while (q.next())
        roles << q.text(QStringLiteral("rolname"));
    Script s;
    Outcome o;
    for (const QString &role : roles)
        run(s, QStringLiteral("DROP ROLE IF EXISTS %1").arg(quotedName(role)), o);
    return s.exec(q);
}

Outcome prepareSet(Database &owner)
{
    if (!owner.isServer())
        return Outcome::success();
    if (!isOwner(owner)) {
        qCWarning(lcDb).noquote() << "the set's connection may not make roles; users are not server roles";
        return Outcome::success();
    }
    const QString database = databaseOf(owner);
    Query q(owner);
    Outcome o;
    Script s;
    // Nobody but the owner makes tables, functions or temporary tables here.
    run(s, QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(quotedName(database)), o);
    run(s, QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"), o);
    const QStringList tables = tablesOf(owner, o);
    if (!o)
        return o;
    for (const Owned &w : kOwned)
        if (tables.contains(QString::fromLatin1(w.table)))
            run(s, QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(w.table), o);
    // Runs with the owner's rights (who sees every row), on a fixed path.
    run(s,
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION %1(tbl text, low text, high text, exact integer) "
            "RETURNS TABLE(k bigint, s text) LANGUAGE plpgsql STABLE SECURITY DEFINER "
            "SET search_path = public, pg_temp AS $f$ BEGIN "
            "IF tbl = 'bill' THEN RETURN QUERY SELECT BillIndex::bigint, BillSerial::text FROM bill "
            "WHERE CASE WHEN exact = 1 THEN BillSerial = low "
            "ELSE BillSerial >= low AND (high IS NULL OR BillSerial < high) END; "
            "ELSIF tbl = 'moneytable' THEN RETURN QUERY SELECT MoneyIndex::bigint, MoneySerial::text "
            "FROM moneytable WHERE CASE WHEN exact = 1 THEN MoneySerial = low "
            "ELSE MoneySerial >= low AND (high IS NULL OR MoneySerial < high) END; "
            "END IF; END $f$")
            .arg(kNumbersFunction),
        o);
    run(s,
        QStringLiteral("REVOKE ALL ON FUNCTION %1(text, text, text, integer) FROM PUBLIC")
            .arg(kNumbersFunction),
        o);
    if (!(o = s.exec(q)) || !(o = createNameFunction(owner)) || !(o = createCutFunction(owner)))
        return o;
    QList<UserRights> users;
    if (!q.open(QStringLiteral(
            "SELECT PowerIndex, PowerName, PowerKey, PowerEnable, PowerBuy, PowerSell, "
            "PowerMoney, PowerStore, PowerSetting, PowerRange FROM Power ORDER BY PowerIndex")))
        return q.outcome();
    while (q.next())
        users << rightsOf(q);
    // Only the program's hash of a password is known here: a new role has no
    // server password, so it cannot sign in until the password is set again.
    for (const UserRights &u : users)
        if (!(o = applyUser(owner, u)))
            return o;
    return Outcome::success();
}

namespace {

// Makes or renews a function of the set's owner (`create`) that nobody may
// call until granted (`signature`: its name and argument types).
Outcome ownerFunction(Database &owner, const QString &create, const QString &signature)
{
    if (!owner.isServer() || !isOwner(owner))
        return Outcome::success();
    Query q(owner);
    Outcome o;
    Script s;
    run(s, create, o);
    run(s, QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(signature), o);
    return o ? s.exec(q) : o;
}

} // namespace

Outcome createNameFunction(Database &owner)
{
    // Runs with the owner's rights (who sees every row), on a fixed path, and
    // answers only yes or no.
    return ownerFunction(
        owner,
        QStringLiteral("CREATE OR REPLACE FUNCTION %1(tbl text, wanted text, except_key bigint) "
                       "RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER "
                       "SET search_path = public, pg_temp AS $f$ SELECT CASE "
                       "WHEN tbl = 'customer' THEN EXISTS (SELECT 1 FROM customer "
                       "WHERE CustomerName = wanted AND CustomerIndex <> except_key) "
                       "WHEN tbl = 'account' THEN EXISTS (SELECT 1 FROM account "
                       "WHERE AccountName = wanted AND AccountIndex <> except_key) "
                       "ELSE false END $f$")
            .arg(kNameTakenFunction),
        QStringLiteral("%1(text, text, bigint)").arg(kNameTakenFunction));
}

Outcome createCutFunction(Database &owner)
{
    // Runs with the owner's rights, on a fixed path. The caller writes the
    // cut's entry (with the hash the chain goes on from) before it calls; what
    // is deleted is what that entry says, and nothing else. The action and
    // field names are the journal's own words for a cut, written in the text.
    return ownerFunction(
        owner,
        QStringLiteral("CREATE OR REPLACE FUNCTION %1(up_to bigint) RETURNS bigint LANGUAGE plpgsql VOLATILE "
                       "SECURITY DEFINER SET search_path = public, pg_temp AS $f$ "
                       "DECLARE latest record; changes json; n bigint; BEGIN "
                       "SELECT HistoryAction AS action, HistoryChanges AS body INTO latest FROM history "
                       "ORDER BY HistorySeq DESC LIMIT 1; "
                       "IF NOT FOUND OR latest.action IS DISTINCT FROM '清除日志' THEN "
                       "RAISE EXCEPTION 'the journal is cleared only behind the entry of its cut'; END IF; "
                       "changes := latest.body::json; "
                       "SELECT count(*) INTO n FROM history WHERE HistorySeq <= up_to; "
                       "IF (changes->'保留起点'->>1)::bigint IS DISTINCT FROM up_to + 1 "
                       "OR (changes->'清除条数'->>1)::bigint IS DISTINCT FROM n "
                       "OR EXISTS (SELECT 1 FROM history WHERE HistorySeq <= up_to "
                       "AND HistoryTime >= (changes->'清除日期'->>1)) THEN "
                       "RAISE EXCEPTION 'the entry of the cut does not name these entries'; END IF; "
                       "DELETE FROM history WHERE HistorySeq <= up_to; "
                       "RETURN n; END $f$")
            .arg(kCutFunction),
        QStringLiteral("%1(bigint)").arg(kCutFunction));
}

std::optional<bool> nameTaken(Database &db, UniqueName which, const QString &name, qint64 except,
                              Outcome &outcome, const QString &failMessage)
{
    const bool partner = which == UniqueName::Partner;
    Query q(db);
    // A user's role sees only some rows; the name must be free among all.
    const QVariant found =
        isUserRole(db)
            ? q.scalar(
                  QStringLiteral("SELECT CASE WHEN %1(?, ?, ?) THEN 1 ELSE 0 END").arg(kNameTakenFunction),
                  {partner ? QStringLiteral("customer") : QStringLiteral("account"), name, except}, 0,
                  failMessage)
        : partner ? q.scalar(QStringLiteral("SELECT count(*) FROM Customer WHERE CustomerName = ? "
                                            "AND CustomerIndex <> ?"),
                             {name, except}, 0, failMessage)
                  : q.scalar(QStringLiteral("SELECT count(*) FROM Account WHERE AccountName = ? "
                                            "AND AccountIndex <> ?"),
                             {name, except}, 0, failMessage);
    outcome = q.outcome();
    if (!outcome)
        return std::nullopt;
    return found.toInt() > 0;
}

Outcome signIn(Database &db, const QString &name, const QString &password)
{
    auto where = ServerLocation::parse(db.path());
    if (!db.isServer() || !where)
        return Outcome::success();
    const QString role = roleName(where->database, name);
    Outcome o;
    // A set whose owner may not make roles has none: the station stays on
    // the connection it opened the set with.
    if (!roleExists(db, role, o))
        return o;
    if (password.isEmpty())
        return Outcome::fail(kMsgNoPassword, QStringLiteral("EditPassword"));
    where->user = role;
    // Tried on a connection of its own first: a refusal leaves the station on
    // the connection it has, so the window can ask again.
    {
        Database probe(QStringLiteral("th-sign-in-") + QUuid::createUuid().toString(QUuid::Id128));
        probe.setPassword(password);
        if (o = probe.openServer(*where); !o)
            return Outcome::fail(kMsgSignInRefused, QStringLiteral("EditPassword"), o.detail);
    }
    db.setPassword(password);
    return db.openServer(*where);
}

} // namespace th::serverroles
