/*
 * Keeps the three name lists of the money bills in the keyless Parameter table, one list for each
 * type 1 to 3, and gives each list its texts. Each write runs inside a Transaction: a duplicate
 * check through exists, the change to the first matching row by row id, a history entry through
 * journalParameter, then the commit; any failure returns before the commit. Reads return an
 * Outcome beside the value, so callers can tell an empty answer from a failed read.
 */
#include "core/parameters/parameterstore.h"

#include "core/common/editpassword.h"
#include "core/db/query.h"
#include "core/history/journal.h"

namespace th::parameters {

namespace {

// A parameter entry has no key of its own: its list (type) and value name it.
Outcome journalParameter(Database &db, const QString &action, int type, const QString &oldValue,
                         const QString &newValue)
{
    // A null string marks the side that does not exist: add passes no old value and remove no new
    // one, which gives an empty before or after object.
    const QJsonObject before = oldValue.isNull()
                                   ? QJsonObject()
                                   : QJsonObject{{"ParameterType", type}, {"ParameterValue", oldValue}};
    const QJsonObject after = newValue.isNull()
                                  ? QJsonObject()
                                  : QJsonObject{{"ParameterType", type}, {"ParameterValue", newValue}};
    // The entry is named by the new value, or by the old one when deleting.
    return history::record(
        db, {action, history::kKindParameter, type, newValue.isNull() ? oldValue : newValue, before, after});
}
// The table has no key column: the first matching row is found by its row id.
// The first row (in the order of entry) holding a type's value.
QString firstRow(const Database &db)
{
    // The placeholders are type and then value; among duplicate rows, only the earliest entered is
    // touched.
    return QStringLiteral("%1 = (SELECT %1 FROM Parameter WHERE ParameterType = ? AND "
                          "ParameterValue = ? ORDER BY %1 LIMIT 1)")
        .arg(db.dialect().rowId());
}
} // namespace

const Texts &texts(int type)
{
    static const Texts t[3] = {
        {QStringLiteral("收支种类"), QStringLiteral("请输入种类的名称"), QStringLiteral("请输入种类的名称"),
         QStringLiteral("种类名不能为空"), QStringLiteral("存在同名的种类，请改名"),
         QStringLiteral("请先选中要修改的种类"), QStringLiteral("请先选中要删除的种类"),
         QStringLiteral("读入帐款收支种类失败")},
        {QStringLiteral("款项类别"), QStringLiteral("请输入新类别的名称"), QStringLiteral("请输入类别的名称"),
         QStringLiteral("类别名不能为空"), QStringLiteral("存在同名的类别，请改名"),
         QStringLiteral("请先选中要修改的类别"), QStringLiteral("请先选中要删除的类别"),
         QStringLiteral("读入帐款类别失败")},
        {QStringLiteral("款项凭证"), QStringLiteral("请输入新凭证的名称"), QStringLiteral("请输入凭证的名称"),
         QStringLiteral("凭证名不能为空"), QStringLiteral("存在同名的凭证，请改名"),
         QStringLiteral("请先选中要修改的凭证"), QStringLiteral("请先选中要删除的凭证"),
         QStringLiteral("读入帐款类别失败")},
    };
    // Types outside 1 to 3 are clamped: 0 reads the 收支种类 texts, and 4 or more the 款项凭证 ones.
    return t[qBound(1, type, 3) - 1];
}

QStringList list(Database &db, int type, Outcome &outcome)
{
    Query q(db);
    QStringList out;
    // Row-id order returns the entries in the order they were entered.
    if (!q.open(QStringLiteral("SELECT ParameterValue FROM Parameter WHERE ParameterType = ? ORDER BY ") +
                    db.dialect().rowId(),
                {type}, texts(type).loadFailed)) {
        outcome = q.outcome();
        return out;
    }
    outcome = Outcome::success();
    while (q.next())
        out << q.text(QStringLiteral("ParameterValue"));
    return out;
}

// Returns false with a failed outcome on a read error and false with success when the value is
// absent, so callers must check outcome to tell them apart.
bool exists(Database &db, int type, const QString &value, Outcome &outcome)
{
    Query q(db);
    if (!q.open(QStringLiteral("SELECT 1 FROM Parameter WHERE ParameterType = ? AND ParameterValue = ?"),
                {type, value}, kMsgReadFailed)) {
        outcome = q.outcome();
        return false;
    }
    outcome = Outcome::success();
    return q.next();
}

Outcome add(Database &db, int type, const QString &value)
{
    // An empty name is refused before any lock is taken.
    if (value.isEmpty())
        return Outcome::fail(texts(type).empty);
    // The check and the write under one lock: two stations adding one entry
    // at once give one entry.
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Outcome o;
    if (exists(db, type, value, o))
        return Outcome::fail(texts(type).duplicate);
    // exists returned false: the value is either absent, so the add goes on, or the read failed,
    // which is returned here.
    if (!o)
        return o;
    Query q(db);
    if (q.insert(QStringLiteral("Parameter"), {{"ParameterType", type}, {"ParameterValue", value}}) < 0)
        return q.outcome();
    if (Outcome j = journalParameter(db, history::kActionAdd, type, {}, value); !j)
        return j;
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

Outcome change(Database &db, int type, const QString &oldValue, const QString &newValue)
{
    if (newValue.isEmpty())
        return Outcome::fail(texts(type).empty);
    // Same name: nothing is written and nothing is journaled.
    if (newValue == oldValue)
        return Outcome::success();
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Outcome o;
    if (exists(db, type, newValue, o))
        return Outcome::fail(texts(type).duplicate);
    if (!o)
        return o;
    Query q(db);
    // newValue binds the SET placeholder, then type and old value fill firstRow's two
    // placeholders.
    const int n = q.exec(QStringLiteral("UPDATE Parameter SET ParameterValue = ? WHERE ") + firstRow(db),
                         {newValue, type, oldValue});
    if (n < 0)
        return q.outcome();
    // No row changed: the old entry was removed or renamed between the selection and this write.
    if (n == 0)
        return Outcome::fail(kMsgChangedGone);
    if (Outcome j = journalParameter(db, history::kActionEdit, type, oldValue, newValue); !j)
        return j;
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

Outcome checkPresent(Database &db, int type, const QString &value)
{
    Outcome o;
    if (exists(db, type, value, o))
        return Outcome::success();
    // An absent value gives kMsgDeletedGone; a failed read passes its own failure through.
    return o ? Outcome::fail(kMsgDeletedGone) : o;
}

Outcome remove(Database &db, int type, const QString &value)
{
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Query q(db);
    // Deletes only the first matching row, so of two equal rows one remains.
    const int n = q.exec(QStringLiteral("DELETE FROM Parameter WHERE ") + firstRow(db), {type, value});
    if (n < 0)
        return q.outcome();
    if (n == 0)
        return Outcome::fail(kMsgDeletedGone);
    if (Outcome j = journalParameter(db, history::kActionDelete, type, value, {}); !j)
        return j;
    return t.commit() ? Outcome::success() : t.outcome();
}

Outcome setEditPassword(Database &db, const QString &plain)
{
    Query q(db);
    if (!q.open(QStringLiteral("SELECT 1 FROM PowerEdit WHERE PowerEditIndex = 1")))
        return q.outcome();
    if (!q.next())
        return Outcome::fail(kMsgEditPasswordGone);
    // Ends the read on the PowerEdit row before editpassword::set writes to the same database.
    q.raw().finish();
    return editpassword::set(db, plain);
}

} // namespace th::parameters
