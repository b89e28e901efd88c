// The overview page as a user meets it: every tile shows what the report it
// opens totals, the charts export as pictures and the page prints as one PDF,
// "生成采购单" proposes an unsaved purchase bill for the last supplier, a user
// without "经营报表" sees no figures, an empty book shows zeros, and the ranked
// charts show every name whole.
#include "core/common/numbers.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"
#include "ui/goods/tformbuysell.h"
#include "ui/overview/overviewpage.h"
#include "ui/support/cardsuifixture.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QChartView>
#include <QFile>
#include <QGraphicsTextItem>
#include <QImage>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace th;
using th::cardstest::UiBook;

namespace {

// P1 bought from 乙 and sold to 甲 this month; P2 below its warning quantity,
// last bought from 乙; a receipt today.
void fill(UiBook &b)
{
    b.copyAssets();
    b.partner(QStringLiteral("甲"), 1);
    b.partner(QStringLiteral("乙"), 0);
    b.product(QStringLiteral("P1"), QStringLiteral("台灯"), 0, 0, QStringLiteral("灯具"));
    b.product(QStringLiteral("P2"), QStringLiteral("插座"), 0, 5, QStringLiteral("电料"));
    b.bill(goods::kKindBuy, QDate(2026, 3, 1), QStringLiteral("乙"), QStringLiteral("P1"), 10, 100);
    b.bill(goods::kKindBuy, QDate(2026, 3, 2), QStringLiteral("乙"), QStringLiteral("P2"), 3, 6);
    b.bill(goods::kKindSale, QDate(2026, 3, 10), QStringLiteral("甲"), QStringLiteral("P1"), 4, 80);
    b.bill(goods::kKindSale, QDate(2026, 3, 15), QStringLiteral("甲"), QStringLiteral("P1"), 1, 25);
    const qint64 cash = b.insert(QStringLiteral("Account"), {{"AccountName", QStringLiteral("现金")}});
    b.insert(QStringLiteral("MoneyTable"), {{"MoneyKind", QStringLiteral("财务收入单")},
                                            {"MoneyAccount", cash},
                                            {"MoneyNature", 1},
                                            {"MoneySerial", QStringLiteral("SK01")},
                                            {"MoneyCreateTime", QDate(2026, 3, 15)},
                                            {"MoneyUser", QStringLiteral("甲")},
                                            {"MoneyIn", 60.0},
                                            {"MoneySum", 60.0}});
}

QStringList tiles(OverviewPage &page)
{
    QStringList out;
    for (const QString &c : page.tileCaptions())
        out << c + QLatin1Char('=') + page.tileText(c);
    return out;
}

} // namespace

