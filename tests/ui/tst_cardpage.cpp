// Card pages as the user sees them: grid geometry per screen mode, paging
// buttons, the empty page, boxes and their settings keys, colours, hover,
// clicks on vanished records and the buttons that follow the rights.
#include "core/common/settings.h"
#include "ui/cards/cardpage.h"
#include "ui/cards/cardwidget.h"
#include "ui/support/cardsuifixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace th;
using th::cardstest::UiBook;

namespace {
int visibleCards(CardPage &page)
{
    int n = 0;
    for (int i = 0; i < CardPage::kCardCount; ++i)
        n += page.card(i)->isVisibleTo(&page) ? 1 : 0;
    return n;
}

// findChild searches the whole subtree, so widgets nested in layouts or inner containers are found
// by object name. A missing name gives a null pointer, which the callers use without checking.
template <typename T> T *child(QWidget &w, const char *name)
{
    return w.findChild<T *>(QString::fromLatin1(name));
}
} // namespace

class TestCardPage : public QObject {
    Q_OBJECT

private slots:
    // The card keeps two texts. value() holds the full text given to fill, and shownValue() holds
    // what fits the current card width. At 160 pixels the long company name is cut and ends in
    // U+2026, the horizontal ellipsis, while the short "12.5" is shown whole. Widening to 1200
    // shows the full name again, because the cut is always remade from the stored value and never
    // from the cut text.
    void longValuesAreCutWithAnEllipsis()
    {
        CardWidget card(false);
        cards::Card c;
        c.values[0] = QStringLiteral("正泰电器浙江分销中心有限公司第一营业部");
        c.values[1] = QStringLiteral("12.5");
        card.fill(c, QString());
        card.setCardWidth(160);
        QCOMPARE(card.value(0), c.values[0]);
        QVERIFY(card.shownValue(0).endsWith(QChar(0x2026)));
        QVERIFY(card.shownValue(0).size() < c.values[0].size());
        QCOMPARE(card.shownValue(1), QStringLiteral("12.5"));
        card.setCardWidth(1200); // wide enough again: the whole text comes back
        QCOMPARE(card.shownValue(0), c.values[0]);
    }

