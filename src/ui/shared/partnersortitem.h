#pragma once
// The sort item that orders bills by their partner reads "按客户排"; on the
// purchase side the partner is a supplier, so there it reads "按供应商排".
// Only the shown text changes: the boxes keep their index as the stored choice.
class QComboBox;

namespace th {

void namePartnerSortItem(QComboBox *box, bool supplierSide);

} // namespace th
