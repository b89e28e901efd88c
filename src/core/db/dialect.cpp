/*
 * Builds, as text only, the SQL pieces whose spelling differs between SQLite and PostgreSQL;
 * nothing here runs a statement. Each method branches on the one Kind fixed at construction,
 * usually chosen by forDriver() from the Qt driver name. Callers splice the returned fragments
 * into their own statements and bind values in order, so a fragment's ? marks must appear exactly
 * as many times and in the order described for each method. Schema code passes each SQLite-written
 * statement through renderDdl() and adds schemaExtras(), while the error tests sort engine errors
 * into busy and lost connections.
 */
#include "core/db/dialect.h"

#include "core/db/collation.h"
#include "core/db/scaledsum.h"

#include <QRegularExpression>
#include <QStringList>

namespace th {

namespace {
// Any number of the program's own: the account set's write lock on a server.
constexpr qint64 kWriteLockKey = 0x54616c6c79;
} // namespace

Dialect Dialect::forDriver(const QString &driverName)
{
    // Only a driver name starting with QPSQL gives PostgreSQL; any other name, an empty one
    // included, gives SQLite.
    return Dialect(driverName.startsWith(QLatin1String("QPSQL")) ? Kind::PostgreSQL : Kind::SQLite);
}

QString Dialect::addDays(const QString &column) const
{
    // Only the first ten characters are cast, so a column holding date and time still moves as a
    // date; the bound value is added as whole days.
    if (m_kind == Kind::PostgreSQL)
        return QStringLiteral("to_char(CAST(substr(%1, 1, 10) AS date) + CAST(? AS integer), 'YYYY-MM-DD')")
            .arg(column);
    // printf('%+d days', ?) turns a bound 3 into '+3 days' and -2 into '-2 days', the modifier
    // text date() accepts.
    return QStringLiteral("date(%1, printf('%+d days', ?))").arg(column);
}

QString Dialect::contains(const QString &column) const
{
    // Both forms take one bound text and are true when its position is above 0, that is, when it
    // occurs at all.
    if (m_kind == Kind::PostgreSQL)
        return QStringLiteral("(strpos(%1, ?) > 0)").arg(column);
    return QStringLiteral("(instr(%1, ?) > 0)").arg(column);
}

QString Dialect::round(const QString &expr, int places) const
{
    // Going through numeric makes the rounding decimal rather than binary; the cast back keeps the
    // result a double like the other amount columns.
    if (m_kind == Kind::PostgreSQL)
        return QStringLiteral("CAST(round(CAST(%1 AS numeric), %2) AS double precision)")
            .arg(expr)
            .arg(places);
    return QStringLiteral("round(%1, %2)").arg(expr).arg(places);
}

// Worked example of the server form: 1.23456 gives 12345.6 + 0.5 = 12346.1, truncated to 12346;
// -0.00005 gives -0.5 - 0.5 = -1.0, truncated to -1.
QString Dialect::scaled(const QString &column) const
{
    // On SQLite the program's own function takes the steps of the expression
    // below (core/db/scaledsum) at a fraction of its cost per row.
    if (m_kind == Kind::SQLite)
        return QStringLiteral("%1(%2)").arg(QLatin1String(kScaledFunction), column);
    // PostgreSQL's CAST rounds, so it truncates first.
    return QStringLiteral("CAST(trunc((%1) * 10000 + (CASE WHEN (%1) < 0 THEN -0.5 ELSE 0.5 END)) AS bigint)")
        .arg(column);
}

QString Dialect::sumScaled(const QString &column, const QString &condition) const
{
    // On SQLite a row failing the condition hands NULL to the summing function, since the CASE has
    // no ELSE.
    if (m_kind == Kind::SQLite)
        return QStringLiteral("%1(%2)").arg(
            QLatin1String(kScaledSumFunction),
            condition.isEmpty() ? column : QStringLiteral("CASE WHEN %1 THEN %2 END").arg(condition, column));
    // On the server a failing row adds 0 instead; the column appears several times inside
    // scaled(), but the condition only once.
    const QString term =
        condition.isEmpty()
            ? scaled(column)
            : QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(condition, scaled(column));
    // sumOf() turns an empty or all-filtered set into 0 and casts the sum back to bigint.
    return sumOf(term);
}

QString Dialect::sumOf(const QString &integerExpr) const
{
    // PostgreSQL sums bigints as numeric; the cast brings the integer back.
    if (m_kind == Kind::PostgreSQL)
        return QStringLiteral("CAST(COALESCE(Sum(%1), 0) AS bigint)").arg(integerExpr);
    return QStringLiteral("COALESCE(Sum(%1), 0)").arg(integerExpr);
}

QString Dialect::iif(const QString &condition, const QString &whenTrue, const QString &whenFalse) const
{
    // Wrapped in parentheses so the result nests inside any larger expression without changing
    // precedence.
    return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)").arg(condition, whenTrue, whenFalse);
}

