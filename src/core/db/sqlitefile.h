#pragma once
// What an SQLite account-set file needs from the disk it lives on: the journal
// that suits the file system, and the side files (-wal, -shm, -journal) that
// belong to it and must follow it or be cleared when the file is replaced.
#include <QString>
#include <QStringList>
#include <functional>

class QSqlDatabase;
struct sqlite3;

namespace th::sqlitefile {

// True when `path` (a file or the folder it would be in) lies on NFS or SMB/CIFS,
// where a write-ahead log cannot work.
bool onNetworkFileSystem(const QString &path);
// Tells whether a path lies on a network file system; onNetworkFileSystem()
// unless a caller knows better.
using NetworkProbe = std::function<bool(const QString &)>;

// "WAL" on a local disk, "DELETE" (the rollback journal) on a network file system,
// as `probe` (by default onNetworkFileSystem) tells.
QString journalModeFor(const QString &path, const NetworkProbe &probe = {});

// The -wal, -shm and -journal files beside `path`.
QStringList sideFiles(const QString &path);
// Removes the side files of `path`; false when one stays.
bool removeSideFiles(const QString &path);

// Runs `work` on a connection of its own to the SQLite file `path` (read-only
// when asked), made and removed around it, so it leaves the program's connection
// alone and may run on any thread. `work` gets a closed handle when the file
// does not open.
void withConnection(const QString &path, bool readOnly, const std::function<void(QSqlDatabase &)> &work);

// Opens and closes the file once, so that SQLite folds a write-ahead log left
// beside it into it. False when a log or journal stays (another connection
// still has the file open).
bool settle(const QString &path);

// Writes every page of the open SQLite database `from` into the open `to`, in
// one transaction of `to` (SQLite's online backup), so that `to` holds either
// what it held or all of `from`. False with the engine's text and result code.
bool copyPages(const QSqlDatabase &from, const QSqlDatabase &to, QString *error = nullptr,
               int *code = nullptr);
// The engine's own handle behind a Qt SQLite connection; null for any other
// driver or a closed connection.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

// The engine's result code that says the disk is full.
bool isDiskFull(int code);

// Puts `source` in place of `target` in one step (rename(2) replaces an existing
// target atomically), so a reader or a crash sees either the old or the new file.
bool replaceFile(const QString &source, const QString &target, QString *error = nullptr);

} // namespace th::sqlitefile
