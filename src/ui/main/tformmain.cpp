/*
 * Builds and runs the main window: a left panel with the navigator, working-date picker and
 * service buttons, a strip that folds it, a tab widget holding one tab per function page with the
 * overview tab after them, and a status bar. startUp opens the master database, tries the last
 * account set or shows the chooser, sets today's date and the screen layout, then goes through
 * applyModule, which runs the navigator, shows only the chosen module's tabs, resets and loads its
 * card pages and applies rights. Module changes, date changes and the dataChanged signals of the
 * pages all end in refreshPages, which reloads the card pages in use, redraws the status bar and
 * emits pagesRefreshed for the report and overview pages. Callbacks put on the shared AppContext
 * let other windows bring pages forward or post status notes; closing the window runs an automatic
 * backup on a worker thread.
 */
#include "ui/main/tformmain.h"

#include "core/accountsets/accountsetstore.h"
#include "core/common/dates.h"
#include "core/db/query.h"
#include "core/db/schemaupgrade.h"
#include "core/history/recyclebin.h"
#include "core/maintenance/maintenance.h"
#include "ui/accountsets/tformdbchose.h"
#include "ui/billstyle/billstyleactions.h"
#include "ui/cards/cardpage.h"
#include "ui/goods/tformunfinished.h"
#include "ui/goodsreports/goodsreportpage.h"
#include "ui/main/mainstatusbar.h"
#include "ui/main/sidebarpicture.h"
#include "ui/maintenance/maintenancepage.h"
#include "ui/money/moneyreportpage.h"
#include "ui/online/onlinelinks.h"
#include "ui/overview/overviewpage.h"
#include "ui/products/stocklistpage.h"
#include "ui/settings/settingspage.h"
#include "ui/shared/datepicker.h"
#include "ui/shared/focusreturn.h"
#include "ui/shared/shortcutkeys.h"
#include "ui/users/tformlogin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressDialog>
#include <QShortcut>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace th {

namespace {

constexpr int kLeftPanelWidth = 112; // wide enough for the date picker with its year
const QString kCaption = QStringLiteral("塔利进销存");

// Card grid per screen mode and layout: {columns, rows}.
QSize gridFor(const QString &mode, bool maximized)
{
    // In 1440 mode a maximized window gives 5 columns by 8 rows and a normal one 4 by 7; any other
    // mode gives 4 by 7 maximized and 3 by 5 normal.
    if (mode == keys::kScreen1440)
        return maximized ? QSize(5, 8) : QSize(4, 7);
    return maximized ? QSize(4, 7) : QSize(3, 5);
}

// A flat tool button with a 32-pixel icon above its text that grows to the panel's width at a
// height of at least 58 pixels.
QToolButton *panelButton(QWidget *parent, const QString &name, const QString &text, const QString &icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIcon(QIcon(icon));
    b->setIconSize(QSize(32, 32));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(58);
    return b;
}

} // namespace

