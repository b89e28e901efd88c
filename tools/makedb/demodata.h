#pragma once
// The demonstration account set's business: a small shop's products,
// partners, accounts, prices and a few months of bills.
#include "core/db/database.h"

#include <QDate>

namespace th::demo {

// Writes the demonstration business into an open copy of the blank template.
// All dates are relative to `reference`, which becomes the BillRecordTime of
// Bill row 1 (the date the set is shifted from on first opening).
Outcome write(Database &db, const QDate &reference);

} // namespace th::demo
