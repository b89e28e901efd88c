#include "core/db/database.h"

#include "core/db/collation.h"
#include "core/db/sqlitefile.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace th {

Database::Database(const QString &connectionName) : m_name(connectionName)
{
    if (!QSqlDatabase::contains(m_name))
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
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

bool Database::isOpen() const
{
    return handle().isOpen();
}

void Database::close()
{
    m_statements.clear();
    QSqlDatabase db = handle();
    if (db.isOpen())
        db.close();
    m_path.clear();
    m_depth = 0;
}

Outcome Database::open(const QString &path, bool create)
{
    close();
    const QFileInfo info(path);
    if (!create && !info.isFile())
        return Outcome::fail(QStringLiteral("数据库文件不存在：%1").arg(path));

    QSqlDatabase db = handle();
    db.setDatabaseName(path);
    if (m_readOnly)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    else if (db.connectOptions().contains(QStringLiteral("QSQLITE_OPEN_READONLY")))
        db.setConnectOptions();
    if (!m_password.isEmpty() && m_dialect.kind() != Dialect::Kind::SQLite)
        db.setPassword(m_password);
    if (!db.open())
        return Outcome::fail(kMsgOpenFailed, {}, db.lastError().text());

    // SQLite opens any file lazily; read the schema once to refuse files that
    // are not databases before anything else touches them.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString detail = probe.lastError().text();
        probe.finish();
        db.close();
        return Outcome::fail(QStringLiteral("文件“%1”不是有效的数据库文件").arg(path), {}, detail);
    }
    probe.finish();
    m_path = path;
    prepareConnection(!m_readOnly);
    return Outcome::success();
}

void Database::prepareConnection(bool writer)
{
    if (m_dialect.kind() != Dialect::Kind::SQLite)
        return;
    // Chinese order for ORDER BY; a collation lives with its connection.
    registerChineseCollation(handle());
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
    pragma.exec(QStringLiteral("PRAGMA journal_mode = ") + sqlitefile::journalModeFor(m_path));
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

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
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
    if (!options.isEmpty())
        options += QLatin1Char(';');
    db.setConnectOptions(options + readOnlyOption(m_dialect.kind()));
    if (!db.open())
        return Outcome::fail(kMsgOpenFailed, {}, db.lastError().text());
    m_path = source.path;
    prepareConnection(false);
    return Outcome::success();
}

void Database::setCancelFlag(const std::atomic<bool> *flag)
{
    sqlite3 *h = sqliteHandle(handle());
    if (!h)
        return;
    if (flag)
        sqlite3_progress_handler(h, 1000, stopWhenFlagged, const_cast<std::atomic<bool> *>(flag));
    else
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
}

QSqlQuery *Database::reusableStatement(const QString &sql, QString *error) const
{
    if (const auto it = m_statements.constFind(sql); it != m_statements.cend())
        return it->get();
    if (m_statements.size() >= 128)
        m_statements.clear(); // a bound on what is kept; the common ones come back at once
    auto q = std::make_shared<QSqlQuery>(handle());
    if (!q->prepare(sql)) {
        if (error)
            *error = q->lastError().text();
        return nullptr;
    }
    m_statements.insert(sql, q);
    return q.get();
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
    QSqlQuery q(handle());
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

} // namespace th
