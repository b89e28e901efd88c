#pragma once
// Entry points of the product windows for other windows to call.
#include "ui/shared/appcontext.h"

class QWidget;

namespace th::products {

// Opens the product editor for a new product; true when one was saved.
bool newProduct(AppContext &ctx, QWidget *parent);
// Opens the product editor on a stored product; true when it changed.
bool editProduct(AppContext &ctx, qint64 productIndex, QWidget *parent);

} // namespace th::products