QString Dialect::unmatched(const QString &table, const QString &column, const QString &target,
                           const QString &key) const
{
    // A null column makes the equality unknown, so NOT EXISTS holds and the row counts as
    // unmatched.
    if (m_kind == Kind::PostgreSQL)
        return QStringLiteral("NOT EXISTS (SELECT 1 FROM %3 WHERE %3.%4 = %1.%2)")
            .arg(table, column, target, key);
    // Same placeholders as above: %1 table, %2 column, %3 target, %4 key.
    return QStringLiteral(
               "(%2 IS NULL OR %2 IN (SELECT DISTINCT %2 FROM %1 WHERE %2 NOT IN (SELECT %4 FROM %3)))")
        .arg(table, column, target, key);
}

QString Dialect::rowId() const
{
    // th_row is the SERIAL column renderDdl() adds to key-less tables on the server.
    return m_kind == Kind::PostgreSQL ? QStringLiteral("th_row") : QStringLiteral("rowid");
}

QString Dialect::beginWrite() const
{
    return m_kind == Kind::PostgreSQL ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
}

QString Dialect::writeLock() const
{
    // The advisory lock is transaction-scoped, so COMMIT or ROLLBACK frees it; SQLite gets empty
    // text, which callers take as no extra statement.
    return m_kind == Kind::PostgreSQL ? QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kWriteLockKey)
                                      : QString();
}

QString Dialect::beginSnapshot() const
{
    // REPEATABLE READ keeps one snapshot for every read of the transaction; READ ONLY makes any
    // write in it fail.
    return m_kind == Kind::PostgreSQL ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY")
                                      : QStringLiteral("BEGIN");
}

bool Dialect::isBusyError(const QString &nativeCode) const
{
    // These SQLSTATE codes are lock_not_available, serialization_failure and deadlock_detected.
    if (m_kind == Kind::PostgreSQL)
        return nativeCode == QLatin1String("55P03") || nativeCode == QLatin1String("40001") ||
               nativeCode == QLatin1String("40P01");
    // SQLITE_BUSY, SQLITE_LOCKED and their extended codes.
    bool ok = false;
    const int code = nativeCode.toInt(&ok);
    // The low byte is the primary code: extended 517 & 0xff is 5, busy; a non-numeric code fails
    // toInt and counts as not busy.
    return ok && ((code & 0xff) == 5 || (code & 0xff) == 6);
}

bool Dialect::isConnectionLost(const QString &nativeCode, const QString &text) const
{
    if (m_kind != Kind::PostgreSQL)
        return false;
    // Class 08 (connection exception), 57P01-57P03 (the server shutting down or
    // not yet up), 25P03 (the session ended for sitting idle in a transaction).
    if (nativeCode.startsWith(QLatin1String("08")) || nativeCode.startsWith(QLatin1String("57P0")) ||
        nativeCode == QLatin1String("25P03"))
        return true;
    // The text checks catch errors that arrive without a SQLSTATE, as when a statement fails to
    // prepare; lowering first makes them case-insensitive.
    const QString t = text.toLower();
    return t.contains(QLatin1String("server closed the connection")) ||
           t.contains(QLatin1String("no connection to the server")) ||
           t.contains(QLatin1String("terminating connection")) ||
           t.contains(QLatin1String("connection to server")) ||
           t.contains(QLatin1String("ssl syscall error")) ||
           t.contains(QLatin1String("could not send data")) ||
           t.contains(QLatin1String("could not receive data"));
}

QString Dialect::autoKey() const
{
    return m_kind == Kind::PostgreSQL ? QStringLiteral("SERIAL PRIMARY KEY")
                                      : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}

QString Dialect::renderDdl(const QString &statement) const
{
    if (m_kind == Kind::SQLite)
        return statement;
    static const QRegularExpression key(QStringLiteral("INTEGER\\s+PRIMARY\\s+KEY\\s+AUTOINCREMENT"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Word boundaries keep REAL inside longer names untouched.
    static const QRegularExpression real(QStringLiteral("\\bREAL\\b"));
    QString out = statement;
    // A table without a key gets the row number that SQLite gives every table.
    if (out.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive) &&
        !out.contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive)) {
        // The last ')' is taken as the end of the column list: "CREATE TABLE T (a REAL)" becomes
        // "CREATE TABLE T (a DOUBLE PRECISION,\n  th_row SERIAL)".
        const int close = int(out.lastIndexOf(QLatin1Char(')')));
        if (close > 0)
            out.insert(close, QStringLiteral(",\n  ") + rowId() + QStringLiteral(" SERIAL"));
    }
    // An AUTOINCREMENT table already contains PRIMARY KEY, so it never gets th_row as well.
    out.replace(key, autoKey());
    out.replace(real, QStringLiteral("DOUBLE PRECISION"));
    return out;
}

QStringList Dialect::schemaExtras() const
{
    if (m_kind == Kind::SQLite)
        return {};
    // SQLite's round(x, n) and instr(a, b), which PostgreSQL lacks for double
    // precision numbers and text.
    return {
        QStringLiteral("CREATE OR REPLACE FUNCTION round(double precision, integer) RETURNS double precision "
                       "AS 'SELECT CAST(round(CAST($1 AS numeric), $2) AS double precision)' "
                       "LANGUAGE SQL IMMUTABLE STRICT"),
        QStringLiteral("CREATE OR REPLACE FUNCTION instr(text, text) RETURNS integer "
                       "AS 'SELECT strpos($1, $2)' LANGUAGE SQL IMMUTABLE STRICT"),
        // Chinese order as on SQLite.
        serverCollationStatement()};
}

} // namespace th
