#pragma once
// A plain table of rows gathered by a query, handed to grids and reports.
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace th {

struct RowSet {
    QStringList columns;
    QVector<QVariantList> rows;

    int columnIndex(const QString &name) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QVariant value(int row, const QString &column) const
    {
        const int c = columnIndex(column);
        return c < 0 ? QVariant() : rows.at(row).value(c);
    }
    int size() const { return int(rows.size()); }
    bool isEmpty() const { return rows.isEmpty(); }
};

} // namespace th
