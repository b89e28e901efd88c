// Stocktaking and write-offs: what a finished count posts, what the stock list
// shows afterwards, how typed and scanned counts are read, counts that clash,
// and what the adjustments leave alone (partners, sales profit, statements).
#include "core/cards/cardservice.h"
#include "core/db/query.h"
#include "core/db/schemaupgrade.h"
#include "core/goods/goodsbillservice.h"
#include "core/goodsreports/goodsreports.h"
#include "core/products/productservice.h"
#include "core/reports/billprintdata.h"
#include "core/statements/statements.h"
#include "core/stockcount/adjustmentreports.h"
#include "core/stockcount/stockcount.h"
#include "core/stockreports/stockreports.h"
#include "core/support/cardsfixture.h"
#include "core/support/testengine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace th;
using th::test::asLines;
using th::test::BookFixture;

namespace {
const QString kBuy = QStringLiteral("采购进货单");
const QString kSale = QStringLiteral("销售出货单");
// Day every count in this file is started on. The fixture's bills fall on 3/1 and 3/10 before it
// and on 3/20 after it, so the book at this day reads LA 15 (10 + 5), LB 3 (4 − 1) and C1 7.
const QDate kCountDay(2026, 3, 15);

// Lamps A (opening 10, price 2) and B (opening 4, price 5) of class 照明灯具, a
// cable C (opening 7, price 1) of another class; a purchase and a sale before
// the count day and a sale after it.
void fill(BookFixture &f)
{
    // A server copy is made from the schema alone: bring it up to date as opening a set does.
    schemaupgrade::upgrade(f.db());
    f.addProduct(QStringLiteral("LA"), QStringLiteral("台灯"), 10, 2, 0, QStringLiteral("照明灯具"));
    f.addProduct(QStringLiteral("LB"), QStringLiteral("吊灯"), 4, 5, 0, QStringLiteral("照明灯具"));
    f.addProduct(QStringLiteral("C1"), QStringLiteral("电线"), 7, 1, 0, QStringLiteral("电工"));
    f.addPartner(QStringLiteral("供"), 0);
    f.addPartner(QStringLiteral("客"), 1);
    // Each bill line is serial, quantity, amount. The in/out report later shows this purchase as 5
    // units at 2.00, 10 in all.
    f.addBill(kBuy, QDate(2026, 3, 1), QStringLiteral("供"), {{QStringLiteral("LA"), 5, 10}});
    // A sale of one LB for 9 brings LB's book at the count day from 4 to 3.
    f.addBill(kSale, QDate(2026, 3, 10), QStringLiteral("客"), {{QStringLiteral("LB"), 1, 9}});
    // Dated after the count day, so it is left out of the count's book. The stock list at 3/31
    // takes these 2 off whatever LA was counted at.
    f.addBill(kSale, QDate(2026, 3, 20), QStringLiteral("客"), {{QStringLiteral("LA"), 2, 8}});
}

// Walks the whole stock list as of `day`, in serial order, and returns the matching row's
// ProductCount. -999 stands for a serial that is not listed, so a missing product fails any
// compare against a real quantity.
double stockOn(BookFixture &f, const QString &serial, const QDate &day)
{
    Outcome o;
    // `o` is not checked here. A list that cannot be read comes back with no rows, and the lookup
    // then ends at -999.
    const RowSet list = products::stockList(f.db(), day, {}, products::ListOrder::Serial, o);
    for (int i = 0; i < list.size(); ++i)
        if (list.value(i, QStringLiteral("ProductSerial")).toString() == serial)
            return list.value(i, QStringLiteral("ProductCount")).toDouble();
    return -999;
}

qint64 startLamps(BookFixture &f)
{
    qint64 count = 0;
    stockcount::Scope s;
    s.productClass = QStringLiteral("照明灯具");
    // Counts every product of class 照明灯具 (LA and LB, not C1) on the count day. A refused start
    // returns 0, which the callers' `count > 0` checks reject.
    const Outcome o = stockcount::start(f.db(), kCountDay, s, QStringLiteral("管理员"), count);
    return o ? count : 0;
}

// Reads LineCounted as it is stored, so callers can tell an uncounted line (null) from one counted
// as 0.
QVariant counted(BookFixture &f, qint64 count, const QString &serial)
{
    Query q(f.db());
    return q.scalar(
        QStringLiteral("SELECT LineCounted FROM StockCountLine WHERE LineCount = ? AND LineSerial = ?"),
        {count, serial});
}

// A new write-off dated the count day, numbered as the editor proposes.
goods::BillHeader writeOffHeader(goods::GoodsBillService &bills)
{
    goods::BillHeader h;
    h.kind = QStringLiteral("报损报溢单");
    Outcome read;
    // The proposal's outcome is not checked. On the count day the first proposal is BS26031501, as
    // adjustmentsLeavePartnersAndProfitAlone asserts.
    h.serial = bills.proposeSerial(h.kind, kCountDay, read);
    h.date = kCountDay;
    return h;
}

// The journal entries after entry `seq`, oldest first, as
// "action|kind|label|field: old → new" for the one field asked for.
QStringList journalSince(BookFixture &f, qint64 seq, const QString &field)
{
    Query q(f.db());
    QStringList out;
    // Takes only entries strictly after `seq`. Taking lastSeq just before a step therefore yields
    // that step's entries alone.
    if (!q.open(QStringLiteral("SELECT HistoryAction, HistoryKind, HistoryLabel, HistoryChanges FROM History "
                               "WHERE HistorySeq > ? ORDER BY HistorySeq"),
                {seq}))
        return {QStringLiteral("journal unread")};
    while (q.next()) {
        // HistoryChanges is parsed as a JSON object keyed by field name, each value an [old, new]
        // pair.
        const QJsonObject changes =
            QJsonDocument::fromJson(q.text(QStringLiteral("HistoryChanges")).toUtf8()).object();
        const QJsonArray pair = changes.value(field).toArray();
        auto text = [](const QJsonValue &v) {
            // A null side prints as ∅, e.g. a cleared count reads "7 → ∅" and a newly started
            // count "∅ → 盘点中".
            return v.isNull() ? QStringLiteral("∅") : v.toVariant().toString();
        };
        out << QStringList{q.text(QStringLiteral("HistoryAction")), q.text(QStringLiteral("HistoryKind")),
                           q.text(QStringLiteral("HistoryLabel")),
                           pair.isEmpty() ? QStringLiteral("-")
                                          : text(pair.at(0)) + QStringLiteral(" → ") + text(pair.at(1))}
                   .join(QLatin1Char('|'));
    }
    return out;
}

qint64 lastSeq(BookFixture &f)
{
    // Coalesce makes an empty journal read 0, so journalSince(f, 0) lists every entry.
    return Query(f.db())
        .scalar(QStringLiteral("SELECT Coalesce(Max(HistorySeq), 0) FROM History"))
        .toLongLong();
}

// Before a step on a count: a count of the lamps with LA counted 7 (none for "start").
qint64 beforeStep(BookFixture &f, const QString &step)
{
    // The start step has no count before it. Returning 0 lets countStep fill `count`.
    if (step == QLatin1String("start"))
        return 0;
    const qint64 count = startLamps(f);
    // -1 marks a failed setup, which the callers' `count >= 0` check rejects. With LA at 7, the
    // journal rows expect 7 → 12 when typed, 7 → 8 when scanned and 7 → ∅ when cleared.
    return stockcount::setCounted(f.db(), count, QStringLiteral("LA"), QStringLiteral("7")) ? count : -1;
}

// One write on the count: "start" (which sets `count`), "type" LA 12, "scan"
// LA, "clear" LA, "finish" or "cancel".
Outcome countStep(BookFixture &f, const QString &step, qint64 &count)
{
    // The finish result is discarded. Callers look only at the Outcome, the journal and the
    // tables.
    stockcount::Finished done;
    stockcount::Scope lamps;
    lamps.productClass = QStringLiteral("照明灯具");
    if (step == QLatin1String("start"))
        return stockcount::start(f.db(), kCountDay, lamps, QStringLiteral("管理员"), count);
    if (step == QLatin1String("type"))
        return stockcount::setCounted(f.db(), count, QStringLiteral("LA"), QStringLiteral("12"));
    if (step == QLatin1String("scan"))
        return stockcount::scan(f.db(), count, QStringLiteral("LA"), QString());
    if (step == QLatin1String("clear"))
        return stockcount::setCounted(f.db(), count, QStringLiteral("LA"), QString());
    if (step == QLatin1String("finish"))
        return stockcount::finish(f.db(), count, QStringLiteral("管理员"), kCountDay, done);
    // Every step string not matched above falls through to a cancel.
    return stockcount::cancel(f.db(), count);
}

// Returns a single value as int. It is used for count(*) checks and, in
// deletedCountBillReopensTheCount, to fetch a bill index.
int rows(BookFixture &f, const QString &sql, const Binds &binds = {})
{
    Query q(f.db());
    return q.scalar(sql, binds, 0).toInt();
}
} // namespace

