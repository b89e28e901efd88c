#include "core/db/query.h"

#include "core/common/log.h"
#include "core/db/batch.h"
#include "core/db/schema.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

namespace th {

QString toSqlDate(const QDate &d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

QDate fromSqlDate(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString();
    return QDate::fromString(s.left(10), Qt::ISODate);
}

namespace {

// The failure of a statement the engine would not prepare (`error` its text).
Outcome notPrepared(const Database &db, const QString &error, const QString &failMessage, const QString &sql)
{
    const bool lost = db.dialect().isConnectionLost({}, error);
    if (lost)
        const_cast<Database &>(db).markLost();
    const Outcome o = Outcome::fail(lost ? kMsgConnectionLost : failMessage, {}, error);
    qCWarning(lcDb).noquote() << o.message << "|" << error << "|" << logging::sqlForLog(sql);
    return o;
}

} // namespace

Query::Query(const Database &db) : m_db(db), m_q(db.handle())
{
    m_q.setForwardOnly(true);
}

Query::~Query()
{
    letGo();
}

void Query::letGo()
{
    if (m_kept)
        m_kept->finish();
    m_kept.reset();
    m_cur = &m_q;
}

QVariant Query::toStored(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return toSqlDate(v.toDate());
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QString:
        // An empty text is stored as '' (not NULL) so that it compares like any other.
        return v.toString().isNull() ? QVariant(QStringLiteral("")) : v;
    default:
        return v;
    }
}

bool Query::run(const QString &sql, const Binds &binds, const QString &failMessage)
{
    m_outcome = Outcome::success();
    letGo();
    m_q.finish();
    m_q = QSqlQuery(m_db.handle());
    // On a server a streamed result is lost as soon as another statement runs on
    // the connection, which reading code here often does between its rows; the
    // whole result is taken at once unless the caller asked for streaming.
    m_q.setForwardOnly(!m_db.isServer() || m_streaming);
    m_sql = sql;
    // PostgreSQL prepares only plain reads and writes on the server; a statement
    // without values (a schema statement, SET, a lock) runs as it is.
    if (binds.isEmpty() && m_db.isServer()) {
        m_db.countRoundTrips();
        if (!m_q.exec(sql)) {
            fail(m_q.lastError(), failMessage);
            m_q.finish();
            return false;
        }
        return true;
    }
    // A server read with values runs on the connection's kept statement for its
    // text: one round trip, where preparing it afresh costs three (prepare,
    // execute, release).
    if (m_db.isServer() && !m_streaming) {
        QString error;
        m_kept = m_db.keptRead(sql, &error);
        if (!m_kept) {
            m_outcome = notPrepared(m_db, error, failMessage, sql);
            return false;
        }
        m_cur = m_kept.get();
        for (int i = 0; i < binds.size(); ++i)
            m_kept->bindValue(i, toStored(binds[i]));
        m_db.countRoundTrips();
        if (!m_kept->exec()) {
            fail(m_kept->lastError(), failMessage);
            letGo();
            return false;
        }
        return true;
    }
    m_db.countRoundTrips(3);
    if (!m_q.prepare(sql)) {
        fail(m_q.lastError(), failMessage);
        return false;
    }
    for (const QVariant &b : binds)
        m_q.addBindValue(toStored(b));
    if (!m_q.exec()) {
        fail(m_q.lastError(), failMessage);
        m_q.finish();
        return false;
    }
    return true;
}

bool Query::open(const QString &sql, const Binds &binds, const QString &failMessage)
{
    Database &db = const_cast<Database &>(m_db);
    db.reconnectIfLost();
    if (run(sql, binds, failMessage))
        return true;
    // A read outside a transaction is safe to repeat once on a new connection.
    if (db.isLost() && db.transactionDepth() == 0 && db.reconnectIfLost())
        return run(sql, binds, failMessage);
    return false;
}

QSqlQuery *Query::runReused(const QString &sql, const Binds &binds, const QString &failMessage)
{
    // A write is never repeated after its connection broke: the next one starts afresh.
    const_cast<Database &>(m_db).reconnectIfLost();
    // Statements without values run unprepared on the server (see run()).
    if (binds.isEmpty() && m_db.isServer())
        return run(sql, binds, failMessage) ? &m_q : nullptr;
    m_outcome = Outcome::success();
    m_sql = sql;
    QString error;
    QSqlQuery *st = m_db.reusableStatement(sql, &error);
    if (!st) {
        m_outcome = notPrepared(m_db, error, failMessage, sql);
        return nullptr;
    }
    for (int i = 0; i < binds.size(); ++i)
        st->bindValue(i, toStored(binds[i]));
    m_db.countRoundTrips();
    if (!st->exec()) {
        fail(st->lastError(), failMessage);
        st->finish();
        return nullptr;
    }
    return st;
}

void Query::fail(const QSqlError &e, const QString &failMessage)
{
    // A statement that waited out the busy timeout says so, not the caller's text.
    const bool busy = m_db.dialect().isBusyError(e.nativeErrorCode());
    const bool lost = m_db.dialect().isConnectionLost(e.nativeErrorCode(), e.text());
    if (lost)
        const_cast<Database &>(m_db).markLost();
    m_outcome = Outcome::fail(busy ? kMsgSetBusy : lost ? kMsgConnectionLost : failMessage, {}, e.text());
    qCWarning(lcDb).noquote() << m_outcome.message << "|" << e.text() << "|" << logging::sqlForLog(m_sql);
}

int Query::exec(const QString &sql, const Binds &binds, const QString &failMessage)
{
    QSqlQuery *st = runReused(sql, binds, failMessage);
    if (!st)
        return -1;
    const int n = st->numRowsAffected();
    st->finish();
    return n;
}

bool Query::isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

qint64 Query::insert(const QString &table, const ColumnValues &values, const QString &failMessage)
{
    QStringList cols;
    QStringList marks;
    Binds binds;
    if (!isIdentifier(table)) {
        m_outcome = Outcome::fail(failMessage, {}, QStringLiteral("bad table name"));
        return -1;
    }
    for (const auto &[col, val] : values) {
        if (!isIdentifier(col)) {
            m_outcome = Outcome::fail(failMessage, {}, QStringLiteral("bad column name"));
            return -1;
        }
        cols << col;
        marks << QStringLiteral("?");
        binds << val;
    }
    QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                 : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // The server hands the new key back with the insert itself; a table
    // without a key answers with its row number, as SQLite does.
    if (m_db.isServer())
        sql += QStringLiteral(" RETURNING ") + schema::rowKeyOf(m_db, table);
    QSqlQuery *st = runReused(sql, binds, failMessage);
    if (!st)
        return -1;
    if (m_db.isServer()) {
        const qint64 id = st->next() ? st->value(0).toLongLong() : -1;
        st->finish();
        return id;
    }
    const QVariant id = st->lastInsertId();
    st->finish();
    return id.isValid() ? id.toLongLong() : -1;
}

int Query::update(const QString &table, const ColumnValues &values, const QString &keyColumn,
                  const QVariant &key, const QString &failMessage)
{
    QStringList sets;
    Binds binds;
    if (!isIdentifier(table) || !isIdentifier(keyColumn) || values.isEmpty()) {
        m_outcome = Outcome::fail(failMessage, {}, QStringLiteral("bad update"));
        return -1;
    }
    for (const auto &[col, val] : values) {
        if (!isIdentifier(col)) {
            m_outcome = Outcome::fail(failMessage, {}, QStringLiteral("bad column name"));
            return -1;
        }
        sets << col + QStringLiteral(" = ?");
        binds << val;
    }
    binds << key;
    return exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                    .arg(table, sets.join(QStringLiteral(", ")), keyColumn),
                binds, failMessage);
}

