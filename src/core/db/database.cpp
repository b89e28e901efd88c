#include "core/db/database.h"

#include "core/common/log.h"
#include "core/db/collation.h"
#include "core/db/query.h"
#include "core/db/scaledsum.h"
#include "core/db/sqlitefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <condition_variable>
#include <libpq-fe.h>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace th {

namespace {
const QString kSqlite = QStringLiteral("QSQLITE");
const QString kPostgres = QStringLiteral("QPSQL");

// The reason a server refused a connection, told in words a shop owner can act on.
Outcome serverRefusal(const ServerLocation &where, const QString &engineText, bool *needsPassword)
{
    const QString t = engineText.toLower();
    const QString server = where.server();
    *needsPassword = false;
    if (t.contains(QLatin1String("password")) || t.contains(QLatin1String("authentication"))) {
        *needsPassword = true;
        return Outcome::fail(QStringLiteral("数据库服务器 %1 拒绝了用户“%2”的登录：请检查用户名和密码"
                                            "（密码可以写在本机的 .pgpass 文件中）。")
                                 .arg(server, where.user),
                             {}, engineText);
    }
    if (t.contains(QLatin1String("does not exist")) && t.contains(QLatin1String("database")))
        return Outcome::fail(QStringLiteral("数据库服务器 %1 上没有数据库“%2”：请检查数据库名称是否正确，"
                                            "或该帐套是否已被删除。")
                                 .arg(server, where.database),
                             {}, engineText);
    if (t.contains(QLatin1String("role")) && t.contains(QLatin1String("does not exist")))
        return Outcome::fail(
            QStringLiteral("数据库服务器 %1 上没有用户“%2”：请检查用户名是否正确。").arg(server, where.user),
            {}, engineText);
    if (t.contains(QLatin1String("certificate")) || t.contains(QLatin1String("ssl error")) ||
        t.contains(QLatin1String("root certificate")))
        return Outcome::fail(QStringLiteral("数据库服务器 %1 的证书未通过检查（加密方式 %2）：证书不是所给的"
                                            "证书机构签发的，或证书上的名称与服务器地址不符。请检查证书文件"
                                            "（sslrootcert）和服务器地址，或向服务器管理员索取正确的证书。")
                                 .arg(server, where.effectiveSslMode()),
                             {}, engineText);
    if (t.contains(QLatin1String("does not support ssl")) || t.contains(QLatin1String("ssl was required")))
        return Outcome::fail(
            QStringLiteral("数据库服务器 %1 不接受加密连接，而本机要求加密（sslmode=%2）："
                           "请在服务器上启用 SSL；只在可信的网络里才可在地址中写 ?sslmode=prefer。")
                .arg(server, where.effectiveSslMode()),
            {}, engineText);
    if (t.contains(QLatin1String("permission denied")))
        return Outcome::fail(
            QStringLiteral("用户“%1”没有使用数据库服务器 %2 上数据库“%3”的权限：请联系服务器管理员。")
                .arg(where.user, server, where.database),
            {}, engineText);
    return Outcome::fail(QStringLiteral("无法连接数据库服务器 %1：请检查服务器地址和端口是否正确、"
                                        "服务器是否已经启动、网络是否连通。")
                             .arg(server),
                         {}, engineText);
}
} // namespace

Database::Database(const QString &connectionName) : m_name(connectionName)
{
    if (!QSqlDatabase::contains(m_name))
        QSqlDatabase::addDatabase(kSqlite, m_name);
    m_dialect = Dialect::forDriver(QSqlDatabase::database(m_name, false).driverName());
}

