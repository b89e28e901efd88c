#include "core/goods/goodsbillservice.h"

#include "core/common/billnumbers.h"
#include "core/common/numbers.h"
#include "core/common/picklists.h"
#include "core/db/collation.h"
#include "core/db/query.h"
#include "core/db/rowstamp.h"
#include "core/goods/shownrow.h"
#include "core/goods/unfinishedbills.h"
#include "core/history/journal.h"
#include "core/history/recyclebin.h"
#include "core/partners/partnerservice.h"
#include "core/products/productservice.h"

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

// Sum of a bill's line amounts, rounded to cents; none when the query failed (see q.outcome()).
// An adjustment's lines count with their quantity's sign: the bill's signed value.
std::optional<double> linesTotal(Query &q, const Dialect &dialect, qint64 billIndex, bool adjustment)
{
    const QString sum =
        adjustment ? dialect.sumScaled(QStringLiteral("StoreSum"), QStringLiteral("StoreNumber >= 0")) +
                         QStringLiteral(" - ") +
                         dialect.sumScaled(QStringLiteral("StoreSum"), QStringLiteral("StoreNumber < 0"))
                   : dialect.sumScaled(QStringLiteral("StoreSum"));
    const QVariant units =
        q.scalar(QStringLiteral("Select %1 From Store Where StoreBill = ?").arg(sum), {billIndex}, 0);
    if (!q.outcome())
        return std::nullopt;
    return Dialect::fromScaled(units).rounded(2).toDouble() + 0.0;
}

QJsonObject billRow(Database &db, qint64 billIndex, Outcome &o)
{
    return history::rowOf(db, QStringLiteral("Bill"), QStringLiteral("BillIndex"), billIndex, &o);
}

QJsonObject lineRow(Database &db, qint64 storeIndex, Outcome &o)
{
    return history::rowOf(db, QStringLiteral("Store"), QStringLiteral("StoreIndex"), storeIndex, &o);
}

// The entry of a bill write: the bill's number names it, its figures are as
// the window shows them.
Outcome journalBill(Database &db, const QString &action, qint64 billIndex, const QJsonObject &before,
                    const QJsonObject &after)
{
    return history::recordRow(db, action, history::kKindBill, billIndex, QStringLiteral("BillSerial"),
                              shownBill(before), shownBill(after));
}

// The end of both saves: the draft mark of the bill's provisional row goes,
// and the journal gets the bill as saved.
Outcome finishSave(Database &db, qint64 draft, qint64 billIndex, const QString &action,
                   const QJsonObject &before)
{
    if (Outcome o = drafts::clear(db, draft); !o)
        return o;
    Outcome read;
    const QJsonObject after = billRow(db, billIndex, read);
    if (!read)
        return read;
    return journalBill(db, action, billIndex, before, after);
}