QVariant Query::value(const QString &column) const
{
    return m_cur->value(column);
}

QDate Query::date(const QString &column) const
{
    return fromSqlDate(value(column));
}

QString Query::columnName(const QString &reported) const
{
    return spelledColumn(m_db, m_sql, reported);
}

QString Query::spelledColumn(const Database &db, const QString &sql, const QString &reported)
{
    if (!db.isServer())
        return reported;
    // PostgreSQL folds unquoted names to lower case; give them back the spelling
    // of the statement (aliases) or of the schema (columns of "Select *").
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    const QString lower = reported.toLower();
    if (lower != reported)
        return reported;
    for (auto it = word.globalMatch(sql); it.hasNext();) {
        const QString w = it.next().captured();
        if (w.size() == reported.size() && w.toLower() == lower)
            return w;
    }
    const QString known = schema::spelling(reported);
    return known.isEmpty() ? reported : known;
}

RowSet Query::rows()
{
    RowSet set;
    const QSqlRecord rec = m_cur->record();
    for (int i = 0; i < rec.count(); ++i)
        set.columns << columnName(rec.fieldName(i));
    const int n = int(set.columns.size());
    while (m_cur->next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << m_cur->value(i);
        set.rows << row;
    }
    m_cur->finish();
    return set;
}

