#include "core/goods/goodsbillservice.h"

#include "core/common/billnumbers.h"
#include "core/common/numbers.h"
#include "core/common/picklists.h"
#include "core/db/batch.h"
#include "core/db/collation.h"
#include "core/db/query.h"
#include "core/db/rowstamp.h"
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
    return Dialect::fromScaled(units.isNull() ? QVariant(0) : units).rounded(2).toDouble() + 0.0;
}

QJsonObject billRow(Database &db, qint64 billIndex, Outcome &o)
{
    return history::rowOf(db, QStringLiteral("Bill"), QStringLiteral("BillIndex"), billIndex, &o);
}

QJsonObject lineRow(Database &db, qint64 storeIndex, Outcome &o)
{
    return history::rowOf(db, QStringLiteral("Store"), QStringLiteral("StoreIndex"), storeIndex, &o);
}

// The entry of a bill write: the bill's number names it.
Outcome journalBill(Database &db, const QString &action, qint64 billIndex, const QJsonObject &before,
                    const QJsonObject &after)
{
    return history::recordRow(db, action, history::kKindBill, billIndex, QStringLiteral("BillSerial"), before,
                              after);
}

// The entry of a line write, under its bill's key (a bill's story holds its
// lines): the bill's number and the product's name it; the line's own key is
// among the fields.
Outcome journalLine(Database &db, const QString &action, qint64 storeIndex, const QString &billSerial,
                    QJsonObject before, QJsonObject after)
{
    const QJsonObject &named = after.isEmpty() ? before : after;
    const qint64 billIndex = named.value(QStringLiteral("StoreBill")).toVariant().toLongLong();
    const QString label =
        billSerial + QLatin1Char(' ') + named.value(QStringLiteral("StoreSerial")).toString();
    // The line's key stays with an edit too, where it does not change.
    if (!before.isEmpty() && !after.isEmpty())
        before.remove(QStringLiteral("StoreIndex"));
    if (!after.isEmpty())
        after.insert(QStringLiteral("StoreIndex"), storeIndex);
    return history::record(db, {action, history::kKindBillLine, billIndex, label, before, after});
}
} // namespace

GoodsBillService::GoodsBillService(Database &db, QDate today) : m_db(db), m_today(today) {}

Outcome GoodsBillService::fail(const Outcome &o)
{
    m_outcome = o;
    return o;
}

QString GoodsBillService::proposeSerial(const QString &kind, const QDate &date)
{
    return billnumbers::propose(m_db, billnumbers::kGoodsBills, billnumbers::stem(kindPrefix(kind), date),
                                m_outcome, kMsgSerialCountFailed);
}

std::optional<QString> GoodsBillService::freeNumber(const BillHeader &h, const QString &kind, qint64 ownKey)
{
    if (h.serial.isEmpty())
        return h.serial;
    Outcome o;
    const auto taken = billnumbers::taken(m_db, billnumbers::kGoodsBills, h.serial, ownKey, o);
    if (!taken) {
        fail(o);
        return std::nullopt;
    }
    if (!*taken)
        return h.serial;
    const QString next = billnumbers::nextFree(m_db, billnumbers::kGoodsBills, h.serial,
                                               billnumbers::stem(kindPrefix(kind), h.date), o);
    if (next.isEmpty()) {
        fail(o);
        return std::nullopt;
    }
    return next;
}

