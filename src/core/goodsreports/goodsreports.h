#pragma once
// The goods-bill report of the main window ("货品单据报表": one row per bill,
// optionally with cost and profit), its line detail ("单据进出货明细") and the
// batch settling of a listed set of bills. Both lists cover the bills of the
// module's side (Session::partnerType) that the signed-in user may see.
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/common/rowset.h"
#include "core/costing/costmethod.h"
#include "core/db/database.h"
#include "core/goodsreports/billcriteria.h"
#include "core/session/session.h"

#include <QStringList>
#include <QVector>

namespace th::goodsreports {

inline const QString kMsgSettleFailed = QStringLiteral("单据批量结算失败，所有单据保持原状态");

// The order box "排序方式" of the report page, in its item order.
enum class BillOrder { Time, Kind, Amount, Serial, Partner, Salesman };
QStringList billOrderNames();

// Columns: BillIndex, BillSerial, BillKind, BillCreateTime (ISO text), BillUser,
// BillSum, BillMoney, [BillCost, BillEarn,] BillPower, BillState, BillRemark.
// Cost is the purchase price of every line of the bill (not only the lines a
// product search matched), lines without a product counting 0; profit is the
// total less the cost for a sale, plus the cost for every other kind.
// Bills without lines are not listed. Cancelled: empty set, outcome kMsgCancelled.
// The report's fields in column order, with or without the profit columns.
QStringList billReportFields(bool withProfit);
// At the moving average (`cost`), a bill's cost is the value its lines moved:
// a purchase at its amount, every other line at the average of its moment.
RowSet billReport(Database &db, const Session &session, const BillCriteria &criteria, BillOrder order,
                  bool withProfit, Outcome &outcome, const ProgressFn &progress = {},
                  costing::CostMethod cost = costing::CostMethod::Reference);

// The order box of the detail window, in its item order, and the field of each.
QStringList detailOrderNames();
QString detailOrderField(int order);

// One row per matching line: BillIndex, BillCreateTime, BillSerial, BillKind,
// BillUser, BillPower, StoreSerial, StoreClass, StoreName, StoreType, StoreUnit,
// StoreNumber (signed: stock out is negative), StorePrice, StoreSum, StoreRemark.
RowSet billDetail(Database &db, const Session &session, const BillCriteria &criteria, int order,
                  bool descending, Outcome &outcome, const ProgressFn &progress = {});

// The title shown over a column of the report or (detail) of the line detail.
QString columnTitle(const QString &field, bool detail = false);
QStringList columnTitles(const RowSet &rows, bool detail = false);

// Sets every given bill to "已结算" in one transaction: all of them or none.
Outcome settleBills(Database &db, const QVector<qint64> &billIndexes);

} // namespace th::goodsreports
