// Card page figures: paging, icons and colours, partner goods and debt,
// stock up to the working date, account totals, bill pages and their filters.
#include "core/cards/cardservice.h"
#include "core/common/picklists.h"
#include "core/db/query.h"
#include "core/support/cardsfixture.h"

#include <QSet>
#include <QTest>

using namespace th;
using namespace th::cards;
using th::test::BookFixture;
using th::test::Line;

namespace {
// Kind names as stored on bills; a bill card's corner shows only their tail, as kindTail below
// gives it.
const QString kSale = QStringLiteral("销售出货单");
const QString kSaleReturn = QStringLiteral("销售退货单");
const QString kBuy = QStringLiteral("采购进货单");
const QString kBuyReturn = QStringLiteral("采购退货单");
// The working date of every page; March 2026 is the month the month filters cover.
const QDate kDay(2026, 3, 15);
} // namespace

// Each test builds its own book through BookFixture; m_session is the only state shared between
// tests, and init resets it.
class TestCards : public QObject {
    Q_OBJECT

    Session m_session;

    // Fixes the working date to kDay so that each test changes only the option it checks.
    PageOptions options(int pageIndex = 0, int pageSize = 15)
    {
        PageOptions o;
        o.pageIndex = pageIndex;
        o.pageSize = pageSize;
        o.workingDate = kDay;
        return o;
    }

private slots:
    // QtTest calls init before every test function, so a test that narrows the session's rights or
    // filters cannot carry that into the next one.
    void init()
    {
        m_session = Session();
        m_session.signIn(QStringLiteral("管理员"),
                         QStringLiteral("新增单据，修改单据，删除单据，数据总览，经营报表"));
    }

