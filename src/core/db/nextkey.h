#pragma once
// Keys taken before a row is written, so that the row and what names it (its
// journal entry) can go out in one batch. The engines differ here as the
// dialect says: a server hands the key out from the table's own numbering and
// never gives it twice; a file takes the next free one, which holds only
// under the write lock.
#include "core/db/dialect.h"

#include <QString>

namespace th {

// Tables whose rows a write may number itself.
enum class KeyedTable { Bill, Store };

// A read (no values) that gives the key the next row of `table` gets.
QString nextKeySql(const Dialect &dialect, KeyedTable table);

} // namespace th
