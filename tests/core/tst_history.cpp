// The change journal and the recycle bin: one entry per kind of write, no entry
// without its change, the chain check against hand edits, and deleted bills
// coming back from the bin.
#include "core/common/editpassword.h"
#include "core/costing/costmethod.h"
#include "core/db/schema.h"
#include "core/db/serveradmin.h"
#include "core/goods/goodsbillservice.h"
#include "core/history/canonicaljson.h"
#include "core/history/historyquery.h"
#include "core/history/journal.h"
#include "core/history/recyclebin.h"
#include "core/money/accountservice.h"
#include "core/money/moneybillservice.h"
#include "core/parameters/parameterstore.h"
#include "core/partners/partnerservice.h"
#include "core/partners/priceservice.h"
#include "core/products/productservice.h"
#include "core/users/userstore.h"
#include "support/goodsfixture.h"
#include "support/salebill.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace th;
using th::testing::lineOf;
using th::testing::saleHeader;

namespace {

// Builds a receipt of the given amount, as text, for 客户甲 into the 现金 account on 7 March under
// serial SR25030701. bill goes into linkedBill. saleWithDeposit passes the sale's key to make the
// receipt that bill's deposit; other tests leave it at 0.
money::MoneyInput receiptOf(const QString &amount, qint64 bill = 0)
{
    money::MoneyInput in;
    in.kind = money::kKindReceipt;
    in.account = QStringLiteral("现金");
    in.date = QDate(2025, 3, 7);
    in.partner = QStringLiteral("客户甲");
    in.amount = amount;
    in.serial = QStringLiteral("SR25030701");
    in.clerk = QStringLiteral("张伟");
    in.reason = QStringLiteral("货款");
    in.type = QStringLiteral("现金");
    in.token = QStringLiteral("收据");
    in.linkedBill = bill;
    return in;
}

// The fields of one journal entry as last() reads them back, with the changes parsed from their
// stored JSON text. All strings are empty, the key is 0 and the object is empty when there is no
// entry.
struct Last {
    QString action, kind, label, user, origin;
    qint64 key = 0;
    QJsonObject changes;
};

} // namespace

// Each test opens a fresh fixture with the journal's user and origin set, makes writes through the
// services, and reads the History table back directly to check entries, the chain and the bin.
class TestHistory : public QObject {
    Q_OBJECT

    th::testing::GoodsFixture *f = nullptr;

    // The number of journal rows. Most tests compare it before and after one write to prove that
    // exactly one entry, or none, was added.
    int entries() const { return f->count(QStringLiteral("SELECT count(*) FROM History")); }

    // Reads the newest entry, the one with the highest HistorySeq. If the query fails or the
    // journal is empty it returns a default Last, whose empty fields then fail the caller's
    // compares.
    Last last() const
    {
        Query q(*f->db);
        Last l;
        if (!q.open(
                QStringLiteral("SELECT HistoryAction, HistoryKind, HistoryLabel, HistoryKey, HistoryUser, "
                               "HistoryOrigin, HistoryChanges FROM History ORDER BY HistorySeq DESC")) ||
            !q.next())
            return l;
        l.action = q.text(QStringLiteral("HistoryAction"));
        l.kind = q.text(QStringLiteral("HistoryKind"));
        l.label = q.text(QStringLiteral("HistoryLabel"));
        l.key = q.integer(QStringLiteral("HistoryKey"));
        l.user = q.text(QStringLiteral("HistoryUser"));
        l.origin = q.text(QStringLiteral("HistoryOrigin"));
        // Text that does not parse as a JSON object gives an empty object, and the field checks
        // then fail.
        l.changes = QJsonDocument::fromJson(q.text(QStringLiteral("HistoryChanges")).toUtf8()).object();
        return l;
    }

    // A sale with two lines (A1 x3 at 3, A12 x1 at 30) and a deposit of 10, saved.
    qint64 saleWithDeposit(const QString &serial = QStringLiteral("CH25030701"))
    {
        // Each addLine is handed bill = 1, and the calls after it use bill as the sale's key;
        // callers check that the returned key is above 1. The deposit receipt is saved, linked to
        // that key, before the bill itself. Only then does the header carry the deposit of 10. Any
        // failure returns -1 with a warning.
        goods::GoodsBillService s(*f->db);
        qint64 bill = 1;
        goods::BillHeader h = saleHeader(serial);
        if (!s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("3"))) ||
            !s.addLine(bill, h, lineOf(QStringLiteral("A12"), QStringLiteral("1"), QStringLiteral("30"))))
            return -1;
        money::MoneyBillService m(*f->db);
        money::MoneyInput in = receiptOf(QStringLiteral("10"), bill);
        // Derives the receipt serial from the sale's: CH25030701 gives SR25030701 and CH25030702
        // gives SR25030702, so the two sales in purgeByAge get distinct receipts.
        in.serial = QStringLiteral("SR") + serial.mid(2);
        if (const Outcome o = m.saveNew(in, modules::kSell, 1); !o) {
            qWarning() << "deposit:" << o.message << o.detail;
            return -1;
        }
        // Matches the 10 received above.
        h.deposit = QStringLiteral("10");
        s.setSeen({});
        const Outcome o = s.saveNew(bill, h);
        if (!o)
            qWarning() << "save:" << o.message << o.detail;
        return o ? bill : -1;
    }

    // Runs hand-written SQL straight on the database, around the services, as the chain tests
    // need. A negative result fails the test with the query's detail. QVERIFY2 returns only from
    // this helper, so the caller goes on after the failure is recorded.
    void exec(const QString &sql, const Binds &binds = {})
    {
        Query q(*f->db);
        QVERIFY2(q.exec(sql, binds) >= 0, qPrintable(q.outcome().detail));
    }

