#include "ui/shared/partnersortitem.h"

#include <QComboBox>

namespace th {

void namePartnerSortItem(QComboBox *box, bool supplierSide)
{
    if (!box)
        return;
    const QString byCustomer = QStringLiteral("按客户排");
    for (int i = 0; i < box->count(); ++i) {
        // The item's own name is kept beside its shown text on first use.
        if (box->itemData(i).isNull())
            box->setItemData(i, box->itemText(i));
        if (box->itemData(i).toString() == byCustomer)
            box->setItemText(i, supplierSide ? QStringLiteral("按供应商排") : byCustomer);
    }
}

} // namespace th