Database::~Database()
{
    close();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        Q_UNUSED(db);
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlDatabase Database::useDriver(const QString &driver)
{
    if (handle().driverName() != driver) {
        QSqlDatabase::removeDatabase(m_name);
        QSqlDatabase::addDatabase(driver, m_name);
    }
    m_dialect = Dialect::forDriver(driver);
    return handle();
}

void *Database::serverHandle() const
{
    const QSqlDatabase db = handle();
    const QVariant v = db.driver() && db.isOpen() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(v.constData());
}

bool Database::isOpen() const
{
    return handle().isOpen();
}

void Database::close()
{
    m_serverCancel.reset();
    m_statements.clear();
    QSqlDatabase db = handle();
    if (db.isOpen())
        db.close();
    m_path.clear();
    m_depth = 0;
    m_lost = false;
    m_location.reset();
}

Outcome Database::open(const QString &path, bool create)
{
    if (ServerLocation::isServerText(path)) {
        const auto where = ServerLocation::parse(path);
        if (!where) {
            close();
            return Outcome::fail(
                QStringLiteral("服务器帐套的地址“%1”不完整：需要服务器、端口、数据库和用户名。").arg(path));
        }
        if (const QString why = where->problem(); !why.isEmpty()) {
            close();
            return Outcome::fail(why);
        }
        return openServer(*where);
    }
    close();
    m_needsPassword = false;
    const QFileInfo info(path);
    if (!create && !info.isFile())
        return Outcome::fail(QStringLiteral("数据库文件不存在：%1").arg(path));

    QSqlDatabase db = useDriver(kSqlite);
    db.setDatabaseName(path);
    db.setConnectOptions(m_readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString());
    // A file in write-ahead-log form cannot be read where no index file can be
    // made beside it (a CD, a write-protected stick, a read-only share): such a
    // file, with no log beside it, is read as unchanging.
    if (m_readOnly && ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0 &&
        !QFileInfo::exists(path + QStringLiteral("-wal"))) {
        db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?immutable=1"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    }
    if (!db.open()) {
        qCWarning(lcDb).noquote() << "open" << path << "|" << db.lastError().text();
        return Outcome::fail(kMsgOpenFailed, {}, db.lastError().text());
    }

    // SQLite opens any file lazily; read the schema once to refuse files that
    // are not databases before anything else touches them.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString detail = probe.lastError().text();
        qCWarning(lcDb).noquote() << "not a database:" << path << "|" << detail;
        probe.finish();
        db.close();
        return Outcome::fail(QStringLiteral("文件“%1”不是有效的数据库文件").arg(path), {}, detail);
    }
    probe.finish();
    m_path = path;
    prepareConnection(!m_readOnly);
    return Outcome::success();
}

Outcome Database::openServer(const ServerLocation &where)
{
    close();
    m_needsPassword = false;
    QSqlDatabase db = useDriver(kPostgres);
    db.setHostName(where.host);
    db.setPort(where.port);
    db.setDatabaseName(where.database);
    db.setUserName(where.user);
    db.setPassword(m_password);
    // A station whose network goes away is noticed by both ends within about
    // 30 seconds (keepalives here, tcp_user_timeout for unanswered writes).
    QString options = QStringLiteral("connect_timeout=8;application_name=TallyHouse;keepalives=1;"
                                     "keepalives_idle=10;keepalives_interval=5;keepalives_count=3;"
                                     "tcp_user_timeout=30000;sslmode=") +
                      where.effectiveSslMode();
    if (!where.sslRootCert.isEmpty())
        options += QStringLiteral(";sslrootcert=") + where.sslRootCert;
    // The session's settings travel with the connection request, so that they
    // cost no round trip of their own. Waiting for another station's save ends
    // after the same time as on a file, with the same message. A station that
    // stops inside a save (hung, asleep, cut off) keeps the set's write lock;
    // the server ends such a session, and the server's side of the connection
    // gives up on a silent peer, so the others wait seconds, not hours.
    QString settings = QStringLiteral("-c client_min_messages=warning -c lock_timeout=%1 "
                                      "-c idle_in_transaction_session_timeout=%2 -c tcp_keepalives_idle=10 "
                                      "-c tcp_keepalives_interval=5 -c tcp_keepalives_count=3")
                           .arg(kBusyTimeoutMs)
                           .arg(m_idleInTransactionMs);
    if (m_readOnly)
        settings += QStringLiteral(" -c default_transaction_read_only=on");
    options += QStringLiteral(";options='") + settings + QLatin1Char('\'');
    db.setConnectOptions(options);
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!db.open()) {
        const QString detail = db.lastError().text();
        db.close();
        // The server, database and user; never the password.
        qCWarning(lcDb).noquote() << "connect" << where.display() << "user" << where.user << "|" << detail;
        return serverRefusal(where, detail, &m_needsPassword);
    }
    m_path = where.toText();
    m_location = where;
    m_lost = false;
    return Outcome::success();
}

void Database::prepareConnection(bool writer)
{
    if (m_dialect.kind() != Dialect::Kind::SQLite)
        return;
    // Chinese order for ORDER BY; a collation lives with its connection.
    registerChineseCollation(handle());
    // Exact amount sums (Dialect::scaled, Dialect::sumScaled).
    registerScaledFunctions(handle());
    QSqlQuery pragma(handle());
    pragma.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // Another window or process writing the same set makes this one wait
    // rather than fail at once.
    pragma.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs));
    if (!writer)
        return;
    // A write-ahead log (one flush per commit) on a local disk; the rollback
    // journal on a network file system, where the log's shared memory cannot work.
    // Switching may be refused while another connection holds the file; the
    // file then keeps the journal it has.
    pragma.exec(QStringLiteral("PRAGMA journal_mode = ") +
                sqlitefile::journalModeFor(m_path, m_networkProbe));
    pragma.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    pragma.finish();
}

namespace {

// The connect option that makes a connection refuse every write.
QString readOnlyOption(Dialect::Kind kind)
{
    return kind == Dialect::Kind::SQLite ? QStringLiteral("QSQLITE_OPEN_READONLY")
                                         : QStringLiteral("options='-c default_transaction_read_only=on'");
}

int stopWhenFlagged(void *flag)
{
    return static_cast<const std::atomic<bool> *>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
}

} // namespace

