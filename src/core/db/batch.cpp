/*
 * Runs queued SQL statements and keeps each one's rows so they can be read back by index. add()
 * queues a statement and returns its result index. On a server connection, run() sends the whole
 * queue through one libpq pipeline: '?' marks become numbered parameters, values go as text, and
 * each column comes back as the QVariant type the Qt driver would give. On a file set it runs the
 * Database's kept prepared statements one after another. Each path records its first failure in an
 * Outcome that names a busy set, a lost connection or the caller's message.
 */
#include "core/db/batch.h"

#include "core/common/log.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <libpq-fe.h>
#include <vector>

namespace th {

namespace {

// Type numbers of the server's built-in types that are not read as text.
enum : Oid {
    // Only these type numbers get their own QVariant type in valueOf; any other column type is
    // read as a UTF-8 string.
    kBool = 16,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

// '?' marks as the server's $1, $2, ...; marks inside quotes stay.
QByteArray numberedMarks(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    // n counts only marks outside quotes, so "a = ? AND b = '?'" becomes "a = $1 AND b = '?'".
    int n = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            // A quote closes only on the character that opened it, so a ' inside "..." stays
            // quoted; a doubled '' closes and at once reopens, which keeps the state right.
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

// A value as the text the server reads; no value stands for NULL.
std::optional<QByteArray> serverText(const QVariant &value)
{
    // Both paths bind through Query::toStored first, so a value goes out in the same stored form
    // to either engine.
    const QVariant v = Query::toStored(value);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // With 17 significant digits the text reads back as exactly the same double.
        return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return v.toByteArray();
    default:
        return v.toString().toUtf8();
    }
}

// A column value as the Qt driver hands it out for the same column, so that
// what is compared or hashed does not depend on the way it was read.
QVariant valueOf(const PGresult *r, int row, int column)
{
    const Oid type = PQftype(r, column);
    QMetaType meta;
    switch (type) {
    case kBool:
        meta = QMetaType(QMetaType::Bool);
        break;
    case kInt2:
    case kInt4:
        meta = QMetaType(QMetaType::Int);
        break;
    case kInt8:
        meta = QMetaType(QMetaType::LongLong);
        break;
    case kFloat4:
    case kFloat8:
    // numeric is read as a double, matching the LowPrecisionDouble policy that openServer sets on
    // the Qt driver.
    case kNumeric:
        meta = QMetaType(QMetaType::Double);
        break;
    case kDate:
        meta = QMetaType(QMetaType::QDate);
        break;
    case kTimestamp:
    case kTimestampTz:
        meta = QMetaType(QMetaType::QDateTime);
        break;
    default:
        meta = QMetaType(QMetaType::QString);
    }
    // A NULL keeps its column type, so a null integer column gives a null Int QVariant, as the
    // driver does.
    if (PQgetisnull(r, row, column))
        return QVariant(meta);
    const char *text = PQgetvalue(r, row, column);
    switch (meta.id()) {
    case QMetaType::Bool:
        // The server's text form of a boolean is 't' or 'f'.
        return QVariant(text[0] == 't');
    case QMetaType::Int:
        return QVariant(QByteArray(text).toInt());
    case QMetaType::LongLong:
        return QVariant(QByteArray(text).toLongLong());
    case QMetaType::Double:
        return QVariant(QByteArray(text).toDouble());
    case QMetaType::QDate:
        return QVariant(QDate::fromString(QString::fromLatin1(text), Qt::ISODate));
    case QMetaType::QDateTime: {
        QString t = QString::fromLatin1(text);
        // The server separates date and time with a space; the ISO reader wants a 'T'.
        t.replace(QLatin1Char(' '), QLatin1Char('T'));
        // "+08" as "+08:00", which the ISO reader takes.
        if (t.size() > 3 &&
            (t.at(t.size() - 3) == QLatin1Char('+') || t.at(t.size() - 3) == QLatin1Char('-')))
            t += QStringLiteral(":00");
        return QVariant(QDateTime::fromString(t, Qt::ISODateWithMs));
    }
    default:
        return QVariant(QString::fromUtf8(text));
    }
}

} // namespace

int Batch::add(const QString &sql, const Binds &binds)
{
    m_statements.append({sql, binds});
    // Results of earlier runs come first: with 3 kept results, a second queued statement gets 3 +
    // 2 - 1 = 4.
    return int(m_results.size() + m_statements.size() - 1);
}

bool Batch::run(const QString &failMessage)
{
    m_outcome = Outcome::success();
    // An empty queue leaves the results untouched and counts as success.
    if (m_statements.isEmpty())
        return true;
    if (m_db.isServer()) {
        const bool ok = runOnServer(failMessage);
        // The queue is emptied whether or not the run succeeded.
        m_statements.clear();
        return ok;
    }
    // A file set runs them on statements the connection keeps prepared.
    const QList<Statement> statements = std::exchange(m_statements, {});
    for (const Statement &s : statements) {
        QString error;
        const std::shared_ptr<QSqlQuery> st = m_db.keptRead(s.sql, &error);
        if (st) {
            for (int i = 0; i < s.binds.size(); ++i)
                st->bindValue(i, Query::toStored(s.binds[i]));
            if (!st->exec())
                error = st->lastError().text();
        }
        if (!st || !error.isEmpty()) {
            const bool busy = st && m_db.dialect().isBusyError(st->lastError().nativeErrorCode());
            // Finishing releases the kept statement's pending result so the next use can run it
            // again.
            if (st)
                st->finish();
            m_outcome = Outcome::fail(busy ? kMsgSetBusy : failMessage, {}, error);
            qCWarning(lcDb).noquote()
                << m_outcome.message << "|" << error << "|" << logging::sqlForLog(s.sql);
            return false;
        }
        RowSet rows;
        const QSqlRecord rec = st->record();
        for (int c = 0; c < rec.count(); ++c)
            rows.columns << rec.fieldName(c);
        while (st->next()) {
            QVariantList values;
            values.reserve(rec.count());
            for (int c = 0; c < rec.count(); ++c)
                values << st->value(c);
            rows.rows << values;
        }
        st->finish();
        // Rows are appended only for statements that succeeded, so a failure leaves no entry for
        // it or those after it.
        m_results.append(rows);
    }
    return true;
}

bool Batch::runOnServer(const QString &failMessage)
{
    // Reconnects only after a loss and outside a transaction.
    m_db.reconnectIfLost();
    auto *conn = static_cast<PGconn *>(m_db.serverHandle());
    // Marking the Database lost lets the next run reconnect before sending.
    auto failed = [&](const QString &nativeCode, const QString &text, const QString &sql) {
        const bool busy = m_db.dialect().isBusyError(nativeCode);
        const bool lost =
            !conn || PQstatus(conn) != CONNECTION_OK || m_db.dialect().isConnectionLost(nativeCode, text);
        if (lost)
            m_db.markLost();
        m_outcome = Outcome::fail(busy ? kMsgSetBusy : lost ? kMsgConnectionLost : failMessage, {}, text);
        qCWarning(lcDb).noquote() << m_outcome.message << "|" << text << "|" << logging::sqlForLog(sql);
        return false;
    };
    // A copy, because run() clears m_statements once this returns.
    const QList<Statement> statements = m_statements;
    // Empty row sets are added up front, so every index add() gave out is valid even when the
    // batch fails; first is the index of the first of them.
    for (int i = 0; i < statements.size(); ++i)
        m_results.append(RowSet());
    const int first = int(m_results.size() - statements.size());
    if (!conn || PQenterPipelineMode(conn) != 1)
        return failed({}, conn ? QString::fromUtf8(PQerrorMessage(conn)) : QStringLiteral("not connected"),
                      statements.value(0).sql);
    // The whole batch counts as one round trip.
    m_db.countRoundTrips();
    bool sent = true;
    for (const Statement &s : statements) {
        const QByteArray sql = numberedMarks(s.sql);
        // values is filled only after texts is complete and points into its byte arrays; a null
        // pointer is how libpq receives SQL NULL.
        std::vector<std::optional<QByteArray>> texts;
        std::vector<const char *> values;
        texts.reserve(size_t(s.binds.size()));
        for (const QVariant &b : s.binds)
            texts.push_back(serverText(b));
        for (const auto &t : texts)
            values.push_back(t ? t->constData() : nullptr);
        // No parameter types, so the server infers them; the final 0 asks for results in text
        // form, which valueOf parses.
        if (PQsendQueryParams(conn, sql.constData(), int(values.size()), nullptr, values.data(), nullptr,
                              nullptr, 0) != 1) {
            sent = false;
            break;
        }
    }
    // The sync point closes the batch; the server replies with a PGRES_PIPELINE_SYNC result after
    // the last statement.
    if (!sent || PQpipelineSync(conn) != 1) {
        const QString why = QString::fromUtf8(PQerrorMessage(conn));
        PQexitPipelineMode(conn);
        return failed({}, why, statements.value(0).sql);
    }
    // Each statement's result, then the end of the batch.
    QString errorCode, errorText, errorSql;
    bool broken = false;
    // Each statement yields its result followed by a null result.
    for (int i = 0; i < statements.size() && !broken; ++i) {
        PGresult *r = PQgetResult(conn);
        if (!r) {
            broken = true;
            break;
        }
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_TUPLES_OK) {
            RowSet &rows = m_results[first + i];
            for (int c = 0; c < PQnfields(r); ++c)
                rows.columns << Query::spelledColumn(m_db, statements[i].sql,
                                                     QString::fromUtf8(PQfname(r, c)));
            for (int row = 0; row < PQntuples(r); ++row) {
                QVariantList values;
                values.reserve(PQnfields(r));
                for (int c = 0; c < PQnfields(r); ++c)
                    values << valueOf(r, row, c);
                rows.rows << values;
            }
        } else if (status == PGRES_FATAL_ERROR && errorText.isEmpty()) {
            errorCode = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
            errorText = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            errorSql = statements[i].sql;
        } else if (status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE) {
            // A bad response means the stream can no longer be trusted, so reading stops.
            broken = status == PGRES_BAD_RESPONSE;
        }
        PQclear(r);
        // The end of this statement's results.
        while (PGresult *rest = PQgetResult(conn))
            PQclear(rest);
    }
    // The batch's end marker; a broken connection has none.
    for (int tries = 0; !broken; ++tries) {
        PGresult *r = PQgetResult(conn);
        if (!r) {
            broken = PQstatus(conn) != CONNECTION_OK || tries > 3;
            continue;
        }
        const bool end = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (end)
            break;
    }
    // The connection leaves pipeline mode before any failure is reported, so later ordinary
    // queries on it can run.
    PQexitPipelineMode(conn);
    // A broken connection is reported ahead of a statement's own error.
    if (broken)
        return failed({}, QString::fromUtf8(PQerrorMessage(conn)), statements.value(0).sql);
    if (!errorText.isEmpty())
        return failed(errorCode, errorText, errorSql);
    return true;
}

} // namespace th
