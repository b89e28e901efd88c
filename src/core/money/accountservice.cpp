/*
 * Keeps the money accounts: adding, editing the name and opening amount, deleting, looking up, the
 * balance on a day, and the search filter on the account list. Each write opens a Transaction,
 * repeats its checks under that lock, and reads the row's earlier state for the history journal
 * before it writes. It then journals the write and commits. Rows with an index of 1 or less are
 * reserved: edits and deletes refuse them, and lookups return nothing for them.
 */
#include "core/money/accountservice.h"

#include "core/common/numbers.h"
#include "core/db/query.h"
#include "core/db/rowstamp.h"
#include "core/history/journal.h"
#include "core/history/recyclebin.h"
#include "core/money/moneybillservice.h"
#include "core/users/serverroles.h"

namespace th::money {

namespace {

// Read failures go into `o`, so the caller tests `o` before using the row.
QJsonObject accountRow(Database &db, qint64 accountIndex, Outcome &o)
{
    return history::rowOf(db, QStringLiteral("Account"), QStringLiteral("AccountIndex"), accountIndex, &o);
}

// The `before` row is empty for an add and holds the earlier row for an edit or delete.
Outcome journalAccount(Database &db, const QString &action, qint64 accountIndex, const QJsonObject &before)
{
    return history::recordWrite(db, action, history::kKindAccount, QStringLiteral("Account"),
                                QStringLiteral("AccountIndex"), QStringLiteral("AccountName"), accountIndex,
                                before);
}
// A full-width space, used as the separator in the success messages.
const QString kSpace = QString(QChar(0x3000));

QString doneText(const QString &name, const QString &what)
{
    return QStringLiteral("帐户") + kSpace + name + kSpace + what;
}
} // namespace

// `value` may be null when only the check is wanted.
Outcome AccountService::checkBase(const QString &text, double *value)
{
    // Empty text is no opening amount; full-width digits and blanks read as typed.
    NumberFault fault = NumberFault::None;
    const QString t = normalizedNumberText(text);
    // Text that is not decimal is never read, so `fault` stays None and the result is
    // kMsgBadAmount; only a reading that overflows gives kMsgTooLarge.
    const auto v = isDecimal(t) ? readTypedNumber(t, &fault, false) : std::nullopt;
    if (fault == NumberFault::TooLarge)
        return Outcome::fail(kMsgTooLarge, kFocusAccountBase);
    if (!v)
        return Outcome::fail(kMsgBadAmount, kFocusAccountBase);
    if (value)
        *value = *v;
    return Outcome::success();
}

// `except` is the key of the account being edited, so that keeping its own name is not a clash;
// create passes 0.
bool AccountService::nameTaken(const QString &name, qint64 except, Outcome &outcome)
{
    // Among all accounts, also those the user does not see.
    const auto taken = serverroles::nameTaken(m_db, serverroles::UniqueName::Account, name, except, outcome,
                                              kMsgAccountCannotOpen);
    // A failed read also returns false, so callers must test `outcome` after false.
    return taken.value_or(false);
}

Outcome AccountService::create(const QString &name, const QString &baseText, const QString &user)
{
    double base = 0;
    // The amount is checked before the name, so a bad amount is reported first.
    if (Outcome o = checkBase(baseText, &base); !o)
        return o;
    if (name.isEmpty())
        return Outcome::fail(kMsgAccountNameEmpty, kFocusAccountName);
    // The name check and the insert under one lock: two stations adding the
    // same name at once give one account.
    Transaction t(m_db);
    if (!t.active())
        return t.outcome();
    Outcome read;
    if (nameTaken(name, 0, read))
        return Outcome::fail(kMsgAccountExists, kFocusAccountName);
    if (!read)
        return read;
    Query q(m_db);
    const qint64 key = q.insert(QStringLiteral("Account"),
                                {{"AccountName", name}, {"AccountBase", base}, {"AccountPower", user}},
                                kMsgAccountCannotOpen);
    // A negative key means the insert failed.
    if (key < 0)
        return q.outcome();
    if (Outcome j = journalAccount(m_db, history::kActionAdd, key, {}); !j)
        return j;
    if (!t.commit())
        return t.outcome();
    return Outcome{true, doneText(name, QStringLiteral("新增成功"))};
}

Outcome AccountService::change(qint64 accountIndex, const QString &name, const QString &baseText,
                               const QByteArray &seen)
{
    double base = 0;
    if (Outcome o = checkBase(baseText, &base); !o)
        return o;
    if (name.isEmpty())
        return Outcome::fail(kMsgAccountNameEmpty, kFocusAccountName);
    // The name check and the stamp are read under the same lock as the write.
    Transaction t(m_db);
    if (!t.active())
        return t.outcome();
    bool gone = false;
    // The row's stamp is compared against `seen`, the stamp handed out by find() when the edit
    // began; `gone` reports that the row no longer exists.
    if (Outcome c = rowstamp::check(m_db, QStringLiteral("Account"), QStringLiteral("AccountIndex"),
                                    accountIndex, seen, &gone);
        !c)
        return c;
    if (gone)
        return Outcome::fail(kMsgAccountEditGone);
    Outcome read;
    if (nameTaken(name, accountIndex, read))
        return Outcome::fail(kMsgAccountExists, kFocusAccountName);
    if (!read)
        return read;
    // Reserved rows are refused only after the name check, so a clashing name is reported first
    // even for them.
    if (accountIndex <= 1)
        return Outcome::fail(kMsgAccountEditGone);
    // The row as it was before the update, for the journal.
    const QJsonObject before = accountRow(m_db, accountIndex, read);
    if (!read)
        return read;
    Query q(m_db);
    const int n = q.update(QStringLiteral("Account"), {{"AccountName", name}, {"AccountBase", base}},
                           QStringLiteral("AccountIndex"), accountIndex, kMsgAccountCannotOpen);
    if (n < 0)
        return q.outcome();
    // No row was updated: the account disappeared between the checks and the update.
    if (n == 0)
        return Outcome::fail(kMsgAccountEditGone);
    if (Outcome j = journalAccount(m_db, history::kActionEdit, accountIndex, before); !j)
        return j;
    if (!t.commit())
        return t.outcome();
    // Money bills refer to the account by its key: nothing else changes.
    return Outcome{true, doneText(name, QStringLiteral("修改成功"))};
}

Outcome AccountService::remove(qint64 accountIndex)
{
    if (accountIndex <= 1)
        return Outcome::fail(kMsgAccountEditGone);
    Transaction t(m_db);
    // A failed transaction start is reported as kMsgExecFailed, not as the transaction's own
    // outcome.
    if (!t.active())
        return Outcome::fail(kMsgExecFailed);
    Outcome read;
    const QJsonObject before = accountRow(m_db, accountIndex, read);
    if (!read)
        return read;
    // Kept whole, with its money rows, in the recycle bin.
    if (Outcome b = bin::keepAccount(m_db, accountIndex); !b)
        return b;
    Query q(m_db);
    // The paid amount of a goods bill is the sum of its money rows: take this
    // account's rows off every bill they were deposits of.
    if (q.exec(
            QStringLiteral("Update Bill Set BillMoney = BillMoney - (Select Sum(MoneySum) From MoneyTable "
                           "Where (MoneyTable.MoneyBill = Bill.BillIndex) And (MoneyTable.MoneyAccount = ?)) "
                           "Where (BillIndex > 1) And BillIndex In (Select MoneyBill From MoneyTable Where "
                           "MoneyAccount = ?)"),
            {accountIndex, accountIndex}) < 0)
        return q.outcome();
    // The reserved money row (MoneyIndex 1 or less) is never deleted.
    if (q.exec(QStringLiteral("Delete From MoneyTable Where (MoneyAccount = ?) And (MoneyIndex > 1)"),
               {accountIndex}) < 0)
        return q.outcome();
    const int n = q.exec(QStringLiteral("Delete From Account Where AccountIndex = ?"), {accountIndex});
    if (n < 0)
        return q.outcome();
    if (n == 0)
        return Outcome::fail(kMsgAccountEditGone);
    if (Outcome j = journalAccount(m_db, history::kActionDelete, accountIndex, before); !j)
        return j;
    if (!t.commit())
        return Outcome::fail(kMsgExecFailed);
    return Outcome::success();
}

// A query failure sets `outcome`; a reserved index or a missing row returns nullopt with a
// successful outcome, so callers tell "not found" from an error by testing `outcome`.
std::optional<AccountInfo> AccountService::find(qint64 accountIndex, Outcome &outcome)
{
    Query q(m_db);
    outcome = Outcome::success();
    if (!q.open(
            QStringLiteral("Select AccountIndex, AccountName, AccountBase, AccountPower From Account Where "
                           "AccountIndex = ?"),
            {accountIndex})) {
        outcome = q.outcome();
        return std::nullopt;
    }
    if (accountIndex <= 1 || !q.next())
        return std::nullopt;
    AccountInfo a{q.integer(QStringLiteral("AccountIndex")),
                  q.text(QStringLiteral("AccountName")),
                  q.number(QStringLiteral("AccountBase")),
                  q.text(QStringLiteral("AccountPower")),
                  {}};
    // The stamp is what change() later receives as `seen`.
    a.stamp = rowstamp::of(m_db, QStringLiteral("Account"), QStringLiteral("AccountIndex"), accountIndex);
    return a;
}

std::optional<AccountInfo> AccountService::findByName(const QString &name, Outcome &outcome)
{
    Query q(m_db);
    // Reserved rows are excluded here, and find() excludes them again.
    const QVariant v = q.scalar(
        QStringLiteral("Select AccountIndex From Account Where AccountName = ? And AccountIndex > 1"),
        {name});
    outcome = q.outcome();
    if (!v.isValid())
        return std::nullopt;
    return find(v.toLongLong(), outcome);
}

double AccountService::balance(qint64 accountIndex, const QDate &day, const OwnerFilter &moneyFilter,
                               Outcome &outcome)
{
    // An unknown account gives 0, with `outcome` from find().
    const auto a = find(accountIndex, outcome);
    if (!a)
        return 0;
    // Rows dated before the start of the next day are counted, so the whole of `day` is included.
    Binds binds{accountIndex, toSqlDate(day.addDays(1))};
    const QString sql = QStringLiteral("Select %1 From MoneyTable Where (MoneyAccount = ?) And "
                                       "(MoneyCreateTime < ?) And (MoneyIndex > 1)")
                            .arg(m_db.dialect().sumScaled(QStringLiteral("MoneySum"))) +
                        moneyFilter.sql(binds);
    Query q(m_db);
    const QVariant sum = q.scalar(sql, binds, 0);
    outcome = q.outcome();
    // The opening amount plus the rounded sum: base 100 with rows of 50 and -20 gives 130. Adding
    // 0.0 turns a negative zero into 0.
    return (Money::fromDouble(a->base) + Dialect::fromScaled(sum).rounded(2)).toDouble() + 0.0;
}

void AccountService::applySearch(Session &session, const Dialect &dialect, const QString &text)
{
    // The filter is reset to what the current user may see before any name condition is added.
    session.accountFilter.reset(session.rights.allData, session.currentUser);
    // Empty text leaves the full list, limited only by the user's rights.
    if (!text.isEmpty())
        session.accountFilter.addCondition({dialect.contains(QStringLiteral("AccountName")), {text}});
}

} // namespace th::money
