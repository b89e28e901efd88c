#pragma once
// TFormMoneyReport2: "报表处理" for the money report — save or restore the column
// widths, or export the report to a spreadsheet.
#include "ui/shared/reporthandlingdialog.h"

namespace th::money {

class TFormMoneyReport2 : public ReportHandlingDialog {
    Q_OBJECT
public:
    // choice(): 1 save widths, 2 restore widths, 3 export; 0 after cancel.
    explicit TFormMoneyReport2(QWidget *parent = nullptr)
        : ReportHandlingDialog(QStringLiteral("TFormMoneyReport2"), widthAndExportTiles(), parent)
    {
    }
};

} // namespace th::money
