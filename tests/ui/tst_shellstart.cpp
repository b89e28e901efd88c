// The main window: start-up sequence, module arrangement by the navigator's
// choice, the once-per-run bill style prompt, the working date and the layout,
// the status bar, and Chinese dates and dialogs under any system locale.
#include "core/common/settings.h"
#include "core/db/query.h"
#include "support/shellfolder.h"
#include "ui/cards/cardpage.h"
#include "ui/main/mainstatusbar.h"
#include "ui/main/tformmain.h"
#include "ui/shared/chineselocale.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace th;
using th::shelltest::ProgramFolder;

namespace {

// A program folder, its context and a main window whose chooser and navigator
// are scripted: the chooser opens the demonstration set, the navigator signs in
// `user` and picks `module`.
struct Shell {
    // Members are initialised in declaration order, so the folder and the prompt must come before
    // ctx, which is built from pf's database and session and from prompt.
    ProgramFolder pf;
    // Records every message and question the code under test shows; tests read them back through
    // messages(), lastMessage() and shown, and script yes/no replies through answers.
    ScriptedPrompt prompt;
    AppContext ctx{pf.db(), pf.session, prompt};
    // Created in the constructor body so that the three hooks can be installed on it straight
    // away, before any test calls startUp().
    std::unique_ptr<TFormMain> main;
    // Counts calls to the showChooser hook; tests compare it with 0 or 1 to tell whether start-up
    // went through the chooser.
    int chooserShown = 0;
    // When false, the chooser hook returns false without opening anything, as if the user closed
    // the chooser.
    bool chooserOpens = true;
    int navigatorShown = 0;
    // Read by the navigator hook at each call, so a test may change it between navigator runs; an
    // empty value makes the hook report that the navigator was left without a module.
    QString module = modules::kSell;
    QString user = kUserAdmin;
    // Rights string passed to signIn; it includes 经营报表, which the module tests need for the 经营概况
    // page to appear.
    QString range = QStringLiteral("新增单据，修改单据，删除单据，数据总览，经营报表");
    // Counts calls to showBillStyle, the only trace the bill style prompt leaves.
    int billStyleShown = 0;

    Shell()
    {
        // Each hook below captures this, so a Shell must outlive the window it owns; main is a
        // member, so that holds.
        main = std::make_unique<TFormMain>(ctx);
        // Scripted chooser: it counts itself, fails when chooserOpens is false or the demo file
        // will not open, and otherwise sets the caption suffix that chooserByLoginMode expects
        // after " - " in the window title.
        main->showChooser = [this] {
            ++chooserShown;
            if (!chooserOpens)
                return false;
            if (!pf.db().open(pf.path(QStringLiteral("DataBase/软件演示帐套.ddb"))).ok)
                return false;
            pf.session.captionSuffix = QStringLiteral("演示提示");
            return true;
        };
        // Scripted navigator: it counts itself, returns false for an empty module, and otherwise
        // signs in user with range and stores module in the session, just as a real module choice
        // would.
        main->showNavigator = [this] {
            ++navigatorShown;
            if (module.isEmpty())
                return false;
            pf.session.signIn(user, range);
            pf.session.module = module;
            return true;
        };
        // The bill style window is not opened here; the call is only counted.
        main->showBillStyle = [this] { ++billStyleShown; };
    }
    // A fresh Settings object on the session's settings file each time, so writes made before
    // startUp() are seen by the window.
    Settings settings() const { return Settings(pf.session.settingsFile); }
    // Captions of the visible tabs in index order; hidden tabs are skipped, so the result is the
    // page arrangement the current module produces.
    QStringList visibleTabs() const
    {
        QStringList out;
        for (int i = 0; i < main->pages()->count(); ++i)
            if (main->pages()->isTabVisible(i))
                out << main->pages()->tabText(i);
        return out;
    }
};

} // namespace

