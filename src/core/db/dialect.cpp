#include "core/db/dialect.h"

namespace th {

Dialect Dialect::forDriver(const QString &driverName)
{
    return Dialect(driverName.startsWith(QLatin1String("QPSQL")) ? Kind::PostgreSQL : Kind::SQLite);
}

QString Dialect::addDays(const QString &column) const
{
    if (m_kind == Kind::PostgreSQL)
        return QStringLiteral("to_char(%1::date + (?)::integer, 'YYYY-MM-DD')").arg(column);
    return QStringLiteral("date(%1, printf('%+d days', ?))").arg(column);
}

QString Dialect::contains(const QString &column) const
{
    if (m_kind == Kind::PostgreSQL)
        return QStringLiteral("(strpos(%1, ?) > 0)").arg(column);
    return QStringLiteral("(instr(%1, ?) > 0)").arg(column);
}

QString Dialect::beginWrite() const
{
    return m_kind == Kind::PostgreSQL ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
}

bool Dialect::isBusyError(const QString &nativeCode) const
{
    if (m_kind == Kind::PostgreSQL)
        return nativeCode == QLatin1String("55P03") || nativeCode == QLatin1String("40001") ||
               nativeCode == QLatin1String("40P01");
    // SQLITE_BUSY, SQLITE_LOCKED and their extended codes.
    bool ok = false;
    const int code = nativeCode.toInt(&ok);
    return ok && ((code & 0xff) == 5 || (code & 0xff) == 6);
}

QString Dialect::autoKey() const
{
    return m_kind == Kind::PostgreSQL ? QStringLiteral("SERIAL PRIMARY KEY")
                                      : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}

} // namespace th
