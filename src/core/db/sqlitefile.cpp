/*
 * Helpers for an SQLite account-set file on disk. statfs(2) tells whether the file lies on a
 * network file system, and journalModeFor() turns that into a journal mode. withConnection() gives
 * each caller a throwaway Qt connection, which settle() uses to fold leftover logs into the file.
 * copyPages() reaches the engine handle through sqliteHandle() to run SQLite's online backup.
 */
#include "core/db/sqlitefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <sys/vfs.h>

namespace th::sqlitefile {

namespace {

// Magic numbers of statfs(2) for the network file systems a set may sit on.
constexpr unsigned long kNfs = 0x6969;
constexpr unsigned long kSmb = 0x517B;
constexpr unsigned long kCifs = 0xFF534D42;
constexpr unsigned long kSmb2 = 0xFE534D42;

} // namespace

bool onNetworkFileSystem(const QString &path)
{
    const QFileInfo info(path);
    // A file not yet made is judged by the folder it would be in.
    const QString existing = info.exists() ? info.absoluteFilePath() : info.absolutePath();
    struct statfs fs {};
    // A failed statfs counts as a local disk, which means WAL.
    if (::statfs(QFile::encodeName(existing).constData(), &fs) != 0)
        return false;
    // Cast through unsigned int first, so a signed f_type keeps only its low 32 bits, and a type
    // with the top bit set still equals its constant instead of being sign-extended.
    const auto type = static_cast<unsigned long>(static_cast<unsigned int>(fs.f_type));
    return type == kNfs || type == kSmb || type == kCifs || type == kSmb2;
}

QString journalModeFor(const QString &path, const NetworkProbe &probe)
{
    const bool network = probe ? probe(path) : onNetworkFileSystem(path);
    return network ? QStringLiteral("DELETE") : QStringLiteral("WAL");
}

QStringList sideFiles(const QString &path)
{
    return {path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), path + QStringLiteral("-journal")};
}

bool removeSideFiles(const QString &path)
{
    bool ok = true;
    for (const QString &f : sideFiles(path))
        if (QFileInfo::exists(f) && !QFile::remove(f))
            ok = false;
    return ok;
}

void withConnection(const QString &path, bool readOnly, const std::function<void(QSqlDatabase &)> &work)
{
    // A fresh name for each call, so calls on several threads never share a connection.
    const QString name = QStringLiteral("th-file-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(path);
        if (readOnly)
            c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        c.open();
        work(c);
        c.close();
    }
    // Called only after the scope above has destroyed `c`, since Qt's removeDatabase() expects no
    // handle to the connection to remain.
    QSqlDatabase::removeDatabase(name);
}

bool settle(const QString &path)
{
    withConnection(path, false, [](QSqlDatabase &c) {
        QSqlQuery q(c);
        q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")); // rolls a hot journal back
    });
    // The -shm file is not checked; only a remaining -wal or -journal file makes this false.
    return !QFileInfo::exists(path + QStringLiteral("-wal")) &&
           !QFileInfo::exists(path + QStringLiteral("-journal"));
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    // The type name is checked before the cast, so a driver whose handle is not a sqlite3 pointer
    // gives null.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

bool copyPages(const QSqlDatabase &from, const QSqlDatabase &to, QString *error, int *code)
{
    sqlite3 *source = sqliteHandle(from);
    sqlite3 *target = sqliteHandle(to);
    if (!source || !target) {
        if (error)
            *error = QStringLiteral("not an open SQLite connection");
        return false;
    }
    sqlite3_backup *b = sqlite3_backup_init(target, "main", source, "main");
    if (!b) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(target));
        if (code)
            *code = sqlite3_errcode(target);
        return false;
    }
    // -1 copies all remaining pages in one step; finish is called whether or not the step
    // succeeded, and it releases the backup.
    const int step = sqlite3_backup_step(b, -1);
    const int finish = sqlite3_backup_finish(b);
    if (step == SQLITE_DONE && finish == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(sqlite3_errmsg(target));
    if (code)
        *code = step == SQLITE_DONE ? finish : step;
    return false;
}

bool isDiskFull(int code)
{
    // The low byte of an extended result code is its primary code, so any extended form of
    // SQLITE_FULL counts too.
    return (code & 0xff) == SQLITE_FULL;
}

bool replaceFile(const QString &source, const QString &target, QString *error)
{
    // rename(2) cannot move a file across file systems; it fails there, and errno's text is handed
    // back.
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace th::sqlitefile
