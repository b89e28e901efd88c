#pragma once
// The "财务单据报表" page of the main window: the money bills of the current
// criteria in a grid with footers, its search, sort, printing and report handling.
#include "core/common/rowset.h"
#include "core/money/moneycriteria.h"
#include "ui/shared/appcontext.h"

#include <QWidget>

class QComboBox;
class QStyledItemDelegate;

namespace th {

class DeferredReload;
class FooterGrid;
class RowSetModel;

namespace money {

class TFormMoneyReport;

class MoneyReportPage : public QWidget {
    Q_OBJECT
public:
    explicit MoneyReportPage(AppContext &ctx, QWidget *parent = nullptr);

    // Makes `criteria` the current criteria and runs the report with them.
    void run(const MoneyCriteria &criteria);
    // Runs again with the current criteria, once the report has been run.
    void rerun();
    // The same after a refresh of the main window: at once when the page is on
    // screen, else when it is next shown.
    void rerunWhenShown();
    // The module's side: on the purchase side the partner column and its sort
    // item name the supplier.
    void applyModule(const QString &module);
    bool isOpen() const { return m_open; }
    const RowSet &rows() const;

    // "查找单据": the search dialog; on OK the report runs with its criteria.
    void search();
    // "报表处理" and its three choices.
    void reportHandling();
    void saveWidths();
    void restoreWidths();
    void exportList();
    // "打印列表": the list in its current order to the preview, portrait or landscape.
    void printList();
    // Opens the money bill of the current row (double click).
    void openSelected();
    // A title click widens the column to its widest drawn text.
    void fitColumn(int column);

    FooterGrid *grid() const { return m_grid; }
    QComboBox *sortBox() const { return m_sort; }

signals:
    // A money bill was changed from the grid: the main window refreshes its pages.
    void dataChanged();

private:
    void runQuery();
    void applyWidths();

    AppContext &m_ctx;
    FooterGrid *m_grid;
    RowSetModel *m_model;
    QComboBox *m_sort;
    TFormMoneyReport *m_search = nullptr; // kept, so its kind choice stays between showings
    DeferredReload *m_deferred;
    QVector<int> m_widest; // widest drawn text per column, plus 20
    bool m_open = false;
    int m_runs = 0;
};

} // namespace money
} // namespace th
