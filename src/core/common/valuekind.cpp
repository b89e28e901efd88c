/*
 * Gives each column a ValueKind, either from a fixed table of field names or, for report columns
 * whose fields carry no meaning, from the ending of the column's title.
 */
#include "core/common/valuekind.h"

#include <QHash>

namespace th {

ValueKind fieldKind(const QString &field)
{
    // Built once, on the first call; the lookup is exact and case-sensitive, so "billindex" is
    // Unknown.
    static const QHash<QString, ValueKind> kinds = {
        // Record numbers.
        {QStringLiteral("BillIndex"), ValueKind::Integer},
        {QStringLiteral("StoreIndex"), ValueKind::Integer},
        {QStringLiteral("MoneyIndex"), ValueKind::Integer},
        {QStringLiteral("ProductIndex"), ValueKind::Integer},
        {QStringLiteral("CustomerIndex"), ValueKind::Integer},
        {QStringLiteral("AccountIndex"), ValueKind::Integer},
        // Money.
        {QStringLiteral("BillSum"), ValueKind::Amount},
        {QStringLiteral("BillMoney"), ValueKind::Amount},
        {QStringLiteral("BillCost"), ValueKind::Amount},
        {QStringLiteral("BillEarn"), ValueKind::Amount},
        {QStringLiteral("StorePrice"), ValueKind::Amount},
        {QStringLiteral("StoreSum"), ValueKind::Amount},
        {QStringLiteral("ProductOriginal"), ValueKind::Amount},
        {QStringLiteral("ProductPriceIn"), ValueKind::Amount},
        {QStringLiteral("ProductPriceOut"), ValueKind::Amount},
        {QStringLiteral("ProductSum"), ValueKind::Amount},
        {QStringLiteral("CustomerOwe"), ValueKind::Amount},
        {QStringLiteral("AccountBase"), ValueKind::Amount},
        {QStringLiteral("MoneyIn"), ValueKind::Amount},
        {QStringLiteral("MoneyOut"), ValueKind::Amount},
        {QStringLiteral("MoneySum"), ValueKind::Amount},
        {QStringLiteral("PriceValue"), ValueKind::Amount},
        {QStringLiteral("GoodsSum"), ValueKind::Amount},
        {QStringLiteral("PaidSum"), ValueKind::Amount},
        {QStringLiteral("OweSum"), ValueKind::Amount},
        {QStringLiteral("Balance"), ValueKind::Amount},
        {QStringLiteral("MonthSum"), ValueKind::Amount},
        // Goods.
        {QStringLiteral("StoreNumber"), ValueKind::Quantity},
        {QStringLiteral("ProductCount"), ValueKind::Quantity},
        {QStringLiteral("ProductWarnNum"), ValueKind::Quantity},
        // Dates.
        {QStringLiteral("BillCreateTime"), ValueKind::Date},
        {QStringLiteral("BillRecordTime"), ValueKind::Date},
        {QStringLiteral("MoneyCreateTime"), ValueKind::Date},
        {QStringLiteral("MoneyRecordTime"), ValueKind::Date},
        // Numbers and names made of digits.
        {QStringLiteral("BillSerial"), ValueKind::Text},
        {QStringLiteral("MoneySerial"), ValueKind::Text},
        {QStringLiteral("ProductSerial"), ValueKind::Text},
        {QStringLiteral("StoreSerial"), ValueKind::Text},
        {QStringLiteral("MoneyToken"), ValueKind::Text},
        {QStringLiteral("CustomerPhone"), ValueKind::Text},
        {QStringLiteral("CustomerHandPhone"), ValueKind::Text},
        {QStringLiteral("CustomerFax"), ValueKind::Text},
    };
    return kinds.value(field, ValueKind::Unknown);
}

ValueKind titleKind(const QString &title, bool figure)
{
    // Dates are checked first, so a title with a date ending is Date whether or not `figure` is
    // set.
    if (title.endsWith(QStringLiteral("日期")) || title.endsWith(QStringLiteral("时间")))
        return ValueKind::Date;
    // A title that is neither a date nor a figure is Text, whatever digits its values hold.
    if (!figure)
        return ValueKind::Text;
    // Among figures only the quantity ending gives Quantity; every other figure title, with any
    // ending, is Amount.
    return title.endsWith(QStringLiteral("数量")) ? ValueKind::Quantity : ValueKind::Amount;
}

} // namespace th
