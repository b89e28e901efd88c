#pragma once
// The two reports of the stock adjustments: "盘点报告" (each count with its
// totals) and "报损明细" (the write-off lines by product, reason and period).
// Both give one row per entry and a total row; the windows and the command
// line show the same columns with the same titles.
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/common/rowset.h"
#include "core/db/database.h"

#include <QDate>

namespace th::stockcount {

struct ReportColumn {
    QString field;
    QString title;
    bool number = false;
};

// Invalid dates leave that end open; both ends are included.
struct Period {
    QDate from;
    QDate to;
};

// CountIndex, CountDate, CountState, CountScope, CountUser, BillSerial,
// CountLines (products in the count), CountCounted, DiffLines, GainSum,
// LossSum (negative), NetSum; counts by date, then a total row ("合计").
const QList<ReportColumn> &countReportColumns();
RowSet countReport(Database &db, const Period &period, Outcome &outcome, const ProgressFn &progress = {});

// BillCreateTime, BillSerial, StoreSerial, StoreName, StoreType, StoreUnit,
// Reason, StoreNumber (signed), StorePrice, StoreValue (signed), BillPower;
// by product, reason and date, then a total row. `reason` narrows to one reason.
const QList<ReportColumn> &writeOffReportColumns();
RowSet writeOffReport(Database &db, const Period &period, const QString &reason, Outcome &outcome,
                      const ProgressFn &progress = {});

} // namespace th::stockcount
