#include "core/maintenance/maintenance.h"

#include "core/accountsets/accountsetstore.h"
#include "core/common/filemodes.h"
#include "core/common/settings.h"
#include "core/db/query.h"
#include "core/db/schemaupgrade.h"
#include "core/db/schema.h"
#include "core/db/serveradmin.h"
#include "core/db/sqlitefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <fcntl.h>
#include <unistd.h>

namespace th::maintenance {

namespace {

QString sideName(const QString &target, const QString &tag)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + tag;
}

bool stepAllowed(StepWatcher *watcher, const QString &step, const QString &file = {})
{
    return !watcher || watcher->after(step, file);
}

// Flushes a file (or a folder's entries) to the disk.
void syncPath(const QString &path, bool folder = false)
{
    const int fd = ::open(QFile::encodeName(path).constData(), folder ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts the finished `temp` in place of `target` in one rename, so that `target`
// is always either the old file or the complete new one.
bool replaceWith(const QString &temp, const QString &target, QString &error)
{
    syncPath(temp);
    // Side files of an earlier file of that name must never meet the new one.
    sqlitefile::removeSideFiles(target);
    if (!sqlitefile::replaceFile(temp, target, &error)) {
        error = QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(target), error);
        return false;
    }
    syncPath(QFileInfo(target).absolutePath(), true);
    return true;
}

// Empty when SQLite's integrity check of the open file says "ok"; what it
// found otherwise.
QString integrityOf(QSqlDatabase &c)
{
    if (!c.isOpen())
        return QStringLiteral("无法打开");
    QSqlQuery q(c);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next())
        return QStringLiteral("不是数据库文件");
    const QString result = q.value(0).toString();
    return result == QLatin1String("ok") ? QString() : QStringLiteral("文件已损坏：") + result;
}

QString integrityOf(const QString &path)
{
    QString result;
    sqlitefile::withConnection(path, true, [&](QSqlDatabase &c) { result = integrityOf(c); });
    return result;
}

// Tables and columns of `db` as lower-case "table" -> column names.
QHash<QString, QStringList> tableColumns(const QSqlDatabase &db)
{
    QHash<QString, QStringList> out;
    const QStringList tables = db.tables(QSql::Tables);
    for (const QString &t : tables) {
        if (t.startsWith(QLatin1String("sqlite_")))
            continue;
        const QSqlRecord rec = db.record(t);
        QStringList cols;
        for (int i = 0; i < rec.count(); ++i)
            cols << rec.fieldName(i).toLower();
        out.insert(t.toLower(), cols);
    }
    return out;
}

// Why the open candidate lacks a table or column of the open blank template,
// or a reserved row; empty when it has them all.
QString missingFromTemplate(QSqlDatabase &c, QSqlDatabase &b)
{
    const QHash<QString, QStringList> have = tableColumns(c);
    const QHash<QString, QStringList> want = tableColumns(b);
    QStringList tables = want.keys();
    tables.sort();
    // Whole tables first, so that a file of another kind says so plainly.
    for (const QString &t : tables)
        if (!have.contains(t))
            return QStringLiteral("缺少数据表 %1").arg(t);
    for (const QString &t : tables)
        for (const QString &col : want.value(t))
            if (!have.value(t).contains(col))
                return QStringLiteral("数据表 %1 缺少字段 %2").arg(t, col);
    // The reserved rows every list leaves out.
    const struct {
        const char *table;
        const char *key;
        int rows;
    } reserved[] = {{"Bill", "BillIndex", 1},         {"Product", "ProductIndex", 1},
                    {"Customer", "CustomerIndex", 1}, {"Account", "AccountIndex", 1},
                    {"MoneyTable", "MoneyIndex", 1},  {"Power", "PowerIndex", 2}};
    QSqlQuery q(c);
    for (const auto &r : reserved)
        for (int key = 1; key <= r.rows; ++key) {
            q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                          .arg(QString::fromLatin1(r.table), QString::fromLatin1(r.key)));
            q.addBindValue(key);
            if (!q.exec() || !q.next())
                return QStringLiteral("数据表 %1 缺少保留记录 %2").arg(QString::fromLatin1(r.table)).arg(key);
            q.finish();
        }
    return {};
}

// Reads `path` read-only and says why it cannot stand in for an account set:
// a damaged file, a table or column of the blank template missing, a reserved
// row missing. Empty when it is fit.
QString unfitForSet(const QString &path, const QString &templatePath)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("文件不存在");
    QString why;
    sqlitefile::withConnection(path, true, [&](QSqlDatabase &c) {
        why = integrityOf(c);
        if (!why.isEmpty())
            return;
        sqlitefile::withConnection(templatePath, true, [&](QSqlDatabase &b) {
            why = b.isOpen()
                      ? missingFromTemplate(c, b)
                      : QStringLiteral("找不到空白帐套模板 %1").arg(QDir::toNativeSeparators(templatePath));
        });
    });
    return why;
}

