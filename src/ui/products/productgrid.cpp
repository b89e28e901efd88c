#include "ui/products/productgrid.h"

#include "core/common/numbers.h"
#include "report/reportengine.h"

namespace th::products {

void fillModel(QStandardItemModel &model, const RowSet &rows, const QList<GridColumn> &columns)
{
    model.clear();
    model.setColumnCount(int(columns.size()));
    QStringList titles;
    QVector<int> index;
    for (const GridColumn &c : columns) {
        titles << c.title;
        index << rows.columnIndex(c.field);
    }
    model.setHorizontalHeaderLabels(titles);
    model.setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantList &row = rows.rows[r];
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant v = index[c] >= 0 ? row.value(index[c]) : QVariant();
            auto *item = new QStandardItem(columns[c].number ? amountText(v.toDouble()) : v.toString());
            item->setEditable(false);
            if (columns[c].number)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model.setItem(r, c, item);
        }
    }
}

void previewReport(AppContext &ctx, QWidget *parent, const QString &templateName, const QString &title,
                   const QString &dataSetName, const RowSet &rows, const QHash<QString, QVariant> &variables,
                   const QList<std::pair<QString, RowSet>> &extraSets)
{
    report::Job job;
    job.templatePath = ctx.session.programFolder + QStringLiteral("Frf/") + templateName;
    job.title = title;
    job.dataSets << report::DataSet{dataSetName, rows};
    for (const auto &[name, set] : extraSets)
        job.dataSets << report::DataSet{name, set};
    job.variables = variables;
    const Outcome o = report::run(job, report::Output::Preview, {}, parent);
    if (!o)
        ctx.prompt.error(o.message);
}

} // namespace th::products
