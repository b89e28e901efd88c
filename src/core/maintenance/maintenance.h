#pragma once
// Backup and restore of the open account set, and the start-up login mode.
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/db/database.h"
#include "core/session/session.h"

#include <QDate>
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

// Replaces the open set with `source`. The file is first read read-only: it must
// pass SQLite's integrity check and hold every table and column of the blank
// template with its reserved rows. A clean copy is made beside the set, the
// current data is kept in `keptCopy` (in the backup folder), and one rename puts
// the copy in place, so the set's path always holds the old or the new set. The
// connection is reopened on the result; on any failure the previous file stays.
// Its steps, told to `watcher`: "copied", "kept", "folded", "replaced".
Outcome restore(Database &db, const Session &session, const QString &source, QString *keptCopy = nullptr,
                StepWatcher *watcher = nullptr);

// Automatic copies: "自动备份_" + the set file's base name + "_yyyyMMdd-HHmmss.ddb"
// in the backup folder. At most one a day; the newest kAutoBackupsKept of a set
// are kept, older automatic ones removed; other files there are never touched.
inline constexpr int kAutoBackupsKept = 10;
inline const QString kAutoBackupPrefix = QStringLiteral("自动备份_");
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
