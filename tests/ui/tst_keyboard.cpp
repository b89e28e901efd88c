// The program used from the keyboard alone: the common keys press their
// buttons, Tab walks each editor in reading order, and pictures, tiles and
// cards are buttons that Tab reaches, Space presses and a screen reader names.
#include "support/cardsuifixture.h"
#include "support/goodsuifixture.h"
#include "ui/accountsets/tformdb.h"
#include "ui/billstyle/tformbillstyle.h"
#include "ui/cards/cardpage.h"
#include "ui/cards/cardwidget.h"
#include "ui/goods/tformbuysell.h"
#include "ui/goodsreports/tformbilldetail.h"
#include "ui/goodsreports/tformbillreport.h"
#include "ui/history/tformhistory.h"
#include "ui/main/sidebarpicture.h"
#include "ui/main/tformmain.h"
#include "ui/money/tformaccount2.h"
#include "ui/money/tformgetpay.h"
#include "ui/money/tformmoneylist.h"
#include "ui/money/tformmoneyreport.h"
#include "ui/partners/tformcustomer2.h"
#include "ui/partners/tformcustomer5.h"
#include "ui/products/tformproduct.h"
#include "ui/shared/chineselocale.h"
#include "ui/shared/tformdatechose.h"
#include "ui/shared/tilemenu.h"
#include "ui/statements/tformageing.h"
#include "ui/users/picturebutton.h"
#include "ui/users/tformlogin.h"
#include "ui/users/tformpower.h"
#include "ui/users/tformpower2.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace th;
using th::cardstest::UiBook;

using WindowMaker = std::function<QDialog *(AppContext &)>;
// Registering the factory type lets QTest::addColumn<WindowMaker> and QFETCH carry a window
// factory through the data tables, since a test column must hold a type the meta-type system
// knows.
Q_DECLARE_METATYPE(WindowMaker)
using AnyWindowMaker = std::function<QWidget *(AppContext &)>;
// Registered for rows whose window is not a QDialog, such as the main window and the date range
// chooser; QDialog factories are wrapped into this type where a table mixes both kinds.
Q_DECLARE_METATYPE(AnyWindowMaker)

namespace {

// Each factory below returns a new parentless window that the caller owns; the tests hold it in a
// unique_ptr or stack object so it is deleted at the end of the row. Here the bill kind is
// assigned before load() is called.
QDialog *goodsBill(AppContext &ctx)
{
    auto *w = new goods::TFormBuySell(ctx);
    w->kind = QStringLiteral("销售出货单");
    w->load();
    return w;
}
QDialog *moneyBill(AppContext &ctx)
{
    auto *w = new money::TFormGetPay(ctx);
    w->load();
    return w;
}
QDialog *product(AppContext &ctx)
{
    auto *w = new TFormProduct(ctx);
    w->prepare(QStringLiteral("新增"));
    return w;
}
QDialog *partner(AppContext &ctx)
{
    auto *w = new TFormCustomer2(ctx);
    w->prepare();
    return w;
}
QDialog *account(AppContext &ctx)
{
    auto *w = new money::TFormAccount2(ctx);
    w->prepareNew();
    return w;
}
QDialog *user(AppContext &ctx)
{
    auto *w = new TFormPower2(ctx, QStringLiteral("新增"), 0);
    w->load();
    return w;
}
QDialog *accountSet(AppContext &ctx)
{
    auto *w = new TFormDB(ctx, QStringLiteral("新增"), 0);
    w->load();
    return w;
}
QDialog *serverSet(AppContext &ctx)
{
    // Ticking the box before the window is shown is what puts the server fields into the "account
    // set on a server" row's Tab order, between CheckServer and EditPath.
    QDialog *w = accountSet(ctx);
    w->findChild<QCheckBox *>(QStringLiteral("CheckServer"))->setChecked(true);
    return w;
}
QDialog *goodsSearch(AppContext &ctx)
{
    auto *w = new TFormBillReport(ctx);
    w->prepare();
    return w;
}
QDialog *moneySearch(AppContext &ctx)
{
    auto *w = new money::TFormMoneyReport(ctx);
    w->prepare();
    return w;
}
QDialog *partnerSearch(AppContext &ctx)
{
    auto *w = new TFormCustomer5(ctx);
    w->prepare();
    return w;
}

QDialog *deposits(AppContext &ctx)
{
    // The list window is built straight from its constructor arguments, with no separate load or
    // prepare call afterwards.
    return new money::TFormMoneyList(ctx, 1, QStringLiteral("销售出货单"), QStringLiteral("客户甲"),
                                     QStringLiteral("CH2603150001"));
}
QDialog *users(AppContext &ctx)
{
    return new TFormPower(ctx);
}
QDialog *billDetail(AppContext &ctx)
{
    auto *search = new TFormBillReport(ctx);
    auto *w = new TFormBillDetail(ctx, search);
    // Reparenting the search window under the detail window ties its lifetime to w, so the
    // caller's unique_ptr deletes both; passing search's own window flags keeps it a separate
    // window instead of turning it into an embedded child widget.
    search->setParent(w, search->windowFlags());
    return w;
}
QDialog *historyList(AppContext &ctx)
{
    return new TFormHistory(ctx);
}
QDialog *ageing(AppContext &ctx)
{
    return new TFormAgeing(ctx, 1);
}

QWidget *mainWindow(AppContext &ctx)
{
    return new TFormMain(ctx);
}
QWidget *dateRange(AppContext &)
{
    return new TFormDateChose;
}

// Keyboard events are only meaningful once the window is really active, so this shows the window,
// asks for activation and waits within QTest's default timeout; a false result is fed to QVERIFY
// by every caller.
bool showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

QString nameOf(const QWidget *w)
{
    // Falls back to the class name for widgets without an object name and to "(none)" when nothing
    // has focus, so a Tab walk that strays onto an unnamed widget or loses the focus still
    // produces a readable entry in the failure message.
    return w ? (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                          : w->objectName())
             : QStringLiteral("(none)");
}

} // namespace

