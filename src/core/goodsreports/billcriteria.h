#pragma once
// The goods-bill search: what the search window, a partner's window or the
// command line asks for, held as values and turned into bound conditions.
#include "core/common/numbers.h"

#include <QDate>
#include <QString>
#include <optional>

namespace th {
struct SqlCondition;
class Dialect;
} // namespace th

namespace th::goodsreports {

inline const QString kMsgBadAmount = QStringLiteral("金额格式有误，请重新输入");

struct BillCriteria {
    // Bill date range, both days included (compared by day).
    bool useDates = false;
    QDate from;
    QDate to;
    // Signed bill total strictly above the minimum / below the maximum, when set.
    std::optional<double> minAmount;
    std::optional<double> maxAmount;
    QString kind;         // empty: every kind of the module
    QString partner;      // part of the partner name
    QString partnerExact; // the whole partner name (a partner's own bill lists)
    QString salesman;     // part of the salesman name
    QString state;        // empty: any state
    QString remark;       // part of the bill remark
    QString serial;       // part of the bill number
    // Parts of the line fields: a bill matches when one of its lines does.
    QString productSerial;
    QString productClass;
    QString productName;
    QString productType;

    bool hasLineFields() const
    {
        return !productSerial.isEmpty() || !productClass.isEmpty() || !productName.isEmpty() ||
               !productType.isEmpty();
    }
    // " And (...)" pieces on the Bill columns; texts match literally.
    SqlCondition billCondition(const Dialect &dialect) const;
    // " And (...)" pieces on the Store columns of a line.
    SqlCondition lineCondition(const Dialect &dialect) const;

    bool operator==(const BillCriteria &) const = default;
};

// A typed amount bound: empty text is no bound; anything that is not one plain
// decimal number ("12a", "-5", "1.2.3", ".") is refused (false), and so is one
// of more than 15 digits (`fault` NumberFault::TooLarge). Full-width digits
// and blanks around them read as typed.
bool parseAmountBound(const QString &text, std::optional<double> &bound, NumberFault *fault = nullptr);

} // namespace th::goodsreports
