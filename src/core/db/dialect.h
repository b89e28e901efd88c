#pragma once
// The few spots where SQLite and PostgreSQL spell things differently.
//
// Both engines store dates as ISO text (YYYY-MM-DD), booleans as 0/1 and
// amounts as double-precision numbers, so comparisons, sums, substr() and
// CASE WHEN are written once for both. On PostgreSQL the schema also defines
// round(double precision, integer) and instr(text, text), so a statement may
// round a sum to 2 or 3 decimals and test a substring the same way on both.
#include "core/common/money.h"

#include <QString>
#include <QVariant>

namespace th {

class Dialect {
public:
    enum class Kind { SQLite, PostgreSQL };

    explicit Dialect(Kind kind = Kind::SQLite) : m_kind(kind) {}
    static Dialect forDriver(const QString &driverName);

    Kind kind() const { return m_kind; }
    bool isServer() const { return m_kind == Kind::PostgreSQL; }

    // A date column moved by a bound number of days, as date text.
    QString addDays(const QString &column) const;
    // True when the bound text occurs in the column (literal match, no wildcards).
    QString contains(const QString &column) const;
    // `expr` rounded to `places` decimals, halves away from zero, as a double.
    QString round(const QString &expr, int places) const;
    // Amount sums are added as integers in units of 1e-4 and rounded once in C++
    // (Money::fromScaled(sum, kScaledDecimals)), so both engines give the same
    // figure. Amounts the program writes have at most 4 decimals; a row with more
    // counts at its nearest 4-decimal value, halves away from zero on both engines.
    static constexpr int kScaledDecimals = 4;
    // The column's value in units of 1e-4, as an integer: the double times 10000,
    // plus or minus a half, truncated. The same IEEE steps on both engines; no
    // engine's Round, whose halves differ (SQLite rounds the double, PostgreSQL a
    // 15-digit numeric).
    QString scaled(const QString &column) const;
    // Sum of scaled(column) over the rows where `condition` holds (every row when
    // empty), as a 64-bit integer, 0 when there is none. `condition` may hold
    // bound values; it is written once.
    QString sumScaled(const QString &column, const QString &condition = {}) const;
    // Sum of an integer expression (such as scaled() terms) as a 64-bit integer, 0
    // when there is no row.
    QString sumOf(const QString &integerExpr) const;
    // The exact amount a sumScaled() (or scaled()) value stands for.
    static Money fromScaled(const QVariant &units)
    {
        return Money::fromScaled(units.toLongLong(), kScaledDecimals);
    }
    // `whenTrue` where `condition` holds, else `whenFalse`.
    QString iif(const QString &condition, const QString &whenTrue, const QString &whenFalse) const;
    // True for the rows of `table` whose `column` finds no row of `target` by its
    // `key` (a null `column` finds none). SQLite tests the column's distinct values
    // once against the keys read once (a per-row look-up costs it a random read of
    // `target` per row); PostgreSQL makes the correlated form a hash anti-join,
    // where the distinct values would be read once per parallel worker.
    QString unmatched(const QString &table, const QString &column, const QString &target,
                      const QString &key) const;
    // The hidden number of a row in the order rows were entered, for tables
    // without a key: SQLite's rowid, on PostgreSQL a column the schema adds.
    QString rowId() const;
    // Starts a transaction that will write: SQLite takes the write lock at once
    // ("BEGIN IMMEDIATE"), so waiting for another writer happens here, under the
    // busy timeout, and never half-way through.
    QString beginWrite() const;
    // A statement run right after beginWrite(), or empty. On PostgreSQL every
    // writing transaction of an account set takes one lock for its whole length,
    // so that a check and the write it allows (a free bill number, an unchanged
    // record) cannot interleave with another station's, as under SQLite's write lock.
    QString writeLock() const;
    // Starts a transaction that reads the set as of one moment and writes nothing.
    QString beginSnapshot() const;
    // True when an engine error code says another connection holds the lock.
    bool isBusyError(const QString &nativeCode) const;
    // True when an error says the connection itself is gone (the server went
    // down or away, or ended this session); never on SQLite.
    bool isConnectionLost(const QString &nativeCode, const QString &text) const;
    // Column type of an auto-numbered integer key.
    QString autoKey() const;
    // A statement of the schema source (written for SQLite) in this engine's words.
    QString renderDdl(const QString &statement) const;
    // Statements that the schema of an account set needs on this engine besides its tables.
    QStringList schemaExtras() const;

private:
    Kind m_kind;
};

} // namespace th
