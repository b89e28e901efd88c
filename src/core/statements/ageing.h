#pragma once
// "账龄分析": each partner's open debt on a day, split by the age of the bills it
// is made of. Amounts are read as owed to the business (customers) or by it
// (suppliers), as in the statements.
//
// The debt is made of the opening debt (CustomerOwe) and the partner's bills of
// the side that raise it (sales; purchases for suppliers). Everything that
// lowers it (money of the partner's nature, returned goods, a negative opening
// debt) pays the oldest of those first: the opening debt, then the bills by
// date and record order. What is left of each is aged by its date against the
// day: 0–30, 31–60, 61–90 and over 90 days; the opening debt has no date and
// counts as over 90 days. A partner who has paid more than he owes shows the
// credit (negative) as current (0–30). Bills and money dated after the day do
// not count.
#include "core/common/money.h"
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/common/rowset.h"
#include "core/db/database.h"
#include "core/session/session.h"

#include <QDate>

namespace th::statements {

struct AgeingRequest {
    QDate asOf;          // the working date
    int partnerType = 1; // 1 customers, 0 suppliers
};

inline constexpr int kAgeingBuckets = 4;

// One partner's debt split by age: [0] 0–30 days … [3] over 90 days.
struct AgeingFigures {
    Money buckets[kAgeingBuckets];
    Money total() const;
};

// Columns: CustomerName, AgeingTotal, Ageing30, Ageing60, Ageing90, AgeingOver
// (amounts as doubles, rounded to cents), one row per partner with an open debt
// or credit, by name. Partners the filter hides are left out.
RowSet ageingReport(Database &db, const OwnerFilter &filter, const AgeingRequest &request, Outcome &outcome,
                    const ProgressFn &progress = {});
// The column titles: "客户名称"/"供应商名称", "欠款合计", "0-30天", "31-60天",
// "61-90天", "90天以上".
QStringList ageingTitles(int partnerType);
// "客户账龄分析" / "供应商账龄分析".
QString ageingTitle(int partnerType);

// The matching of one partner: `opening` the opening debt, `raised` the amounts
// of the debt-raising bills in date order with their dates, `paid` everything
// that lowers the debt (positive). Exposed for the overview and the tests.
AgeingFigures ageDebt(const Money &opening, const QVector<std::pair<QDate, Money>> &raised, const Money &paid,
                      const QDate &asOf);
// The same from the raised amounts summed per bucket (the order within a bucket
// does not change what stays open in it).
AgeingFigures ageBuckets(const Money &opening, const Money (&raised)[kAgeingBuckets], const Money &paid);

} // namespace th::statements
