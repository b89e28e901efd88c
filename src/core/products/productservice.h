#pragma once
// The product catalogue: reading, checking, adding, changing and deleting one
// product, its stock on a day, the stock list and the stock warning list.
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/common/rowset.h"
#include "core/costing/costmethod.h"
#include "core/db/database.h"
#include "core/products/productsearch.h"

#include <QDate>
#include <QString>
#include <optional>

namespace th::products {

// Messages of the product editor and lists.
inline const QString kMsgSerialEmpty = QStringLiteral("货品编号不能为空");
inline const QString kMsgNameEmpty = QStringLiteral("货品名称不能为空");
inline const QString kMsgTypeEmpty = QStringLiteral("货品规格不能为空");
inline const QString kMsgPriceInBad = QStringLiteral("进货单价格式有误，请重新输入");
inline const QString kMsgPriceInDecimals = QStringLiteral("进货单价内容可能有误，请重新输入");
inline const QString kMsgPriceOutBad = QStringLiteral("出货单价格式有误，请重新输入");
inline const QString kMsgPriceOutDecimals = QStringLiteral("出货单价可能有误，请重新输入");
inline const QString kMsgOriginalBad = QStringLiteral("期初库存格式有误，请重新输入");
inline const QString kMsgWarnBad = QStringLiteral("报警数量格式有误，请重新输入");
inline const QString kMsgWarnTooLarge = QStringLiteral("报警数量过大，请重新输入");
inline const QString kMsgExists = QStringLiteral("该货品已经存在，请修改货品编号");
inline const QString kMsgAdded = QStringLiteral("货品记录新增成功");
inline const QString kMsgChanged = QStringLiteral("记录修改成功");
inline const QString kMsgReadFailed = QStringLiteral("货品读入失败");
inline const QString kMsgNotFoundEdit = QStringLiteral("找不到要修改的记录");
inline const QString kMsgNotFoundDelete = QStringLiteral("找不到要删除的记录");
inline const QString kMsgAskDelete = QStringLiteral("确实要删除该货品吗？");
inline const QString kTitleDelete = QStringLiteral("删除警告");
inline const QString kMsgListFailed = QStringLiteral("数据库打开出错");
inline const QString kMsgSelectFirst = QStringLiteral("请先选中需要修改的记录");

// Object names of the editor's inputs; a failed check names the one to focus.
namespace field {
inline const QString kSerial = QStringLiteral("EditSerial");
inline const QString kClass = QStringLiteral("EditClass");
inline const QString kName = QStringLiteral("EditName");
inline const QString kType = QStringLiteral("EditType");
inline const QString kPriceIn = QStringLiteral("EditPriceIn");
inline const QString kPriceOut = QStringLiteral("EditPriceOut");
inline const QString kUnit = QStringLiteral("EditUnit");
inline const QString kOriginal = QStringLiteral("EditOriginal");
inline const QString kWarnNum = QStringLiteral("EditWarnNum");
inline const QString kRemark = QStringLiteral("EditRemark");
inline const QString kBarcode = QStringLiteral("EditBarcode");
} // namespace field

// The editor's ten texts and the picture path, as typed.
struct ProductInput {
    QString serial;
    QString productClass;
    QString name;
    QString type;
    QString priceIn = QStringLiteral("0");
    QString priceOut = QStringLiteral("0");
    QString unit;
    QString original = QStringLiteral("0");
    QString warnNum = QStringLiteral("0");
    QString remark;
    QString picture;
    QString barcode; // "条码": empty, a retail number or another code (see barcodes.h)
};

// The input converted to the stored values.
struct ProductValues {
    double priceIn = 0;
    double priceOut = 0;
    double original = 0;
    int warnNum = 0;
};

// The checks before a save, in the editor's order; a text of digits and points
// that is still no number ("1.2.3") is refused after them.
Outcome check(const ProductInput &in, ProductValues *values = nullptr);

// Fills `out` from the stored row (prices and opening stock as amount text);
// `stamp` receives what was seen, for update().
Outcome load(Database &db, qint64 productIndex, ProductInput &out, QByteArray *stamp = nullptr);
// Checks, refuses a number already in use, appends the row. With `withPicture`
// false the row gets no picture (save and add next).
Outcome add(Database &db, const ProductInput &in, bool withPicture = true, qint64 *newIndex = nullptr);
// Checks, refuses a number used by another product, rewrites the row. With the
// stamp `seen` of load(), a row changed since is refused ("记录已被其他用户修改，
// 请重新打开") and left as it is; `stamp` then receives the row's new stamp.
Outcome update(Database &db, qint64 productIndex, const ProductInput &in, const QByteArray &seen = {},
               QByteArray *stamp = nullptr);
// Found / not found ("找不到要删除的记录") / database error, before asking.
Outcome checkDeletable(Database &db, qint64 productIndex);
Outcome remove(Database &db, qint64 productIndex);

// The product a typed or scanned code names: the product of that number, else
// the product of that barcode. Empty when none (or on a database error, in `outcome`).
// Bill lines, the product chooser and stock counts all look products up here.
QString lookupCode(Database &db, const QString &code, Outcome &outcome);

// A new in-store EAN-13 ("20"-"29", right check digit) no product uses yet.
QString generateBarcode(Database &db, Outcome &outcome);

// Opening stock plus the signed line quantities of bills dated on or before `day`.
std::optional<double> stockQuantity(Database &db, const QString &serial, const QDate &day);

// Stock list order: by number, by class, by name.
enum class ListOrder { Serial = 0, Class = 1, Name = 2 };

// Every product (narrowed by the search) with ProductCount and ProductSum on `day`,
// the value at the reference purchase price or at the moving average (`cost`).
// A cancel through `progress` gives no rows and the outcome kMsgCancelled.
RowSet stockList(Database &db, const QDate &day, const ProductSearch &search, ListOrder order,
                 Outcome &outcome, const ProgressFn &progress = {},
                 costing::CostMethod cost = costing::CostMethod::Reference);
// Products whose stock on `day` is at or below their warning quantity.
RowSet stockWarning(Database &db, const QDate &day, Outcome &outcome, const ProgressFn &progress = {});
// Distinct values of one product column for the search boxes.
QStringList distinctValues(Database &db, const QString &column, Outcome &outcome);

// The bound day after `day`: dates before it are on or before `day`.
QVariant dayAfter(const QDate &day);

} // namespace th::products
