#pragma once
// Printing one goods bill (template by the chosen bill style) or one money bill.
#include "core/db/database.h"
#include "report/reportengine.h"

namespace th::report {

// programFolder holds Frf/; the bill style and company lines come from the set.
Outcome printGoodsBill(Database &db, const QString &programFolder, qint64 billIndex, Output output,
                       const QString &pdfPath = {}, QWidget *parent = nullptr);
Outcome printMoneyBill(Database &db, const QString &programFolder, qint64 moneyIndex, Output output,
                       const QString &pdfPath = {}, QWidget *parent = nullptr);

} // namespace th::report
