// The window that offers bills left unsaved by a killed bill window: each can
// be opened to finish it or deleted with its lines; the list then empties.
#include "core/goods/goodsbillservice.h"
#include "core/goods/unfinishedbills.h"
#include "support/goodsuifixture.h"
#include "ui/goods/tformunfinished.h"

#include <QTableWidget>
#include <QtTest>

using namespace th;
using namespace th::goods;

namespace {
// With TH_SCREENSHOT_DIR set, the window is also saved as a picture for a look.
void savePicture(QWidget *w, const QString &name)
{
    // Pictures are saved only when the variable names a folder; otherwise the call does nothing.
    const QString dir = qEnvironmentVariable("TH_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // The window is shown and pending events are run, so it is laid out before grab() paints it.
    w->show();
    QApplication::processEvents();
    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
} // namespace

class TestUnfinished : public QObject {
    Q_OBJECT

    th::testing::GoodsUiFixture *f = nullptr;

    // A new sale with one line whose window died: its mark names a process that
    // no longer runs on this machine.
    qint64 leftBehind(const QString &serial, const QString &kind = kKindSale,
                      const QString &partner = QStringLiteral("客户甲"))
    {
        // Builds a bill of the given kind with one line: 2 of A1 at 3, for 6.
        GoodsBillService s(*f->data.db);
        BillHeader h;
        h.kind = kind;
        h.serial = serial;
        h.date = QDate(2025, 3, 7);
        h.partner = partner;
        LineInput l;
        l.serial = QStringLiteral("A1");
        l.quantity = QStringLiteral("2");
        l.price = QStringLiteral("3");
        l.amount = QStringLiteral("6");
        qint64 bill = 1;
        // Returns −1 when the line cannot be added. Callers treat any index not above 1 as
        // failure.
        if (!s.addLine(bill, h, l))
            return -1;
        Query q(*f->data.db);
        // Rewrites the bill's draft row with this process's id and the start mark 'gone'.
        q.exec(QStringLiteral(
                   "UPDATE BillDraft SET DraftProcess = ?, DraftStarted = 'gone' WHERE DraftBill = ?"),
               {QCoreApplication::applicationPid(), bill});
        return bill;
    }

private slots:
    // Each test gets a fresh fixture in init(), which cleanup() deletes, so no bill or prompt
    // carries over between tests.
    void init()
    {
        f = new th::testing::GoodsUiFixture;
        QVERIFY(f->open());
    }
    void cleanup() { delete f; }

    void noWindowWithoutUnfinishedBills()
    {
        TFormUnfinished w(*f->ctx);
        // With nothing left unsaved, load() returns false and shows no prompt, so no window
        // appears.
        QVERIFY(!w.load());
        QVERIFY(f->prompt.shown.isEmpty());
    }

    void deleteRemovesTheBillAndItsLines()
    {
        const qint64 bill = leftBehind(QStringLiteral("CH25030701"));
        QVERIFY(bill > 1);
        TFormUnfinished w(*f->ctx);
        QVERIFY(w.load());
        QCOMPARE(w.count(), 1);
        savePicture(&w, QStringLiteral("unfinished-bills"));
        w.selectRow(0);
        // Answers No first, then Yes. The bill keeps both of its rows until the second delete.
        f->prompt.answers = {false};
        w.deleteSelected();
        QCOMPARE(f->data.rowsOf(bill), 2); // asked, kept on No
        f->prompt.answers = {true};
        w.deleteSelected();
        // The confirmation names the bill's serial.
        QCOMPARE(f->prompt.shown.last().kind, QStringLiteral("question"));
        QVERIFY(f->prompt.shown.last().text.contains(QStringLiteral("CH25030701")));
        QCOMPARE(f->data.rowsOf(bill), 0);
        QVERIFY(w.changed);
        QCOMPARE(w.count(), 0);
    }

    void finishingSavesIt()
    {
        Outcome read;
        const qint64 first = leftBehind(QStringLiteral("CH25030701"));
        const qint64 second = leftBehind(QStringLiteral("CH25030702"));
        TFormUnfinished w(*f->ctx);
        QVERIFY(w.load());
        QCOMPARE(w.count(), 2);
        QList<qint64> opened;
        // Replaces the bill window. It records which bill was opened, reloads it, and saves it
        // again with the same header. The returned ok decides whether the bill leaves the list.
        w.openBill = [&](qint64 index) {
            opened << index;
            GoodsBillService s(*f->data.db);
            const auto b = s.load(index, read);
            BillHeader h;
            h.kind = b->kind;
            h.serial = b->serial;
            h.date = b->date;
            h.partner = b->partner;
            return s.saveEdited(index, h).ok;
        };
        // Row 1 is the second bill left behind, so only that one is opened, and one bill stays
        // listed.
        w.selectRow(1);
        w.finishSelected();
        QCOMPARE(opened, QList<qint64>{second});
        QCOMPARE(w.count(), 1);
        QCOMPARE(f->data.rowsOf(second), 2); // kept, and no longer unfinished
        w.selectRow(0);
        w.finishSelected();
        QCOMPARE(opened, (QList<qint64>{second, first}));
        QCOMPARE(w.count(), 0);
        QVERIFY(w.changed);
    }

    // The partner column says whom the listed bills deal with: a supplier on a
    // purchase, a customer on a sale; with both kinds listed, either.
    void partnerColumnNamedBySide_data()
    {
        // "title" is the header with all the kinds listed. "afterFirstDeleted" is the header once
        // only the second kind remains, so the order of kinds matters.
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("afterFirstDeleted");
        QTest::newRow("purchases") << QStringList{kKindBuy, kKindBuyReturn} << "供应商名称"
                                   << "供应商名称";
        QTest::newRow("sales") << QStringList{kKindSale, kKindSaleReturn} << "客户名称"
                               << "客户名称";
        QTest::newRow("a purchase and a sale") << QStringList{kKindBuy, kKindSale} << "往来单位"
                                               << "客户名称";
        QTest::newRow("a sale and a purchase") << QStringList{kKindSale, kKindBuy} << "往来单位"
                                               << "供应商名称";
    }
    void partnerColumnNamedBySide()
    {
        QFETCH(QStringList, kinds);
        // Gives serials such as XX25030701 and XX25030702, with the number padded to two digits.
        int n = 0;
        for (const QString &kind : kinds) {
            const bool buy = kind == kKindBuy || kind == kKindBuyReturn;
            // Purchases and purchase returns get the supplier, and every other kind gets the
            // customer.
            QVERIFY(leftBehind(QStringLiteral("XX250307%1").arg(++n, 2, 10, QLatin1Char('0')), kind,
                               buy ? QStringLiteral("供应商乙") : QStringLiteral("客户甲")) > 1);
        }
        // The session is set to the purchase side on purpose. The header must follow the listed
        // bills, not the session.
        f->session.module = modules::kBuy;
        f->session.partnerType = 0;
        TFormUnfinished w(*f->ctx);
        QVERIFY(w.load());
        auto *grid = w.findChild<QTableWidget *>(QStringLiteral("GridUnfinished"));
        QVERIFY(grid);
        QTEST(grid->horizontalHeaderItem(3)->text(), "title");
        // Row 0 shows the partner of the first kind.
        QCOMPARE(grid->item(0, 3)->text(), kinds.first() == kKindSale || kinds.first() == kKindSaleReturn
                                               ? QStringLiteral("客户甲")
                                               : QStringLiteral("供应商乙"));
        w.selectRow(0);
        f->prompt.answers = {true};
        w.deleteSelected();
        QCOMPARE(w.count(), 1);
        QTEST(grid->horizontalHeaderItem(3)->text(), "afterFirstDeleted");
    }

    // Without the delete right the bill can only be finished.
    void rightsDecideTheButtons()
    {
        leftBehind(QStringLiteral("CH25030701"));
        // The clerk has add and edit rights but no delete right.
        f->session.signIn(QStringLiteral("小王"), QStringLiteral("新增单据，修改单据"));
        TFormUnfinished w(*f->ctx);
        QVERIFY(w.load());
        f->prompt.answers = {true};
        // Without the delete right, no question is asked and the bill stays listed.
        w.deleteSelected();
        QVERIFY(f->prompt.shown.isEmpty());
        QCOMPARE(w.count(), 1);
    }
};

QTEST_MAIN(TestUnfinished)
#include "tst_unfinished.moc"