TFormMain::TFormMain(AppContext &ctx, QWidget *parent) : QMainWindow(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormMain"));
    setWindowTitle(kCaption);
    // The pending flag lets maybeShowBillStyle check the bill style once per window, on the first
    // buy or sell module; the card page positions all start at 0.
    m_ctx.ui.billStylePending = true;
    m_ctx.ui.maximized = false;
    for (int &i : m_ctx.ui.cardPage)
        i = 0;

    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_left = new QFrame(central);
    m_left->setObjectName(QStringLiteral("PanelLeft"));
    // toggleLeftPanel sets this width to 0 when the panel is folded and back to kLeftPanelWidth
    // when it opens.
    m_left->setFixedWidth(kLeftPanelWidth);
    m_left->setStyleSheet(
        QStringLiteral("#PanelLeft { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       " stop:0 #eaf2fb, stop:1 #c9dcf2); border-right: 1px solid #9db7d8; }"
                       "#PanelLeft QToolButton { color: #13396b; font-weight: bold; }"
                       "#PanelLeft QToolButton:hover { background: #ffe680; border-radius: 4px; }"));
    buildLeftPanel(m_left);

    // The typed pointer is kept for the pressed connection; the strip's picture is loaded only
    // later by loadSideBarPicture, and only in a known screen mode.
    auto *sideBar = new SideBarPicture(central);
    m_sideBar = sideBar;
    m_sideBar->setObjectName(QStringLiteral("ImageLeftBar"));
    m_sideBar->setToolTip(QStringLiteral("LeftBar"));
    m_sideBar->setCursor(Qt::PointingHandCursor);
    m_sideBar->setFixedWidth(12);
    m_sideBar->setScaledContents(true);
    connect(sideBar, &SideBarPicture::pressed, this, &TFormMain::toggleLeftPanel);

    m_pages = new QTabWidget(central);
    m_pages->setObjectName(QStringLiteral("PageControlMain"));
    m_pages->setDocumentMode(false);
    // The tab row itself is named after the page shown; the pane of pages says what it holds.
    m_pages->setAccessibleName(QStringLiteral("功能页面"));
    // buildPages fills m_cards, m_pageWidgets and the report, settings and maintenance members
    // that every later method uses, so it has to run here before anything else touches the pages.
    buildPages();

    row->addWidget(m_left);
    row->addWidget(m_sideBar);
    row->addWidget(m_pages, 1);
    setCentralWidget(central);
    m_status = new MainStatusBar(this);
    setStatusBar(m_status);
    // A server set whose connection came back after a break says so briefly.
    m_ctx.db.setNotice([this](const QString &text) { m_status->showMessage(text, 8000); });

    // startUp and applyModule call the dialogs through these members, never directly, so other
    // functions can take their place.
    showChooser = [this] { return defaultChooser(); };
    showNavigator = [this] { return defaultNavigator(); };
    showBillStyle = [this] { billstyle::showBillStyle(m_ctx, this); };
    // Only a page of the current module: a bill saved from the stock module (a
    // write-off) leaves its pages on screen rather than a hidden, empty bill page.
    m_ctx.showMainPage = [this](int page) {
        if (m_pages->isTabVisible(page))
            m_pages->setCurrentIndex(page);
    };
    m_ctx.showGoodsReport = [this](const goodsreports::BillCriteria &c) { showGoodsReport(c); };
    // The starting size is the one applyScreenLayout gives a normal window in 1024 mode.
    resize(792, 571);
    // A new money bill, from whichever window, brings the money-bill page forward.
    m_ctx.moneyBillAdded = [this] {
        if (m_pages->isTabVisible(PageMoneyBills))
            m_pages->setCurrentIndex(PageMoneyBills);
    };
    m_ctx.showStatusNote = [this](const QString &text) { m_status->showMessage(text); };
    // The focus filter sees events of the whole application; parented to the window, it is deleted
    // with it.
    qApp->installEventFilter(new FocusReturn(this));
}

TFormMain::~TFormMain()
{
    // These callbacks capture this; clearing them keeps a later call from reaching a destroyed
    // window.
    m_ctx.moneyBillAdded = nullptr;
    m_ctx.showStatusNote = nullptr;
    m_ctx.db.setNotice(nullptr);
}

