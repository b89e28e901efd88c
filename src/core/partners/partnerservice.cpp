/*
 * Reads and writes the Customer table for customers and suppliers, and works out a partner's debt
 * figures. add(), update() and remove() each open a Transaction, check and write inside it, and
 * record a journal entry before committing. Any failing step returns before the commit. find()
 * returns the stored row with its rowstamp, which update() compares with the caller's copy.
 * checkDeletable() and checkNamed() only read. Indexes 1 and below are left out of checkNamed(),
 * regions() and deletion.
 */
#include "core/partners/partnerservice.h"

#include "core/common/numbers.h"
#include "core/db/collation.h"
#include "core/db/query.h"
#include "core/db/rowstamp.h"
#include "core/history/journal.h"
#include "core/history/recyclebin.h"
#include "core/users/serverroles.h"

namespace th::partners {

namespace {
// Journals one Customer row write under the partner kind. `before` is empty for an add.
Outcome journal(Database &db, const QString &action, qint64 index, const QJsonObject &before)
{
    return history::recordWrite(db, action, history::kKindPartner, QStringLiteral("Customer"),
                                QStringLiteral("CustomerIndex"), QStringLiteral("CustomerName"), index,
                                before);
}
} // namespace

namespace {

const QChar kIdeographicSpace(0x3000);

// The columns written from the editor, in the editor's order.
ColumnValues columnValues(const PartnerInput &in, double owe)
{
    // CustomerType and CustomerPower are not in this list. add() puts them at both ends, and
    // update() leaves them as stored.
    return {
        {QStringLiteral("CustomerName"), in.name},       {QStringLiteral("CustomerRegion"), in.region},
        {QStringLiteral("CustomerContact"), in.contact}, {QStringLiteral("CustomerHandPhone"), in.handPhone},
        {QStringLiteral("CustomerPhone"), in.phone},     {QStringLiteral("CustomerFax"), in.fax},
        {QStringLiteral("CustomerEmail"), in.email},     {QStringLiteral("CustomerAddress"), in.address},
        {QStringLiteral("CustomerRemark"), in.remark},   {QStringLiteral("CustomerOwe"), owe}};
}

// True when any partner (customer or supplier) already has the name, also one
// the user does not see; nullopt on error.
std::optional<bool> nameTaken(Database &db, const QString &name, Outcome &outcome)
{
    return serverroles::nameTaken(db, serverroles::UniqueName::Partner, name, 0, outcome, kMsgCannotOpen);
}

} // namespace

QString addedMessage(int partnerType, const QString &name)
{
    // Any type other than kTypeCustomer reads as supplier.
    const QString who = partnerType == kTypeCustomer ? QStringLiteral("客户") : QStringLiteral("供应商");
    return who + kIdeographicSpace + name + kIdeographicSpace + QStringLiteral("新增成功");
}

QString existsMessage(int partnerType)
{
    return partnerType == kTypeCustomer ? kMsgCustomerExists : kMsgSupplierExists;
}

std::optional<double> parseOpeningDebt(const QString &text, NumberFault *fault)
{
    // Uses the same reader as parsePrice(), but with true as the third argument and without its
    // decimal pre-check.
    return readTypedNumber(text, fault, true);
}

Outcome check(const PartnerInput &in, double *owe)
{
    // The name is checked before the debt, so with both wrong the focus goes to the name. A name
    // of only spaces passes this test.
    if (in.name.isEmpty())
        return Outcome::fail(kMsgNameEmpty, field::kName);
    NumberFault fault = NumberFault::None;
    const auto v = parseOpeningDebt(in.owe, &fault);
    // TooLarge gets its own message. Every other fault, including None with no value, reports a
    // bad format.
    if (!v)
        return Outcome::fail(fault == NumberFault::TooLarge ? kMsgTooLarge : kMsgOweBad, field::kOwe);
    if (owe)
        *owe = *v;
    return Outcome::success();
}

std::optional<Partner> find(Database &db, qint64 index, Outcome &outcome, const QString &failMessage)
{
    // Success is set first, so a missing row (next() false) returns nullopt with a success
    // outcome. Callers read that as "gone", not as an error.
    outcome = Outcome::success();
    Query q(db);
    if (!q.open(QStringLiteral("Select * From Customer Where CustomerIndex = ?"), {index}, failMessage)) {
        outcome = q.outcome();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    Partner p;
    p.index = index;
    p.type = q.value(QStringLiteral("CustomerType")).toInt();
    p.input.name = q.text(QStringLiteral("CustomerName"));
    p.input.region = q.text(QStringLiteral("CustomerRegion"));
    p.input.contact = q.text(QStringLiteral("CustomerContact"));
    p.input.handPhone = q.text(QStringLiteral("CustomerHandPhone"));
    p.input.phone = q.text(QStringLiteral("CustomerPhone"));
    p.input.fax = q.text(QStringLiteral("CustomerFax"));
    p.input.email = q.text(QStringLiteral("CustomerEmail"));
    p.input.address = q.text(QStringLiteral("CustomerAddress"));
    p.input.remark = q.text(QStringLiteral("CustomerRemark"));
    p.owe = q.number(QStringLiteral("CustomerOwe"));
    // The editor text is rebuilt from the stored number, so it shows in amount form.
    p.input.owe = amountText(p.owe);
    p.power = q.text(QStringLiteral("CustomerPower"));
    // update() compares this stamp with the caller's `seen` under its own lock.
    p.stamp = rowstamp::of(db, QStringLiteral("Customer"), QStringLiteral("CustomerIndex"), index);
    return p;
}

Outcome add(Database &db, const Session &session, const PartnerInput &in, qint64 *newIndex)
{
    double owe = 0;
    if (Outcome o = check(in, &owe); !o)
        return o;
    // The name check and the insert under one lock: two stations adding the
    // same name at once give one partner.
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Outcome o;
    // On error nameTaken gives nullopt and fills `o`, which is returned as is.
    const auto taken = nameTaken(db, in.name, o);
    if (!taken)
        return o;
    // The duplicate message uses the session's partner type, the same type the new row gets.
    if (*taken)
        return Outcome::fail(existsMessage(session.partnerType), field::kName);
    ColumnValues values = columnValues(in, owe);
    values.prepend({QStringLiteral("CustomerType"), session.partnerType});
    values.append({QStringLiteral("CustomerPower"), session.currentUser});
    Query q(db);
    // insert() gives the new key, or a negative value on failure.
    const qint64 key = q.insert(QStringLiteral("Customer"), values, kMsgCannotOpen);
    if (key < 0)
        return q.outcome();
    // The journal is written inside the transaction. If it fails, the function returns before
    // commit, so the row is not committed without its entry.
    if (Outcome j = journal(db, history::kActionAdd, key, {}); !j)
        return j;
    if (!t.commit())
        return t.outcome();
    // Written only after a successful commit.
    if (newIndex)
        *newIndex = key;
    return Outcome::success();
}

Outcome update(Database &db, qint64 index, const PartnerInput &in, const QByteArray &seen)
{
    double owe = 0;
    if (Outcome o = check(in, &owe); !o)
        return o;
    // The bills name their partner, so a rename moves them with the row: all or
    // nothing, and read under the same lock as the write.
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Outcome o;
    // Read inside the transaction, so the stamp check and the writes below see the same row.
    const auto stored = find(db, index, o, kMsgCannotOpen);
    if (!o)
        return o;
    if (!stored)
        return Outcome::fail(kMsgEditGone);
    // An empty `seen` skips the stamp check.
    if (!seen.isEmpty() && stored->stamp != seen)
        return Outcome::fail(rowstamp::kMsgChangedElsewhere);
    const QString oldName = stored->input.name;
    // The comparison is exact, so a change of letter case alone counts as a rename and moves the
    // bills.
    const bool renamed = in.name != oldName;
    if (renamed) {
        const auto taken = nameTaken(db, in.name, o);
        if (!taken)
            return o;
        if (*taken)
            return Outcome::fail(existsMessage(stored->type), field::kName);
    }
    // Taken before any write, so the journal holds the old values.
    const QJsonObject before =
        history::rowOf(db, QStringLiteral("Customer"), QStringLiteral("CustomerIndex"), index, &o);
    if (!o)
        return o;
    Query q(db);
    if (renamed) {
        // Both tables hold the partner by name text, not by index, which is why a rename must move
        // them. They are moved before the Customer row, and either failure returns before commit.
        if (q.exec(QStringLiteral("Update Bill Set BillUser = ? Where BillUser = ?"), {in.name, oldName}) <
                0 ||
            q.exec(QStringLiteral("Update MoneyTable Set MoneyUser = ? Where MoneyUser = ?"),
                   {in.name, oldName}) < 0)
            return q.outcome();
    }
    const int n = q.update(QStringLiteral("Customer"), columnValues(in, owe), QStringLiteral("CustomerIndex"),
                           index, kMsgCannotOpen);
    if (n < 0)
        return q.outcome();
    // Zero rows means the row vanished after find(). The message follows the stored type.
    if (n == 0)
        return Outcome::fail(stored->type == kTypeCustomer ? kMsgEditCustomerGone : kMsgEditSupplierGone);
    if (Outcome j = journal(db, history::kActionEdit, index, before); !j)
        return j;
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

Outcome checkDeletable(Database &db, qint64 index)
{
    Outcome o;
    // This check runs outside any transaction, so the row can still vanish before remove().
    // remove() then reports the same message.
    const auto p = find(db, index, o, kMsgOpenFailed);
    if (!o)
        return o;
    return p ? Outcome::success() : Outcome::fail(kMsgDeleteGone);
}

Outcome remove(Database &db, qint64 index)
{
    // Indexes 1 and below are refused as if gone. These are the same rows that checkNamed() and
    // regions() filter out.
    if (index <= 1)
        return Outcome::fail(kMsgDeleteGone);
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Outcome o;
    const QJsonObject before =
        history::rowOf(db, QStringLiteral("Customer"), QStringLiteral("CustomerIndex"), index, &o);
    if (!o)
        return o;
    // Kept whole, with its special prices, in the recycle bin.
    if (Outcome b = bin::keepPartner(db, index); !b)
        return b;
    Query q(db);
    // Prices are deleted after the bin copy has taken them and before the partner row.
    if (q.exec(QStringLiteral("Delete From Price Where PriceCustomer = ?"), {index}) < 0)
        return q.outcome();
    const int n = q.exec(QStringLiteral("Delete From Customer Where CustomerIndex = ?"), {index});
    if (n < 0)
        return q.outcome();
    // Zero rows means the partner vanished between the bin copy and this delete.
    if (n == 0)
        return Outcome::fail(kMsgDeleteGone);
    if (Outcome j = journal(db, history::kActionDelete, index, before); !j)
        return j;
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

Outcome checkNamed(Database &db, const QString &name, const QString &focus)
{
    Query q(db);
    // An exact name match. Only whether a row is found matters; the index value is unused.
    const QVariant found = q.scalar(
        QStringLiteral("Select CustomerIndex From Customer Where CustomerName = ? And CustomerIndex > 1"),
        {name});
    if (!q.outcome())
        return q.outcome();
    return found.isValid() ? Outcome::success() : Outcome::fail(kMsgPartnerMissing.arg(name), focus);
}

QStringList regions(Database &db, Outcome &outcome)
{
    Query q(db);
    const RowSet r = q.fetch(
        // Grouped, not DISTINCT: the server sorts a DISTINCT list only by what it selects.
        QStringLiteral("Select CustomerRegion From Customer Where CustomerIndex > 1 Group By CustomerRegion "
                       "Order By ") +
        orderByName(db.dialect(), QStringLiteral("CustomerRegion")));
    outcome = q.outcome();
    QStringList out;
    // An empty or NULL region groups into one row, which is dropped here.
    for (const auto &row : r.rows)
        if (!row.value(0).toString().isEmpty())
            out << row.value(0).toString();
    return out;
}

Outcome debtFigures(Database &db, const Partner &partner, const QDate &day, DebtFigures &out)
{
    // The bound is the start of the next day with a strict less-than, so every bill of `day`
    // itself counts. For a day D, the query keeps rows with time < D+1.
    const QVariant dayAfter = toSqlDate(day.addDays(1));
    const Money sign = Money::fromScaled(partner.type == kTypeCustomer ? 1 : -1, 0);
    const Dialect &d = db.dialect();
    Query q(db);
    const QVariant goods =
        q.scalar(QStringLiteral("Select %1 From Bill Where (BillUser = ?) And (BillCreateTime < ?)")
                     .arg(d.sumScaled(QStringLiteral("BillSum"))),
                 {partner.input.name, dayAfter});
    if (!q.outcome())
        return q.outcome();
    // Money bills of the partner's own side; those of the finance module never count.
    const QVariant money = q.scalar(QStringLiteral("Select %1 From MoneyTable Where (MoneyNature = ?) "
                                                   "And (MoneyUser = ?) And (MoneyCreateTime < ?)")
                                        .arg(d.sumScaled(QStringLiteral("MoneySum"))),
                                    {partner.type, partner.input.name, dayAfter});
    if (!q.outcome())
        return q.outcome();
    const Money opening = Money::fromDouble(partner.owe);
    // Sums come back in the dialect's scaled form. They are converted and rounded to two places
    // before the sign is applied.
    const Money g = sign * Dialect::fromScaled(goods).rounded(2);
    const Money m = sign * Dialect::fromScaled(money).rounded(2);
    // Adding 0.0 turns -0.0 into 0.0, so a zero never shows a minus sign.
    out.opening = opening.toDouble() + 0.0;
    out.goods = g.toDouble() + 0.0;
    out.received = m.toDouble() + 0.0;
    // Example: a customer with opening 100, goods 500 and money 300 owes 100 + 500 - 300 = 300.
    // For a supplier, goods and money are negated before the same sum.
    out.owed = (opening + g - m).toDouble() + 0.0;
    return Outcome::success();
}

BillSearchRequest billSearch(BillSearchRequest::Target target, const QString &partnerName,
                             const QDate &workingDate, bool thisMonth)
{
    BillSearchRequest r;
    r.target = target;
    r.partnerName = partnerName;
    // The range runs from the 1st to the day before the next month's 1st; a working date in
    // February of a leap year gives 1 to 29. Without thisMonth, both dates stay null.
    if (thisMonth) {
        r.from = QDate(workingDate.year(), workingDate.month(), 1);
        r.to = r.from.addMonths(1).addDays(-1);
    }
    return r;
}

} // namespace th::partners
