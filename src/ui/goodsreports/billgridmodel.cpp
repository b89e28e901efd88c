/*
 * Adapts the shared row-set model for bill grids. reset turns Column specs into GridColumn
 * entries, marking the listed amount and quantity fields as numbers. data overrides only the text
 * colour, either fixed per column or red for negative values. installTitleAutoWidth keeps a
 * per-column maximum text width, gathered from the rows on screen at each reset and scroll, and
 * applies it when a column title is clicked.
 */
#include "ui/goodsreports/billgridmodel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <cmath>
#include <memory>

namespace th {

BillGridModel::BillGridModel(QObject *parent) : RowSetModel(parent) {}

void BillGridModel::reset(const QVector<Column> &columns, RowSet rows)
{
    // Only these field names get the number format; any other field, for example StoreNumber2,
    // shows as plain text.
    static const QStringList numbers{QStringLiteral("BillSum"),     QStringLiteral("BillMoney"),
                                     QStringLiteral("BillCost"),    QStringLiteral("BillEarn"),
                                     QStringLiteral("StoreNumber"), QStringLiteral("StorePrice"),
                                     QStringLiteral("StoreSum")};
    m_columns = columns;
    QList<GridColumn> grid;
    for (const Column &c : columns)
        grid << GridColumn{c.field, c.title, numbers.contains(c.field), Qt::AlignCenter};
    setRows(std::move(rows), grid);
}

QString BillGridModel::displayText(int row, int column) const
{
    return RowSetModel::data(index(row, column)).toString();
}

QVariant BillGridModel::data(const QModelIndex &index, int role) const
{
    // Every role but the text colour, and any column past m_columns, is left to the base model.
    if (role != Qt::ForegroundRole || !index.isValid() || index.column() >= m_columns.size())
        return RowSetModel::data(index, role);
    const Column &c = m_columns[index.column()];
    if (c.redWhenNegative)
        return QColor(std::round(value(index.row(), c.field).toDouble()) < 0 ? Qt::red : Qt::black);
    // An empty QVariant lets the view use its default text colour.
    return c.color.isValid() ? QVariant(c.color) : QVariant();
}

void installTitleAutoWidth(QTableView *view, BillGridModel *model)
{
    // The vector is shared by pointer so every connected lambda sees one set of maxima that
    // outlives this function.
    auto widest = std::make_shared<QVector<int>>();
    // The rows on screen now: what the grid has painted.
    auto measure = [view, model, widest] {
        const int n = model->columnCount();
        // A change in column count resets the maxima to zero for each column.
        if (widest->size() != n)
            widest->fill(0, n);
        if (model->rowCount() == 0)
            return;
        const QFontMetrics fm(view->font());
        // rowAt gives -1 where no row is drawn; qMax turns that into row 0.
        const int first = qMax(0, view->rowAt(0));
        int last = view->rowAt(view->viewport()->height() - 1);
        if (last < 0) // not laid out yet, or fewer rows than the screen holds
            last = qMin(model->rowCount() - 1, first + 60);
        for (int r = first; r <= last; ++r)
            for (int c = 0; c < n; ++c)
                (*widest)[c] = qMax((*widest)[c], fm.horizontalAdvance(model->displayText(r, c)) + 20);
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [widest, measure] {
        // A reset drops the maxima of the old rows before measuring the new ones.
        widest->clear();
        measure();
    });
    QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, view, measure);
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, view,
                     [view, widest, measure](int column) {
                         measure();
                         // A column is only widened, never narrowed, and a clicked column without
                         // a maximum is ignored.
                         if (column < widest->size() && view->columnWidth(column) < widest->at(column))
                             view->setColumnWidth(column, widest->at(column));
                     });
}

} // namespace th