private slots:
    // A new fixture for each test. The user and origin set here are what every entry must carry;
    // the tests compare them with 张伟 and 销售出货单.
    void init()
    {
        f = new th::testing::GoodsFixture;
        QVERIFY(f->open());
        history::setUser(QStringLiteral("张伟"));
        history::setOrigin(QStringLiteral("销售出货单"));
    }
    void cleanup()
    {
        delete f;
        history::setOriginSource({});
    }

    // Each service write leaves one entry naming what it did, with the changed
    // fields old and new.
    void oneEntryPerAction_data()
    {
        // field names the one changed field whose [old, new] pair is checked. An empty oldValue or
        // newValue stands for a JSON null, as the text lambda in the test maps it.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("oldValue");
        QTest::addColumn<QString>("newValue");
        // The new line's quantity has no old value.
        QTest::newRow("line added") << "addLine"
                                    << "新增"
                                    << "单据明细"
                                    << "CH25030701 A1"
                                    << "StoreNumber"
                                    << ""
                                    << "3";
        QTest::newRow("line changed") << "changeLine"
                                      << "修改"
                                      << "单据明细"
                                      << "CH25030701 A1"
                                      << "StoreNumber"
                                      << "3"
                                      << "5";
        // The deleted line's sum is 3 at 3, or 9, and there is no new value after deletion.
        QTest::newRow("line deleted") << "deleteLine"
                                      << "删除"
                                      << "单据明细"
                                      << "CH25030701 A1"
                                      << "StoreSum"
                                      << "9"
                                      << "";
        // The bill exists from the first addLine, so its first save is journaled as an edit of
        // that bill, here with the remark going from empty to 急件.
        QTest::newRow("bill saved") << "saveNew"
                                    << "修改"
                                    << "货品单据"
                                    << "CH25030701"
                                    << "BillRemark"
                                    << ""
                                    << "急件";
        // The partner is stored in BillUser.
        QTest::newRow("bill edited") << "saveEdited"
                                     << "修改"
                                     << "货品单据"
                                     << "CH25030701"
                                     << "BillUser"
                                     << "客户甲"
                                     << "O'Brien's 商店";
        QTest::newRow("bill settled") << "settle"
                                      << "结算"
                                      << "货品单据"
                                      << "CH25030701"
                                      << "BillState"
                                      << "未结算"
                                      << "已结算";
        QTest::newRow("bill deleted") << "deleteBill"
                                      << "删除"
                                      << "货品单据"
                                      << "CH25030701"
                                      << "BillSum"
                                      << "9"
                                      << "";
        // A new receipt's amount: null before, 12.5 after.
        QTest::newRow("money added") << "moneyNew"
                                     << "新增"
                                     << "财务单据"
                                     << "SR25030701"
                                     << "MoneySum"
                                     << ""
                                     << "12.5";
        QTest::newRow("money edited") << "moneyEdit"
                                      << "修改"
                                      << "财务单据"
                                      << "SR25030701"
                                      << "MoneySum"
                                      << "12.5"
                                      << "20";
        // A deleted receipt shows its amount through MoneyIn.
        QTest::newRow("money deleted") << "moneyDelete"
                                       << "删除"
                                       << "财务单据"
                                       << "SR25030701"
                                       << "MoneyIn"
                                       << "12.5"
                                       << "";
    }
    void oneEntryPerAction()
    {
        QFETCH(QString, step);
        QFETCH(QString, action);
        QFETCH(QString, kind);
        QFETCH(QString, label);
        QFETCH(QString, field);
        QFETCH(QString, oldValue);
        QFETCH(QString, newValue);

        goods::GoodsBillService s(*f->db);
        money::MoneyBillService m(*f->db);
        qint64 bill = 1;
        goods::BillHeader h = saleHeader();
        qint64 money = 0;
        const bool moneyStep = step.startsWith(QLatin1String("money"));
        // Every goods step starts from a bill with one line, A1, 3 at 3.
        if (!moneyStep)
            QVERIFY(
                s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("3"))));
        // Only saveEdited, settle and deleteBill need the bill saved first. The line steps and
        // saveNew act on the bill as addLine left it.
        if (step != QLatin1String("addLine") && !moneyStep && step != QLatin1String("changeLine") &&
            step != QLatin1String("deleteLine") && step != QLatin1String("saveNew")) {
            QVERIFY(s.saveNew(bill, h));
        }
        // Editing or deleting a receipt needs one saved first; its key comes back in money.
        if (step == QLatin1String("moneyEdit") || step == QLatin1String("moneyDelete"))
            QVERIFY(m.saveNew(receiptOf(QStringLiteral("12.5")), modules::kSell, 1, &money));

        // Counted after the setup, so only the step's own entries are counted.
        const int before = entries();
        // The key of the bill's single line, for changeLine and deleteLine.
        const qint64 line =
            f->number(QStringLiteral("SELECT StoreIndex FROM Store WHERE StoreBill = ?"), {bill});
        Outcome o;
        if (step == QLatin1String("changeLine")) {
            o = s.changeLine(bill, h.kind, line,
                             lineOf(QStringLiteral("A1"), QStringLiteral("5"), QStringLiteral("3")));
        } else if (step == QLatin1String("deleteLine")) {
            o = s.deleteLine(bill, h.kind, line);
        } else if (step == QLatin1String("saveNew")) {
            h.remark = QStringLiteral("急件");
            o = s.saveNew(bill, h);
        } else if (step == QLatin1String("saveEdited")) {
            h.partner = QStringLiteral("O'Brien's 商店");
            o = s.saveEdited(bill, h);
        } else if (step == QLatin1String("settle")) {
            o = s.settle(bill);
        } else if (step == QLatin1String("deleteBill")) {
            o = s.deleteBill(bill);
        } else if (step == QLatin1String("moneyNew")) {
            o = m.saveNew(receiptOf(QStringLiteral("12.5")), modules::kSell, 1);
        } else if (step == QLatin1String("moneyEdit")) {
            o = m.saveEdited(money, receiptOf(QStringLiteral("20")));
        } else if (step == QLatin1String("moneyDelete")) {
            o = m.remove(money);
        }
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        // addLine ran before the count was taken, and that step leaves o as constructed, so only
        // the entry contents are checked for it.
        if (step != QLatin1String("addLine"))
            QCOMPARE(entries(), before + 1);

        const Last l = last();
        QCOMPARE(l.action, action);
        QCOMPARE(l.kind, kind);
        QCOMPARE(l.label, label);
        QCOMPARE(l.user, QStringLiteral("张伟"));
        QCOMPARE(l.origin, QStringLiteral("销售出货单"));
        QVERIFY2(l.changes.contains(field), qPrintable(QJsonDocument(l.changes).toJson()));
        const QJsonArray pair = l.changes.value(field).toArray();
        // JSON null becomes an empty string. Numbers go through QVariant, so 3 is compared as "3"
        // and 12.5 as "12.5".
        auto text = [](const QJsonValue &v) { return v.isNull() ? QString() : v.toVariant().toString(); };
        QCOMPARE(text(pair.at(0)), oldValue);
        QCOMPARE(text(pair.at(1)), newValue);
        // Only what changed is kept for an edit.
        if (action == QStringLiteral("修改") && step != QLatin1String("saveNew"))
            QVERIFY(!l.changes.contains(QStringLiteral("BillKind")) &&
                    !l.changes.contains(QStringLiteral("MoneyKind")));
    }

    // A failed write leaves no entry; a journal that cannot be written fails the write.
    void noEntryWithoutItsChange_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        QTest::newRow("the bill update fails") << "Update"
                                               << "Bill";
        QTest::newRow("the journal insert fails") << "Insert"
                                                  << "History";
    }
    void noEntryWithoutItsChange()
    {
        QFETCH(QString, event);
        QFETCH(QString, table);
        goods::GoodsBillService s(*f->db);
        qint64 bill = 1;
        goods::BillHeader h = saleHeader();
        QVERIFY(s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("3"))));
        QVERIFY(s.saveNew(bill, h));
        const int before = entries();
        // From here the named event on the named table fails: an update of Bill, or an insert into
        // History.
        QVERIFY(th::testengine::failOn(*f->db, event, table));
        h.remark = QStringLiteral("改过");
        // The edit fails in either case and leaves neither the new remark nor an entry, so the
        // bill change and its entry succeed or fail together.
        QVERIFY(!s.saveEdited(bill, h).ok);
        QCOMPARE(entries(), before);
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM Bill WHERE BillRemark = ?"),
                          {QStringLiteral("改过")}),
                 0);
        money::MoneyBillService m(*f->db);
        // A receipt linked to the bill also fails under both failures, leaving no money row and no
        // entry.
        QVERIFY(!m.saveNew(receiptOf(QStringLiteral("5"), bill), modules::kSell, 1).ok);
        QCOMPARE(entries(), before);
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM MoneyTable WHERE MoneyBill = ?"), {bill}), 0);
    }

    // The changes an entry keeps: the fields that differ, old and new, written
    // as the compact document of them would be, a password hash never.
    void changesTextHoldsTheDifferences_data()
    {
        // text is the exact compact JSON expected from changesText: each key maps to a two-item
        // array of old and new, with the keys in sorted order.
        QTest::addColumn<QJsonObject>("before");
        QTest::addColumn<QJsonObject>("after");
        QTest::addColumn<QString>("text");
        // A line record with an escaped quote in the name and a newline in the remark.
        const QJsonObject line{{"StoreIndex", 7},         {"StoreNumber", 3},
                               {"StorePrice", 2.75},      {"StoreName", "螺丝\"6\"号"},
                               {"StoreRemark", "一\n二"}, {"StoreSum", 8.25}};
        // Fields absent before get null as their old value, and the keys come out sorted, A before
        // B.
        QTest::newRow("a new record")
            << QJsonObject() << QJsonObject{{"B", 1}, {"A", "x"}} << R"({"A":[null,"x"],"B":[null,1]})";
        // Every field of a deleted record goes out with null as its new value, with quotes and the
        // newline escaped.
        QTest::newRow("a deleted record")
            << line << QJsonObject()
            << QStringLiteral("{\"StoreIndex\":[7,null],\"StoreName\":[\"螺丝\\\"6\\\"号\",null],"
                              "\"StoreNumber\":[3,null],\"StorePrice\":[2.75,null],"
                              "\"StoreRemark\":[\"一\\n二\",null],\"StoreSum\":[8.25,null]}");
        // StoreIndex, StoreName and StorePrice stay equal and are left out. 0.1 + 0.2 is written
        // with all its digits as 0.30000000000000004, and 1e20 as 1e+20. The removed remark
        // becomes [old, null]. StoreClass, added as null, becomes [null, null], because a field
        // present on only one side counts as a difference even when both sides read null.
        QJsonObject changed = line;
        changed.insert("StoreNumber", 0.1 + 0.2);
        changed.insert("StoreSum", 1e20);
        changed.remove("StoreRemark");
        changed.insert("StoreClass", QJsonValue::Null);
        QTest::newRow("changed, gone and new fields")
            << line << changed
            << QStringLiteral("{\"StoreClass\":[null,null],\"StoreNumber\":[3,0.30000000000000004],"
                              "\"StoreRemark\":[\"一\\n二\",null],\"StoreSum\":[8.25,1e+20]}");
        // Equal records give the empty object.
        QTest::newRow("nothing changed") << line << line << "{}";
        // Keys in another script are written as they are, and the unchanged 保留起点 is left out.
        QTest::newRow("names in another script")
            << QJsonObject{{"清除日期", "2020-01-01"}, {"保留起点", 3}}
            << QJsonObject{{"清除日期", "2021-01-01"}, {"保留起点", 3}, {"起点前哈希", "ab"}}
            << R"({"清除日期":["2020-01-01","2021-01-01"],"起点前哈希":[null,"ab"]})";
        // Password fields never show their value: a non-empty one becomes （已设置） and an empty one
        // （无）.
        QTest::newRow("passwords")
            << QJsonObject{{"PowerKey", ""}, {"PowerEditKey", "argon2$x"}}
            << QJsonObject{{"PowerKey", "argon2$y"}, {"PowerEditKey", ""}}
            << R"({"PowerEditKey":["（已设置）","（无）"],"PowerKey":["（无）","（已设置）"]})";
    }
    void changesTextHoldsTheDifferences()
    {
        QFETCH(QJsonObject, before);
        QFETCH(QJsonObject, after);
        QFETCH(QString, text);
        const QString written = history::changesText(before, after);
        QCOMPARE(written, text);
        // The same bytes as the document of the parsed text, which holds the
        // fields that differ (a password hash hidden).
        const QJsonDocument parsed = QJsonDocument::fromJson(written.toUtf8());
        QVERIFY(parsed.isObject());
        // Parsing the text and writing it back compact gives the same text, so changesText writes
        // what QJsonDocument itself would.
        QCOMPARE(QString::fromUtf8(parsed.toJson(QJsonDocument::Compact)), written);
        // Skipped for the password row, whose text holds placeholders rather than the hashes that
        // differences() returns.
        if (!written.contains(QStringLiteral("PowerKey")))
            QCOMPARE(parsed.object(), history::differences(before, after));
    }

    // A save that changes nothing of a record leaves no entry for it.
    void unchangedLeavesNoEntry_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("bill saved after only its lines changed") << "linesOnly";
        QTest::newRow("bill saved as it was") << "billAsItWas";
        QTest::newRow("line saved as it was") << "lineAsItWas";
        QTest::newRow("cost method saved as it stood") << "costMethod";
    }
    void unchangedLeavesNoEntry()
    {
        QFETCH(QString, step);
        goods::GoodsBillService s(*f->db);
        qint64 bill = 1;
        const goods::BillHeader h = saleHeader();
        QVERIFY(s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("3"))));
        QVERIFY(s.saveNew(bill, h));
        // The cost method is stored as Average before counting, so the costMethod step stores the
        // same value again.
        QVERIFY(costing::setStoredMethod(*f->db, costing::CostMethod::Average));
        const qint64 line =
            f->number(QStringLiteral("SELECT StoreIndex FROM Store WHERE StoreBill = ?"), {bill});
        // The entries so far; a step that changes nothing must leave this count as it is.
        int expected = entries();
        if (step == QLatin1String("linesOnly")) {
            // Changing the line quantity from 3 to 4 is a real change and writes a 单据明细 entry,
            // counted here. The header saved unchanged after it writes none.
            QVERIFY(s.changeLine(bill, h.kind, line,
                                 lineOf(QStringLiteral("A1"), QStringLiteral("4"), QStringLiteral("3"))));
            QCOMPARE(last().kind, QStringLiteral("单据明细"));
            ++expected;
            QVERIFY(s.saveEdited(bill, h));
        } else if (step == QLatin1String("billAsItWas")) {
            QVERIFY(s.saveEdited(bill, h));
        } else if (step == QLatin1String("lineAsItWas")) {
            // The line is saved with its own quantity and price, 3 at 3.
            QVERIFY(s.changeLine(bill, h.kind, line,
                                 lineOf(QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("3"))));
        } else if (step == QLatin1String("costMethod")) {
            QVERIFY(costing::setStoredMethod(*f->db, costing::CostMethod::Average));
        }
        QCOMPARE(entries(), expected);
        // A change that follows is written and links on.
        goods::BillHeader changed = h;
        changed.remark = QStringLiteral("改过");
        // A real change after the skipped writes adds one entry, and the chain still verifies, so
        // skipping left nothing to break it.
        QVERIFY(s.saveEdited(bill, changed));
        QCOMPARE(entries(), expected + 1);
        Outcome o;
        QVERIFY(history::verify(*f->db, o).ok());
    }

    // The window shows an entry's values as the record's editor shows them: a
    // bill's quantities and total without the sign its kind stores them with
    // (but a stock adjustment's with), names for codes and keys.
    void shownAsTheEditorShows_data()
    {
        // shown must appear in the rendered text and notShown must not; notShown catches a stored
        // sign leaking into the display.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("notShown");
        // A sale stores its quantity with a minus sign, but the window shows 5 → 6 and no 数量：-.
        QTest::newRow("a sale's quantity changed") << "lineChange"
                                                   << "销售出货单"
                                                   << "客户甲"
                                                   << "5"
                                                   << "数量：5 → 6"
                                                   << "数量：-";
        QTest::newRow("a sale return's quantity changed") << "lineChange"
                                                          << "销售退货单"
                                                          << "客户甲"
                                                          << "5"
                                                          << "数量：5 → 6"
                                                          << "数量：-";
        QTest::newRow("a purchase return's quantity changed") << "lineChange"
                                                              << "采购退货单"
                                                              << "供应商乙"
                                                              << "5"
                                                              << "数量：5 → 6"
                                                              << "数量：-";
        // A stock adjustment typed as -5 keeps its minus; → 6 would mean the sign was dropped.
        QTest::newRow("a loss keeps its sign") << "lineChange"
                                               << "报损报溢单"
                                               << ""
                                               << "-5"
                                               << "数量：-5 → -6"
                                               << "→ 6";
        // A deleted line shows （删除） as its new value.
        QTest::newRow("a sale's line deleted") << "lineDelete"
                                               << "销售出货单"
                                               << "客户甲"
                                               << "5"
                                               << "数量：5 → （删除）"
                                               << "数量：-";
        // The bill amount of 5 at 3, or 15, is shown without the stored sign.
        QTest::newRow("a purchase deleted") << "billDelete"
                                            << "采购进货单"
                                            << "供应商乙"
                                            << "5"
                                            << "单据金额：15 → （删除）"
                                            << "单据金额：-";
        QTest::newRow("a sale return deleted") << "billDelete"
                                               << "销售退货单"
                                               << "客户甲"
                                               << "5"
                                               << "单据金额：15 → （删除）"
                                               << "单据金额：-";
        QTest::newRow("a sale deleted") << "billDelete"
                                        << "销售出货单"
                                        << "客户甲"
                                        << "5"
                                        << "单据金额：15 → （删除）"
                                        << "单据金额：-";
        // The account is shown by its name, 现金, and the amount without a sign.
        QTest::newRow("a payment's account and amount") << "payment"
                                                        << "财务支出单"
                                                        << "供应商乙"
                                                        << "12.5"
                                                        << "帐户：现金；"
                                                        << "金额：-";
        // Only the changed amount is rendered, so 支出 must not appear.
        QTest::newRow("a payment's amount changed") << "paymentChange"
                                                    << "财务支出单"
                                                    << "供应商乙"
                                                    << "12.5"
                                                    << "金额：12.5 → 20"
                                                    << "支出";
        // A partner's type, stored as a code, is shown as 客户.
        QTest::newRow("a partner's kind") << "partnerAdd"
                                          << ""
                                          << "客户丙"
                                          << ""
                                          << "类型：客户"
                                          << "类型：1";
    }
    void shownAsTheEditorShows()
    {
        QFETCH(QString, step);
        QFETCH(QString, kind);
        QFETCH(QString, partner);
        QFETCH(QString, quantity);
        QFETCH(QString, shown);
        QFETCH(QString, notShown);
        goods::GoodsBillService s(*f->db);
        money::MoneyBillService m(*f->db);
        qint64 bill = 1;
        // A fresh serial, with the row's kind and partner.
        goods::BillHeader h = saleHeader(QStringLiteral("XX25030701"));
        h.kind = kind;
        h.partner = partner;
        Outcome o;
        // Line and bill steps start from a saved one-line bill with the row's quantity at 3.
        if (step.startsWith(QLatin1String("line")) || step == QLatin1String("billDelete")) {
            QVERIFY(s.addLine(bill, h, lineOf(QStringLiteral("A1"), quantity, QStringLiteral("3"))));
            o = s.saveNew(bill, h);
            QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        }
        const qint64 line =
            f->number(QStringLiteral("SELECT StoreIndex FROM Store WHERE StoreBill = ?"), {bill});
        // The money steps reuse the receipt template with the row's kind, partner and amount.
        money::MoneyInput pay = receiptOf(quantity);
        pay.kind = kind;
        pay.partner = partner;
        pay.serial = QStringLiteral("ZC25030701");
        qint64 money = 0;
        if (step == QLatin1String("lineChange")) {
            // The new quantity keeps the sign of the old one: -6 for the loss row, 6 for the
            // others.
            o = s.changeLine(bill, kind, line,
                             lineOf(QStringLiteral("A1"), quantity.startsWith(QLatin1Char('-')) ? "-6" : "6",
                                    QStringLiteral("3")));
        } else if (step == QLatin1String("lineDelete")) {
            o = s.deleteLine(bill, kind, line);
        } else if (step == QLatin1String("billDelete")) {
            o = s.deleteBill(bill);
        } else if (step == QLatin1String("payment")) {
            o = m.saveNew(pay, modules::kMoney, 0);
        } else if (step == QLatin1String("paymentChange")) {
            QVERIFY(m.saveNew(pay, modules::kMoney, 0, &money));
            pay.amount = QStringLiteral("20");
            o = m.saveEdited(money, pay);
        } else if (step == QLatin1String("partnerAdd")) {
            // partners::add takes a signed-in session, here one with the rights to add and
            // partnerType 1.
            Session session;
            session.signIn(QStringLiteral("张伟"), QStringLiteral("新增单据，修改单据，删除单据"));
            session.partnerType = 1;
            partners::PartnerInput in;
            in.name = partner;
            o = partners::add(*f->db, session, in);
        }
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        Query q(*f->db);
        // The newest entry's stored changes text, rendered below with names looked up from the
        // database.
        const QString stored =
            q.scalar(QStringLiteral("SELECT HistoryChanges FROM History ORDER BY HistorySeq DESC"))
                .toString();
        // namesOf reports through o, and its failure fails the check below.
        const history::Names names = history::namesOf(*f->db, o);
        QVERIFY(o.ok);
        const QString text = history::changesShown(stored, names);
        QVERIFY2(text.contains(shown), qPrintable(text));
        QVERIFY2(!text.contains(notShown), qPrintable(text));
    }

    // Hand edits of the journal table, and what the check names.
    void chainNamesTheFirstBadEntry_data()
    {
        // statements run as raw SQL on the five-entry journal; problem, seq and messageStart are
        // the expected verdict.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<int>("problem");
        QTest::addColumn<qint64>("seq");
        QTest::addColumn<QString>("messageStart");
        using P = history::Verdict::Problem;
        // Untouched, the check passes and counts all 5 entries.
        QTest::newRow("untouched") << QStringList{} << int(P::None) << qint64(0)
                                   << "操作日志校验通过：共 5 条记录";
        // Entry 2's stored changes are edited in place, so its content no longer matches its hash.
        QTest::newRow("a changed value")
            << QStringList{"UPDATE History SET HistoryChanges = replace(HistoryChanges, '3', '2') WHERE "
                           "HistorySeq = 2"}
            << int(P::Edited) << qint64(2) << "操作日志第 2 条记录（";
        // The user is part of what the check covers: changing only the user marks the entry
        // edited.
        QTest::newRow("a changed user")
            << QStringList{"UPDATE History SET HistoryUser = '管理员' WHERE HistorySeq = 4"} << int(P::Edited)
            << qint64(4) << "操作日志第 4 条记录（";
        // The message also names the entry that now follows the gap.
        QTest::newRow("a deleted entry")
            << QStringList{"DELETE FROM History WHERE HistorySeq = 3"} << int(P::Deleted) << qint64(3)
            << "操作日志第 3 条记录在程序之外被删除了（其后一条：第 4 条";
        // Neighbouring deletions are reported as one range, starting at the first.
        QTest::newRow("two deleted entries")
            << QStringList{"DELETE FROM History WHERE HistorySeq IN (3, 4)"} << int(P::Deleted) << qint64(3)
            << "操作日志第 3 至 4 条记录在程序之外被删除了";
        // A gap at the very start is found too, and reported from entry 1.
        QTest::newRow("the first entries deleted")
            << QStringList{"DELETE FROM History WHERE HistorySeq <= 2"} << int(P::Deleted) << qint64(1)
            << "操作日志第 1 至 2 条记录在程序之外被删除了";
        // Copies entry %2 in as entry %1 under another user, keeping its prev and hash columns.
        const QString copy = QStringLiteral(
            "INSERT INTO History (HistorySeq, HistoryTime, HistoryUser, HistoryStation, HistoryOrigin, "
            "HistoryAction, HistoryKind, HistoryKey, HistoryLabel, HistoryChanges, HistoryPrev, HistoryHash) "
            "SELECT %1, HistoryTime, '李四', HistoryStation, HistoryOrigin, HistoryAction, HistoryKind, "
            "HistoryKey, HistoryLabel, HistoryChanges, HistoryPrev, HistoryHash FROM History WHERE "
            "HistorySeq = %2");
        // A copy added as entry 6 is reported as inserted at 6.
        QTest::newRow("a copied entry added at the end")
            << QStringList{copy.arg(6).arg(4)} << int(P::Inserted) << qint64(6) << "操作日志第 6 条记录（";
        // An entry made up with a hash of 'ab' and no HistoryPrev.
        QTest::newRow("a made-up entry added at the end")
            << QStringList{"INSERT INTO History (HistorySeq, HistoryTime, HistoryUser, HistoryAction, "
                           "HistoryKind, "
                           "HistoryKey, HistoryLabel, HistoryChanges, HistoryHash) VALUES (6, '2025-03-08 "
                           "10:00:00', "
                           "'李四', '删除', '货品单据', 9, 'CH25030799', '{}', 'ab')"}
            << int(P::Inserted) << qint64(6)
            << "操作日志第 6 条记录（2025-03-08 10:00:00 李四 删除 货品单据 CH25030799）是在程序之外插入的";
        // Entries 4 and 5 move to 5 and 6 by way of 104 and 105, then a copy of entry 3 fills 4.
        // The numbers keep no gap, yet entry 4 is found to be inserted.
        QTest::newRow("an entry slipped in between, the rest renumbered")
            << QStringList{"UPDATE History SET HistorySeq = HistorySeq + 100 WHERE HistorySeq >= 4",
                           "UPDATE History SET HistorySeq = HistorySeq - 99 WHERE HistorySeq >= 104",
                           copy.arg(4).arg(3)}
            << int(P::Inserted) << qint64(4) << "操作日志第 4 条记录（";
        // After 3 is deleted, entries 4 and 5 move down to 3 and 4. There is no gap in the
        // numbers, yet the check still reports a deletion at 3.
        QTest::newRow("an entry deleted, the rest renumbered")
            << QStringList{"DELETE FROM History WHERE HistorySeq = 3",
                           "UPDATE History SET HistorySeq = HistorySeq + 100 WHERE HistorySeq >= 4",
                           "UPDATE History SET HistorySeq = HistorySeq - 101 WHERE HistorySeq >= 104"}
            << int(P::Deleted) << qint64(3) << "操作日志第 3 条记录（";
        // A replaced hash is reported as an edit of that entry.
        QTest::newRow("a hash replaced")
            << QStringList{"UPDATE History SET HistoryHash = 'ab' WHERE HistorySeq = 2"} << int(P::Edited)
            << qint64(2) << "操作日志第 2 条记录（";
    }
    void chainNamesTheFirstBadEntry()
    {
        QFETCH(QStringList, statements);
        QFETCH(int, problem);
        QFETCH(qint64, seq);
        QFETCH(QString, messageStart);
        // The sale's entries: provisional bill, two lines, the deposit (the save
        // changes nothing more of the bill); then the settling.
        QVERIFY(saleWithDeposit() > 1);
        goods::GoodsBillService s(*f->db);
        // The sale is the newest bill.
        const qint64 bill = f->number(QStringLiteral("SELECT max(BillIndex) FROM Bill"));
        // Settling writes the fifth entry.
        QVERIFY(s.settle(bill));
        QCOMPARE(entries(), 5);
        for (const QString &sql : statements)
            exec(sql);
        Outcome o;
        const history::Verdict v = history::verify(*f->db, o);
        // The check itself succeeds even when it finds a problem; the problem is reported in the
        // verdict.
        QVERIFY2(o.ok, qPrintable(o.detail));
        QCOMPARE(int(v.problem), problem);
        QCOMPARE(v.seq, seq);
        QVERIFY2(v.message.startsWith(messageStart), qPrintable(v.message));
        // The program keeps working on a journal edited by hand, and says so again.
        money::MoneyBillService m(*f->db);
        money::MoneyInput later = receiptOf(QStringLiteral("1"));
        later.serial = QStringLiteral("SR25030799");
        QVERIFY(m.saveNew(later, modules::kSell, 1));
        if (problem != int(history::Verdict::Problem::None)) {
            const history::Verdict again = history::verify(*f->db, o);
            QCOMPARE(again.seq, seq);
        } else {
            QVERIFY(history::verify(*f->db, o).ok());
        }
    }

    // Clearing old entries keeps the chain checkable, and is itself an entry.
    void cutKeepsTheChain()
    {
        // Four entries: the bill, its two lines and the deposit.
        QVERIFY(saleWithDeposit() > 1);
        // Dates the first three entries to 2020. Their hashes then no longer match, until the cut
        // removes them.
        exec(QStringLiteral("UPDATE History SET HistoryTime = '2020-01-01 08:00:00' WHERE HistorySeq <= 3"));
        qint64 cleared = 0;
        // A user other than 管理员 is refused and nothing is written, so there are still 4 entries.
        QCOMPARE(history::cut(*f->db, QDate(2021, 1, 1), QStringLiteral("张伟"), &cleared).message,
                 QStringLiteral("只有管理员可以清除操作日志"));
        QCOMPARE(entries(), 4);
        // The edit of the times above shows up as edits until the cut removes them.
        QVERIFY(history::cut(*f->db, QDate(2021, 1, 1), QStringLiteral("管理员"), &cleared));
        QCOMPARE(cleared, qint64(3));
        const Last l = last();
        QCOMPARE(l.action, QStringLiteral("清除日志"));
        QCOMPARE(l.label, QStringLiteral("清除 2021-01-01 之前的记录"));
        Outcome o;
        history::Verdict v = history::verify(*f->db, o);
        QVERIFY2(v.ok(), qPrintable(v.message));
        QCOMPARE(v.entries, qint64(2));
        // An entry deleted after the cut is still found.
        exec(QStringLiteral("DELETE FROM History WHERE HistorySeq = 4"));
        v = history::verify(*f->db, o);
        QCOMPARE(int(v.problem), int(history::Verdict::Problem::Deleted));
        QCOMPARE(v.seq, qint64(4));
    }

    // What a journal entry holds comes back as written, whatever the text.
    void textSurvives_data()
    {
        // Each remark goes into a bill save and must come back unchanged from the entry's changes.
        QTest::addColumn<QString>("remark");
        QTest::newRow("quotes") << QStringLiteral("他说\"好\"，it's 'ok' \\ done");
        QTest::newRow("newlines") << QStringLiteral("第一行\n第二行\r\n\t第三行");
        // 10000 copies of a single character.
        QTest::newRow("long") << QString(10000, QChar(0x6C34));
        QTest::newRow("scripts") << QStringLiteral("Ελληνικά русский العربية עברית हिन्दी 日本語 한국어 😀");
        // Text shaped like a fragment of the changes JSON itself.
        QTest::newRow("json lookalike") << QStringLiteral("{\"BillRemark\":[1,2]}],\"x\":");
    }
    void textSurvives()
    {
        QFETCH(QString, remark);
        goods::GoodsBillService s(*f->db);
        qint64 bill = 1;
        goods::BillHeader h = saleHeader();
        QVERIFY(s.addLine(bill, h, lineOf(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("3"))));
        h.remark = remark;
        // The partner with an apostrophe is saved alongside the remark, and is checked the same
        // way.
        h.partner = QStringLiteral("O'Brien's 商店");
        QVERIFY(s.saveNew(bill, h));
        const Last l = last();
        QCOMPARE(l.changes.value(QStringLiteral("BillRemark")).toArray().at(1).toString(), remark);
        QCOMPARE(l.changes.value(QStringLiteral("BillUser")).toArray().at(1).toString(),
                 QStringLiteral("O'Brien's 商店"));
        Outcome o;
        // The chain still verifies with such text inside.
        QVERIFY(history::verify(*f->db, o).ok());
    }

    // The bytes an entry is hashed over are those QJsonDocument writes for its
    // texts: otherwise every chain written before would stop verifying.
    void hashedBytesMatchTheDocument_data()
    {
        // Each row feeds two strings and an empty third to both writers.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QString controls;
        // Every character below 0x20, then DEL.
        for (char16_t c = 0; c < 0x20; ++c)
            controls += QChar(c);
        controls += QChar(0x7f);
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c/d") << QStringLiteral("\\\"");
        QTest::newRow("control characters") << controls << QStringLiteral("\n\r\t");
        // Characters at the edges of the one-, two- and three-byte UTF-8 forms, plus U+2028 and
        // U+FFFF.
        QTest::newRow("two and three byte")
            << QStringLiteral("\u0080\u07ff\u0800 不锈钢") << QStringLiteral("\u2028\ufffd\uffff");
        // Characters outside the basic plane, each held as a surrogate pair in QString.
        QTest::newRow("surrogate pair") << QStringLiteral("😀𠀀") << QStringLiteral("x😀");
        // Unpaired surrogate halves, at either end of a string.
        QTest::newRow("lone high surrogate")
            << QString(QChar(0xd83d)) + QStringLiteral("a") << QStringLiteral("b") + QChar(0xd83d);
        QTest::newRow("lone low surrogate")
            << QString(QChar(0xde00)) << QString(QChar(0xde00)) + QChar(0xd83d);
        QTest::newRow("json inside") << QStringLiteral("{\"BillRemark\":[\"旧\",\"新\"]}")
                                     << QStringLiteral("[]");
    }
    void hashedBytesMatchTheDocument()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const QByteArray document =
            QJsonDocument(QJsonArray{first, second, QString()}).toJson(QJsonDocument::Compact);
        // compactStringArray must produce exactly the bytes of QJsonDocument's compact array for
        // the same three strings.
        QCOMPARE(history::compactStringArray({first, second, QString()}), document);
    }

    // A deleted sale with its lines and deposit goes to the bin and comes back
    // whole, under its old keys.
    void binRoundTrip()
    {
        const qint64 bill = saleWithDeposit();
        QVERIFY(bill > 1);
        // rowsOf counts the sale's rows: 4, for the bill, its two lines and the deposit.
        const int rows = f->rowsOf(bill);
        QCOMPARE(rows, 4);
        // Amounts and the first line's key are taken before the delete, to compare after the
        // restore.
        const double billMoney =
            f->number(QStringLiteral("SELECT BillMoney FROM Bill WHERE BillIndex = ?"), {bill});
        const double billSum =
            f->number(QStringLiteral("SELECT BillSum FROM Bill WHERE BillIndex = ?"), {bill});
        const qint64 firstLine =
            f->number(QStringLiteral("SELECT min(StoreIndex) FROM Store WHERE StoreBill = ?"), {bill});
        goods::GoodsBillService s(*f->db);
        // The delete moves the whole sale to the bin, and none of its rows remain.
        QVERIFY(s.deleteBill(bill));
        QCOMPARE(f->rowsOf(bill), 0);
        Outcome o;
        // One bin entry for the whole sale, labelled by its serial and partner.
        const RowSet held = bin::list(*f->db, o);
        QCOMPARE(held.size(), 1);
        QCOMPARE(held.value(0, QStringLiteral("BinKind")).toString(), QStringLiteral("货品单据"));
        QCOMPARE(held.value(0, QStringLiteral("BinLabel")).toString(), QStringLiteral("CH25030701"));
        QCOMPARE(held.value(0, QStringLiteral("BinPartner")).toString(), QStringLiteral("客户甲"));
        QString notice;
        // Restored by its bin key; the notice names the bill.
        QVERIFY(bin::restore(*f->db, held.value(0, QStringLiteral("BinIndex")).toLongLong(), &notice));
        QCOMPARE(notice, QStringLiteral("“CH25030701”已还原"));
        // The same row count, amounts and line keys as before the delete.
        QCOMPARE(f->rowsOf(bill), rows);
        QCOMPARE(f->number(QStringLiteral("SELECT BillMoney FROM Bill WHERE BillIndex = ?"), {bill}),
                 billMoney);
        QCOMPARE(f->number(QStringLiteral("SELECT BillSum FROM Bill WHERE BillIndex = ?"), {bill}), billSum);
        QCOMPARE(qint64(f->number(QStringLiteral("SELECT min(StoreIndex) FROM Store WHERE StoreBill = ?"),
                                  {bill})),
                 firstLine);
        // The bin is emptied, the restore is journaled as 还原, and the chain verifies.
        QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM RecycleBin")), 0);
        QCOMPARE(last().action, QStringLiteral("还原"));
        QVERIFY(history::verify(*f->db, o).ok());
    }

    // Restoring when the world moved on: a taken number, a partner gone.
    void restoreChecks_data()
    {
        // meanwhile names what changes between the delete and the restore. restored and message
        // are the expected outcome: the notice text on success, the outcome's message on refusal.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QString>("message");
        // A taken number does not stop the restore: the bill comes back as CH25030702, with a
        // second notice line saying so.
        QTest::newRow("number taken")
            << "number" << true
            << "“CH25030701”已还原\n单据编号“CH25030701”已被另一张单据使用，还原后改用“CH25030702”";
        QTest::newRow("partner renamed")
            << "rename" << false
            << "往来单位“客户甲”已被改名或删除，“CH25030701”仍留在回收站中；请先恢复或新建该往来单位";
        QTest::newRow("account deleted")
            << "account" << false << "帐户已被删除，“CH25030701”仍留在回收站中；请先恢复该帐户";
    }
    void restoreChecks()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, restored);
        QFETCH(QString, message);
        const qint64 bill = saleWithDeposit();
        QVERIFY(bill > 1);
        goods::GoodsBillService s(*f->db);
        QVERIFY(s.deleteBill(bill));
        if (meanwhile == QLatin1String("number")) {
            // Another sale under saleHeader()'s serial takes the number CH25030701.
            qint64 other = 1;
            QVERIFY(s.addLine(other, saleHeader(),
                              lineOf(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("3"))));
            QVERIFY(s.saveNew(other, saleHeader()));
        } else if (meanwhile == QLatin1String("rename")) {
            // Renames the fixture's customer directly in the table.
            exec(QStringLiteral("UPDATE Customer SET CustomerName = '客户丙' WHERE CustomerIndex = ?"),
                 {f->customer});
        } else {
            // Deletes the fixture's account row directly in the table.
            exec(QStringLiteral("DELETE FROM Account WHERE AccountIndex = ?"), {f->account});
        }
        // The journal count and bin key are taken just before the restore.
        const int journal = entries();
        const qint64 binIndex = f->number(QStringLiteral("SELECT max(BinIndex) FROM RecycleBin"));
        QString notice;
        const Outcome o = bin::restore(*f->db, binIndex, &notice);
        QCOMPARE(o.ok, restored);
        QCOMPARE(restored ? notice : o.message, message);
        // The restored bill took the next number, and the bin is empty.
        if (restored) {
            QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM Bill WHERE BillSerial = 'CH25030702'")),
                     1);
            QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM RecycleBin")), 0);
        } else {
            // Nothing half restored: no bill, no line, no money row, the bin as it was.
            QCOMPARE(f->rowsOf(bill), 0);
            QCOMPARE(f->count(QStringLiteral("SELECT count(*) FROM RecycleBin")), 1);
            QCOMPARE(entries(), journal);
        }
    }

    // A money bill that was a deposit comes back onto its bill's paid amount;
    // only the administrator removes an entry for good.
    void moneyBackAndPurge()
    {
        const qint64 bill = saleWithDeposit();
        const qint64 deposit =
            f->number(QStringLiteral("SELECT MoneyIndex FROM MoneyTable WHERE MoneyBill = ?"), {bill});
        money::MoneyBillService m(*f->db);
        // Removing the deposit takes it off the bill's paid amount.
        QVERIFY(m.remove(deposit));
        QCOMPARE(f->number(QStringLiteral("SELECT BillMoney FROM Bill WHERE BillIndex = ?"), {bill}), 0.0);
        const qint64 binIndex = f->number(QStringLiteral("SELECT max(BinIndex) FROM RecycleBin"));
        // Restoring brings the 10 back onto the bill, and the receipt back under its old key.
        QVERIFY(bin::restore(*f->db, binIndex));
        QCOMPARE(f->number(QStringLiteral("SELECT BillMoney FROM Bill WHERE BillIndex = ?"), {bill}), 10.0);
        QCOMPARE(qint64(f->number(QStringLiteral("SELECT MoneyIndex FROM MoneyTable WHERE MoneyBill = ?"),
                                  {bill})),
                 deposit);

        // Removed again, to be purged this time.
        QVERIFY(m.remove(deposit));
        const qint64 again = f->number(QStringLiteral("SELECT max(BinIndex) FROM RecycleBin"));
        // A user other than 管理员 cannot purge.
        QCOMPARE(bin::purge(*f->db, again, QStringLiteral("张伟")).message,
                 QStringLiteral("只有管理员可以彻底删除回收站中的记录"));
        // The purge is journaled as 彻底删除, and a restore of the same bin key then finds nothing.
        QVERIFY(bin::purge(*f->db, again, QStringLiteral("管理员")));
        QCOMPARE(last().action, QStringLiteral("彻底删除"));
        QCOMPARE(bin::restore(*f->db, again).message, QStringLiteral("回收站中已经没有这条记录"));
    }

    // The other records: each write leaves its entry; a password is never in it.
    void recordsOfEveryKind_data()
    {
        // changes is the whole compact changes text expected, or empty where only the action, kind
        // and label are checked. label is the entry's name for the record.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("changes");
        QTest::newRow("partner added") << "partnerAdd"
                                       << "新增"
                                       << "往来单位"
                                       << "客户\"丁\""
                                       << "";
        // A rename keeps only the changed name.
        QTest::newRow("partner renamed") << "partnerEdit"
                                         << "修改"
                                         << "往来单位"
                                         << "客户乙"
                                         << R"({"CustomerName":["客户甲","客户乙"]})";
        QTest::newRow("partner deleted") << "partnerDelete"
                                         << "删除"
                                         << "往来单位"
                                         << "供应商乙"
                                         << "";
        QTest::newRow("product added") << "productAdd"
                                       << "新增"
                                       << "货品"
                                       << "B7"
                                       << "";
        QTest::newRow("product changed") << "productEdit"
                                         << "修改"
                                         << "货品"
                                         << "A1"
                                         << R"({"ProductName":["螺丝","螺栓"]})";
        QTest::newRow("product deleted") << "productDelete"
                                         << "删除"
                                         << "货品"
                                         << "A12"
                                         << "";
        QTest::newRow("account added") << "accountAdd"
                                       << "新增"
                                       << "帐户"
                                       << "银行"
                                       << "";
        // Only the base amount differs, going from 0 to 100.
        QTest::newRow("account changed") << "accountEdit"
                                         << "修改"
                                         << "帐户"
                                         << "现金"
                                         << R"({"AccountBase":[0,100]})";
        QTest::newRow("account deleted") << "accountDelete"
                                         << "删除"
                                         << "帐户"
                                         << "现金"
                                         << "";
        QTest::newRow("special price set") << "priceSet"
                                           << "新增"
                                           << "特价"
                                           << "客户甲 A1"
                                           << "";
        QTest::newRow("special price changed") << "priceChange"
                                               << "修改"
                                               << "特价"
                                               << "客户甲 A1"
                                               << R"({"PriceValue":[2.5,2.75]})";
        QTest::newRow("special price deleted") << "priceDelete"
                                               << "删除"
                                               << "特价"
                                               << "客户甲 A1"
                                               << "";
        QTest::newRow("parameter added") << "parameterAdd"
                                         << "新增"
                                         << "参数"
                                         << "运费"
                                         << "";
        QTest::newRow("parameter changed") << "parameterEdit"
                                           << "修改"
                                           << "参数"
                                           << "邮费"
                                           << R"({"ParameterValue":["运费","邮费"]})";
        QTest::newRow("parameter deleted") << "parameterDelete"
                                           << "删除"
                                           << "参数"
                                           << "运费"
                                           << "";
        QTest::newRow("user added") << "userAdd"
                                    << "新增"
                                    << "用户"
                                    << "李四"
                                    << "";
        // A new password shows only as （无） to （已设置）.
        QTest::newRow("user password changed") << "userEdit"
                                               << "修改"
                                               << "用户"
                                               << "李四"
                                               << R"({"PowerKey":["（无）","（已设置）"]})";
        QTest::newRow("user deleted") << "userDelete"
                                      << "删除"
                                      << "用户"
                                      << "李四"
                                      << "";
        // Settings are journaled with the kind 设置 and the setting's name as the label.
        QTest::newRow("cost method") << "costMethod"
                                     << "修改"
                                     << "设置"
                                     << "成本计价方式"
                                     << R"({"成本计价方式":["参考进价","移动加权平均"]})";
        // The data-edit password entry has an empty label and holds only the placeholders.
        QTest::newRow("data-edit password") << "editPassword"
                                            << "修改"
                                            << "设置"
                                            << ""
                                            << R"({"PowerEditKey":["（无）","（已设置）"]})";
    }
    void recordsOfEveryKind()
    {
        QFETCH(QString, step);
        QFETCH(QString, action);
        QFETCH(QString, kind);
        QFETCH(QString, label);
        QFETCH(QString, changes);
        Session session;
        // partners::add takes a signed-in session; this user holds the add, edit and delete
        // rights, with partnerType 1.
        session.signIn(QStringLiteral("张伟"), QStringLiteral("新增单据，修改单据，删除单据"));
        session.partnerType = 1;
        money::AccountService accounts(*f->db);
        users::Input user;
        user.name = QStringLiteral("李四");
        qint64 price = 0, userIndex = 0;
        // The price steps other than priceSet need a price first; its key is the largest
        // PriceIndex.
        if (step.startsWith(QLatin1String("priceC")) || step == QLatin1String("priceDelete")) {
            QVERIFY(partners::setPrice(*f->db, f->customer, f->productA1, 2.5));
            price = f->number(QStringLiteral("SELECT max(PriceIndex) FROM Price"));
        }
        // Editing or deleting a parameter needs 运费 added first, under the same 1 that the steps
        // pass.
        if (step.startsWith(QLatin1String("parameter")) && step != QLatin1String("parameterAdd"))
            QVERIFY(parameters::add(*f->db, 1, QStringLiteral("运费")));
        // Editing or deleting a user needs 李四 stored first; PowerIndex is the user's key.
        if (step == QLatin1String("userEdit") || step == QLatin1String("userDelete")) {
            QVERIFY(users::add(*f->db, user));
            userIndex = f->number(QStringLiteral("SELECT PowerIndex FROM Power WHERE PowerName = '李四'"));
        }
        // Counted after setup, so exactly the step's own entry is counted.
        const int before = entries();
        Outcome o;
        if (step == QLatin1String("partnerAdd")) {
            partners::PartnerInput in;
            in.name = QStringLiteral("客户\"丁\"");
            o = partners::add(*f->db, session, in);
        } else if (step == QLatin1String("partnerEdit")) {
            partners::PartnerInput in;
            in.name = QStringLiteral("客户乙");
            o = partners::update(*f->db, f->customer, in);
        } else if (step == QLatin1String("partnerDelete")) {
            o = partners::remove(*f->db, f->supplier);
        } else if (step == QLatin1String("productAdd")) {
            products::ProductInput in;
            in.serial = QStringLiteral("B7");
            in.name = QStringLiteral("钉子");
            in.type = QStringLiteral("5cm");
            o = products::add(*f->db, in);
        } else if (step == QLatin1String("productEdit")) {
            products::ProductInput in;
            QVERIFY(products::load(*f->db, f->productA1, in, nullptr));
            in.name = QStringLiteral("螺栓");
            o = products::update(*f->db, f->productA1, in, {}, nullptr);
        } else if (step == QLatin1String("productDelete")) {
            o = products::remove(*f->db, f->productA12);
        } else if (step == QLatin1String("accountAdd")) {
            o = accounts.create(QStringLiteral("银行"), QStringLiteral("0"), QStringLiteral("张伟"));
        } else if (step == QLatin1String("accountEdit")) {
            o = accounts.change(f->account, QStringLiteral("现金"), QStringLiteral("100"), {});
        } else if (step == QLatin1String("accountDelete")) {
            o = accounts.remove(f->account);
        } else if (step == QLatin1String("priceSet")) {
            o = partners::setPrice(*f->db, f->customer, f->productA1, 2.5);
        } else if (step == QLatin1String("priceChange")) {
            o = partners::changePrice(*f->db, price, 2.75);
        } else if (step == QLatin1String("priceDelete")) {
            o = partners::removePrice(*f->db, price);
        } else if (step == QLatin1String("parameterAdd")) {
            o = parameters::add(*f->db, 1, QStringLiteral("运费"));
        } else if (step == QLatin1String("parameterEdit")) {
            o = parameters::change(*f->db, 1, QStringLiteral("运费"), QStringLiteral("邮费"));
        } else if (step == QLatin1String("parameterDelete")) {
            o = parameters::remove(*f->db, 1, QStringLiteral("运费"));
        } else if (step == QLatin1String("userAdd")) {
            o = users::add(*f->db, user);
        } else if (step == QLatin1String("userEdit")) {
            user.password = users::Input::Password::Set;
            user.newPassword = QStringLiteral("s3cret");
            o = users::update(*f->db, userIndex, user);
        } else if (step == QLatin1String("userDelete")) {
            o = users::remove(*f->db, userIndex);
        } else if (step == QLatin1String("costMethod")) {
            o = costing::setStoredMethod(*f->db, costing::CostMethod::Average);
        } else if (step == QLatin1String("editPassword")) {
            o = editpassword::set(*f->db, QStringLiteral("s3cret"));
        }
        QVERIFY2(o.ok, qPrintable(o.message + o.detail));
        QCOMPARE(entries(), before + 1);
        const Last l = last();
        QCOMPARE(l.action, action);
        QCOMPARE(l.kind, kind);
        QCOMPARE(l.label, label);
        // Compared as QJsonDocument writes the parsed changes in compact form.
        if (!changes.isEmpty())
            QCOMPARE(QString::fromUtf8(QJsonDocument(l.changes).toJson(QJsonDocument::Compact)), changes);
        // No password hash anywhere in the journal.
        QCOMPARE(
            f->count(QStringLiteral("SELECT count(*) FROM History WHERE HistoryChanges LIKE '%argon2%'")), 0);
    }

    // Deleted partners, products and accounts come back from the bin with what
    // went with them; a name taken meanwhile keeps them there.
    void binKeepsEveryKind()
    {
        // A special price for the supplier, so deleting the supplier has a price to take along.
        QVERIFY(partners::setPrice(*f->db, f->supplier, f->productA1, 4));
        QVERIFY(partners::remove(*f->db, f->supplier));
        QVERIFY(products::remove(*f->db, f->productA12));
        const qint64 receipt = saleWithDeposit();
        QVERIFY(receipt > 1);
        money::AccountService accounts(*f->db);
        // Removing the account drops the sale's paid amount to 0.
        QVERIFY(accounts.remove(f->account));
        QCOMPARE(f->number(QStringLiteral("SELECT BillMoney FROM Bill WHERE BillIndex = ?"), {receipt}), 0.0);
        Outcome o;
        const RowSet held = bin::list(*f->db, o);
        // Three removals above give three bin entries.
        QCOMPARE(held.size(), 3);
        // A new product under the deleted one's number keeps the old one in the bin.
        products::ProductInput in;
        in.serial = QStringLiteral("A12");
        in.name = QStringLiteral("新扳手");
        in.type = QStringLiteral("10寸");
        // A new product takes the number A12 before the restores run.
        QVERIFY(products::add(*f->db, in));
        // Restores each entry: the product is refused because A12 is taken, and the others
        // succeed.
        for (int i = 0; i < held.size(); ++i) {
            const Outcome r = bin::restore(*f->db, held.value(i, QStringLiteral("BinIndex")).toLongLong());
            if (held.value(i, QStringLiteral("BinKind")).toString() == QStringLiteral("货品"))
                QCOMPARE(r.message, QStringLiteral("货品编号“A12”已被另一个货品使用，该货品仍留在回收站中"));
            else
                QVERIFY2(r.ok, qPrintable(r.message + r.detail));
        }
        // The supplier is back with its price, the account is back, and the sale is paid 10 again;
        // only the product stays in the bin.
        QCOMPARE(
            f->count(QStringLiteral("SELECT count(*) FROM Customer WHERE CustomerIndex = ?"), {f->supplier}),
            1);
        QCOMPARE(
            f->count(QStringLiteral("SELECT count(*) FROM Price WHERE PriceCustomer = ?"), {f->supplier}), 1);
        QCOMPARE(
            f->count(QStringLiteral("SELECT count(*) FROM Account WHERE AccountIndex = ?"), {f->account}), 1);
        QCOMPARE(f->number(QStringLiteral("SELECT BillMoney FROM Bill WHERE BillIndex = ?"), {receipt}),
                 10.0);
        QCOMPARE(bin::list(*f->db, o).size(), 1);
    }

    // A copy of the set to another file or engine keeps the journal, its chain
    // and the bin, and its journal goes on from there.
    void copyKeepsTheChain()
    {
        // A sale is deleted to the bin, so the copy has an entry there to restore.
        const qint64 bill = saleWithDeposit();
        goods::GoodsBillService s(*f->db);
        QVERIFY(s.deleteBill(bill));
        QTemporaryDir dir;
        // A second database in a temporary file, given the account-set schema and then filled from
        // the fixture's data.
        Database copy(QStringLiteral("history-copy"));
        QVERIFY(copy.open(dir.filePath(QStringLiteral("copy.ddb")), true));
        QVERIFY(schema::create(copy, schema::Kind::AccountSet));
        const Outcome copied = serveradmin::copyAccountSet(*f->db, copy);
        QVERIFY2(copied.ok, qPrintable(copied.message + copied.detail));
        Outcome o;
        // The copied journal verifies with as many entries as the source.
        const history::Verdict v = history::verify(copy, o);
        QVERIFY2(v.ok(), qPrintable(v.message));
        QCOMPARE(v.entries, qint64(entries()));
        QCOMPARE(bin::list(copy, o).size(), 1);
        // Restoring in the copy adds one entry there, and the chain still verifies; entries()
        // still counts the source's journal, which gains nothing.
        QVERIFY(bin::restore(copy, bin::list(copy, o).value(0, QStringLiteral("BinIndex")).toLongLong()));
        QVERIFY(history::verify(copy, o).ok());
        QCOMPARE(history::verify(copy, o).entries, qint64(entries() + 1));
    }

    // Entries older than the kept days go; younger ones stay.
    void purgeByAge()
    {
        goods::GoodsBillService s(*f->db);
        const qint64 a = saleWithDeposit(QStringLiteral("CH25030701"));
        const qint64 b = saleWithDeposit(QStringLiteral("CH25030702"));
        QVERIFY(s.deleteBill(a));
        QVERIFY(s.deleteBill(b));
        // Back-dates only the first sale's bin entry, to 2000.
        exec(QStringLiteral(
            "UPDATE RecycleBin SET BinTime = '2000-01-01 00:00:00' WHERE BinLabel = 'CH25030701'"));
        int purged = 0;
        // Keeping 90 days removes just that one entry and reports 1, and the other sale stays
        // listed.
        QVERIFY(bin::purgeOlderThan(*f->db, 90, &purged));
        QCOMPARE(purged, 1);
        Outcome o;
        const RowSet left = bin::list(*f->db, o);
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.value(0, QStringLiteral("BinLabel")).toString(), QStringLiteral("CH25030702"));
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