// Each slot builds its own BookFixture and calls fill(), so no state passes between slots. Each
// *_data slot feeds its rows to the slot of the same name.
class TestStockCount : public QObject {
    Q_OBJECT

private slots:
    void startFreezesBookAtCountDate()
    {
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        // The ok check is folded into the return value: 0 means the start was refused.
        const qint64 count = startLamps(f);
        QVERIFY(count > 0);
        Outcome o;
        const RowSet l = stockcount::lines(f.db(), count, o);
        QVERIFY(o.ok);
        // Book as of the count day: the later sale of LA is not in it; C1 is outside the class.
        QStringList shown = asLines(l);
        // Drops the first field, up to the first '|', which the expected lines leave out. The
        // remaining rows show book quantities 15 and 3 and prices 2 and 5.
        for (QString &line : shown)
            line = line.section(QLatin1Char('|'), 1);
        QCOMPARE(shown, (QStringList{QStringLiteral("LA|照明灯具|台灯|型号||15|||2||0"),
                                     QStringLiteral("LB|照明灯具|吊灯|型号||3|||5||0")}));
        // Nothing changes stock before the count is finished.
        QCOMPARE(stockOn(f, QStringLiteral("LA"), kCountDay), 15.0);
    }

    void finishMakesStockEqualTheCount_data()
    {
        QTest::addColumn<QString>("countA");
        QTest::addColumn<QString>("countB");
        QTest::addColumn<bool>("backdated"); // a purchase dated before the count day entered during the count
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("billSum");
        // LA: 12 against a book of 15 gives −3 × 2 = −6. LB: 4 against 3 gives +1 × 5 = 5. That
        // makes two lines with a bill sum of −1.
        QTest::newRow("short and over") << QStringLiteral("12") << QStringLiteral("4") << false << 2 << -1.0;
        // LA: 13 gives −2 × 2 = −4. LB: 3 matches its book, so only one line is posted.
        QTest::newRow("one short, one right")
            << QStringLiteral("13") << QStringLiteral("3") << false << 1 << -4.0;
        // A purchase of 3 LA dated 3/12, entered after the counts were typed, raises LA's book to
        // 18. LA then posts −6 × 2 = −12 and LB +5, for a sum of −7. Finish compares against the
        // book as it stands when finishing, not as it was at start.
        QTest::newRow("backdated bill during the count")
            << QStringLiteral("12") << QStringLiteral("4") << true << 2 << -7.0;
    }
    void finishMakesStockEqualTheCount()
    {
        QFETCH(QString, countA);
        QFETCH(QString, countB);
        QFETCH(bool, backdated);
        QFETCH(int, lines);
        QFETCH(double, billSum);
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        const qint64 count = startLamps(f);
        QVERIFY(count > 0);
        QVERIFY(stockcount::setCounted(f.db(), count, QStringLiteral("LA"), countA).ok);
        QVERIFY(stockcount::setCounted(f.db(), count, QStringLiteral("LB"), countB).ok);
        if (backdated)
            f.addBill(kBuy, QDate(2026, 3, 12), QStringLiteral("供"), {{QStringLiteral("LA"), 3, 6}});
        stockcount::Finished done;
        // Finished with a date of 3/16, yet the serial is checked against PD260315: the serial
        // follows the count day, not the date passed to finish.
        const Outcome o =
            stockcount::finish(f.db(), count, QStringLiteral("管理员"), QDate(2026, 3, 16), done);
        QVERIFY2(o.ok, qPrintable(o.message));
        QCOMPARE(done.lines, lines);
        // The message carries the posted serial and the number of products that differ.
        QCOMPARE(
            o.message,
            QStringLiteral("盘点完成，已生成库存盘点单 %1，共 %2 种货品有差异").arg(done.serial).arg(lines));
        QVERIFY(done.serial.startsWith(QStringLiteral("PD260315")));
        // The stock list at the count day shows what was counted ...
        QCOMPARE(stockOn(f, QStringLiteral("LA"), kCountDay), countA.toDouble());
        QCOMPARE(stockOn(f, QStringLiteral("LB"), kCountDay), countB.toDouble());
        // ... and the sale dated after it still comes off the counted quantity.
        QCOMPARE(stockOn(f, QStringLiteral("LA"), QDate(2026, 3, 31)), countA.toDouble() - 2);
        QCOMPARE(stockOn(f, QStringLiteral("C1"), kCountDay), 7.0);
        Query q(f.db());
        // The posted count bill names no partner.
        QCOMPARE(
            q.scalar(QStringLiteral("SELECT BillUser FROM Bill WHERE BillIndex = ?"), {done.bill}).toString(),
            QString());
        // BillSum is the signed total of the lines at purchase price; see the worked sums in the
        // data rows.
        QCOMPARE(
            q.scalar(QStringLiteral("SELECT BillSum FROM Bill WHERE BillIndex = ?"), {done.bill}).toDouble(),
            billSum);
        QCOMPARE(
            q.scalar(QStringLiteral("SELECT BillKind FROM Bill WHERE BillIndex = ?"), {done.bill}).toString(),
            QStringLiteral("库存盘点单"));
        // Line values are unsigned at the purchase price; the quantity carries the sign.
        QCOMPARE(
            q.scalar(QStringLiteral("SELECT StoreSum FROM Store WHERE StoreBill = ? AND StoreSerial = 'LA'"),
                     {done.bill})
                .toDouble(),
            std::abs(countA.toDouble() - (backdated ? 18 : 15)) * 2);
    }

