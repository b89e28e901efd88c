#pragma once
// The three money-bill parameter lists (table Parameter): 1 kinds of money,
// 2 money types, 3 vouchers. Values are unique within one type.
#include "core/common/outcome.h"
#include "core/db/database.h"

#include <QStringList>

namespace th::parameters {

// 4: the reasons of a write-off line ("报损原因").
enum Type { Kind = 1, MoneyType = 2, Voucher = 3, WriteOffReason = 4 };

struct Texts {
    QString heading;      // list heading
    QString askNew;       // label when adding
    QString askChange;    // label when changing
    QString empty;        // empty answer
    QString duplicate;    // name in use within the type
    QString selectChange; // nothing selected for change
    QString selectDelete; // nothing selected for delete
    QString loadFailed;   // list could not be read
};
const Texts &texts(int type);

inline const QString kCaption = QStringLiteral("参数设置");
inline const QString kMsgReadFailed = QStringLiteral("读入帐款参数失败");
inline const QString kMsgChangedGone = QStringLiteral("该参数已经被删除");
inline const QString kMsgDeletedGone = QStringLiteral("该记录已不存在");
inline const QString kMsgDeleteQuestion = QStringLiteral("确实要删除该参数吗？");
inline const QString kMsgDeleteTitle = QStringLiteral("删除警告");

// Values of one type in table order.
QStringList list(Database &db, int type, Outcome &outcome);
bool exists(Database &db, int type, const QString &value, Outcome &outcome);

Outcome add(Database &db, int type, const QString &value);
// Unchanged value: success without writing. The first row holding `oldValue` changes.
Outcome change(Database &db, int type, const QString &oldValue, const QString &newValue);
// Checks that the value is still there (before the Yes/No question).
Outcome checkPresent(Database &db, int type, const QString &value);
// Deletes the first row holding the value.
Outcome remove(Database &db, int type, const QString &value);

inline const QString kMsgEditPasswordGone = QStringLiteral("该密码已被删除");
// Sets the data-edit password of the set (stored as a hash; empty removes it).
Outcome setEditPassword(Database &db, const QString &plain);

} // namespace th::parameters
