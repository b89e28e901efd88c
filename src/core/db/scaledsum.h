#pragma once
// Amounts as integers in ten-thousandths, computed inside SQLite by two functions
// of the program's own: thscaled(x), the value of Dialect::scaled(x), and the
// aggregate thsumscaled(x), the sum of it over the rows where x is not null (0
// when there is none). The same IEEE steps as the SQL expression they replace,
// without the engine evaluating that expression opcode by opcode for each row.
class QSqlDatabase;

namespace th {

inline constexpr char kScaledFunction[] = "thscaled";
inline constexpr char kScaledSumFunction[] = "thsumscaled";

// Registers both functions on an open SQLite connection; false when it is not
// one. Every connection that runs the program's statements needs them.
bool registerScaledFunctions(const QSqlDatabase &db);

} // namespace th
