/*
 * Clears the model's rows, columns and headers, then makes one column per title, decoded from
 * UTF-8.
 */
#include "ui/shared/resetgridmodel.h"

#include <QStandardItemModel>

namespace th {

void resetGridModel(QStandardItemModel *model, std::span<const char *const> titles)
{
    model->clear();
    model->setColumnCount(int(titles.size()));
    QStringList labels;
    for (const char *t : titles)
        labels << QString::fromUtf8(t);
    model->setHorizontalHeaderLabels(labels);
}

} // namespace th
