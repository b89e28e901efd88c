#pragma once
// "经营概况": the owner's page of the main window. Tiles and charts of the
// month's sales, profit, money, debts and stock, the slow movers and the reorder
// proposals; each tile and chart opens the report behind it. The figures are
// gathered on a reader thread and appear as each part arrives.
#include "core/costing/costmethod.h"
#include "core/overview/overview.h"
#include "ui/shared/appcontext.h"

#include <QWidget>
#include <atomic>
#include <memory>

class QGridLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QThread;

namespace th {

class DeferredReload;

class OverviewPage : public QWidget {
    Q_OBJECT
public:
    explicit OverviewPage(AppContext &ctx, QWidget *parent = nullptr);
    ~OverviewPage() override;

    // Gathers the figures again (on the reader thread); the page shows zeros
    // until they arrive. A user without "经营报表" gets no figures at all.
    void reload();
    void reloadWhenShown();
    // Waits for the figures being gathered (tests, printing).
    void waitForFigures();
    bool figuresShown() const { return m_partners.has_value() && m_goods.has_value(); }

    // Tiles by caption ("今日销售", …): the shown text and the click.
    QString tileText(const QString &caption) const;
    void clickTile(const QString &caption);
    QStringList tileCaptions() const;

    // The charts as PNG files ("经营概况-<chart>.png") into `folder`; the files written.
    QStringList exportCharts(const QString &folder);
    // The whole page as one PDF page.
    bool printToPdf(const QString &path);
    // "生成采购单" for the reorder rows of the supplier in table row `row`.
    void makePurchaseBill(int row);

    QTableWidget *reorderTable() const { return m_reorder; }
    QTableWidget *slowTable() const { return m_slow; }

signals:
    // A bill was made from the reorder list.
    void dataChanged();

private:
    struct Worker;
    void showPartners(const overview::PartnerFigures &f);
    void showGoods(const overview::GoodsFigures &g);
    void clearFigures();
    void setTile(const QString &caption, const QString &text);
    void rebuildCharts();
    void openProfit(const QDate &from, const QDate &to);
    void openMoney(const QDate &from, const QDate &to);
    void openStockList();
    void openWarning();
    void stopWorker();

    AppContext &m_ctx;
    QLabel *m_heading = nullptr;
    QLabel *m_noRight = nullptr;
    QWidget *m_body = nullptr;
    QGridLayout *m_tiles = nullptr;
    QGridLayout *m_charts = nullptr;
    QTableWidget *m_slow = nullptr;
    QTableWidget *m_reorder = nullptr;
    QMap<QString, QPushButton *> m_tileButtons;
    QList<QWidget *> m_chartViews;
    DeferredReload *m_deferred = nullptr;
    QDate m_day;
    costing::CostMethod m_cost = costing::CostMethod::Reference;
    std::optional<overview::PartnerFigures> m_partners;
    std::optional<overview::GoodsFigures> m_goods;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    QThread *m_thread = nullptr;
};

} // namespace th
