#pragma once
// The process state: who is signed in, what they may do, which module is open
// and the working date. One object, handed to the services that need it.
#include "core/db/query.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace th {

// A condition appended to a list query: SQL made only of fixed fragments and
// "?" marks, with the values bound in order.
struct SqlCondition {
    QString sql;
    Binds binds;
};

// Restricts one table's rows to the signed-in user's and the finance
// supervisor's, optionally narrowed by a search. Rendered as " And (...)" pieces.
class OwnerFilter {
public:
    OwnerFilter() = default;
    explicit OwnerFilter(QString ownerColumn) : m_column(std::move(ownerColumn)) {}

    // Empty (all rows) for a user with the all-data right, else user + supervisor.
    void reset(bool allData, const QString &user);
    // Extra conditions from a search window, kept until the next reset.
    void addCondition(const SqlCondition &c) { m_extra << c; }
    void clearConditions() { m_extra.clear(); }

    bool isEmpty() const { return m_user.isEmpty() && m_extra.isEmpty(); }
    bool restricted() const { return !m_user.isEmpty(); }
    QString user() const { return m_user; }
    QString column() const { return m_column; }

    // " And (Col = ? Or Col = ?)" plus extras, and their values appended to `binds`.
    QString sql(Binds &binds) const;

private:
    QString m_column;
    QString m_user;
    QVector<SqlCondition> m_extra;
};

struct Rights {
    bool add = false;     // 新增单据
    bool edit = false;    // 修改单据
    bool remove = false;  // 删除单据
    bool allData = false; // 数据总览
    bool reports = false; // 经营报表

    static Rights parse(const QString &powerRange);
    QString toRange() const;
};

inline const QString kUserAdmin = QStringLiteral("管理员");
inline const QString kUserSupervisor = QStringLiteral("财务主管");

namespace modules {
inline const QString kNone = QStringLiteral("未登录");
inline const QString kAdminSignedIn = QStringLiteral("管理员登录");
inline const QString kUserSignedIn = QStringLiteral("财务登录");
inline const QString kBuy = QStringLiteral("采购管理");
inline const QString kSell = QStringLiteral("销售管理");
inline const QString kMoney = QStringLiteral("财务管理");
inline const QString kStore = QStringLiteral("仓库管理");
inline const QString kSetting = QStringLiteral("参数设置");
inline const QString kMaintain = QStringLiteral("数据维护");
} // namespace modules

class Session {
public:
    Session();

    // Folder of the program with a trailing separator; settings file beside it.
    QString programFolder;
    QString settingsFile;
    QString defaultSetFolder = QStringLiteral("[RunPath]\\DataBase\\");
    QString captionSuffix;

    QString currentUser;
    Rights rights;
    OwnerFilter accountFilter{QStringLiteral("AccountPower")};
    OwnerFilter customerFilter{QStringLiteral("CustomerPower")};
    OwnerFilter billFilter{QStringLiteral("BillPower")};
    OwnerFilter moneyFilter{QStringLiteral("MoneyPower")};

    QString module = modules::kNone;
    int partnerType = 0; // 0 purchase side (suppliers), 1 sales side (customers)
    QDate workingDate = QDate::currentDate();

    // Fills user, rights and the four owner filters after a sign-in.
    void signIn(const QString &user, const QString &powerRange);
    // Back to the sign-in values of the four filters (drops search conditions).
    void resetFilters();

    void setProgramFolder(const QString &folder);
    // "[RunPath]\" in any letter case at the start of `path` becomes the program folder.
    QString expandRunPath(const QString &path) const;
    // The reverse: a path under the program folder is stored with the placeholder.
    QString collapseRunPath(const QString &path) const;
};

} // namespace th
