#pragma once
// The few spots where SQLite and PostgreSQL spell things differently.
#include <QString>

namespace th {

class Dialect {
public:
    enum class Kind { SQLite, PostgreSQL };

    explicit Dialect(Kind kind = Kind::SQLite) : m_kind(kind) {}
    static Dialect forDriver(const QString &driverName);

    Kind kind() const { return m_kind; }

    // A date column moved by a bound number of days: "date(col, ...)".
    QString addDays(const QString &column) const;
    // True when the bound text occurs in the column (literal match, no wildcards).
    QString contains(const QString &column) const;
    // Starts a transaction that will write: SQLite takes the write lock at once
    // ("BEGIN IMMEDIATE"), so waiting for another writer happens here, under the
    // busy timeout, and never half-way through.
    QString beginWrite() const;
    // True when an engine error code says another connection holds the lock.
    bool isBusyError(const QString &nativeCode) const;
    // Column type of an auto-numbered integer key.
    QString autoKey() const;

private:
    Kind m_kind;
};

} // namespace th
