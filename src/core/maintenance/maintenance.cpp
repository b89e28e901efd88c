#include "core/maintenance/maintenance.h"

#include "core/accountsets/accountsetstore.h"
#include "core/common/settings.h"
#include "core/db/query.h"
#include "core/db/schema.h"
#include "core/db/serveradmin.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace th::maintenance {

namespace {

QString sideName(const QString &target, const QString &tag)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + tag;
}

// Puts `temp` in place of `target`, keeping the old target until the swap is done.
bool replaceWith(const QString &temp, const QString &target, QString &error)
{
    const QString old = sideName(target, QStringLiteral(".old"));
    QFile::remove(old);
    const bool hadTarget = QFileInfo::exists(target);
    if (hadTarget && !QFile::rename(target, old)) {
        error = QStringLiteral("无法替换文件 %1").arg(QDir::toNativeSeparators(target));
        return false;
    }
    if (!QFile::rename(temp, target)) {
        if (hadTarget)
            QFile::rename(old, target);
        error = QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(target));
        return false;
    }
    QFile::remove(old);
    return true;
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

Outcome backup(Database &db, const QString &target)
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
    QString error;
    if (!replaceWith(temp, target, error)) {
        QFile::remove(temp);
        return Outcome::fail(kMsgBackupFailed + QStringLiteral("2"), {}, error);
    }
    return Outcome::success();
}

Outcome restore(Database &db, const Session &session, const QString &source, QString *keptCopy)
{
    if (db.isServer())
        return Outcome::fail(QStringLiteral("服务器帐套不能用备份文件直接覆盖：请新建一个服务器帐套，"
                                            "打开备份文件所在的帐套后用“上传到服务器”把它复制上去。"));
    QString why;
    if (!accountsets::isAccountSetFile(source, &why))
        return Outcome::fail(kMsgNotAccountSet + QStringLiteral("（") + why + QStringLiteral("）"));
    const QString current = db.path();
    if (current.isEmpty())
        return Outcome::fail(QStringLiteral("没有打开的帐套，无法恢复"));
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(current).absoluteFilePath())
        return Outcome::fail(QStringLiteral("所选文件就是当前帐套文件，无需恢复"));

    Outcome o = ensureBackupFolder(session);
    if (!o)
        return o;
    // Keep the current data first: a snapshot next to the other backups.
    const QString kept = backupFolder(session) + QStringLiteral("/恢复前自动保存_") +
                         QFileInfo(current).completeBaseName() + QLatin1Char('_') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                         QStringLiteral(".ddb");
    if (!(o = backup(db, kept)))
        return Outcome::fail(QStringLiteral("恢复前保存当前帐套失败，恢复已取消"), {}, o.detail);
    if (keptCopy)
        *keptCopy = kept;

    // Copy the backup beside the set first, so the set file is only swapped at the end.
    const QString temp = sideName(current, QStringLiteral(".restore"));
    QFile::remove(temp);
    QFile src(source);
    if (!src.copy(temp)) {
        QFile::remove(temp);
        return Outcome::fail(QStringLiteral("数据库恢复失败：") + src.errorString());
    }
    QFile(temp).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    db.close();
    QString error;
    if (!replaceWith(temp, current, error)) {
        QFile::remove(temp);
        db.open(current);
        return Outcome::fail(QStringLiteral("数据库恢复失败：") + error);
    }
    if (!(o = db.open(current))) {
        // Should the restored file not open after all, put the kept copy back.
        QFile::remove(current);
        QFile::copy(kept, current);
        db.open(current);
        return Outcome::fail(QStringLiteral("数据库恢复失败：恢复后的帐套无法打开，已还原为恢复前的数据"), {},
                             o.detail);
    }
    return Outcome::success();
}

Outcome setLoginMode(const Settings &settings, const QString &mode)
{
    if (!settings.setValue(keys::kLoginMode, mode))
        return Outcome::fail(QStringLiteral("设置文件写入失败：") + settings.filePath());
    return Outcome::success();
}

} // namespace th::maintenance