    void countWithoutDifferencePostsNothing()
    {
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        const qint64 count = startLamps(f);
        // LB is left uncounted. With LA matching its book of 15 and no bill posted, an uncounted
        // line counts as no difference rather than as zero, which would have been −3 for LB.
        QVERIFY(stockcount::setCounted(f.db(), count, QStringLiteral("LA"), QStringLiteral("15")).ok);
        // Number of bills before finishing, compared afterwards to show that nothing was posted.
        const int bills = rows(f, QStringLiteral("SELECT count(*) FROM Bill"));
        stockcount::Finished done;
        const Outcome o = stockcount::finish(f.db(), count, QStringLiteral("管理员"), kCountDay, done);
        QVERIFY(o.ok);
        QCOMPARE(o.message, QStringLiteral("实盘数量与帐面数量一致，没有盘盈盘亏，未生成盘点单"));
        QCOMPARE(done.bill, qint64(0));
        QCOMPARE(rows(f, QStringLiteral("SELECT count(*) FROM Bill")), bills);
        // Finished once: another station's finish or entry is refused.
        QCOMPARE(stockcount::finish(f.db(), count, QStringLiteral("管理员"), kCountDay, done).message,
                 QStringLiteral("该盘点已经完成或已被取消"));
        // The same refusal applies to typing into the finished count.
        QCOMPARE(stockcount::setCounted(f.db(), count, QStringLiteral("LA"), QStringLiteral("1")).message,
                 QStringLiteral("该盘点已经完成或已被取消"));
    }

    void scanningAddsOnePerScan()
    {
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        const qint64 count = startLamps(f);
        QString serial;
        for (int i = 0; i < 3; ++i)
            QVERIFY(stockcount::scan(f.db(), count, QStringLiteral(" LB "), QString(), &serial).ok);
        QCOMPARE(serial, QStringLiteral("LB"));
        QCOMPARE(counted(f, count, QStringLiteral("LB")).toDouble(), 3.0);
        // A non-empty quantity adds that amount instead of one: 3 + 10 = 13.
        QVERIFY(stockcount::scan(f.db(), count, QStringLiteral("LB"), QStringLiteral("10"), &serial).ok);
        QCOMPARE(counted(f, count, QStringLiteral("LB")).toDouble(), 13.0);
        // Scanning one product leaves the others' lines untouched; LA is still null.
        QVERIFY(counted(f, count, QStringLiteral("LA")).isNull());
        // C1 exists but lies outside the lamp class this count covers.
        QCOMPARE(stockcount::scan(f.db(), count, QStringLiteral("C1"), QString()).message,
                 QStringLiteral("货品“C1”不在本次盘点的范围内"));
        QCOMPARE(stockcount::scan(f.db(), count, QStringLiteral("ZZ"), QString()).message,
                 QStringLiteral("找不到编号为“ZZ”的货品"));
        // A barcode counts for its product; a product numbered like another's
        // barcode is the one a scan of that code means.
        Query q(f.db());
        // LA gets a barcode; the compare against 1 expects one product changed.
        QCOMPARE(q.exec(QStringLiteral("UPDATE Product SET ProductBarcode = ? WHERE ProductSerial = ?"),
                        {QStringLiteral("6901234567892"), QStringLiteral("LA")}),
                 1);
        // C1's barcode is set to "LB", the same text as LB's serial.
        QCOMPARE(q.exec(QStringLiteral("UPDATE Product SET ProductBarcode = ? WHERE ProductSerial = ?"),
                        {QStringLiteral("LB"), QStringLiteral("C1")}),
                 1);
        // Resolved through the barcode, the scan counts for LA, taking it from null to 1.
        QVERIFY(stockcount::scan(f.db(), count, QStringLiteral("6901234567892"), QString(), &serial).ok);
        QCOMPARE(serial, QStringLiteral("LA"));
        QCOMPARE(counted(f, count, QStringLiteral("LA")).toDouble(), 1.0);
        // "LB" is both LB's serial and C1's barcode. The scan counts for LB (13 → 14), and C1
        // would have been refused here anyway as out of scope.
        QVERIFY(stockcount::scan(f.db(), count, QStringLiteral("LB"), QString(), &serial).ok);
        QCOMPARE(serial, QStringLiteral("LB"));
        QCOMPARE(counted(f, count, QStringLiteral("LB")).toDouble(), 14.0);
    }

