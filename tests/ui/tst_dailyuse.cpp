// Small things of daily use: the report period is proposed as chosen last,
// columns show whole figures, a refused price is asked again.
#include "core/common/settings.h"
#include "core/db/database.h"
#include "core/session/session.h"
#include "support/goodsuifixture.h"
#include "ui/cards/cardpage.h"
#include "ui/goodsreports/goodsreportpage.h"
#include "ui/goodsreports/tformbillreport.h"
#include "ui/money/moneyreportpage.h"
#include "ui/money/tformmoneylist.h"
#include "ui/partners/partnerwidgets.h"
#include "ui/partners/tformcustomer.h"
#include "ui/partners/tformcustomer2.h"
#include "ui/partners/tformcustomer3.h"
#include "ui/partners/tformcustomer5.h"
#include "ui/shared/appcontext.h"
#include "ui/shared/footergrid.h"
#include "ui/shared/prompt.h"
#include "ui/shared/tformdatechose.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace th;

// QTest data columns and QFETCH need their types known to the meta-type system. Without these
// declarations the optional types in refusedPriceAskedAgain could not be columns.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)

class TestDailyUse : public QObject {
    Q_OBJECT

private slots:
    void periodProposedAsChosenLast()
    {
        // The last accepted period is kept across TFormDateChose instances. It is forgotten first
        // so the first window proposes the default: the month of the working date, 1 to 28
        // February 2026.
        TFormDateChose::forgetLastPeriod();
        const QDate working(2026, 2, 14);
        // Each window is set up with the same working date, so any difference in the proposed
        // dates comes only from the remembered period.
        auto shown = [working](TFormDateChose &w) {
            w.setup(working);
            return qMakePair(w.findChild<QDateEdit *>(QStringLiteral("DateStart"))->date(),
                             w.findChild<QDateEdit *>(QStringLiteral("DateEnd"))->date());
        };
        {
            TFormDateChose w;
            QCOMPARE(shown(w), qMakePair(QDate(2026, 2, 1), QDate(2026, 2, 28)));
            w.findChild<QDateEdit *>(QStringLiteral("DateStart"))->setDate(QDate(2025, 10, 3));
            w.findChild<QDateEdit *>(QStringLiteral("DateEnd"))->setDate(QDate(2026, 1, 9));
            w.findChild<QPushButton *>(QStringLiteral("ButtonOK"))->click();
        }
        {
            // The next report proposes that period; a cancelled change is not kept.
            TFormDateChose w;
            QCOMPARE(shown(w), qMakePair(QDate(2025, 10, 3), QDate(2026, 1, 9)));
            w.findChild<QDateEdit *>(QStringLiteral("DateStart"))->setDate(QDate(2020, 1, 1));
            // reject() drops the start date typed in this window. The third window must still
            // propose the period accepted in the first one.
            w.reject();
        }
        TFormDateChose w;
        QCOMPARE(shown(w), qMakePair(QDate(2025, 10, 3), QDate(2026, 1, 9)));
    }

    // Columns grow to show a whole bill number and their title; a footer figure
    // widens its column rather than being cut.
    void columnsShowWholeFigures()
    {
        QStandardItemModel model(1, 3);
        model.setHorizontalHeaderLabels(
            {QStringLiteral("单据编号"), QStringLiteral("日期"), QStringLiteral("金额")});
        model.setItem(0, 0, new QStandardItem(QStringLiteral("JH2609130001")));
        model.setItem(0, 1, new QStandardItem(QStringLiteral("2026-09-13")));
        model.setItem(0, 2, new QStandardItem(QStringLiteral("12")));
        FooterGrid grid;
        // A default section size of 30 pixels is narrower than any of the texts. Any column wider
        // than its text must have been widened by the grid, when the model is set or when a footer
        // is set.
        grid.view()->horizontalHeader()->setDefaultSectionSize(30);
        grid.setModel(&model);
        grid.show();
        const QFontMetrics fm(grid.view()->font());
        QVERIFY(grid.view()->columnWidth(0) > fm.horizontalAdvance(QStringLiteral("JH2609130001")));
        QVERIFY(grid.view()->columnWidth(1) > fm.horizontalAdvance(QStringLiteral("2026-09-13")));
        grid.view()->setColumnWidth(2, 30);
        grid.setFooter(2, QStringLiteral("139140.5"));
        QVERIFY(grid.view()->columnWidth(2) > fm.horizontalAdvance(QStringLiteral("139140.5")));
        // A wide column stays as wide as it is.
        grid.view()->setColumnWidth(0, 300);
        model.setItem(0, 0, new QStandardItem(QStringLiteral("CH1")));
        grid.widenToContent();
        QCOMPARE(grid.view()->columnWidth(0), 300);
    }