class TestShellStart : public QObject {
    Q_OBJECT

private slots:
    // With the master file gone, startUp() must fail at once with a single message, before the
    // chooser or the navigator is shown.
    void missingMasterEndsWithMessage()
    {
        Shell s;
        // QFile::remove returns false for a file that is not there, so this also checks that the
        // fixture folder really had the master file.
        QVERIFY(QFile::remove(s.pf.path(QStringLiteral("TallyHouse.MDB"))));
        // Closed after the removal, so start-up has to find the file itself rather than reuse an
        // open connection.
        s.pf.db().close();
        // The hotline value stored under kOnline is what the expected message ends with, which
        // shows that start-up reads it from the settings file.
        QVERIFY(s.settings().write(keys::kOnline, QStringLiteral("Hotline"), QStringLiteral("0571-1234567")));
        QVERIFY(!s.main->startUp());
        QCOMPARE(s.prompt.messages(),
                 QStringList({QStringLiteral("数据库文件丢失，请联系塔利软件有限公司0571-1234567")}));
        QCOMPARE(s.chooserShown, 0);
        QCOMPARE(s.navigatorShown, 0);
    }

    // Rows: an absent key and the chooser mode both show the chooser; the automatic mode with an
    // existing last set skips it, and the title then has no suffix because only the chooser hook
    // sets captionSuffix; the automatic mode with a missing file falls back to the chooser.
    void chooserByLoginMode_data()
    {
        QTest::addColumn<QString>("mode");    // empty: key absent
        QTest::addColumn<QString>("lastSet"); // LoginDatabase, relative to the folder; empty: absent
        QTest::addColumn<bool>("chooser");
        QTest::addColumn<QString>("caption");
        QTest::newRow("mode absent") << ""
                                     << "DataBase/软件演示帐套.ddb" << true << "塔利进销存 - 演示提示";
        QTest::newRow("chooser mode")
            << keys::kLoginModeChooser << "DataBase/软件演示帐套.ddb" << true << "塔利进销存 - 演示提示";
        QTest::newRow("automatic") << keys::kLoginModeAuto << "DataBase/软件演示帐套.ddb" << false
                                   << "塔利进销存";
        QTest::newRow("automatic, file gone")
            << keys::kLoginModeAuto << "DataBase/已删除.ddb" << true << "塔利进销存 - 演示提示";
    }
    void chooserByLoginMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, lastSet);
        QFETCH(bool, chooser);
        QFETCH(QString, caption);
        Shell s;
        if (!mode.isEmpty())
            QVERIFY(s.settings().setValue(keys::kLoginMode, mode));
        // LoginDatabase holds an absolute path, built with pf.path from the row's relative name.
        QVERIFY(s.settings().setValue(keys::kLoginDatabase, s.pf.path(lastSet)));
        QVERIFY(s.main->startUp());
        QCOMPARE(s.chooserShown, chooser ? 1 : 0);
        QCOMPARE(s.main->windowTitle(), caption);
        // Every row ends with the demonstration set open, either reopened automatically or opened
        // by the chooser hook.
        QCOMPARE(s.pf.db().path(), s.pf.path(QStringLiteral("DataBase/软件演示帐套.ddb")));
        // A missing last set falls back to the chooser without any message, unlike the foreign
        // file in the next test.
        QCOMPARE(s.prompt.messages(), QStringList());
        // The working date starts as today whichever way the set was opened.
        QCOMPARE(s.pf.session.workingDate, QDate::currentDate());
    }

    // In automatic mode a database that opens but is not an account set gives one message
    // containing 无法使用, and the chooser then opens the demonstration set.
    void automaticWithForeignFileFallsBackToChooser()
    {
        Shell s;
        QVERIFY(s.settings().setValue(keys::kLoginMode, keys::kLoginModeAuto));
        // A database, but the master list and not an account set.
        QVERIFY(s.settings().setValue(keys::kLoginDatabase, s.pf.path(QStringLiteral("TallyHouse.MDB"))));
        QVERIFY(s.main->startUp());
        QCOMPARE(s.chooserShown, 1);
        QCOMPARE(s.prompt.messages().size(), 1);
        QVERIFY(s.prompt.lastMessage().contains(QStringLiteral("无法使用")));
        QCOMPARE(s.pf.db().path(), s.pf.path(QStringLiteral("DataBase/软件演示帐套.ddb")));
    }

    // Two exits: a chooser that does not open a set ends start-up before the navigator is shown; a
    // navigator left without a module ends it after exactly one showing.
    void leavingChooserOrNavigatorEnds()
    {
        Shell a;
        a.chooserOpens = false;
        QVERIFY(!a.main->startUp());
        QCOMPARE(a.navigatorShown, 0);

        Shell b;
        b.module.clear();
        QVERIFY(!b.main->startUp());
        QCOMPARE(b.navigatorShown, 1);
    }

    // partnerType holds the value the module must leave in the session, or -1 when the module must
    // not touch it; active is the caption of the page shown first.
    void moduleArrangesPages_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("active");
        QTest::addColumn<int>("partnerType");
        // The business modules open on "经营概况" for a user with "经营报表".
        QTest::newRow("purchase") << modules::kBuy
                                  << QStringList{"供应商管理", "货品单据",     "货品单据报表",
                                                 "财务单据",   "财务单据报表", "经营概况"}
                                  << "经营概况" << 0;
        QTest::newRow("sales") << modules::kSell << QStringList{"客户管理", "货品单据",     "货品单据报表",
                                                                "财务单据", "财务单据报表", "经营概况"}
                               << "经营概况" << 1;
        QTest::newRow("stock") << modules::kStore << QStringList{"仓库管理", "商品信息", "经营概况"}
                               << "经营概况" << -1;
        QTest::newRow("finance") << modules::kMoney
                                 << QStringList{"帐户管理", "财务单据", "财务单据报表", "经营概况"}
                                 << "经营概况" << -1;
        QTest::newRow("settings") << modules::kSetting << QStringList{"软件设置", "数据维护"} << "软件设置"
                                  << -1;
        QTest::newRow("maintenance") << modules::kMaintain << QStringList{"软件设置", "数据维护"}
                                     << "数据维护" << -1;
    }
    void moduleArrangesPages()
    {
        QFETCH(QString, module);
        QFETCH(QStringList, tabs);
        QFETCH(QString, active);
        QFETCH(int, partnerType);
        Shell s;
        s.module = module;
        // Seeded with 7 so that a module that does not set partnerType can be told apart from one
        // that sets it to 0 or 1.
        s.pf.session.partnerType = 7; // "unchanged" shows as 7
        QVERIFY(s.main->startUp());
        QCOMPARE(s.visibleTabs(), tabs);
        QCOMPARE(s.main->pages()->tabText(s.main->pages()->currentIndex()), active);
        // For example, "stock" has -1, so 7 must remain; "sales" must have set 1.
        QCOMPARE(s.pf.session.partnerType, partnerType < 0 ? 7 : partnerType);
        QCOMPARE(s.pf.session.module, module);
    }

    // The bill style window comes at most once per run, in the purchase or sales
    // module only, and only while Company row 5 says "否".
    void billStylePromptOncePerRun_data()
    {
        // row5 is written into CompanyValue of Company row 5; modules are entered one after
        // another without restarting the window.
        QTest::addColumn<QString>("row5");
        QTest::addColumn<QStringList>("modules");
        QTest::addColumn<int>("shown");
        QTest::newRow("sales twice") << "否" << QStringList{modules::kSell, modules::kSell} << 1;
        QTest::newRow("purchase then sales") << "否" << QStringList{modules::kBuy, modules::kSell} << 1;
        QTest::newRow("stock never") << "否" << QStringList{modules::kStore, modules::kMoney} << 0;
        // The stock module does not use up the single prompt, so the sales module that follows
        // still gets it.
        QTest::newRow("stock, then sales") << "否" << QStringList{modules::kStore, modules::kSell} << 1;
        QTest::newRow("style confirmed") << "是" << QStringList{modules::kSell, modules::kBuy} << 0;
    }
    void billStylePromptOncePerRun()
    {
        QFETCH(QString, row5);
        QFETCH(QStringList, modules);
        QFETCH(int, shown);
        Shell s;
        s.module = modules.first();
        QVERIFY(s.main->startUp());
        // exec returns the number of rows changed; 1 proves that Company row 5 exists and now
        // holds row5.
        Query q(s.pf.db());
        QVERIFY(q.exec(QStringLiteral("UPDATE Company SET CompanyValue = ? WHERE CompanyIndex = 5"),
                       {row5}) == 1);
        // The first module was entered before row 5 was set; start again with it in place.
        s.ctx.ui.billStylePending = true;
        // The count is cleared so that the start-up entry, made before row 5 was set, does not
        // count.
        s.billStyleShown = 0;
        // applyModule is called for each module in turn on the same window, so the count covers
        // module switches within one run.
        for (const QString &m : modules) {
            s.module = m;
            QVERIFY(s.main->applyModule());
        }
        QCOMPARE(s.billStyleShown, shown);
    }

    // The leap-year row steps from 1 March 2024 back to 29 February; the others cross into 28
    // February and into the next year.
    void workingDateStepsAcrossMonthEnd_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("step");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("1 March back, leap year") << QDate(2024, 3, 1) << -1 << QDate(2024, 2, 29);
        QTest::newRow("1 March back") << QDate(2025, 3, 1) << -1 << QDate(2025, 2, 28);
        QTest::newRow("31 December forward") << QDate(2025, 12, 31) << 1 << QDate(2026, 1, 1);
    }
    void workingDateStepsAcrossMonthEnd()
    {
        QFETCH(QDate, start);
        QFETCH(int, step);
        QFETCH(QDate, expected);
        Shell s;
        QVERIFY(s.main->startUp());
        // Created after startUp(), so refreshes made during start-up are not counted.
        QSignalSpy refreshed(s.main.get(), &TFormMain::pagesRefreshed);
        auto *picker = s.main->findChild<QDateEdit *>(QStringLiteral("DateWork"));
        QVERIFY(picker);
        // Changing the picker alone must update the session date and refresh the pages exactly
        // once.
        picker->setDate(start);
        QCOMPARE(s.pf.session.workingDate, start);
        QCOMPARE(refreshed.count(), 1);
        // The sign of step chooses the button: -1 gives ButtonDayBack, 1 gives ButtonDayForward.
        auto *button = s.main->findChild<QToolButton *>(step < 0 ? QStringLiteral("ButtonDayBack")
                                                                 : QStringLiteral("ButtonDayForward"));
        QVERIFY(button);
        button->click();
        QCOMPARE(s.pf.session.workingDate, expected);
        // The picker follows a date changed by the button, and the second refresh (count 2) comes
        // from the button's step.
        QCOMPARE(picker->date(), expected);
        QCOMPARE(refreshed.count(), 2);
    }

    // F5 reads the pages again.
    void refreshKey()
    {
        Shell s;
        QVERIFY(s.main->startUp());
        // Shown and active because window shortcuts such as F5 are delivered only to the active
        // window.
        s.main->show();
        s.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.main.get()));
        QSignalSpy refreshed(s.main.get(), &TFormMain::pagesRefreshed);
        QTest::keyClick(s.main.get(), Qt::Key_F5);
        QCOMPARE(refreshed.count(), 1);
    }

    // F2, Ctrl+F and Ctrl+P press the button of the page on screen, and only it.
    void pageKeys_data()
    {
        // page is a TFormMain page index stored as int; button is the object name of the one
        // button the key must press.
        QTest::addColumn<int>("page");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("button"); // empty: the page has none
        QTest::newRow("new customer")
            << int(TFormMain::PageCustomers) << QKeySequence(Qt::Key_F2) << "ButtonNew";
        QTest::newRow("new bill") << int(TFormMain::PageGoodsBills) << QKeySequence(Qt::Key_F2)
                                  << "ButtonNew";
        QTest::newRow("customer search")
            << int(TFormMain::PageCustomers) << QKeySequence(Qt::CTRL | Qt::Key_F) << "ButtonSearch";
        QTest::newRow("bill report search")
            << int(TFormMain::PageGoodsReport) << QKeySequence(Qt::CTRL | Qt::Key_F) << "ButtonSearch";
        QTest::newRow("bill report print")
            << int(TFormMain::PageGoodsReport) << QKeySequence(Qt::CTRL | Qt::Key_P) << "ButtonPrint";
        QTest::newRow("no search on bill cards")
            << int(TFormMain::PageGoodsBills) << QKeySequence(Qt::CTRL | Qt::Key_F) << "";
    }
    void pageKeys()
    {
        QFETCH(int, page);
        QFETCH(QKeySequence, key);
        QFETCH(QString, button);
        Shell s;
        QVERIFY(s.main->startUp());
        // The page is chosen and then checked to be visible in the default sales module; a hidden
        // page would make the key test meaningless.
        s.main->pages()->setCurrentIndex(page);
        QVERIFY(s.main->pages()->isTabVisible(page));
        // Only the presses are counted: what each button does is tested with its page.
        QList<QPair<QAbstractButton *, std::shared_ptr<QSignalSpy>>> spies;
        // Every button with these names anywhere in the window is included, including the ones on
        // the other pages, so a key that pressed the wrong page's button would be caught.
        for (const char *name : {"ButtonNew", "ButtonSearch", "ButtonPrint"})
            for (QAbstractButton *b : s.main->findChildren<QAbstractButton *>(QLatin1String(name))) {
                // Disconnecting every receiver of clicked stops the buttons from acting, so a
                // press only shows up in the spy.
                QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
                // shared_ptr keeps each spy alive in the list; the spies stay attached to their
                // buttons until the end of the test.
                spies.append({b, std::make_shared<QSignalSpy>(b, &QAbstractButton::clicked)});
            }
        s.main->show();
        s.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.main.get()));
        QTest::keySequence(s.main.get(), key);
        QStringList pressed; // page caption / button name
        QTabWidget *pages = s.main->pages();
        // For each button that was clicked, the page containing it is found and "caption/name" is
        // recorded; the spy->count() test skips the buttons that were not pressed.
        for (const auto &[b, spy] : spies)
            for (int i = 0; spy->count() && i < pages->count(); ++i)
                if (pages->widget(i)->isAncestorOf(b))
                    pressed << pages->tabText(i) + QLatin1Char('/') + b->objectName();
        const QString where = s.main->pages()->tabText(page) + QLatin1Char('/');
        // For example, "new customer" must record exactly 客户管理/ButtonNew; "no search on bill
        // cards" must record nothing at all.
        QCOMPARE(pressed, button.isEmpty() ? QStringList() : QStringList{where + button});
    }

    // A passing note (an export, a link) is shown in the set name's place; the
    // user, module and date stay.
    void statusNoteIsShown()
    {
        Shell s;
        QVERIFY(s.main->startUp());
        s.main->show();
        // isVisible() on the labels is only meaningful once the window is shown, hence the wait
        // for exposure.
        QVERIFY(QTest::qWaitForWindowExposed(s.main.get()));
        auto *set = s.main->findChild<QLabel *>(QStringLiteral("StatusSet"));
        auto *user = s.main->findChild<QLabel *>(QStringLiteral("StatusUser"));
        QVERIFY(set->isVisible());
        // The path is only sample text for the note.
        s.ctx.showStatusNote(QStringLiteral("已导出到“/tmp/a.xlsx”"));
        QVERIFY(!set->isVisible());
        QVERIFY(user->isVisible());
        // Clearing the status bar's message must bring the set name back, so the note does not
        // outlast the message.
        s.main->statusBar()->clearMessage();
        QVERIFY(set->isVisible());
    }

    // Ctrl+PgDown / Ctrl+PgUp step through the module's pages from anywhere,
    // skipping the hidden ones and going round.
    void pageStepKeys()
    {
        Shell s;
        QVERIFY(s.main->startUp());
        s.main->show();
        s.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.main.get()));
        QTabWidget *pages = s.main->pages();
        pages->setCurrentIndex(TFormMain::PageCustomers);
        QStringList seen;
        // From 客户管理 in the sales module, three Ctrl+PgDown presses give 货品单据, 货品单据报表 and 财务单据;
        // three Ctrl+PgUp presses come back to 客户管理, and one more wraps round to the last visible
        // page, 经营概况.
        for (int i = 0; i < 3; ++i) {
            QTest::keySequence(s.main.get(), QKeySequence(Qt::CTRL | Qt::Key_PageDown));
            seen << pages->tabText(pages->currentIndex());
        }
        QTest::keySequence(s.main.get(), QKeySequence(Qt::CTRL | Qt::Key_PageUp));
        QTest::keySequence(s.main.get(), QKeySequence(Qt::CTRL | Qt::Key_PageUp));
        QTest::keySequence(s.main.get(), QKeySequence(Qt::CTRL | Qt::Key_PageUp));
        seen << pages->tabText(pages->currentIndex());
        QTest::keySequence(s.main.get(), QKeySequence(Qt::CTRL | Qt::Key_PageUp));
        seen << pages->tabText(pages->currentIndex());
        QCOMPARE(seen, (QStringList{"货品单据", "货品单据报表", "财务单据", "客户管理", "经营概况"}));
    }

    // Three navigator runs against the same window: no change, a module change, and a sign-in by
    // someone else without a module.
    void navigatorButton()
    {
        Shell s;
        QVERIFY(s.main->startUp());
        s.main->show();
        // Left without a module, same user: nothing else happens.
        s.module.clear();
        // The real button is clicked once here; the later steps call runNavigatorButton directly.
        s.main->findChild<QToolButton *>(QStringLiteral("ButtonNavigator"))->click();
        // Same user and no module: the window stays open and keeps its pages.
        QVERIFY(s.main->isVisible());
        // Another module: the window follows it.
        s.module = modules::kStore;
        s.main->runNavigatorButton();
        QCOMPARE(s.visibleTabs(), QStringList({QStringLiteral("仓库管理"), QStringLiteral("商品信息"),
                                               QStringLiteral("经营概况")}));
        // Somebody else signed in and left without a module: the program ends.
        s.main->showNavigator = [&s] {
            s.pf.session.signIn(QStringLiteral("别人"), QString());
            return false;
        };
        s.main->runNavigatorButton();
        QVERIFY(!s.main->isVisible());
    }

    // Grid is columns by rows of cards; the normal layout on 1440 matches the maximized layout on
    // 1024, and open and folded are the side bar pictures for the open and the folded left panel.
    void screenLayout_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<QSize>("grid");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("folded");
        QTest::newRow("1024 normal") << keys::kScreen1024 << false << QSize(3, 5) << "Res/LeftBar.bmp"
                                     << "Res/RightBar.bmp";
        QTest::newRow("1024 maximized") << keys::kScreen1024 << true << QSize(4, 7) << "Res/LeftBar2.bmp"
                                        << "Res/RightBar2.bmp";
        QTest::newRow("1440 normal") << keys::kScreen1440 << false << QSize(4, 7) << "Res/LeftBar2.bmp"
                                     << "Res/RightBar2.bmp";
        QTest::newRow("1440 maximized") << keys::kScreen1440 << true << QSize(5, 8) << "Res/LeftBar3.bmp"
                                        << "Res/RightBar3.bmp";
    }
    void screenLayout()
    {
        QFETCH(QString, mode);
        QFETCH(bool, maximized);
        QFETCH(QSize, grid);
        QFETCH(QString, open);
        QFETCH(QString, folded);
        Shell s;
        QVERIFY(s.settings().setValue(keys::kScreenPixel, mode));
        QVERIFY(s.main->startUp());
        // Applied directly after start-up, without showing the window, to check the layout values
        // alone.
        s.main->applyScreenLayout(maximized);
        QCOMPARE(s.ctx.ui.maximized, maximized);
        QCOMPARE(s.main->cardGrid(), grid);
        // The card page holds exactly one screenful, e.g. 4 × 7 = 28 cards for the 1024 maximized
        // row.
        QCOMPARE(s.main->cardPage(TFormMain::PageCustomers)->pageSize(), grid.width() * grid.height());
        QCOMPARE(s.main->sideBarPicture(), open);
        // Folding the panel switches the side bar to its folded picture of the same size set.
        s.main->toggleLeftPanel();
        QVERIFY(!s.main->leftPanelOpen());
        QCOMPARE(s.main->sideBarPicture(), folded);
        // A click on the side bar opens it again.
        QTest::mouseClick(s.main->findChild<QWidget *>(QStringLiteral("ImageLeftBar")), Qt::LeftButton);
        QVERIFY(s.main->leftPanelOpen());
        QCOMPARE(s.main->sideBarPicture(), open);
    }

    // Maximizing applies the maximized layout; restoring the normal one.
    void maximizeAndRestore()
    {
        Shell s;
        QVERIFY(s.main->startUp());
        s.main->show();
        // The window state change alone must apply the layout; applyScreenLayout is not called
        // here.
        s.main->setWindowState(Qt::WindowMaximized);
        QVERIFY(s.ctx.ui.maximized);
        QCOMPARE(s.main->cardGrid(), QSize(4, 7));
        QCOMPARE(s.main->sideBarPicture(), QStringLiteral("Res/LeftBar2.bmp"));
        // Even when maximized, the window's maximum width stays at 1028 or less.
        QVERIFY(s.main->maximumWidth() <= 1028);
        s.main->setWindowState(Qt::WindowNoState);
        QVERIFY(!s.ctx.ui.maximized);
        QCOMPARE(s.main->cardGrid(), QSize(3, 5));
        QCOMPARE(s.main->sideBarPicture(), QStringLiteral("Res/LeftBar.bmp"));
    }

    // With a screen mode it does not know, the maximized request leaves the 3 × 5 grid, and no
    // side bar picture is set.
    void unknownScreenModeLeavesCards()
    {
        Shell s;
        QVERIFY(s.settings().setValue(keys::kScreenPixel, QStringLiteral("800 * 600")));
        QVERIFY(s.main->startUp());
        s.main->applyScreenLayout(true);
        QCOMPARE(s.main->cardGrid(), QSize(3, 5));
        QCOMPARE(s.main->sideBarPicture(), QString());
    }

    // Who, where, when: the status bar follows sign-in, module and working date.
    void statusBarFollowsSignInAndDate()
    {
        // A user with a narrower range; the status bar shows the set name taken from the open
        // file, the user, the module name and the working date in yyyy-MM-dd form.
        Shell s;
        s.user = QStringLiteral("张伟");
        s.range = QStringLiteral("新增单据，修改单据，经营报表");
        QVERIFY(s.main->startUp());
        s.main->setWorkingDate(QDate(2026, 12, 3));
        QCOMPARE(s.main->mainStatusBar()->texts(),
                 QStringList({QStringLiteral("帐套：软件演示帐套"), QStringLiteral("操作员：张伟"),
                              QStringLiteral("模块：销售管理"), QStringLiteral("工作日期：2026-12-03")}));
        // One day forward changes only the fourth text, from 2026-12-03 to 2026-12-04.
        s.main->findChild<QToolButton *>(QStringLiteral("ButtonDayForward"))->click();
        QCOMPARE(s.main->mainStatusBar()->texts().at(3), QStringLiteral("工作日期：2026-12-04"));
        s.user = kUserAdmin;
        s.module = modules::kStore;
        s.main->runNavigatorButton();
        // mid(1, 2) takes the user and module texts, the two that a navigator run changes.
        QCOMPARE(s.main->mainStatusBar()->texts().mid(1, 2),
                 QStringList({QStringLiteral("操作员：管理员"), QStringLiteral("模块：仓库管理")}));
        // Pictures for a person to look at, when asked for: the window with its
        // left panel open and folded.
        if (const QString dir = qEnvironmentVariable("TH_SCREENSHOT_DIR"); !dir.isEmpty()) {
            s.main->resize(1028, 742);
            s.main->show();
            s.main->grab().save(dir + QStringLiteral("/main-panel-open.png"));
            s.main->toggleLeftPanel();
            // Events are processed so that the folded panel is laid out before the second grab.
            QApplication::processEvents();
            s.main->grab().save(dir + QStringLiteral("/main-panel-folded.png"));
        }
    }

    // Under an English or C system locale the program still shows 2026-12-03 and
    // Chinese dialogs once the Chinese locale is in force.
    void chineseDatesAndDialogsUnderForeignLocale_data()
    {
        QTest::addColumn<QLocale>("system");
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom);
    }
    // The default locale is saved, replaced by the row's system locale for the first part, and
    // restored at the end.
    void chineseDatesAndDialogsUnderForeignLocale()
    {
        QFETCH(QLocale, system);
        const QLocale before;
        QLocale::setDefault(system);
        {
            // The Shell lives in its own block, so its window is destroyed before the Chinese
            // locale is installed.
            Shell s;
            QVERIFY(s.main->startUp());
            s.main->setWorkingDate(QDate(2026, 12, 3));
            // The date picker shows 2026-12-03 even under the C or English locale.
            QCOMPARE(s.main->findChild<QDateEdit *>(QStringLiteral("DateWork"))->text(),
                     QStringLiteral("2026-12-03"));
        }
        // From here on the default locale must be Chinese (China) and Qt's own texts translated,
        // e.g. "Folder" becomes 文件夹.
        useChineseLocale(*qApp);
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(QLocale().territory(), QLocale::China);
        // The file type column of Qt's file dialog.
        QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"),
                 QStringLiteral("文件夹"));
        QFileDialog dialog(nullptr, QStringLiteral("恢复数据"), QDir::tempPath(),
                           QStringLiteral("帐套文件 (*.ddb)"));
        // Qt's own dialog, not the platform one, so its child widgets, including lookInLabel, can
        // be found and read.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        // The label must no longer read "Look in:"; QVERIFY2 prints the actual text if it does.
        QVERIFY2(lookIn->text() != QStringLiteral("Look in:"), qPrintable(lookIn->text()));
        QCOMPARE(dialog.nameFilters(), QStringList({QStringLiteral("帐套文件 (*.ddb)")}));
        if (const QString dir = qEnvironmentVariable("TH_SCREENSHOT_DIR"); !dir.isEmpty()) {
            dialog.resize(760, 480);
            dialog.show();
            QTest::qWait(300);
            // The data tag is part of the file name, so the C and English rows save separate
            // pictures.
            dialog.grab().save(dir + QStringLiteral("/file-dialog-%1.png").arg(QTest::currentDataTag()));
        }
        QLocale::setDefault(before);
    }
};

// QTEST_MAIN supplies main(); each private slot runs as a test, fed row by row by the _data slot
// of the same name.
QTEST_MAIN(TestShellStart)
#include "tst_shellstart.moc"