Outcome Database::openReader(const ReaderSource &source)
{
    close();
    QSqlDatabase::removeDatabase(m_name);
    QSqlDatabase db = QSqlDatabase::cloneDatabase(source.connection, m_name);
    m_dialect = Dialect::forDriver(db.driverName());
    QString options = db.connectOptions();
    // A server connection's settings already travel in one "options" entry,
    // which the read-only one joins.
    const QString serverSettings = QStringLiteral("options='");
    if (options.contains(serverSettings))
        options.replace(serverSettings,
                        serverSettings + QStringLiteral("-c default_transaction_read_only=on "));
    else
        options += (options.isEmpty() ? QString() : QStringLiteral(";")) + readOnlyOption(m_dialect.kind());
    db.setConnectOptions(options);
    if (!db.open())
        return Outcome::fail(kMsgOpenFailed, {}, db.lastError().text());
    m_path = source.path;
    prepareConnection(false);
    return Outcome::success();
}

// Watches a cancel flag while a server statement may run and asks the server
// to stop it once the flag is raised. The request goes over a connection of its
// own (libpq's cancel object), so it is safe from this thread.
class ServerCancel {
public:
    ServerCancel(PGconn *conn, const std::atomic<bool> *flag) : m_cancel(PQgetCancel(conn)), m_flag(flag)
    {
        if (m_cancel)
            m_thread = std::thread([this] { watch(); });
    }
    ~ServerCancel()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        if (m_cancel)
            PQfreeCancel(m_cancel);
    }
    ServerCancel(const ServerCancel &) = delete;
    ServerCancel &operator=(const ServerCancel &) = delete;

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            m_wake.wait_for(lock, std::chrono::milliseconds(50));
            // Raised, the request is repeated until the work ends: a request that
            // arrives between two statements stops nothing.
            if (!m_stop && m_flag->load(std::memory_order_relaxed)) {
                char why[256];
                PQcancel(m_cancel, why, int(sizeof why));
            }
        }
    }

    PGcancel *m_cancel;
    const std::atomic<bool> *m_flag;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
};

void Database::setCancelFlag(const std::atomic<bool> *flag)
{
    if (m_dialect.kind() == Dialect::Kind::PostgreSQL) {
        m_serverCancel.reset();
        if (PGconn *conn = static_cast<PGconn *>(serverHandle()); flag && conn)
            m_serverCancel = std::make_shared<ServerCancel>(conn, flag);
        return;
    }
    sqlite3 *h = sqlitefile::sqliteHandle(handle());
    if (!h)
        return;
    if (flag)
        sqlite3_progress_handler(h, 1000, stopWhenFlagged, const_cast<std::atomic<bool> *>(flag));
    else
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
}

bool Database::reconnectIfLost()
{
    if (!m_lost || !m_location)
        return false;
    const ServerLocation where = *m_location;
    const int depth = m_depth;
    if (depth > 0)
        return false; // never inside a transaction: its work is gone with the connection
    const Outcome o = openServer(where);
    if (!o) {
        qCWarning(lcDb).noquote() << "reconnect failed" << where.display() << "|" << o.detail;
        m_lost = true;
        m_location = where;
        return false;
    }
    qCInfo(lcDb).noquote() << "reconnected" << where.display();
    if (m_notice)
        m_notice(QStringLiteral("与数据库服务器的连接已恢复"));
    return true;
}

void Database::markLost()
{
    if (m_dialect.kind() != Dialect::Kind::PostgreSQL)
        return;
    // The kept statements go with the connection when it is made again (close());
    // the one that found the break may still be in use by its caller.
    m_lost = true;
}

QSqlQuery *Database::reusableStatement(const QString &sql, QString *error) const
{
    return keptRead(sql, error).get();
}

std::shared_ptr<QSqlQuery> Database::keptRead(const QString &sql, QString *error) const
{
    const auto it = m_statements.constFind(sql);
    // Lent out (held by a reader besides the cache): this reader gets its own,
    // prepared and released around its one use.
    const bool lent = it != m_statements.cend() && it->use_count() > 1;
    if (it != m_statements.cend() && !lent)
        return *it;
    if (!lent && m_statements.size() >= 128) {
        countRoundTrips(int(m_statements.size())); // each is released on the server
        m_statements.clear(); // a bound on what is kept; the common ones come back at once
    }
    auto q = std::make_shared<QSqlQuery>(handle());
    countRoundTrips(lent ? 2 : 1);
    if (!q->prepare(sql)) {
        if (error)
            *error = q->lastError().text();
        return nullptr;
    }
    if (!lent)
        m_statements.insert(sql, q);
    return q;
}

QString Database::journalMode() const
{
    QSqlQuery q(handle());
    if (!q.exec(QStringLiteral("PRAGMA journal_mode")) || !q.next())
        return {};
    return q.value(0).toString().toUpper();
}

bool Database::hasTable(const QString &table) const
{
    // On the connection's kept statement: one round trip on a server.
    Query q(*this);
    const QString sql =
        m_dialect.kind() == Dialect::Kind::PostgreSQL
            ? QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                             "AND lower(table_name) = lower(?)")
            : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)");
    return q.scalar(sql, {table}).isValid();
}

} // namespace th
