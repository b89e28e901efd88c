#pragma once
// Moving weighted average cost, computed from the bill lines in one ordered pass
// (business date, then bill, then line), never stored: a changed old bill changes
// every later cost.
//
// Per product, starting from its opening stock (ProductOriginal) at its
// reference purchase price (ProductPriceIn):
// - a purchase with a price moves the average to (stock value + amount) /
//   (stock + quantity); when the stock before it, or after it, is zero or
//   negative the purchase's own unit price becomes the average;
// - a purchase without a price (amount 0) adds its quantity and leaves the
//   average alone;
// - sales and sale returns leave and come back at the average of their moment;
// - purchase returns and every other kind (stock adjustments) move the quantity
//   at the current average;
// - negative stock keeps the last average.
// The average is kept to kAverageDecimals places (halves to even); a line's cost
// is its quantity times that average, exact, and sums stay exact until the
// figure shown is rounded once.
#include "core/common/money.h"
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/db/database.h"
#include "core/session/session.h"

#include <QDate>
#include <QHash>
#include <QMap>

namespace th::costing {

inline constexpr int kAverageDecimals = 12;

// `numerator` / `denominator` to kAverageDecimals places; the denominator is not zero.
Money averageOf(const Money &numerator, const Money &denominator);

struct PassRequest {
    QDate until;            // lines of bills dated up to this day; invalid: every line
    QDate salesFrom;        // sale lines from this day to `until` are summed per product; invalid: none
    SqlCondition products;  // narrows the products: " AND ..." pieces on table Product
    bool billCosts = false; // keep each bill's cost (billCost())
    // Every cost at ProductPriceIn instead of the moving average (the reference
    // method), for callers that want the pass's other figures.
    bool fixedPrice = false;
    QDate dailyFrom;        // sale lines from this day to `until` are summed per day (daily())
    QDate recentFrom;       // sale lines from this day to `until`: recentQuantity
    bool suppliers = false; // keep each product's last supplier
};

struct ProductCost {
    Money quantity; // stock after the last line read
    Money average;  // average after the last line read
    // Sales less sale returns in the period: quantity out, its cost and the
    // money (sold amounts less returned amounts).
    Money soldQuantity;
    Money soldCost;
    Money soldAmount;
    Money recentQuantity; // net quantity out by sales from recentFrom
    QDate lastSale;       // the last sale (not return) up to `until`
    QString lastSupplier; // the partner of the last purchase (with `suppliers`)
};

// Sales less sale returns of one day: money and cost.
struct DaySales {
    Money amount;
    Money cost;
};

class AverageCost {
public:
    // One pass over the products' lines. Progress moves from `from` to `to`;
    // a cancel gives false with the outcome kMsgCancelled.
    bool run(Database &db, const PassRequest &request, Outcome &outcome, const ProgressFn &progress = {},
             int from = 0, int to = 100);

    // Every product read (also those without lines), by ProductSerial.
    const QHash<QString, ProductCost> &products() const { return m_products; }
    ProductCost product(const QString &serial) const { return m_products.value(serial); }
    // The value the bill's lines moved, signed as their quantities (goods out
    // negative): purchases at their amount, every other line at the average.
    Money billCost(qint64 billIndex) const { return m_bills.value(billIndex); }
    // Sales per day from dailyFrom (days without sales are absent).
    const QMap<QDate, DaySales> &daily() const { return m_daily; }

private:
    QHash<QString, ProductCost> m_products;
    QHash<qint64, Money> m_bills;
    QMap<QDate, DaySales> m_daily;
};

} // namespace th::costing
