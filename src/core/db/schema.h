#pragma once
// Creating the tables of a new database file and filling the blank template's
// reserved rows. Only the build-time generator and test fixtures call these;
// the program itself makes account sets by copying the template.
#include "core/db/database.h"

namespace th::schema {

enum class Kind { AccountSet, Master };

Outcome create(Database &db, Kind kind);
// The reserved rows every new account set starts with.
Outcome writeTemplateRows(Database &db);
// The reserved row 1 of the master list.
Outcome writeMasterRows(Database &db);

} // namespace th::schema