    // Each row gives a screen setting, the maximized flag, the grid the page is set to, the
    // expected card width and the horizontal step from one card's left edge to the next. The gap
    // is step minus width: 7 for "1024 normal" (217 - 210), 11 for "1024 maximized" and 9 for
    // "1440 normal". Cards are 79 high with a row step of 86 in every row.
    void gridGeometry_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("step");
        QTest::newRow("1024 normal") << keys::kScreen1024 << false << 3 << 5 << 210 << 217;
        QTest::newRow("1024 maximized") << keys::kScreen1024 << true << 4 << 7 << 212 << 223;
        QTest::newRow("1440 normal") << keys::kScreen1440 << false << 4 << 7 << 214 << 223;
        QTest::newRow("1440 maximized") << keys::kScreen1440 << true << 5 << 8 << 236 << 243;
    }
    void gridGeometry()
    {
        QFETCH(QString, screen);
        QFETCH(bool, maximized);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, width);
        QFETCH(int, step);
        UiBook b;
        QVERIFY(b.ok());
        // Screen mode and maximized state go into the shared settings and UI state before the page
        // is built and reloaded.
        b.ctx->settings().setValue(keys::kScreenPixel, screen);
        b.ctx->ui.maximized = maximized;
        // There are 45 products, coded P00 to P44. Every grid in the data is smaller than that:
        // 15, 28 and 40 cards. The first page is therefore full, and the visible-card count must
        // equal columns times rows.
        for (int i = 0; i < 45; ++i)
            b.product(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("货品"));
        CardPage page(CardPage::Stock, *b.ctx);
        page.setGrid(columns, rows);
        page.reload();
        QCOMPARE(visibleCards(page), columns * rows);
        // The first card sits at the 8-pixel margin in both directions.
        QCOMPARE(page.card(0)->geometry(), QRect(8, 8, width, 79));
        QCOMPARE(page.card(1)->pos(), QPoint(8 + step, 8));
        // card(columns) is the first card of the second row, so its y gives the row step of 86.
        QCOMPARE(page.card(columns)->pos(), QPoint(8, 8 + 86));
        // The last card of the page closes the grid. Its position is the margin plus (columns - 1)
        // horizontal steps and (rows - 1) row steps. For "1440 maximized" that is (8 + 4*243, 8 +
        // 7*86).
        QCOMPARE(page.card(columns * rows - 1)->pos(), QPoint(8 + (columns - 1) * step, 8 + (rows - 1) * 86));
        // The page count is rounded up: 45 records over 15 cards gives 3 pages, over 28 gives 2,
        // and over 40 gives 2.
        QCOMPARE(page.pagingText(),
                 QStringLiteral("共 45 记录，第 1/%1 页").arg((45 + columns * rows - 1) / (columns * rows)));
    }

    // No setGrid is called here, and 30 customers fill exactly two pages of 15 cards. This means
    // the default grid in this setup holds 15. Previous is disabled on the first page and Next on
    // the last.
    void pagingButtons()
    {
        UiBook b;
        QVERIFY(b.ok());
        for (int i = 0; i < 30; ++i)
            b.partner(QStringLiteral("客户%1").arg(i), 1);
        CardPage page(CardPage::Customers, *b.ctx);
        page.reload();
        auto *next = child<QPushButton>(page, "ButtonNext");
        auto *previous = child<QPushButton>(page, "ButtonPrevious");
        QVERIFY(next->isEnabled());
        QVERIFY(!previous->isEnabled());
        QCOMPARE(visibleCards(page), 15);
        next->click();
        QCOMPARE(page.pageIndex(), 1);
        QCOMPARE(page.pagingText(), QStringLiteral("共 30 记录，第 2/2 页"));
        QVERIFY(!next->isEnabled());
        QVERIFY(previous->isEnabled());
        QCOMPARE(visibleCards(page), 15);
        previous->click();
        QCOMPARE(page.pageIndex(), 0);
        // The page index is kept in the shared UI state per page kind, not only in the page
        // object. resetPage must therefore write 0 into ctx->ui.cardPage for Customers.
        page.resetPage();
        QCOMPARE(b.ctx->ui.cardPage[UiState::Customers], 0);
    }

    // With no records the paging text still says page 1 of 1. The empty picture is shown, no card
    // is visible and Next is disabled.
    void emptyPage()
    {
        UiBook b;
        QVERIFY(b.ok());
        CardPage page(CardPage::GoodsBills, *b.ctx);
        page.reload();
        QCOMPARE(page.pagingText(), QStringLiteral("共 0 记录，第 1/1 页"));
        QVERIFY(child<QLabel>(page, "EmptyPicture")->isVisibleTo(&page));
        QCOMPARE(visibleCards(page), 0);
        QVERIFY(!child<QPushButton>(page, "ButtonNext")->isEnabled());
    }

    void sortChangeKeepsPageAndWritesKey()
    {
        UiBook b;
        QVERIFY(b.ok());
        // The 40 products get codes S00..S39 and names 货品39..货品00, so code order and name order
        // run opposite. The first 15-card pages by default order are then not the first pages by
        // name.
        for (int i = 0; i < 40; ++i)
            b.product(QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')),
                      QStringLiteral("货品%1").arg(39 - i, 2, 10, QLatin1Char('0')));
        CardPage page(CardPage::Stock, *b.ctx);
        // Preferences are loaded before the combo boxes are touched. The later index changes are
        // then the user's changes and get written to the settings.
        page.loadPreferences();
        page.reload();
        child<QPushButton>(page, "ButtonNext")->click();
        // Two Next clicks reach page index 2. With 15 cards per page it holds records 31 to 40,
        // that is 10 cards.
        child<QPushButton>(page, "ButtonNext")->click();
        QCOMPARE(page.pageIndex(), 2);
        QCOMPARE(visibleCards(page), 10);
        // Changing the sort field keeps the page index and stores the item's index as the text
        // "2". Sorted by name, the third page starts at record 31, the name 货品30.
        child<QComboBox>(page, "BoxSortField")->setCurrentIndex(2);
        QCOMPARE(page.pageIndex(), 2);
        QCOMPARE(b.ctx->settings().value(QStringLiteral("仓库排序方式")), QStringLiteral("2"));
        // By name the third page starts at 货品30.
        QCOMPARE(page.card(0)->value(1), QStringLiteral("货品30"));
        child<QComboBox>(page, "BoxSortDirection")->setCurrentIndex(1);
        QCOMPARE(b.ctx->settings().value(QStringLiteral("仓库排序方向")), QStringLiteral("1"));

        // The next page reads the stored choices back.
        CardPage again(CardPage::Stock, *b.ctx);
        again.loadPreferences();
        QCOMPARE(child<QComboBox>(again, "BoxSortField")->currentIndex(), 2);
        QCOMPARE(child<QComboBox>(again, "BoxSortDirection")->currentIndex(), 1);
    }

    // There are 31 bills: one dated the 15th and thirty dated the 2nd of the same month. Index 1
    // of the date box takes the month and index 0 the day. That gives 31 and 1 bills, as the
    // comments on the date calls say.
    void fewerPagesAfterFilterChange()
    {
        UiBook b;
        QVERIFY(b.ok());
        for (int i = 0; i < 31; ++i)
            b.bill(QStringLiteral("销售出货单"), i == 0 ? QDate(2026, 3, 15) : QDate(2026, 3, 2),
                   QStringLiteral("甲"), QStringLiteral("A"), 1, 10);
        b.session.partnerType = 1;
        CardPage page(CardPage::GoodsBills, *b.ctx);
        auto *date = child<QComboBox>(page, "BoxDate");
        date->setCurrentIndex(1); // bills of the month: 31
        // The page index is set directly in the shared UI state before reload. The page opens on
        // its third page, which holds only the 31st bill.
        b.ctx->ui.cardPage[UiState::GoodsBills] = 2;
        page.reload();
        QCOMPARE(visibleCards(page), 1);
        // Narrowing the filter to one bill does not pull the index back to the last existing page.
        // Page 3 stays current with no cards, Previous stays usable, and the date choice is stored
        // as "0".
        date->setCurrentIndex(0); // bills of the day: 1, page index stays 2
        QCOMPARE(page.pageIndex(), 2);
        QCOMPARE(visibleCards(page), 0);
        QVERIFY(child<QPushButton>(page, "ButtonPrevious")->isEnabled());
        QVERIFY(!child<QPushButton>(page, "ButtonNext")->isEnabled());
        QCOMPARE(b.ctx->settings().value(QStringLiteral("货品单据日期")), QStringLiteral("0"));
    }

    // The return bill is added first and shows as card 0, and the 5000 sale shows as card 1. The
    // return card's value(0) holds only the first nine characters of the partner name. Its amount
    // gets a " 元" suffix, and the corner shows the short form of the bill kind.
    void coloursAndHover()
    {
        UiBook b;
        QVERIFY(b.ok());
        b.session.workingDate = QDate(2026, 3, 15);
        b.bill(QStringLiteral("销售退货单"), QDate(2026, 3, 15),
               QStringLiteral("上海华联超市有限公司第一分店"), QStringLiteral("A"), 1, 12.5);
        b.bill(QStringLiteral("销售出货单"), QDate(2026, 3, 15), QStringLiteral("甲"), QStringLiteral("A"), 1,
               5000);
        b.session.partnerType = 1;
        CardPage page(CardPage::GoodsBills, *b.ctx);
        page.reload();
        CardWidget *ret = page.card(0);
        QCOMPARE(ret->value(0), QStringLiteral("上海华联超市有限公"));
        QCOMPARE(ret->value(1), QStringLiteral("12.5 元"));
        QCOMPARE(ret->corner(), QStringLiteral("退货单"));
        QCOMPARE(ret->iconName(), QStringLiteral("Res/Purple+.ico"));
        auto *value = ret->findChild<QLabel *>(QStringLiteral("Value2"));
        auto *caption = ret->findChild<QLabel *>(QStringLiteral("Caption2"));
        // Only the amount label is coloured: red on a return and blue on a sale. Its caption keeps
        // another colour. The two kinds also get different icons.
        QCOMPARE(value->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(caption->palette().color(QPalette::WindowText) != QColor(255, 0, 0));
        CardWidget *sale = page.card(1);
        QCOMPARE(sale->findChild<QLabel *>(QStringLiteral("Value2"))->palette().color(QPalette::WindowText),
                 QColor(0, 0, 255));
        QCOMPARE(sale->iconName(), QStringLiteral("Res/Purple++.ico"));

        // Hover is tested on a shown, exposed page. The enter event is sent straight to a card and
        // carries the same point in all three coordinate systems.
        page.resize(900, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(sale, &enter);
        QVERIFY(sale->highlighted());
        QVERIFY(!ret->highlighted());
        QCOMPARE(sale->palette().color(QPalette::Window), QColor(166, 202, 240));
        // Only one card is highlighted at a time. Entering the return card clears the sale card,
        // and a highlighted card's window colour is (166, 202, 240).
        QApplication::sendEvent(ret, &enter);
        QVERIFY(ret->highlighted());
        QVERIFY(!sale->highlighted());
        // The move is delivered to the page itself, near its lower right corner, not to a card. It
        // must clear the highlight of the card entered last.
        QMouseEvent move(QEvent::MouseMove, QPointF(880, 580), QPointF(880, 580), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&page, &move);
        QVERIFY(!ret->highlighted());
    }

    void vanishedRecords_data()
    {
        QTest::addColumn<int>("kind");
        // The same check runs once for a goods-bill page and once for a money-bill page. Each one
        // gets both a bill and a money record, so the page kind alone decides which record the
        // card shows.
        QTest::newRow("goods bill") << int(CardPage::GoodsBills);
        QTest::newRow("money bill") << int(CardPage::MoneyBills);
    }
    void vanishedRecords()
    {
        QFETCH(int, kind);
        UiBook b;
        QVERIFY(b.ok());
        b.session.partnerType = 1;
        b.bill(QStringLiteral("销售出货单"), QDate(2026, 3, 15), QStringLiteral("甲"), QStringLiteral("A"), 1,
               10);
        b.insert(QStringLiteral("MoneyTable"), {{"MoneyKind", QStringLiteral("财务收入单")},
                                                {"MoneyNature", 1},
                                                {"MoneyCreateTime", QDate(2026, 3, 15)},
                                                {"MoneySum", 10.0}});
        CardPage page(CardPage::Kind(kind), *b.ctx);
        page.reload();
        QCOMPARE(visibleCards(page), 1);
        Query q(b.db());
        // The rows are deleted behind the page's back while the card stays filled with the old
        // data. Clicking it must then end in the "record not found" message and must not emit
        // dataChanged.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM Bill WHERE BillIndex > 1")) >= 0);
        QVERIFY(q.exec(QStringLiteral("DELETE FROM MoneyTable WHERE MoneyIndex > 1")) >= 0);
        bool changed = false;
        connect(&page, &CardPage::dataChanged, this, [&] { changed = true; });
        page.clickCard(0);
        QCOMPARE(b.prompt.lastMessage(), QStringLiteral("找不到要修改的记录"));
        QVERIFY(!changed);
    }

    // A money record of another kind, with nature 2 and a negative sum, shows the short kind in
    // its card corner. Clicking its card shows no prompt at all.
    void otherMoneyKindOpensNothing()
    {
        UiBook b;
        QVERIFY(b.ok());
        b.insert(QStringLiteral("MoneyTable"), {{"MoneyKind", QStringLiteral("期初调整单")},
                                                {"MoneyNature", 2},
                                                {"MoneyCreateTime", QDate(2026, 3, 15)},
                                                {"MoneySum", -3.0}});
        CardPage page(CardPage::MoneyBills, *b.ctx);
        page.reload();
        QCOMPARE(page.card(0)->corner(), QStringLiteral("调整单"));
        page.clickCard(0);
        QVERIFY(b.prompt.shown.isEmpty());
    }

    void rightsAndMoneyKind()
    {
        UiBook b;
        QVERIFY(b.ok());
        // The rights come from the string given at sign-in. Button visibility is decided when
        // applyRights runs, so after each sign-in both pages are asked to apply the rights again.
        // With only the right to modify bills, the New and InOut buttons are hidden.
        b.session.signIn(QStringLiteral("张三"), QStringLiteral("修改单据"));
        CardPage goods(CardPage::GoodsBills, *b.ctx);
        CardPage store(CardPage::Stock, *b.ctx);
        goods.applyRights(modules::kSell);
        store.applyRights(modules::kStore);
        QVERIFY(!child<QPushButton>(goods, "ButtonNew")->isVisibleTo(&goods));
        QVERIFY(!child<QPushButton>(store, "ButtonInOut")->isVisibleTo(&store));
        b.session.signIn(QStringLiteral("张三"), QStringLiteral("新增单据，经营报表"));
        goods.applyRights(modules::kSell);
        store.applyRights(modules::kStore);
        QVERIFY(child<QPushButton>(goods, "ButtonNew")->isVisibleTo(&goods));
        QVERIFY(child<QPushButton>(store, "ButtonInOut")->isVisibleTo(&store));
        QVERIFY(child<QPushButton>(store, "ButtonProfit")->isVisibleTo(&store));

        // There are three money records, one for each nature 0, 1 and 2, all made by the signed-in
        // user. A kind choice that shows only one nature should therefore count one record.
        for (int nature : {0, 1, 2})
            b.insert(QStringLiteral("MoneyTable"), {{"MoneyKind", QStringLiteral("财务收入单")},
                                                    {"MoneyNature", nature},
                                                    {"MoneyCreateTime", QDate(2026, 3, 15)},
                                                    {"MoneySum", 1.0},
                                                    {"MoneyPower", QStringLiteral("张三")}});
        CardPage money(CardPage::MoneyBills, *b.ctx);
        // The choice set by the module fixes the box on the customer item and disables it. With
        // choice 3 and the flag true the box can be changed. In both cases the reload counts one
        // record.
        money.setMoneyKindChoice(1, false);
        auto *kindBox = child<QComboBox>(money, "BoxState");
        QCOMPARE(kindBox->currentText(), QStringLiteral("客户单据"));
        QVERIFY(!kindBox->isEnabled());
        money.reload();
        QCOMPARE(money.pagingText(), QStringLiteral("共 1 记录，第 1/1 页"));
        money.setMoneyKindChoice(3, true);
        QVERIFY(kindBox->isEnabled());
        money.reload();
        QCOMPARE(money.pagingText(), QStringLiteral("共 1 记录，第 1/1 页"));
        // A module's choice is not a user's change: nothing written.
        QCOMPARE(b.ctx->settings().read(keys::kMain, QStringLiteral("财务单据类型"), QStringLiteral("unset")),
                 QStringLiteral("unset"));
    }

    // On the accounts page the paging label shows the sum of the account base amounts: 100 + 20.25
    // = 120.25. The count is not used. With a 1×1 grid only one of the two accounts gets a card,
    // and that card has no corner text.
    void accountTotalLabel()
    {
        UiBook b;
        QVERIFY(b.ok());
        b.insert(QStringLiteral("Account"),
                 {{"AccountName", QStringLiteral("现金")}, {"AccountBase", 100.0}});
        b.insert(QStringLiteral("Account"),
                 {{"AccountName", QStringLiteral("银行")}, {"AccountBase", 20.25}});
        CardPage page(CardPage::Accounts, *b.ctx);
        page.setGrid(1, 1);
        page.reload();
        QCOMPARE(page.pagingText(), QStringLiteral("合计：120.25 元"));
        QCOMPARE(visibleCards(page), 1);
        QVERIFY(page.card(0)->corner().isEmpty());
    }

    // Every card of a full page lies inside the page, clear of the tool column,
    // in both screen modes; room beyond the page's minimum (the left panel
    // folded away) widens the cards. With TH_SCREENSHOT_DIR set the pages are
    // also saved as pictures.
    void cardsFitAndTakeSpareRoom()
    {
        UiBook b;
        QVERIFY(b.ok());
        // The demo ledger from the stage folder supplies real-sized records. The working date is
        // set to its latest bill date, so date filters find records. If the bill table is empty,
        // max gives no valid date and today's date is used instead.
        b.copyAssets();
        const QString stage = QStringLiteral(TH_STAGE_DIR);
        Database demo(QStringLiteral("shots"));
        QVERIFY(demo.open(stage + QStringLiteral("/DataBase/软件演示帐套.ddb")).ok);
        Query q(demo);
        const QDate last = fromSqlDate(q.scalar(QStringLiteral("SELECT max(BillCreateTime) FROM Bill")));
        b.session.workingDate = last.isValid() ? last : QDate::currentDate();
        // This context uses the demo database but shares the fixture's session and prompt. Changes
        // to partnerType and the working date reach the pages built on it.
        AppContext ctx{demo, b.session, b.prompt};
        const QString dir = qEnvironmentVariable("TH_SCREENSHOT_DIR");
        for (const QString &screen : {keys::kScreen1024, keys::kScreen1440}) {
            ctx.settings().setValue(keys::kScreenPixel, screen);
            for (int kind : {0, 1, 2, 3, 4, 5}) {
                // Kind 1 is shown for partner type 0 and every other kind for type 1. Kinds 4 and
                // 5 are switched to date box index 1 before the reload.
                b.session.partnerType = kind == 1 ? 0 : 1;
                CardPage page(CardPage::Kind(kind), ctx);
                page.applyRights(modules::kSell);
                if (kind >= 4)
                    child<QComboBox>(page, "BoxDate")->setCurrentIndex(1);
                const bool big = screen == keys::kScreen1440;
                page.setGrid(big ? 4 : 3, big ? 7 : 5);
                page.reload();
                // The page is sized to its minimum, the tightest room it can get. Every visible
                // card must lie inside the page and end left of the tool column.
                page.resize(page.minimumSize());
                page.show(); // a hidden page hears of no resize
                const QString what = QStringLiteral("%1, page %2").arg(screen).arg(kind);
                const QRect column = child<QWidget>(page, "ToolColumn")->geometry();
                int shown = 0;
                int narrow = 0;
                for (CardWidget *c : page.findChildren<CardWidget *>()) {
                    if (c->isHidden())
                        continue;
                    ++shown;
                    // narrow keeps the width of the last visible card. After the page is widened,
                    // every card must be wider than it.
                    narrow = c->width();
                    QVERIFY2(page.rect().contains(c->geometry()), qPrintable(what));
                    QVERIFY2(c->geometry().right() < column.left(), qPrintable(what));
                }
                QVERIFY2(shown > 0, qPrintable(what));
                if (!dir.isEmpty())
                    page.grab().save(dir +
                                     QStringLiteral("/cards-%1-%2.png").arg(big ? 1440 : 1024).arg(kind));

                // 97 pixels more, as when the left panel is folded: wider cards, still inside.
                page.resize(page.width() + 97, page.height());
                for (CardWidget *c : page.findChildren<CardWidget *>()) {
                    if (c->isHidden())
                        continue;
                    QVERIFY2(c->width() > narrow, qPrintable(what));
                    QVERIFY2(page.rect().contains(c->geometry()), qPrintable(what));
                }
                QVERIFY2(child<QWidget>(page, "ToolColumn")->geometry().right() <= page.width(),
                         qPrintable(what));
            }
        }
    }
};

QTEST_MAIN(TestCardPage)
#include "tst_cardpage.moc"
