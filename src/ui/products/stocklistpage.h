#pragma once
// The "商品信息" page: the stock list grid with its footers and report buttons.
#include "core/common/rowset.h"
#include "core/costing/costmethod.h"
#include "ui/shared/appcontext.h"
#include "ui/shared/rowsetmodel.h"

#include <QWidget>

class QComboBox;

namespace th {

class DeferredReload;

class FooterGrid;

class StockListPage : public QWidget {
    Q_OBJECT
public:
    explicit StockListPage(AppContext &ctx, QWidget *parent = nullptr);
    // Refills the list up to the working date.
    void reload();
    // The same when the page is on screen; otherwise the next time it is shown.
    void reloadWhenShown();
    // The list has no rights-dependent buttons; kept for the main window's module switch.
    void applyRights(const QString &module);

    // Report handling choices (also reached through the "报表处理" window).
    void saveWidths();
    void restoreWidths();
    void exportList();
    void showWarning();
    void printList();
    void editSelected();
    // "打印标签": labels of the selected products.
    void printLabels();
    QStringList selectedSerials() const;

    FooterGrid *grid() const { return m_grid; }
    const RowSet &rows() const { return m_rows; }
    bool isListOpen() const { return m_open; }

    // Field names of the eight columns, their default widths; the grid's columns.
    static const QStringList &columnKeys();
    static QList<GridColumn> gridColumns();
    static int defaultWidth(int column);

signals:
    void dataChanged();

private:
    void reportHandling();
    void search();
    void applyWidths();

    AppContext &m_ctx;
    FooterGrid *m_grid;
    RowSetModel *m_model;
    QComboBox *m_sort;
    RowSet m_rows;
    bool m_open = false;
    costing::CostMethod m_costMethod = costing::CostMethod::Reference; // of the last run
    DeferredReload *m_deferred;
};

} // namespace th
