#include "core/db/namesteps.h"

#include "core/db/query.h"

namespace th::namesteps {

namespace {

struct UniqueName {
    const char *index;
    const char *table;
    const char *columns;
    const char *where; // the rows the rule covers; empty for all
};

// The reserved first rows of Customer and Account are no partner or account.
constexpr UniqueName kNames[] = {
    {"ux_Customer_Name", "Customer", "CustomerName", "CustomerIndex > 1"},
    {"ux_Account_Name", "Account", "AccountName", "AccountIndex > 1"},
    {"ux_Power_Name", "Power", "PowerName", ""},
    {"ux_Parameter_Value", "Parameter", "ParameterType, ParameterValue", ""},
};

} // namespace

Outcome uniqueNames(Database &db)
{
    for (const UniqueName &u : kNames) {
        const QString table = QString::fromLatin1(u.table);
        const QString columns = QString::fromLatin1(u.columns);
        const QString where = *u.where ? QStringLiteral(" WHERE ") + QString::fromLatin1(u.where) : QString();
        Query q(db);
        const QVariant twice = q.scalar(
            QStringLiteral("SELECT 1 FROM %1%2 GROUP BY %3 HAVING count(*) > 1").arg(table, where, columns));
        if (!q.outcome())
            return q.outcome();
        if (twice.isValid())
            continue; // names stored twice stay; the services' own check guards new ones
        if (q.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3)%4")
                       .arg(QString::fromLatin1(u.index), table, columns, where)) < 0)
            return q.outcome();
    }
    return Outcome::success();
}

Outcome moneySerialIndex(Database &db)
{
    Query q(db);
    if (q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_Money_Serial ON MoneyTable (MoneySerial)")) < 0)
        return q.outcome();
    return Outcome::success();
}

} // namespace th::namesteps