// A clean copy of the checked file at `temp`, read through SQLite so that a
// write-ahead log beside it is included and nothing of it is left outside.
bool copyThroughSqlite(const QString &source, const QString &temp, QString &error)
{
    bool ok = false;
    sqlitefile::withConnection(source, true, [&](QSqlDatabase &c) {
        QSqlQuery q(c);
        q.prepare(QStringLiteral("VACUUM INTO ?"));
        q.addBindValue(temp);
        ok = c.isOpen() && q.exec();
        if (!ok)
            error = c.isOpen() ? q.lastError().text() : c.lastError().text();
    });
    return ok;
}

// Brings the closed set at `path` into one self-contained file: its log is
// folded in and switched off. False when another connection still holds it.
bool foldInLog(const QString &path)
{
    bool ok = false;
    sqlitefile::withConnection(path, false, [&](QSqlDatabase &c) {
        QSqlQuery q(c);
        ok = q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) && q.next() &&
             q.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0;
    });
    return ok && !QFileInfo::exists(path + QStringLiteral("-wal"));
}

} // namespace

QString backupFolder(const Session &session)
{
    return session.programFolder + QStringLiteral("数据库备份");
}

Outcome ensureBackupFolder(const Session &session)
{
    const QString folder = backupFolder(session);
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
        return Outcome::success();
    return Outcome::fail(kMsgFolderFailed);
}

QString proposedBackupName(const QDate &today)
{
    return QStringLiteral("塔利进销存") + today.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".ddb");
}

QString currentSetFile(const Database &db, const Session &session, const Settings &settings)
{
    if (!db.path().isEmpty())
        return db.path();
    const QString stored = settings.value(keys::kLoginDatabase);
    return stored.isEmpty() ? session.programFolder + QStringLiteral("DataBase/Default.ddb") : stored;
}

Outcome copyToFile(Database &db, const QString &target, const ProgressFn &progress)
{
    if (!db.isOpen())
        return Outcome::fail(kMsgBackupFailed + QStringLiteral("0"), {},
                             QStringLiteral("no open account set"));
    const QString temp = sideName(target, QStringLiteral(".part"));
    QFile::remove(temp);
    Outcome o;
    {
        Database file(QStringLiteral("th-download-") + QUuid::createUuid().toString(QUuid::Id128));
        o = file.open(temp, true);
        if (o)
            o = schema::create(file, schema::Kind::AccountSet);
        if (o)
            o = serveradmin::copyAccountSet(db, file, progress);
    }
    QString error;
    if (o && !replaceWith(temp, target, error))
        o = Outcome::fail(kMsgBackupFailed + QStringLiteral("2"), {}, error);
    if (!o)
        QFile::remove(temp);
    return o;
}

Outcome uploadToServer(Database &db, const ServerLocation &where, const QString &password,
                       const ProgressFn &progress)
{
    if (!db.isOpen() || db.isServer())
        return Outcome::fail(QStringLiteral("当前帐套不是本机的帐套文件，无需上传"));
    // The copy reads the set's file through a connection of its own; the
    // program's connection is on the same file and posts nothing meanwhile.
    return serveradmin::createAccountSet(where, password, db.path(), progress);
}

Outcome backup(Database &db, const QString &target, StepWatcher *watcher)
{
    if (!db.isOpen())
        return Outcome::fail(kMsgBackupFailed + QStringLiteral("0"), {},
                             QStringLiteral("no open account set"));
    if (db.isServer())
        return copyToFile(db, target, {});
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(db.path()).absoluteFilePath())
        return Outcome::fail(QStringLiteral("不能把帐套备份到它自己的文件上，请换一个文件名"));
    const QString temp = sideName(target, QStringLiteral(".part"));
    QFile::remove(temp);
    QSqlQuery q(db.handle());
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(temp);
    if (!q.exec()) {
        const QSqlError e = q.lastError();
        q.finish();
        QFile::remove(temp);
        const QString code = e.nativeErrorCode().isEmpty() ? QStringLiteral("1") : e.nativeErrorCode();
        return Outcome::fail(kMsgBackupFailed + code, {}, e.text());
    }
    q.finish();
    // A copy is only as good as what the disk kept of it: read it back.
    const QString check =
        stepAllowed(watcher, QStringLiteral("written"), temp) ? integrityOf(temp) : QStringLiteral("中止");
    if (!check.isEmpty()) {
        QFile::remove(temp);
        return Outcome::fail(kMsgBackupFailed + QStringLiteral("3"), {}, check);
    }
    QString error;
    if (!replaceWith(temp, target, error)) {
        QFile::remove(temp);
        return Outcome::fail(kMsgBackupFailed + QStringLiteral("2"), {}, error);
    }
    return Outcome::success();
}

