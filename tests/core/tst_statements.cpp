// Partner statements, bill detail, the summary "统计报表" and the partner lists:
// the worked example on both sides, period edges, finance money, the partner
// search, bills without lines, reversed periods and long partner lists.
#include "core/db/query.h"
#include "core/statements/statements.h"
#include "core/support/cardsfixture.h"

#include <QTest>

using namespace th;
using namespace th::statements;
using th::test::asLines;
using th::test::BookFixture;

namespace {
// Bill kinds by name: a sale kind and a purchase kind, each with its return kind.
const QString kBuy = QStringLiteral("采购进货单");
const QString kBuyReturn = QStringLiteral("采购退货单");
const QString kSale = QStringLiteral("销售出货单");
const QString kSaleReturn = QStringLiteral("销售退货单");
// Most tests use this March 2026 period; periodEdges shows both ends are inside it.
const QDate kStart(2026, 3, 1);
const QDate kEnd(2026, 3, 31);

// The amount (column 8) of the statement row labelled `label` (column 5).
QString figure(const RowSet &set, const QString &label)
{
    // Indices are zero-based, so 4 is the label column and 7 the amount. A missing label yields a
    // marker text, so the failing QCOMPARE names it.
    for (const QVariantList &r : set.rows)
        if (r.value(4).toString() == label)
            return r.value(7).toString();
    return QStringLiteral("<no row %1>").arg(label);
}

// The worked example for one side: opening debt 100; before the period a
// delivery of 500 and money of 200; inside it a delivery of 300 on the first
// day, a return of 50 on the last day and money of 100. Around it: money of the
// finance module under the same name, and bills and money after the period.
void example(BookFixture &f, const QString &name, int type)
{
    // Type 1 is a customer and any other value the supplier side. Supplier money is entered with a
    // negative sign, yet the expected statement figures are the same for both sides.
    const bool customer = type == 1;
    const QString deliver = customer ? kSale : kBuy;
    const QString giveBack = customer ? kSaleReturn : kBuyReturn;
    const double sign = customer ? 1 : -1;
    f.addProduct(QStringLiteral("P1"), QStringLiteral("钢笔"));
    f.addPartner(name, type, 100);
    const qint64 account = f.addAccount(QStringLiteral("现金"), 0);
    f.addBill(deliver, QDate(2026, 2, 10), name, {{QStringLiteral("P1"), 50, 500}});
    f.addMoney(type, account, QDate(2026, 2, 28), name, sign * 200);
    // Two lines, 20 items for 200 and 10 items for 100, make the 300 delivered on the first day.
    f.addBill(deliver, kStart, name, {{QStringLiteral("P1"), 20, 200}, {QStringLiteral("P1"), 10, 100}});
    f.addBill(giveBack, kEnd, name, {{QStringLiteral("P1"), 5, 50}});
    f.addMoney(type, account, QDate(2026, 3, 20), name, sign * 100);
    // Type-2 money under the same name, +999 inside and −999 before the period; no expected figure
    // includes either.
    f.addMoney(2, account, QDate(2026, 3, 20), name, 999);
    f.addMoney(2, account, QDate(2026, 2, 20), name, -999);
    // A bill and money the day after the period must not enter any figure.
    f.addBill(deliver, kEnd.addDays(1), name, {{QStringLiteral("P1"), 1, 7}});
    f.addMoney(type, account, kEnd.addDays(1), name, sign * 7);
}
} // namespace

