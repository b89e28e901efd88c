#pragma once
// What a window saw of a record when it opened it, so that a save never
// overwrites what another station (or another window) changed meanwhile. A
// stamp is a digest of every stored column of the row; a goods bill's stamp
// also covers its lines. Writers check the stamp inside their transaction (the
// set's write lock is held there) and take a new one before they commit.
#include "core/common/outcome.h"
#include "core/db/batch.h"
#include "core/db/database.h"

#include <QByteArray>
#include <QPair>
#include <QVariant>

namespace th::rowstamp {

inline const QString kMsgChangedElsewhere = QStringLiteral("记录已被其他用户修改，请重新打开");

// Digest of the row of `table` whose `keyColumn` is `key`; empty when there is
// no such row or it cannot be read (then `outcome` says why).
QByteArray of(Database &db, const QString &table, const QString &keyColumn, const QVariant &key,
              Outcome *outcome = nullptr);
// Digest of a goods bill's row and all of its lines.
QByteArray ofBill(Database &db, qint64 billIndex, Outcome *outcome = nullptr);
// The reads of ofBill() (the bill's row, then its lines), added to a batch, and
// the digest of what they read; empty when the bill is gone.
QPair<int, int> addBillReads(Batch &batch, qint64 billIndex);
QByteArray ofBillRows(const RowSet &bill, const RowSet &lines);

// Success when `expected` is empty (nothing was seen, nothing to compare) or the
// row still has it; kMsgChangedElsewhere when it was changed. A row that is
// gone is left to the caller's own message: `gone` is set and success returned.
Outcome check(Database &db, const QString &table, const QString &keyColumn, const QVariant &key,
              const QByteArray &expected, bool *gone = nullptr);
Outcome checkBill(Database &db, qint64 billIndex, const QByteArray &expected, bool *gone = nullptr);

} // namespace th::rowstamp