// The entry of a line write, under its bill's key (a bill's story holds its
// lines): the bill's number and the product's name it; the line's own key is
// among the fields. Its quantity is as the window of a bill of `kind` shows it.
Outcome journalLine(Database &db, const QString &action, const QString &kind, qint64 storeIndex,
                    const QString &billSerial, QJsonObject before, QJsonObject after)
{
    const QJsonObject &named = after.isEmpty() ? before : after;
    const qint64 billIndex = named.value(QStringLiteral("StoreBill")).toVariant().toLongLong();
    const QString label =
        billSerial + QLatin1Char(' ') + named.value(QStringLiteral("StoreSerial")).toString();
    before = shownLine(kind, before);
    after = shownLine(kind, after);
    // The line's key stays with an edit too, where it does not change; a line
    // saved as it was leaves no entry.
    if (!before.isEmpty() && !after.isEmpty()) {
        before.remove(QStringLiteral("StoreIndex"));
        after.remove(QStringLiteral("StoreIndex"));
        if (before == after)
            return Outcome::success();
    }
    if (!after.isEmpty())
        after.insert(QStringLiteral("StoreIndex"), storeIndex);
    return history::record(db, {action, history::kKindBillLine, billIndex, label, before, after});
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

Outcome GoodsBillService::writeBill(qint64 &billIndex, const std::function<Outcome(qint64 &)> &body)
{
    Transaction t(m_db);
    if (!t.active())
        return t.outcome();
    if (billIndex != 1)
        if (Outcome c = rowstamp::checkBill(m_db, billIndex, m_stamp); !c)
            return c;
    const Outcome done = body(billIndex);
    if (!done)
        return done;
    // Read under the lock, so that it is the bill as this window wrote it, but
    // kept only once the write has landed: after a failed commit the bill is
    // as it was before, and so is the stamp.
    const QByteArray written = rowstamp::ofBill(m_db, billIndex);
    if (!t.commit())
        return t.outcome();
    m_stamp = written;
    return done;
}

Outcome GoodsBillService::createProvisional(const BillHeader &h, qint64 &key)
{
    Transaction t(m_db);
    if (!t.active())
        return t.outcome();
    // The number is fixed here, under the write lock: one that another bill took
    // since it was proposed gives way to the next free one.
    Outcome read;
    const auto serial = freeNumber(h, h.kind, 0, read);
    if (!serial)
        return read;
    if (*serial != h.serial)
        m_renumbered = *serial;
    Query q(m_db);
    const qint64 added = q.insert(QStringLiteral("Bill"),
                                  {{"BillKind", h.kind},
                                   {"BillRecordTime", m_today},
                                   {"BillCreateTime", h.date},
                                   // An adjustment never names a partner, not even while it is entered.
                                   {"BillUser", isAdjustment(h.kind) ? QString() : h.partner},
                                   {"BillSum", 0.0},
                                   {"BillMoney", 0.0},
                                   {"BillRemark", h.remark},
                                   {"BillSerial", *serial},
                                   {"BillPower", h.salesman},
                                   {"BillState", h.state}},
                                  kMsgOpenFailed);
    if (added < 0)
        return q.outcome();
    const QJsonObject created = billRow(m_db, added, read);
    if (Outcome o = read ? journalBill(m_db, history::kActionAdd, added, {}, created) : read; !o)
        return o;
    // Marked until saved or discarded, so that a window killed meanwhile leaves
    // a bill that is found again.
    if (Outcome o = drafts::mark(m_db, added); !o)
        return o;
    if (!t.commit())
        return t.outcome();
    key = added;
    return Outcome::success();
}

Outcome GoodsBillService::ensureRow(qint64 &billIndex, const BillHeader &h)
{
    m_renumbered.clear();
    if (billIndex != 1)
        return Outcome::success();
    return createProvisional(h, billIndex);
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

QString GoodsBillService::productClass(const QString &serial, Outcome &outcome)
{
    Query q(m_db);
    const QVariant c = q.scalar(
        QStringLiteral("Select ProductClass From Product Where ProductSerial = ? Order By ProductIndex"),
        {serial}, QString());
    outcome = q.outcome();
    return c.toString();
}

Outcome GoodsBillService::checkLine(const LineInput &line, double &quantity, double &price, double &amount,
                                    QString &cls, bool signedQuantity)
{
    if (Outcome o = parseLine(line, quantity, price, amount, signedQuantity); !o)
        return o;
    Outcome read;
    cls = productClass(line.serial, read);
    return read;
}

std::optional<GoodsBillService::StoredLine> GoodsBillService::readLine(qint64 billIndex, const QString &kind,
                                                                       qint64 storeIndex, bool *gone,
                                                                       Outcome &outcome)
{
    Query q(m_db);
    if (!q.open(QStringLiteral("Select StoreSum, StoreNumber From Store Where StoreIndex = ?"),
                {storeIndex})) {
        outcome = q.outcome();
        return std::nullopt;
    }
    outcome = Outcome::success();
    if (!q.next()) {
        if (gone)
            *gone = true;
        return std::nullopt;
    }
    StoredLine line;
    line.value =
        lineValueSign(kind, q.number(QStringLiteral("StoreNumber"))) * q.number(QStringLiteral("StoreSum"));
    q.raw().finish();
    line.row = lineRow(m_db, storeIndex, outcome);
    if (!outcome)
        return std::nullopt;
    const auto serial = storedSerial(billIndex, outcome);
    if (!serial)
        return std::nullopt;
    line.billSerial = *serial;
    return line;
}

Outcome GoodsBillService::addLine(qint64 &billIndex, const BillHeader &h, const LineInput &line)
{
    double quantity = 0, price = 0, amount = 0;
    QString cls;
    if (Outcome o = checkLine(line, quantity, price, amount, cls, isAdjustment(h.kind)); !o)
        return o;
    qint64 index = billIndex;
    const Outcome done = writeBill(index, [&](qint64 &bill) {
        if (Outcome o = ensureRow(bill, h); !o)
            return o;
        const ColumnValues values{{"StoreBill", bill},      {"StoreSerial", line.serial},
                                  {"StoreName", line.name}, {"StoreType", line.type},
                                  {"StoreUnit", line.unit}, {"StoreRemark", line.remark},
                                  {"StoreClass", cls},      {"StoreNumber", quantitySign(h.kind) * quantity},
                                  {"StorePrice", price},    {"StoreSum", amount}};
        Query q(m_db);
        const qint64 storeIndex = q.insert(QStringLiteral("Store"), values, kMsgOpenFailed);
        if (storeIndex < 0)
            return q.outcome();
        if (q.exec(QStringLiteral("Update Bill Set BillSum = BillSum + ? Where BillIndex = ?"),
                   {lineValueSign(h.kind, quantity) * amount, bill}, kMsgOpenFailed) < 0)
            return q.outcome();
        // The line as stored, with the key the engine gave it.
        QJsonObject added = history::objectOf(values);
        added.insert(QStringLiteral("StoreIndex"), storeIndex);
        Outcome read;
        const auto billSerial = storedSerial(bill, read);
        if (!billSerial)
            return read;
        return journalLine(m_db, history::kActionAdd, h.kind, storeIndex, *billSerial, {}, added);
    });
    if (done)
        billIndex = index;
    return done;
}

Outcome GoodsBillService::changeLine(qint64 billIndex, const QString &kind, qint64 storeIndex,
                                     const LineInput &line, bool *gone)
{
    if (gone)
        *gone = false;
    double quantity = 0, price = 0, amount = 0;
    QString cls;
    if (Outcome o = checkLine(line, quantity, price, amount, cls, isAdjustment(kind)); !o)
        return o;
    return writeBill(billIndex, [&](qint64 &bill) {
        Outcome read;
        const auto old = readLine(bill, kind, storeIndex, gone, read);
        if (!old)
            return read; // a line that is gone: nothing to write
        Query q(m_db);
        if (q.update(QStringLiteral("Store"),
                     {{"StoreSerial", line.serial},
                      {"StoreClass", cls},
                      {"StoreName", line.name},
                      {"StoreType", line.type},
                      {"StoreUnit", line.unit},
                      {"StoreNumber", quantitySign(kind) * quantity},
                      {"StorePrice", price},
                      {"StoreSum", amount},
                      {"StoreRemark", line.remark}},
                     QStringLiteral("StoreIndex"), storeIndex, kMsgOpenFailed) < 0)
            return q.outcome();
        if (q.exec(QStringLiteral("Update Bill Set BillSum = BillSum + ? Where BillIndex = ?"),
                   {lineValueSign(kind, quantity) * amount - old->value, bill}, kMsgOpenFailed) < 0)
            return q.outcome();
        const QJsonObject after = lineRow(m_db, storeIndex, read);
        if (!read)
            return read;
        return journalLine(m_db, history::kActionEdit, kind, storeIndex, old->billSerial, old->row, after);
    });
}

Outcome GoodsBillService::deleteLine(qint64 billIndex, const QString &kind, qint64 storeIndex, bool *gone)
{
    if (gone)
        *gone = false;
    return writeBill(billIndex, [&](qint64 &bill) {
        Outcome read;
        const auto old = readLine(bill, kind, storeIndex, gone, read);
        if (!old)
            return read;
        Query q(m_db);
        if (q.exec(QStringLiteral("Delete From Store Where StoreIndex = ?"), {storeIndex}, kMsgOpenFailed) <
            0)
            return q.outcome();
        if (Outcome o =
                journalLine(m_db, history::kActionDelete, kind, storeIndex, old->billSerial, old->row, {});
            !o)
            return o;
        if (q.exec(QStringLiteral("Update Bill Set BillSum = BillSum - ? Where BillIndex = ?"),
                   {old->value, bill}, kMsgOpenFailed) < 0)
            return q.outcome();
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
    m_renumbered.clear();
    Outcome checked;
    const auto deposit = checkHeader(h, checked);
    if (!deposit)
        return checked;
    const qint64 provisional = billIndex;
    qint64 index = billIndex;
    const Outcome done = writeBill(index, [&](qint64 &bill) {
        Query q(m_db);
        const auto total = linesTotal(q, m_db.dialect(), bill, isAdjustment(h.kind));
        if (!total)
            return q.outcome();
        // An adjustment has no partner: whatever the header names is not stored.
        if (!isAdjustment(h.kind))
            if (Outcome c = partners::checkNamed(m_db, h.partner, kFocusPartner); !c)
                return c;
        // The number this bill already holds (fixed with its first line) stays its
        // own. Another one that a bill has taken meanwhile gives way to the next
        // free number when the window proposed it, and is refused when typed.
        QString serial = h.serial;
        Outcome read;
        const auto own = storedSerial(bill, read);
        if (!own)
            return read;
        if (!serial.isEmpty() && serial != *own) {
            const auto free = freeNumber(h, h.kind, bill, read);
            if (!free)
                return read;
            if (*free != serial) {
                if (serial != h.proposed) {
                    m_reproposed = *free;
                    return Outcome::fail(kMsgSerialTaken.arg(serial, *free), kFocusSerial);
                }
                m_renumbered = *free;
                serial = *free;
            }
        }
        const bool adjustment = isAdjustment(h.kind);
        const int sign = adjustment ? 1 : kindSign(h.kind);
        const ColumnValues values{
            {"BillKind", h.kind},       {"BillRecordTime", m_today},
            {"BillCreateTime", h.date}, {"BillUser", adjustment ? QString() : h.partner},
            {"BillSum", sign * *total}, {"BillMoney", sign * *deposit},
            {"BillRemark", h.remark},   {"BillSerial", serial},
            {"BillPower", h.salesman},  {"BillState", h.state}};
        const QJsonObject before = bill == 1 ? QJsonObject() : billRow(m_db, bill, read);
        if (!read)
            return read;
        if (bill == 1) {
            bill = q.insert(QStringLiteral("Bill"), values, kMsgOpenFailed);
            if (bill < 0)
                return q.outcome();
        } else {
            const int n =
                q.update(QStringLiteral("Bill"), values, QStringLiteral("BillIndex"), bill, kMsgOpenFailed);
            if (n < 0)
                return q.outcome();
            if (n == 0) {
                // The provisional row vanished meanwhile: store the bill as a new row.
                bill = q.insert(QStringLiteral("Bill"), values, kMsgOpenFailed);
                if (bill < 0)
                    return q.outcome();
            }
        }
        // A bill whose provisional row came with its first line was new then; its
        // save changes that row. Without one (or when it vanished) the save adds it.
        const bool changesRow = !before.isEmpty() && bill == provisional;
        if (Outcome o =
                finishSave(m_db, provisional, bill, changesRow ? history::kActionEdit : history::kActionAdd,
                           changesRow ? before : QJsonObject());
            !o)
            return o;
        return Outcome{true, kMsgSavedNew};
    });
    if (done)
        billIndex = index;
    return done;
}

Outcome GoodsBillService::saveEdited(qint64 billIndex, const BillHeader &h)
{
    m_reproposed.clear();
    m_renumbered.clear();
    Outcome checked;
    const auto deposit = checkHeader(h, checked);
    if (!deposit)
        return checked;
    return writeBill(billIndex, [&](qint64 &bill) {
        Query q(m_db);
        const QVariant kind =
            q.scalar(QStringLiteral("Select BillKind From Bill Where BillIndex = ?"), {bill}, QVariant());
        if (!q.outcome())
            return q.outcome();
        if (bill <= 1 || !kind.isValid())
            return Outcome::fail(kMsgEditGone);
        if (!isAdjustment(kind.toString()))
            if (Outcome c = partners::checkNamed(m_db, h.partner, kFocusPartner); !c)
                return c;
        // A changed number must be free; an unchanged one stays, even where an
        // older bill shares it.
        Outcome read;
        const auto stored = storedSerial(bill, read);
        if (!stored)
            return read;
        if (!h.serial.isEmpty() && h.serial != *stored) {
            const auto free = freeNumber(h, kind.toString(), bill, read);
            if (!free)
                return read;
            if (*free != h.serial) {
                m_reproposed = *free;
                return Outcome::fail(kMsgSerialTaken.arg(h.serial, *free), kFocusSerial);
            }
        }
        // An edited bill keeps its kind: the signs follow the stored kind.
        const bool adjustment = isAdjustment(kind.toString());
        const auto total = linesTotal(q, m_db.dialect(), bill, adjustment);
        if (!total)
            return q.outcome();
        const int sign = adjustment ? 1 : kindSign(kind.toString());
        const QJsonObject before = billRow(m_db, bill, read);
        if (!read)
            return read;
        if (q.update(QStringLiteral("Bill"),
                     {{"BillCreateTime", h.date},
                      {"BillUser", adjustment ? QString() : h.partner},
                      {"BillSum", sign * *total},
                      {"BillMoney", adjustment ? 0.0 : sign * *deposit},
                      {"BillRemark", h.remark},
                      {"BillSerial", h.serial},
                      {"BillPower", h.salesman},
                      {"BillState", h.state}},
                     QStringLiteral("BillIndex"), bill, kMsgOpenFailed) < 0)
            return q.outcome();
        // An unfinished bill opened to finish it is finished by this save.
        if (Outcome o = finishSave(m_db, bill, bill, history::kActionEdit, before); !o)
            return o;
        return Outcome{true, kMsgSavedEdit};
    });
}

std::optional<QString> GoodsBillService::storedSerial(qint64 billIndex, Outcome &outcome)
{
    outcome = Outcome::success();
    if (billIndex <= 1)
        return QString();
    Query q(m_db);
    const QVariant v =
        q.scalar(QStringLiteral("Select BillSerial From Bill Where BillIndex = ?"), {billIndex}, QString());
    outcome = q.outcome();
    if (!outcome)
        return std::nullopt;
    return v.toString();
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
    return writeBill(billIndex, [&](qint64 &bill) {
        Outcome read;
        const QJsonObject before = billRow(m_db, bill, read);
        if (!read)
            return read;
        Query q(m_db);
        if (q.exec(QStringLiteral("Update Bill Set BillState = ? Where BillIndex = ?"), {kStateSettled, bill},
                   kMsgOpenFailed) < 0)
            return q.outcome();
        const QJsonObject after = billRow(m_db, bill, read);
        if (!read)
            return read;
        return journalBill(m_db, history::kActionSettle, bill, before, after);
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