void TFormMain::buildLeftPanel(QFrame *panel)
{
    // Icon paths are programFolder followed by "Res/", so programFolder must already end in a
    // separator, as startUp also assumes for the master file.
    const QString res = m_ctx.session.programFolder + QStringLiteral("Res/");
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(4, 8, 4, 8);
    col->setSpacing(6);

    auto *nav = panelButton(panel, QStringLiteral("ButtonNavigator"), QStringLiteral("软件导航"),
                            res + QStringLiteral("IconNavigator.png"));
    connect(nav, &QToolButton::clicked, this, &TFormMain::runNavigatorButton);
    col->addWidget(nav);

    auto *dateLabel = new QLabel(QStringLiteral("当前日期"), panel);
    dateLabel->setObjectName(QStringLiteral("LabelWorkDate"));
    dateLabel->setAlignment(Qt::AlignCenter);
    dateLabel->setStyleSheet(QStringLiteral("color: #13396b; font-weight: bold; margin-top: 6px;"));
    col->addWidget(dateLabel);

    m_date = datePicker(panel, QStringLiteral("DateWork"), QStringLiteral("当前日期"));
    m_date->setDate(m_ctx.session.workingDate);
    m_date->setMinimumWidth(kLeftPanelWidth - 8);
    // Only a real change goes on; setWorkingDate blocks the picker's signals when it sets the date
    // itself, so the two never call each other in a loop.
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (d != m_ctx.session.workingDate)
            setWorkingDate(d);
    });
    col->addWidget(m_date);

    auto *steps = new QHBoxLayout;
    steps->setSpacing(2);
    auto *back = new QToolButton(panel);
    back->setObjectName(QStringLiteral("ButtonDayBack"));
    back->setText(QStringLiteral("◀"));
    back->setToolTip(QStringLiteral("前一天"));
    // Each arrow moves the working date one day, which also reloads the pages and the status bar.
    connect(back, &QToolButton::clicked, this, [this] { stepWorkingDate(-1); });
    auto *forward = new QToolButton(panel);
    forward->setObjectName(QStringLiteral("ButtonDayForward"));
    forward->setText(QStringLiteral("▶"));
    forward->setToolTip(QStringLiteral("后一天"));
    connect(forward, &QToolButton::clicked, this, [this] { stepWorkingDate(1); });
    steps->addWidget(back);
    steps->addWidget(forward);
    col->addLayout(steps);
    col->addSpacing(10);

    auto *online = panelButton(panel, QStringLiteral("ButtonOnline"), QStringLiteral("在线服务"),
                               res + QStringLiteral("IconOnline.png"));
    connect(online, &QToolButton::clicked, this, &TFormMain::onlineService);
    col->addWidget(online);
    auto *backupButton = panelButton(panel, QStringLiteral("ButtonBackup"), QStringLiteral("备份数据"),
                                     res + QStringLiteral("IconBackup.png"));
    connect(backupButton, &QToolButton::clicked, this, &TFormMain::backup);
    col->addWidget(backupButton);
    auto *contact = panelButton(panel, QStringLiteral("ButtonContact"), QStringLiteral("在线销售"),
                                res + QStringLiteral("IconContact.png"));
    connect(contact, &QToolButton::clicked, this, &TFormMain::contactSales);
    col->addWidget(contact);
    col->addStretch(1);

    auto *logo = new QLabel(panel);
    logo->setObjectName(QStringLiteral("ImageLogo"));
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(QPixmap(res + QStringLiteral("Logo.png")));
    logo->setAccessibleName(QStringLiteral("塔利进销存"));
    col->addWidget(logo);
}

