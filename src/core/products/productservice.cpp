/*
 * Validates, stores, journals and deletes product rows, and computes stock from the bill lines.
 * add, update and remove each run inside one transaction. Each checks the input with check, then
 * uniqueness of number and barcode, then writes the row, then records a before/after image through
 * the history journal before committing. update refuses a row whose rowstamp no longer matches the
 * stamp that load handed out. Stock is always the opening stock plus the line quantities up to a
 * day. stockSums supplies those quantities to stockList and stockWarning, and stockQuantity
 * computes the same figure for one product in SQL. The remaining functions serve scans, generated
 * in-store barcodes and the search combo lists.
 */
#include "core/products/productservice.h"

#include "core/common/numbers.h"
#include "core/costing/averagecost.h"
#include "core/db/collation.h"
#include "core/db/query.h"
#include "core/db/rowstamp.h"
#include "core/history/journal.h"
#include "core/history/recyclebin.h"
#include "core/products/barcodes.h"

#include <QHash>
#include <cmath>
#include <limits>

namespace th::products {

namespace {
// The row's current image as JSON, used as the before or after state of a journal entry; a read
// failure lands in o.
QJsonObject productRow(Database &db, qint64 productIndex, Outcome &o)
{
    return history::rowOf(db, QStringLiteral("Product"), QStringLiteral("ProductIndex"), productIndex, &o);
}

// On delete the after image stays empty, since the row is already gone. For add and edit it is
// read back, so this must run after the write and inside the same transaction.
Outcome journalProduct(Database &db, const QString &action, qint64 productIndex, const QJsonObject &before)
{
    Outcome o;
    const QJsonObject after =
        action == history::kActionDelete ? QJsonObject() : productRow(db, productIndex, o);
    if (!o)
        return o;
    return history::recordRow(db, action, history::kKindProduct, productIndex,
                              QStringLiteral("ProductSerial"), before, after);
}
} // namespace

namespace {

// At most four characters after the first point.
bool decimalsWithinFour(const QString &text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // "1.2345" passes and "1.23456" (five after the point) fails. Text without a point passes
    // whatever its length.
    return dot < 0 || text.size() - dot - 1 <= 4;
}

// The columns load reads, named so each field is fetched by column name rather than position.
const QString kProductColumns = QStringLiteral(
    "ProductIndex,ProductSerial,ProductClass,ProductName,ProductType,ProductUnit,ProductOriginal,"
    "ProductPriceIn,ProductPriceOut,ProductWarnNum,ProductPicture,ProductRemark,ProductBarcode");

// add may pass withPicture false, which stores an empty picture; update always writes the picture
// from the input.
ColumnValues rowValues(const ProductInput &in, const ProductValues &v, bool withPicture)
{
    ColumnValues cols{{"ProductSerial", in.serial},    {"ProductClass", in.productClass},
                      {"ProductName", in.name},        {"ProductType", in.type},
                      {"ProductUnit", in.unit},        {"ProductRemark", in.remark},
                      {"ProductPriceIn", v.priceIn},   {"ProductPriceOut", v.priceOut},
                      {"ProductOriginal", v.original}, {"ProductWarnNum", v.warnNum}};
    cols.append({QStringLiteral("ProductPicture"), withPicture ? in.picture : QString()});
    cols.append({QStringLiteral("ProductBarcode"), in.barcode});
    return cols;
}

// A barcode must be readable and name one product only: refused when another
// product carries it, as its barcode or as its number (a scan finds numbers first).
Outcome checkBarcodeFree(Query &q, const QString &barcode, qint64 exceptIndex)
{
    // An empty barcode passes the format check and then returns before any query, so any number of
    // products may have none.
    if (Outcome o = barcodes::checkProductCode(barcode); !o)
        return Outcome::fail(o.message, field::kBarcode);
    if (barcode.isEmpty())
        return Outcome::success();
    // The barcode is also compared with other products' numbers, so a barcode equal to another
    // product's ProductSerial is refused too. add passes 0 as exceptIndex.
    const QVariant other =
        q.scalar(QStringLiteral("SELECT ProductName FROM Product WHERE ProductIndex > 1 AND "
                                "ProductIndex <> ? AND (ProductBarcode = ? OR ProductSerial = ?) "
                                "ORDER BY ProductIndex"),
                 {exceptIndex, barcode, barcode});
    if (!q.outcome().ok)
        return Outcome::fail(kMsgOpenFailed, {}, q.outcome().detail);
    if (other.isValid())
        return Outcome::fail(
            QStringLiteral("条码“%1”已被货品“%2”使用，请换一个条码").arg(barcode, other.toString()),
            field::kBarcode);
    return Outcome::success();
}

// -1 on a database error, else the number of products holding `serial`
// other than `exceptIndex`.
int countSerial(Query &q, const QString &serial, qint64 exceptIndex)
{
    // count(*) always yields a row; the -1 default only covers a scalar that returns nothing.
    const QVariant n =
        q.scalar(QStringLiteral("SELECT count(*) FROM Product WHERE ProductSerial = ? AND ProductIndex <> ?"),
                 {serial, exceptIndex}, QVariant(-1));
    if (!q.outcome().ok)
        return -1;
    return n.toInt();
}

} // namespace

// Used as an exclusive upper bound: a bill counts for a day when its time is before the start of
// the next day.
QVariant dayAfter(const QDate &day)
{
    return toSqlDate(day.addDays(1));
}

namespace {

// Line quantities per product number up to `day`, narrowed to the searched products.
bool stockSums(Database &db, const QDate &day, const SqlCondition &search, QHash<QString, double> &out,
               Outcome &outcome, const ProgressFn &progress)
{
    // A statement stopped by a cancel fails too: the outcome says it was a cancel.
    const auto stopped = [&](int percent, const Outcome &failure) {
        // reportProgress returning false means the user cancelled; the outcome then becomes
        // kMsgCancelled instead of the failure given. The lambda returns true when the caller must
        // stop.
        outcome = reportProgress(progress, percent) ? failure : Outcome::fail(kMsgCancelled);
        return !outcome.ok;
    };
    if (stopped(10, Outcome::success()))
        return false;
    // Every line's quantity per product, less the lines that do not count on `day`:
    // those of bills dated later (the bills found through the date index; on the
    // usual working date there are none) and those whose bill is gone (in the
    // form each engine reads fastest, see Dialect::unmatched). The
    // first sum is read from the Store index alone; the two taken away are
    // usually empty. Joining every line to its bill instead costs one random
    // read of the bills per line, several times the whole of this.
    QString narrow;
    Binds searchBinds;
    // The search texts narrow the lines through a subquery on Product. The same binds follow each
    // statement's own binds, so their order must match the SQL.
    if (!search.sql.isEmpty()) {
        narrow =
            QStringLiteral(" AND StoreSerial IN (SELECT ProductSerial FROM Product WHERE ProductIndex > 1") +
            search.sql + QLatin1Char(')');
        searchBinds = search.binds;
    }
    const QString sums = QStringLiteral("SELECT StoreSerial, Sum(StoreNumber), count(*) FROM Store WHERE ");
    const QString group = QStringLiteral(" GROUP BY StoreSerial");
    // The first statement adds every line, and the next two take away lines of bills dated from
    // the next day on or undated, and lines whose bill is missing. Example: lines of 5 and 3 where
    // the 3 sits on a later bill give 8 - 3 = 5.
    const std::pair<QString, Binds> statements[] = {
        {sums + QStringLiteral("1 = 1") + narrow + group, searchBinds},
        {sums +
             QStringLiteral("StoreBill IN (SELECT BillIndex FROM Bill WHERE BillCreateTime >= ? OR "
                            "BillCreateTime IS NULL)") +
             narrow + group,
         Binds{dayAfter(day)} + searchBinds},
        {sums +
             db.dialect().unmatched(QStringLiteral("Store"), QStringLiteral("StoreBill"),
                                    QStringLiteral("Bill"), QStringLiteral("BillIndex")) +
             narrow + group,
         searchBinds}};
    struct Part {
        double qty = 0;
        qint64 lines = 0;
    };
    QHash<QString, Part> all;
    Query q(db);
    int percent = 10;
    for (const auto &[sql, binds] : statements) {
        // Only the first pass, entered at 10 percent, adds; the later passes subtract. percent
        // then reaches 40, 70 and 100 after the three statements.
        const double sign = percent == 10 ? 1.0 : -1.0;
        percent += 30;
        if (!q.open(sql, binds, kMsgListFailed)) {
            stopped(percent, q.outcome());
            return false;
        }
        while (q.next()) {
            Part &p = all[q.raw().value(0).toString()];
            p.qty += sign * q.raw().value(1).toDouble();
            // Line counts are subtracted too. A product whose every line is taken away ends with 0
            // lines and gets no sum, even if some quantities left a remainder.
            p.lines += qint64(sign) * q.raw().value(2).toLongLong();
        }
        if (stopped(percent, Outcome::success()))
            return false;
    }
    // A product without a counted line has no sum (its stock is its opening stock).
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (it->lines > 0)
            out.insert(it.key(), it->qty);
    return !stopped(100, Outcome::success());
}

// Rounded to 3 decimals, halves to even on the decimal value.
double round3(const Money &x)
{
    // Adding 0.0 turns a rounded -0.0 into 0.0, so a zero never shows as "-0".
    return x.rounded(3).toDouble() + 0.0;
}

} // namespace

// Checks run in order, and the first failure is returned with the field to focus: required texts,
// then the shape of each number, then reading its value, then the warning quantity. values is
// written only when everything passed.
Outcome check(const ProductInput &in, ProductValues *values)
{
    if (in.serial.isEmpty())
        return Outcome::fail(kMsgSerialEmpty, field::kSerial);
    if (in.name.isEmpty())
        return Outcome::fail(kMsgNameEmpty, field::kName);
    if (in.type.isEmpty())
        return Outcome::fail(kMsgTypeEmpty, field::kType);
    // Full-width digits and points and blanks around them read as typed.
    const QString priceInText = normalizedNumberText(in.priceIn);
    const QString priceOutText = normalizedNumberText(in.priceOut);
    const QString originalText = normalizedNumberText(in.original);
    if (!isDecimal(priceInText))
        return Outcome::fail(kMsgPriceInBad, field::kPriceIn);
    if (!decimalsWithinFour(priceInText))
        return Outcome::fail(kMsgPriceInDecimals, field::kPriceIn);
    if (!isDecimal(priceOutText))
        return Outcome::fail(kMsgPriceOutBad, field::kPriceOut);
    if (!decimalsWithinFour(priceOutText))
        return Outcome::fail(kMsgPriceOutDecimals, field::kPriceOut);
    if (!isDecimal(originalText))
        return Outcome::fail(kMsgOriginalBad, field::kOriginal);
    if (!isDigits(in.warnNum))
        return Outcome::fail(kMsgWarnBad, field::kWarnNum);

    // Texts of digits and points that are still no number, or hold more than
    // 15 digits, are refused here, before anything is written.
    auto read = [](const QString &text, const QString &typed, std::optional<double> &value) {
        NumberFault fault = NumberFault::None;
        value = readTypedNumber(text, &fault, false);
        if (fault == NumberFault::TooLarge)
            return kMsgTooLarge;
        return value ? QString() : notANumberMessage(typed);
    };
    std::optional<double> priceIn, priceOut, original;
    if (const QString m = read(priceInText, in.priceIn, priceIn); !m.isEmpty())
        return Outcome::fail(m, field::kPriceIn);
    if (const QString m = read(priceOutText, in.priceOut, priceOut); !m.isEmpty())
        return Outcome::fail(m, field::kPriceOut);
    if (const QString m = read(originalText, in.original, original); !m.isEmpty())
        return Outcome::fail(m, field::kOriginal);
    bool ok = false;
    // toLongLong fails on more digits than fit in 64 bits. A value such as "3000000000" fits but
    // exceeds int and is refused as too large.
    const qlonglong warn = in.warnNum.toLongLong(&ok);
    if (!ok || warn > std::numeric_limits<int>::max())
        return Outcome::fail(kMsgWarnTooLarge, field::kWarnNum);
    // Each optional holds a value here, because read returned an empty message only when it set
    // one.
    if (values)
        *values = ProductValues{*priceIn, *priceOut, *original, int(warn)};
    return Outcome::success();
}

// Fills the edit form's texts from a stored product; prices come back through amountText as
// display text.
Outcome load(Database &db, qint64 productIndex, ProductInput &out, QByteArray *stamp)
{
    Query q(db);
    if (!q.open(QStringLiteral("SELECT %1 FROM Product WHERE ProductIndex = ?").arg(kProductColumns),
                {productIndex}, kMsgReadFailed))
        return q.outcome();
    // Indexes of 1 or below read as not found even when such a row exists.
    if (!q.next() || productIndex <= 1)
        return Outcome::fail(kMsgNotFoundEdit);
    out.serial = q.text(QStringLiteral("ProductSerial"));
    out.productClass = q.text(QStringLiteral("ProductClass"));
    out.name = q.text(QStringLiteral("ProductName"));
    out.type = q.text(QStringLiteral("ProductType"));
    out.unit = q.text(QStringLiteral("ProductUnit"));
    out.priceIn = amountText(q.number(QStringLiteral("ProductPriceIn")));
    out.priceOut = amountText(q.number(QStringLiteral("ProductPriceOut")));
    out.original = amountText(q.number(QStringLiteral("ProductOriginal")));
    out.warnNum = QString::number(q.integer(QStringLiteral("ProductWarnNum")));
    out.remark = q.text(QStringLiteral("ProductRemark"));
    out.picture = q.text(QStringLiteral("ProductPicture"));
    out.barcode = q.text(QStringLiteral("ProductBarcode"));
    // This stamp is what update later expects back as seen to detect a change made in between.
    if (stamp)
        *stamp = rowstamp::of(db, QStringLiteral("Product"), QStringLiteral("ProductIndex"), productIndex);
    return Outcome::success();
}

// The serial and barcode checks and the insert share the transaction, so another writer cannot
// slip the same number in between.
Outcome add(Database &db, const ProductInput &in, bool withPicture, qint64 *newIndex)
{
    ProductValues v;
    Outcome o = check(in, &v);
    if (!o)
        return o;
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Query q(db);
    const int n = countSerial(q, in.serial, 0);
    if (n < 0)
        return Outcome::fail(kMsgOpenFailed, {}, q.outcome().detail);
    if (n > 0)
        return Outcome::fail(kMsgExists, field::kSerial);
    if (Outcome b = checkBarcodeFree(q, in.barcode, 0); !b)
        return b;
    // A negative key means the insert failed.
    const qint64 key = q.insert(QStringLiteral("Product"), rowValues(in, v, withPicture));
    if (key < 0)
        return q.outcome();
    // Returning before commit leaves the insert uncommitted, so the row and its journal entry are
    // written together or not at all.
    if (Outcome j = journalProduct(db, history::kActionAdd, key, {}); !j)
        return j;
    if (!t.commit())
        return t.outcome();
    // newIndex is set only after a successful commit.
    if (newIndex)
        *newIndex = key;
    return Outcome::success();
}

// seen is the stamp from load. Once another change has altered the row, rowstamp::check refuses
// the update instead of overwriting it.
Outcome update(Database &db, qint64 productIndex, const ProductInput &in, const QByteArray &seen,
               QByteArray *stamp)
{
    ProductValues v;
    Outcome o = check(in, &v);
    if (!o)
        return o;
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Query q(db);
    if (!q.open(
            QStringLiteral("SELECT ProductSerial FROM Product WHERE ProductIndex = ? AND ProductIndex > 1"),
            {productIndex}))
        return q.outcome();
    if (!q.next())
        return Outcome::fail(kMsgNotFoundEdit);
    const QString current = q.text(QStringLiteral("ProductSerial"));
    if (Outcome c = rowstamp::check(db, QStringLiteral("Product"), QStringLiteral("ProductIndex"),
                                    productIndex, seen);
        !c)
        return c;
    // An unchanged number skips the duplicate count, so a product already sharing its number with
    // another can still be edited.
    if (in.serial != current) {
        const int n = countSerial(q, in.serial, productIndex);
        if (n < 0)
            return Outcome::fail(kMsgOpenFailed, {}, q.outcome().detail);
        if (n > 0)
            return Outcome::fail(kMsgExists, field::kSerial);
    }
    if (Outcome b = checkBarcodeFree(q, in.barcode, productIndex); !b)
        return b;
    // The before image must be read before the UPDATE, because the journal entry pairs it with the
    // row read back afterwards.
    const QJsonObject before = productRow(db, productIndex, o);
    if (!o)
        return o;
    if (q.update(QStringLiteral("Product"), rowValues(in, v, true), QStringLiteral("ProductIndex"),
                 productIndex) < 0)
        return q.outcome();
    if (Outcome j = journalProduct(db, history::kActionEdit, productIndex, before); !j)
        return j;
    // The new stamp is taken inside the transaction, but handed out only after the commit
    // succeeds.
    const QByteArray after =
        rowstamp::of(db, QStringLiteral("Product"), QStringLiteral("ProductIndex"), productIndex);
    if (!t.commit())
        return t.outcome();
    if (stamp)
        *stamp = after;
    return Outcome::success();
}

// Only checks that the product exists; the count is 0 for indexes of 1 or below.
Outcome checkDeletable(Database &db, qint64 productIndex)
{
    Query q(db);
    const QVariant n =
        q.scalar(QStringLiteral("SELECT count(*) FROM Product WHERE ProductIndex = ? AND ProductIndex > 1"),
                 {productIndex}, QVariant(-1));
    if (!q.outcome().ok)
        return q.outcome();
    if (n.toInt() <= 0)
        return Outcome::fail(kMsgNotFoundDelete);
    return Outcome::success();
}

// The before image and the recycle bin copy are both taken before the DELETE, inside the same
// transaction, so a failed delete leaves neither behind.
Outcome remove(Database &db, qint64 productIndex)
{
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Outcome o;
    const QJsonObject before = productRow(db, productIndex, o);
    if (!o)
        return o;
    // Kept whole in the recycle bin.
    if (productIndex > 1)
        if (Outcome b = bin::keepProduct(db, productIndex); !b)
            return b;
    Query q(db);
    const int n = q.exec(QStringLiteral("DELETE FROM Product WHERE ProductIndex = ? AND ProductIndex > 1"),
                         {productIndex});
    if (n < 0)
        return q.outcome();
    // Zero rows deleted means the product was already gone, or its index is 1 or below.
    if (n == 0)
        return Outcome::fail(kMsgNotFoundDelete);
    if (Outcome j = journalProduct(db, history::kActionDelete, productIndex, before); !j)
        return j;
    return t.commit() ? Outcome::success() : t.outcome();
}

// Numbers are tried before barcodes, so a code that is one product's number and another's barcode
// finds the first. An empty result with a success outcome means no product matched.
QString lookupCode(Database &db, const QString &code, Outcome &outcome)
{
    outcome = Outcome::success();
    if (code.isEmpty())
        return {};
    Query q(db);
    for (const QString &column : {QStringLiteral("ProductSerial"), QStringLiteral("ProductBarcode")}) {
        const QVariant serial = q.scalar(
            QStringLiteral(
                "SELECT ProductSerial FROM Product WHERE ProductIndex > 1 AND %1 = ? ORDER BY ProductIndex")
                .arg(column),
            {code});
        if (!q.outcome().ok) {
            outcome = q.outcome();
            return {};
        }
        if (serial.isValid())
            return serial.toString();
    }
    return {};
}

// max works on text here. Every candidate has 13 characters, so for digit strings text order
// equals numeric order; nextInStore restarts the range when the highest is not all digits.
QString generateBarcode(Database &db, Outcome &outcome)
{
    Query q(db);
    QVariant highest = q.scalar(QStringLiteral("SELECT max(ProductBarcode) FROM Product WHERE "
                                               "length(ProductBarcode) = 13 AND ProductBarcode >= ? AND "
                                               "ProductBarcode <= ?"),
                                {QStringLiteral("2000000000000"), QStringLiteral("2999999999999")});
    outcome = q.outcome();
    if (!outcome.ok)
        return {};
    QString code = barcodes::nextInStore(highest.toString());
    // A product numbered like the next code would shadow it; pass over such numbers.
    while (!code.isEmpty()) {
        const QVariant taken = q.scalar(
            QStringLiteral("SELECT ProductIndex FROM Product WHERE ProductSerial = ? OR ProductBarcode = ?"),
            {code, code});
        if (!(outcome = q.outcome()).ok)
            return {};
        if (!taken.isValid())
            return code;
        code = barcodes::nextInStore(code);
    }
    outcome = Outcome::fail(QStringLiteral("店内条码已经用完"));
    return {};
}

// Returns nullopt both on a query error and when no product has this number. Lines join their
// bill, so undated bills and missing bills do not count, as in stockSums.
std::optional<double> stockQuantity(Database &db, const QString &serial, const QDate &day)
{
    Query q(db);
    if (!q.open(QStringLiteral(
                    "SELECT ProductOriginal, (SELECT Round(Sum(StoreNumber),3) FROM Store JOIN Bill ON "
                    "Bill.BillIndex = Store.StoreBill WHERE StoreSerial = ? AND Bill.BillCreateTime < ?) "
                    "AS Qty FROM Product WHERE ProductSerial = ? AND ProductIndex > 1"),
                {serial, dayAfter(day), serial}))
        return std::nullopt;
    if (!q.next())
        return std::nullopt;
    return q.number(QStringLiteral("ProductOriginal")) + q.number(QStringLiteral("Qty"));
}

RowSet stockList(Database &db, const QDate &day, const ProductSearch &search, ListOrder order,
                 Outcome &outcome, const ProgressFn &progress, costing::CostMethod cost)
{
    const Dialect &d = db.dialect();
    const QString name = orderByName(d, QStringLiteral("ProductName"));
    const QString type = orderByName(d, QStringLiteral("ProductType"));
    // order picks one of three sorts: 0 by number, 1 by class, name and model, 2 by name and
    // model. qBound clamps any other value to 0 or 2.
    const QString orders[] = {QStringLiteral(" ORDER BY ProductSerial, %1, ProductIndex").arg(name),
                              QStringLiteral(" ORDER BY %1, %2, %3, ProductIndex")
                                  .arg(orderByName(d, QStringLiteral("ProductClass")), name, type),
                              QStringLiteral(" ORDER BY %1, %2, ProductIndex").arg(name, type)};
    const SqlCondition cond = search.condition(db.dialect());
    Query q(db);
    RowSet rows =
        q.fetch(QStringLiteral("SELECT ProductIndex, ProductSerial, ProductClass, ProductName, ProductType, "
                               "ProductUnit, ProductOriginal, ProductPriceIn, ProductPriceOut FROM Product "
                               "WHERE (ProductIndex > 1)") +
                    cond.sql + orders[qBound(0, int(order), 2)],
                cond.binds, kMsgListFailed);
    outcome = q.outcome();
    QHash<QString, double> sums;
    const bool average = cost == costing::CostMethod::Average;
    // With the average cost method, the sums report 0 to 25 percent and the average pass reports
    // 25 to 100.
    if (!outcome.ok || !stockSums(db, day, cond, sums, outcome, [&progress, average](int percent) {
            return reportProgress(progress, average ? percent / 4 : percent);
        }))
        return {};
    costing::AverageCost averages;
    if (average) {
        costing::PassRequest pass;
        pass.until = day;
        pass.products = cond;
        if (!averages.run(db, pass, outcome, progress, 25, 100))
            return {};
    }
    // Stock = opening stock + the lines' quantities; value at the purchase price
    // or at the moving average on `day`.
    rows.columns << QStringLiteral("ProductCount") << QStringLiteral("ProductSum");
    RowStore widened;
    widened.reserve(rows.size());
    // Columns used: r[1] number, r[6] opening stock, r[7] purchase price.
    for (QVariantList r : rows.rows) {
        const Money original = Money::fromDouble(r[6].toDouble());
        const Money price =
            average ? averages.product(r[1].toString()).average : Money::fromDouble(r[7].toDouble());
        const auto it = sums.constFind(r[1].toString());
        // A product without counted lines keeps its opening stock as its count and is valued at
        // price times opening stock, without the 3-decimal rounding.
        if (it == sums.constEnd()) {
            r << original.toDouble() + 0.0 << (price * original).toDouble() + 0.0;
        } else {
            // Example: opening 10 and lines summing to 2.5 give a count of 12.5, and at price 3
            // the value is 37.5.
            const Money count = Money::fromDouble(*it) + original;
            r << round3(count) << round3(price * count);
        }
        widened << r;
    }
    rows.rows = widened;
    return rows;
}

// Takes no product search, so every product is checked against its warning quantity.
RowSet stockWarning(Database &db, const QDate &day, Outcome &outcome, const ProgressFn &progress)
{
    Query q(db);
    RowSet all = q.fetch(
        QStringLiteral("SELECT ProductIndex, ProductSerial, ProductClass, ProductName, ProductType, "
                       "ProductUnit, ProductOriginal, ProductWarnNum FROM Product WHERE ProductIndex > 1 "
                       "ORDER BY ProductSerial, ProductIndex"),
        {}, kMsgListFailed);
    outcome = q.outcome();
    QHash<QString, double> sums;
    if (!outcome.ok || !stockSums(db, day, {}, sums, outcome, progress))
        return {};
    RowSet rows;
    rows.columns = all.columns;
    rows.columns << QStringLiteral("ProductCount");
    for (QVariantList r : all.rows) {
        const auto it = sums.constFind(r[1].toString());
        const double count = it == sums.constEnd()
                                 ? r[6].toDouble()
                                 : round3(Money::fromDouble(*it) + Money::fromDouble(r[6].toDouble()));
        // Listed at or below the warning quantity.
        if (count <= r[7].toDouble()) {
            r << count;
            rows.rows << r;
        }
    }
    return rows;
}

QStringList distinctValues(Database &db, const QString &column, Outcome &outcome)
{
    // The column name is spliced into the SQL text, so only these four names are accepted.
    static const QStringList allowed{QStringLiteral("ProductSerial"), QStringLiteral("ProductClass"),
                                     QStringLiteral("ProductName"), QStringLiteral("ProductType")};
    QStringList out;
    if (!allowed.contains(column)) {
        outcome = Outcome::fail(QStringLiteral("LoadCombo失败"));
        return out;
    }
    Query q(db);
    // GROUP BY yields each distinct value once, sorted with the dialect's name ordering.
    if (!q.open(QStringLiteral("SELECT %1 FROM Product WHERE ProductIndex > 1 GROUP BY %1 ORDER BY %2")
                    .arg(column, orderByName(db.dialect(), column)),
                {}, QStringLiteral("LoadCombo失败"))) {
        outcome = q.outcome();
        return out;
    }
    while (q.next())
        out << q.value(column).toString();
    outcome = Outcome::success();
    return out;
}

} // namespace th::products
