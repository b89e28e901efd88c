#pragma once
// Money bills (receipts and payments): serial numbers, the save checks in their
// order, and new / edit / delete with the linked goods bill's BillMoney kept
// equal to the sum of its money rows, each in one transaction.
#include "core/common/rowset.h"
#include "core/db/database.h"
#include "core/session/session.h"

#include <QDate>
#include <QStringList>
#include <optional>

namespace th::money {

inline const QString kKindReceipt = QStringLiteral("财务收入单");
inline const QString kKindPayment = QStringLiteral("财务支出单");

inline const QString kMsgNoAccount = QStringLiteral("请选择一个帐户");
inline const QString kMsgNoReason = QStringLiteral("请选择帐款项目");
inline const QString kMsgBadAmount = QStringLiteral("金额格式有误，请重新输入");
inline const QString kMsgAmountDecimals = QStringLiteral("金额内容可能有误，请重新输入");
inline const QString kMsgNoType = QStringLiteral("请选择帐款类别");
inline const QString kMsgNoToken = QStringLiteral("请选择帐款凭证");
inline const QString kMsgAccountGone = QStringLiteral("找不到所需要的帐户");
inline const QString kMsgNoPartner = QStringLiteral("请选择客户名称");
inline const QString kMsgSavedNew = QStringLiteral("记录新增成功");
inline const QString kMsgSavedEdit = QStringLiteral("记录修改成功");
inline const QString kMsgEditGone = QStringLiteral("找不到要修改的记录");
inline const QString kMsgDeleteGone = QStringLiteral("找不到要删除的记录");
inline const QString kMsgReadFailed = QStringLiteral("帐款读入失败");
inline const QString kMsgSerialCountFailed = QStringLiteral("打开数据库出错");
inline const QString kQuestionFinance = QStringLiteral(
    "当前收支对象为某个客户或供应商，而在财务管理模块处理的收支不会改变其欠款数目，是否继续？");
inline const QString kTitleFinance = QStringLiteral("款项确认");

// Object names of the editor's inputs that a refusal focuses.
inline const QString kFocusAccount = QStringLiteral("ComboAccount");
inline const QString kFocusReason = QStringLiteral("ComboReason");
inline const QString kFocusAmount = QStringLiteral("EditAmount");
inline const QString kFocusType = QStringLiteral("ComboType");
inline const QString kFocusToken = QStringLiteral("ComboToken");
inline const QString kFocusPartner = QStringLiteral("ComboPartner");
inline const QString kFocusSerial = QStringLiteral("EditSerial");

// The editor's inputs as chosen and typed.
struct MoneyInput {
    QString kind; // receipt or payment (new bills); edits use the stored kind
    QString account;
    QDate date;
    QString partner;
    QString amount;
    QString reason;
    QString type;
    QString token;
    QString remark;
    QString serial;
    QString clerk;
    qint64 linkedBill = 0; // new bills only
    // The number the window proposed: a new bill saved with it that another
    // bill took meanwhile gets the next free number instead of a refusal.
    QString proposed;
};

struct StoredMoney {
    qint64 index = 0;
    QString kind;
    QString accountName;
    qint64 account = 0;
    qint64 bill = 0;
    QDate date;
    QString partner;
    double sum = 0;
    QString reason;
    QString type;
    QString token;
    QString remark;
    QString serial;
    QString clerk;
    int nature = 0;
    QByteArray stamp; // what was read, for saveEdited()
};

// 2 in the finance module, else the current partner type.
int natureFor(const QString &module, int partnerType);
// Signed amount: +amount for a receipt, -amount for a payment.
double signedAmount(const QString &kind, double amount);

class MoneyBillService {
public:
    explicit MoneyBillService(Database &db, QDate today = QDate::currentDate());

    // "SR"/"ZC" + yymmdd + the count of money bills whose number starts with that
    // stem, plus one; the next free running number of the stem when a bill has that.
    // The readers take the outcome of their read as their last parameter: on a
    // failure it holds the message and the value is empty.
    QString proposeSerial(const QString &kind, const QDate &date, Outcome &outcome);

    // Save checks 1-9 in their order; the first failure's message and input. On
    // success `accountIndex` and `amount` hold the account's key and the amount.
    Outcome check(const MoneyInput &in, qint64 *accountIndex = nullptr, double *amount = nullptr);
    // Check 10: in the finance module, true when the counterpart names a partner
    // and the confirmation must be asked.
    bool needsFinanceConfirmation(const QString &module, const QString &partner, Outcome &outcome);

    // Writes a new money row and adds its signed amount to the linked bill's BillMoney.
    // Runs the checks first. Returns the new MoneyIndex in `newIndex`.
    // Under the write lock: customer and supplier money must name an existing
    // partner; a typed number that another money bill carries is refused with
    // kMsgSerialTaken and reproposed() holds the next free number; the
    // window's own proposal, when taken, is replaced and renumbered() holds it.
    Outcome saveNew(const MoneyInput &in, const QString &module, int partnerType, qint64 *newIndex = nullptr);
    QString reproposed() const { return m_reproposed; }
    QString renumbered() const { return m_renumbered; }
    // Rewrites a stored row (kind, link, entry date and nature kept) and corrects BillMoney.
    // The partner and a changed number are checked as by saveNew().
    // With the stamp `seen` of load(), a row changed since is refused
    // ("记录已被其他用户修改，请重新打开") and nothing is written.
    Outcome saveEdited(qint64 moneyIndex, const MoneyInput &in, const QByteArray &seen = {});
    bool exists(qint64 moneyIndex, Outcome &outcome);
    // Deletes the row and takes its signed amount back off BillMoney.
    Outcome remove(qint64 moneyIndex);

    // Nullopt when the bill is gone (outcome ok) or the read failed.
    std::optional<StoredMoney> load(qint64 moneyIndex, Outcome &outcome);

    // Deposit list of a goods bill: MoneyIndex, MoneyCreateTime, MoneySerial, MoneyKind,
    // AccountName, MoneyUser, MoneyIn, MoneyOut, MoneySum, MoneyPower.
    RowSet deposits(qint64 billIndex, Outcome &outcome);

    QStringList accounts(const OwnerFilter &accountFilter, Outcome &outcome);
    QStringList parameters(int type, Outcome &outcome);
    QStringList partners(int partnerType, const OwnerFilter &customerFilter, Outcome &outcome);
    QStringList clerks(Outcome &outcome);
    QString partnerName(qint64 partnerIndex, Outcome &outcome);

private:
    // Inside a writing transaction: the number when no money bill other than
    // `ownKey` carries it, else the next free one; nullopt on a read error
    // (`outcome` holds it).
    std::optional<QString> freeNumber(const MoneyInput &in, const QString &kind, qint64 ownKey,
                                      Outcome &outcome);
    Outcome checkPartner(const MoneyInput &in, int nature);

    Database &m_db;
    QDate m_today;
    QString m_reproposed;
    QString m_renumbered;
};

} // namespace th::money
