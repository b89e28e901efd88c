#pragma once
// Money accounts: create, rename / re-base and delete (with their money bills,
// taking those off the paid amounts of the goods bills they were deposits of),
// the balance shown in the account window, and the account search that narrows
// every account list through the account owner filter.
#include "core/common/outcome.h"
#include "core/db/database.h"
#include "core/session/session.h"

#include <QDate>
#include <optional>

namespace th::money {

inline const QString kMsgAccountNameEmpty = QStringLiteral("帐户名不得为空");
inline const QString kMsgAccountExists = QStringLiteral("该帐户名已经存在，请重新操作");
inline const QString kMsgAccountEditGone = QStringLiteral("找不到要修改的帐户");
inline const QString kMsgAccountCannotOpen = QStringLiteral("无法打开数据库");
inline const QString kQuestionDeleteAccount =
    QStringLiteral("删除帐户将删除该帐户下所有记录，确实要删除吗？");
inline const QString kTitleDeleteWarning = QStringLiteral("删除警告");
inline const QString kFocusAccountName = QStringLiteral("EditAccountName");
inline const QString kFocusAccountBase = QStringLiteral("EditAccountBase");

struct AccountInfo {
    qint64 index = 0;
    QString name;
    double base = 0;
    QString power;
    QByteArray stamp; // what was read, for change()
};

class AccountService {
public:
    explicit AccountService(Database &db) : m_db(db) {}

    // The opening amount as typed: digits and points making one number, else
    // "金额格式有误，请重新输入" (no minus sign, no letters, no "1.2.3").
    static Outcome checkBase(const QString &text, double *value = nullptr);

    // A new account owned by `user`: "帐户　name　新增成功".
    Outcome create(const QString &name, const QString &baseText, const QString &user);
    // New name and opening amount of a stored account; refused before anything is
    // written when the name is empty or another account has it. "帐户　name　修改成功".
    // With the stamp `seen` of find(), an account changed since is refused
    // ("记录已被其他用户修改，请重新打开").
    Outcome change(qint64 accountIndex, const QString &name, const QString &baseText,
                   const QByteArray &seen = {});
    // Deletes the account and its money bills, and takes each deposit among them
    // off its goods bill's BillMoney, all in one transaction.
    Outcome remove(qint64 accountIndex);

    // The account; nullopt when it is gone or the read failed (`outcome` says which).
    std::optional<AccountInfo> find(qint64 accountIndex, Outcome &outcome);
    std::optional<AccountInfo> findByName(const QString &name, Outcome &outcome);
    // Opening amount plus the money bills up to and including `day` that the
    // money owner filter lets the user see.
    double balance(qint64 accountIndex, const QDate &day, const OwnerFilter &moneyFilter, Outcome &outcome);

    // "帐户搜索": the account owner filter back to its sign-in value, then narrowed
    // to names containing `text` (nothing added for an empty text).
    static void applySearch(Session &session, const Dialect &dialect, const QString &text);

private:
    // Another account than `except` named `name`.
    bool nameTaken(const QString &name, qint64 except, Outcome &outcome);

    Database &m_db;
};

} // namespace th::money
