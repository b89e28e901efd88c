#pragma once
// Empties a grid's model and gives it one column per title (UTF-8 texts).
#include <span>

class QStandardItemModel;

namespace th {

void resetGridModel(QStandardItemModel *model, std::span<const char *const> titles);

} // namespace th
