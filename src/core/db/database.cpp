#include "core/db/database.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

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
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    m_path = path;
    return Outcome::success();
}

bool Database::hasTable(const QString &table) const
{
    QSqlQuery q(handle());
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

} // namespace th
