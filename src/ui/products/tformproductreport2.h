#pragma once
// TFormProductReport2: "报表处理" for the stock list — save or restore the column
// widths, export to a spreadsheet, or open the stock warning.
#include "ui/shared/tilemenu.h"

namespace th {

class TFormProductReport2 : public TileMenu {
    Q_OBJECT
public:
    // choice(): 1 save widths, 2 restore widths, 3 export, 4 stock warning; 0 after cancel.
    TFormProductReport2(const QString &programFolder, QWidget *parent = nullptr);
};

} // namespace th