void TFormMain::buildPages()
{
    // Captions and the object names below are in the order of the page constants, because tab i is
    // added for page i.
    const QString captions[PageCount] = {
        QStringLiteral("客户管理"),     QStringLiteral("供应商管理"), QStringLiteral("帐户管理"),
        QStringLiteral("仓库管理"),     QStringLiteral("商品信息"),   QStringLiteral("货品单据"),
        QStringLiteral("货品单据报表"), QStringLiteral("财务单据"),   QStringLiteral("财务单据报表"),
        QStringLiteral("软件设置"),     QStringLiteral("数据维护")};
    // m_cards is filled in this table's order, and later code indexes m_cards by CardPage kind
    // (m_cards[CardPage::Stock]), so the order must follow the kind values.
    const struct {
        int page;
        CardPage::Kind kind;
    } cards[6] = {{PageCustomers, CardPage::Customers},   {PageSuppliers, CardPage::Suppliers},
                  {PageAccounts, CardPage::Accounts},     {PageStock, CardPage::Stock},
                  {PageGoodsBills, CardPage::GoodsBills}, {PageMoneyBills, CardPage::MoneyBills}};
    for (int i = 0; i < 6; ++i) {
        m_cards[i] = new CardPage(cards[i].kind, m_ctx, m_pages);
        m_pageWidgets[cards[i].page] = m_cards[i];
        connect(m_cards[i], &CardPage::dataChanged, this, &TFormMain::refreshPages);
        connect(m_cards[i], &CardPage::moneyReportRequested, this, &TFormMain::showMoneyReport);
        // Only a search aimed at money bills is handled here: it becomes money criteria with the
        // exact partner name and the date range, and goes to the money report.
        connect(m_cards[i], &CardPage::billSearchRequested, this,
                [this](const partners::BillSearchRequest &r) {
                    if (r.target != partners::BillSearchRequest::MoneyBills)
                        return;
                    money::MoneyCriteria c;
                    c.partnerExact = r.partnerName;
                    c.from = r.from;
                    c.to = r.to;
                    showMoneyReport(c);
                });
    }
    m_stockList = new StockListPage(m_ctx, m_pages);
    connect(m_stockList, &StockListPage::dataChanged, this, &TFormMain::refreshPages);
    m_pageWidgets[PageProducts] = m_stockList;
    m_goodsReport = new GoodsReportPage(m_ctx, m_pages);
    connect(m_goodsReport, &GoodsReportPage::dataChanged, this, &TFormMain::refreshPages);
    // The report and overview pages are never reloaded directly by refreshPages; they follow its
    // pagesRefreshed signal.
    connect(this, &TFormMain::pagesRefreshed, m_goodsReport, &GoodsReportPage::refresh);
    m_moneyReport = new money::MoneyReportPage(m_ctx, m_pages);
    connect(m_moneyReport, &money::MoneyReportPage::dataChanged, this, &TFormMain::refreshPages);
    connect(this, &TFormMain::pagesRefreshed, m_moneyReport, &money::MoneyReportPage::rerunWhenShown);
    m_pageWidgets[PageGoodsReport] = m_goodsReport;
    m_pageWidgets[PageMoneyReport] = m_moneyReport;
    m_settings = new SettingsPage(m_ctx, m_pages);
    m_pageWidgets[PageSettings] = m_settings;
    m_maintenance = new MaintenancePage(m_ctx, m_pages);
    m_pageWidgets[PageMaintenance] = m_maintenance;
    // After a restore the window closes, which also runs closeEvent and so the automatic backup.
    connect(m_maintenance, &MaintenancePage::restored, this, &QWidget::close);
    connect(m_maintenance, &MaintenancePage::imported, this, &TFormMain::refreshPages);
    connect(m_maintenance, &MaintenancePage::dataChanged, this, &TFormMain::refreshPages);

    const char *names[PageCount] = {"TabCustomer",    "TabSupplier", "TabAccount",    "TabStore",
                                    "TabProduct",     "TabBill",     "TabBillReport", "TabMoney",
                                    "TabMoneyReport", "TabSetting",  "TabMaintain"};
    // Every page starts hidden; applyModule later shows only the current module's pages.
    for (int i = 0; i < PageCount; ++i) {
        m_pageCaptions[i] = captions[i];
        m_pageWidgets[i]->setObjectName(QString::fromLatin1(names[i]));
        m_pages->addTab(m_pageWidgets[i], captions[i]);
        m_pages->setTabVisible(i, false);
    }
    // The overview is added last, so its tab index is PageCount, the index applyModule uses to
    // show it.
    m_overview = new OverviewPage(m_ctx, m_pages);
    m_overview->setObjectName(QStringLiteral("TabOverview"));
    connect(m_overview, &OverviewPage::dataChanged, this, &TFormMain::refreshPages);
    connect(this, &TFormMain::pagesRefreshed, m_overview, &OverviewPage::reloadWhenShown);
    m_pages->addTab(m_overview, QStringLiteral("经营概况"));
    m_pages->setTabVisible(PageCount, false);
    // F5 reads every page again, as after a change made elsewhere.
    auto *refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    refresh->setObjectName(QStringLiteral("ShortcutRefresh"));
    connect(refresh, &QShortcut::activated, this, &TFormMain::refreshPages);
    // Ctrl+PgDown / Ctrl+Tab and Ctrl+PgUp / Ctrl+Shift+Tab go to the next or the
    // previous page of the module from anywhere in the window.
    for (const auto &[keys, step] :
         {std::pair{QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_PageDown),
                                        QKeySequence(Qt::CTRL | Qt::Key_Tab)},
                    1},
          std::pair{QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_PageUp),
                                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)},
                    -1}}) {
        for (const QKeySequence &key : keys)
            connect(new QShortcut(key, this), &QShortcut::activated, this, [this, step] {
                const int n = m_pages->count();
                for (int i = 1; i < n; ++i) {
                    // The double modulo keeps the index in range for a negative step: with 12
                    // tabs, current tab 0 and step -1, i = 1 gives ((0 - 1) % 12 + 12) % 12 = 11;
                    // if no other tab is visible the current one stays.
                    const int next = ((m_pages->currentIndex() + step * i) % n + n) % n;
                    if (m_pages->isTabVisible(next)) {
                        m_pages->setCurrentIndex(next);
                        return;
                    }
                }
            });
    }
    // F2, Ctrl+F and Ctrl+P press the shown page's "新增…", search and print buttons.
    const std::pair<QKeySequence, QString> pageKeys[] = {{keyNew(), QStringLiteral("ButtonNew")},
                                                         {keySearch(), QStringLiteral("ButtonSearch")},
                                                         {keyPrint(), QStringLiteral("ButtonPrint")}};
    for (const auto &[key, name] : pageKeys) {
        // Each shortcut presses the named button of whichever page is current at the time of the
        // key; mid(6) drops "Button", so "ButtonNew" names its shortcut "ShortcutNew".
        bindKeyToNamed(this, key, name, [this] {
            return m_pages->currentWidget();
        })->setObjectName(QStringLiteral("Shortcut") + name.mid(6));
        // The bound of PageCount includes the overview, so every matching button on every tab, the
        // overview too, is passed to nameKey with its key.
        for (int i = 0; i <= PageCount; ++i)
            for (QAbstractButton *b : m_pages->widget(i)->findChildren<QAbstractButton *>(name))
                nameKey(b, key);
    }
}

