#include "core/goods/goodsbillservice.h"

#include "core/common/billnumbers.h"
#include "core/common/numbers.h"
#include "core/common/picklists.h"
#include "core/db/batch.h"
#include "core/db/collation.h"
#include "core/db/nextkey.h"
#include "core/db/query.h"
#include "core/db/rowstamp.h"
#include "core/goods/shownrow.h"
#include "core/goods/unfinishedbills.h"
#include "core/history/journal.h"
#include "core/history/recyclebin.h"
#include "core/partners/partnerservice.h"
#include "core/products/productservice.h"
#include "core/stockcount/stockcount.h"

#include <cmath>

namespace th::goods {

namespace {
// Quantities show unsigned, except on a stock adjustment where the sign tells a
// loss from a gain (binds: the adjustment kinds).
const QString kLineColumns = QStringLiteral(
    "StoreIndex,StoreSerial,StoreName,StoreType,StoreUnit,"
    "Case When (Select BillKind From Bill Where BillIndex = StoreBill) In (?,?) Then StoreNumber "
    "Else ABS(StoreNumber) End As StoreNumber2,StorePrice,StoreSum,StoreRemark");
Binds lineBinds(const QVariant &key)
{
    Binds b;
    for (const QString &k : adjustmentKinds())
        b << k;
    b << key;
    return b;
}

// The read of a bill's line total (bind: the bill), and the total it gives,
// rounded to cents. An adjustment's lines count with their quantity's sign:
// the bill's signed value.
QString linesTotalSql(const Dialect &dialect, bool adjustment)
{
    const QString sum =
        adjustment ? dialect.sumScaled(QStringLiteral("StoreSum"), QStringLiteral("StoreNumber >= 0")) +
                         QStringLiteral(" - ") +
                         dialect.sumScaled(QStringLiteral("StoreSum"), QStringLiteral("StoreNumber < 0"))
                   : dialect.sumScaled(QStringLiteral("StoreSum"));
    return QStringLiteral("Select %1 From Store Where StoreBill = ?").arg(sum);
}
double linesTotalOf(const QVariant &units)
{
    return Dialect::fromScaled(units.isNull() || !units.isValid() ? QVariant(0) : units)
               .rounded(2)
               .toDouble() +
           0.0;
}

const QString kProductClassSql =
    QStringLiteral("Select ProductClass From Product Where ProductSerial = ? Order By ProductIndex");
const QString kPartnerSql =
    QStringLiteral("Select CustomerIndex From Customer Where CustomerName = ? And CustomerIndex > 1");

// First column of the first row, or `fallback`.
QVariant first(const RowSet &r, const QVariant &fallback = {})
{
    return r.isEmpty() || r.rows.at(0).isEmpty() ? fallback : r.rows.at(0).at(0);
}

// An insert of `values` into `table`, handing back the row as stored.
QString insertSql(const QString &table, const ColumnValues &values, Binds &binds)
{
    QStringList columns, marks;
    for (const auto &[column, value] : values) {
        columns << column;
        marks << QStringLiteral("?");
        binds << value;
    }
    return QStringLiteral("Insert Into %1 (%2) Values (%3) Returning *")
        .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// An update of the row keyed `key`, handing back the row as stored.
QString updateSql(const QString &table, const ColumnValues &values, const QString &keyColumn, qint64 key,
                  Binds &binds)
{
    QStringList sets;
    for (const auto &[column, value] : values) {
        sets << column + QStringLiteral(" = ?");
        binds << value;
    }
    binds << key;
    return QStringLiteral("Update %1 Set %2 Where %3 = ? Returning *")
        .arg(table, sets.join(QStringLiteral(", ")), keyColumn);
}

// A row read as the journal keeps it, with `values` written over it.
QJsonObject rowWith(const QJsonObject &row, const ColumnValues &values)
{
    QJsonObject out = row;
    const QJsonObject written = history::objectOf(values);
    for (auto it = written.begin(); it != written.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// The lines after a write: `written` (a line's row as stored) in place of the
// line with its key, or added in key order; `removed` leaves out that line.
RowSet linesAfter(const RowSet &lines, const RowSet &written, qint64 removed = 0)
{
    RowSet out = lines;
    if (out.columns.isEmpty())
        out.columns = written.columns;
    const int keyColumn = out.columnIndex(QStringLiteral("StoreIndex"));
    if (keyColumn < 0)
        return out;
    if (written.isEmpty() && removed <= 0)
        return out;
    const QVariantList row = written.isEmpty() ? QVariantList() : written.rows.at(0);
    const qint64 key = written.isEmpty() ? 0 : row.value(keyColumn).toLongLong();
    RowStore kept;
    bool placed = written.isEmpty();
    for (int r = 0; r < out.rows.size(); ++r) {
        const qint64 k = out.rows.cell(r, keyColumn).toLongLong();
        if (removed > 0 && k == removed)
            continue;
        if (!placed && k >= key) {
            kept << row;
            placed = true;
            if (k == key)
                continue;
        }
        kept << out.rows.at(r);
    }
    if (!placed)
        kept << row;
    out.rows = kept;
    return out;
}

// The entry of a line write, under its bill's key (a bill's story holds its
// lines): the bill's number and the product's name it; the line's own key is
// among the fields. Its quantity is as the window of a bill of `kind` shows it.
history::Change lineChange(const QString &action, const QString &kind, qint64 storeIndex,
                           const QString &billSerial, QJsonObject before, QJsonObject after)
{
    const QJsonObject &named = after.isEmpty() ? before : after;
    const qint64 billIndex = named.value(QStringLiteral("StoreBill")).toVariant().toLongLong();
    const QString label =
        billSerial + QLatin1Char(' ') + named.value(QStringLiteral("StoreSerial")).toString();
    before = shownLine(kind, before);
    after = shownLine(kind, after);
    // The line's key stays with an edit too, where it does not change; a line
    // saved as it was is no change (the journal leaves it out).
    if (!before.isEmpty() && !after.isEmpty()) {
        before.remove(QStringLiteral("StoreIndex"));
        after.remove(QStringLiteral("StoreIndex"));
        if (before == after)
            return {action, history::kKindBillLine, billIndex, label, before, after};
    }
    if (!after.isEmpty())
        after.insert(QStringLiteral("StoreIndex"), storeIndex);
    return {action, history::kKindBillLine, billIndex, label, before, after};
}

// The entry of a bill write: the bill's number names it, its figures are as
// the window shows them.
history::Change billChange(const QString &action, qint64 billIndex, const QJsonObject &before,
                           const QJsonObject &after)
{
    const QJsonObject &named = after.isEmpty() ? before : after;
    return {action,
            history::kKindBill,
            billIndex,
            named.value(QStringLiteral("BillSerial")).toVariant().toString(),
            shownBill(before),
            shownBill(after)};
}

// The entry of a bill write that reads and writes on its own (delete).
Outcome journalBill(Database &db, const QString &action, qint64 billIndex, const QJsonObject &before,
                    const QJsonObject &after)
{
    return history::record(db, billChange(action, billIndex, before, after));
}

QJsonObject billRow(Database &db, qint64 billIndex, Outcome &o)
{
    return history::rowOf(db, QStringLiteral("Bill"), QStringLiteral("BillIndex"), billIndex, &o);
}
} // namespace

GoodsBillService::GoodsBillService(Database &db, QDate today) : m_db(db), m_today(today) {}

QString GoodsBillService::proposeSerial(const QString &kind, const QDate &date, Outcome &outcome)
{
    return billnumbers::propose(m_db, billnumbers::kGoodsBills, billnumbers::stem(kindPrefix(kind), date),
                                outcome, kMsgSerialCountFailed);
}

std::optional<QString> GoodsBillService::freeNumber(const BillHeader &h, const QString &kind, qint64 ownKey,
                                                    Outcome &outcome)
{
    outcome = Outcome::success();
    if (h.serial.isEmpty())
        return h.serial;
    const auto taken = billnumbers::taken(m_db, billnumbers::kGoodsBills, h.serial, ownKey, outcome);
    if (!taken)
        return std::nullopt;
    if (!*taken)
        return h.serial;
    const QString next = billnumbers::nextFree(m_db, billnumbers::kGoodsBills, h.serial,
                                               billnumbers::stem(kindPrefix(kind), h.date), outcome);
    if (next.isEmpty())
        return std::nullopt;
    return next;
}

struct GoodsBillService::BillWrite {
    explicit BillWrite(Database &db) : reads(db), writes(db), entry(db) {}
    Batch reads;
    Batch writes;
    history::PendingEntry entry;
    qint64 bill = 1; // the bill's key; a new bill's once its row is added
    RowSet row;      // the bill's row as read; empty for a new bill or one that is gone
    RowSet lines;    // its lines as read
    QString serial;  // its number as read, or as the new row gets it
    // The write's statements that hand back the bill's row and a line's row,
    // and the key of a line it deletes: what the stamp takes from the write.
    int billAfter = -1;
    int lineAfter = -1;
    qint64 lineRemoved = 0;
    // A new row's reads: its key, and another bill with its number.
    int keyRead = -1;
    int takenRead = -1;
};

Outcome GoodsBillService::writeBill(qint64 &billIndex, const BillHeader *fresh,
                                    const std::function<void(BillWrite &)> &read,
                                    const std::function<Outcome(BillWrite &)> &write)
{
    m_renumbered.clear();
    BillWrite w(m_db);
    w.bill = billIndex;
    Transaction t(m_db, w.reads);
    if (!t.active())
        return t.outcome();
    const bool stored = billIndex != 1;
    const auto [billRead, linesRead] =
        stored ? rowstamp::addBillReads(w.reads, billIndex) : QPair<int, int>(-1, -1);
    if (!stored && fresh)
        addProvisionalReads(w, *fresh);
    read(w);
    w.entry.addReads(w.reads);
    if (!w.reads.run(kMsgOpenFailed))
        return w.reads.outcome();
    if (stored) {
        w.row = w.reads.rows(billRead);
        w.lines = w.reads.rows(linesRead);
        w.serial = w.row.isEmpty() ? QString() : w.row.value(0, QStringLiteral("BillSerial")).toString();
        // A bill that is gone is the write's own concern.
        if (!m_stamp.isEmpty() && !w.row.isEmpty() && rowstamp::ofBillRows(w.row, w.lines) != m_stamp)
            return Outcome::fail(rowstamp::kMsgChangedElsewhere);
    } else if (fresh) {
        Outcome o;
        if (!addProvisional(w, *fresh, o))
            return o;
    }
    const Outcome done = write(w);
    if (!done)
        return done;
    if (!t.commitWith(w.writes))
        return t.outcome();
    // Kept only once the write has landed: after a failed commit the bill is
    // as it was before, and so is the stamp.
    const RowSet row = w.billAfter >= 0 ? w.writes.rows(w.billAfter) : w.row;
    m_stamp = rowstamp::ofBillRows(
        row, linesAfter(w.lines, w.lineAfter >= 0 ? w.writes.rows(w.lineAfter) : RowSet(), w.lineRemoved));
    billIndex = w.bill;
    return done;
}

void GoodsBillService::addProvisionalReads(BillWrite &w, const BillHeader &h)
{
    w.keyRead = w.reads.add(nextKeySql(m_db.dialect(), KeyedTable::Bill));
    if (h.serial.isEmpty())
        return;
    Binds binds;
    const QString sql = billnumbers::takenSql(m_db, billnumbers::kGoodsBills, h.serial, 0, binds);
    w.takenRead = w.reads.add(sql, binds);
}

bool GoodsBillService::addProvisional(BillWrite &w, const BillHeader &h, Outcome &outcome)
{
    // The number is fixed here, under the write lock: one that another bill took
    // since it was proposed gives way to the next free one.
    QString serial = h.serial;
    if (w.takenRead >= 0 && !w.reads.rows(w.takenRead).isEmpty()) {
        const auto free = freeNumber(h, h.kind, 0, outcome);
        if (!free)
            return false;
        serial = *free;
    }
    if (serial != h.serial)
        m_renumbered = serial;
    const qint64 key = first(w.reads.rows(w.keyRead)).toLongLong();
    if (key <= 1) {
        outcome = Outcome::fail(kMsgOpenFailed);
        return false;
    }
    const ColumnValues values{{"BillIndex", key},
                              {"BillKind", h.kind},
                              {"BillRecordTime", m_today},
                              {"BillCreateTime", h.date},
                              // An adjustment never names a partner, not even while it is entered.
                              {"BillUser", isAdjustment(h.kind) ? QString() : h.partner},
                              {"BillSum", 0.0},
                              {"BillMoney", 0.0},
                              {"BillRemark", h.remark},
                              {"BillSerial", serial},
                              {"BillPower", h.salesman},
                              {"BillState", h.state}};
    Binds binds;
    w.billAfter = w.writes.add(insertSql(QStringLiteral("Bill"), values, binds), binds);
    w.entry.addWrite(w.writes, w.reads, billChange(history::kActionAdd, key, {}, history::objectOf(values)));
    // Marked until saved or discarded, so that a window killed meanwhile leaves
    // a bill that is found again.
    drafts::addMark(w.writes, key);
    w.bill = key;
    w.serial = serial;
    return true;
}

Outcome GoodsBillService::createProvisional(const BillHeader &h, qint64 &key)
{
    qint64 bill = 1;
    const Outcome o = writeBill(
        bill, &h, [](BillWrite &) {}, [](BillWrite &) { return Outcome::success(); });
    if (o)
        key = bill;
    return o;
}

Outcome GoodsBillService::ensureRow(qint64 &billIndex, const BillHeader &h)
{
    m_renumbered.clear();
    if (billIndex != 1)
        return Outcome::success();
    return createProvisional(h, billIndex);
}

std::optional<QString> GoodsBillService::numberToStore(const BillHeader &h, const QString &kind, qint64 bill,
                                                       const QString &own, bool mayRenumber, Outcome &outcome)
{
    outcome = Outcome::success();
    const QString &serial = h.serial;
    if (serial.isEmpty() || serial == own)
        return serial;
    const auto free = freeNumber(h, kind, bill, outcome);
    if (!free)
        return std::nullopt;
    if (*free == serial)
        return serial;
    // A number the window proposed gives way to the next free one; a typed
    // one is refused, with the free one proposed.
    if (!mayRenumber || serial != h.proposed) {
        m_reproposed = *free;
        outcome = Outcome::fail(kMsgSerialTaken.arg(serial, *free), kFocusSerial);
        return std::nullopt;
    }
    m_renumbered = *free;
    return *free;
}

std::optional<ProductMatch> GoodsBillService::lookupProduct(const QString &serial, qint64 partnerIndex,
                                                            int partnerType, Outcome &outcome)
{
    Query q(m_db);
    const RowSet p = q.fetch(
        QStringLiteral("Select * From Product Where ProductSerial = ? Order By ProductIndex"), {serial});
    outcome = q.outcome();
    if (p.isEmpty())
        return std::nullopt;
    ProductMatch m;
    m.productIndex = p.value(0, QStringLiteral("ProductIndex")).toLongLong();
    m.name = p.value(0, QStringLiteral("ProductName")).toString();
    m.type = p.value(0, QStringLiteral("ProductType")).toString();
    m.unit = p.value(0, QStringLiteral("ProductUnit")).toString();
    const QVariant special = q.scalar(
        QStringLiteral("Select PriceValue From Price Where (PriceCustomer = ?) And (PriceProduct = ?) "
                       "Order By PriceIndex"),
        {partnerIndex, m.productIndex});
    if (!q.outcome())
        outcome = q.outcome();
    m.price = special.isValid() ? special.toDouble() : p.value(0, priceColumn(partnerType)).toDouble();
    return m;
}

QString GoodsBillService::lineAmount(const QString &quantity, const QString &price)
{
    const auto q = readTypedNumber(quantity, nullptr);
    const auto p = readTypedNumber(price, nullptr);
    const auto amount = q && p ? lineProduct(*q, *p) : std::nullopt;
    return amount ? amountText(*amount) : QString();
}

namespace {
const QString kMsgZeroAdjustment =
    QStringLiteral("报损报溢的数量不能为 0：损失填负数（如 -2），多出填正数（如 3）");
} // namespace

std::optional<double> readSignedQuantity(const QString &text, QString *message)
{
    const QString t = normalizedNumberText(text);
    const bool minus = t.startsWith(QLatin1Char('-')) || t.startsWith(QChar(0xFF0D));
    const auto q = readTypedNumber(minus ? t.mid(1) : t, message);
    if (!q)
        return std::nullopt;
    return minus ? -*q : *q;
}

Outcome GoodsBillService::parseLine(const LineInput &line, double &quantity, double &price, double &amount,
                                    bool signedQuantity)
{
    QString message;
    const auto q = signedQuantity ? readSignedQuantity(line.quantity, &message)
                                  : readTypedNumber(line.quantity, &message);
    if (!q)
        return Outcome::fail(message, kFocusQuantity);
    // An adjustment line exists to move stock: nothing moved is nothing to book.
    if (signedQuantity && roundHalfEven(*q, 4) == 0.0)
        return Outcome::fail(kMsgZeroAdjustment, kFocusQuantity);
    const auto p = readTypedNumber(line.price, &message);
    if (!p)
        return Outcome::fail(message, kFocusPrice);
    // An adjustment is valued at the price for the quantity moved, whatever was typed.
    const auto a =
        signedQuantity ? std::optional<double>(std::abs(*q) * *p) : readTypedNumber(line.amount, &message);
    if (!a)
        return Outcome::fail(message, kFocusAmount);
    // The product must also be writable, or the amount shown would read back as 0.
    if (!lineProduct(*q, *p))
        return Outcome::fail(kMsgTooLarge, kFocusQuantity);
    quantity = *q;
    price = *p;
    amount = roundHalfEven(*a, 4); // as shown, so that sums add what the lines show
    return Outcome::success();
}

namespace {

// The line keyed `storeIndex` among a bill's lines (empty when it is not there).
RowSet lineOf(const RowSet &lines, qint64 storeIndex)
{
    RowSet out;
    out.columns = lines.columns;
    const int key = lines.columnIndex(QStringLiteral("StoreIndex"));
    for (const QVariantList &row : lines.rows)
        if (key >= 0 && row.value(key).toLongLong() == storeIndex)
            out.rows << row;
    return out;
}

// A stored line's value as it counts in its bill's sum.
double storedValue(const QString &kind, const RowSet &line)
{
    return lineValueSign(kind, line.value(0, QStringLiteral("StoreNumber")).toDouble()) *
           line.value(0, QStringLiteral("StoreSum")).toDouble();
}

const QString kAddToSum =
    QStringLiteral("Update Bill Set BillSum = BillSum + ? Where BillIndex = ? Returning *");

} // namespace

Outcome GoodsBillService::addLine(qint64 &billIndex, const BillHeader &h, const LineInput &line)
{
    double quantity = 0, price = 0, amount = 0;
    if (Outcome o = parseLine(line, quantity, price, amount, isAdjustment(h.kind)); !o)
        return o;
    int cls = -1;
    int key = -1;
    return writeBill(
        billIndex, &h,
        [&](BillWrite &w) {
            cls = w.reads.add(kProductClassSql, {line.serial});
            key = w.reads.add(nextKeySql(m_db.dialect(), KeyedTable::Store));
        },
        [&](BillWrite &w) {
            const qint64 storeIndex = first(w.reads.rows(key)).toLongLong();
            if (storeIndex <= 0)
                return Outcome::fail(kMsgOpenFailed);
            const ColumnValues values{{"StoreIndex", storeIndex},
                                      {"StoreBill", w.bill},
                                      {"StoreSerial", line.serial},
                                      {"StoreName", line.name},
                                      {"StoreType", line.type},
                                      {"StoreUnit", line.unit},
                                      {"StoreRemark", line.remark},
                                      {"StoreClass", first(w.reads.rows(cls), QString()).toString()},
                                      {"StoreNumber", quantitySign(h.kind) * quantity},
                                      {"StorePrice", price},
                                      {"StoreSum", amount}};
            Binds binds;
            w.lineAfter = w.writes.add(insertSql(QStringLiteral("Store"), values, binds), binds);
            w.billAfter = w.writes.add(kAddToSum, {lineValueSign(h.kind, quantity) * amount, w.bill});
            w.entry.addWrite(
                w.writes, w.reads,
                lineChange(history::kActionAdd, h.kind, storeIndex, w.serial, {}, history::objectOf(values)));
            return Outcome::success();
        });
}

Outcome GoodsBillService::changeLine(qint64 billIndex, const QString &kind, qint64 storeIndex,
                                     const LineInput &line, bool *gone)
{
    if (gone)
        *gone = false;
    double quantity = 0, price = 0, amount = 0;
    if (Outcome o = parseLine(line, quantity, price, amount, isAdjustment(kind)); !o)
        return o;
    int cls = -1;
    return writeBill(
        billIndex, nullptr, [&](BillWrite &w) { cls = w.reads.add(kProductClassSql, {line.serial}); },
        [&](BillWrite &w) {
            const RowSet old = lineOf(w.lines, storeIndex);
            if (old.isEmpty()) {
                if (gone)
                    *gone = true; // nothing to write
                return Outcome::success();
            }
            const ColumnValues values{
                {"StoreSerial", line.serial}, {"StoreClass", first(w.reads.rows(cls), QString()).toString()},
                {"StoreName", line.name},     {"StoreType", line.type},
                {"StoreUnit", line.unit},     {"StoreNumber", quantitySign(kind) * quantity},
                {"StorePrice", price},        {"StoreSum", amount},
                {"StoreRemark", line.remark}};
            Binds binds;
            const QString sql =
                updateSql(QStringLiteral("Store"), values, QStringLiteral("StoreIndex"), storeIndex, binds);
            w.lineAfter = w.writes.add(sql, binds);
            w.billAfter = w.writes.add(
                kAddToSum, {lineValueSign(kind, quantity) * amount - storedValue(kind, old), w.bill});
            const QJsonObject before = history::objectOfRow(old);
            w.entry.addWrite(w.writes, w.reads,
                             lineChange(history::kActionEdit, kind, storeIndex, w.serial, before,
                                        rowWith(before, values)));
            return Outcome::success();
        });
}

Outcome GoodsBillService::deleteLine(qint64 billIndex, const QString &kind, qint64 storeIndex, bool *gone)
{
    if (gone)
        *gone = false;
    return writeBill(
        billIndex, nullptr, [](BillWrite &) {},
        [&](BillWrite &w) {
            const RowSet old = lineOf(w.lines, storeIndex);
            if (old.isEmpty()) {
                if (gone)
                    *gone = true;
                return Outcome::success();
            }
            w.writes.add(QStringLiteral("Delete From Store Where StoreIndex = ?"), {storeIndex});
            w.lineRemoved = storeIndex;
            w.entry.addWrite(w.writes, w.reads,
                             lineChange(history::kActionDelete, kind, storeIndex, w.serial,
                                        history::objectOfRow(old), {}));
            w.billAfter = w.writes.add(kAddToSum, {-storedValue(kind, old), w.bill});
            return Outcome::success();
        });
}

std::optional<double> GoodsBillService::checkHeader(const BillHeader &h, Outcome &outcome)
{
    outcome = Outcome::success();
    // Stock adjustments have no partner and take no deposit.
    if (isAdjustment(h.kind)) {
        if (!isValidBillNumber(h.serial)) {
            outcome = Outcome::fail(kMsgBadBillNumber, kFocusSerial);
            return std::nullopt;
        }
        return 0.0;
    }
    if (h.partner.isEmpty()) {
        outcome = Outcome::fail(kMsgNoPartner, kFocusPartner);
        return std::nullopt;
    }
    if (!isValidBillNumber(h.serial)) {
        outcome = Outcome::fail(kMsgBadBillNumber, kFocusSerial);
        return std::nullopt;
    }
    QString message;
    const auto deposit = readTypedNumber(h.deposit, &message);
    if (!deposit) {
        outcome = Outcome::fail(message);
        return std::nullopt;
    }
    return roundHalfEven(*deposit, 4); // as shown, at most 4 decimals like every stored amount
}

Outcome GoodsBillService::saveNew(qint64 &billIndex, const BillHeader &h)
{
    m_reproposed.clear();
    Outcome checked;
    const auto deposit = checkHeader(h, checked);
    if (!deposit)
        return checked;
    const bool adjustment = isAdjustment(h.kind);
    const qint64 provisional = billIndex;
    int totalRead = -1;
    int partnerRead = -1;
    int keyRead = -1;
    return writeBill(
        billIndex, nullptr,
        [&](BillWrite &w) {
            totalRead = w.reads.add(linesTotalSql(m_db.dialect(), adjustment), {w.bill});
            // An adjustment has no partner: whatever the header names is not stored.
            if (!adjustment)
                partnerRead = w.reads.add(kPartnerSql, {h.partner});
            if (w.bill == 1)
                keyRead = w.reads.add(nextKeySql(m_db.dialect(), KeyedTable::Bill));
        },
        [&](BillWrite &w) {
            if (partnerRead >= 0 && w.reads.rows(partnerRead).isEmpty())
                return Outcome::fail(partners::kMsgPartnerMissing.arg(h.partner), kFocusPartner);
            // The number this bill already holds (fixed with its first line) stays its
            // own. Another one that a bill has taken meanwhile gives way to the next
            // free number when the window proposed it, and is refused when typed.
            Outcome o;
            const auto serial = numberToStore(h, h.kind, w.bill, w.serial, true, o);
            if (!serial)
                return o;
            const double total = linesTotalOf(first(w.reads.rows(totalRead)));
            const int sign = adjustment ? 1 : kindSign(h.kind);
            ColumnValues values{{"BillKind", h.kind},       {"BillRecordTime", m_today},
                                {"BillCreateTime", h.date}, {"BillUser", adjustment ? QString() : h.partner},
                                {"BillSum", sign * total},  {"BillMoney", sign * *deposit},
                                {"BillRemark", h.remark},   {"BillSerial", *serial},
                                {"BillPower", h.salesman},  {"BillState", h.state}};
            Binds binds;
            if (!w.row.isEmpty()) {
                // A bill whose provisional row came with its first line was new
                // then; its save changes that row.
                const QString sql =
                    updateSql(QStringLiteral("Bill"), values, QStringLiteral("BillIndex"), w.bill, binds);
                w.billAfter = w.writes.add(sql, binds);
                const QJsonObject before = history::objectOfRow(w.row);
                w.entry.addWrite(w.writes, w.reads,
                                 billChange(history::kActionEdit, w.bill, before, rowWith(before, values)));
            } else {
                // Without one (or when it vanished meanwhile) the save adds it.
                qint64 key = keyRead >= 0 ? first(w.reads.rows(keyRead)).toLongLong() : 0;
                if (key <= 1) {
                    Query q(m_db);
                    key = q.scalar(nextKeySql(m_db.dialect(), KeyedTable::Bill), {}, 0).toLongLong();
                    if (!q.outcome())
                        return q.outcome();
                }
                values.prepend({"BillIndex", key});
                w.billAfter = w.writes.add(insertSql(QStringLiteral("Bill"), values, binds), binds);
                w.entry.addWrite(w.writes, w.reads,
                                 billChange(history::kActionAdd, key, {}, history::objectOf(values)));
                w.bill = key;
            }
            // The provisional row's mark goes with its save.
            if (provisional != 1)
                drafts::addClear(w.writes, provisional);
            return Outcome{true, kMsgSavedNew};
        });
}

Outcome GoodsBillService::saveEdited(qint64 billIndex, const BillHeader &h)
{
    m_reproposed.clear();
    Outcome checked;
    const auto deposit = checkHeader(h, checked);
    if (!deposit)
        return checked;
    // The total is read for the kind the window shows; the stored kind rules.
    const bool shown = isAdjustment(h.kind);
    int totalRead = -1;
    int partnerRead = -1;
    return writeBill(
        billIndex, nullptr,
        [&](BillWrite &w) {
            totalRead = w.reads.add(linesTotalSql(m_db.dialect(), shown), {w.bill});
            partnerRead = w.reads.add(kPartnerSql, {h.partner});
        },
        [&](BillWrite &w) {
            if (w.bill <= 1 || w.row.isEmpty())
                return Outcome::fail(kMsgEditGone);
            // An edited bill keeps its kind: the signs follow the stored kind.
            const QString kind = w.row.value(0, QStringLiteral("BillKind")).toString();
            const bool adjustment = isAdjustment(kind);
            if (!adjustment && w.reads.rows(partnerRead).isEmpty())
                return Outcome::fail(partners::kMsgPartnerMissing.arg(h.partner), kFocusPartner);
            // A changed number must be free; an unchanged one stays, even where an
            // older bill shares it.
            Outcome o;
            if (!numberToStore(h, kind, w.bill, w.serial, false, o))
                return o;
            QVariant units = first(w.reads.rows(totalRead));
            if (adjustment != shown) {
                Query q(m_db);
                units = q.scalar(linesTotalSql(m_db.dialect(), adjustment), {w.bill}, 0);
                if (!q.outcome())
                    return q.outcome();
            }
            const int sign = adjustment ? 1 : kindSign(kind);
            const ColumnValues values{{"BillCreateTime", h.date},
                                      {"BillUser", adjustment ? QString() : h.partner},
                                      {"BillSum", sign * linesTotalOf(units)},
                                      {"BillMoney", adjustment ? 0.0 : sign * *deposit},
                                      {"BillRemark", h.remark},
                                      {"BillSerial", h.serial},
                                      {"BillPower", h.salesman},
                                      {"BillState", h.state}};
            Binds binds;
            const QString sql =
                updateSql(QStringLiteral("Bill"), values, QStringLiteral("BillIndex"), w.bill, binds);
            w.billAfter = w.writes.add(sql, binds);
            const QJsonObject before = history::objectOfRow(w.row);
            w.entry.addWrite(w.writes, w.reads,
                             billChange(history::kActionEdit, w.bill, before, rowWith(before, values)));
            // An unfinished bill opened to finish it is finished by this save.
            drafts::addClear(w.writes, w.bill);
            return Outcome{true, kMsgSavedEdit};
        });
}

bool GoodsBillService::exists(qint64 billIndex, Outcome &outcome)
{
    Query q(m_db);
    const QVariant v =
        q.scalar(QStringLiteral("Select BillIndex From Bill Where BillIndex = ?"), {billIndex});
    outcome = q.outcome();
    return billIndex > 1 && v.isValid();
}

std::optional<StoredBill> GoodsBillService::load(qint64 billIndex, Outcome &outcome)
{
    Query q(m_db);
    outcome = Outcome::success();
    if (!q.open(QStringLiteral("Select * From Bill Where (BillIndex = ?)"), {billIndex},
                kMsgBillReadFailed)) {
        outcome = q.outcome();
        return std::nullopt;
    }
    if (billIndex <= 1 || !q.next())
        return std::nullopt;
    StoredBill b;
    b.index = q.integer(QStringLiteral("BillIndex"));
    b.kind = q.text(QStringLiteral("BillKind"));
    b.serial = q.text(QStringLiteral("BillSerial"));
    b.date = q.date(QStringLiteral("BillCreateTime"));
    b.recordDate = q.date(QStringLiteral("BillRecordTime"));
    b.partner = q.text(QStringLiteral("BillUser"));
    b.sum = q.number(QStringLiteral("BillSum"));
    b.money = q.number(QStringLiteral("BillMoney"));
    b.remark = q.text(QStringLiteral("BillRemark"));
    b.state = q.text(QStringLiteral("BillState"));
    b.salesman = q.text(QStringLiteral("BillPower"));
    b.stamp = rowstamp::ofBill(m_db, billIndex);
    return b;
}

Outcome GoodsBillService::cascade(qint64 billIndex, bool keep)
{
    Transaction t(m_db);
    if (!t.active())
        return t.outcome();
    Outcome read;
    const QJsonObject before = billRow(m_db, billIndex, read);
    if (!read)
        return read;
    // A stored bill goes to the recycle bin whole: its lines and its deposits with it.
    if (keep && !before.isEmpty())
        if (Outcome o = bin::keepBill(m_db, billIndex); !o)
            return o;
    Query q(m_db);
    if (q.exec(QStringLiteral("Delete From Store Where StoreBill = ?"), {billIndex}) < 0)
        return q.outcome();
    if (q.exec(QStringLiteral("Delete From MoneyTable Where MoneyBill = ?"), {billIndex}) < 0)
        return q.outcome();
    if (q.exec(QStringLiteral("Delete From Bill Where BillIndex = ?"), {billIndex}) < 0)
        return q.outcome();
    if (Outcome o = drafts::clear(m_db, billIndex); !o)
        return o;
    if (!before.isEmpty())
        if (Outcome o = journalBill(m_db, history::kActionDelete, billIndex, before, {}); !o)
            return o;
    // The posted bill of a count gone: the count is open again. (Without the
    // journal the bill's row was not read, so its kind is not known here.)
    if (before.isEmpty() || before.value(QStringLiteral("BillKind")).toString() == kKindCount)
        if (Outcome o = stockcount::reopenForDeletedBill(m_db, billIndex); !o)
            return o;
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

Outcome GoodsBillService::deleteBill(qint64 billIndex)
{
    Outcome read;
    if (!exists(billIndex, read))
        return read ? Outcome::fail(kMsgDeleteGone) : read;
    return cascade(billIndex, true);
}

Outcome GoodsBillService::discard(qint64 billIndex)
{
    Outcome read;
    if (!exists(billIndex, read))
        return read;
    return cascade(billIndex, false);
}

std::optional<DepositState> GoodsBillService::afterDepositChange(qint64 billIndex, Outcome &outcome)
{
    const auto b = load(billIndex, outcome);
    if (!b)
        return std::nullopt;
    // The deposits were this window's own change.
    m_stamp = b->stamp;
    DepositState d;
    d.deposit = std::abs(b->money);
    d.askSettle = std::abs(b->money) >= std::abs(b->sum) && std::abs(b->sum) > 0 && b->state == kStateOpen;
    return d;
}

Outcome GoodsBillService::settle(qint64 billIndex)
{
    return writeBill(
        billIndex, nullptr, [](BillWrite &) {},
        [&](BillWrite &w) {
            const ColumnValues values{{"BillState", kStateSettled}};
            Binds binds;
            w.billAfter = w.writes.add(
                updateSql(QStringLiteral("Bill"), values, QStringLiteral("BillIndex"), w.bill, binds), binds);
            const QJsonObject before = history::objectOfRow(w.row);
            w.entry.addWrite(w.writes, w.reads,
                             billChange(history::kActionSettle, w.bill, before,
                                        before.isEmpty() ? QJsonObject() : rowWith(before, values)));
            return Outcome::success();
        });
}

RowSet GoodsBillService::lines(qint64 billIndex, Outcome &outcome)
{
    Query q(m_db);
    RowSet r = q.fetch(QStringLiteral("Select ") + kLineColumns +
                           QStringLiteral(" From Store Where StoreBill = ? Order By StoreSerial,StoreIndex"),
                       lineBinds(billIndex));
    outcome = q.outcome();
    return r;
}

RowSet GoodsBillService::line(qint64 storeIndex, Outcome &outcome)
{
    Query q(m_db);
    RowSet r =
        q.fetch(QStringLiteral("Select ") + kLineColumns + QStringLiteral(" From Store Where StoreIndex = ?"),
                lineBinds(storeIndex));
    outcome = q.outcome();
    return r;
}

QString GoodsBillService::priceColumn(int partnerType)
{
    return partnerType == 1 ? QStringLiteral("ProductPriceOut") : QStringLiteral("ProductPriceIn");
}

RowSet GoodsBillService::products(const ProductFilter &f, int partnerType, Outcome &outcome)
{
    const QString p = priceColumn(partnerType);
    const Dialect &d = m_db.dialect();
    QString where;
    Binds binds;
    const std::pair<QString, QString> filters[] = {{QStringLiteral("ProductSerial"), f.serial},
                                                   {QStringLiteral("ProductClass"), f.productClass},
                                                   {QStringLiteral("ProductName"), f.name},
                                                   {QStringLiteral("ProductType"), f.type}};
    for (const auto &[column, text] : filters) {
        if (text.isEmpty())
            continue;
        // The number box also finds a product by its barcode.
        if (column == QLatin1String("ProductSerial")) {
            where += QStringLiteral(" And (%1 Or ProductBarcode = ?)").arg(d.contains(column));
            binds << text << text;
            continue;
        }
        where += QStringLiteral(" And ") + d.contains(column);
        binds << text;
    }
    const QString name = orderByName(d, QStringLiteral("ProductName"));
    const QString type = orderByName(d, QStringLiteral("ProductType"));
    QString order;
    switch (f.order) {
    case 1:
        order = QStringLiteral(" Order By %1,%2,%3,ProductIndex")
                    .arg(orderByName(d, QStringLiteral("ProductClass")), name, type);
        break;
    case 2:
        order = QStringLiteral(" Order By %1,%2,ProductIndex").arg(name, type);
        break;
    default:
        order = QStringLiteral(" Order By ProductSerial,%1,ProductIndex").arg(name);
        break;
    }
    const QString cols = QStringLiteral(
        "ProductIndex,ProductSerial,ProductClass,ProductName,ProductType,ProductUnit,ProductOriginal,");
    // The line sums are grouped per product number first (read from the Store
    // index alone), only for the products the filter lets through, and then
    // joined to the products: the same figures as joining every line to its
    // product and grouping afterwards, without carrying the product columns
    // through the grouping.
    const Binds filterBinds = binds;
    binds << filterBinds;
    const QString sql =
        QStringLiteral("Select ") + cols + p +
        QStringLiteral(
            ",Case When T.StoreTotal Is Null Then ProductOriginal "
            "Else Round(T.StoreTotal+ProductOriginal,3) End As ProductCount"
            " From Product Left Join (Select StoreSerial, Sum(StoreNumber) As StoreTotal From Store"
            " Where StoreSerial In (Select ProductSerial From Product Where (ProductIndex > 1)") +
        where +
        QStringLiteral(") Group By StoreSerial) As T On T.StoreSerial = Product.ProductSerial"
                       " Where (ProductIndex > 1)") +
        where + order;
    Query q(m_db);
    RowSet r = q.fetch(sql, binds, kMsgListFailed);
    outcome = q.outcome();
    return r;
}

QStringList GoodsBillService::distinctProductValues(const QString &column, Outcome &outcome)
{
    outcome = Outcome::success();
    static const QStringList allowed{QStringLiteral("ProductSerial"), QStringLiteral("ProductClass"),
                                     QStringLiteral("ProductName"), QStringLiteral("ProductType")};
    if (!allowed.contains(column))
        return {};
    Query q(m_db);
    const RowSet r =
        q.fetch(QStringLiteral("Select %1 From Product Where ProductIndex > 1 Group By %1 Order By %2")
                    .arg(column, orderByName(m_db.dialect(), column)));
    outcome = q.outcome();
    return PickLists::firstColumn(r);
}

QString GoodsBillService::findProduct(const QString &code, Outcome &outcome)
{
    return products::lookupCode(m_db, code, outcome);
}

QStringList GoodsBillService::salesmen(Outcome &outcome)
{
    return PickLists(m_db, outcome).clerks();
}

QStringList GoodsBillService::partners(int partnerType, const OwnerFilter &customerFilter, Outcome &outcome)
{
    return PickLists(m_db, outcome).partners(partnerType, customerFilter);
}

qint64 GoodsBillService::partnerIndexByName(const QString &name, Outcome &outcome)
{
    Query q(m_db);
    const QVariant v = q.scalar(
        QStringLiteral("Select CustomerIndex From Customer Where CustomerName = ? Order By CustomerIndex"),
        {name}, 0);
    outcome = q.outcome();
    return v.toLongLong();
}

QString GoodsBillService::partnerName(qint64 partnerIndex, Outcome &outcome)
{
    return PickLists(m_db, outcome).partnerName(partnerIndex);
}

} // namespace th::goods