RowSet Query::fetch(const QString &sql, const Binds &binds, const QString &failMessage)
{
    if (!open(sql, binds, failMessage))
        return {};
    return rows();
}

QVariant Query::scalar(const QString &sql, const Binds &binds, const QVariant &fallback,
                       const QString &failMessage)
{
    if (!open(sql, binds, failMessage))
        return fallback;
    QVariant v = fallback;
    if (m_cur->next() && !m_cur->value(0).isNull())
        v = m_cur->value(0);
    m_cur->finish();
    return v;
}

// PostgreSQL takes savepoints only inside a transaction: the outermost guard
// there is BEGIN ... COMMIT, the inner ones savepoints as on SQLite.

Transaction::Transaction(Database &db, Purpose purpose) : m_db(db)
{
    m_db.reconnectIfLost();
    int &depth = m_db.transactionDepth();
    QSqlQuery q(m_db.handle());
    // The outermost guard begins as a writer; inner ones are savepoints.
    if (depth > 0)
        m_name = QStringLiteral("th_sp%1").arg(depth + 1);
    const bool snapshot = purpose == Purpose::Snapshot;
    QString begin = !m_name.isEmpty() ? QStringLiteral("SAVEPOINT ") + m_name
                    : snapshot        ? m_db.dialect().beginSnapshot()
                                      : m_db.dialect().beginWrite();
    // A writer's lock (server sets) goes with its BEGIN, in the same round trip.
    const QString lock = m_name.isEmpty() && !snapshot ? m_db.dialect().writeLock() : QString();
    if (!lock.isEmpty())
        begin += QStringLiteral("; ") + lock;
    m_db.countRoundTrips();
    if (q.exec(begin)) {
        m_active = true;
        ++depth;
        return;
    }
    failed(q);
    // The BEGIN may have run before its lock failed.
    if (!lock.isEmpty()) {
        m_db.countRoundTrips();
        QSqlQuery(m_db.handle()).exec(QStringLiteral("ROLLBACK"));
    }
}

Transaction::Transaction(Database &db, Batch &first) : m_db(db)
{
    if (!m_db.isServer() || m_db.transactionDepth() > 0) {
        Transaction now(db);
        m_active = now.m_active;
        m_name = now.m_name;
        m_outcome = now.m_outcome;
        now.m_active = false; // this guard carries it on
        return;
    }
    m_db.reconnectIfLost();
    first.add(m_db.dialect().beginWrite());
    first.add(m_db.dialect().writeLock());
    m_active = true;
    ++m_db.transactionDepth();
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

void Transaction::failed(const QSqlQuery &q)
{
    const QSqlError e = q.lastError();
    const bool lost = m_db.dialect().isConnectionLost(e.nativeErrorCode(), e.text());
    if (lost)
        m_db.markLost();
    m_outcome = Outcome::fail(m_db.dialect().isBusyError(e.nativeErrorCode()) ? kMsgSetBusy
                              : lost                                          ? kMsgConnectionLost
                                                                              : kMsgExecFailed,
                              {}, e.text());
    qCWarning(lcDb).noquote() << "transaction:" << m_outcome.message << "|" << e.text();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    QSqlQuery q(m_db.handle());
    m_db.countRoundTrips();
    if (!q.exec(m_name.isEmpty() ? QStringLiteral("COMMIT")
                                 : QStringLiteral("RELEASE SAVEPOINT ") + m_name)) {
        failed(q);
        const Outcome why = m_outcome;
        rollback();
        m_outcome = why;
        return false;
    }
    m_active = false;
    --m_db.transactionDepth();
    return true;
}

bool Transaction::commitWith(Batch &last)
{
    if (!m_active)
        return false;
    // On a server the COMMIT goes with the last statements; elsewhere it follows them.
    const bool together = m_name.isEmpty() && m_db.isServer();
    if (together)
        last.add(QStringLiteral("COMMIT"));
    if (!last.run()) {
        const Outcome why = last.outcome();
        rollback();
        m_outcome = why;
        return false;
    }
    if (!together)
        return commit();
    m_active = false;
    --m_db.transactionDepth();
    return true;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    QSqlQuery q(m_db.handle());
    m_db.countRoundTrips(m_name.isEmpty() ? 1 : 2);
    if (m_name.isEmpty()) {
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
        q.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
    }
    m_active = false;
    --m_db.transactionDepth();
    if (m_outcome.ok)
        m_outcome = Outcome::fail(kMsgExecFailed);
}

} // namespace th