// Every test slot builds its own UiBook and window, so no state carries from one row or slot to
// the next; each _data slot feeds the slot of the same name without the suffix.
class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    // Each editor's Tab order once round, starting from the first input, and
    // the input the window starts on. A date box takes one Tab per part.
    void tabWalksInReadingOrder_data()
    {
        QTest::addColumn<WindowMaker>("make");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("order");
        const QStringList moneyBillOrder{"EditSerial", "ComboAccount", "DateCreate",  "ComboPartner",
                                         "EditAmount", "ComboReason",  "ComboType",   "ComboToken",
                                         "EditRemark", "ButtonSave",   "ButtonCancel"};
        // The bill's head row by row, the line's inputs, its buttons, the lines,
        // then the window's buttons.
        QTest::newRow("goods bill")
            << WindowMaker(goodsBill) << "EditSerial"
            << QStringList{"EditSerial",     "DateCreate",       "EditDeposit",     "ButtonDeposit",
                           "ComboPartner",   "ComboState",       "EditRemark",      "ButtonProductSerial",
                           "EditLineSerial", "EditLineName",     "EditLineType",    "EditLineUnit",
                           "EditLineNumber", "EditLinePrice",    "EditLineRemark",  "ButtonLineAdd",
                           "ButtonLineEdit", "ButtonLineDelete", "ButtonLineClear", "ButtonBatch",
                           "GridView",       "ButtonNewProduct", "ButtonSave",      "ButtonCancel"};
        // The column named first can differ from order.first(): the money bill opens on
        // EditAmount, yet its walk is checked from EditSerial.
        QTest::newRow("money bill") << WindowMaker(moneyBill) << "EditAmount" << moneyBillOrder;
        // Down the left column, down the right one, then the line across.
        const QStringList productOrder{
            "EditSerial2",    "EditClass2",         "EditName2",     "EditType2",    "EditPriceIn2",
            "EditPriceOut2",  "EditUnit2",          "EditOriginal2", "EditWarnNum2", "EditBarcode2",
            "ButtonBarcode2", "EditRemark2",        "ButtonPicture", "TileSaveNext", "TileSave",
            "TileCancel",     "qt_tabwidget_tabbar"};
        QTest::newRow("product") << WindowMaker(product) << "EditSerial2" << productOrder;
        QTest::newRow("partner") << WindowMaker(partner) << "EditName"
                                 << QStringList{"EditName",   "BoxRegion", "EditContact", "EditHandPhone",
                                                "EditPhone",  "EditFax",   "EditEmail",   "EditAddress",
                                                "EditRemark", "EditOwe",   "ButtonOK",    "ButtonCancel"};
        QTest::newRow("account") << WindowMaker(account) << "EditAccountName"
                                 << QStringList{"EditAccountName", "EditAccountBase", "ButtonOK",
                                                "ButtonCancel"};
        QTest::newRow("user") << WindowMaker(user) << "EditName"
                              << QStringList{
                                     "EditName",     "EditPassword",    "CheckEnabled", "CheckBuy",
                                     "CheckSell",    "CheckMoney",      "CheckStore",   "CheckSetting",
                                     "CheckAdd",     "CheckEdit",       "CheckDelete",  "CheckAllData",
                                     "CheckReports", "CheckStockCount", "ButtonOK",     "ButtonCancel"};
        QTest::newRow("account set") << WindowMaker(accountSet) << "EditName"
                                     << QStringList{"EditName", "CheckServer", "EditPath", "EditRemark",
                                                    "EditTips", "DateCreate",  "ButtonOK", "ButtonCancel"};
        // On a server, the server's fields come under the box that shows them.
        QTest::newRow("account set on a server")
            << WindowMaker(serverSet) << "EditName"
            << QStringList{"EditName",   "CheckServer",  "EditHost",     "EditPort",        "EditDatabase",
                           "EditUser",   "EditPassword", "ComboSslMode", "EditSslRootCert", "EditPath",
                           "EditRemark", "EditTips",     "DateCreate",   "ButtonOK",        "ButtonCancel"};
        QTest::newRow("goods search")
            << WindowMaker(goodsSearch) << "EditSerial"
            << QStringList{"EditSerial",  "CheckDate",  "CheckAmount", "BoxKind",     "BoxPartner",
                           "BoxSalesman", "BoxState",   "BoxSerial",   "BoxClass",    "BoxName",
                           "BoxType",     "EditRemark", "ButtonOK",    "ButtonCancel"};
        QTest::newRow("money search")
            << WindowMaker(moneySearch) << "ComboKind"
            << QStringList{"ComboKind",    "CheckDates",  "CheckAmounts", "EditSerial", "ComboPartner",
                           "ListAccounts", "ComboReason", "ComboType",    "ComboToken", "ComboClerk",
                           "EditRemark",   "ButtonOK",    "ButtonCancel"};
        QTest::newRow("partner search")
            << WindowMaker(partnerSearch) << "EditName"
            << QStringList{"EditName",   "EditContact", "BoxRegion",   "EditHandPhone",
                           "EditPhone",  "EditFax",     "EditEmail",   "EditAddress",
                           "EditRemark", "ButtonOK",    "ButtonCancel"};
    }
    void tabWalksInReadingOrder()
    {
        QFETCH(WindowMaker, make);
        QFETCH(QString, first);
        QFETCH(QStringList, order);
        UiBook b;
        QVERIFY(b.ok());
        std::unique_ptr<QDialog> w(make(*b.ctx));
        QVERIFY(showActive(w.get()));
        // The starting focus is checked before the test moves it, because the walk below sets the
        // focus explicitly.
        QCOMPARE(nameOf(QApplication::focusWidget()), first);
        // The walk always begins at the head of the expected order, whatever widget the window
        // started on.
        QWidget *start = w->findChild<QWidget *>(order.first());
        QVERIFY(start);
        start->setFocus();
        // The start widget is recorded once here and the loop ends when the focus comes back to
        // it, so one full round appears exactly once.
        QStringList walked{order.first()};
        // The limit of 100 Tabs ends a chain that never returns to the start; the loop also stops
        // as soon as no widget has the focus.
        for (int i = 0; i < 100 && QApplication::focusWidget(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == start)
                break;
            const QString name = nameOf(QApplication::focusWidget());
            // Only repeats in a row are collapsed, so a date box that takes one Tab per part (day,
            // month, year) appears once; a widget reached again later in the round would still
            // appear twice and fail the comparison.
            if (name != walked.last())
                walked << name;
        }
        // Comparing whole lists catches widgets missing from the chain, extra stops and stops in
        // the wrong order.
        QCOMPARE(walked, order);
    }

    // The common keys press the window's button while it is shown and enabled,
    // and its tooltip names the key.
    void keysPressTheirButton_data()
    {
        QTest::addColumn<WindowMaker>("make");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tip");
        const QKeySequence ctrlS(Qt::CTRL | Qt::Key_S), ctrlP(Qt::CTRL | Qt::Key_P),
            ctrlF(Qt::CTRL | Qt::Key_F);
        QTest::newRow("goods bill save") << WindowMaker(goodsBill) << ctrlS << "ButtonSave"
                                         << "保存单据（Ctrl+S）";
        QTest::newRow("money bill save") << WindowMaker(moneyBill) << ctrlS << "ButtonSave"
                                         << "保存（Ctrl+S）";
        QTest::newRow("partner save") << WindowMaker(partner) << ctrlS << "ButtonOK"
                                      << "确定（Ctrl+S）";
        QTest::newRow("account save") << WindowMaker(account) << ctrlS << "ButtonOK"
                                      << "确定（Ctrl+S）";
        QTest::newRow("user save") << WindowMaker(user) << ctrlS << "ButtonOK"
                                   << "确定（Ctrl+S）";
        QTest::newRow("account set save") << WindowMaker(accountSet) << ctrlS << "ButtonOK"
                                          << "确定（Ctrl+S）";
        QTest::newRow("new deposit") << WindowMaker(deposits) << QKeySequence(Qt::Key_F2) << "ButtonNew"
                                     << "新增记录（F2）";
        QTest::newRow("new user") << WindowMaker(users) << QKeySequence(Qt::Key_F2) << "ButtonNew"
                                  << "新增用户（F2）";
        QTest::newRow("bill detail search") << WindowMaker(billDetail) << ctrlF << "ButtonSearch"
                                            << "查找单据（Ctrl+F）";
        QTest::newRow("history search") << WindowMaker(historyList) << ctrlF << "ButtonQuery"
                                        << "查询（Ctrl+F）";
        QTest::newRow("history print") << WindowMaker(historyList) << ctrlP << "ButtonPrint"
                                       << "打印列表（Ctrl+P）";
        QTest::newRow("ageing print") << WindowMaker(ageing) << ctrlP << "ButtonPrint"
                                      << "打印（Ctrl+P）";
        // Key_Return is the main keyboard's key and Key_Enter the keypad's; both rows expect the
        // same button and tooltip.
        QTest::newRow("money search by Return")
            << WindowMaker(moneySearch) << QKeySequence(Qt::Key_Return) << "ButtonOK"
            << "查找（Enter）";
        QTest::newRow("money search by Enter")
            << WindowMaker(moneySearch) << QKeySequence(Qt::Key_Enter) << "ButtonOK"
            << "查找（Enter）";
    }
    void keysPressTheirButton()
    {
        QFETCH(WindowMaker, make);
        QFETCH(QKeySequence, key);
        QFETCH(QString, button);
        UiBook b;
        QVERIFY(b.ok());
        std::unique_ptr<QDialog> w(make(*b.ctx));
        auto *target = w->findChild<QAbstractButton *>(button);
        QVERIFY(target);
        // QTEST compares against the "tip" column of the current row.
        QTEST(target->toolTip(), "tip");
        // Only the press is watched: what the button does is tested with its window.
        QObject::disconnect(target, &QAbstractButton::clicked, nullptr, nullptr);
        QSignalSpy pressed(target, &QAbstractButton::clicked);
        // The button is made visible before the window is shown, so a button that starts hidden
        // still gets the first press.
        target->setVisible(true);
        QVERIFY(showActive(w.get()));
        // The sequence goes to the window rather than to the button, so the shortcut must work
        // from whichever widget has the focus.
        QTest::keySequence(w.get(), key);
        QCOMPARE(pressed.count(), 1);
        target->setEnabled(false);
        // A disabled button and then a hidden one must each ignore the key, so the count stays at
        // the single press from before.
        QTest::keySequence(w.get(), key);
        target->setVisible(false);
        target->setEnabled(true);
        QTest::keySequence(w.get(), key);
        QCOMPARE(pressed.count(), 1);
        QVERIFY(w->isVisible());
    }

    // Ctrl+S saves a product from either page of its window.
    void productSavedFromEitherPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("classic") << 0;
        QTest::newRow("new") << 1;
    }
    void productSavedFromEitherPage()
    {
        QFETCH(int, page);
        UiBook b;
        QVERIFY(b.ok());
        std::unique_ptr<QDialog> w(product(*b.ctx));
        // The page is chosen before the window is shown, so the shortcut is tried with each page's
        // widgets in front.
        w->findChild<QTabWidget *>()->setCurrentIndex(page);
        QVERIFY(showActive(w.get()));
        QTest::keySequence(w.get(), QKeySequence(Qt::CTRL | Qt::Key_S));
        // Exactly one prompt shows that one Ctrl+S reached the save path once and stopped at its
        // check on the empty product serial.
        QCOMPARE(b.prompt.messages(), QStringList{QStringLiteral("货品编号不能为空")});
        // Both the classic page's button and the new page's tile must advertise the same shortcut
        // in their tooltips.
        QCOMPARE(w->findChild<QWidget *>(QStringLiteral("ButtonSave"))->toolTip(),
                 QStringLiteral("保存（Ctrl+S）"));
        QCOMPARE(w->findChild<QWidget *>(QStringLiteral("TileSave"))->toolTip(),
                 QStringLiteral("确认提交（Ctrl+S）"));
    }

    // Pictures, tiles and cards answer a screen reader as buttons with their
    // name, and its press action clicks them as Space does.
    void picturesAreNamedButtons_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("navigator picture") << "picture"
                                           << "登录软件";
        QTest::newRow("report tile") << "tile"
                                     << "报表格式保存";
        QTest::newRow("side bar") << "sidebar"
                                  << "折叠或展开左侧栏";
        QTest::newRow("supplier bill card") << "card"
                                            << "供应商：华联商厦 金额：120.00 元 订金：0.00 元";
    }
    void picturesAreNamedButtons()
    {
        QFETCH(QString, kind);
        UiBook b;
        QVERIFY(b.ok());
        std::unique_ptr<QWidget> window;
        QWidget *target = nullptr;
        // The string form of the signal lets one QSignalSpy line serve all four kinds; the sidebar
        // and the card override it below because they emit pressed() and clicked(qint64) instead.
        const char *signal = SIGNAL(clicked());
        if (kind == QLatin1String("picture")) {
            auto *login = new TFormLogin(*b.ctx);
            // The sign-in hook is replaced by one that returns false without asking for anything.
            login->showSignIn = [] { return false; };
            window.reset(login);
            target = login->button(TFormLogin::SignIn);
        } else if (kind == QLatin1String("tile")) {
            window = std::make_unique<TileMenu>(QStringLiteral("Menu"), TileMenu::standardTiles());
            target = window->findChild<QWidget *>(QStringLiteral("Tile1"));
        } else if (kind == QLatin1String("sidebar")) {
            window = std::make_unique<QWidget>();
            target = new SideBarPicture(window.get());
            signal = SIGNAL(pressed());
        } else {
            window = std::make_unique<QWidget>();
            // Each caption runs straight into its value and the pairs are parted by single spaces,
            // which is how the three pairs set below turn into the expected name in the "supplier
            // bill card" row.
            auto *card = new CardWidget(true, window.get());
            cards::Card c;
            c.key = 7;
            c.captions[0] = QStringLiteral("供应商：");
            c.captions[1] = QStringLiteral("金额：");
            c.captions[2] = QStringLiteral("订金：");
            c.values[0] = QStringLiteral("华联商厦");
            c.values[1] = QStringLiteral("120.00 元");
            c.values[2] = QStringLiteral("0.00 元");
            card->fill(c, QString());
            card->show();
            target = card;
            signal = SIGNAL(clicked(qint64));
        }
        QVERIFY(target);
        // A null interface would mean the widget has no accessibility support at all, so the
        // checks below could not run.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(target);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Button);
        QTEST(a->text(QAccessible::Name), "name");
        QSignalSpy pressed(target, signal);
        QVERIFY(a->actionInterface());
        // The press action is tried before the window is shown, so it must click without focus or
        // visibility; Space then needs the window active and the target focused.
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(pressed.count(), 1);
        QVERIFY(showActive(window.get()));
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Space);
        QCOMPARE(pressed.count(), 2);
        // Any other key must leave the count at two, so only Space presses the target.
        QTest::keyClick(target, Qt::Key_A);
        QCOMPARE(pressed.count(), 2);
    }

    // Date boxes and the main window's page tabs tell a screen reader what they
    // are, whatever caption stands beside them; so does a date box's calendar.
    void datesAndPagesAreNamed_data()
    {
        QTest::addColumn<AnyWindowMaker>("make");
        QTest::addColumn<QStringList>("path"); // object names from the window down
        QTest::addColumn<QString>("name");
        // Wraps a plain QDialog factory into AnyWindowMaker; the lambda's explicit QWidget return
        // type lets the QDialog pointer convert.
        const auto window = [](QDialog *(*make)(AppContext &)) {
            return AnyWindowMaker([make](AppContext &ctx) -> QWidget * { return make(ctx); });
        };
        QTest::newRow("period start") << AnyWindowMaker(dateRange) << QStringList{"DateStart"} << "开始日期";
        QTest::newRow("period end") << AnyWindowMaker(dateRange) << QStringList{"DateEnd"} << "结束日期";
        QTest::newRow("working date") << AnyWindowMaker(mainWindow) << QStringList{"DateWork"} << "当前日期";
        QTest::newRow("main window's pages")
            << AnyWindowMaker(mainWindow) << QStringList{"PageControlMain"} << "功能页面";
        QTest::newRow("goods bill date") << window(goodsBill) << QStringList{"DateCreate"} << "开单日期";
        QTest::newRow("money bill date") << window(moneyBill) << QStringList{"DateCreate"} << "录入时间";
        QTest::newRow("goods search from") << window(goodsSearch) << QStringList{"DateFrom"} << "开始日期";
        QTest::newRow("goods search to") << window(goodsSearch) << QStringList{"DateTo"} << "结束日期";
        QTest::newRow("money search from") << window(moneySearch) << QStringList{"DateFrom"} << "开始日期";
        QTest::newRow("account set created") << window(accountSet) << QStringList{"DateCreate"} << "创建时间";
        QTest::newRow("history to") << window(historyList) << QStringList{"DateTo"} << "结束日期";
    }
    void datesAndPagesAreNamed()
    {
        QFETCH(AnyWindowMaker, make);
        QFETCH(QStringList, path);
        UiBook b;
        QVERIFY(b.ok());
        std::unique_ptr<QWidget> w(make(*b.ctx));
        QWidget *target = w.get();
        // Each name is looked up recursively under the previous match; QVERIFY2 reports the step
        // that failed.
        for (const QString &name : path) {
            target = target->findChild<QWidget *>(name);
            QVERIFY2(target, qPrintable(name));
        }
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(target);
        QVERIFY(a);
        QTEST(a->text(QAccessible::Name), "name");
        // Only date edits take this branch: the popup must be switched on and its calendar must
        // carry the same name as the box itself.
        if (auto *date = qobject_cast<QDateEdit *>(target)) {
            QVERIFY(date->calendarPopup());
            QAccessibleInterface *calendar = QAccessible::queryAccessibleInterface(date->calendarWidget());
            QVERIFY(calendar);
            QTEST(calendar->text(QAccessible::Name), "name");
        }
    }

    // When the windows opened over the main window close, the main window has
    // the focus again and the keyboard goes on there: also when the kind
    // chooser closes right behind the bill window it opened.
    // Every window can be made small enough for a 1024 by 768 screen, its
    // title bar and a panel included, so no button is out of reach there.
    void windowsFitASmallScreen_data()
    {
        QTest::addColumn<AnyWindowMaker>("make");
        QTest::newRow("main window") << AnyWindowMaker(mainWindow);
        QTest::newRow("bill styles") << AnyWindowMaker(
            [](AppContext &ctx) -> QWidget * { return new billstyle::TFormBillStyle(ctx); });
        // The QDialog factories are reused here through structured bindings, each row named after
        // its window.
        for (const auto &[name, make] :
             std::initializer_list<std::pair<const char *, WindowMaker>>{{"goods bill", goodsBill},
                                                                         {"money bill", moneyBill},
                                                                         {"product", product},
                                                                         {"partner", partner},
                                                                         {"goods search", goodsSearch},
                                                                         {"money search", moneySearch},
                                                                         {"history", historyList},
                                                                         {"ageing", ageing}})
            QTest::newRow(name) << AnyWindowMaker(make);
    }
    void windowsFitASmallScreen()
    {
        QFETCH(AnyWindowMaker, make);
        UiBook b;
        QVERIFY(b.ok());
        // Module and partner type are set before the window is built, the same values the focus
        // test uses with the main window.
        b.session.module = modules::kSell;
        b.session.partnerType = 1;
        const QFont testFont = QApplication::font();
        // The scope guard restores the application font even when QVERIFY2 returns early, so later
        // tests never inherit the font set by useChineseFont().
        const auto restore = qScopeGuard([&] { QApplication::setFont(testFont); });
        useChineseFont(); // as the program shows its windows
        std::unique_ptr<QWidget> w(make(*b.ctx));
        // The window is shown before measuring, so its size hints are taken with the font and
        // layout actually in use.
        w->show();
        // The larger of the size hint and any fixed minimum in each direction is what the window
        // cannot shrink below.
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
        // 1024 is the full screen width; 700 of the 768 rows leaves 68 for the title bar and a
        // panel.
        QVERIFY2(least.width() <= 1024 && least.height() <= 700,
                 qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    }

    void mainWindowTakesTheFocusBack_data()
    {
        QTest::addColumn<bool>("openBill");
        QTest::newRow("kind chooser closed") << false;
        QTest::newRow("bill window, then its kind chooser") << true;
    }
    void mainWindowTakesTheFocusBack()
    {
        QFETCH(bool, openBill);
        UiBook b;
        QVERIFY(b.ok());
        b.session.module = modules::kSell;
        b.session.partnerType = 1;
        TFormMain main(*b.ctx);
        QVERIFY(showActive(&main));
        QString billTitle;
        // The handlers are registered before ButtonNew is clicked because the chooser runs modally
        // and the click does not return until it closes. Without openBill the chooser is simply
        // rejected; otherwise a second handler is registered, passing the chooser along, and
        // ButtonFirst opens the bill, whose handler records its title and rejects it.
        th::testing::onNextModal([&](QWidget *chooser) {
            if (!openBill) {
                qobject_cast<QDialog *>(chooser)->reject();
                return;
            }
            th::testing::onNextModal(
                [&](QWidget *bill) {
                    billTitle = bill->windowTitle();
                    qobject_cast<QDialog *>(bill)->reject();
                },
                chooser);
            chooser->findChild<QToolButton *>(QStringLiteral("ButtonFirst"))->click();
        });
        main.cardPage(PageGoodsBills)->findChild<QPushButton *>(QStringLiteral("ButtonNew"))->click();
        // The title is non-empty exactly when the bill window was opened and closed, so each row
        // proves its own path ran.
        QCOMPARE(billTitle.isEmpty(), !openBill);
        // Once every dialog has closed, the main window must become active again so the keyboard
        // carries on there.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QCOMPARE(QApplication::activeWindow(), &main);
    }

    // The navigator from the keyboard: the focus starts on "登录软件", Space
    // signs in, the focus goes to the first module and Enter opens it.
    void navigatorByKeyboard()
    {
        UiBook b;
        QVERIFY(b.ok());
        // No module is chosen yet, so the Return at the end is what sets it.
        b.session.module = modules::kNone;
        TFormLogin w(*b.ctx);
        // This sign-in hook succeeds by setting a current user, so Space on the sign-in picture
        // moves the navigator on to the modules.
        w.showSignIn = [&b] {
            b.session.currentUser = QStringLiteral("管理员");
            return true;
        };
        QVERIFY(showActive(&w));
        // Space signs in and moves the focus to Buy, one Tab moves it to Sell and highlights it,
        // and Return accepts the dialog with the Sell module chosen.
        QCOMPARE(QApplication::focusWidget(), w.button(TFormLogin::SignIn));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), w.button(TFormLogin::Buy));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.button(TFormLogin::Sell));
        QVERIFY(w.button(TFormLogin::Sell)->highlighted());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(b.session.module, modules::kSell);
    }

    // The report menu's tiles are chosen with Tab and Enter; empty places are skipped.
    void reportTilesByKeyboard()
    {
        TileMenu w(QStringLiteral("Menu"), TileMenu::standardTiles());
        QVERIFY(showActive(&w));
        // From Tile1, three Tabs reach ButtonCancel, so two focusable stops lie between them; one
        // Backtab returns to the last of those, and Return accepts it as choice 3.
        w.findChild<QWidget *>(QStringLiteral("Tile1"))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.findChild<QWidget *>(QStringLiteral("ButtonCancel")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.choice(), 3);
    }
};

// QTEST_MAIN creates the application object and runs every private slot; the moc file is included
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
