/*
 * Returns, for Bill or Store, a one-value read whose answer is the key the next row of that table
 * will get, spelled per engine.
 */
#include "core/db/nextkey.h"

namespace th {

QString nextKeySql(const Dialect &dialect, KeyedTable table)
{
    // Every table other than Bill reads Store's numbering.
    const bool bill = table == KeyedTable::Bill;
    // nextval uses the number up even when no row is written, so keys may skip.
    if (dialect.kind() == Dialect::Kind::PostgreSQL)
        return bill ? QStringLiteral("SELECT nextval(pg_get_serial_sequence('bill', 'billindex'))")
                    : QStringLiteral("SELECT nextval(pg_get_serial_sequence('store', 'storeindex'))");
    // Above every key handed out so far, also to rows deleted since.
    return bill ? QStringLiteral(
                      "SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'Bill'), 0), "
                      "coalesce((SELECT max(BillIndex) FROM Bill), 0)) + 1")
                : QStringLiteral(
                      "SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'Store'), 0), "
                      "coalesce((SELECT max(StoreIndex) FROM Store), 0)) + 1");
}

} // namespace th
