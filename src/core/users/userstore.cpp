#include "core/users/userstore.h"

#include "core/history/journal.h"
#include "core/common/passwords.h"
#include "core/db/query.h"

namespace th::users {

namespace {

QJsonObject userRow(Database &db, qint64 index, Outcome &o)
{
    return history::rowOf(db, QStringLiteral("Power"), QStringLiteral("PowerIndex"), index, &o);
}

Outcome journalUser(Database &db, const QString &action, qint64 index, const QJsonObject &before)
{
    return history::recordWrite(db, action, history::kKindUser, QStringLiteral("Power"), QStringLiteral("PowerIndex"),
                                QStringLiteral("PowerName"), index, before);
}

const QString kSelect =
    QStringLiteral("SELECT PowerIndex, PowerName, PowerKey, PowerEnable, PowerBuy, PowerSell, "
                   "PowerMoney, PowerStore, PowerSetting, PowerRange FROM Power");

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
    u.rights = Rights::parse(u.range);
    return u;
}

std::optional<User> readWhere(Database &db, const QString &where, const Binds &binds, Outcome &outcome)
{
    Query q(db);
    if (!q.open(kSelect + where, binds)) {
        outcome = q.outcome();
        return std::nullopt;
    }
    outcome = Outcome::success();
    if (!q.next())
        return std::nullopt;
    return toUser(q);
}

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

bool isFixedUser(const QString &name)
{
    return name == kUserAdmin || name == kUserSupervisor;
}

RowSet list(Database &db, Outcome &outcome)
{
    Query q(db);
    RowSet out;
    out.columns = {QStringLiteral("PowerIndex"), QStringLiteral("PowerName"), QStringLiteral("PowerKey"),
                   QStringLiteral("PowerRange")};
    if (!q.open(kSelect + QStringLiteral(" ORDER BY PowerIndex"))) {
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
    return readWhere(db, QStringLiteral(" WHERE PowerName = ? ORDER BY PowerIndex"), {name}, outcome);
}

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

Outcome verify(Database &db, const QString &name, const QString &typed, std::optional<User> &user)
{
    user.reset();
    Query q(db);
    if (!q.open(kSelect + QStringLiteral(" WHERE PowerName = ? ORDER BY PowerIndex"), {name}))
        return q.outcome();
    if (!q.next())
        return Outcome::success(); // no such user: nothing happens
    const QString stored = q.text(QStringLiteral("PowerKey"));
    if (!passwords::verify(stored, typed))
        return Outcome::fail(kMsgWrongPassword, QStringLiteral("EditPassword"));
    user = toUser(q);
    return Outcome::success();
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
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Outcome o;
    if (nameTaken(db, in.name, 0, o))
        return Outcome::fail(kMsgNameExists, QStringLiteral("EditName"));
    if (!o)
        return o;
    Query q(db);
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
    // The row, the name check and the write under one lock.
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Outcome o;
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

    const QJsonObject stored = userRow(db, index, o);
    if (!o)
        return o;
    Query q(db);
    if (renamed) {
        const char *moves[4][2] = {{"Customer", "CustomerPower"},
                                   {"Account", "AccountPower"},
                                   {"Bill", "BillPower"},
                                   {"MoneyTable", "MoneyPower"}};
        for (const auto &m : moves) {
            const QString column = QString::fromLatin1(m[1]);
            if (q.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?")
                           .arg(QString::fromLatin1(m[0]), column),
                       {in.name, before->name}) < 0)
                return q.outcome();
        }
    }
    const int n = q.update(QStringLiteral("Power"), values, QStringLiteral("PowerIndex"), index);
    if (n < 0)
        return q.outcome();
    if (n == 0)
        return Outcome::fail(kMsgNotFound);
    if (Outcome j = journalUser(db, history::kActionEdit, index, stored); !j)
        return j;
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

Outcome remove(Database &db, qint64 index)
{
    Outcome o;
    const std::optional<User> u = read(db, index, o);
    if (!o)
        return o;
    if (!u)
        return Outcome::success();
    if (u->name == kUserAdmin)
        return Outcome::fail(kMsgAdminDelete);
    if (u->name == kUserSupervisor)
        return Outcome::fail(kMsgSupervisorDelete);
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    const QJsonObject stored = userRow(db, index, o);
    if (!o)
        return o;
    Query q(db);
    if (q.exec(QStringLiteral("DELETE FROM Power WHERE PowerIndex = ?"), {index}) < 0)
        return q.outcome();
    if (Outcome j = journalUser(db, history::kActionDelete, index, stored); !j)
        return j;
    return t.commit() ? Outcome::success() : t.outcome();
}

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
