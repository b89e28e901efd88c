#pragma once
// Users of an account set (table Power): sign-in, the user list, adding,
// changing (a rename moves the owner columns of every record) and deleting.
// Passwords are stored as hashes and never handed back.
#include "core/common/outcome.h"
#include "core/common/rowset.h"
#include "core/db/database.h"
#include "core/session/session.h"

#include <optional>

namespace th::users {

inline const QString kMsgEmptyName = QStringLiteral("用户名称不能为空");
inline const QString kMsgNameExists = QStringLiteral("该用户名称已经存在，请重新操作");
inline const QString kMsgHashFailed = QStringLiteral("密码加密失败，用户未保存");
inline const QString kMsgFixedName = QStringLiteral("管理员和财务主管帐号，名称不能修改");
inline const QString kMsgNotFound = QStringLiteral("找不到要修改的用户");
inline const QString kMsgUpdated = QStringLiteral("用户权限修改成功");
inline const QString kMsgNoSelectionEdit = QStringLiteral("请先选中要修改的用户");
inline const QString kMsgNoSelectionDelete = QStringLiteral("请先选中要删除的用户");
inline const QString kMsgAdminDelete = QStringLiteral("管理员帐号不能删除");
inline const QString kMsgSupervisorDelete = QStringLiteral("财务主管帐号不能删除");
inline const QString kMsgDeleteQuestion = QStringLiteral("确实要删除该用户吗？");
inline const QString kMsgDeleteTitle = QStringLiteral("删除警告");
inline const QString kMsgWrongPassword = QStringLiteral("密码错误，请重新操作");
inline const QString kPasswordSet = QStringLiteral("已设置");
inline const QString kPasswordEmpty = QStringLiteral("未设置（空密码）");

// "用户　" + name + "　新增成功"
QString createdMessage(const QString &name);
bool isFixedUser(const QString &name);

struct User {
    qint64 index = 0;
    QString name;
    bool hasPassword = false;
    bool enabled = true;
    bool buy = true, sell = true, money = true, store = true, setting = false;
    Rights rights;
    QString range; // PowerRange as stored
};

// What the user form hands over. The password is applied as `password` says.
struct Input {
    QString name;
    bool enabled = true;
    bool buy = true, sell = true, money = true, store = true, setting = false;
    Rights rights;
    enum class Password { Keep, Set, Remove } password = Password::Keep;
    QString newPassword; // for Set
};

// Every user: PowerIndex, PowerName, 用户密码 (whether one is set), PowerRange.
RowSet list(Database &db, Outcome &outcome);
std::optional<User> read(Database &db, qint64 index, Outcome &outcome);
std::optional<User> readByName(Database &db, const QString &name, Outcome &outcome);

// Names of the enabled users, in table order, for the sign-in list.
QStringList signInNames(Database &db, Outcome &outcome);

// Checks the typed password of `name`; on success fills `user`.
Outcome verify(Database &db, const QString &name, const QString &typed, std::optional<User> &user);

// Signs `name` in: the password is checked and, on a server set whose users
// are server roles, the connection is made again as the user's role, so that
// the server allows only what the user may do. The administrator signing in
// on the set owner's connection keeps it: user administration needs it.
Outcome signIn(Database &db, const QString &name, const QString &typed, std::optional<User> &user);

// On a server set, adding, changing and removing a user also makes, changes
// and removes the user's server role; that needs the set owner's connection.
Outcome add(Database &db, const Input &input);
// Changes the user; a rename moves CustomerPower, AccountPower, BillPower and
// MoneyPower from the old to the new name, all in one transaction with the row.
// The two fixed users keep their names, module flags and rights.
Outcome update(Database &db, qint64 index, const Input &input);
Outcome remove(Database &db, qint64 index);

// True when "财务主管" has no password (the navigator shows "密码为空").
std::optional<bool> supervisorPasswordEmpty(Database &db, Outcome &outcome);

} // namespace th::users
