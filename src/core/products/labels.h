#pragma once
// The rows of price labels: one per label, with the product's name, spec, unit,
// price and the code its barcode prints (its own barcode, else its number).
#include "core/common/outcome.h"
#include "core/common/rowset.h"
#include "core/db/database.h"

#include <QStringList>

namespace th::labels {

// Columns of a label row, as the label templates name them: LabelSerial,
// LabelName, LabelType, LabelUnit, LabelPrice, LabelBarcode, LabelSymbology
// ("auto" for a product's barcode, "code128" for its number).
QStringList columns();

// One label per product number, in the order given; an unknown number is
// refused ("找不到货品“X”").
RowSet forProducts(Database &db, const QStringList &serials, Outcome &outcome);

// One label per unit received on a goods bill's lines (a part unit counts as
// one), priced at the bill partner's special price where there is one, else at
// the sale price. Lines whose product is gone keep the line's name and spec.
RowSet forBill(Database &db, qint64 billIndex, Outcome &outcome);

// Each row `copies` times, one after another.
RowSet repeated(const RowSet &rows, int copies);

} // namespace th::labels