    void typedCounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<QVariant>("stored");
        // Every row types over LA's earlier 7. A refused row must leave that 7 in place, and an
        // accepted row stores the parsed value.
        QTest::newRow("plain") << QStringLiteral("12.5") << QString() << QVariant(12.5);
        // Full-width digits are read as the number 12.
        QTest::newRow("full-width digits") << QStringLiteral("１２") << QString() << QVariant(12.0);
        // Zero is accepted and stored as 0, unlike empty text, which stores null.
        QTest::newRow("zero") << QStringLiteral("0") << QString() << QVariant(0.0);
        QTest::newRow("empty clears") << QString() << QString() << QVariant();
        QTest::newRow("two points") << QStringLiteral("1.2.3")
                                    << QStringLiteral("“1.2.3”不是有效的数字，请重新输入") << QVariant(7.0);
        QTest::newRow("negative") << QStringLiteral("-3") << QStringLiteral("实盘数量不能为负数，请重新输入")
                                  << QVariant(7.0);
        // A full-width minus is caught as negative, just like the ASCII one.
        QTest::newRow("full-width minus")
            << QStringLiteral("－3") << QStringLiteral("实盘数量不能为负数，请重新输入") << QVariant(7.0);
    }
    void typedCounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QVariant, stored);
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        const qint64 count = startLamps(f);
        // A known earlier value, so a refused entry can be seen to leave it unchanged.
        QVERIFY(stockcount::setCounted(f.db(), count, QStringLiteral("LA"), QStringLiteral("7")).ok);
        const Outcome o = stockcount::setCounted(f.db(), count, QStringLiteral("LA"), typed);
        QCOMPARE(o.message, message);
        // The write succeeds exactly when no message comes back.
        QCOMPARE(o.ok, message.isEmpty());
        const QVariant now = counted(f, count, QStringLiteral("LA"));
        QCOMPARE(now.isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(now.toDouble(), stored.toDouble());
    }

    void overlappingCountRefused_data()
    {
        // The Scope is built by brace as {class, text}, in that order.
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        // No class and no text select every product, LA and LB included, so the start is refused
        // and the message names LA.
        QTest::newRow("all products") << QString() << QString() << true;
        // The text 吊灯 selects LB alone, which the lamp count already holds, so the message names
        // LB.
        QTest::newRow("one lamp by text") << QString() << QStringLiteral("吊灯") << true;
        // Class 电工 holds only C1, which is outside the lamp count, so a second count may start.
        QTest::newRow("other class") << QStringLiteral("电工") << QString() << false;
    }
    void overlappingCountRefused()
    {
        QFETCH(QString, cls);
        QFETCH(QString, text);
        QFETCH(bool, refused);
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        const qint64 first = startLamps(f);
        QVERIFY(first > 0);
        qint64 second = 0;
        const Outcome o = stockcount::start(f.db(), kCountDay, {cls, text}, QStringLiteral("小王"), second);
        QCOMPARE(o.ok, !refused);
        if (refused) {
            Query q(f.db());
            // The message quotes the first count's start time as stored in CountStarted, so it is
            // read back here to build the expected text.
            const QString started =
                q.scalar(QStringLiteral("SELECT CountStarted FROM StockCount WHERE CountIndex = ?"), {first})
                    .toString();
            QCOMPARE(o.message, QStringLiteral("货品“%1”正在第 %2 号盘点中（盘点日期 2026-03-15，%3 开始），"
                                               "请先完成或取消那次盘点")
                                    .arg(text.isEmpty() ? QStringLiteral("LA") : QStringLiteral("LB"))
                                    .arg(first)
                                    .arg(started));
            // A refused start leaves the output number at 0.
            QCOMPARE(second, qint64(0));
        }
        // Once the first is cancelled the same start goes through.
        QVERIFY(stockcount::cancel(f.db(), first).ok);
        if (refused)
            QVERIFY(stockcount::start(f.db(), kCountDay, {cls, text}, QStringLiteral("小王"), second).ok);
    }

    void emptySelectionAndCancelLeaveNothing()
    {
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        qint64 count = 0;
        // Class 没有 matches no product, so the start is refused before any StockCount row is
        // written. The user here is empty.
        QCOMPARE(stockcount::start(f.db(), kCountDay, {QStringLiteral("没有"), QString()}, QString(), count)
                     .message,
                 QStringLiteral("没有符合条件的货品，不能开始盘点"));
        QCOMPARE(rows(f, QStringLiteral("SELECT count(*) FROM StockCount")), 0);
        count = startLamps(f);
        // A scanned value is recorded first, so the cancel is seen to remove lines that hold a
        // count.
        QVERIFY(stockcount::scan(f.db(), count, QStringLiteral("LA"), QString()).ok);
        QVERIFY(stockcount::cancel(f.db(), count).ok);
        QCOMPARE(rows(f, QStringLiteral("SELECT count(*) FROM StockCount")), 0);
        QCOMPARE(rows(f, QStringLiteral("SELECT count(*) FROM StockCountLine")), 0);
        // Cancelling posts nothing: LA is still at its book of 15.
        QCOMPARE(stockOn(f, QStringLiteral("LA"), kCountDay), 15.0);
    }

    void productDeletedDuringCount()
    {
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        const qint64 count = startLamps(f);
        QVERIFY(stockcount::setCounted(f.db(), count, QStringLiteral("LA"), QStringLiteral("1")).ok);
        QVERIFY(stockcount::setCounted(f.db(), count, QStringLiteral("LB"), QStringLiteral("1")).ok);
        Query q(f.db());
        // The product row is deleted directly while the count is open; the count's own line for LB
        // stays.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM Product WHERE ProductSerial = 'LB'")) == 1);
        QCOMPARE(stockcount::setCounted(f.db(), count, QStringLiteral("LB"), QStringLiteral("2")).message,
                 QStringLiteral("货品“LB”已被删除，不能录入实盘数量"));
        Outcome o;
        const RowSet l = stockcount::lines(f.db(), count, o);
        // Row 1 is LB (LA comes first), now flagged LineGone = 1.
        QCOMPARE(l.value(1, QStringLiteral("LineGone")).toInt(), 1);
        stockcount::Finished done;
        // Finished with an empty user name.
        QVERIFY(stockcount::finish(f.db(), count, QString(), kCountDay, done).ok);
        // Only LA's difference (1 against 15) is posted. LB's 1 against a book of 3 would have
        // differed, but the deleted product gets no Store line.
        QCOMPARE(done.lines, 1);
        QCOMPARE(rows(f,
                      QStringLiteral("SELECT count(*) FROM Store WHERE StoreBill = ? AND StoreSerial = 'LB'"),
                      {done.bill}),
                 0);
    }

    // Write-offs and counts move stock only: partner debts, statements and the
    // sales profit read the same with or without them.
    void adjustmentsLeavePartnersAndProfitAlone()
    {
        // Receives the serial proposal's outcome, which is not checked.
        Outcome read;
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        Session s;
        // The signed-in session is passed to the partner figures, the report and the summary's
        // customer filter.
        s.signIn(QStringLiteral("管理员"), QStringLiteral("数据总览"));
        const QDate end(2026, 3, 31);
        // Gathers partner figures for both values of the flag, the March sales profit, 客's
        // statement and the summary into one list. `o` is not checked, so equality compares
        // whatever each call returns.
        auto snapshot = [&] {
            Outcome o;
            QStringList out;
            out << asLines(cards::partnerFigures(f.db(), s, true, end, o));
            out << asLines(cards::partnerFigures(f.db(), s, false, end, o));
            stockreports::ReportRequest r{QDate(2026, 3, 1), end};
            out << asLines(stockreports::salesProfitReport(f.db(), r, o));
            out << asLines(
                statements::statement(f.db(), QStringLiteral("客"), 1, QDate(2026, 3, 1), end, o).rows);
            statements::SummaryRequest sr{QDate(2026, 3, 1), end, 1};
            out << asLines(statements::summary(f.db(), s.customerFilter, sr, o));
            return out;
        };
        const QStringList before = snapshot();

        goods::GoodsBillService bills(f.db(), kCountDay);
        goods::BillHeader h;
        h.kind = QStringLiteral("报损报溢单");
        h.serial = bills.proposeSerial(h.kind, kCountDay, read);
        // The first write-off serial proposed on the count day.
        QCOMPARE(h.serial, QStringLiteral("BS26031501"));
        h.date = kCountDay;
        h.partner = QStringLiteral("客"); // ignored: an adjustment has no partner
        // A deposit is typed in, yet the saved bill's BillMoney reads 0.
        h.deposit = QStringLiteral("50");
        qint64 bill = 1;
        // A loss of 2 LA at price 2, which prints as −4.
        goods::LineInput broken{
            QStringLiteral("LA"),  QStringLiteral("台灯"), {}, {}, QStringLiteral("-2"), QStringLiteral("2"),
            QStringLiteral("999"), QStringLiteral("破损")};
        QVERIFY(bills.addLine(bill, h, broken).ok);
        // A find of 1 C1 at price 1, +1. The bill sum is −4 + 1 = −3.
        goods::LineInput found{QStringLiteral("C1"), QStringLiteral("电线"), {}, {},
                               QStringLiteral("1"),  QStringLiteral("1"),    {}, QStringLiteral("盘点差错")};
        QVERIFY(bills.addLine(bill, h, found).ok);
        QVERIFY(bills.saveNew(bill, h).ok);
        // Started after the write-off is saved, so LA's book is already 13.
        const qint64 count = startLamps(f);
        // LB: 9 against a book of 3 is +6 × 5 = 30, all gain. LA stays uncounted and posts no
        // line.
        QVERIFY(stockcount::setCounted(f.db(), count, QStringLiteral("LB"), QStringLiteral("9")).ok);
        stockcount::Finished done;
        QVERIFY(stockcount::finish(f.db(), count, QString(), kCountDay, done).ok);

        QCOMPARE(snapshot(), before);
        Query q(f.db());
        QCOMPARE(q.scalar(QStringLiteral("SELECT BillSum FROM Bill WHERE BillIndex = ?"), {bill}).toDouble(),
                 -3.0);
        QCOMPARE(
            q.scalar(QStringLiteral("SELECT BillMoney FROM Bill WHERE BillIndex = ?"), {bill}).toDouble(),
            0.0);
        QCOMPARE(q.scalar(QStringLiteral("SELECT BillUser FROM Bill WHERE BillIndex = ?"), {bill}).toString(),
                 QString());
        // LA is 15 − 2 from the write-off. The count did not touch LA because it was never
        // counted.
        QCOMPARE(stockOn(f, QStringLiteral("LA"), kCountDay), 13.0);

        // Printed, the write-off shows what it moved, signed, and owes nothing.
        billprint::GoodsBill printed;
        QVERIFY(billprint::loadGoodsBill(f.db(), bill, printed).ok);
        QStringList lines;
        // Builds "serial|quantity|sum" from each printed line.
        for (int i = 0; i < printed.lines.size(); ++i)
            lines << printed.lines.value(i, QStringLiteral("StoreSerial")).toString() + QLatin1Char('|') +
                         amountText(printed.lines.value(i, QStringLiteral("StoreNumber2")).toDouble()) +
                         QLatin1Char('|') +
                         amountText(printed.lines.value(i, QStringLiteral("StoreSum")).toDouble());
        // C1 prints before LA, each line signed by its quantity.
        QCOMPARE(lines, (QStringList{QStringLiteral("C1|1|1"), QStringLiteral("LA|-2|-4")}));
        QCOMPARE(printed.header.value(0, QStringLiteral("BillSum2")).toDouble(), -3.0);
        QCOMPARE(printed.header.value(0, QStringLiteral("LeftMoney")).toDouble(), 0.0);
        // The amount in words begins with 负 because the bill's sum of −3 is negative.
        QVERIFY2(printed.capitals.startsWith(QStringLiteral("负")), qPrintable(printed.capitals));

        // The bill report lists the adjustments without cost or profit.
        s.partnerType = 1;
        goodsreports::BillCriteria c;
        c.kind = QStringLiteral("报损报溢单");
        Outcome o;
        // Filtered to write-offs, only the one saved write-off comes back. The finished count's
        // bill is of another kind.
        const RowSet report = goodsreports::billReport(f.db(), s, c, goodsreports::BillOrder::Time, true, o);
        QCOMPARE(report.size(), 1);
        QCOMPARE(report.value(0, QStringLiteral("BillCost")).toDouble(), 0.0);
        QCOMPARE(report.value(0, QStringLiteral("BillEarn")).toDouble(), 0.0);

        // "报损明细": the lines by product and reason, signed, with a total.
        const RowSet w = stockcount::writeOffReport(f.db(), {}, QString(), o);
        QVERIFY(o.ok);
        QCOMPARE(asLines(w), (QStringList{
                                 QStringLiteral("2026-03-15|BS26031501|C1|电线|||盘点差错|1|1|1|"),
                                 QStringLiteral("2026-03-15|BS26031501|LA|台灯|||破损|-2|2|-4|"),
                                 QStringLiteral("合计|||||||-1||-3|"),
                             }));
        // "盘点报告": the count with its totals.
        const RowSet c2 = stockcount::countReport(f.db(), {}, o);
        // One count row plus a total. The counts read 2, 1, 1: two lamps in scope, with only LB
        // counted and only LB differing; then gain 30, loss 0 and net 30. The user shown is 管理员
        // from the start, since the finish passed an empty name.
        QCOMPARE(asLines(c2),
                 (QStringList{
                     QStringLiteral("%1|2026-03-15|已完成|类别：照明灯具|管理员|%2|2|1|1|30|0|30")
                         .arg(count)
                         .arg(done.serial),
                     QStringLiteral("|合计|||||2|1|1|30|0|30"),
                 }));
    }

    // A write-off names no partner: the header's partner box, empty or holding
    // a name, neither blocks saving nor editing nor is stored.
    void writeOffNeedsNoPartner_data()
    {
        QTest::addColumn<QString>("partner");
        QTest::newRow("empty") << QString();
        QTest::newRow("no such partner") << QStringLiteral("无此单位");
        QTest::newRow("a partner") << QStringLiteral("客");
    }
    void writeOffNeedsNoPartner()
    {
        QFETCH(QString, partner);
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        goods::GoodsBillService bills(f.db(), kCountDay);
        goods::BillHeader h = writeOffHeader(bills);
        // Set before the line is added, so the partner text is present for both the entry row and
        // the saves.
        h.partner = partner;
        qint64 bill = 1;
        // One line: a loss of 1 LA at price 2.
        QVERIFY(bills
                    .addLine(bill, h,
                             {QStringLiteral("LA"),
                              {},
                              {},
                              {},
                              QStringLiteral("-1"),
                              QStringLiteral("2"),
                              {},
                              QStringLiteral("破损")})
                    .ok);
        Query q(f.db());
        // Not even the row kept while the bill is entered names a partner.
        QCOMPARE(q.scalar(QStringLiteral("SELECT BillUser FROM Bill WHERE BillIndex = ?"), {bill}).toString(),
                 QString());
        const Outcome saved = bills.saveNew(bill, h);
        QVERIFY2(saved.ok, qPrintable(saved.message));
        // A changed remark gives saveEdited something to store.
        h.remark = QStringLiteral("改");
        const Outcome edited = bills.saveEdited(bill, h);
        QVERIFY2(edited.ok, qPrintable(edited.message));
        QCOMPARE(q.scalar(QStringLiteral("SELECT BillUser FROM Bill WHERE BillIndex = ?"), {bill}).toString(),
                 QString());
        // 15 − 1 from the one saved loss.
        QCOMPARE(stockOn(f, QStringLiteral("LA"), kCountDay), 14.0);
    }

    // A write-off line moves stock by its signed quantity; one that moves
    // nothing is refused with a message, on adding and on changing a line.
    void writeOffQuantities_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<double>("stock");    // LA afterwards (15 before)
        const QString zero =
            QStringLiteral("报损报溢的数量不能为 0：损失填负数（如 -2），多出填正数（如 3）");
        // −2 on LA's 15 leaves 13.
        QTest::newRow("loss") << QStringLiteral("-2") << QString() << 13.0;
        // +3 leaves 18.
        QTest::newRow("find") << QStringLiteral("3") << QString() << 18.0;
        // A full-width minus and digit are read as −1, leaving 14.
        QTest::newRow("full-width minus") << QStringLiteral("－１") << QString() << 14.0;
        QTest::newRow("zero") << QStringLiteral("0") << zero << 15.0;
        // −0.000 is still zero and is refused with the same message.
        QTest::newRow("minus zero") << QStringLiteral("-0.000") << zero << 15.0;
        QTest::newRow("full-width zero") << QStringLiteral("０") << zero << 15.0;
    }
    void writeOffQuantities()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(double, stock);
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        goods::GoodsBillService bills(f.db(), kCountDay);
        goods::BillHeader h = writeOffHeader(bills);
        const goods::LineInput line{QStringLiteral("LA"),  {}, {}, {}, typed, QStringLiteral("2"), {},
                                    QStringLiteral("破损")};
        qint64 bill = 1;
        const Outcome added = bills.addLine(bill, h, line);
        QCOMPARE(added.message, message);
        QCOMPARE(added.ok, message.isEmpty());
        // Only an accepted line is saved, which is why every refused row expects LA to stay at 15.
        if (added.ok) {
            const Outcome saved = bills.saveNew(bill, h);
            QVERIFY2(saved.ok, qPrintable(saved.message));
        }
        // A stored line changed to the typed quantity is judged the same way.
        goods::GoodsBillService other(f.db(), kCountDay);
        goods::BillHeader h2 = h;
        // A serial of its own, distinct from the first bill's.
        h2.serial = QStringLiteral("BS2");
        qint64 bill2 = 1;
        // An accepted C1 line of −1. Its Store row is then looked up to be changed.
        QVERIFY(other
                    .addLine(bill2, h2,
                             {QStringLiteral("C1"), {}, {}, {}, QStringLiteral("-1"), QStringLiteral("1")})
                    .ok);
        const qint64 storeIndex =
            Query(f.db())
                .scalar(QStringLiteral("SELECT StoreIndex FROM Store WHERE StoreBill = ?"), {bill2})
                .toLongLong();
        goods::LineInput changed = line;
        // The changed line keeps the typed quantity but targets C1, the product of the stored
        // line.
        changed.serial = QStringLiteral("C1");
        // Changing a line is refused with the same message as adding one, and is accepted for the
        // same rows.
        QCOMPARE(other.changeLine(bill2, h2.kind, storeIndex, changed).message, message);
        // LA reflects only the first bill; the second bill's line is for C1.
        QCOMPARE(stockOn(f, QStringLiteral("LA"), kCountDay), stock);
    }

    // Every write of a count leaves its entries in the journal, by the same
    // transaction: the start, each counted quantity (typed, scanned or
    // cleared), the finish with the bill it posts, and a cancel.
    void countWritesAreJournalled_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("entries"); // %1: the count's number
        // A start adds one entry, with CountState going from nothing to 盘点中.
        QTest::newRow("start") << "start"
                               << "CountState"
                               << QStringList{QStringLiteral("新增|库存盘点|第 %1 号盘点|∅ → 盘点中")};
        QTest::newRow("typed") << "type"
                               << "LineCounted"
                               << QStringList{QStringLiteral("修改|盘点明细|第 %1 号盘点 LA|7 → 12")};
        // An empty-quantity scan adds one: 7 → 8.
        QTest::newRow("scanned") << "scan"
                                 << "LineCounted"
                                 << QStringList{QStringLiteral("修改|盘点明细|第 %1 号盘点 LA|7 → 8")};
        QTest::newRow("cleared") << "clear"
                                 << "LineCounted"
                                 << QStringList{QStringLiteral("修改|盘点明细|第 %1 号盘点 LA|7 → ∅")};
        // LA: 7 against a book of 15 posts −8. LB is uncounted and gets no entry. The bill header
        // and the count's own entry do not touch StoreNumber, so they print "-".
        QTest::newRow("finished") << "finish"
                                  << "StoreNumber"
                                  << QStringList{QStringLiteral("新增|货品单据|PD26031501|-"),
                                                 QStringLiteral("新增|单据明细|PD26031501 LA|∅ → -8"),
                                                 QStringLiteral("修改|库存盘点|第 %1 号盘点|-")};
        // The same three entries, read for CountState. Only the count's entry changes it.
        QTest::newRow("finish state")
            << "finish"
            << "CountState"
            << QStringList{QStringLiteral("新增|货品单据|PD26031501|-"),
                           QStringLiteral("新增|单据明细|PD26031501 LA|-"),
                           QStringLiteral("修改|库存盘点|第 %1 号盘点|盘点中 → 已完成")};
        // A cancel deletes the count, so its state goes to ∅.
        QTest::newRow("cancelled") << "cancel"
                                   << "CountState"
                                   << QStringList{QStringLiteral("删除|库存盘点|第 %1 号盘点|盘点中 → ∅")};
    }
    void countWritesAreJournalled()
    {
        QFETCH(QString, step);
        QFETCH(QString, field);
        QFETCH(QStringList, entries);
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        // 0 for the start row, which countStep then fills.
        qint64 count = beforeStep(f, step);
        QVERIFY(count >= 0);
        // Taken just before the step, so journalSince sees only what the step wrote.
        const qint64 seq = lastSeq(f);
        const Outcome o = countStep(f, step, count);
        // `count > 0` also checks that the start row actually received a number.
        QVERIFY2(o.ok && count > 0, qPrintable(o.message + o.detail));
        for (QString &e : entries)
            e.replace(QStringLiteral("%1"), QString::number(count));
        QCOMPARE(journalSince(f, seq, field), entries);
    }

    // Deleting the bill a count posted opens the count again with what was
    // counted, so that it can be finished anew (nothing is corrected twice) or
    // cancelled; deleting another bill leaves a finished count alone.
    void deletedCountBillReopensTheCount_data()
    {
        QTest::addColumn<bool>("postedBill");
        QTest::addColumn<QString>("state");
        QTest::addColumn<double>("stockAfter"); // LA at the count day after the delete
        QTest::addColumn<QStringList>("entries");
        // Deleting the posted bill puts LA back at its book of 15 and reopens the count. The
        // journal shows the bill's delete and then the state change.
        QTest::newRow("its posted bill")
            << true << "盘点中" << 15.0
            << QStringList{QStringLiteral("删除|货品单据|PD26031501|-"),
                           QStringLiteral("修改|库存盘点|第 %1 号盘点|已完成 → 盘点中")};
        // The sale of 3/20 lies after the count day, so deleting it leaves LA at the counted 12
        // and the count finished, with no state entry.
        QTest::newRow("a later sale") << false << "已完成" << 12.0 << QStringList{};
    }
    void deletedCountBillReopensTheCount()
    {
        QFETCH(bool, postedBill);
        QFETCH(QStringList, entries);
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        const qint64 count = startLamps(f);
        QVERIFY(count > 0);
        // 12 against a book of 15 posts a bill of −3 × 2.
        QVERIFY(stockcount::setCounted(f.db(), count, QStringLiteral("LA"), QStringLiteral("12")).ok);
        stockcount::Finished done;
        QVERIFY(stockcount::finish(f.db(), count, QStringLiteral("管理员"), kCountDay, done).ok);
        QVERIFY(done.bill > 1);
        // The newest sale by index, which is the 3/20 sale of LA from fill().
        const qint64 later =
            rows(f, QStringLiteral("SELECT Max(BillIndex) FROM Bill WHERE BillKind = ?"), {kSale});
        const qint64 seq = lastSeq(f);
        const Outcome o = goods::GoodsBillService(f.db()).deleteBill(postedBill ? done.bill : later);
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));

        Outcome read;
        const auto c = stockcount::info(f.db(), count, read);
        QVERIFY(c);
        // QTEST compares against the row's "state" column.
        QTEST(c->state, "state");
        // A reopened count drops its link to the deleted bill; otherwise the link stays.
        QCOMPARE(c->bill, postedBill ? qint64(0) : done.bill);
        QTEST(stockOn(f, QStringLiteral("LA"), kCountDay), "stockAfter");
        // The counted 12 survives in both cases, ready to be finished again.
        QCOMPARE(counted(f, count, QStringLiteral("LA")).toDouble(), 12.0);
        for (QString &e : entries)
            e.replace(QStringLiteral("%1"), QString::number(count));
        if (postedBill)
            QCOMPARE(journalSince(f, seq, QStringLiteral("CountState")), entries);

        // Finished again: the stock is what was counted, by one bill.
        if (postedBill) {
            // A new finish posts a fresh bill from the kept count.
            QVERIFY(stockcount::finish(f.db(), count, QStringLiteral("管理员"), kCountDay, done).ok);
            QVERIFY(done.bill > 1);
        }
        QCOMPARE(stockOn(f, QStringLiteral("LA"), kCountDay), 12.0);
        // Exactly one count bill either way: the deleted one is replaced by a new one, or the
        // original stays untouched.
        QCOMPARE(rows(f, QStringLiteral("SELECT count(*) FROM Bill WHERE BillKind = ?"),
                      {QStringLiteral("库存盘点单")}),
                 1);
    }

    // A journal that cannot be written fails the write it belongs to, which
    // then leaves nothing behind.
    void unjournalledCountWritesFail_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("start") << "start";
        QTest::newRow("typed") << "type";
        QTest::newRow("scanned") << "scan";
        QTest::newRow("finished") << "finish";
        QTest::newRow("cancelled") << "cancel";
    }
    void unjournalledCountWritesFail()
    {
        QFETCH(QString, step);
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        qint64 count = beforeStep(f, step);
        QVERIFY(count >= 0);
        // Count rows before the step, to show a failed start adds none and a failed cancel removes
        // none.
        const int counts = rows(f, QStringLiteral("SELECT count(*) FROM StockCount"));
        // From here on, inserts into History fail.
        QVERIFY(th::testengine::failOn(f.db(), QStringLiteral("Insert"), QStringLiteral("History")));
        const qint64 before = count;
        const Outcome o = countStep(f, step, count);
        // A failed start may still write into `count`. Restoring the value from before the step
        // keeps the start row out of the check below.
        count = before;
        QVERIFY(!o.ok);
        QCOMPARE(rows(f, QStringLiteral("SELECT count(*) FROM StockCount")), counts);
        // A failed finish posts no count bill.
        QCOMPARE(rows(f, QStringLiteral("SELECT count(*) FROM Bill WHERE BillKind = ?"),
                      {QStringLiteral("库存盘点单")}),
                 0);
        // For steps on an existing count: LA keeps its 7 (a type would have made it 12, a scan 8),
        // and the count is still 盘点中 after a failed finish or cancel.
        if (count) {
            QCOMPARE(counted(f, count, QStringLiteral("LA")).toDouble(), 7.0);
            QCOMPARE(rows(f, QStringLiteral("SELECT count(*) FROM StockCount WHERE CountState = ?"),
                          {QStringLiteral("盘点中")}),
                     1);
        }
    }

    void inOutShowsGainsAndLosses()
    {
        BookFixture f;
        QVERIFY(f.ok());
        fill(f);
        const qint64 count = startLamps(f);
        // −3 × 2 = −6.
        QVERIFY(stockcount::setCounted(f.db(), count, QStringLiteral("LA"), QStringLiteral("12")).ok);
        // +2 × 5 = 10.
        QVERIFY(stockcount::setCounted(f.db(), count, QStringLiteral("LB"), QStringLiteral("5")).ok);
        stockcount::Finished done;
        QVERIFY(stockcount::finish(f.db(), count, QString(), kCountDay, done).ok);
        goods::GoodsBillService bills(f.db(), kCountDay);
        goods::BillHeader h;
        h.kind = QStringLiteral("报损报溢单");
        h.serial = QStringLiteral("BS1");
        // Dated after the count but inside the in/out report's range.
        h.date = QDate(2026, 3, 16);
        qint64 bill = 1;
        // A loss of 1 LA at price 2, outside any count.
        QVERIFY(bills
                    .addLine(bill, h,
                             {QStringLiteral("LA"), {}, {}, {}, QStringLiteral("-1"), QStringLiteral("2")})
                    .ok);
        QVERIFY(bills.saveNew(bill, h).ok);

        // "盘点报告" signs the loss like the lines: 10 found, 6 lost, net 4.
        Outcome counted;
        const RowSet counts = stockcount::countReport(f.db(), {}, counted);
        QVERIFY(counted.ok);
        // The count report leaves the write-off out, so the loss stays at −6.
        QCOMPARE(asLines(counts).constLast(), QStringLiteral("|合计|||||2|2|2|10|-6|4"));
        // The finish result carries the same totals as the report.
        QCOMPARE(done.totals.loss, -6.0);
        QCOMPARE(done.totals.net(), 4.0);

        stockreports::ReportRequest r{QDate(2026, 3, 1), QDate(2026, 3, 31)};
        // Switching adjustments on adds two column pairs to the report.
        r.adjustments = true;
        Outcome o;
        const RowSet rows = stockreports::inOutReport(f.db(), r, o);
        QVERIFY(o.ok);
        // 19 columns: serial, name and model; quantity, price and amount for each of purchases,
        // returns, sales and sale returns; then the quantity and amount of gains and of losses.
        QCOMPARE(rows.columns.size(), 19);
        // Purchases, returns, sales, sale returns as before; then 盘盈 and 盘亏.
        QCOMPARE(asLines(rows),
                 (QStringList{
                     QStringLiteral("C1|电线|型号|0|0.00|0|0|0.00|0|0|0.00|0|0|0.00|0|0|0|0|0"),
                     QStringLiteral("LA|台灯|型号|5|2.00|10|0|0.00|0|2|4.00|8|0|0.00|0|0|0|4|8"),
                     QStringLiteral("LB|吊灯|型号|0|0.00|0|0|0.00|0|1|9.00|9|0|0.00|0|2|10|0|0"),
                     QStringLiteral("总合计|||5||10|0||0|3||17|0||0|2|10|4|8"),
                 }));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestStockCount)
#include "tst_stockcount.moc"
