#pragma once
// Upgrade steps that keep one record per name and one number per bill fast
// to check: unique indexes on the names that the program already keeps
// unique, made only where a set holds no two records of one name (a set that
// does keeps working as before), and an index on money-bill numbers.
#include "core/common/outcome.h"
#include "core/db/database.h"

namespace th::namesteps {

// CREATE UNIQUE INDEX for partner, account and user names and parameter
// entries of one kind, each where the set has no duplicates of it.
Outcome uniqueNames(Database &db);
// The money-bill number index: the taken-number check and the day's numbers.
Outcome moneySerialIndex(Database &db);

} // namespace th::namesteps
