#pragma once
// The recycle bin: a deleted goods bill (with its lines and deposits), money
// bill, partner, product or account keeps its full content here, written by
// the delete's own transaction. It can be put back in one transaction, with
// the usual checks, or removed for good.
#include "core/common/outcome.h"
#include "core/common/rowset.h"
#include "core/db/database.h"

#include <QJsonObject>
#include <QString>

namespace th {
class Batch;
}

namespace th::bin {

inline const QString kMsgGone = QStringLiteral("回收站中已经没有这条记录");
inline const QString kMsgAdminOnly = QStringLiteral("只有管理员可以彻底删除回收站中的记录");
inline const QString kMsgPartnerMissing =
    QStringLiteral("往来单位“%1”已被改名或删除，“%2”仍留在回收站中；请先恢复或新建该往来单位");
inline const QString kMsgAccountMissing = QStringLiteral("帐户已被删除，“%1”仍留在回收站中；请先恢复该帐户");
inline const QString kMsgBillMissing =
    QStringLiteral("所属的货品单据已被删除，“%1”仍留在回收站中；请先还原该单据");
inline const QString kMsgNameTaken = QStringLiteral("名称“%1”已被另一条记录使用，该记录仍留在回收站中");
inline const QString kMsgSerialTakenProduct =
    QStringLiteral("货品编号“%1”已被另一个货品使用，该货品仍留在回收站中");
inline const QString kMsgRestored = QStringLiteral("“%1”已还原");
inline const QString kMsgRenumbered = QStringLiteral("单据编号“%1”已被另一张单据使用，还原后改用“%2”");
// Retention setting, in days; 0 keeps everything.
inline const QString kSettingDays = QStringLiteral("回收站保留天数");
inline constexpr int kDefaultDays = 90;

// Keep the record before the delete that follows in the same transaction.
Outcome keepBill(Database &db, qint64 billIndex);
Outcome keepMoney(Database &db, qint64 moneyIndex);
Outcome keepPartner(Database &db, qint64 customerIndex);
Outcome keepProduct(Database &db, qint64 productIndex);
Outcome keepAccount(Database &db, qint64 accountIndex);

// What the bin holds, newest first: BinIndex, BinTime, BinUser, BinStation,
// BinKind, BinLabel, BinPartner.
RowSet list(Database &db, Outcome &outcome);
// The stored content (table -> rows) of one bin entry.
QJsonObject content(Database &db, qint64 binIndex, Outcome &outcome);

// Puts the record back under its old keys where they are free. `notice` gets
// what changed on the way (a number that was taken). On a refusal nothing is
// written and the record stays in the bin.
Outcome restore(Database &db, qint64 binIndex, QString *notice = nullptr);
// Removes one entry for good; administrator only.
Outcome purge(Database &db, qint64 binIndex, const QString &signedInUser);
// Removes the entries older than `days` days (none when days <= 0).
Outcome purgeOlderThan(Database &db, int days, int *purged = nullptr);
// The days the settings file keeps a record for (kSettingDays; kDefaultDays when absent or unreadable).
int keptDays(const QString &settingsFile);
// The purge a set gets when it is opened, by the settings file's days; a
// failure is only logged (the set opens all the same).
void purgeOnOpen(Database &db, const QString &settingsFile);
// The check purgeOnOpen starts with, added to a batch of the opening's reads:
// its statement gives a row when entries may have aged (then purgeOnOpen has
// work), none when nothing has; -1 when nothing is kept to age.
int addAgedCheck(Batch &batch, const QString &settingsFile);

} // namespace th::bin