QWidget *TFormMain::goodsReportContainer() const
{
    return m_goodsReport;
}

void TFormMain::showGoodsReport(const goodsreports::BillCriteria &criteria)
{
    m_goodsReport->run(criteria);
    m_pages->setCurrentIndex(PageGoodsReport);
}

QWidget *TFormMain::moneyReportContainer() const
{
    return m_moneyReport;
}

void TFormMain::showMoneyReport(const money::MoneyCriteria &criteria)
{
    m_moneyReport->run(criteria);
    // The report is run whatever the module, but its tab is made current only when the module
    // shows it.
    if (m_pages->isTabVisible(PageMoneyReport))
        m_pages->setCurrentIndex(PageMoneyReport);
}

CardPage *TFormMain::cardPage(int pageIndex) const
{
    // Finds a card page by its tab index; any other page gives null, which the loops in
    // applyModule use to skip non-card pages.
    for (CardPage *c : m_cards)
        if (c && m_pages->indexOf(c) == pageIndex)
            return c;
    return nullptr;
}

bool TFormMain::defaultChooser()
{
    TFormDBChose chooser(m_ctx, this);
    return chooser.exec() == QDialog::Accepted;
}

bool TFormMain::defaultNavigator()
{
    TFormLogin navigator(m_ctx, this);
    return navigator.exec() == QDialog::Accepted;
}

// Opens the master file, then the last account set or the chooser, then sets the date, layout and
// module; false means the program should not go on.
bool TFormMain::startUp()
{
    Session &s = m_ctx.session;
    const QString master = s.programFolder + QStringLiteral("TallyHouse.MDB");
    // Without the master file nothing can start: the error names the hotline read from the online
    // section of the settings.
    if (!QFile::exists(master)) {
        const QString phone = m_ctx.settings().read(keys::kOnline, QStringLiteral("Hotline"));
        m_ctx.prompt.error(QStringLiteral("数据库文件丢失，请联系塔利软件有限公司") + phone);
        return false;
    }
    Outcome o = m_ctx.db.open(master);
    if (!o) {
        m_ctx.prompt.failure(o);
        return false;
    }
    // captionSuffix is emptied here and added to the title below if opening a set fills it.
    s.defaultSetFolder = QStringLiteral("[RunPath]\\DataBase\\");
    s.captionSuffix.clear();
    tellFailedAutoBackup();

    const Settings settings = m_ctx.settings();
    bool opened = false;
    // Unless the login mode asks for the chooser every time, the set used last is opened again
    // when its file still exists.
    if (settings.value(keys::kLoginMode) != keys::kLoginModeChooser) {
        const QString last = settings.value(keys::kLoginDatabase);
        if (!last.isEmpty() && QFile::exists(last)) {
            QString why;
            // The file is checked first; a file that is no account set becomes a failed outcome
            // carrying the reason and the path.
            o = accountsets::isAccountSetFile(last, &why)
                    ? m_ctx.db.open(last)
                    : Outcome::fail(QStringLiteral("上次登录的帐套文件无法使用（%1）：%2").arg(why, last));
            if (o)
                o = schemaupgrade::upgrade(m_ctx.db);
            if (o) {
                // Old recycle-bin entries are purged as the set opens, by the days kept in the
                // settings file.
                bin::purgeOnOpen(m_ctx.db, m_ctx.session.settingsFile);
                opened = true;
            } else {
                // The file is there but is no database: say so, then let the user choose.
                m_ctx.prompt.failure(o);
                // The master database is opened again so the chooser starts from it; if even that
                // fails, startUp gives up.
                if (!(o = m_ctx.db.open(master))) {
                    m_ctx.prompt.failure(o);
                    return false;
                }
            }
        }
    }
    // The chooser is shown whenever no set is open yet; cancelling it ends startUp with false.
    if (!opened && !showChooser())
        return false;

    if (!s.captionSuffix.isEmpty())
        setWindowTitle(kCaption + QStringLiteral(" - ") + s.captionSuffix);
    // Starting on today's date refreshes the pages and the status bar; applyModule then runs the
    // navigator.
    setWorkingDate(QDate::currentDate());
    applyScreenLayout(false);
    if (!applyModule())
        return false;
    // Bills that a killed window left unsaved, offered once the user has signed in.
    if (goods::offerUnfinishedBills(m_ctx, this))
        refreshPages();
    return true;
}

