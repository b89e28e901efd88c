#pragma once
// Creating the tables of a new database file and filling the blank template's
// reserved rows. Only the build-time generator and test fixtures call these;
// the program itself makes account sets by copying the template.
#include "core/db/database.h"

#include <QList>
#include <QStringList>

namespace th::schema {

enum class Kind { AccountSet, Master };

// Creates every table and index of `kind` from the one schema source, in the
// words of the open database's engine.
Outcome create(Database &db, Kind kind);
// After rows were written with their keys given (reserved rows, a copied set),
// lets each auto-numbered key go on after the highest key present. Needed on
// PostgreSQL only; a no-op on SQLite.
Outcome syncKeys(Database &db);

struct Table;
// The same for the tables listed (tables made outside the schema source).
Outcome syncKeys(Database &db, const QList<Table> &tables);

// The tables of `kind` in the order of the schema source, with their columns
// as the source spells them.
struct Table {
    QString name;
    QStringList columns;
    QString autoKey;    // the auto-numbered key column, empty when there is none
    QString primaryKey; // the key column (auto-numbered or not), empty when there is none
};
const QList<Table> &tables(Kind kind);
// The auto-numbered key column of a table (any letter case), or empty.
QString autoKeyOf(const QString &table);
// The column that numbers a table's rows in the order of entry on this
// engine: its key, or the engine's hidden row number when it has none.
QString rowKeyOf(const Database &db, const QString &table);
// A table or column name as the schema source spells it, or empty when the
// schema has no such name.
QString spelling(const QString &name);
// The reserved rows every new account set starts with.
Outcome writeTemplateRows(Database &db);
// The reserved row 1 of the master list.
Outcome writeMasterRows(Database &db);

} // namespace th::schema
