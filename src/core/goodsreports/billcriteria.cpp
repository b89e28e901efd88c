/*
 * Turns the held search values into SQL pieces with their bound values. Each condition builder
 * appends one " And (...)" piece per set criterion and pushes its binds in the same order, so a
 * caller can place the pieces after a WHERE and append the binds in that order. Texts that are
 * empty add nothing, and parseAmountBound reads a typed amount bound.
 */
#include "core/goodsreports/billcriteria.h"

#include "core/common/numbers.h"
#include "core/db/dialect.h"
#include "core/db/query.h"
#include "core/session/session.h"

namespace th::goodsreports {

namespace {

void addContains(SqlCondition &c, const Dialect &d, const QString &column, const QString &text)
{
    // An empty text adds neither SQL nor a bind, which keeps placeholders and binds in step.
    if (text.isEmpty())
        return;
    c.sql += QStringLiteral(" And ") + d.contains(column);
    c.binds << text;
}

void addEquals(SqlCondition &c, const QString &column, const QString &value)
{
    if (value.isEmpty())
        return;
    c.sql += QStringLiteral(" And (%1 = ?)").arg(column);
    c.binds << value;
}

} // namespace

SqlCondition BillCriteria::billCondition(const Dialect &d) const
{
    SqlCondition c;
    if (useDates) {
        // Stored dates are ISO text; "before the next day" also takes a stored time of day.
        c.sql += QStringLiteral(" And (BillCreateTime >= ? And BillCreateTime < ?)");
        // The upper limit is exclusive and one day past `to`: from = to = day D gives D <=
        // BillCreateTime < D+1, so a stored time of day on D still matches.
        c.binds << toSqlDate(from) << toSqlDate(to.addDays(1));
    }
    if (minAmount) {
        // The comparison is strict on the stored signed total, so a minimum of 0 leaves out a bill
        // totalling exactly 0.
        c.sql += QStringLiteral(" And (BillSum > ?)");
        c.binds << *minAmount;
    }
    if (maxAmount) {
        c.sql += QStringLiteral(" And (BillSum < ?)");
        c.binds << *maxAmount;
    }
    addEquals(c, QStringLiteral("BillKind"), kind);
    addEquals(c, QStringLiteral("BillUser"), partnerExact);
    addContains(c, d, QStringLiteral("BillUser"), partner);
    addContains(c, d, QStringLiteral("BillPower"), salesman);
    addEquals(c, QStringLiteral("BillState"), state);
    addContains(c, d, QStringLiteral("BillRemark"), remark);
    addContains(c, d, QStringLiteral("BillSerial"), serial);
    return c;
}

SqlCondition BillCriteria::lineCondition(const Dialect &d) const
{
    SqlCondition c;
    addContains(c, d, QStringLiteral("StoreSerial"), productSerial);
    addContains(c, d, QStringLiteral("StoreClass"), productClass);
    addContains(c, d, QStringLiteral("StoreName"), productName);
    addContains(c, d, QStringLiteral("StoreType"), productType);
    return c;
}

bool parseAmountBound(const QString &text, std::optional<double> &bound, NumberFault *fault)
{
    // The bound is cleared first, so an empty or refused text leaves no bound from an earlier
    // call.
    bound.reset();
    const QString t = normalizedNumberText(text);
    if (t.isEmpty())
        return true;
    if (!isDecimal(t))
        return false;
    // A text that passed isDecimal can still fail here, for example when it has too many digits,
    // and that is a refusal too.
    bound = readTypedNumber(t, fault, false);
    return bound.has_value();
}

} // namespace th::goodsreports
