#pragma once
// The program's one database connection: opened on the master database or an
// account set, closed and reopened when another file is chosen.
#include "core/common/outcome.h"
#include "core/db/dialect.h"
#include "core/db/serverlocation.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;

namespace th {

// Default message when a read fails, and when a write statement fails.
inline const QString kMsgOpenFailed = QStringLiteral("数据库打开失败");
inline const QString kMsgExecFailed = QStringLiteral("SQL命令执行出错");
// When another window or process keeps the set busy beyond the wait.
// When the server connection broke during an action: nothing of it was kept.
inline const QString kMsgConnectionLost = QStringLiteral(
    "与数据库服务器的连接中断了，本次操作没有保存任何内容；下一次操作时会自动重新连接，请再操作一次");
inline const QString kMsgSetBusy =
    QStringLiteral("帐套正在另一个窗口中保存数据，本次操作没有写入任何内容，请稍后再试一次");

class Database {
public:
    // Each Database owns a named Qt connection; the program makes exactly one.
    explicit Database(const QString &connectionName = QStringLiteral("tallyhouse"));
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Closes the current file (if any) and opens `path`. Unless `create` is set,
    // the file must exist and be a database: a missing file or another kind of
    // file is refused and the connection stays closed. A path in the server
    // form (ServerLocation) opens that database on its PostgreSQL server.
    Outcome open(const QString &path, bool create = false);
    // Opens a database on a PostgreSQL server. The password is the one set by
    // setPassword() or, when none is, the one libpq finds in ~/.pgpass.
    Outcome openServer(const ServerLocation &where);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    bool isServer() const { return m_dialect.kind() == Dialect::Kind::PostgreSQL; }
    // True when the last failed open was refused for want of a (right) password.
    bool needsPassword() const { return m_needsPassword; }

    QSqlDatabase handle() const;
    // The libpq connection (a PGconn *) of an open server connection, else nullptr.
    void *serverHandle() const;
    const Dialect &dialect() const { return m_dialect; }

    // How long a statement waits for another connection's write to finish.
    static constexpr int kBusyTimeoutMs = 5000;
    // The journal the open SQLite file runs with ("WAL", "DELETE", ...).
    QString journalMode() const;

    // True when the open file holds a table of that name.
    bool hasTable(const QString &table) const;

    // Opens later files without writing to them (reports made from the command line).
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool readOnly() const { return m_readOnly; }

    // What a second connection needs to reach the same books. Taken on the thread
    // that owns this connection; handed to openReader() on another thread.
    struct ReaderSource {
        QString connection;
        QString path;
    };
    ReaderSource readerSource() const { return {m_name, m_path}; }
    // Opens this (otherwise unused) Database as a read-only connection of the
    // calling thread on the books of `source`: same engine, same parameters.
    // Long reports run on such a connection off the interface thread.
    Outcome openReader(const ReaderSource &source);

    // While `flag` is set to true, the statement running on this connection stops
    // with an error (SQLite checks it every few thousand steps; on a server a
    // watcher sends the server's cancel request within a twentieth of a second);
    // nullptr removes the check.
    void setCancelFlag(const std::atomic<bool> *flag);

    // Password handed to engines that take one; SQLite files carry none. It is
    // kept in memory only, for this connection.
    void setPassword(const QString &password) { m_password = password; }

    // A prepared statement kept for reuse, so that the writes made once per bill
    // line are prepared once; nullptr (with the engine's text in `error`) when it
    // does not prepare. Dropped when the file is closed. Only for statements
    // that return no rows, which are finished before the next use.
    QSqlQuery *reusableStatement(const QString &sql, QString *error) const;
    // The same for a read, lent to one reader at a time: while a reader still
    // holds the statement for that text, another one gets a fresh statement of
    // its own that is not kept.
    std::shared_ptr<QSqlQuery> keptRead(const QString &sql, QString *error) const;

    // Round trips this connection has made to its server so far (statements
    // sent and answered, as the code that sends them counts them); a file set
    // makes none. For measuring (benches) and for the tests of the counts.
    qint64 roundTrips() const { return m_roundTrips; }
    void countRoundTrips(int n = 1) const
    {
        if (isServer())
            m_roundTrips += n;
    }

    // Savepoint depth, kept by Transaction.
    int &transactionDepth() { return m_depth; }

    // A server connection that broke (server restarted, network gone) is marked
    // lost by the statement that found it; the next action outside a transaction
    // connects again. True when it did. A file set is never lost.
    bool isLost() const { return m_lost; }
    void markLost();
    bool reconnectIfLost();
    // Told (e.g. on the status bar) when a lost connection has come back.
    void setNotice(std::function<void(const QString &)> notice) { m_notice = std::move(notice); }
    // Tells later opens of this connection whether a file lies on a network file
    // system (and so gets the rollback journal) instead of asking the kernel.
    void setNetworkProbe(std::function<bool(const QString &)> probe) { m_networkProbe = std::move(probe); }
    // How long the server lets a session of this connection sit inside an
    // unfinished transaction before it ends the session and frees its locks.
    void setIdleInTransactionTimeout(int ms) { m_idleInTransactionMs = ms; }
    static constexpr int kIdleInTransactionMs = 20000;

private:
    // Settings every connection of the program gets once it is open; a writer
    // also gets the journal that suits the file system of `path`.
    void prepareConnection(bool writer);

    QString m_name;
    QString m_path;
    QString m_password;
    Dialect m_dialect;
    int m_depth = 0;
    bool m_needsPassword = false;

    QSqlDatabase useDriver(const QString &driver);
    mutable QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    mutable qint64 m_roundTrips = 0;
    std::shared_ptr<class ServerCancel> m_serverCancel;
    bool m_readOnly = false;
    bool m_lost = false;
    std::optional<ServerLocation> m_location;
    std::function<void(const QString &)> m_notice;
    int m_idleInTransactionMs = kIdleInTransactionMs;
    std::function<bool(const QString &)> m_networkProbe;
};

} // namespace th
