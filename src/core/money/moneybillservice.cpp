/*
 * Stores money bills (receipts and payments) in MoneyTable and keeps each linked goods bill's
 * BillMoney in step with them. saveNew, saveEdited and remove each open a Transaction, check the
 * input and number, write the money row, adjust BillMoney by the signed amount, and journal before
 * and after snapshots. Any failure returns before commit(). Numbers use the stem "SR" or "ZC" plus
 * the date, and freeNumber settles clashes. m_reproposed and m_renumbered carry a substitute
 * number out to the window and are cleared at the start of each save. Indexes of 1 or less are
 * treated as no row.
 */
#include "core/money/moneybillservice.h"

#include "core/common/billnumbers.h"
#include "core/common/numbers.h"
#include "core/common/picklists.h"
#include "core/db/query.h"
#include "core/db/rowstamp.h"
#include "core/history/journal.h"
#include "core/history/recyclebin.h"
#include "core/partners/partnerservice.h"

namespace th::money {

namespace {
// Whole-row snapshot for the journal; callers check `o` before using it, since a failed read
// leaves the error there.
QJsonObject moneyRow(Database &db, qint64 moneyIndex, Outcome &o)
{
    return history::rowOf(db, QStringLiteral("MoneyTable"), QStringLiteral("MoneyIndex"), moneyIndex, &o);
}

// An empty object stands for no row: adds pass no before, deletes no after.
Outcome journalMoney(Database &db, const QString &action, qint64 moneyIndex, const QJsonObject &before,
                     const QJsonObject &after)
{
    return history::recordRow(db, action, history::kKindMoney, moneyIndex, QStringLiteral("MoneySerial"),
                              before, after);
}
} // namespace

// Example: a receipt saved in the money module with partnerType 1 gets nature 2, so checkPartner
// skips the partner lookup.
int natureFor(const QString &module, int partnerType)
{
    return module == modules::kMoney ? 2 : partnerType;
}

// Any kind other than kKindPayment counts as a receipt: a payment of 50 gives -50 and a receipt of
// 50 gives 50. MoneySum and every BillMoney adjustment use this sign.
double signedAmount(const QString &kind, double amount)
{
    return kind == kKindPayment ? -amount : amount;
}

// m_today becomes MoneyRecordTime of each new row, while MoneyCreateTime takes the date the user
// chose.
MoneyBillService::MoneyBillService(Database &db, QDate today) : m_db(db), m_today(today) {}

namespace {
// As in signedAmount, any kind other than a payment takes the receipt stem "SR".
QString stemOf(const QString &kind, const QDate &date)
{
    return billnumbers::stem(kind == kKindPayment ? QStringLiteral("ZC") : QStringLiteral("SR"), date);
}
} // namespace

QString MoneyBillService::proposeSerial(const QString &kind, const QDate &date, Outcome &outcome)
{
    return billnumbers::propose(m_db, billnumbers::kMoneyBills, stemOf(kind, date), outcome,
                                kMsgSerialCountFailed);
}

// The stem for the next free number comes from `kind` and in.date, not from the typed text.
// saveEdited passes the stored kind here.
std::optional<QString> MoneyBillService::freeNumber(const MoneyInput &in, const QString &kind, qint64 ownKey,
                                                    Outcome &outcome)
{
    outcome = Outcome::success();
    // An empty number is returned as it is, with no lookup.
    if (in.serial.isEmpty())
        return in.serial;
    const auto taken = billnumbers::taken(m_db, billnumbers::kMoneyBills, in.serial, ownKey, outcome);
    // No answer means the lookup itself failed, and `outcome` already holds its error.
    if (!taken)
        return std::nullopt;
    if (!*taken)
        return in.serial;
    const QString next =
        billnumbers::nextFree(m_db, billnumbers::kMoneyBills, in.serial, stemOf(kind, in.date), outcome);
    // An empty result from nextFree is a failure, and its outcome is passed up.
    if (next.isEmpty())
        return std::nullopt;
    return next;
}

Outcome MoneyBillService::checkPartner(const MoneyInput &in, int nature)
{
    // Finance money may name anyone; customer and supplier money counts on
    // the card of the partner it names, who must therefore exist.
    if (nature == 2)
        return Outcome::success();
    return partners::checkNamed(m_db, in.partner, kFocusPartner);
}

// The refusals come in a fixed order, so the user always sees the first one. The only database
// read, the account lookup, runs after the typed fields pass.
Outcome MoneyBillService::check(const MoneyInput &in, qint64 *accountIndex, double *amount)
{
    if (in.account.isEmpty())
        return Outcome::fail(kMsgNoAccount, kFocusAccount);
    if (in.reason.isEmpty())
        return Outcome::fail(kMsgNoReason, kFocusReason);
    // Full-width digits and blanks around the amount read as the number meant.
    const QString typed = normalizedNumberText(in.amount);
    if (!isDecimal(typed))
        return Outcome::fail(kMsgBadAmount, kFocusAmount);
    // Counts decimals in the normalized text. "12.3456" passes, but "12.34567" has five decimals
    // and gets kMsgAmountDecimals.
    const qsizetype point = typed.indexOf(QLatin1Char('.'));
    if (point >= 0 && typed.size() - point - 1 > 4)
        return Outcome::fail(kMsgAmountDecimals, kFocusAmount);
    // Digits and points that make no number ("1.2.3", ".") are refused here,
    // before anything is asked or written.
    QString message;
    // Reads the raw in.amount, and the failure message comes from readTypedNumber itself.
    const auto value = readTypedNumber(in.amount, &message);
    if (!value)
        return Outcome::fail(message, kFocusAmount);
    if (in.type.isEmpty())
        return Outcome::fail(kMsgNoType, kFocusType);
    if (in.token.isEmpty())
        return Outcome::fail(kMsgNoToken, kFocusToken);
    Query q(m_db);
    // Accounts with index 1 or less never match. When names repeat, the lowest index wins.
    const QVariant acc =
        q.scalar(QStringLiteral("Select AccountIndex From Account Where AccountName = ? And AccountIndex > 1 "
                                "Order By AccountIndex"),
                 {in.account});
    if (!q.outcome())
        return q.outcome();
    if (!acc.isValid())
        return Outcome::fail(kMsgAccountGone);
    // The partner and the number are checked only after the account is known to exist.
    if (in.partner.isEmpty())
        return Outcome::fail(kMsgNoPartner, kFocusPartner);
    if (!isValidBillNumber(in.serial))
        return Outcome::fail(kMsgBadBillNumber, kFocusSerial);
    // The out-parameters are written only when every check passes.
    if (accountIndex)
        *accountIndex = acc.toLongLong();
    if (amount)
        *amount = *value;
    return Outcome::success();
}

// Outside the money module this returns false without a query. Inside it, the answer is true when
// a Customer row with index above 1 has that name. A false answer means something only when
// `outcome` is ok.
bool MoneyBillService::needsFinanceConfirmation(const QString &module, const QString &partner,
                                                Outcome &outcome)
{
    outcome = Outcome::success();
    if (module != modules::kMoney)
        return false;
    Query q(m_db);
    const QVariant v = q.scalar(
        QStringLiteral("Select CustomerIndex From Customer Where CustomerName = ? And CustomerIndex > 1"),
        {partner});
    outcome = q.outcome();
    return v.isValid();
}

Outcome MoneyBillService::saveNew(const MoneyInput &in, const QString &module, int partnerType,
                                  qint64 *newIndex)
{
    // Clearing these first keeps a number left from an earlier save from being read after this
    // one.
    m_reproposed.clear();
    m_renumbered.clear();
    qint64 account = 0;
    double amount = 0;
    // Plain input errors are refused before any transaction is opened.
    if (Outcome o = check(in, &account, &amount); !o)
        return o;
    const bool receipt = in.kind != kKindPayment;
    Transaction t(m_db);
    if (!t.active())
        return t.outcome();
    const int nature = natureFor(module, partnerType);
    // The partner and the number are checked after the transaction opens, so they see the same
    // state the insert writes into.
    if (Outcome c = checkPartner(in, nature); !c)
        return c;
    // A number that another money bill took meanwhile gives way to the next
    // free one when the window proposed it, and is refused when typed.
    Outcome read;
    // ownKey 0 means no row is excluded from the clash lookup.
    const auto serial = freeNumber(in, in.kind, 0, read);
    if (!serial)
        return read;
    // Example: the window proposed "SR2401010004" but the user typed "SR2401010005", which is
    // taken. The save is refused and m_reproposed holds the next free number. Had the proposal
    // itself been taken, the save would go on under the new number, kept in m_renumbered.
    if (*serial != in.serial) {
        if (in.serial != in.proposed) {
            m_reproposed = *serial;
            return Outcome::fail(kMsgSerialTaken.arg(in.serial, *serial), kFocusSerial);
        }
        m_renumbered = *serial;
    }
    Query q(m_db);
    // A receipt of 100 stores In 100, Out 0, Sum 100; a payment of 100 stores In 0, Out 100, Sum
    // -100. The partner goes into MoneyUser. A negative key means the insert failed.
    const qint64 key = q.insert(QStringLiteral("MoneyTable"),
                                {{"MoneyKind", in.kind},
                                 {"MoneyAccount", account},
                                 {"MoneyBill", in.linkedBill},
                                 {"MoneyRecordTime", m_today},
                                 {"MoneyCreateTime", in.date},
                                 {"MoneyUser", in.partner},
                                 {"MoneyReason", in.reason},
                                 {"MoneyIn", receipt ? amount : 0.0},
                                 {"MoneyOut", receipt ? 0.0 : amount},
                                 {"MoneySum", signedAmount(in.kind, amount)},
                                 {"MoneyType", in.type},
                                 {"MoneyToken", in.token},
                                 {"MoneyRemark", in.remark},
                                 {"MoneySerial", *serial},
                                 {"MoneyPower", in.clerk},
                                 {"MoneyNature", nature}},
                                kMsgOpenFailed);
    if (key < 0)
        return q.outcome();
    // Only links above 1 touch BillMoney; a payment lowers it.
    if (in.linkedBill > 1 &&
        q.exec(QStringLiteral("Update Bill Set BillMoney = BillMoney + ? Where BillIndex = ?"),
               {signedAmount(in.kind, amount), in.linkedBill}, kMsgOpenFailed) < 0)
        return q.outcome();
    // The after snapshot is read inside the transaction, once both writes are done.
    const QJsonObject after = moneyRow(m_db, key, read);
    if (!read)
        return read;
    if (Outcome o = journalMoney(m_db, history::kActionAdd, key, {}, after); !o)
        return o;
    if (!t.commit())
        return t.outcome();
    if (newIndex)
        *newIndex = key;
    return Outcome{true, kMsgSavedNew};
}

// in.kind and in.linkedBill are ignored here. The kind, the bill link and the nature come from the
// stored row.
Outcome MoneyBillService::saveEdited(qint64 moneyIndex, const MoneyInput &in, const QByteArray &seen)
{
    m_reproposed.clear();
    m_renumbered.clear();
    qint64 account = 0;
    double amount = 0;
    if (Outcome o = check(in, &account, &amount); !o)
        return o;
    Transaction t(m_db);
    if (!t.active())
        return t.outcome();
    Query q(m_db);
    if (!q.open(QStringLiteral("Select MoneyKind,MoneyBill,MoneySum,MoneySerial,MoneyNature From MoneyTable "
                               "Where MoneyIndex = ?"),
                {moneyIndex}))
        return q.outcome();
    // An index of 1 or less counts as gone even when the select found a row.
    if (moneyIndex <= 1 || !q.next())
        return Outcome::fail(kMsgEditGone);
    if (Outcome c = rowstamp::check(m_db, QStringLiteral("MoneyTable"), QStringLiteral("MoneyIndex"),
                                    moneyIndex, seen);
        !c)
        return c;
    const QString kind = q.text(QStringLiteral("MoneyKind"));
    const qint64 bill = q.integer(QStringLiteral("MoneyBill"));
    const double oldSum = q.number(QStringLiteral("MoneySum"));
    const QString storedSerial = q.text(QStringLiteral("MoneySerial"));
    const int nature = int(q.integer(QStringLiteral("MoneyNature")));
    // Releases the select's result so `q` can be reused for the update and the BillMoney change.
    q.raw().finish();
    if (Outcome c = checkPartner(in, nature); !c)
        return c;
    // A changed number must be free; an unchanged one stays, even where an
    // older money bill shares it.
    Outcome read;
    // An unchanged number is not looked up. A changed one that is taken is always refused here,
    // because edits never renumber silently.
    if (in.serial != storedSerial) {
        const auto serial = freeNumber(in, kind, moneyIndex, read);
        if (!serial)
            return read;
        if (*serial != in.serial) {
            m_reproposed = *serial;
            return Outcome::fail(kMsgSerialTaken.arg(in.serial, *serial), kFocusSerial);
        }
    }
    const bool receipt = kind != kKindPayment;
    const double newSum = signedAmount(kind, amount);
    // The before snapshot must be read before the update overwrites the row.
    const QJsonObject before = moneyRow(m_db, moneyIndex, read);
    if (!read)
        return read;
    if (q.update(QStringLiteral("MoneyTable"),
                 {{"MoneyAccount", account},
                  {"MoneyCreateTime", in.date},
                  {"MoneyUser", in.partner},
                  {"MoneyReason", in.reason},
                  {"MoneyIn", receipt ? amount : 0.0},
                  {"MoneyOut", receipt ? 0.0 : amount},
                  {"MoneySum", newSum},
                  {"MoneyType", in.type},
                  {"MoneyToken", in.token},
                  {"MoneyRemark", in.remark},
                  {"MoneySerial", in.serial},
                  {"MoneyPower", in.clerk}},
                 QStringLiteral("MoneyIndex"), moneyIndex, kMsgOpenFailed) < 0)
        return q.outcome();
    // Takes the old signed sum off and adds the new one. Example: a payment of 30 (sum -30) edited
    // to 50 (sum -50) lowers BillMoney by 20.
    if (bill > 1 &&
        q.exec(QStringLiteral("Update Bill Set BillMoney = BillMoney - ? + ? Where BillIndex = ?"),
               {oldSum, newSum, bill}, kMsgOpenFailed) < 0)
        return q.outcome();
    const QJsonObject after = moneyRow(m_db, moneyIndex, read);
    if (!read)
        return read;
    if (Outcome o = journalMoney(m_db, history::kActionEdit, moneyIndex, before, after); !o)
        return o;
    if (!t.commit())
        return t.outcome();
    return Outcome{true, kMsgSavedEdit};
}

bool MoneyBillService::exists(qint64 moneyIndex, Outcome &outcome)
{
    Query q(m_db);
    const QVariant v =
        q.scalar(QStringLiteral("Select MoneyIndex From MoneyTable Where MoneyIndex = ?"), {moneyIndex});
    outcome = q.outcome();
    // For an index of 1 or less this is false even when such a row exists; `outcome` still reports
    // the query.
    return moneyIndex > 1 && v.isValid();
}

// The row's link and sum are read first, because the row is deleted before the journal entry is
// written.
Outcome MoneyBillService::remove(qint64 moneyIndex)
{
    Transaction t(m_db);
    if (!t.active())
        return t.outcome();
    Query q(m_db);
    if (!q.open(QStringLiteral("Select MoneyBill,MoneySum From MoneyTable Where MoneyIndex = ?"),
                {moneyIndex}))
        return q.outcome();
    if (moneyIndex <= 1 || !q.next())
        return Outcome::fail(kMsgDeleteGone);
    const qint64 bill = q.integer(QStringLiteral("MoneyBill"));
    const double sum = q.number(QStringLiteral("MoneySum"));
    q.raw().finish();
    Outcome read;
    const QJsonObject before = moneyRow(m_db, moneyIndex, read);
    if (!read)
        return read;
    // keepMoney is called while the row still exists, before the delete below.
    if (Outcome o = bin::keepMoney(m_db, moneyIndex); !o)
        return o;
    // Subtracting the signed sum reverses the save. Deleting a payment of 30 (sum -30) raises
    // BillMoney by 30.
    if (bill > 1 && q.exec(QStringLiteral("Update Bill Set BillMoney = BillMoney - ? Where BillIndex = ?"),
                           {sum, bill}, kMsgOpenFailed) < 0)
        return q.outcome();
    if (q.exec(QStringLiteral("Delete From MoneyTable Where MoneyIndex = ?"), {moneyIndex}) < 0)
        return q.outcome();
    if (Outcome o = journalMoney(m_db, history::kActionDelete, moneyIndex, before, {}); !o)
        return o;
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

std::optional<StoredMoney> MoneyBillService::load(qint64 moneyIndex, Outcome &outcome)
{
    Query q(m_db);
    outcome = Outcome::success();
    // This is an inner join, so a money row whose account row is missing reads as not found.
    if (!q.open(QStringLiteral("Select * From Account,MoneyTable Where (AccountIndex = MoneyAccount) And "
                               "(MoneyIndex = ?)"),
                {moneyIndex}, kMsgReadFailed)) {
        outcome = q.outcome();
        return std::nullopt;
    }
    // Here outcome stays a success, which tells the caller the bill is gone rather than
    // unreadable.
    if (moneyIndex <= 1 || !q.next())
        return std::nullopt;
    StoredMoney m;
    m.index = q.integer(QStringLiteral("MoneyIndex"));
    m.kind = q.text(QStringLiteral("MoneyKind"));
    m.accountName = q.text(QStringLiteral("AccountName"));
    m.account = q.integer(QStringLiteral("MoneyAccount"));
    m.bill = q.integer(QStringLiteral("MoneyBill"));
    m.date = q.date(QStringLiteral("MoneyCreateTime"));
    m.partner = q.text(QStringLiteral("MoneyUser"));
    // MoneyIn and MoneyOut are not loaded; the sign of `sum` carries the direction.
    m.sum = q.number(QStringLiteral("MoneySum"));
    m.reason = q.text(QStringLiteral("MoneyReason"));
    m.type = q.text(QStringLiteral("MoneyType"));
    m.token = q.text(QStringLiteral("MoneyToken"));
    m.remark = q.text(QStringLiteral("MoneyRemark"));
    m.serial = q.text(QStringLiteral("MoneySerial"));
    m.clerk = q.text(QStringLiteral("MoneyPower"));
    m.nature = int(q.integer(QStringLiteral("MoneyNature")));
    // This stamp is the `seen` that saveEdited compares before writing.
    m.stamp = rowstamp::of(m_db, QStringLiteral("MoneyTable"), QStringLiteral("MoneyIndex"), moneyIndex);
    return m;
}

RowSet MoneyBillService::deposits(qint64 billIndex, Outcome &outcome)
{
    Query q(m_db);
    // Rows come in MoneyIndex order. Because of the join, money rows without an account row are
    // left out.
    RowSet r = q.fetch(
        QStringLiteral("Select MoneyIndex,MoneyCreateTime,MoneySerial,MoneyKind,AccountName,MoneyUser,"
                       "MoneyIn,MoneyOut,MoneySum,MoneyPower From Account,MoneyTable Where "
                       "(AccountIndex = MoneyAccount) And (MoneyBill = ?) Order By MoneyIndex"),
        {billIndex});
    outcome = q.outcome();
    return r;
}

// This and the pick lists below build a PickLists on the spot, and it reports failures through
// `outcome`.
QStringList MoneyBillService::accounts(const OwnerFilter &accountFilter, Outcome &outcome)
{
    return PickLists(m_db, outcome).accounts(accountFilter);
}

QStringList MoneyBillService::parameters(int type, Outcome &outcome)
{
    return PickLists(m_db, outcome).parameters(type);
}

QStringList MoneyBillService::partners(int partnerType, const OwnerFilter &customerFilter, Outcome &outcome)
{
    return PickLists(m_db, outcome).partners(partnerType, customerFilter);
}

QStringList MoneyBillService::clerks(Outcome &outcome)
{
    return PickLists(m_db, outcome).clerks();
}

QString MoneyBillService::partnerName(qint64 partnerIndex, Outcome &outcome)
{
    return PickLists(m_db, outcome).partnerName(partnerIndex);
}

} // namespace th::money
