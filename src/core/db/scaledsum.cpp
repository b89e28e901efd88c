#include "core/db/scaledsum.h"

#include "core/db/sqlitefile.h"

#include <QSqlDatabase>
#include <optional>
#include <sqlite3.h>

namespace th {

namespace {

// What CAST(x * 10000 + (CASE WHEN x < 0 THEN -0.5 ELSE 0.5 END) AS INTEGER)
// gives in SQLite: the double steps one by one (no fused multiply-add: the
// program is built for the plain x86-64 and ARMv8 sets, where the compiler
// keeps them apart unless told otherwise), then truncation. A whole number is
// exact up to 2^53. An amount whose ten-thousandths fall outside the 64-bit
// range has no value here: SQLite's CAST would clamp it to the range's end, a
// wrong figure, so it fails as the bigint cast fails on a server.
std::optional<sqlite3_int64> scaledValue(sqlite3_value *v)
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
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (!(r > -kLimit && r < kLimit))
        return std::nullopt;
    return sqlite3_int64(r);
}

void amountOutOfRange(sqlite3_context *ctx)
{
    sqlite3_result_error(ctx, "amount out of range", -1);
}

void scaledFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return; // null, as the expression gives
    const std::optional<sqlite3_int64> units = scaledValue(argv[0]);
    if (!units)
        return amountOutOfRange(ctx);
    sqlite3_result_int64(ctx, *units);
}

void scaledSumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto *sum = static_cast<sqlite3_int64 *>(sqlite3_aggregate_context(ctx, sizeof(sqlite3_int64)));
    if (!sum)
        return sqlite3_result_error_nomem(ctx);
    const std::optional<sqlite3_int64> units = scaledValue(argv[0]);
    if (!units)
        return amountOutOfRange(ctx);
    if (__builtin_add_overflow(*sum, *units, sum))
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
