#pragma once
// Brings an account set made by an older program up to the tables and columns
// this program uses. Each step is named, runs once per set and is recorded in
// the set's `SchemaStep` table; steps only add (tables, columns, indexes) and
// never drop or rewrite what a set already holds, so an older program can
// still open an upgraded set.
#include "core/common/rowset.h"
#include "core/db/database.h"
#include "core/db/schema.h"

#include <QList>
#include <QStringList>

namespace th::schemaupgrade {

struct Step {
    // Unique, never renamed once shipped: the set records it.
    QString name;
    // Runs inside the upgrade's writing transaction; the statements must work on
    // both engines (use the connection's dialect where they differ).
    Outcome (*apply)(Database &db);
};

// Every step, in the order they run.
const QList<Step> &steps();

// The steps this set has not yet had (all of them for a set without `SchemaStep`).
QStringList pending(Database &db);
// The read behind pending(), for a batch of the opening's reads (it fails on a
// set without the table), and the steps missing from what it read.
inline const QString kAppliedSql = QStringLiteral("SELECT StepName FROM SchemaStep");
QStringList pendingAfter(const RowSet &applied);

// Runs every pending step, in order, in one writing transaction: all of them
// land or none. Two programs opening one set at once upgrade it once (the
// pending steps are read again under the write lock). A read-only connection
// is left as it is.
Outcome upgrade(Database &db);

// Columns the steps add to a table of the shipped schema, so that copies between
// engines carry them too.
QStringList addedColumns(const QString &table);
// Tables the steps add beside the shipped schema (the step record, counts, the
// journal and the recycle bin), whose rows a copy between engines carries too.
const QList<schema::Table> &addedTables();

// Helpers for steps: true when the open set has that column in that table.
bool hasColumn(Database &db, const QString &table, const QString &column);

} // namespace th::schemaupgrade
