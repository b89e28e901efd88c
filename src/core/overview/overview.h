#pragma once
// The figures of the overview page "经营概况", each equal to the report it
// opens: sales and gross profit as in "销售利润", money received as in the money
// report, receivables and payables as in the ageing, stock value as in the stock
// list, low stock as in the stock warning. Computed in two parts so that the
// page fills in as each arrives: the partner side (money, debts, customers) and
// the goods side (one ordered pass over the lines).
#include "core/common/money.h"
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/costing/averagecost.h"
#include "core/costing/costmethod.h"
#include "core/db/database.h"
#include "core/session/session.h"
#include "core/statements/ageing.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace th::overview {

inline constexpr int kTopCount = 10;
inline constexpr int kSlowDays = 90;   // no sale for this many days: "滞销商品"
inline constexpr int kRecentDays = 30; // average daily sales over these days
inline constexpr int kMonths = 12;

// The first day of the day's month.
QDate monthStart(const QDate &day);

struct PartnerFigures {
    Money receivedToday, receivedMonth; // receipts in the money report's sense
    Money receivables, payables;        // the ageing totals of both sides
    statements::AgeingFigures receivableAges;
    QList<std::pair<QString, Money>> topCustomers; // sales less returns this month
};

// Money received today and this month (the user's money filter), both sides'
// debts on `day` (the partner filter), the top customers by sales this month.
PartnerFigures partnerFigures(Database &db, const Session &session, const QDate &day, Outcome &outcome,
                              const ProgressFn &progress = {});

struct SalesFigures {
    Money amount;
    Money cost;
    Money profit() const { return amount - cost; }
};

struct MonthFigures {
    QDate month; // the first day
    SalesFigures sales;
    SalesFigures lastYear; // the same month a year before
};

struct ProductLine {
    QString serial;
    QString name;
    QString type;
    QString unit;
    Money quantity;
    Money value;
};

struct Reorder {
    ProductLine product;
    Money warnQuantity;
    Money dailySales;              // average over the last kRecentDays days
    std::optional<Money> daysLeft; // none when nothing sells
    Money suggested;               // enough for kRecentDays days above the warning quantity
    Money price;                   // ProductPriceIn, the proposed purchase price
    QString supplier;              // the partner of the last purchase
};

struct GoodsFigures {
    SalesFigures today, month;
    QList<MonthFigures> months;                       // kMonths, oldest first, ending with the day's month
    QList<std::pair<ProductLine, Money>> topProducts; // by gross profit this month
    Money stockValue;
    QList<std::pair<QString, Money>> valueByClass; // largest first
    QList<ProductLine> slowMovers;                 // by value, largest first
    QList<Reorder> reorders;                       // in product number order
    int lowStock = 0;
};

// What the goods part asks of the cost pass.
costing::PassRequest goodsPass(const QDate &day, costing::CostMethod cost);

// One pass over every line up to `day` at the cost method.
GoodsFigures goodsFigures(Database &db, const QDate &day, costing::CostMethod cost, Outcome &outcome,
                          const ProgressFn &progress = {});

} // namespace th::overview
