#pragma once
// Stocktaking: a count is started over all products or a selection, freezes the
// book quantities as of its count date, takes the counted quantities (typed or
// scanned) and, when finished, posts one "库存盘点单" whose lines make the stock
// at the count date equal to what was counted. Everything lives in the account
// set (tables StockCount and StockCountLine), so a count started on one station
// can be resumed and finished on another; an unfinished count changes no stock.
#include "core/common/outcome.h"
#include "core/common/rowset.h"
#include "core/db/database.h"

#include <QDate>
#include <optional>

namespace th::stockcount {

inline const QString kStateOpen = QStringLiteral("盘点中");
inline const QString kStateDone = QStringLiteral("已完成");

inline const QString kMsgNoProducts = QStringLiteral("没有符合条件的货品，不能开始盘点");
inline const QString kMsgOverlap =
    QStringLiteral("货品“%1”正在第 %2 号盘点中（盘点日期 %3，%4 开始），请先完成或取消那次盘点");
inline const QString kMsgCountGone = QStringLiteral("该盘点已经完成或已被取消");
inline const QString kMsgNegative = QStringLiteral("实盘数量不能为负数，请重新输入");
inline const QString kMsgProductGone = QStringLiteral("货品“%1”已被删除，不能录入实盘数量");
inline const QString kMsgNotInCount = QStringLiteral("货品“%1”不在本次盘点的范围内");
inline const QString kMsgUnknownCode = QStringLiteral("找不到编号为“%1”的货品");
inline const QString kMsgNoDifference = QStringLiteral("实盘数量与帐面数量一致，没有盘盈盘亏，未生成盘点单");
inline const QString kMsgPosted = QStringLiteral("盘点完成，已生成库存盘点单 %1，共 %2 种货品有差异");
inline const QString kQuestionFinish =
    QStringLiteral("完成盘点后将按实盘数量生成库存盘点单，本次盘点不能再修改。确定完成盘点吗？");
inline const QString kNoteUncounted =
    QStringLiteral("\n（%1 种货品未录入实盘数量，按帐面数量处理，不生成差异）");
inline const QString kQuestionCancel = QStringLiteral("取消盘点将删除本次盘点的全部录入，确定取消吗？");
inline const QString kTitleFinish = QStringLiteral("完成盘点");
inline const QString kTitleCancel = QStringLiteral("取消盘点");

// Which products a count covers: an exact class and a text found in the
// product number or name; both empty is every product.
struct Scope {
    QString productClass;
    QString text;
    // The scope as the count list shows it.
    QString describe() const;
};

struct CountInfo {
    qint64 index = 0;
    QDate date;
    QString state;
    QString scope;
    QString user;
    QString started;
    qint64 bill = 0; // the posted "库存盘点单", 0 when none
};

// A count's lines with the live figures: LineIndex, LineSerial, LineClass,
// LineName, LineType, LineUnit, LineBook, LineCounted (null until counted),
// LineDiff (null until counted), LinePrice (the product's purchase price),
// LineValue, LineGone (1 when the product was deleted since the start).
RowSet lines(Database &db, qint64 count, Outcome &outcome);

// Signed like the lines' values: a gain positive, a loss negative.
struct Totals {
    double gain = 0;    // 盘盈金额, >= 0
    double loss = 0;    // 盘亏金额, <= 0
    double net() const; // 净差额
    int uncounted = 0;
};
Totals totals(const RowSet &lines);

// Starts a count dated `date` by `user`; refused when no product matches or a
// product of the selection is in another unfinished count (the message names it).
Outcome start(Database &db, const QDate &date, const Scope &scope, const QString &user, qint64 &count);
std::optional<CountInfo> info(Database &db, qint64 count, Outcome &outcome);
// Unfinished counts, oldest first: CountIndex, CountDate, CountScope, CountUser, CountStarted.
RowSet openCounts(Database &db, Outcome &outcome);

// The product a typed or scanned code names (its product number, else its
// barcode), or empty.
// The one place a code is matched, so that other codes can be added here.
QString productForCode(Database &db, const QString &code, Outcome &outcome);

// Sets the counted quantity of one product of the count; empty text clears it.
// "1.2.3" or a negative number is refused with the message to show.
Outcome setCounted(Database &db, qint64 count, const QString &serial, const QString &typed);
// A scan: adds `step` (1 for a plain scan) to the product the code names.
// `serial` receives the product number on success.
Outcome scan(Database &db, qint64 count, const QString &code, const QString &step, QString *serial = nullptr);

struct Finished {
    qint64 bill = 0; // 0 when there was no difference
    QString serial;  // the bill's number
    int lines = 0;
    Totals totals;
};
// Posts the count in one transaction: one "库存盘点单" dated the count date with
// a line per counted product whose counted quantity differs from its book
// quantity as of the count date (read again now, so bills entered meanwhile
// with an earlier date are accounted for); the counted lines keep that book
// quantity. The outcome's message says what was done (kMsgPosted or kMsgNoDifference).
Outcome finish(Database &db, qint64 count, const QString &user, const QDate &today, Finished &out);
// Removes an unfinished count with its lines.
Outcome cancel(Database &db, qint64 count);
// Inside the transaction that deletes goods bill `bill`: the finished count that
// posted it is open again with its counted quantities, to be finished anew (the
// book quantities are read again then, so nothing is corrected twice) or
// cancelled. A bill that no count posted changes nothing.
Outcome reopenForDeletedBill(Database &db, qint64 bill);

} // namespace th::stockcount
