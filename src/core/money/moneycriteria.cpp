/*
 * Turns the money-report conditions into SQL text with a matching list of bound values, and builds
 * preset criteria for one account's or one partner's bills. sql() appends one " And (...)" clause
 * for each field that is set, and pushes that clause's values onto binds in the order of its
 * placeholders, so the text and the binds must stay in step.
 */
#include "core/money/moneycriteria.h"

namespace th::money {

namespace {
QDate firstOfMonth(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}
} // namespace

QString MoneyCriteria::sql(const Dialect &dialect, Binds &binds) const
{
    QString out;
    // Keeps each clause and its value together, so every placeholder's value lands in binds in
    // text order; a clause with no placeholder must not go through it.
    auto add = [&](const QString &clause, const QVariant &value) {
        out += QStringLiteral(" And ") + clause;
        binds << value;
    };
    if (account > 0)
        add(QStringLiteral("(MoneyAccount = ?)"), account);
    if (!partnerExact.isEmpty())
        add(QStringLiteral("(MoneyUser = ?)"), partnerExact);
    // Dates are ISO text: the end day is included by comparing below the day after.
    if (from.isValid())
        add(QStringLiteral("(MoneyCreateTime >= ?)"), toSqlDate(from));
    if (to.isValid())
        add(QStringLiteral("(MoneyCreateTime < ?)"), toSqlDate(to.addDays(1)));
    if (amountAbove)
        add(QStringLiteral("(ABS(MoneySum) > ?)"), *amountAbove);
    if (amountBelow)
        add(QStringLiteral("(ABS(MoneySum) < ?)"), *amountBelow);
    // One placeholder per name: two names give In (?,?), with both names bound in list order.
    if (!accounts.isEmpty()) {
        QStringList marks;
        for (const QString &name : accounts) {
            marks << QStringLiteral("?");
            binds << name;
        }
        out += QStringLiteral(" And (AccountName In (") + marks.join(QLatin1Char(',')) + QStringLiteral("))");
    }
    if (!clerk.isEmpty())
        add(dialect.contains(QStringLiteral("MoneyPower")), clerk);
    if (!reason.isEmpty())
        add(QStringLiteral("(MoneyReason = ?)"), reason);
    if (!type.isEmpty())
        add(QStringLiteral("(MoneyType = ?)"), type);
    if (!token.isEmpty())
        add(QStringLiteral("(MoneyToken = ?)"), token);
    if (!partner.isEmpty())
        add(dialect.contains(QStringLiteral("MoneyUser")), partner);
    // Kind adds no bind, and any value other than Receipts or Payments adds no clause.
    if (kind == Receipts)
        out += QStringLiteral(" And (MoneySum > 0)");
    else if (kind == Payments)
        out += QStringLiteral(" And (MoneySum < 0)");
    if (!remark.isEmpty())
        add(dialect.contains(QStringLiteral("MoneyRemark")), remark);
    if (!serial.isEmpty())
        add(dialect.contains(QStringLiteral("MoneySerial")), serial);
    return out;
}

MoneyCriteria MoneyCriteria::forAccount(qint64 accountIndex, Span span, const QDate &day)
{
    MoneyCriteria c;
    c.account = accountIndex;
    // Last day of the month: take the 1st, go one month on, then one day back, so a February day
    // of a leap year gives the 1st to the 29th. Span::All leaves both dates invalid, which adds no
    // date clause.
    if (span == Span::Month) {
        c.from = firstOfMonth(day);
        c.to = c.from.addMonths(1).addDays(-1);
    } else if (span == Span::Year) {
        c.from = QDate(day.year(), 1, 1);
        c.to = QDate(day.year(), 12, 31);
    }
    return c;
}

MoneyCriteria MoneyCriteria::forPartner(const QString &name, bool thisMonthOnly, const QDate &day)
{
    MoneyCriteria c;
    c.partnerExact = name;
    if (thisMonthOnly) {
        c.from = firstOfMonth(day);
        c.to = c.from.addMonths(1).addDays(-1);
    }
    return c;
}

} // namespace th::money