    void refusedPriceAskedAgain_data()
    {
        QTest::addColumn<QList<std::optional<QString>>>("typed");
        QTest::addColumn<std::optional<double>>("price");
        QTest::addColumn<int>("refusals");
        // Each row lists the prompt's answers in order, the price expected back and how many
        // format messages appear. For "mended", "12元" is refused once and then 12.5 is taken. For
        // "given up", "1.2.3" is refused and then no text comes, so askPrice returns no price.
        QTest::newRow("mended") << QList<std::optional<QString>>{QStringLiteral("12元"),
                                                                 QStringLiteral("12.5")}
                                << std::optional<double>(12.5) << 1;
        QTest::newRow("given up") << QList<std::optional<QString>>{QStringLiteral("1.2.3"), std::nullopt}
                                  << std::optional<double>() << 1;
        QTest::newRow("right at once")
            << QList<std::optional<QString>>{QStringLiteral("8")} << std::optional<double>(8) << 0;
    }
    void refusedPriceAskedAgain()
    {
        QFETCH(QList<std::optional<QString>>, typed);
        QFETCH(std::optional<double>, price);
        QFETCH(int, refusals);
        Database db(QStringLiteral("dailyuse"));
        Session session;
        ScriptedPrompt prompt;
        // The scripted prompt answers each text request from this queue in order. An empty queue
        // at the end proves askPrice asked exactly as often as the row expects.
        prompt.texts.assign(typed.begin(), typed.end());
        AppContext ctx{db, session, prompt};
        QCOMPARE(askPrice(ctx, QStringLiteral("增加报价")), price);
        // Each refused entry leaves one identical format message, so the list must be exactly
        // refusals copies of it.
        QCOMPARE(prompt.messages(), QStringList(refusals, QStringLiteral("金额格式有误")));
        QVERIFY(prompt.texts.empty());
    }

    // The supplier side's windows say "供应商" where the customer side's say "客户".
    void supplierSideSaysSupplier_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QStringList>("texts");
        // Twelve texts per side, in the order the test collects them. The partner word differs and
        // everything else is the same.
        QTest::newRow("customer") << 1 << QStringList{"删除客户",     "客户文件目录", "客户价格管理",
                                                      "客户资料输入", "客户信息搜索", "客户名称",
                                                      "客户名称",     "按客户排",     "按客户排",
                                                      "按客户排",     "按客户排",     "客户名称"};
        QTest::newRow("supplier") << 0 << QStringList{"删除供应商",     "供应商文件目录", "供应商价格管理",
                                                      "供应商资料输入", "供应商信息搜索", "供应商名称",
                                                      "供应商名称",     "按供应商排",     "按供应商排",
                                                      "按供应商排",     "按供应商排",     "供应商名称"};
    }
    void supplierSideSaysSupplier()
    {
        QFETCH(int, side);
        th::testing::GoodsUiFixture f;
        QVERIFY(f.open());
        f.session.partnerType = side;
        // The window is opened on the fixture's customer for side 1 and on its supplier for side
        // 0. That way the record matches the side's label.
        const qint64 partner = side == 1 ? f.data.customer : f.data.supplier;
        QStringList texts;
        TFormCustomer window(*f.ctx);
        window.shownCustomerIndex = partner;
        QVERIFY(window.prepare());
        texts << window.findChild<QPushButton *>(QStringLiteral("ButtonDelete"))->text()
              << window.findChild<QPushButton *>(QStringLiteral("ActionFolder"))->text();
        TFormCustomer3 prices(*f.ctx);
        prices.priceCustomerIndex = partner;
        QVERIFY(prices.prepare());
        texts << prices.findChild<QLabel *>(QStringLiteral("LabelHeading"))->text();
        TFormCustomer2 editor(*f.ctx);
        editor.editMode = QStringLiteral("修改");
        editor.editCustomerIndex = partner;
        QVERIFY(editor.prepare());
        texts << editor.windowTitle();
        TFormCustomer5 search(*f.ctx);
        search.prepare();
        texts << search.windowTitle();
        TFormBillReport billSearch(*f.ctx);
        billSearch.prepare();
        texts << billSearch.findChild<QLabel *>(QStringLiteral("LabelPartner"))->text();
        money::TFormMoneyList deposits(
            *f.ctx, 1, side == 1 ? QStringLiteral("销售出货单") : QStringLiteral("采购进货单"), QString(),
            QString());
        deposits.load();
        texts << deposits.findChild<QTableView *>()->model()->headerData(4, Qt::Horizontal).toString();
        // The sort item by partner, on the bill card pages and both report pages, and
        // the money report's partner column. The pages live on across module
        // changes: the customer side comes after the supplier side here.
        const QString module = side == 1 ? modules::kSell : modules::kBuy;
        CardPage goodsCards(CardPage::GoodsBills, *f.ctx);
        CardPage moneyCards(CardPage::MoneyBills, *f.ctx);
        GoodsReportPage goodsReport(*f.ctx);
        money::MoneyReportPage moneyReport(*f.ctx);
        // Each page first gets the buying module and then the side's own module. On the customer
        // side the labels must change from supplier to customer when applyRights or applyModule
        // runs again.
        for (const QString &m : {modules::kBuy, module}) {
            goodsCards.applyRights(m);
            moneyCards.applyRights(m);
            goodsReport.applyRights(m);
            moneyReport.applyModule(m);
        }
        // Picking the stored index and reading the combo's text shows which label that position
        // carries. Index 2 on the card pages and index 4 on both report pages are the partner sort
        // items.
        auto partnerItem = [](QWidget &page, const char *box, int stored) {
            auto *b = page.findChild<QComboBox *>(QString::fromLatin1(box));
            b->setCurrentIndex(stored);
            return b->currentText();
        };
        texts << partnerItem(goodsCards, "BoxSortField", 2) << partnerItem(moneyCards, "BoxSortField", 2)
              << partnerItem(goodsReport, "BoxOrder", 4) << partnerItem(moneyReport, "BoxSort", 4)
              << moneyReport.grid()->view()->model()->headerData(4, Qt::Horizontal).toString();
        QTEST(texts, "texts");
        // Only the shown text differs: the card page stores the item's place.
        QCOMPARE(f.ctx->settings().read(keys::kMain, QStringLiteral("货品单据排序方式"), {}),
                 QStringLiteral("2"));
    }
};

QTEST_MAIN(TestDailyUse)
#include "tst_dailyuse.moc"