void TFormMain::tellFailedAutoBackup()
{
    // A backup failure recorded at the last close is shown once, and the key is then cleared so
    // the next start is quiet.
    const Settings settings = m_ctx.settings();
    const QString failed = settings.value(keys::kAutoBackupFailed);
    if (failed.isEmpty())
        return;
    m_ctx.prompt.warn(maintenance::kMsgAutoBackupFailed + failed +
                      QStringLiteral("\n请检查“数据库备份”文件夹所在的磁盘，并在“数据维护”中手工备份一次。"));
    settings.setValue(keys::kAutoBackupFailed, QString());
}

void TFormMain::autoBackupOnLeaving()
{
    const Settings settings = m_ctx.settings();
    const QString set = m_ctx.db.path();
    const QString master = m_ctx.session.programFolder + QStringLiteral("TallyHouse.MDB");
    // A server set is copied into a file from data maintenance ("下载"); its
    // server keeps its own backups.
    if (settings.value(keys::kAutoBackup) == QLatin1String("0") || set.isEmpty() || m_ctx.db.isServer() ||
        QFileInfo(set).absoluteFilePath() == QFileInfo(master).absoluteFilePath())
        return;
    // The copy reads the set through a connection of its own on a worker, so the
    // window keeps painting while a large book is copied and checked.
    Outcome o;
    // The session, set path and time are captured by value for the worker; the outcome is captured
    // by reference, and the wait below ends before it is read.
    const Session session = m_ctx.session;
    const QDateTime now = QDateTime::currentDateTime();
    QThread *worker =
        QThread::create([&o, session, set, now] { o = maintenance::autoBackup(session, set, now); });
    // With an empty cancel text and a 0 to 0 range the dialog is a busy indicator without a cancel
    // button, and it appears only if the work lasts over 300 ms.
    QProgressDialog progress(QStringLiteral("正在自动备份帐套，请稍候……"), QString(), 0, 0, this);
    progress.setWindowTitle(QStringLiteral("自动备份"));
    progress.setMinimumDuration(300);
    progress.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // When the worker has already finished there is no finished signal left to quit the loop, so
    // the loop is entered only while it runs.
    if (!worker->isFinished())
        loop.exec();
    worker->wait();
    delete worker;
    progress.close();
    if (!o) {
        // The failure line holds the time, the message and any detail in full-width parentheses,
        // made one line and cut to 300 characters before it is stored for the next start.
        QString why = now.toString(QStringLiteral("yyyy-MM-dd hh:mm ")) + o.message;
        if (!o.detail.isEmpty())
            why += QStringLiteral("（") + o.detail + QStringLiteral("）");
        // One line, short enough for the settings file.
        settings.setValue(keys::kAutoBackupFailed, why.simplified().left(300));
    }
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    // The backup runs before the base class handles the close, so the window stays up while it
    // copies.
    autoBackupOnLeaving();
    QMainWindow::closeEvent(event);
}

void TFormMain::setPageVisible(int index, bool visible)
{
    m_pages->setTabVisible(index, visible);
}