class TestOverviewPage : public QObject {
    Q_OBJECT

private slots:
    void tilesChartsAndPrint()
    {
        UiBook b;
        QVERIFY(b.ok());
        fill(b);
        OverviewPage page(*b.ctx);
        page.reload();
        page.waitForFigures();
        QVERIFY(page.figuresShown());
        // Sales 105, cost at the reference price 2 a piece: 10; received 60;
        // 甲 owes 105 - 60; 乙 is owed 106; stock 5 + 3 at 2; P2 is below 5.
        QCOMPARE(tiles(page),
                 (QStringList{"今日销售=25", "本月销售=105", "今日毛利=23", "本月毛利=95", "今日收款=60",
                              "本月收款=60", "应收帐款=45", "应付帐款=106", "库存金额=16", "低库存商品=1"}));

        QTemporaryDir out;
        const QStringList pictures = page.exportCharts(out.path());
        QCOMPARE(pictures.size(), 5);
        for (const QString &p : pictures)
            QVERIFY2(!QImage(p).isNull(), qPrintable(p));
        const QString pdf = out.filePath(QStringLiteral("overview.pdf"));
        QVERIFY(page.printToPdf(pdf));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(5), QByteArray("%PDF-"));
    }

    // The proposal opens as a new purchase bill for the last supplier with the
    // suggested quantity; cancelling it leaves no bill behind.
    void purchaseBillFromReorders()
    {
        UiBook b;
        QVERIFY(b.ok());
        fill(b);
        OverviewPage page(*b.ctx);
        page.reload();
        page.waitForFigures();
        QCOMPARE(page.reorderTable()->rowCount(), 1);
        QCOMPARE(page.reorderTable()->item(0, 7)->text(), QStringLiteral("乙"));
        Query q(b.db());
        const int bills = q.scalar(QStringLiteral("SELECT count(*) FROM Bill")).toInt();
        QString partner;
        int lines = -1;
        QTimer::singleShot(50, [&] {
            auto *bill = qobject_cast<goods::TFormBuySell *>(QApplication::activeModalWidget());
            if (!bill)
                return;
            partner = bill->header().partner;
            lines = bill->lineCount();
            bill->reject();
        });
        page.makePurchaseBill(0);
        QCOMPARE(partner, QStringLiteral("乙"));
        QCOMPARE(lines, 1);
        QCOMPARE(q.scalar(QStringLiteral("SELECT count(*) FROM Bill")).toInt(), bills);
    }

    // Ten long product, customer and class names each stand whole on their
    // chart's axis, none left out for want of room, at the size of a small
    // screen; names with markup show as typed; classes beyond the tenth go
    // together into one bar.
    void everyNameShownWhole()
    {
        UiBook b;
        QVERIFY(b.ok());
        b.copyAssets();
        b.partner(QStringLiteral("乙"), 0);
        QStringList products, customers, classes;
        for (int i = 0; i < 12; ++i) {
            const QString n = QString::number(i + 1);
            products << QStringLiteral("不锈钢多功能厨房置物架<三层>%1号").arg(n);
            customers << QStringLiteral("华东地区五金机电批发有限公司第%1分店").arg(n);
            classes << QStringLiteral("厨房卫浴五金配件类%1").arg(n);
            const QString serial = QStringLiteral("P%1").arg(i + 10);
            b.partner(customers.last(), 1);
            b.product(serial, products.last(), 0, 0, classes.last());
            // The larger the number, the more bought, sold and left.
            b.bill(goods::kKindBuy, QDate(2026, 3, 1), QStringLiteral("乙"), serial, 10 + 2 * i,
                   100 + 20 * i);
            b.bill(goods::kKindSale, QDate(2026, 3, 10), customers.last(), serial, 1 + i, 20 + 30 * i);
        }
        OverviewPage page(*b.ctx);
        page.resize(1000, 700);
        page.show();
        page.reload();
        page.waitForFigures();
        QCoreApplication::processEvents();
        // The names the axis shows, read back as plain text with their breaks removed.
        const auto shown = [&](const QString &chart) {
            QStringList names;
            auto *view = page.findChild<QChartView *>(chart);
            if (!view)
                return names;
            for (QGraphicsItem *item : view->scene()->items())
                if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
                    names
                        << text->toPlainText().remove(QChar(QChar::LineSeparator)).remove(QLatin1Char('\n'));
            return names;
        };
        const auto contains = [](const QStringList &shown, const QStringList &names) {
            QStringList missing;
            for (const QString &n : names)
                if (!shown.contains(n))
                    missing << n;
            return missing.join(QLatin1Char(','));
        };
        QCOMPARE(contains(shown(QStringLiteral("ChartTopProducts")), products.mid(2)), QString());
        QCOMPARE(contains(shown(QStringLiteral("ChartTopCustomers")), customers.mid(2)), QString());
        QCOMPARE(
            contains(shown(QStringLiteral("ChartStockClasses")), classes.mid(3) << QStringLiteral("其余3类")),
            QString());
    }

    void noRightNoFigures()
    {
        UiBook b;
        QVERIFY(b.ok());
        fill(b);
        b.session.signIn(QStringLiteral("张三"), QStringLiteral("新增单据，数据总览"));
        OverviewPage page(*b.ctx);
        page.reload();
        page.waitForFigures();
        QVERIFY(!page.figuresShown());
        for (const QString &c : page.tileCaptions())
            QVERIFY(page.tileText(c) == QStringLiteral("0.00") || page.tileText(c) == QStringLiteral("0"));
        page.clickTile(QStringLiteral("本月销售"));
        QVERIFY(b.prompt.shown.isEmpty());
    }

    void emptyBookShowsZeros()
    {
        UiBook b;
        QVERIFY(b.ok());
        b.copyAssets();
        OverviewPage page(*b.ctx);
        page.reload();
        page.waitForFigures();
        QVERIFY(page.figuresShown());
        QCOMPARE(page.tileText(QStringLiteral("本月毛利")), QStringLiteral("0"));
        QCOMPARE(page.tileText(QStringLiteral("低库存商品")), QStringLiteral("0"));
        QTemporaryDir out;
        QCOMPARE(page.exportCharts(out.path()).size(), 5);
    }
};

QTEST_MAIN(TestOverviewPage)
#include "tst_overviewpage.moc"
