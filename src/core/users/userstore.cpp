/*
 * Keeps the program's users in the Power table: listing, reading, password checks, sign-in,
 * adding, editing and removing, with each write recorded in the history journal. On a server set,
 * every write also keeps the user's server role in step through serverroles, inside the same
 * transaction and before the commit, and only the owner's connection may write. Every read goes
 * through selectUsers, which hides the hash from a user's role, and toUser, which turns a row into
 * a User. Sign-in first checks the stored hash, then on a server set connects again as the user's
 * role so the server decides.
 */
#include "core/users/userstore.h"

#include "core/common/passwords.h"
#include "core/db/query.h"
#include "core/history/journal.h"
#include "core/users/serverroles.h"

namespace th::users {

namespace {

// Snapshot of the user's row as JSON, taken before a change so the journal keeps what it was; o
// holds a read failure.
QJsonObject userRow(Database &db, qint64 index, Outcome &o)
{
    return history::rowOf(db, QStringLiteral("Power"), QStringLiteral("PowerIndex"), index, &o);
}

// Records the write as a user entry keyed by PowerIndex and named by PowerName, with the row as it
// was before (empty for an add).
Outcome journalUser(Database &db, const QString &action, qint64 index, const QJsonObject &before)
{
    return history::recordWrite(db, action, history::kKindUser, QStringLiteral("Power"),
                                QStringLiteral("PowerIndex"), QStringLiteral("PowerName"), index, before);
}

// The shared tail of every user SELECT: it starts with a space and ends at FROM Power, so callers
// append WHERE or ORDER BY.
const QString kColumns = QStringLiteral(
    " PowerEnable, PowerBuy, PowerSell, PowerMoney, PowerStore, PowerSetting, PowerRange FROM Power");

// A user's server role may not read the password hashes: the server checks
// passwords there, and every user is taken to have one.
QString selectUsers(const Database &db)
{
    return serverroles::isUserRole(db)
               ? QStringLiteral("SELECT PowerIndex, PowerName, '?' AS PowerKey,") + kColumns
               : QStringLiteral("SELECT PowerIndex, PowerName, PowerKey,") + kColumns;
}

// Maps the typed user onto what applyUser builds the role from; hasPassword comes from the caller
// because Input only holds the typed text.
serverroles::UserRights rightsOf(qint64 index, const Input &in, bool hasPassword)
{
    serverroles::UserRights r;
    r.index = index;
    r.name = in.name;
    r.enabled = in.enabled;
    r.hasPassword = hasPassword;
    r.buy = in.buy;
    r.sell = in.sell;
    r.money = in.money;
    r.store = in.store;
    r.setting = in.setting;
    r.allData = in.rights.allData;
    return r;
}

// Goes through Input so both overloads share one field mapping; update calls it with the row read
// back after writing.
serverroles::UserRights rightsOf(const User &u)
{
    Input in;
    in.name = u.name;
    in.enabled = u.enabled;
    in.buy = u.buy;
    in.sell = u.sell;
    in.money = u.money;
    in.store = u.store;
    in.setting = u.setting;
    in.rights = u.rights;
    return rightsOf(u.index, in, u.hasPassword);
}

// Users of a server set are server roles, kept by the set owner's connection.
Outcome needsOwner(Database &db, bool &roles)
{
    // roles is true only on a server set opened by the owner, and then the caller must also change
    // the role. A user's role is refused; a file set or a server connection that is neither passes
    // with roles false, so only Power changes.
    roles = db.isServer() && serverroles::isOwner(db);
    if (serverroles::isUserRole(db))
        return Outcome::fail(serverroles::kMsgNeedsOwner);
    return Outcome::success();
}

User toUser(Query &q)
{
    User u;
    u.index = q.integer(QStringLiteral("PowerIndex"));
    u.name = q.text(QStringLiteral("PowerName"));
    u.hasPassword = !passwords::isEmpty(q.text(QStringLiteral("PowerKey")));
    u.enabled = q.flag(QStringLiteral("PowerEnable"));
    u.buy = q.flag(QStringLiteral("PowerBuy"));
    u.sell = q.flag(QStringLiteral("PowerSell"));
    u.money = q.flag(QStringLiteral("PowerMoney"));
    u.store = q.flag(QStringLiteral("PowerStore"));
    u.setting = q.flag(QStringLiteral("PowerSetting"));
    u.range = q.text(QStringLiteral("PowerRange"));
    // Rights are worked out from the name as well as the PowerRange text.
    u.rights = Rights::forUser(u.name, u.range);
    return u;
}

// Gives the first matching row. No match gives nullopt with a successful outcome, and a failed
// query gives nullopt with a failed one, so callers must test outcome before the optional.
std::optional<User> readWhere(Database &db, const QString &where, const Binds &binds, Outcome &outcome)
{
    Query q(db);
    if (!q.open(selectUsers(db) + where, binds)) {
        outcome = q.outcome();
        return std::nullopt;
    }
    outcome = Outcome::success();
    if (!q.next())
        return std::nullopt;
    return toUser(q);
}

// True when a row other than PowerIndex `except` has the name; add passes 0. A failed query also
// gives false, with outcome failed, so callers test outcome after a false.
bool nameTaken(Database &db, const QString &name, qint64 except, Outcome &outcome)
{
    Query q(db);
    if (!q.open(QStringLiteral("SELECT PowerIndex FROM Power WHERE PowerName = ? AND PowerIndex <> ?"),
                {name, except})) {
        outcome = q.outcome();
        return false;
    }
    outcome = Outcome::success();
    return q.next();
}

} // namespace

QString createdMessage(const QString &name)
{
    return QStringLiteral("用户　") + name + QStringLiteral("　新增成功");
}

// These two names are never deleted, and update neither renames them nor writes their rights
// columns.
bool isFixedUser(const QString &name)
{
    return name == kUserAdmin || name == kUserSupervisor;
}

RowSet list(Database &db, Outcome &outcome)
{
    Query q(db);
    RowSet out;
    // Four columns only: the key column shows kPasswordSet or kPasswordEmpty, never the hash.
    out.columns = {QStringLiteral("PowerIndex"), QStringLiteral("PowerName"), QStringLiteral("PowerKey"),
                   QStringLiteral("PowerRange")};
    if (!q.open(selectUsers(db) + QStringLiteral(" ORDER BY PowerIndex"))) {
        outcome = q.outcome();
        return out;
    }
    outcome = Outcome::success();
    while (q.next()) {
        const User u = toUser(q);
        out.rows.append({u.index, u.name, u.hasPassword ? kPasswordSet : kPasswordEmpty, u.range});
    }
    return out;
}

std::optional<User> read(Database &db, qint64 index, Outcome &outcome)
{
    return readWhere(db, QStringLiteral(" WHERE PowerIndex = ?"), {index}, outcome);
}

std::optional<User> readByName(Database &db, const QString &name, Outcome &outcome)
{
    // When more than one row has the name, the lowest PowerIndex wins, here and in verify.
    return readWhere(db, QStringLiteral(" WHERE PowerName = ? ORDER BY PowerIndex"), {name}, outcome);
}

// Only enabled users are offered, in index order; the third argument is the failure message.
QStringList signInNames(Database &db, Outcome &outcome)
{
    Query q(db);
    QStringList names;
    if (!q.open(QStringLiteral("SELECT PowerName FROM Power WHERE PowerEnable <> 0 ORDER BY PowerIndex"), {},
                QStringLiteral("LoadCombo失败"))) {
        outcome = q.outcome();
        return names;
    }
    outcome = Outcome::success();
    while (q.next())
        names << q.text(QStringLiteral("PowerName"));
    return names;
}

// user is cleared first so it is set only on success. An unknown name gives success with no user,
// which callers must take as no sign-in.
Outcome verify(Database &db, const QString &name, const QString &typed, std::optional<User> &user)
{
    user.reset();
    // Here a missing name also ends with success and no user, without asking the server.
    if (serverroles::isUserRole(db)) {
        // The server checks the password by connecting as the user's role.
        Outcome o;
        const std::optional<User> found = readByName(db, name, o);
        if (!o || !found)
            return o;
        if (o = serverroles::signIn(db, name, typed); !o)
            return o;
        user = found;
        return Outcome::success();
    }
    Query q(db);
    if (!q.open(selectUsers(db) + QStringLiteral(" WHERE PowerName = ? ORDER BY PowerIndex"), {name}))
        return q.outcome();
    if (!q.next())
        return Outcome::success(); // no such user: nothing happens
    const QString stored = q.text(QStringLiteral("PowerKey"));
    // Elsewhere the typed password is checked against the stored hash here in the program.
    if (!passwords::verify(stored, typed))
        return Outcome::fail(kMsgWrongPassword, QStringLiteral("EditPassword"));
    user = toUser(q);
    return Outcome::success();
}

Outcome signIn(Database &db, const QString &name, const QString &typed, std::optional<User> &user)
{
    const bool onRole = serverroles::isUserRole(db);
    Outcome o = verify(db, name, typed, user);
    // On a server set a user's password is his role's: he may change it with
    // a server client, which the program's copy never hears of. The server
    // has the last word, here as on a station that works under his role.
    if (!o && o.message == kMsgWrongPassword && !onRole && db.isServer() && name != kUserAdmin &&
        serverroles::isOwner(db)) {
        // Reached only when the hash refused the password for a user other than the administrator
        // on the owner's server connection. If the role accepts it, that wins over Power's copy;
        // any failure here gives back the original wrong-password outcome.
        Outcome read;
        const std::optional<User> found = readByName(db, name, read);
        if (read && found && serverroles::signIn(db, name, typed)) {
            user = found;
            return Outcome::success();
        }
        return o;
    }
    // From here the hash check passed. A failure, an unknown name, a user's role (the server
    // already decided) or a file set stop here.
    if (!o || !user || onRole || !db.isServer())
        return o;
    // The administrator on the owner's connection returns without connecting as a role, so the
    // connection stays the owner's.
    if (name == kUserAdmin && serverroles::isOwner(db))
        return o;
    // Everyone else connects again as his role. On the owner's connection a user with no password
    // is refused before asking the server; on any other connection the server is asked anyway.
    o = user->hasPassword || !serverroles::isOwner(db)
            ? serverroles::signIn(db, name, typed)
            : Outcome::fail(serverroles::kMsgNoPassword, QStringLiteral("EditPassword"));
    // A failed server sign-in clears user so the caller never holds a user that did not sign in.
    if (!o)
        user.reset();
    return o;
}

Outcome add(Database &db, const Input &in)
{
    if (in.name.isEmpty())
        return Outcome::fail(kMsgEmptyName, QStringLiteral("EditName"));
    // Hashed before the lock is taken: hashing is slow on purpose.
    const QString key = in.password == Input::Password::Set ? passwords::hash(in.newPassword) : QString();
    if (in.password == Input::Password::Set && !in.newPassword.isEmpty() && key.isEmpty())
        return Outcome::fail(kMsgHashFailed);
    // The name check and the insert under one lock: two stations adding the
    // same name at once give one user.
    bool roles = false;
    // Checked before the transaction, so a user's role never takes the lock.
    if (const Outcome o = needsOwner(db, roles); !o)
        return o;
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Outcome o;
    if (nameTaken(db, in.name, 0, o))
        return Outcome::fail(kMsgNameExists, QStringLiteral("EditName"));
    if (!o)
        return o;
    Query q(db);
    // Gives the new PowerIndex, or a negative number on failure.
    const qint64 added = q.insert(QStringLiteral("Power"), {{"PowerName", in.name},
                                                            {"PowerKey", key},
                                                            {"PowerEnable", in.enabled},
                                                            {"PowerBuy", in.buy},
                                                            {"PowerSell", in.sell},
                                                            {"PowerMoney", in.money},
                                                            {"PowerStore", in.store},
                                                            {"PowerSetting", in.setting},
                                                            {"PowerRange", in.rights.toRange()}});
    if (added < 0)
        return q.outcome();
    if (Outcome j = journalUser(db, history::kActionAdd, added, {}); !j)
        return j;
    if (roles) {
        // Without a typed password applyUser gets an empty string, which clears the role's server
        // password rather than leaving it unset.
        const bool withPassword = in.password == Input::Password::Set && !in.newPassword.isEmpty();
        if (!(o = serverroles::applyUser(db, rightsOf(added, in, withPassword),
                                         withPassword ? std::optional<QString>(in.newPassword)
                                                      : std::optional<QString>(QString()))))
            return o;
    }
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

Outcome update(Database &db, qint64 index, const Input &in)
{
    if (in.name.isEmpty())
        return Outcome::fail(kMsgEmptyName, QStringLiteral("EditName"));
    // Hashed before the lock is taken: hashing is slow on purpose.
    const bool newKey = in.password == Input::Password::Set && !in.newPassword.isEmpty();
    const QString key = newKey ? passwords::hash(in.newPassword) : QString();
    if (newKey && key.isEmpty())
        return Outcome::fail(kMsgHashFailed);
    bool roles = false;
    if (const Outcome o = needsOwner(db, roles); !o)
        return o;
    // The row, the name check and the write under one lock.
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Outcome o;
    // Read inside the transaction, so the name check and write see the same row.
    const std::optional<User> before = read(db, index, o);
    if (!o)
        return o;
    if (!before)
        return Outcome::fail(kMsgNotFound);
    const bool fixed = isFixedUser(before->name);
    if (fixed && in.name != before->name)
        return Outcome::fail(kMsgFixedName, QStringLiteral("EditName"));
    const bool renamed = in.name != before->name;
    if (renamed) {
        if (nameTaken(db, in.name, index, o))
            return Outcome::fail(kMsgNameExists, QStringLiteral("EditName"));
        if (!o)
            return o;
    }

    // PowerName is always written, so the update has a column even for a fixed user with no
    // password change.
    ColumnValues values = {{"PowerName", in.name}};
    if (!fixed) {
        values << std::pair<QString, QVariant>{"PowerEnable", in.enabled}
               << std::pair<QString, QVariant>{"PowerBuy", in.buy}
               << std::pair<QString, QVariant>{"PowerSell", in.sell}
               << std::pair<QString, QVariant>{"PowerMoney", in.money}
               << std::pair<QString, QVariant>{"PowerStore", in.store}
               << std::pair<QString, QVariant>{"PowerSetting", in.setting}
               << std::pair<QString, QVariant>{"PowerRange", in.rights.toRange()};
    }
    if (newKey) {
        values << std::pair<QString, QVariant>{"PowerKey", key};
    } else if (in.password == Input::Password::Remove ||
               (in.password == Input::Password::Set && in.newPassword.isEmpty())) {
        values << std::pair<QString, QVariant>{"PowerKey", QString()};
    }

    // Snapshot before any write, for the journal.
    const QJsonObject stored = userRow(db, index, o);
    if (!o)
        return o;
    Query q(db);
    // The owner columns of these four tables hold the user's name, so on a rename they move to the
    // new name before Power changes; otherwise those rows would stay under the old name.
    if (renamed) {
        const char *moves[4][2] = {{"Customer", "CustomerPower"},
                                   {"Account", "AccountPower"},
                                   {"Bill", "BillPower"},
                                   {"MoneyTable", "MoneyPower"}};
        for (const auto &m : moves) {
            const QString column = QString::fromLatin1(m[1]);
            // Table and column are spliced in because identifiers cannot be bound; both %2 take
            // the same column from the fixed list.
            if (q.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?")
                           .arg(QString::fromLatin1(m[0]), column),
                       {in.name, before->name}) < 0)
                return q.outcome();
        }
    }
    const int n = q.update(QStringLiteral("Power"), values, QStringLiteral("PowerIndex"), index);
    if (n < 0)
        return q.outcome();
    // No row written: the user vanished after it was read.
    if (n == 0)
        return Outcome::fail(kMsgNotFound);
    if (Outcome j = journalUser(db, history::kActionEdit, index, stored); !j)
        return j;
    if (roles) {
        // Read back so the role follows what Power now holds, e.g. a fixed user keeps his old
        // rights.
        const std::optional<User> after = read(db, index, o);
        if (!o)
            return o;
        if (!after)
            return Outcome::fail(kMsgNotFound);
        // nullopt leaves the role's password alone: editing only the rights of a user with a
        // password keeps his server password; an empty string clears it when Power now has none.
        std::optional<QString> password;
        if (newKey)
            password = in.newPassword;
        else if (!after->hasPassword)
            password = QString();
        // Renamed first so applyUser finds the role under its new name.
        if ((renamed && !(o = serverroles::renameUser(db, before->name, after->name))) ||
            !(o = serverroles::applyUser(db, rightsOf(*after), password)))
            return o;
    }
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

Outcome remove(Database &db, qint64 index)
{
    Outcome o;
    // Read outside the transaction; a user already gone counts as removed.
    const std::optional<User> u = read(db, index, o);
    if (!o)
        return o;
    if (!u)
        return Outcome::success();
    if (u->name == kUserAdmin)
        return Outcome::fail(kMsgAdminDelete);
    if (u->name == kUserSupervisor)
        return Outcome::fail(kMsgSupervisorDelete);
    bool roles = false;
    if (const Outcome n = needsOwner(db, roles); !n)
        return n;
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    const QJsonObject stored = userRow(db, index, o);
    if (!o)
        return o;
    Query q(db);
    // The delete, the journal entry and the role drop share one transaction, committed only after
    // all three succeed.
    if (q.exec(QStringLiteral("DELETE FROM Power WHERE PowerIndex = ?"), {index}) < 0)
        return q.outcome();
    if (Outcome j = journalUser(db, history::kActionDelete, index, stored); !j)
        return j;
    if (roles && !(o = serverroles::dropUser(db, u->index, u->name)))
        return o;
    return t.commit() ? Outcome::success() : t.outcome();
}

// nullopt means a failed query (outcome failed) or no supervisor row (outcome success); callers
// must tell these apart by outcome.
std::optional<bool> supervisorPasswordEmpty(Database &db, Outcome &outcome)
{
    Query q(db);
    if (!q.open(QStringLiteral("SELECT PowerKey FROM Power WHERE PowerName = ?"), {kUserSupervisor})) {
        outcome = q.outcome();
        return std::nullopt;
    }
    outcome = Outcome::success();
    if (!q.next())
        return std::nullopt;
    return passwords::isEmpty(q.text(QStringLiteral("PowerKey")));
}

} // namespace th::users
