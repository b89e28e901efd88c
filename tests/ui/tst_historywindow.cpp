// The "操作日志" window and the "回收站": a clerk's change and delete, found by
// the administrator with the old value, the deleted sale put back, and the
// window refused to a user without the all-data right.
#include "core/goods/goodsbillservice.h"
#include "core/history/journal.h"
#include "core/support/salebill.h"
#include "support/goodsuifixture.h"
#include "ui/history/tformhistory.h"
#include "ui/history/tformrecyclebin.h"
#include "ui/shared/rowsetmodel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTableView>
#include <QTest>

using namespace th;
using th::testing::lineOf;
using th::testing::saleHeader;

namespace {

QStringList column(const RowSetModel *m, const QString &field)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->value(r, field).toString();
    return out;
}

} // namespace

class TestHistoryWindow : public QObject {
    Q_OBJECT

    th::testing::GoodsUiFixture *f = nullptr;
    qint64 changed = 0, deleted = 0;

private slots:
    void init()
    {
        f = new th::testing::GoodsUiFixture;
        QVERIFY(f->open(QStringLiteral("张伟"), QStringLiteral("新增单据，修改单据，经营报表")));
        history::setOrigin(QStringLiteral("销售出货单"));
        // As 张伟: two sales; the first one's quantity changed from 3 to 5, the second deleted.
        goods::GoodsBillService s(*f->data.db);
        changed = deleted = 1;
        QVERIFY(s.addLine(changed, saleHeader(QStringLiteral("CH25030701")),
                          lineOf(QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("3"))));
        QVERIFY(s.saveNew(changed, saleHeader(QStringLiteral("CH25030701"))));
        QVERIFY(s.addLine(deleted, saleHeader(QStringLiteral("CH25030702")),
                          lineOf(QStringLiteral("A12"), QStringLiteral("1"), QStringLiteral("30"))));
        QVERIFY(s.saveNew(deleted, saleHeader(QStringLiteral("CH25030702"))));
        const qint64 line =
            f->data.number(QStringLiteral("SELECT StoreIndex FROM Store WHERE StoreBill = ?"), {changed});
        s.setSeen({}); // the first bill as it is now
        QVERIFY(s.changeLine(changed, goods::kKindSale, line,
                             lineOf(QStringLiteral("A1"), QStringLiteral("5"), QStringLiteral("3"))));
        QVERIFY(s.deleteBill(deleted));
    }
    void cleanup() { delete f; }

    // The clerk has no all-data right: neither window opens for him.
    void refusedWithoutTheRight()
    {
        TFormHistory::open(*f->ctx, nullptr);
        QCOMPARE(f->prompt.lastMessage(),
                 QStringLiteral("只有管理员和有“数据总览”权限的用户可以查看操作日志"));
        QVERIFY(!TFormRecycleBin::open(*f->ctx, nullptr));
        QCOMPARE(f->prompt.lastMessage(), QStringLiteral("只有管理员和有“数据总览”权限的用户可以打开回收站"));
    }

    // The administrator finds both changes: the old quantity on the bill's own
    // story, the deletion by user and action.
    void adminFindsBoth()
    {
        f->session.signIn(kUserAdmin, QStringLiteral("新增单据，修改单据，删除单据，数据总览，经营报表"));
        TFormHistory w(*f->ctx);
        w.setRecord(history::kKindBill, changed, QStringLiteral("CH25030701"));
        w.toEdit()->setDate(QDate::currentDate());
        w.runQuery();
        const QStringList actions = column(w.model(), QStringLiteral("HistoryAction"));
        // The bill with its first line, the line, the line's change; the save
        // after it changed nothing of the bill itself.
        QCOMPARE(actions,
                 (QStringList{QStringLiteral("新增"), QStringLiteral("新增"), QStringLiteral("修改")}));
        // The quantity as the bill shows it, not with the sign a sale stores.
        QCOMPARE(column(w.model(), QStringLiteral("HistoryChanges")).at(2),
                 QStringLiteral("数量：3 → 5；金额：9 → 15"));
        QCOMPARE(column(w.model(), QStringLiteral("HistoryUser")).at(2), QStringLiteral("张伟"));
        QCOMPARE(column(w.model(), QStringLiteral("HistoryOrigin")).at(2), QStringLiteral("销售出货单"));
        QCOMPARE(w.countLabel()->text(), QStringLiteral("共 3 条"));
        if (!qEnvironmentVariableIsEmpty("TH_SHOTS")) {
            w.resize(1180, 420);
            w.grab().save(qEnvironmentVariable("TH_SHOTS") + QStringLiteral("/history-record.png"));
        }

        TFormHistory all(*f->ctx);
        all.fromEdit()->setDate(QDate::currentDate().addDays(-1));
        all.actionBox()->setCurrentText(QStringLiteral("删除"));
        all.userBox()->setCurrentText(QStringLiteral("张伟"));
        all.runQuery();
        QCOMPARE(column(all.model(), QStringLiteral("HistoryLabel")),
                 QStringList{QStringLiteral("CH25030702")});
        QVERIFY(column(all.model(), QStringLiteral("HistoryChanges"))
                    .at(0)
                    .contains(QStringLiteral("往来单位：客户甲 → （删除）")));
        // The check of the chain from the window.
        all.verifyChain();
        QCOMPARE(f->prompt.lastMessage(),
                 QStringLiteral("操作日志校验通过：共 6 条记录，没有发现程序之外的改动"));
    }

    // The deleted sale comes back from the bin, and with it the customer's debt.
    void restoreFromTheBin()
    {
        f->session.signIn(kUserAdmin, QStringLiteral("新增单据，修改单据，删除单据，数据总览，经营报表"));
        const double debtBefore =
            f->data.number(QStringLiteral("SELECT sum(BillSum) FROM Bill WHERE BillUser = '客户甲'"));
        TFormRecycleBin w(*f->ctx);
        w.reload();
        QCOMPARE(w.model()->rowCount(), 1);
        QCOMPARE(w.model()->value(0, QStringLiteral("BinLabel")).toString(), QStringLiteral("CH25030702"));
        QCOMPARE(w.model()->value(0, QStringLiteral("BinUser")).toString(), QStringLiteral("张伟"));
        if (!qEnvironmentVariableIsEmpty("TH_SHOTS"))
            w.grab().save(qEnvironmentVariable("TH_SHOTS") + QStringLiteral("/recycle-bin.png"));
        w.grid()->setCurrentIndex(w.model()->index(0, 0));
        w.restoreSelected();
        QCOMPARE(f->prompt.lastMessage(), QStringLiteral("“CH25030702”已还原"));
        QVERIFY(w.changed);
        QCOMPARE(w.model()->rowCount(), 0);
        QCOMPARE(f->data.count(QStringLiteral("SELECT count(*) FROM Bill WHERE BillIndex = ?"), {deleted}),
                 1);
        QCOMPARE(f->data.number(QStringLiteral("SELECT sum(BillSum) FROM Bill WHERE BillUser = '客户甲'")),
                 debtBefore + 30);
    }
};

QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
