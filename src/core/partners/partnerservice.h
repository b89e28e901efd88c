#pragma once
// Customers and suppliers: reading, checking, adding, changing (with the rename
// of their bills) and deleting one partner, and its debt figures on a day.
#include "core/common/numbers.h"
#include "core/common/outcome.h"
#include "core/db/database.h"
#include "core/session/session.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace th::partners {

inline constexpr int kTypeSupplier = 0;
inline constexpr int kTypeCustomer = 1;

// Messages of the partner editor and window.
inline const QString kMsgNameEmpty = QStringLiteral("名称不得为空");
inline const QString kMsgCustomerExists = QStringLiteral("该客户名已经存在，请重新操作");
inline const QString kMsgSupplierExists = QStringLiteral("该供应商名已经存在，请重新操作");
inline const QString kMsgOweBad = QStringLiteral("起初欠款格式有误，请重新输入");
inline const QString kMsgCannotOpen = QStringLiteral("无法打开数据库");
inline const QString kMsgReadFailed = QStringLiteral("客户资料读入失败");
inline const QString kMsgEditGone = QStringLiteral("找不到要修改的记录");
inline const QString kMsgEditCustomerGone = QStringLiteral("找不到要修改的客户");
inline const QString kMsgEditSupplierGone = QStringLiteral("找不到要修改的供应商");
inline const QString kMsgCustomerChanged = QStringLiteral("客户资料修改成功");
inline const QString kMsgSupplierChanged = QStringLiteral("供应商资料修改成功");
inline const QString kMsgWindowReadFailed = QStringLiteral("客户资料表打开失败");
inline const QString kMsgWindowGone = QStringLiteral("该客户记录已被删除");
inline const QString kMsgDeleteGone = QStringLiteral("找不到要删除的记录");
inline const QString kMsgPartnerMissing =
    QStringLiteral("往来单位“%1”不存在，可能已被其他用户改名或删除，请重新选择");
inline const QString kMsgAskDelete = QStringLiteral("删除后数据将不能恢复，确实要删除吗？");
inline const QString kTitleDelete = QStringLiteral("删除警告");

// "客户　<name>　新增成功" or "供应商　<name>　新增成功" (ideographic spaces).
QString addedMessage(int partnerType, const QString &name);
QString existsMessage(int partnerType);

// Object names of the editor's inputs; a failed check names the one to focus.
namespace field {
inline const QString kName = QStringLiteral("EditName");
inline const QString kRegion = QStringLiteral("BoxRegion");
inline const QString kContact = QStringLiteral("EditContact");
inline const QString kHandPhone = QStringLiteral("EditHandPhone");
inline const QString kPhone = QStringLiteral("EditPhone");
inline const QString kFax = QStringLiteral("EditFax");
inline const QString kEmail = QStringLiteral("EditEmail");
inline const QString kAddress = QStringLiteral("EditAddress");
inline const QString kRemark = QStringLiteral("EditRemark");
inline const QString kOwe = QStringLiteral("EditOwe");
} // namespace field

// The editor's ten texts, as typed.
struct PartnerInput {
    QString name;
    QString region;
    QString contact;
    QString handPhone;
    QString phone;
    QString fax;
    QString email;
    QString address;
    QString remark;
    QString owe = QStringLiteral("0");
};

// A stored partner.
struct Partner {
    qint64 index = 0;
    int type = kTypeCustomer;
    PartnerInput input; // owe as amount text
    double owe = 0;
    QString power;
    QByteArray stamp; // what was read, for update()
};

// The opening debt as typed: digits with at most one point, and an optional
// leading minus for a credit; empty text is 0. Anything else is refused, and
// `fault` says why (more than 15 digits, or no number).
std::optional<double> parseOpeningDebt(const QString &text, NumberFault *fault = nullptr);

// The checks before a save: a name, and an opening debt that is a number.
Outcome check(const PartnerInput &in, double *owe = nullptr);

// The stored row; nullopt when it is gone (outcome ok) or on a database error
// (outcome holds `failMessage`).
std::optional<Partner> find(Database &db, qint64 index, Outcome &outcome,
                            const QString &failMessage = kMsgReadFailed);

// Checks, refuses a name used by any customer or supplier, appends the row with
// the session's partner type and user as owner.
Outcome add(Database &db, const Session &session, const PartnerInput &in, qint64 *newIndex = nullptr);
// Checks and rewrites the row. A new name must be unused; the partner's goods
// bills and money bills (of every nature) move to it in the same transaction.
// With the stamp `seen` of find(), a row changed since is refused
// ("记录已被其他用户修改，请重新打开") and nothing is written.
Outcome update(Database &db, qint64 index, const PartnerInput &in, const QByteArray &seen = {});
// Found / not found ("找不到要删除的记录") / database error, before asking.
Outcome checkDeletable(Database &db, qint64 index);
// Deletes the partner's special prices and its row in one transaction; bills keep the name.
Outcome remove(Database &db, qint64 index);

// Bills name their partner. Inside the writing transaction of a save: success
// when a customer or supplier has `name`, else kMsgPartnerMissing with the
// name, focus on the partner box `focus`.
Outcome checkNamed(Database &db, const QString &name, const QString &focus);

// Regions already used, for the region boxes.
QStringList regions(Database &db, Outcome &outcome);

// The partner window's four figures on a day, signed for the partner's side:
// goods and money totals are negated for a supplier.
struct DebtFigures {
    double opening = 0;
    double goods = 0;    // 货款总额
    double received = 0; // 已收金额 / 已付金额
    double owed = 0;     // 尚欠金额
};
Outcome debtFigures(Database &db, const Partner &partner, const QDate &day, DebtFigures &out);

// A search of one partner's goods bills or money bills from the partner window:
// all of them, or those of the working date's month (from the 1st to the last day).
struct BillSearchRequest {
    enum Target { None, GoodsBills, MoneyBills };
    Target target = None;
    QString partnerName;
    QDate from; // both null for every date
    QDate to;
};
BillSearchRequest billSearch(BillSearchRequest::Target target, const QString &partnerName,
                             const QDate &workingDate, bool thisMonth);

} // namespace th::partners