qint64 GoodsBillService::createProvisional(const BillHeader &h)
{
    m_outcome = Outcome::success();
    m_renumbered.clear();
    Transaction t(m_db);
    if (!t.active()) {
        m_outcome = t.outcome();
        return -1;
    }
    // The number is fixed here, under the write lock: one that another bill took
    // since it was proposed gives way to the next free one.
    const auto serial = freeNumber(h, h.kind, 0);
    if (!serial)
        return -1;
    if (*serial != h.serial)
        m_renumbered = *serial;
    Query q(m_db);
    const qint64 key = q.insert(QStringLiteral("Bill"),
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
    if (key < 0) {
        m_outcome = q.outcome();
        return -1;
    }
    Outcome read;
    const QJsonObject created = billRow(m_db, key, read);
    if (Outcome o = read ? journalBill(m_db, history::kActionAdd, key, {}, created) : read; !o) {
        m_outcome = o;
        return -1;
    }
    // Marked until saved or discarded, so that a window killed meanwhile leaves
    // a bill that is found again.
    if (Outcome o = drafts::mark(m_db, key); !o) {
        m_outcome = o;
        return -1;
    }
    if (!t.commit()) {
        m_outcome = t.outcome();
        return -1;
    }
    return key;
}

Outcome GoodsBillService::ensureRow(qint64 &billIndex, const BillHeader &h)
{
    m_renumbered.clear();
    if (billIndex != 1)
        return m_outcome = Outcome::success();
    const qint64 key = createProvisional(h);
    if (key < 0)
        return m_outcome;
    billIndex = key;
    return m_outcome = Outcome::success();
}

std::optional<ProductMatch> GoodsBillService::lookupProduct(const QString &serial, qint64 partnerIndex,
                                                            int partnerType)
{
    m_outcome = Outcome::success();
    Query q(m_db);
    const RowSet p = q.fetch(
        QStringLiteral("Select * From Product Where ProductSerial = ? Order By ProductIndex"), {serial});
    if (!q.outcome())
        m_outcome = q.outcome();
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
        m_outcome = q.outcome();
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

QString GoodsBillService::productClass(const QString &serial, bool *ok)
{
    Query q(m_db);
    const QVariant c = q.scalar(
        QStringLiteral("Select ProductClass From Product Where ProductSerial = ? Order By ProductIndex"),
        {serial}, QString());
    *ok = q.outcome().ok;
    if (!*ok)
        m_outcome = q.outcome();
    return c.toString();
}

Outcome GoodsBillService::checkLine(const LineInput &line, double &quantity, double &price, double &amount,
                                    QString &cls, bool signedQuantity)
{
    if (Outcome o = parseLine(line, quantity, price, amount, signedQuantity); !o)
        return fail(o);
    bool ok = true;
    cls = productClass(line.serial, &ok);
    if (!ok)
        return m_outcome;
    return Outcome::success();
}

Outcome GoodsBillService::addLine(qint64 &billIndex, const BillHeader &h, const LineInput &line)
{
    double quantity = 0, price = 0, amount = 0;
    if (Outcome o = parseLine(line, quantity, price, amount, isAdjustment(h.kind)); !o)
        return fail(o);

    // On a server the line costs two round trips: the reads it needs (with the
    // BEGIN of an existing bill's line), then the writes with the commit.
    Batch reads(m_db);
    const bool newBill = billIndex == 1;
    Transaction t = newBill ? Transaction(m_db) : Transaction(m_db, reads);
    if (!t.active())
        return fail(t.outcome());
    qint64 index = billIndex;
    if (Outcome o = ensureRow(index, h); !o)
        return o;
    const int cls = reads.add(
        QStringLiteral("Select ProductClass From Product Where ProductSerial = ? Order By ProductIndex"),
        {line.serial});
    const auto [billRead, linesRead] = rowstamp::addBillReads(reads, index);
    const int key = reads.add(m_db.dialect().nextKey(QStringLiteral("Store"), QStringLiteral("StoreIndex")));
    history::PendingEntry entry(m_db);
    entry.addReads(reads);
    if (!reads.run(kMsgOpenFailed))
        return fail(reads.outcome());
    const RowSet &bill = reads.rows(billRead);
    // Seen as it is now, or changed by someone else since (a bill that is gone
    // takes the line's failure below).
    if (!newBill && !m_stamp.isEmpty() && !bill.isEmpty() &&
        rowstamp::ofBillRows(bill, reads.rows(linesRead)) != m_stamp)
        return fail(Outcome::fail(rowstamp::kMsgChangedElsewhere));
    const qint64 storeIndex = reads.rows(key).rows.value(0).value(0).toLongLong();
    const ColumnValues values{{"StoreIndex", storeIndex},
                              {"StoreBill", index},
                              {"StoreSerial", line.serial},
                              {"StoreName", line.name},
                              {"StoreType", line.type},
                              {"StoreUnit", line.unit},
                              {"StoreRemark", line.remark},
                              {"StoreClass", reads.rows(cls).rows.value(0).value(0).toString()},
                              {"StoreNumber", quantitySign(h.kind) * quantity},
                              {"StorePrice", price},
                              {"StoreSum", amount}};
    Batch writes(m_db);
    QStringList columns, marks;
    Binds binds;
    for (const auto &[column, value] : values) {
        columns << column;
        marks << QStringLiteral("?");
        binds << value;
    }
    writes.add(QStringLiteral("Insert Into Store (%1) Values (%2)")
                   .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               binds);
    writes.add(QStringLiteral("Update Bill Set BillSum = BillSum + ? Where BillIndex = ?"),
               {lineValueSign(h.kind, quantity) * amount, index});
    // The line as stored, with its key, under its bill's number.
    entry.addWrite(writes, reads,
                   {history::kActionAdd,
                    history::kKindBillLine,
                    index,
                    bill.value(0, QStringLiteral("BillSerial")).toString() + QLatin1Char(' ') + line.serial,
                    {},
                    history::objectOf(values)});
    // The bill as this window leaves it, read under the lock before the commit.
    const auto [billAfter, linesAfter] = rowstamp::addBillReads(writes, index);
    if (!t.commitWith(writes))
        return fail(t.outcome());
    m_stamp = rowstamp::ofBillRows(writes.rows(billAfter), writes.rows(linesAfter));
    billIndex = index;
    return m_outcome = Outcome::success();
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

    Transaction t(m_db);
    if (!t.active())
        return fail(t.outcome());
    if (Outcome c = checkSeen(billIndex); !c)
        return fail(c);
    Query q(m_db);
    if (!q.open(QStringLiteral("Select StoreSum, StoreNumber From Store Where StoreIndex = ?"), {storeIndex}))
        return fail(q.outcome());
    if (!q.next()) {
        if (gone)
            *gone = true;
        return m_outcome = Outcome::success(); // the line is gone: nothing to write
    }
    const double old =
        lineValueSign(kind, q.number(QStringLiteral("StoreNumber"))) * q.number(QStringLiteral("StoreSum"));
    q.raw().finish();
    Outcome read;
    const QJsonObject before = lineRow(m_db, storeIndex, read);
    if (!read)
        return fail(read);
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
        return fail(q.outcome());
    if (q.exec(QStringLiteral("Update Bill Set BillSum = BillSum + ? Where BillIndex = ?"),
               {lineValueSign(kind, quantity) * amount - old, billIndex}, kMsgOpenFailed) < 0)
        return fail(q.outcome());
    const QJsonObject after = lineRow(m_db, storeIndex, read);
    const auto billSerial = read ? storedSerial(billIndex) : std::optional<QString>();
    if (!billSerial)
        return fail(read ? m_outcome : read);
    if (Outcome o = journalLine(m_db, history::kActionEdit, storeIndex, *billSerial, before, after); !o)
        return fail(o);
    if (!commitWithStamp(t, billIndex))
        return m_outcome;
    return m_outcome = Outcome::success();
}

Outcome GoodsBillService::deleteLine(qint64 billIndex, const QString &kind, qint64 storeIndex, bool *gone)
{
    if (gone)
        *gone = false;
    Transaction t(m_db);
    if (!t.active())
        return fail(t.outcome());
    if (Outcome c = checkSeen(billIndex); !c)
        return fail(c);
    Query q(m_db);
    if (!q.open(QStringLiteral("Select StoreSum, StoreNumber From Store Where StoreIndex = ?"), {storeIndex}))
        return fail(q.outcome());
    if (!q.next()) {
        if (gone)
            *gone = true;
        return m_outcome = Outcome::success();
    }
    const double old =
        lineValueSign(kind, q.number(QStringLiteral("StoreNumber"))) * q.number(QStringLiteral("StoreSum"));
    q.raw().finish();
    Outcome read;
    const QJsonObject before = lineRow(m_db, storeIndex, read);
    const auto billSerial = read ? storedSerial(billIndex) : std::optional<QString>();
    if (!billSerial)
        return fail(read ? m_outcome : read);
    if (q.exec(QStringLiteral("Delete From Store Where StoreIndex = ?"), {storeIndex}, kMsgOpenFailed) < 0)
        return fail(q.outcome());
    if (Outcome o = journalLine(m_db, history::kActionDelete, storeIndex, *billSerial, before, {}); !o)
        return fail(o);
    if (q.exec(QStringLiteral("Update Bill Set BillSum = BillSum - ? Where BillIndex = ?"), {old, billIndex},
               kMsgOpenFailed) < 0)
        return fail(q.outcome());
    if (!commitWithStamp(t, billIndex))
        return m_outcome;
    return m_outcome = Outcome::success();
}

std::optional<double> GoodsBillService::checkHeader(const BillHeader &h)
{
    // Stock adjustments have no partner and take no deposit.
    if (isAdjustment(h.kind)) {
        if (!isValidBillNumber(h.serial)) {
            fail(Outcome::fail(kMsgBadBillNumber, kFocusSerial));
            return std::nullopt;
        }
        return 0.0;
    }
    if (h.partner.isEmpty()) {
        fail(Outcome::fail(kMsgNoPartner, kFocusPartner));
        return std::nullopt;
    }
    if (!isValidBillNumber(h.serial)) {
        fail(Outcome::fail(kMsgBadBillNumber, kFocusSerial));
        return std::nullopt;
    }
    QString message;
    const auto deposit = readTypedNumber(h.deposit, &message);
    if (!deposit) {
        fail(Outcome::fail(message));
        return std::nullopt;
    }
    return roundHalfEven(*deposit, 4); // as shown, at most 4 decimals like every stored amount
}

Outcome GoodsBillService::saveNew(qint64 &billIndex, const BillHeader &h)
{
    m_reproposed.clear();
    m_renumbered.clear();
    const auto deposit = checkHeader(h);
    if (!deposit)
        return m_outcome;
    const bool adjustment = isAdjustment(h.kind);

    // On a server the save costs three round trips when the number stays: the
    // reads with the BEGIN, the bill's write with its row as written, the
    // journal entry with the commit.
    Batch reads(m_db);
    Transaction t(m_db, reads);
    if (!t.active())
        return fail(t.outcome());
    const auto [billRead, linesRead] = rowstamp::addBillReads(reads, billIndex);
    const int totalRead = reads.add(linesTotalSql(m_db.dialect(), adjustment), {billIndex});
    // An adjustment has no partner: whatever the header names is not stored.
    const int partnerRead =
        adjustment ? -1
                   : reads.add(QStringLiteral("Select CustomerIndex From Customer Where CustomerName = ? And "
                                              "CustomerIndex > 1"),
                               {h.partner});
    history::PendingEntry entry(m_db);
    entry.addReads(reads);
    if (!reads.run(kMsgOpenFailed))
        return fail(reads.outcome());
    const RowSet &stored = reads.rows(billRead);
    if (billIndex != 1 && !m_stamp.isEmpty() && !stored.isEmpty() &&
        rowstamp::ofBillRows(stored, reads.rows(linesRead)) != m_stamp)
        return fail(Outcome::fail(rowstamp::kMsgChangedElsewhere));
    const double total = linesTotalOf(reads.rows(totalRead).rows.value(0).value(0));
    if (partnerRead >= 0 && reads.rows(partnerRead).isEmpty())
        return fail(Outcome::fail(partners::kMsgPartnerMissing.arg(h.partner), kFocusPartner));
    // The number this bill already holds (fixed with its first line) stays its
    // own. Another one that a bill has taken meanwhile gives way to the next
    // free number when the window proposed it, and is refused when typed.
    QString serial = h.serial;
    const QString own = billIndex <= 1 ? QString() : stored.value(0, QStringLiteral("BillSerial")).toString();
    if (!serial.isEmpty() && serial != own) {
        const auto free = freeNumber(h, h.kind, billIndex);
        if (!free)
            return m_outcome;
        if (*free != serial) {
            if (serial != h.proposed) {
                m_reproposed = *free;
                return fail(Outcome::fail(kMsgSerialTaken.arg(serial, *free), kFocusSerial));
            }
            m_renumbered = *free;
            serial = *free;
        }
    }
    const int sign = adjustment ? 1 : kindSign(h.kind);
    const ColumnValues values{{"BillKind", h.kind},       {"BillRecordTime", m_today},
                              {"BillCreateTime", h.date}, {"BillUser", adjustment ? QString() : h.partner},
                              {"BillSum", sign * total},  {"BillMoney", sign * *deposit},
                              {"BillRemark", h.remark},   {"BillSerial", serial},
                              {"BillPower", h.salesman},  {"BillState", h.state}};
    qint64 index = billIndex;
    const QJsonObject before = index == 1 ? QJsonObject() : history::objectOfRow(stored);
    Batch write(m_db);
    int written = -1;
    if (index != 1) {
        QStringList sets;
        Binds binds;
        for (const auto &[column, value] : values) {
            sets << column + QStringLiteral(" = ?");
            binds << value;
        }
        written = write.add(QStringLiteral("Update Bill Set %1 Where BillIndex = ? Returning *")
                                .arg(sets.join(QStringLiteral(", "))),
                            binds << index);
        // The provisional row's mark (its first line made the table).
        write.add(QStringLiteral("Delete From BillDraft Where DraftBill = ?"), {index});
        if (!write.run(kMsgOpenFailed))
            return fail(write.outcome());
    }
    QJsonObject after = written < 0 ? QJsonObject() : history::objectOfRow(write.rows(written));
    if (written < 0 || write.rows(written).isEmpty()) {
        // No provisional row, or it vanished meanwhile: the bill is a new row.
        Query q(m_db);
        index = q.insert(QStringLiteral("Bill"), values, kMsgOpenFailed);
        if (index < 0)
            return fail(q.outcome());
        Outcome read;
        after = billRow(m_db, index, read);
        if (!read)
            return fail(read);
    }
    // A bill whose provisional row came with its first line was new then; its
    // save changes that row. Without one (or when it vanished) the save adds it.
    const bool provisional = !before.isEmpty() && index == billIndex;
    Batch last(m_db);
    entry.addWrite(last, reads,
                   {provisional ? history::kActionEdit : history::kActionAdd, history::kKindBill, index,
                    after.value(QStringLiteral("BillSerial")).toVariant().toString(),
                    provisional ? before : QJsonObject(), after});
    // The bill as this window leaves it, read under the lock before the commit.
    const auto [billAfter, linesAfter] = rowstamp::addBillReads(last, index);
    if (!t.commitWith(last))
        return fail(t.outcome());
    m_stamp = rowstamp::ofBillRows(last.rows(billAfter), last.rows(linesAfter));
    billIndex = index;
    m_outcome = Outcome::success();
    m_outcome.message = kMsgSavedNew;
    return m_outcome;
}

Outcome GoodsBillService::saveEdited(qint64 billIndex, const BillHeader &h)
{
    m_reproposed.clear();
    m_renumbered.clear();
    const auto deposit = checkHeader(h);
    if (!deposit)
        return m_outcome;

    Transaction t(m_db);
    if (!t.active())
        return fail(t.outcome());
    if (Outcome c = checkSeen(billIndex); !c)
        return fail(c);
    Query q(m_db);
    const QVariant kind =
        q.scalar(QStringLiteral("Select BillKind From Bill Where BillIndex = ?"), {billIndex}, QVariant());
    if (!q.outcome())
        return fail(q.outcome());
    if (billIndex <= 1 || !kind.isValid())
        return fail(Outcome::fail(kMsgEditGone));
    if (!isAdjustment(kind.toString()))
        if (Outcome c = partners::checkNamed(m_db, h.partner, kFocusPartner); !c)
            return fail(c);
    // A changed number must be free; an unchanged one stays, even where an
    // older bill shares it.
    const auto stored = storedSerial(billIndex);
    if (!stored)
        return m_outcome;
    if (!h.serial.isEmpty() && h.serial != *stored) {
        const auto free = freeNumber(h, kind.toString(), billIndex);
        if (!free)
            return m_outcome;
        if (*free != h.serial) {
            m_reproposed = *free;
            return fail(Outcome::fail(kMsgSerialTaken.arg(h.serial, *free), kFocusSerial));
        }
    }
    // An edited bill keeps its kind: the signs follow the stored kind.
    const bool adjustment = isAdjustment(kind.toString());
    const QVariant units = q.scalar(linesTotalSql(m_db.dialect(), adjustment), {billIndex}, 0);
    const std::optional<double> total =
        q.outcome() ? std::optional<double>(linesTotalOf(units)) : std::nullopt;
    if (!total)
        return fail(q.outcome());
    const int sign = adjustment ? 1 : kindSign(kind.toString());
    Outcome read;
    const QJsonObject before = billRow(m_db, billIndex, read);
    if (!read)
        return fail(read);
    if (q.update(QStringLiteral("Bill"),
                 {{"BillCreateTime", h.date},
                  {"BillUser", adjustment ? QString() : h.partner},
                  {"BillSum", sign * *total},
                  {"BillMoney", adjustment ? 0.0 : sign * *deposit},
                  {"BillRemark", h.remark},
                  {"BillSerial", h.serial},
                  {"BillPower", h.salesman},
                  {"BillState", h.state}},
                 QStringLiteral("BillIndex"), billIndex, kMsgOpenFailed) < 0)
        return fail(q.outcome());
    // An unfinished bill opened to finish it is finished by this save.
    if (Outcome o = drafts::clear(m_db, billIndex); !o)
        return fail(o);
    const QJsonObject after = billRow(m_db, billIndex, read);
    if (!read)
        return fail(read);
    if (Outcome o = journalBill(m_db, history::kActionEdit, billIndex, before, after); !o)
        return fail(o);
    if (!commitWithStamp(t, billIndex))
        return m_outcome;
    m_outcome = Outcome::success();
    m_outcome.message = kMsgSavedEdit;
    return m_outcome;
}

std::optional<QString> GoodsBillService::storedSerial(qint64 billIndex)
{
    if (billIndex <= 1)
        return QString();
    Query q(m_db);
    const QVariant v =
        q.scalar(QStringLiteral("Select BillSerial From Bill Where BillIndex = ?"), {billIndex}, QString());
    if (!q.outcome()) {
        fail(q.outcome());
        return std::nullopt;
    }
    return v.toString();
}

bool GoodsBillService::exists(qint64 billIndex)
{
    Query q(m_db);
    const QVariant v =
        q.scalar(QStringLiteral("Select BillIndex From Bill Where BillIndex = ?"), {billIndex});
    m_outcome = q.outcome();
    return billIndex > 1 && v.isValid();
}

std::optional<StoredBill> GoodsBillService::load(qint64 billIndex)
{
    Query q(m_db);
    m_outcome = Outcome::success();
    if (!q.open(QStringLiteral("Select * From Bill Where (BillIndex = ?)"), {billIndex},
                kMsgBillReadFailed)) {
        m_outcome = q.outcome();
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
        return fail(t.outcome());
    Outcome read;
    const QJsonObject before = billRow(m_db, billIndex, read);
    if (!read)
        return fail(read);
    // A stored bill goes to the recycle bin whole: its lines and its deposits with it.
    if (keep && !before.isEmpty())
        if (Outcome o = bin::keepBill(m_db, billIndex); !o)
            return fail(o);
    Query q(m_db);
    if (q.exec(QStringLiteral("Delete From Store Where StoreBill = ?"), {billIndex}) < 0)
        return fail(q.outcome());
    if (q.exec(QStringLiteral("Delete From MoneyTable Where MoneyBill = ?"), {billIndex}) < 0)
        return fail(q.outcome());
    if (q.exec(QStringLiteral("Delete From Bill Where BillIndex = ?"), {billIndex}) < 0)
        return fail(q.outcome());
    if (Outcome o = drafts::clear(m_db, billIndex); !o)
        return fail(o);
    if (!before.isEmpty())
        if (Outcome o = journalBill(m_db, history::kActionDelete, billIndex, before, {}); !o)
            return fail(o);
    if (!t.commit())
        return fail(t.outcome());
    return m_outcome = Outcome::success();
}

Outcome GoodsBillService::deleteBill(qint64 billIndex)
{
    if (!exists(billIndex))
        return fail(m_outcome.ok ? Outcome::fail(kMsgDeleteGone) : m_outcome);
    return cascade(billIndex, true);
}

Outcome GoodsBillService::discard(qint64 billIndex)
{
    if (!exists(billIndex))
        return m_outcome;
    return cascade(billIndex, false);
}

std::optional<DepositState> GoodsBillService::afterDepositChange(qint64 billIndex)
{
    const auto b = load(billIndex);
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
    Transaction t(m_db);
    if (!t.active())
        return fail(t.outcome());
    if (Outcome c = checkSeen(billIndex); !c)
        return fail(c);
    Outcome read;
    const QJsonObject before = billRow(m_db, billIndex, read);
    if (!read)
        return fail(read);
    Query q(m_db);
    if (q.exec(QStringLiteral("Update Bill Set BillState = ? Where BillIndex = ?"),
               {kStateSettled, billIndex}, kMsgOpenFailed) < 0)
        return fail(q.outcome());
    const QJsonObject after = billRow(m_db, billIndex, read);
    if (!read)
        return fail(read);
    if (Outcome o = journalBill(m_db, history::kActionSettle, billIndex, before, after); !o)
        return fail(o);
    if (!commitWithStamp(t, billIndex))
        return m_outcome;
    return m_outcome = Outcome::success();
}

Outcome GoodsBillService::checkSeen(qint64 billIndex)
{
    // A bill that is gone is left to each write's own handling.
    return rowstamp::checkBill(m_db, billIndex, m_stamp);
}

bool GoodsBillService::commitWithStamp(Transaction &t, qint64 billIndex)
{
    // Read under the lock, so that it is the bill as this window wrote it, but
    // kept only once the write has landed: after a failed commit the bill is
    // as it was before, and so is the stamp.
    const QByteArray written = rowstamp::ofBill(m_db, billIndex);
    if (!t.commit()) {
        fail(t.outcome());
        return false;
    }
    m_stamp = written;
    return true;
}

RowSet GoodsBillService::lines(qint64 billIndex)
{
    Query q(m_db);
    RowSet r = q.fetch(QStringLiteral("Select ") + kLineColumns +
                           QStringLiteral(" From Store Where StoreBill = ? Order By StoreSerial,StoreIndex"),
                       lineBinds(billIndex));
    m_outcome = q.outcome();
    return r;
}

RowSet GoodsBillService::line(qint64 storeIndex)
{
    Query q(m_db);
    RowSet r =
        q.fetch(QStringLiteral("Select ") + kLineColumns + QStringLiteral(" From Store Where StoreIndex = ?"),
                lineBinds(storeIndex));
    m_outcome = q.outcome();
    return r;
}

QString GoodsBillService::priceColumn(int partnerType)
{
    return partnerType == 1 ? QStringLiteral("ProductPriceOut") : QStringLiteral("ProductPriceIn");
}

RowSet GoodsBillService::products(const ProductFilter &f, int partnerType)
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
    m_outcome = q.outcome();
    return r;
}

QStringList GoodsBillService::distinctProductValues(const QString &column)
{
    static const QStringList allowed{QStringLiteral("ProductSerial"), QStringLiteral("ProductClass"),
                                     QStringLiteral("ProductName"), QStringLiteral("ProductType")};
    if (!allowed.contains(column))
        return {};
    Query q(m_db);
    const RowSet r =
        q.fetch(QStringLiteral("Select %1 From Product Where ProductIndex > 1 Group By %1 Order By %2")
                    .arg(column, orderByName(m_db.dialect(), column)));
    m_outcome = q.outcome();
    return PickLists::firstColumn(r);
}

QString GoodsBillService::findProduct(const QString &code)
{
    return products::lookupCode(m_db, code, m_outcome);
}

QStringList GoodsBillService::salesmen()
{
    return PickLists(m_db, m_outcome).clerks();
}

QStringList GoodsBillService::partners(int partnerType, const OwnerFilter &customerFilter)
{
    return PickLists(m_db, m_outcome).partners(partnerType, customerFilter);
}

qint64 GoodsBillService::partnerIndexByName(const QString &name)
{
    Query q(m_db);
    const QVariant v = q.scalar(
        QStringLiteral("Select CustomerIndex From Customer Where CustomerName = ? Order By CustomerIndex"),
        {name}, 0);
    m_outcome = q.outcome();
    return v.toLongLong();
}

QString GoodsBillService::partnerName(qint64 partnerIndex)
{
    return PickLists(m_db, m_outcome).partnerName(partnerIndex);
}

} // namespace th::goods
