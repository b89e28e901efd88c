#pragma once
// The change journal: every write of the services leaves one entry, written by
// the same transaction as the change, so an entry exists exactly when its
// change does. Entries form a hash chain (BLAKE2b over the entry's content and
// the hash of the entry before it), so that an entry edited, deleted or
// inserted outside the program shows when the chain is checked.
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/db/batch.h"
#include "core/db/database.h"
#include "core/db/query.h"

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>

namespace th::history {

// Actions.
inline const QString kActionAdd = QStringLiteral("新增");
inline const QString kActionEdit = QStringLiteral("修改");
inline const QString kActionDelete = QStringLiteral("删除");
inline const QString kActionSettle = QStringLiteral("结算");
inline const QString kActionRestore = QStringLiteral("恢复");
inline const QString kActionRecover = QStringLiteral("还原");
inline const QString kActionPurge = QStringLiteral("彻底删除");
inline const QString kActionBackup = QStringLiteral("备份");
inline const QString kActionUpload = QStringLiteral("上传");
inline const QString kActionImport = QStringLiteral("导入");
inline const QString kActionCut = QStringLiteral("清除日志");

// Record kinds.
inline const QString kKindBill = QStringLiteral("货品单据");
inline const QString kKindBillLine = QStringLiteral("单据明细");
inline const QString kKindMoney = QStringLiteral("财务单据");
inline const QString kKindPartner = QStringLiteral("往来单位");
inline const QString kKindProduct = QStringLiteral("货品");
inline const QString kKindAccount = QStringLiteral("帐户");
inline const QString kKindPrice = QStringLiteral("特价");
inline const QString kKindParameter = QStringLiteral("参数");
inline const QString kKindUser = QStringLiteral("用户");
inline const QString kKindSetting = QStringLiteral("设置");
inline const QString kKindSet = QStringLiteral("帐套");
inline const QString kKindJournal = QStringLiteral("操作日志");
// A stock count, and the counted quantity of one of its products (kept under
// the count's key, as a bill's lines are under the bill's).
inline const QString kKindCount = QStringLiteral("库存盘点");
inline const QString kKindCountLine = QStringLiteral("盘点明细");

// Who writes: the signed-in user and the window or command the change comes
// from. Set by the interface layer (or the command line); one per process.
void setUser(const QString &user);
QString user();
// The window or command that makes the changes from now on.
void setOrigin(const QString &origin);
// Asked at each write when set (the interface answers with its active window),
// in place of the fixed origin.
void setOriginSource(std::function<QString()> source);
QString origin();
// This machine's host name.
QString station();
// Now, by the server's clock on a server set, as "yyyy-MM-dd HH:mm:ss" local time.
QString timestamp(Database &db);
// A stored value as the journal and the bin keep it.
QJsonValue jsonOf(const QVariant &value);

// For measuring what the journal costs (bench/ only; the program never calls
// it): while off, record() writes nothing, rowOf() reads nothing and
// objectOf() converts nothing.
void setRecording(bool on);

// One change as the services describe it. `before` and `after` hold the
// record's columns (empty for a new or a deleted record respectively); the
// entry keeps only the fields that differ, as [old, new].
struct Change {
    QString action;
    QString kind;
    qint64 key = 0;
    QString label; // number or name of the record
    QJsonObject before;
    QJsonObject after;
};

// Writes the entry. Must run inside the writing transaction of the change; a
// rolled-back change takes its entry with it. Fails (and so fails the change)
// when the journal cannot be written.
Outcome record(Database &db, const Change &change);

// The same entry for a change that sends its statements in batches (on a
// server, one round trip each): the reads the entry needs (the server's clock,
// the entry before it) go out with the change's reads, the entry itself with
// its writes, inside the change's writing transaction.
class PendingEntry {
public:
    explicit PendingEntry(Database &db) : m_db(db) {}
    // Adds the entry's reads to `reads`.
    void addReads(Batch &reads);
    // Once those reads have run: adds the entry of `change` to `writes` (which
    // may be the same batch, for its next run). A second entry follows the
    // first one in the chain.
    void addWrite(Batch &writes, const Batch &reads, const Change &change);

private:
    Database &m_db;
    int m_time = -1;
    int m_last = -1;
    // The entry added last: its number and hash.
    qint64 m_seq = -1;
    QString m_hash;
};

// The same for a row of a table: its label is the value of `labelColumn` in
// the row after the change (before it, for a delete).
Outcome recordRow(Database &db, const QString &action, const QString &kind, qint64 key,
                  const QString &labelColumn, const QJsonObject &before, const QJsonObject &after);

// The same, reading the row as it is after the write (nothing for a delete).
Outcome recordWrite(Database &db, const QString &action, const QString &kind, const QString &table,
                    const QString &keyColumn, const QString &labelColumn, qint64 key,
                    const QJsonObject &before);

// Column values as the journal keeps them.
QJsonObject objectOf(const ColumnValues &values);

// An action on the whole set (backup, restore, upload, import), in a writing
// transaction of its own unless one is open.
Outcome recordEvent(Database &db, const QString &action, const QString &label,
                    const QJsonObject &details = {});

// The fields that differ between two states of a record, as {"Field": [old, new]}.
QJsonObject differences(const QJsonObject &before, const QJsonObject &after);
// The same as the compact text an entry keeps (and its hash covers), a
// password hash only as "（已设置）" or "（无）".
QString changesText(const QJsonObject &before, const QJsonObject &after);

// The first row of `rows` as rowOf() gives it.
QJsonObject objectOfRow(const RowSet &rows);

// Every column of one row, or an empty object when there is none.
QJsonObject rowOf(Database &db, const QString &table, const QString &keyColumn, qint64 key,
                  Outcome *outcome = nullptr);

// The chain check.
struct Verdict {
    enum class Problem { None, Edited, Deleted, Inserted };
    Problem problem = Problem::None;
    qint64 entries = 0; // entries read
    qint64 seq = 0;     // number of the first bad entry (or of the first missing one)
    qint64 index = 0;   // its row key (0 for a missing entry)
    QString message;    // the text to show
    bool ok() const { return problem == Problem::None; }
};
// Walks the whole journal. `outcome` fails on a read error or a cancel.
Verdict verify(Database &db, Outcome &outcome, const ProgressFn &progress = {});

// Clears the entries made before `date` (administrator only) and writes one
// entry that keeps the chain's hash at the cut. Number of entries cleared in `cleared`.
Outcome cut(Database &db, const QDate &date, const QString &signedInUser, qint64 *cleared = nullptr);

// Schema steps: the journal and the recycle bin tables with their indexes.
Outcome createJournalTable(Database &db);
Outcome createBinTable(Database &db);

} // namespace th::history
