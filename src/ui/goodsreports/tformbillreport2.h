#pragma once
// TFormBillReport2: "报表处理" for the goods-bill report — save or restore the
// column widths, export, settle every listed bill, or open the line detail.
#include "ui/shared/tilemenu.h"

namespace th {

class TFormBillReport2 : public TileMenu {
    Q_OBJECT
public:
    enum Choice { None = 0, SaveWidths, RestoreWidths, Export, Settle, Detail };

    explicit TFormBillReport2(QWidget *parent = nullptr);
    Choice choice() const { return Choice(TileMenu::choice()); }
};

} // namespace th
