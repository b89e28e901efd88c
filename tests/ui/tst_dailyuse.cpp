// Small things of daily use: the report period is proposed as chosen last,
// columns show whole figures, a refused price is asked again.
#include "core/db/database.h"
#include "core/session/session.h"
#include "ui/partners/partnerwidgets.h"
#include "ui/shared/appcontext.h"
#include "ui/shared/footergrid.h"
#include "ui/shared/prompt.h"
#include "ui/shared/tformdatechose.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace th;

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)

class TestDailyUse : public QObject {
    Q_OBJECT

private slots:
    void periodProposedAsChosenLast()
    {
        TFormDateChose::forgetLastPeriod();
        const QDate working(2026, 2, 14);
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
        prompt.texts.assign(typed.begin(), typed.end());
        AppContext ctx{db, session, prompt};
        QCOMPARE(askPrice(ctx, QStringLiteral("增加报价")), price);
        QCOMPARE(prompt.messages(), QStringList(refusals, QStringLiteral("金额格式有误")));
        QVERIFY(prompt.texts.empty());
    }
};

QTEST_MAIN(TestDailyUse)
#include "tst_dailyuse.moc"
