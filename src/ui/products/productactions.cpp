#include "ui/products/productactions.h"

namespace th::products {

bool newProduct(AppContext &, QWidget *)
{
    return false;
}

bool editProduct(AppContext &, qint64, QWidget *)
{
    return false;
}

} // namespace th::products