class TestStatements : public QObject {
    Q_OBJECT

private slots:
    void workedExample_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("customer") << 1;
        QTest::newRow("supplier") << 0;
    }
    void workedExample()
    {
        // Expected: delivered 300, returned 50, net 250, money 100, new debt 250 − 100 = 150;
        // before the period 100 + 500 − 200 = 400; cumulative 400 + 150 = 550.
        QFETCH(int, type);
        BookFixture f;
        QVERIFY(f.ok());
        // The apostrophe in the name has to pass through the queries unchanged.
        const QString name = QStringLiteral("O'Neil 五金");
        example(f, name, type);

        Outcome o;
        const PartnerReport s = statement(f.db(), name, type, kStart, kEnd, o);
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        QCOMPARE(s.partner.value(0, QStringLiteral("CustomerName")).toString(), name);
        const bool customer = type == 1;
        QCOMPARE(figure(s.rows, customer ? QStringLiteral("时段出货合计") : QStringLiteral("时段进货合计")),
                 QStringLiteral("300"));
        QCOMPARE(figure(s.rows, QStringLiteral("时段退货合计")), QStringLiteral("50"));
        QCOMPARE(figure(s.rows, QStringLiteral("时段实际货款")), QStringLiteral("250"));
        QCOMPARE(figure(s.rows, QStringLiteral("时段收支合计")), QStringLiteral("100"));
        QCOMPARE(figure(s.rows, QStringLiteral("时段新欠款")), QStringLiteral("150"));
        QCOMPARE(figure(s.rows, QStringLiteral("前累计欠款")), QStringLiteral("400"));
        QCOMPARE(figure(s.rows, QStringLiteral("新累计欠款")), QStringLiteral("550"));
        QCOMPARE(s.rows.columns.size(), 9);

        SummaryRequest r;
        r.start = kStart;
        r.end = kEnd;
        r.partnerType = type;
        // Summary columns: name, delivered, returned, money, new debt, prior debt, cumulative
        // debt, then two empty ones; the last row totals all partners.
        const RowSet sum = summary(f.db(), OwnerFilter(QStringLiteral("CustomerPower")), r, o);
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        QCOMPARE(asLines(sum), (QStringList{name + QStringLiteral("|300|50|100|150|400|550||"),
                                            QStringLiteral("总合计|300|50|100|150|400|550||")}));
    }

    // Every row of the customer's statement, in order, with its texts.
    void statementLayout()
    {
        BookFixture f;
        QVERIFY(f.ok());
        example(f, QStringLiteral("甲"), 1);
        Outcome o;
        const PartnerReport s = statement(f.db(), QStringLiteral("甲"), 1, kStart, kEnd, o);
        QVERIFY(o.ok);
        // Bill serials are expected as B followed by the Julian day number of the bill date.
        const QString serial = QStringLiteral("B%1").arg(kStart.toJulianDay());
        const QString returnSerial = QStringLiteral("B%1").arg(kEnd.toJulianDay());
        // Each section opens with a dashed heading row and closes with its total. The price column
        // is amount / quantity, so 200 / 20 = 10, and money rows carry M as their serial.
        QCOMPARE(asLines(s.rows), (QStringList{
                                      QStringLiteral("时段出货记录|------|------|------|------||||"),
                                      QStringLiteral("2026-03-01|%1|P1|||20|10|200|").arg(serial),
                                      QStringLiteral("2026-03-01|%1|P1|||10|10|100|").arg(serial),
                                      QStringLiteral("||||时段出货合计|30||300|"),
                                      QStringLiteral("时段退货记录|------|------|------|------||||"),
                                      QStringLiteral("2026-03-31|%1|P1|||5|10|50|").arg(returnSerial),
                                      QStringLiteral("||||时段退货合计|5||50|"),
                                      QStringLiteral("||||时段实际货款|||250|"),
                                      QStringLiteral("时段财务收支|------|------|------|------||||"),
                                      QStringLiteral("2026-03-20|M||||||100|"),
                                      QStringLiteral("||||时段收支合计|||100|"),
                                      QStringLiteral("||||时段新欠款|||150|"),
                                      QStringLiteral("||||前累计欠款|||400|"),
                                      QStringLiteral("||||新累计欠款|||550|"),
                                  }));
    }

    // The first and last day of the period are inside it; the day before is "before".
    void periodEdges()
    {
        BookFixture f;
        QVERIFY(f.ok());
        example(f, QStringLiteral("甲"), 1);
        Outcome o;
        // A period of the first day alone: the 300 delivery, nothing before it moves.
        PartnerReport s = statement(f.db(), QStringLiteral("甲"), 1, kStart, kStart, o);
        QCOMPARE(figure(s.rows, QStringLiteral("时段出货合计")), QStringLiteral("300"));
        QCOMPARE(figure(s.rows, QStringLiteral("时段退货合计")), QStringLiteral("0"));
        QCOMPARE(figure(s.rows, QStringLiteral("前累计欠款")), QStringLiteral("400"));
        // From the day after: the delivery is now before the period.
        s = statement(f.db(), QStringLiteral("甲"), 1, kStart.addDays(1), kEnd, o);
        QCOMPARE(figure(s.rows, QStringLiteral("时段出货合计")), QStringLiteral("0"));
        QCOMPARE(figure(s.rows, QStringLiteral("前累计欠款")), QStringLiteral("700"));
        QCOMPARE(figure(s.rows, QStringLiteral("新累计欠款")), QStringLiteral("550"));
        // A period of the last day alone: the return only.
        SummaryRequest r;
        // Last day alone: the prior debt is 400 + 300 − 100 = 600, new debt 0 − 50 = −50,
        // cumulative 550.
        r.start = kEnd;
        r.end = kEnd;
        const RowSet sum = summary(f.db(), OwnerFilter(QStringLiteral("CustomerPower")), r, o);
        QCOMPARE(asLines(sum).first(), QStringLiteral("甲|0|50|0|-50|600|550||"));
    }

    void billDetailRows()
    {
        BookFixture f;
        QVERIFY(f.ok());
        f.addPartner(QStringLiteral("甲"), 1);
        f.addPartner(QStringLiteral("乙"), 1);
        f.addProduct(QStringLiteral("P1"), QStringLiteral("钢笔"));
        // P2 has no product record, so its name and unit stay empty, and its price is 9 / 3 = 3.
        f.addBill(kSale, QDate(2026, 3, 12), QStringLiteral("甲"),
                  {{QStringLiteral("P1"), 2, 20}, {QStringLiteral("P2"), 3, 9}});
        f.addBill(kSaleReturn, QDate(2026, 3, 2), QStringLiteral("甲"), {{QStringLiteral("P1"), 1, 10}});
        // A bill without lines adds neither rows nor a total row.
        f.addBill(kSale, QDate(2026, 3, 5), QStringLiteral("甲"), {}); // no lines
        // The April bill lies outside the period and 乙's bill belongs to another partner, so
        // neither appears.
        f.addBill(kSale, QDate(2026, 4, 1), QStringLiteral("甲"), {{QStringLiteral("P1"), 9, 90}});
        f.addBill(kSale, QDate(2026, 3, 12), QStringLiteral("乙"), {{QStringLiteral("P1"), 9, 90}});
        Query q(f.db());
        // Gives P1 a name, unit and remark, which the detail rows then show from the product
        // table.
        QVERIFY(q.exec(QStringLiteral("UPDATE Store SET StoreName = ?, StoreUnit = ?, StoreRemark = ? "
                                      "WHERE StoreSerial = ?"),
                       {QStringLiteral("钢笔"), QStringLiteral("支"), QStringLiteral("样品"),
                        QStringLiteral("P1")}) >= 0);
        Outcome o;
        const PartnerReport d = billDetail(f.db(), QStringLiteral("甲"), kStart, kEnd, o);
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        QCOMPARE(d.rows.columns.size(), 12);
        const QString serial = QStringLiteral("B%1").arg(QDate(2026, 3, 12).toJulianDay());
        const QString returnSerial = QStringLiteral("B%1").arg(QDate(2026, 3, 2).toJulianDay());
        // Each bill is followed by its total row, 2 + 3 = 5 items and 20 + 9 = 29; the sale of 12
        // March comes before the return of 2 March.
        QCOMPARE(asLines(d.rows),
                 (QStringList{
                     QStringLiteral("2026-03-12|销售出货单|%1|甲|P1|钢笔||支|2|10|20|样品").arg(serial),
                     QStringLiteral("2026-03-12|销售出货单|%1|甲|P2||||3|3|9|").arg(serial),
                     QStringLiteral("------|------|------|------|------|------|------|合计|5||29|"),
                     QStringLiteral("2026-03-02|销售退货单|%1|甲|P1|钢笔||支|1|10|10|样品").arg(returnSerial),
                     QStringLiteral("------|------|------|------|------|------|------|合计|1||10|"),
                 }));
    }

    // A search in force and a user who sees only his own partners narrow the
    // summary and the lists; both follow the page's order.
    void searchAndOrder()
    {
        BookFixture f;
        QVERIFY(f.ok());
        f.addPartner(QStringLiteral("甲"), 1, 10, QStringLiteral("杭州"), QStringLiteral("张伟"));
        f.addPartner(QStringLiteral("乙"), 1, 20, QStringLiteral("宁波"), QStringLiteral("李娜"));
        f.addPartner(QStringLiteral("丙"), 1, 30, QStringLiteral("杭州"), QStringLiteral("财务主管"));
        // 丁 is type 0, so the customer summary leaves it out.
        f.addPartner(QStringLiteral("丁"), 0, 40, QStringLiteral("杭州"), QStringLiteral("张伟"));
        f.addBill(kSale, QDate(2026, 3, 3), QStringLiteral("丙"), {{QStringLiteral("P1"), 1, 5}});

        OwnerFilter all(QStringLiteral("CustomerPower"));
        SummaryRequest r;
        r.start = kStart;
        r.end = kEnd;
        // Sort field 0 with direction 1 gives the partners in reverse order of entry, and the
        // totals row comes last.
        r.sortField = 0; // by record
        r.sortDirection = 1;
        Outcome o;
        QStringList names;
        for (const QString &line : asLines(summary(f.db(), all, r, o)))
            names << line.section(QLatin1Char('|'), 0, 0);
        QCOMPARE(names, (QStringList{QStringLiteral("丙"), QStringLiteral("乙"), QStringLiteral("甲"),
                                     QStringLiteral("总合计")}));

        OwnerFilter search(QStringLiteral("CustomerPower"));
        search.reset(false, QStringLiteral("张伟"));
        // Only 甲 and 丙 match among the customers. 丙 has 5 delivered and opening debt 30, so 35;
        // the totals are 5, 10 + 30 = 40 and 45.
        search.addCondition({QStringLiteral("instr(CustomerRegion, ?) > 0"), {QStringLiteral("杭州")}});
        QCOMPARE(asLines(summary(f.db(), search, r, o)),
                 (QStringList{QStringLiteral("丙|5|0|0|5|30|35||"), QStringLiteral("甲|0|0|0|0|10|10||"),
                              QStringLiteral("总合计|5|0|0|5|40|45||")}));
        // The listed names must already be in name order; std::sort compares QStrings by UTF-16
        // code unit.
        const RowSet list = partnerList(f.db(), search, 1, 1, 0, o);
        QVERIFY(o.ok);
        QCOMPARE(list.size(), 2);
        QVERIFY(list.columnIndex(QStringLiteral("CustomerAddress")) >= 0);
        QStringList listed;
        for (int i = 0; i < list.size(); ++i)
            listed << list.value(i, QStringLiteral("CustomerName")).toString();
        QStringList byName = listed;
        std::sort(byName.begin(), byName.end());
        QCOMPARE(listed, byName);
        // Under the same search, type 0 lists one partner, which fits 丁 as the only type-0 partner
        // in 杭州.
        QCOMPARE(partnerList(f.db(), search, 0, 0, 0, o).size(), 1);

        // Nothing matches: no summary rows and no failure.
        search.addCondition({QStringLiteral("CustomerName = ?"), {QStringLiteral("nobody")}});
        QVERIFY(summary(f.db(), search, r, o).isEmpty());
        QVERIFY(o.ok);
    }

    // More partners than the old scratch table held: every one has its row.
    void noRowCap()
    {
        BookFixture f;
        QVERIFY(f.ok());
        {
            // One transaction wraps the 2100 inserts, and its commit must succeed before the
            // summary can see them.
            Transaction t(f.db());
            for (int i = 0; i < 2100; ++i)
                f.addPartner(QStringLiteral("客户%1").arg(i, 4, 10, QLatin1Char('0')), 1, 1);
            QVERIFY(t.commit());
        }
        SummaryRequest r;
        r.start = kStart;
        r.end = kEnd;
        Outcome o;
        const RowSet sum = summary(f.db(), OwnerFilter(QStringLiteral("CustomerPower")), r, o);
        // 2100 partner rows plus the totals row.
        QCOMPARE(sum.size(), 2101);
        // Column 5 of the totals row is the prior debt: 2100 partners × opening debt 1.
        QCOMPARE(sum.rows.last().value(5).toString(), QStringLiteral("2100"));
    }

    void refusals()
    {
        BookFixture f;
        QVERIFY(f.ok());
        example(f, QStringLiteral("甲"), 1);
        // The same Outcome is reused; each call overwrites its message.
        Outcome o;
        // A start after the end is refused with an empty result.
        QVERIFY(statement(f.db(), QStringLiteral("甲"), 1, kEnd, kStart, o).rows.isEmpty());
        QCOMPARE(o.message, kMsgPeriodReversed);
        billDetail(f.db(), QStringLiteral("甲"), kEnd, kStart, o);
        QCOMPARE(o.message, kMsgPeriodReversed);
        SummaryRequest r;
        r.start = kEnd;
        r.end = kStart;
        QVERIFY(summary(f.db(), OwnerFilter(), r, o).isEmpty());
        QCOMPARE(o.message, kMsgPeriodReversed);

        // A partner name that isn't in the book is refused.
        statement(f.db(), QStringLiteral("无此人"), 1, kStart, kEnd, o);
        QCOMPARE(o.message, kMsgPartnerGone);

        // The user cancels through the progress callback.
        r.start = kStart;
        r.end = kEnd;
        QVector<int> seen;
        // The callback receives progress values and returns false to cancel; it first returns
        // false at 50, so 50 is the last value it sees.
        summary(f.db(), OwnerFilter(), r, o, [&](int p) {
            seen << p;
            return p < 50;
        });
        QCOMPARE(o.message, kMsgCancelled);
        QCOMPARE(seen.last(), 50);
        statement(f.db(), QStringLiteral("甲"), 1, kStart, kEnd, o, [](int p) { return p < 30; });
        QCOMPARE(o.message, kMsgCancelled);

        // A broken book: the engine's failure comes back as the report's message.
        Query q(f.db());
        // Without the money table, both summary and statement fail; without the partner table, the
        // partner list fails too.
        QVERIFY(q.exec(QStringLiteral("DROP TABLE MoneyTable")) >= 0);
        summary(f.db(), OwnerFilter(), r, o);
        QCOMPARE(o.message, kMsgOpenFailed);
        statement(f.db(), QStringLiteral("甲"), 1, kStart, kEnd, o);
        QCOMPARE(o.message, kMsgOpenFailed);
        QVERIFY(q.exec(QStringLiteral("DROP TABLE Customer")) >= 0);
        partnerList(f.db(), OwnerFilter(), 1, 0, 0, o);
        QCOMPARE(o.message, kMsgListFailed);
    }
};

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