bool TFormMain::applyModule()
{
    // A navigator left without a module still updates the status bar, since the signed-in user may
    // have changed.
    if (!showNavigator()) {
        m_status->showState(m_ctx.db, m_ctx.session); // a sign-in without a module
        return false;
    }
    Session &s = m_ctx.session;
    const QString &m = s.module;
    using namespace modules;

    QList<int> visible;
    QList<int> reset;
    // partnerType is set only for buy (0) and sell (1); refreshPages uses it to choose the
    // supplier or the customer card page.
    if (m == kBuy) {
        visible = {PageSuppliers, PageGoodsBills, PageGoodsReport, PageMoneyBills, PageMoneyReport};
        s.partnerType = 0;
        reset = {PageSuppliers, PageGoodsBills, PageMoneyBills};
    } else if (m == kSell) {
        visible = {PageCustomers, PageGoodsBills, PageGoodsReport, PageMoneyBills, PageMoneyReport};
        s.partnerType = 1;
        reset = {PageCustomers, PageGoodsBills, PageMoneyBills};
    } else if (m == kStore) {
        visible = {PageStock, PageProducts};
        reset = {PageStock};
    } else if (m == kMoney) {
        visible = {PageAccounts, PageMoneyBills, PageMoneyReport};
        reset = {PageAccounts, PageMoneyBills};
    } else if (m == kSetting) {
        // Settings and maintenance show the same two pages, but each module makes its own page the
        // first and so the current one.
        visible = {PageSettings, PageMaintenance};
    } else if (m == kMaintain) {
        visible = {PageMaintenance, PageSettings};
    }

    // Show the module's pages before hiding the others, so the tab bar never empties.
    for (int i : visible)
        setPageVisible(i, true);
    for (int i = 0; i < PageCount; ++i)
        if (!visible.contains(i))
            setPageVisible(i, false);
    // The business modules open on the overview for users who may see its figures.
    const bool overview = s.rights.reports && (m == kBuy || m == kSell || m == kStore || m == kMoney);
    m_pages->setTabVisible(PageCount, overview);
    if (overview) {
        m_pages->setCurrentIndex(PageCount);
        m_overview->reloadWhenShown();
    } else if (!visible.isEmpty())
        m_pages->setCurrentIndex(visible.first());

    // Reset card pages go back to their first page, both in the shared page counter and on screen.
    for (int i : reset) {
        if (CardPage *c = cardPage(i)) {
            m_ctx.ui.cardPage[c->kind()] = 0;
            c->resetPage();
        }
    }
    // View preferences of the module's card pages.
    for (int i : visible)
        if (CardPage *c = cardPage(i))
            c->loadPreferences();
    if (m == kBuy)
        m_cards[CardPage::MoneyBills]->setMoneyKindChoice(2, false);
    else if (m == kSell)
        m_cards[CardPage::MoneyBills]->setMoneyKindChoice(1, false);
    else if (m == kMoney)
        m_cards[CardPage::MoneyBills]->setMoneyKindChoice(3, true);

    // Rights are applied to all six card pages, shown or not, and to the product list and reports.
    for (CardPage *c : m_cards)
        c->applyRights(m);
    m_stockList->applyRights(m);
    m_goodsReport->applyRights(m);
    m_moneyReport->applyModule(m);

    // Buy, sell and money reload through refreshPages; store, settings and maintenance load their
    // own pages directly.
    if (m == kBuy || m == kSell || m == kMoney) {
        refreshPages();
    } else if (m == kStore) {
        m_cards[CardPage::Stock]->reload();
        m_stockList->reloadWhenShown();
    } else if (m == kSetting || m == kMaintain) {
        m_settings->load();
        m_maintenance->load();
    }

    // The status bar is set again here because the store, settings and maintenance branches do not
    // go through refreshPages.
    m_status->showState(m_ctx.db, m_ctx.session);
    if (m == kBuy || m == kSell)
        maybeShowBillStyle();
    return true;
}

void TFormMain::maybeShowBillStyle()
{
    // The flag is cleared before the query, so even a failed read is not tried again in this
    // window.
    if (!m_ctx.ui.billStylePending)
        return;
    m_ctx.ui.billStylePending = false;
    Query q(m_ctx.db);
    // When the stored company value is “否” the bill style window is shown.
    const QVariant v = q.scalar(QStringLiteral("SELECT CompanyValue FROM Company WHERE CompanyIndex = 5"), {},
                                QVariant(), kMsgOpenFailed);
    if (!q.outcome()) {
        m_ctx.prompt.error(q.outcome().message);
        return;
    }
    if (v.toString() == QStringLiteral("否"))
        showBillStyle();
}

void TFormMain::refreshPages()
{
    const QString &m = m_ctx.session.module;
    using namespace modules;
    // Signed in again and the navigator left without a module: the pages of the last
    // module are still shown, so every card page is kept current, whoever signed in
    // (reloading nothing would leave figures of another working date on view).
    const bool finance = m == kUserSignedIn || m == kAdminSignedIn;
    if (finance || m == kBuy || m == kSell) {
        // partnerType 1 reloads the customer card page, any other value the supplier page.
        m_cards[m_ctx.session.partnerType == 1 ? CardPage::Customers : CardPage::Suppliers]->reload();
        m_cards[CardPage::GoodsBills]->reload();
        m_cards[CardPage::MoneyBills]->reload();
    }
    if (finance || m == kStore) {
        m_cards[CardPage::Stock]->reload();
        m_stockList->reloadWhenShown();
    }
    if (finance || m == kMoney) {
        m_cards[CardPage::Accounts]->reload();
        m_cards[CardPage::MoneyBills]->reload();
    }
    // Every module change, sign-in and working-date change ends in a refresh.
    m_status->showState(m_ctx.db, m_ctx.session);
    emit pagesRefreshed();
}

