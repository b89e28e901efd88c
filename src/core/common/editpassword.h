#pragma once
// The data-edit password (资料修改密码) that users without the edit or delete
// right enter before changing stored records, and before a saved bill is unlocked.
#include "core/db/database.h"

namespace th::editpassword {

inline const QString kCaption = QStringLiteral("修改密码");
inline const QString kPrompt = QStringLiteral("请输入资料修改密码");
inline const QString kMsgWrong = QStringLiteral("密码错误，请重新操作");
inline const QString kMsgDeleted = QStringLiteral("数据库出错，资料修改密码被删除");
inline const QString kMsgHashFailed = QStringLiteral("密码加密失败，资料修改密码未改变");

enum class State { NotRequired, Required, Failed };

// NotRequired when the PowerEdit row holds no password; Failed on a database error.
State state(Database &db);
// Checks a typed password against the stored one; the outcome's message is the
// one to show when it fails (wrong password, row gone, database error).
Outcome check(Database &db, const QString &typed);
// Stores a new password (as a hash); an empty text removes it. When the hash
// cannot be made, kMsgHashFailed and the old password is kept.
Outcome set(Database &db, const QString &plain);
bool isSet(Database &db);

} // namespace th::editpassword
