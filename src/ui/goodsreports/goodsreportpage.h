#pragma once
// The "货品单据报表" page of the main window: the bills of the module that match
// the last search, one row per bill, with cost and profit on request; its
// report menu, list printing and the line detail window.
#include "core/costing/costmethod.h"
#include "core/goodsreports/goodsreports.h"
#include "report/reportengine.h"
#include "ui/shared/appcontext.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;

namespace th {

class BillGridModel;
class FooterGrid;
class TFormBillReport;

class GoodsReportPage : public QWidget {
    Q_OBJECT
public:
    explicit GoodsReportPage(AppContext &ctx, QWidget *parent = nullptr);

    // Makes `criteria` the current search and lists it.
    void run(const goodsreports::BillCriteria &criteria);
    // Lists the current search (UiState::goodsBillCriteria) in the chosen order.
    void runReport();
    // After a change elsewhere: lists again, once the report has been run.
    void refresh();
    // The profit group: hidden in the purchase module, shown in the sales module
    // to users with the reports right.
    void applyRights(const QString &module);

    bool hasRun() const { return m_run; }
    bool profitShown() const;
    // The template file the list prints through.
    QString listTemplate() const;

    // The page's actions, callable from tests.
    void search();
    void printList();
    void reportHandling();
    void saveWidths();
    void restoreWidths();
    void exportList();
    void settleAll();
    void showDetail();
    void openSelected();

    FooterGrid *grid() const { return m_grid; }
    BillGridModel *model() const { return m_model; }
    QComboBox *orderBox() const { return m_order; }
    QCheckBox *profitBox() const { return m_profit; }
    QGroupBox *profitGroup() const { return m_profitGroup; }
    TFormBillReport *searchWindow() const { return m_search; }
    // Template of "打印列表" for the PrintType setting and the profit columns.

signals:
    // Bills were changed from this page: the main window refreshes its pages.
    void dataChanged();

private:
    report::Job listJob() const;
    void fillFooter();
    void changedHere();

    AppContext &m_ctx;
    FooterGrid *m_grid;
    BillGridModel *m_model;
    QComboBox *m_order;
    QGroupBox *m_profitGroup;
    QCheckBox *m_profit;
    TFormBillReport *m_search;
    bool m_run = false;
    bool m_profitAllowed = false;
    int m_runCount = 0;
    costing::CostMethod m_costMethod = costing::CostMethod::Reference; // of the last run
};

} // namespace th