void TFormMain::applyScreenLayout(bool maximized)
{
    m_ctx.ui.maximized = maximized;
    // Only the 1024 and 1440 screen modes change the grid, the side strip and the window size; in
    // any other mode this only refreshes.
    const QString mode = m_ctx.settings().value(keys::kScreenPixel);
    if (mode == keys::kScreen1024 || mode == keys::kScreen1440) {
        m_grid = gridFor(mode, maximized);
        loadSideBarPicture();
        for (CardPage *c : m_cards)
            c->setGrid(m_grid.width(), m_grid.height());
        // The window is resized only when not maximized; m_inLayout makes changeEvent ignore state
        // changes raised by that resize.
        if (!maximized && !isMaximized()) {
            m_inLayout = true;
            if (mode == keys::kScreen1440)
                resize(1028, 742);
            else
                resize(792, 571);
            m_inLayout = false;
        }
    }
    refreshPages();
}

void TFormMain::loadSideBarPicture()
{
    const QString mode = m_ctx.settings().value(keys::kScreenPixel);
    int level = 0;
    // The picture level is 1 for 1024 normal, 2 for 1024 maximized or 1440 normal, and 3 for 1440
    // maximized; with the panel open in 1440 maximized the file is Res/LeftBar3.bmp, and level 1
    // adds no number.
    if (mode == keys::kScreen1024)
        level = m_ctx.ui.maximized ? 2 : 1;
    else if (mode == keys::kScreen1440)
        level = m_ctx.ui.maximized ? 3 : 2;
    if (level == 0)
        return;
    const QString suffix = level == 1 ? QString() : QString::number(level);
    m_sideBarFile = QStringLiteral("Res/%1%2.bmp")
                        .arg(m_leftOpen ? QStringLiteral("LeftBar") : QStringLiteral("RightBar"), suffix);
    m_sideBar->setPixmap(QPixmap(m_ctx.session.programFolder + m_sideBarFile));
}

void TFormMain::toggleLeftPanel()
{
    // Folding hides the panel and sets its width to 0; the strip then switches between the LeftBar
    // and RightBar pictures.
    m_leftOpen = !m_leftOpen;
    m_left->setFixedWidth(m_leftOpen ? kLeftPanelWidth : 0);
    m_left->setVisible(m_leftOpen);
    loadSideBarPicture();
}

void TFormMain::setWorkingDate(const QDate &date)
{
    m_ctx.session.workingDate = date;
    // The picker's signals are blocked while it is set, so its dateChanged handler does not call
    // back here.
    if (m_date->date() != date) {
        const QSignalBlocker block(m_date);
        m_date->setDate(date);
    }
    refreshPages();
}

void TFormMain::stepWorkingDate(int days)
{
    setWorkingDate(m_ctx.session.workingDate.addDays(days));
}

void TFormMain::runNavigatorButton()
{
    const QString before = m_ctx.session.currentUser;
    // The window closes only when the navigator left without a module and a different user signed
    // in; the same user keeps the pages already shown.
    if (!applyModule() && m_ctx.session.currentUser != before)
        close();
}

void TFormMain::backup()
{
    m_maintenance->backup();
}

void TFormMain::onlineService()
{
    online::showOnlineService(m_ctx, this);
}

void TFormMain::contactSales()
{
    online::contactSales(m_ctx);
}

void TFormMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // State changes raised by applyScreenLayout's own resize, and all other change events, are
    // ignored.
    if (event->type() != QEvent::WindowStateChange || m_inLayout)
        return;
    auto *e = static_cast<QWindowStateChangeEvent *>(event);
    const bool wasMax = e->oldState() & Qt::WindowMaximized;
    const bool isMax = windowState() & Qt::WindowMaximized;
    // Maximizing in a known mode caps the window at that mode's size and lays it out maximized;
    // leaving the maximized state lifts the cap and lays it out normally, in any mode.
    if (isMax && !wasMax) {
        const QString mode = m_ctx.settings().value(keys::kScreenPixel);
        if (mode == keys::kScreen1024) {
            setMaximumSize(1028, 742);
            applyScreenLayout(true);
        } else if (mode == keys::kScreen1440) {
            setMaximumSize(1440, 874);
            applyScreenLayout(true);
        }
    } else if (!isMax && wasMax) {
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        applyScreenLayout(false);
    }
}

} // namespace th
