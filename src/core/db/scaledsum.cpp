#include "core/db/scaledsum.h"

#include "core/db/sqlitefile.h"

#include <QSqlDatabase>
#include <sqlite3.h>

namespace th {

namespace {

// What CAST(x * 10000 + (CASE WHEN x < 0 THEN -0.5 ELSE 0.5 END) AS INTEGER)
// gives in SQLite: the double steps one by one (no fused multiply-add: the
// program is built for the plain x86-64 and ARMv8 sets, where the compiler
// keeps them apart unless told otherwise), then truncation, clamped to the
// 64-bit range as SQLite's CAST clamps. A whole number is exact up to 2^53.
sqlite3_int64 scaledValue(sqlite3_value *v)
{
    if (sqlite3_value_numeric_type(v) == SQLITE_INTEGER) {
        const sqlite3_int64 i = sqlite3_value_int64(v);
        sqlite3_int64 out;
        if (!__builtin_mul_overflow(i, sqlite3_int64(10000), &out) && out < (sqlite3_int64(1) << 53) &&
            out > -(sqlite3_int64(1) << 53))
            return out;
    }
    const double x = sqlite3_value_double(v);
    volatile double times = x * 10000.0; // kept apart from the addition below
    const double r = times + (x < 0 ? -0.5 : 0.5);
    constexpr double kMax = 9223372036854775807.0;
    if (r <= -kMax)
        return -9223372036854775807LL - 1;
    if (r >= kMax)
        return 9223372036854775807LL;
    return sqlite3_int64(r);
}

void scaledFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return; // null, as the expression gives
    sqlite3_result_int64(ctx, scaledValue(argv[0]));
}

void scaledSumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto *sum = static_cast<sqlite3_int64 *>(sqlite3_aggregate_context(ctx, sizeof(sqlite3_int64)));
    if (!sum)
        return sqlite3_result_error_nomem(ctx);
    if (__builtin_add_overflow(*sum, scaledValue(argv[0]), sum))
        sqlite3_result_error(ctx, "integer overflow", -1);
}

void scaledSumFinal(sqlite3_context *ctx)
{
    const auto *sum = static_cast<sqlite3_int64 *>(sqlite3_aggregate_context(ctx, 0));
    sqlite3_result_int64(ctx, sum ? *sum : 0);
}

} // namespace

bool registerScaledFunctions(const QSqlDatabase &db)
{
    sqlite3 *handle = db.isOpen() ? sqlitefile::sqliteHandle(db) : nullptr;
    if (!handle)
        return false;
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    return sqlite3_create_function_v2(handle, kScaledFunction, 1, flags, nullptr, &scaledFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(handle, kScaledSumFunction, 1, flags, nullptr, nullptr, &scaledSumStep,
                                      &scaledSumFinal, nullptr) == SQLITE_OK;
}

} // namespace th
