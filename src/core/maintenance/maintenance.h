#pragma once
// Backup and restore of the open account set, and the start-up login mode.
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/db/database.h"
#include "core/session/session.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace th {

class Settings;

namespace maintenance {

inline const QString kMsgFolderFailed = QStringLiteral("数据库备份目录创建失败，请检查磁盘属性是否只读");
inline const QString kMsgBackupDone = QStringLiteral("恭喜您，数据库备份成功");
inline const QString kMsgBackupFailed = QStringLiteral("数据库备份失败，失败号为：");
inline const QString kMsgRestoreQuestion = QStringLiteral("数据库恢复将导致当前数据全部丢失，是否继续？");
inline const QString kMsgRestoreTitle = QStringLiteral("恢复警告");
inline const QString kMsgRestoreDone = QStringLiteral("恭喜您，数据库恢复成功，请重新启动软件");
inline const QString kMsgNotAccountSet = QStringLiteral("所选文件不是本软件的帐套数据库，不能用来恢复数据");
inline const QString kMsgLoginModeSet = QStringLiteral("登录方式设置为：");

// Program folder + "数据库备份".
QString backupFolder(const Session &session);
// Creates the backup folder when missing.
Outcome ensureBackupFolder(const Session &session);
// "塔利进销存" + the date + ".ddb" (the date with "-" so that it is a valid file name).
QString proposedBackupName(const QDate &today);

// The file of the open account set.
QString currentSetFile(const Database &db, const Session &session, const Settings &settings);

// Told of the steps of a backup or restore as they finish. The program passes
// none; a test passes its own to look at the files between the steps, to stop
// at one as a fault would, or to damage a file just written.
class StepWatcher {
public:
    virtual ~StepWatcher() = default;
    // `step` has just finished; `file` is what it wrote, when it wrote one.
    // Returning false stops the operation there, as a fault would.
    virtual bool after(const QString &step, const QString &file) = 0;
};

// A consistent snapshot of the open set into `target`, replacing a file of that
// name only once the snapshot is complete and has passed SQLite's integrity
// check (the step "written" comes before that check). The connection stays open.
Outcome backup(Database &db, const QString &target, StepWatcher *watcher = nullptr);

// The open set (a server set above all: this is its backup) into a new
// .ddb file `target`, read as one consistent moment and checked (row counts and
// card figures equal) before the file takes the name `target`.
Outcome copyToFile(Database &db, const QString &target, const ProgressFn &progress);

// "上传到服务器": the open file set copied into a new database on a server,
// checked before success. An existing database is refused.
inline const QString kMsgUploadDone =
    QStringLiteral("上传成功：帐套已复制到服务器 %1 的数据库“%2”，并已核对无误。");
inline const QString kMsgDownloadDone = QStringLiteral("下载成功：服务器帐套已保存为文件 %1，并已核对无误。");
Outcome uploadToServer(Database &db, const ServerLocation &where, const QString &password,
                       const ProgressFn &progress);

inline const QString kMsgSetInUse =
    QStringLiteral("帐套正在另一个窗口中使用，请先关闭其他使用该帐套的窗口，再恢复数据");
inline const QString kMsgSameFile = QStringLiteral("所选文件就是当前帐套文件，无需恢复");
// %1: the folder on the disk that ran full.
inline const QString kMsgDiskFull =
    QStringLiteral("磁盘空间不足，数据库恢复没有完成，当前帐套保持不变：请在 %1 所在的磁盘上腾出空间后再试");
// %1: what was left behind, joined by "、".
inline const QString kMsgLeftBehind = QStringLiteral("备份文件中以下不属于帐套的内容没有恢复：%1");

// What a restore from a file would take and leave behind.
struct Inspection {
    Outcome fit;            // failed with the reason when the file cannot be restored
    QStringList taken;      // the set's tables with the rows the file holds for each ("Bill 12")
    QStringList leftBehind; // triggers, views, tables and columns that are not the set's
};
// Reads `file` as a restore would (through a private copy, so the file and its
// folder are only read, even on read-only media) and says what it would take.
Inspection inspect(const Session &session, const QString &file);

struct Restored {
    QString keptCopy;   // the data from before, in the backup folder
    QString leftBehind; // one line (kMsgLeftBehind) when the file held more than a set; else empty
};

// Replaces the open set's data with the data of `source`. The chosen file is
// copied to a private folder beside the set and checked there: SQLite's
// integrity check, every table and column of an account set, the reserved
// rows. The new data is built from the blank template (its tables, keys and
// indexes only) with the file's rows copied in column by column; its triggers,
// views and other tables are left behind. Then the set is locked against every
// other connection, from the check that no other window uses it until the new
// data is in; the current data is kept in the backup folder, and the new data
// is written into the set in one transaction, so a crash leaves the old or the
// new set. The connection is reopened on the result; on any failure the set
// stays as it was. Its steps, told to `watcher`: "copied" (the new data built),
// "locked", "kept", "replaced".
Outcome restore(Database &db, const Session &session, const QString &source, Restored *restored = nullptr,
                StepWatcher *watcher = nullptr);
// The success message of a restore: kMsgRestoreDone, where the data from before
// was kept, and the line on what was left behind when there is one.
QString restoredMessage(const Restored &restored);

// Automatic copies: autoBackupStem() + "yyyyMMdd-HHmmss.ddb" in the backup
// folder. At most one a day per set; the newest kAutoBackupsKept of a set are
// kept, older automatic ones of that set removed; other files there (copies of
// other sets, of a set of the same file name in another folder, manual
// backups) are never touched.
inline constexpr int kAutoBackupsKept = 10;
inline const QString kAutoBackupPrefix = QStringLiteral("自动备份_");
// "自动备份_" + the set file's base name + "_" + eight hex digits that tell
// the set's folder from others + "_".
QString autoBackupStem(const QString &setPath);
inline const QString kMsgAutoBackupFailed = QStringLiteral("上次退出软件时帐套自动备份失败：");
// The automatic copies of the set file `setPath` in the backup folder, newest first.
QStringList automaticBackups(const Session &session, const QString &setPath);
// Writes an integrity-checked snapshot of the set file `setPath` through a
// connection of its own (so it may run on any thread), unless a copy of that
// day is there already; then drops the oldest automatic copies beyond the limit.
// `made` tells whether a copy was written.
Outcome autoBackup(const Session &session, const QString &setPath, const QDateTime &now, bool *made = nullptr,
                   StepWatcher *watcher = nullptr);

// Writes LoginMode; the message to show is kMsgLoginModeSet + mode.
Outcome setLoginMode(const Settings &settings, const QString &mode);

} // namespace maintenance
} // namespace th