Outcome restore(Database &db, const Session &session, const QString &source, QString *keptCopy,
                StepWatcher *watcher)
{
    if (db.isServer())
        return Outcome::fail(QStringLiteral("服务器帐套不能用备份文件直接覆盖：请新建一个服务器帐套，"
                                            "打开备份文件所在的帐套后用“上传到服务器”把它复制上去。"));
    const QString current = db.path();
    if (current.isEmpty())
        return Outcome::fail(QStringLiteral("没有打开的帐套，无法恢复"));
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(current).absoluteFilePath())
        return Outcome::fail(QStringLiteral("所选文件就是当前帐套文件，无需恢复"));
    // The chosen file is read (read-only) before anything is touched.
    const QString why = unfitForSet(source, session.programFolder + QStringLiteral("TallyShare.dll"));
    if (!why.isEmpty())
        return Outcome::fail(kMsgNotAccountSet + QStringLiteral("（") + why + QStringLiteral("）"));

    // The checked data beside the set, so the set file is only swapped at the end.
    const QString temp = sideName(current, QStringLiteral(".restore"));
    QFile::remove(temp);
    QString error;
    if (!copyThroughSqlite(source, temp, error)) {
        QFile::remove(temp);
        return Outcome::fail(QStringLiteral("数据库恢复失败：无法读取所选文件"), {}, error);
    }
    const auto abandon = [&](const Outcome &o) {
        QFile::remove(temp);
        if (!db.isOpen())
            db.open(current);
        return o;
    };
    if (!stepAllowed(watcher, QStringLiteral("copied"), temp))
        return abandon(Outcome::fail(QStringLiteral("数据库恢复已中止")));

    Outcome o = ensureBackupFolder(session);
    if (!o)
        return abandon(o);
    // Keep the current data first: a snapshot next to the other backups.
    const QString kept = backupFolder(session) + QStringLiteral("/恢复前自动保存_") +
                         QFileInfo(current).completeBaseName() + QLatin1Char('_') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                         QStringLiteral(".ddb");
    if (!(o = backup(db, kept)))
        return abandon(Outcome::fail(QStringLiteral("恢复前保存当前帐套失败，恢复已取消"), {}, o.detail));
    if (keptCopy)
        *keptCopy = kept;
    if (!stepAllowed(watcher, QStringLiteral("kept"), kept))
        return abandon(Outcome::fail(QStringLiteral("数据库恢复已中止")));

    db.close();
    // The old set's log must be folded into it (and gone) before the swap, so
    // that it can never be applied to the restored file.
    if (!foldInLog(current))
        return abandon(Outcome::fail(
            QStringLiteral("帐套正在另一个窗口中使用，请先关闭其他使用该帐套的窗口，再恢复数据")));
    if (!stepAllowed(watcher, QStringLiteral("folded")))
        return abandon(Outcome::fail(QStringLiteral("数据库恢复已中止")));
    giveUsualPermissions(temp);
    if (!replaceWith(temp, current, error))
        return abandon(Outcome::fail(QStringLiteral("数据库恢复失败：") + error));
    stepAllowed(watcher, QStringLiteral("replaced"), current); // past the point of no return: only looked at
    if (!(o = db.open(current)) || !(o = schemaupgrade::upgrade(db))) {
        // Should the restored file not open after all, put the kept copy back.
        const QString back = sideName(current, QStringLiteral(".back"));
        QFile::remove(back);
        if (QFile::copy(kept, back))
            replaceWith(back, current, error);
        db.open(current);
        return Outcome::fail(QStringLiteral("数据库恢复失败：恢复后的帐套无法打开，已还原为恢复前的数据"), {},
                             o.detail);
    }
    return Outcome::success();
}

QStringList automaticBackups(const Session &session, const QString &setPath)
{
    const QRegularExpression name(
        QLatin1Char('^') +
        QRegularExpression::escape(kAutoBackupPrefix + QFileInfo(setPath).completeBaseName()) +
        QStringLiteral("_\\d{8}-\\d{6}\\.ddb$"));
    QStringList found;
    const QStringList files = QDir(backupFolder(session)).entryList(QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString &f : files)
        if (name.match(f).hasMatch())
            found << backupFolder(session) + QLatin1Char('/') + f;
    return found;
}

Outcome autoBackup(const Session &session, const QString &setPath, const QDateTime &now, bool *made,
                   StepWatcher *watcher)
{
    if (made)
        *made = false;
    const QStringList existing = automaticBackups(session, setPath);
    const QString today = now.toString(QStringLiteral("yyyyMMdd"));
    const QString stem = kAutoBackupPrefix + QFileInfo(setPath).completeBaseName() + QLatin1Char('_');
    for (const QString &f : existing)
        if (QFileInfo(f).fileName().mid(stem.size(), 8) == today)
            return Outcome::success(); // one a day is enough
    Outcome o = ensureBackupFolder(session);
    if (!o)
        return o;
    const QString target = backupFolder(session) + QLatin1Char('/') + stem +
                           now.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".ddb");
    {
        Database set(QStringLiteral("th-autobackup-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!(o = set.open(setPath)))
            return o;
        if (!(o = backup(set, target, watcher)))
            return o;
    }
    if (made)
        *made = true;
    const QStringList all = automaticBackups(session, setPath);
    for (qsizetype i = kAutoBackupsKept; i < all.size(); ++i)
        QFile::remove(all.at(i));
    return Outcome::success();
}

Outcome setLoginMode(const Settings &settings, const QString &mode)
{
    if (!settings.setValue(keys::kLoginMode, mode))
        return Outcome::fail(QStringLiteral("设置文件写入失败：") + settings.filePath());
    return Outcome::success();
}

} // namespace th::maintenance