    // Every kind of page counts its rows beside the page's cards, and a page with
    // no card (an empty book, a page index left from a longer result) still
    // knows the count.
    void paging_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        const std::pair<PageKind, const char *> kinds[] = {{PageKind::Customers, "customers"},
                                                           {PageKind::Stock, "store"},
                                                           {PageKind::GoodsBills, "goods bills"},
                                                           {PageKind::MoneyBills, "money bills"}};
        for (const auto &[kind, name] : kinds) {
            // Prefixes the kind's name to the row name and feeds the kind first, so each case
            // lists rows, page index, text, cards, previous and next.
            auto row = [&](const char *what) -> QTestData & {
                return QTest::addRow("%s: %s", name, what) << int(kind);
            };
            // 30 rows at 15 a page make two pages; previous is off on the first page and next off
            // on the last.
            row("30 rows, first page")
                << 30 << 0 << QStringLiteral("共 30 记录，第 1/2 页") << 15 << false << true;
            row("30 rows, second page")
                << 30 << 1 << QStringLiteral("共 30 记录，第 2/2 页") << 15 << true << false;
            row("exactly 15") << 15 << 0 << QStringLiteral("共 15 记录，第 1/1 页") << 15 << false << false;
            // 16 rows leave a single card on page 2.
            row("16 rows, second page")
                << 16 << 1 << QStringLiteral("共 16 记录，第 2/2 页") << 1 << true << false;
            // No rows still read as page 1 of 1, with both buttons off.
            row("none") << 0 << 0 << QStringLiteral("共 0 记录，第 1/1 页") << 0 << false << false;
            // A page index left over from a longer result: no card, only "上一页".
            row("page 3 of a shorter result")
                << 30 << 2 << QStringLiteral("共 30 记录，第 3/2 页") << 0 << true << false;
        }
    }
    void paging()
    {
        QFETCH(int, kind);
        QFETCH(int, rows);
        QFETCH(int, pageIndex);
        BookFixture f;
        QVERIFY(f.ok());
        const qint64 account = f.addAccount(QStringLiteral("现金"), 0);
        for (int i = 0; i < rows; ++i) {
            // Two-digit numbers give 客户00 to 客户29; products get serials P00 to P29 with these
            // names.
            const QString name = QStringLiteral("客户%1").arg(i, 2, 10, QLatin1Char('0'));
            // Each kind gets its own rows: customers, products, sales of the working day, or
            // customer receipts of the working day.
            switch (PageKind(kind)) {
            case PageKind::Customers:
                f.addPartner(name, 1);
                break;
            case PageKind::Stock:
                f.addProduct(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), name);
                break;
            case PageKind::GoodsBills:
                f.addBill(kSale, kDay, name, {{QStringLiteral("A"), 1, 10}});
                break;
            default:
                f.addMoney(1, account, kDay, name, 10);
                break;
            }
        }
        // Rows of the other side or of another day: never counted.
        f.addPartner(QStringLiteral("供应商甲"), 0);
        f.addBill(kBuy, kDay, QStringLiteral("供应商甲"), {{QStringLiteral("A"), 1, 10}});
        f.addBill(kSale, kDay.addDays(-1), QStringLiteral("客户"), {{QStringLiteral("A"), 1, 10}});
        f.addMoney(1, account, kDay.addDays(-1), QStringLiteral("客户"), 10);
        // The result holds only the requested page's cards, beside the paging text and the button
        // states over the whole count.
        const PageResult r = loadPage(f.db(), m_session, PageKind(kind), options(pageIndex));
        QVERIFY2(r.outcome.ok, qPrintable(r.outcome.detail));
        QTEST(r.pagingText, "text");
        QTEST(int(r.cards.size()), "cards");
        QTEST(r.previousEnabled, "previous");
        QTEST(r.nextEnabled, "next");
    }

    // Sorting by name follows pinyin, the partner drop-down too, and paging
    // through the sorted list shows every partner exactly once.
    void pinyinOrderAndPage()
    {
        BookFixture f;
        QVERIFY(f.ok());
        // 丙 bing, 丁 ding, 甲 jia, 乙 yi; by code point it would be 丁 丙 乙 甲.
        const QStringList pinyin{QStringLiteral("丙"), QStringLiteral("丁"), QStringLiteral("甲"),
                                 QStringLiteral("乙")};
        // Added as 甲 乙 丙 丁, so record order matches neither pinyin nor code point order.
        for (const QString &n : {pinyin[2], pinyin[3], pinyin[0], pinyin[1]})
            f.addPartner(n, 1);
        // 甲乙 sorts after 甲 and before 乙: names that share a first character.
        f.addPartner(QStringLiteral("甲乙"), 1);
        const QStringList ascending{pinyin[0], pinyin[1], pinyin[2], QStringLiteral("甲乙"), pinyin[3]};

        // Direction 0 is ascending and 1 descending; three pages of two cover all five partners,
        // the last page holding one.
        for (int direction : {0, 1}) {
            PageOptions o = options(0, 2);
            o.sortField = 1; // by name
            o.sortDirection = direction;
            QStringList seen;
            QList<qint64> keys;
            for (o.pageIndex = 0; o.pageIndex < 3; ++o.pageIndex) {
                const PageResult r = loadPage(f.db(), m_session, PageKind::Customers, o);
                QVERIFY(r.outcome.ok);
                for (const auto &card : r.cards) {
                    seen << card.values[0];
                    keys << card.key;
                }
            }
            QStringList expected = ascending;
            if (direction == 1)
                std::reverse(expected.begin(), expected.end());
            QCOMPARE(seen, expected);
            // Five distinct keys show that no partner repeats or drops out across page boundaries.
            QCOMPARE(QSet<qint64>(keys.begin(), keys.end()).size(), 5);
        }

        Outcome outcome;
        PickLists lists(f.db(), outcome);
        // The customer drop-down uses the same pinyin order as the sorted cards.
        QCOMPARE(lists.partners(1, m_session.customerFilter), ascending);
        QVERIFY(outcome.ok);

        // Back to record order with the page index kept.
        PageOptions o = options(1, 2);
        // With no sort field, page 2 of size 2 starts at the third record added, 丙, and five
        // records make three pages.
        const PageResult r = loadPage(f.db(), m_session, PageKind::Customers, o);
        QCOMPARE(r.cards[0].values[0], pinyin[0]);
        QCOMPARE(r.pagingText, QStringLiteral("共 5 记录，第 2/3 页"));
    }

    void iconsAndColours_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("blue");
        // Customers: zero shows Money0, amounts up to and including 30000 Blue+, above 30000
        // Blue++ and above 100000 Blue+++; a negative amount keeps Blue+ but is not blue.
        QTest::newRow("customer zero") << int(PageKind::Customers) << 0.0 << "Res/Money0.ico" << true;
        QTest::newRow("customer small") << int(PageKind::Customers) << 0.01 << "Res/Blue+.ico" << true;
        QTest::newRow("customer at 30000") << int(PageKind::Customers) << 30000.0 << "Res/Blue+.ico" << true;
        QTest::newRow("customer above 30000")
            << int(PageKind::Customers) << 30000.01 << "Res/Blue++.ico" << true;
        QTest::newRow("customer above 100000")
            << int(PageKind::Customers) << 100000.5 << "Res/Blue+++.ico" << true;
        QTest::newRow("customer negative") << int(PageKind::Customers) << -50.0 << "Res/Blue+.ico" << false;
        // Suppliers take Red icons on the same limits with the blue flag the other way round:
        // purchases are not blue, returns are.
        QTest::newRow("supplier purchases") << int(PageKind::Suppliers) << 30000.0 << "Res/Red+.ico" << false;
        QTest::newRow("supplier above 30000")
            << int(PageKind::Suppliers) << 30001.0 << "Res/Red++.ico" << false;
        QTest::newRow("supplier above 100000")
            << int(PageKind::Suppliers) << 100001.0 << "Res/Red+++.ico" << false;
        QTest::newRow("supplier returns") << int(PageKind::Suppliers) << -10.0 << "Res/Red+.ico" << true;
        QTest::newRow("account overdrawn") << int(PageKind::Accounts) << -1.0 << "Res/Yellow+.ico" << false;
        // Stock: 300 is still Silver+ and 301 Silver++; negative stock is not blue.
        QTest::newRow("stock 300") << int(PageKind::Stock) << 300.0 << "Res/Silver+.ico" << true;
        QTest::newRow("stock 301") << int(PageKind::Stock) << 301.0 << "Res/Silver++.ico" << true;
        QTest::newRow("stock 1000.5") << int(PageKind::Stock) << 1000.5 << "Res/Silver+++.ico" << true;
        QTest::newRow("stock negative") << int(PageKind::Stock) << -2.0 << "Res/Silver+.ico" << false;
        // A goods bill of -3000.5 shows Purple++ and is not blue.
        QTest::newRow("bill return") << int(PageKind::GoodsBills) << -3000.5 << "Res/Purple++.ico" << false;
        QTest::newRow("money 10001") << int(PageKind::MoneyBills) << 10001.0 << "Res/Green+++.ico" << true;
    }
    void iconsAndColours()
    {
        QFETCH(int, kind);
        QFETCH(double, amount);
        QTEST(iconFile(PageKind(kind), amount), "icon");
        QTEST(isBlue(PageKind(kind), amount), "blue");
    }

    void namesAndKinds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cut");
        // The cut keeps at most 18 bytes, a Chinese character counting as two: ten Chinese
        // characters (20 bytes) keep nine, 20 ASCII letters keep 18.
        QTest::newRow("ten chinese") << QStringLiteral("一二三四五六七八九十")
                                     << QStringLiteral("一二三四五六七八九");
        QTest::newRow("ascii 20") << QStringLiteral("abcdefghijklmnopqrst")
                                  << QStringLiteral("abcdefghijklmnopqr");
        // 17 ASCII bytes leave one byte: a Chinese character does not fit in half.
        QTest::newRow("no half character")
            << QStringLiteral("abcdefghijklmnopq中") << QStringLiteral("abcdefghijklmnopq");
        // "A1" takes two bytes, leaving 16 for eight Chinese characters.
        QTest::newRow("mixed") << QStringLiteral("A1上海华联超市有限公司")
                               << QStringLiteral("A1上海华联超市有限");
        QTest::newRow("short") << QStringLiteral("华联") << QStringLiteral("华联");
    }
    void namesAndKinds()
    {
        QFETCH(QString, text);
        QTEST(cutToBytes(text), "cut");
        // Each five-character kind keeps its last three characters.
        QCOMPARE(kindTail(QStringLiteral("采购进货单")), QStringLiteral("进货单"));
        QCOMPARE(kindTail(QStringLiteral("销售退货单")), QStringLiteral("退货单"));
        QCOMPARE(kindTail(QStringLiteral("财务支出单")), QStringLiteral("支出单"));
    }

    void partnerFigures()
    {
        BookFixture f;
        QVERIFY(f.ok());
        // Fourteen characters, cut to nine on the card.
        const QString longName = QStringLiteral("上海华联超市有限公司第一分店");
        f.addPartner(longName, 1, 100);
        f.addPartner(QStringLiteral("零客户"), 1);
        f.addPartner(QStringLiteral("供货商"), 0, 0);
        const qint64 cash = f.addAccount(QStringLiteral("现金"), 0);
        // The third field of a line is its amount, not a unit price: the card's goods figure is
        // 500 - 200, not 2 × 500.
        f.addBill(kSale, kDay.addDays(-3), longName, {{QStringLiteral("A1"), 2, 500}});
        f.addBill(kSaleReturn, kDay, longName, {{QStringLiteral("A1"), 1, 200}});
        f.addBill(kSale, kDay.addDays(1), longName,
                  {{QStringLiteral("A1"), 1, 9999}}); // after the working date
        f.addMoney(1, cash, kDay.addDays(-1), longName, 120);
        f.addMoney(0, cash, kDay.addDays(-1), longName, 7); // another nature: not this partner's money
        f.addBill(kSale, kDay, QStringLiteral("零客户"), {{QStringLiteral("A1"), 1, 50}});
        f.addBill(kSaleReturn, kDay, QStringLiteral("零客户"), {{QStringLiteral("A1"), 1, 50}});
        f.addBill(kBuy, kDay, QStringLiteral("供货商"), {{QStringLiteral("A1"), 10, 40000}});
        // Money paid to a supplier is signed negative, leaving 40000 - 15000 owed.
        f.addMoney(0, cash, kDay, QStringLiteral("供货商"), -15000);

        PageResult r = loadPage(f.db(), m_session, PageKind::Customers, options());
        QVERIFY(r.outcome.ok);
        QCOMPARE(r.cards.size(), 2);
        const Card &c = r.cards[0];
        QCOMPARE(c.values[0], QStringLiteral("上海华联超市有限公")); // nine characters on the card
        QCOMPARE(c.values[1], QStringLiteral("300 元"));             // 500 - 200, the later bill left out
        QCOMPARE(c.values[2], QStringLiteral("280 元"));             // 100 + 300 - 120
        QCOMPARE(c.icon, QStringLiteral("Res/Blue+.ico"));
        QVERIFY(c.blue);
        const Card &zero = r.cards[1];
        QCOMPARE(zero.values[1], QStringLiteral("0 元"));
        QCOMPARE(zero.icon, QStringLiteral("Res/Money0.ico"));
        QVERIFY(zero.blue);
        // The list and the command line read the same figures, every partner of the side.
        Outcome read;
        // true asks for the customer side; both customers are listed, 零客户 with its net of zero
        // included.
        const RowSet list = cards::partnerFigures(f.db(), m_session, true, kDay, read);
        QVERIFY(read.ok);
        QCOMPARE(list.size(), 2);

        PageOptions o = options();
        o.partnerType = 0;
        r = loadPage(f.db(), m_session, PageKind::Suppliers, o);
        QCOMPARE(r.cards.size(), 1);
        QCOMPARE(r.cards[0].values[1], QStringLiteral("40000 元"));
        QCOMPARE(r.cards[0].values[2], QStringLiteral("25000 元")); // 40000 owed minus 15000 paid
        // Red++ follows the 40000 of purchases, not the 25000 debt, which under the limits above
        // would be Red+.
        QCOMPARE(r.cards[0].icon, QStringLiteral("Res/Red++.ico"));
        QVERIFY(!r.cards[0].blue);
    }

    void stockUpToWorkingDate_data()
    {
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("corner");
        // Opening stock 10, 2.5 bought two days before and 1 sold on the day give 11.5; the day
        // before leaves out the sale, 12.5; ten days before leaves only 10; after the late
        // purchase 100 more gives 111.5.
        QTest::newRow("on the day") << 0 << QStringLiteral("11.5");
        QTest::newRow("day before the sale") << -1 << QStringLiteral("12.5");
        QTest::newRow("before every line") << -10 << QStringLiteral("10");
        QTest::newRow("after the late line") << 30 << QStringLiteral("111.5");
    }
    void stockUpToWorkingDate()
    {
        QFETCH(int, shift);
        BookFixture f;
        QVERIFY(f.ok());
        // The third argument is the opening stock quantity.
        f.addProduct(QStringLiteral("P1"), QStringLiteral("钢笔"), 10);
        f.addBill(kBuy, kDay.addDays(-2), QStringLiteral("甲"), {{QStringLiteral("P1"), 2.5, 25}});
        f.addBill(kSale, kDay, QStringLiteral("乙"), {{QStringLiteral("P1"), 1, 15}});
        f.addBill(kBuy, kDay.addDays(20), QStringLiteral("甲"), {{QStringLiteral("P1"), 100, 1000}});
        PageOptions o = options();
        o.workingDate = kDay.addDays(shift);
        const PageResult r = loadPage(f.db(), m_session, PageKind::Stock, o);
        QVERIFY(r.outcome.ok);
        QCOMPARE(r.cards.size(), 1);
        // The corner shows the quantity in stock up to the working date.
        QTEST(r.cards[0].corner, "corner");
        QCOMPARE(r.cards[0].values[1], QStringLiteral("钢笔"));
    }

    void storeSearchIsLiteral_data()
    {
        QTest::addColumn<QString>("serialText");
        QTest::addColumn<QString>("nameText");
        QTest::addColumn<QStringList>("expected");
        // Both fields must match: serials holding A are A01, A02 and XA, names holding 笔 are 钢笔,
        // 铅笔 and 笔袋, leaving A01 and XA.
        QTest::newRow("A and 笔") << "A" << QStringLiteral("笔") << QStringList{"A01", "XA"};
        // % and _ are matched as plain characters: % finds only "5%", _ finds nothing, and a quote
        // finds O'1 without breaking the search.
        QTest::newRow("percent") << "%" << QString() << QStringList{"5%"};
        QTest::newRow("quote") << "'" << QString() << QStringList{"O'1"};
        QTest::newRow("underscore") << "_" << QString() << QStringList{};
        // With no search every product shows, in serial order rather than the order they were
        // added.
        QTest::newRow("nothing") << QString() << QString() << QStringList{"5%", "A01", "A02", "O'1", "XA"};
    }
    void storeSearchIsLiteral()
    {
        QFETCH(QString, serialText);
        QFETCH(QString, nameText);
        BookFixture f;
        QVERIFY(f.ok());
        f.addProduct(QStringLiteral("A01"), QStringLiteral("钢笔"));
        f.addProduct(QStringLiteral("A02"), QStringLiteral("本子"));
        f.addProduct(QStringLiteral("XA"), QStringLiteral("铅笔"));
        f.addProduct(QStringLiteral("5%"), QStringLiteral("笔袋"));
        f.addProduct(QStringLiteral("O'1"), QStringLiteral("橡皮"));
        products::ProductSearch s;
        s.serial = serialText;
        s.name = nameText;
        const PageResult r = loadPage(f.db(), m_session, PageKind::Stock, options(), s);
        QVERIFY(r.outcome.ok);
        QStringList got;
        Query q(f.db());
        // Cards carry the product key; the serial is read back from the Product table for the
        // comparison.
        for (const Card &c : r.cards)
            got << q.scalar(QStringLiteral("SELECT ProductSerial FROM Product WHERE ProductIndex = ?"),
                            {c.key})
                       .toString();
        QTEST(got, "expected");
    }

    void accountTotalCoversEveryPage()
    {
        BookFixture f;
        QVERIFY(f.ok());
        // Opening balances of 100, 1000 and -50.
        const qint64 a = f.addAccount(QStringLiteral("现金"), 100);
        const qint64 b = f.addAccount(QStringLiteral("工商银行"), 1000);
        f.addAccount(QStringLiteral("农业银行"), -50);
        f.addMoney(1, a, QDate(2026, 2, 20), QStringLiteral("甲"), 30);   // before the month
        f.addMoney(1, a, QDate(2026, 3, 1), QStringLiteral("甲"), 20);    // in the month
        f.addMoney(0, b, QDate(2026, 3, 31), QStringLiteral("乙"), -400); // after the working date
        // With one card per page only the cash account is shown, yet the total covers all three
        // accounts.
        const PageResult r = loadPage(f.db(), m_session, PageKind::Accounts, options(0, 1));
        QVERIFY(r.outcome.ok);
        QCOMPARE(r.cards.size(), 1);
        // The cash balance is 100 + 30 + 20; the month column holds only March's 20.
        QCOMPARE(r.cards[0].values[1], QStringLiteral("150 元"));
        QCOMPARE(r.cards[0].values[2], QStringLiteral("20 元"));
        QCOMPARE(r.pagingText, QStringLiteral("合计：1100 元")); // 150 + 1000 - 50
        // Three accounts at one per page leave next enabled.
        QVERIFY(r.nextEnabled);
        QCOMPARE(r.cards[0].icon, QStringLiteral("Res/Yellow+.ico"));
    }

    // A user without the all-data right sees only the accounts and the money rows
    // that are theirs or the supervisor's, in both sums of every card.
    void accountFiguresOfARestrictedUser()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const QString me = QStringLiteral("小王");
        const qint64 cash = f.addAccount(QStringLiteral("现金"), 100, me);
        f.addAccount(QStringLiteral("工商银行"), 1000, QStringLiteral("小李"));
        f.addAccount(QStringLiteral("主管帐户"), 10, kUserSupervisor);
        f.addMoney(1, cash, QDate(2026, 2, 20), QStringLiteral("甲"), 30, me);
        f.addMoney(1, cash, QDate(2026, 3, 1), QStringLiteral("甲"), 20, QStringLiteral("小李"));
        f.addMoney(1, cash, QDate(2026, 3, 2), QStringLiteral("甲"), 5, kUserSupervisor);
        f.addMoney(1, cash, QDate(2026, 3, 31), QStringLiteral("甲"), 7, me); // later in the month
        // Only the account and money filters lose the all-data right for 小王; the rest of the
        // session keeps the admin rights from init.
        m_session.accountFilter.reset(false, me);
        m_session.moneyFilter.reset(false, me);
        const PageResult r = loadPage(f.db(), m_session, PageKind::Accounts, options());
        QVERIFY(r.outcome.ok);
        QCOMPARE(r.cards.size(), 2);
        QCOMPARE(r.cards[0].values[0], QStringLiteral("现金"));
        // 135 = 100 + 30 of 小王 + 5 of the supervisor; 小李's 20 is left out and the 7 of 31 March is
        // past the working date.
        QCOMPARE(r.cards[0].values[1], QStringLiteral("135 元"));
        // 12 = 5 + 7: the month column counts the whole month, past the working date, while the
        // balance stops at it.
        QCOMPARE(r.cards[0].values[2], QStringLiteral("12 元"));
        QCOMPARE(r.cards[1].values[0], QStringLiteral("主管帐户"));
        QCOMPARE(r.cards[1].values[1], QStringLiteral("10 元"));
        // 145 = 135 + 10; 小李's account gets no card and is not in the total.
        QCOMPARE(r.pagingText, QStringLiteral("合计：145 元"));
    }

    void goodsBillPageFilters_data()
    {
        QTest::addColumn<int>("partnerType");
        QTest::addColumn<int>("dateFilter");
        QTest::addColumn<int>("stateFilter");
        QTest::addColumn<int>("count");
        // dateFilter 0 is the working day and 1 its month; stateFilter 0 is all, 1 unsettled, 2
        // settled. The day's sales are 甲's sale and settled return; the month adds 乙's 1 March
        // sale but not the April one.
        QTest::newRow("sales of the day") << 1 << 0 << 0 << 2;
        QTest::newRow("sales of the month") << 1 << 1 << 0 << 3;
        QTest::newRow("settled sales of the month") << 1 << 1 << 2 << 1;
        QTest::newRow("unsettled sales of the day") << 1 << 0 << 1 << 1;
        // The month's purchases are 丁's two of the day and 丙's return of 31 March; 丁's bill of 28
        // February is left out.
        QTest::newRow("purchases of the month") << 0 << 1 << 0 << 3;
        QTest::newRow("purchases of the day") << 0 << 0 << 0 << 2;
        QTest::newRow("settled purchases of the month") << 0 << 1 << 2 << 1;
    }
    void goodsBillPageFilters()
    {
        QFETCH(int, partnerType);
        QFETCH(int, dateFilter);
        QFETCH(int, stateFilter);
        BookFixture f;
        QVERIFY(f.ok());
        f.addBill(kSale, kDay, QStringLiteral("甲"), {{QStringLiteral("A"), 1, 10}});
        // The last argument sets the bill's state.
        f.addBill(kSaleReturn, kDay, QStringLiteral("甲"), {{QStringLiteral("A"), 1, 10}},
                  QStringLiteral("已结算"));
        f.addBill(kSale, QDate(2026, 3, 1), QStringLiteral("乙"), {{QStringLiteral("A"), 1, 10}});
        f.addBill(kSale, QDate(2026, 4, 1), QStringLiteral("乙"), {{QStringLiteral("A"), 1, 10}});
        f.addBill(kBuyReturn, QDate(2026, 3, 31), QStringLiteral("丙"), {{QStringLiteral("A"), 1, 10}});
        f.addBill(kBuy, kDay, QStringLiteral("丁"), {{QStringLiteral("A"), 2, 10}});
        f.addBill(kBuy, kDay, QStringLiteral("丁"), {{QStringLiteral("A"), 3, 10}}, QStringLiteral("已结算"));
        f.addBill(kBuy, QDate(2026, 2, 28), QStringLiteral("丁"), {{QStringLiteral("A"), 3, 10}});
        PageOptions o = options();
        o.partnerType = partnerType;
        o.dateFilter = dateFilter;
        o.stateFilter = stateFilter;
        const PageResult r = loadPage(f.db(), m_session, PageKind::GoodsBills, o);
        QVERIFY(r.outcome.ok);
        QTEST(r.total, "count");
    }

    // A bill card names its partner by the bill's side.
    void billCardNamesTheSide()
    {
        BookFixture f;
        QVERIFY(f.ok());
        f.addBill(kSale, kDay, QStringLiteral("甲"), {{QStringLiteral("A"), 1, 10}});
        f.addBill(kBuy, kDay, QStringLiteral("丁"), {{QStringLiteral("A"), 1, 10}});
        f.addBill(kSaleReturn, kDay, QStringLiteral("乙"), {{QStringLiteral("A"), 1, 10}});
        f.addBill(kBuyReturn, kDay, QStringLiteral("丙"), {{QStringLiteral("A"), 1, 10}});
        // The sales side is read first, then purchases; within each side cards follow the order
        // the bills were added.
        QStringList shown;
        for (int side : {1, 0}) {
            PageOptions o = options();
            o.partnerType = side;
            const PageResult r = loadPage(f.db(), m_session, PageKind::GoodsBills, o);
            QVERIFY(r.outcome.ok);
            for (const Card &c : r.cards)
                shown << c.captions[0] + c.values[0];
        }
        QCOMPARE(shown, (QStringList{"客户：甲", "客户：乙", "供应商：丁", "供应商：丙"}));
    }

    // A count or write-off bill has no partner side: the day's list of either
    // module shows it, saying its kind and keeping the sign of its value.
    void adjustmentsInBothDayLists_data()
    {
        QTest::addColumn<int>("partnerType");
        QTest::addColumn<QString>("partnerBill");
        QTest::newRow("sales") << 1 << QStringLiteral("甲");
        QTest::newRow("purchases") << 0 << QStringLiteral("丁");
    }
    void adjustmentsInBothDayLists()
    {
        QFETCH(int, partnerType);
        QFETCH(QString, partnerBill);
        BookFixture f;
        QVERIFY(f.ok());
        f.addBill(kSale, kDay, QStringLiteral("甲"), {{QStringLiteral("A"), 1, 10}});
        f.addBill(kBuy, kDay, QStringLiteral("丁"), {{QStringLiteral("A"), 2, 10}});
        // Neither bill has a partner; addBill returns the bill key that the updates below use.
        const qint64 loss = f.addBill(QStringLiteral("报损报溢单"), kDay, QString(),
                                      {{QStringLiteral("A"), 2, 4}}, QStringLiteral("已结算"));
        const qint64 count = f.addBill(QStringLiteral("库存盘点单"), kDay.addDays(-1), QString(),
                                       {{QStringLiteral("A"), 1, 2.5}}, QStringLiteral("已结算"));
        Query q(f.db());
        // Each update must change exactly one row: the loss bill's sum becomes -4 and the count
        // bill's Store row gets StoreNumber 1.
        QVERIFY(q.exec(QStringLiteral("UPDATE Bill SET BillSum = -4 WHERE BillIndex = ?"), {loss}) == 1);
        QVERIFY(q.exec(QStringLiteral("UPDATE Store SET StoreNumber = 1 WHERE StoreBill = ?"), {count}) == 1);
        PageOptions o = options();
        o.partnerType = partnerType;
        PageResult r = loadPage(f.db(), m_session, PageKind::GoodsBills, o);
        QVERIFY(r.outcome.ok);
        QStringList shown;
        for (const Card &c : r.cards)
            shown << c.captions[0] + c.values[0] + QLatin1Char('|') + c.values[1] + QLatin1Char('|') +
                         c.corner;
        // Either side's day list shows its own partner bill and the loss bill, captioned 类型： with
        // the kind as value and its -4 kept negative; the count bill of the day before is left
        // out.
        QCOMPARE(shown,
                 (QStringList{(partnerType == 1 ? QStringLiteral("客户：") : QStringLiteral("供应商：")) +
                                  partnerBill + QStringLiteral("|10 元|") +
                                  (partnerType == 1 ? QStringLiteral("出货单") : QStringLiteral("进货单")),
                              QStringLiteral("类型：报损报溢单|-4 元|报损单")}));
        // Over the month the count bill joins the list, last.
        o.dateFilter = 1;
        r = loadPage(f.db(), m_session, PageKind::GoodsBills, o);
        QCOMPARE(r.total, 3);
        QCOMPARE(r.cards.constLast().values[0], QStringLiteral("库存盘点单"));
        QCOMPARE(r.cards.constLast().corner, QStringLiteral("盘点单"));
    }

    void saleReturnCard()
    {
        BookFixture f;
        QVERIFY(f.ok());
        // The bill is unsettled and takes -2 as the extra argument; its card shows that as "2 元"
        // in the third value.
        f.addBill(kSaleReturn, kDay, QStringLiteral("甲"), {{QStringLiteral("A"), 1, 12.5}},
                  QStringLiteral("未结算"), -2);
        const PageResult r = loadPage(f.db(), m_session, PageKind::GoodsBills, options());
        QCOMPARE(r.cards.size(), 1);
        QCOMPARE(r.cards[0].values[1], QStringLiteral("12.5 元"));
        QCOMPARE(r.cards[0].values[2], QStringLiteral("2 元"));
        QCOMPARE(r.cards[0].corner, QStringLiteral("退货单"));
        QVERIFY(!r.cards[0].blue);
    }

    void moneyBillsByNatureAndOwner_data()
    {
        QTest::addColumn<int>("nature");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<QStringList>("partners");
        // A supplier's card says so.
        QTest::newRow("all") << 0 << false << QStringList{"客户：甲", "供应商：乙", "客户：丙",
                                                          "客户：",   "客户：丁",   "供应商：戊"};
        // Filter 1 takes the nature-1 rows, 2 the nature-0 supplier rows and 3 the nature-2 row of
        // 财务主管.
        QTest::newRow("customer") << 1 << false << QStringList{"客户：甲", "客户：丙", "客户：丁"};
        QTest::newRow("supplier") << 2 << false << QStringList{"供应商：乙", "供应商：戊"};
        QTest::newRow("finance") << 3 << false << QStringList{"客户："};
        // 张三 without 数据总览 sees his own 甲 and 丁 rows and the supervisor's row; every row of 李四 is
        // hidden.
        QTest::newRow("own and supervisor's only")
            << 0 << true << QStringList{"客户：甲", "客户：", "客户：丁"};
        QTest::newRow("own customers' only") << 1 << true << QStringList{"客户：甲", "客户：丁"};
    }
    // Several bills on each side, so that a filter showing the other side's
    // bills (or all of them) cannot pass.
    void moneyBillsByNatureAndOwner()
    {
        QFETCH(int, nature);
        QFETCH(bool, restricted);
        BookFixture f;
        QVERIFY(f.ok());
        const qint64 a = f.addAccount(QStringLiteral("现金"), 0);
        f.addMoney(1, a, kDay, QStringLiteral("甲"), 10, QStringLiteral("张三"));
        f.addMoney(0, a, kDay, QStringLiteral("乙"), -10, QStringLiteral("李四"));
        f.addMoney(1, a, kDay, QStringLiteral("丙"), 30, QStringLiteral("李四"));
        f.addMoney(2, a, kDay, QString(), 5, QStringLiteral("财务主管"));
        f.addMoney(1, a, kDay, QStringLiteral("丁"), -4, QStringLiteral("张三"));
        f.addMoney(0, a, kDay, QStringLiteral("戊"), 7, QStringLiteral("李四"));
        if (restricted)
            m_session.signIn(QStringLiteral("张三"), QStringLiteral("新增单据"));
        PageOptions o = options();
        o.stateFilter = nature;
        const PageResult r = loadPage(f.db(), m_session, PageKind::MoneyBills, o);
        QVERIFY(r.outcome.ok);
        QStringList partners;
        for (const Card &c : r.cards)
            partners << c.captions[0] + c.values[0];
        QTEST(partners, "partners");
        // The total matches the shown cards, so each filter narrows the count as well as the
        // cards.
        QCOMPARE(r.total, int(partners.size()));
    }

    void brokenBookShowsPageMessage()
    {
        BookFixture f;
        QVERIFY(f.ok());
        Query q(f.db());
        // With the money table gone the page's query fails, and the result reports that with the
        // money bills message.
        QVERIFY(q.exec(QStringLiteral("DROP TABLE MoneyTable")) >= 0);
        const PageResult r = loadPage(f.db(), m_session, PageKind::MoneyBills, options());
        QVERIFY(!r.outcome.ok);
        QCOMPARE(r.outcome.message, QStringLiteral("获取财务单据时出错"));
    }
};

QTEST_GUILESS_MAIN(TestCards)
#include "tst_cards.moc"
