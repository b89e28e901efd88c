/*
 * Reads and writes the password held in row 1 of PowerEdit. state() and check() read the stored
 * hash with the same statement. set() hashes the new text, then updates the row inside a
 * transaction that also hands the row's earlier content to the history journal before committing.
 */
#include "core/common/editpassword.h"

#include "core/common/passwords.h"
#include "core/db/query.h"
#include "core/history/journal.h"

namespace th::editpassword {

namespace {
const QString kSelect = QStringLiteral("SELECT PowerEditKey FROM PowerEdit WHERE PowerEditIndex = 1");
}

State state(Database &db)
{
    Query q(db);
    if (!q.open(kSelect))
        return State::Failed;
    if (!q.next())
        return State::Required; // row gone: the check will report it
    return passwords::isEmpty(q.text(QStringLiteral("PowerEditKey"))) ? State::NotRequired : State::Required;
}

Outcome check(Database &db, const QString &typed)
{
    Query q(db);
    if (!q.open(kSelect))
        return q.outcome();
    if (!q.next())
        return Outcome::fail(kMsgDeleted);
    if (passwords::verify(q.text(QStringLiteral("PowerEditKey")), typed))
        return Outcome::success();
    return Outcome::fail(kMsgWrong);
}

Outcome set(Database &db, const QString &plain)
{
    // An empty hash stores "no password": when hashing a new one fails (out of
    // memory), the old password stays.
    const QString key = passwords::hash(plain);
    if (!plain.isEmpty() && key.isEmpty())
        return Outcome::fail(kMsgHashFailed);
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Outcome o;
    // The row is read before the update so the journal entry can carry its earlier value; any
    // failure here or below returns without reaching commit().
    const QJsonObject before =
        history::rowOf(db, QStringLiteral("PowerEdit"), QStringLiteral("PowerEditIndex"), 1, &o);
    if (!o)
        return o;
    Query q(db);
    if (q.exec(QStringLiteral("UPDATE PowerEdit SET PowerEditKey = ? WHERE PowerEditIndex = 1"), {key}) < 0)
        return q.outcome();
    if (Outcome j =
            history::recordWrite(db, history::kActionEdit, history::kKindSetting, QStringLiteral("PowerEdit"),
                                 QStringLiteral("PowerEditIndex"), QString(), 1, before);
        !j)
        return j;
    return t.commit() ? Outcome::success() : t.outcome();
}

bool isSet(Database &db)
{
    // A failed read gives false here, because only Required counts as set.
    return state(db) == State::Required;
}

} // namespace th::editpassword
