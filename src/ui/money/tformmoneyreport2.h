#pragma once
// TFormMoneyReport2: "报表处理" for the money report — save or restore the column
// widths, or export the report to a spreadsheet.
#include "ui/shared/tilemenu.h"

namespace th::money {

class TFormMoneyReport2 : public TileMenu {
    Q_OBJECT
public:
    // choice(): 1 save widths, 2 restore widths, 3 export; 0 after cancel.
    explicit TFormMoneyReport2(QWidget *parent = nullptr)
        : TileMenu(QStringLiteral("TFormMoneyReport2"), standardTiles(), parent)
    {
    }
};

} // namespace th::money
