#pragma once
// TFormMain: the program's main window — left panel, folding side bar and the
// eleven pages that each module arranges.
#include "core/money/moneycriteria.h"
#include "ui/shared/appcontext.h"
#include "ui/shared/mainpage.h"

#include <QMainWindow>
#include <functional>

class QDateEdit;
class QFrame;
class QLabel;
class QTabWidget;
class QToolButton;

namespace th {

class CardPage;
class GoodsReportPage;
class MainStatusBar;
class StockListPage;
class SettingsPage;
class MaintenancePage;
class OverviewPage;
namespace money {
class MoneyReportPage;
}

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    using PageIndex = MainPage;
    using enum MainPage;

    explicit TFormMain(AppContext &ctx, QWidget *parent = nullptr);
    ~TFormMain() override;

    // The start-up sequence: master database, account set, layout, navigator.
    // False when the program should end (missing master, chooser or navigator left).
    bool startUp();
    // Shows the navigator and arranges the window for the chosen module.
    bool applyModule();
    // Reloads the card pages of the current module and re-runs open report grids.
    void refreshPages();
    // Window size, side-bar picture and card grid for the screen mode.
    void applyScreenLayout(bool maximized);

    // The navigator button: a new module, or the end when the signed-in user changed.
    void runNavigatorButton();
    void setWorkingDate(const QDate &date);
    void stepWorkingDate(int days);
    void toggleLeftPanel();
    bool leftPanelOpen() const { return m_leftOpen; }
    // On leaving: the daily automatic copy of the open set (when the setting
    // allows); a failure is kept in the settings and told at the next start.
    void autoBackupOnLeaving();

    QTabWidget *pages() const { return m_pages; }
    CardPage *cardPage(int pageIndex) const;
    StockListPage *stockListPage() const { return m_stockList; }
    SettingsPage *settingsPage() const { return m_settings; }
    MaintenancePage *maintenancePage() const { return m_maintenance; }
    // "经营概况", the tab after the numbered pages (index PageCount): shown first
    // in the business modules to users with "经营报表".
    OverviewPage *overviewPage() const { return m_overview; }
    MainStatusBar *mainStatusBar() const { return m_status; }
    // Page 6, the goods-bill report; it re-runs its search on pagesRefreshed().
    GoodsReportPage *goodsReportPage() const { return m_goodsReport; }
    QWidget *goodsReportContainer() const;
    // Lists the goods bills that match `criteria` on page 6 and brings it to the front.
    void showGoodsReport(const goodsreports::BillCriteria &criteria);
    // The empty container of page 8 that the money report grid fills; a grid
    // that holds a result re-runs its search on pagesRefreshed().
    QWidget *moneyReportContainer() const;
    // Page 8, "财务单据报表".
    money::MoneyReportPage *moneyReportPage() const { return m_moneyReport; }
    // Runs the money report with `criteria` (kept as the current criteria) and
    // shows its page: the account and partner windows' "their money bills".
    void showMoneyReport(const money::MoneyCriteria &criteria);
    // The picture file shown in the side bar (relative to the program folder), empty when none.
    QString sideBarPicture() const { return m_sideBarFile; }
    // The card grid in force: columns and rows.
    QSize cardGrid() const { return m_grid; }

    // Windows shown by the start-up and the navigator button. Tests replace them.
    std::function<bool()> showChooser;   // true when an account set was opened
    std::function<bool()> showNavigator; // true when a module was chosen
    std::function<void()> showBillStyle; // the bill style window

signals:
    // Emitted at the end of every refresh, so that open report grids can re-run.
    void pagesRefreshed();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLeftPanel(QFrame *panel);
    void buildPages();
    void loadSideBarPicture();
    void setPageVisible(int index, bool visible);
    void maybeShowBillStyle();
    bool defaultChooser();
    bool defaultNavigator();
    void backup();
    void onlineService();
    void contactSales();
    void tellFailedAutoBackup();

    AppContext &m_ctx;
    QFrame *m_left = nullptr;
    QLabel *m_sideBar = nullptr;
    QTabWidget *m_pages = nullptr;
    QDateEdit *m_date = nullptr;
    CardPage *m_cards[6] = {};
    StockListPage *m_stockList = nullptr;
    GoodsReportPage *m_goodsReport = nullptr;
    money::MoneyReportPage *m_moneyReport = nullptr;
    SettingsPage *m_settings = nullptr;
    MaintenancePage *m_maintenance = nullptr;
    OverviewPage *m_overview = nullptr;
    QWidget *m_pageWidgets[PageCount] = {};
    QString m_pageCaptions[PageCount];
    bool m_leftOpen = true;
    QString m_sideBarFile;
    QSize m_grid{3, 5};
    bool m_inLayout = false;
    MainStatusBar *m_status = nullptr;
};

} // namespace th
