// Importing products, partners, accounts and special prices from a sheet: the
// columns guessed from the header titles, every row's result and reason, skip
// or update of records that exist, all-or-nothing writing, and the command line.
#include "core/dataimport/importer.h"
#include "core/db/query.h"
#include "core/support/sheetmaker.h"
#include "core/support/templatecopy.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace th;
using namespace th::dataimport;
namespace sm = th::sheetmaker;

namespace {

// Rows are numbered from 1 in order, like a spreadsheet. The header is row 1 and the first data
// row is row 2, which is why every expected result list starts at 2.
SheetTable table(const QList<QStringList> &rows)
{
    SheetTable t;
    int n = 0;
    for (const QStringList &r : rows)
        t.rows << SheetRow{++n, r};
    return t;
}

// Field key -> column, as the guess found it.
QString mappingText(Kind kind, const ColumnMapping &m)
{
    // Fields with a negative column are left out, and the order follows fields(kind). So each
    // expected mapping text lists keys in that order, with 0-based column indexes.
    QStringList parts;
    for (const FieldDef &f : fields(kind))
        if (m.column(f.key) >= 0)
            parts << QStringLiteral("%1=%2").arg(f.key).arg(m.column(f.key));
    return parts.join(QLatin1Char(' '));
}

QString resultsText(const ImportPlan &p)
{
    // One line per planned row: the sheet row, the result word, and the reason after a space only
    // when there is one, e.g. "2 新增" or "3 有误 货品名称不能为空". A row the plan leaves out, such as an
    // all-blank one, gives no line.
    QStringList out;
    for (const PlannedRow &r : p.rows)
        out << QStringLiteral("%1 %2%3")
                   .arg(r.sheetRow)
                   .arg(resultText(r.result), r.reason.isEmpty() ? QString() : QLatin1Char(' ') + r.reason);
    return out.join(QLatin1Char('\n'));
}

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Unlike the run in the history test, out and err are not trimmed, so the expected texts in
// commandLine_data end with a newline.
Run runCli(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DISPLAY and QT_QPA_PLATFORM are dropped so the child does not inherit the test's display
    // settings and must run as a plain command-line process.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TH_STAGE_DIR "/tallyhouse"), args);
    // On a timeout the default Run comes back, and its code of -1 fails every expected exit code.
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

// Qt Test calls init before and cleanup after every test function and every data row, so each case
// starts from a fresh set holding only the records seeded in init.
class TestImport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void guessMapping_data();
    void guessMapping();
    void productRows_data();
    void productRows();
    void partnerAndAccountRows_data();
    void partnerAndAccountRows();
    void skipOrUpdate_data();
    void skipOrUpdate();
    void allOrNothing();
    void newRecordsAsTheEditorsWrite();
    void pricesMatchPairs();
    void headerOnly();
    void commandLine_data();
    void commandLine();

private:
    int count(const QString &sql, const Binds &binds = {})
    {
        Query q(*m_db);
        return q.scalar(sql, binds, -1).toInt();
    }
    // Builds the table, guesses the mapping and plans, with update choosing whether stored records
    // are updated or skipped. A failed plan only logs its message, and the tests then check
    // whatever rows p holds.
    ImportPlan planned(Kind kind, const QList<QStringList> &rows, bool update = false)
    {
        const SheetTable t = table(rows);
        ImportPlan p;
        const Outcome o = plan(*m_db, kind, t, dataimport::guessMapping(kind, t), ImportOptions{update}, p);
        if (!o)
            qWarning() << o.message;
        return p;
    }

    QTemporaryDir *m_dir = nullptr;
    Database *m_db = nullptr;
    // Signed in by init; its user name is what newRecordsAsTheEditorsWrite expects to find in
    // CustomerPower and AccountPower.
    Session m_session;
};

void TestImport::init()
{
    m_dir = new QTemporaryDir;
    m_db = new Database(QStringLiteral("importtest"));
    QVERIFY(templatecopy::open(*m_dir, *m_db).ok);
    Query q(*m_db);
    // These stored values are the ones skipOrUpdate_data lists in column order
    // class|name|type|unit|original|in|out|warn, i.e. 五金|螺丝|M3|盒|5|2|3|1.
    q.insert(QStringLiteral("Product"), {{"ProductSerial", QStringLiteral("A1")},
                                         {"ProductClass", QStringLiteral("五金")},
                                         {"ProductName", QStringLiteral("螺丝")},
                                         {"ProductType", QStringLiteral("M3")},
                                         {"ProductUnit", QStringLiteral("盒")},
                                         {"ProductOriginal", 5.0},
                                         {"ProductPriceIn", 2.0},
                                         {"ProductPriceOut", 3.0},
                                         {"ProductWarnNum", 1}});
    // Type 1 is a customer and type 0 a supplier. The name clash messages in partnerAndAccountRows
    // call 客户甲 a customer and 供应商乙 a supplier.
    q.insert(QStringLiteral("Customer"), {{"CustomerType", 1}, {"CustomerName", QStringLiteral("客户甲")}});
    q.insert(QStringLiteral("Customer"), {{"CustomerType", 0}, {"CustomerName", QStringLiteral("供应商乙")}});
    // Existing account, so an accounts row named 现金 is skipped.
    q.insert(QStringLiteral("Account"), {{"AccountName", QStringLiteral("现金")}, {"AccountBase", 100.0}});
    // Five true rights, so no import is refused for lack of a right.
    m_session.signIn(QStringLiteral("小王"), Rights{true, true, true, true, true}.toRange());
}

void TestImport::cleanup()
{
    // The database goes before the temporary directory that holds its file.
    delete m_db;
    m_db = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

void TestImport::guessMapping_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<int>("headerIndex");
    QTest::addColumn<QString>("mapping");
    QTest::newRow("Chinese shop titles")
        << int(Kind::Products)
        << QList<QStringList>{{"商品编号", "品名", "型号", "单位", "进价", "零售价", "期初库存", "备注"}} << 0
        << "ProductSerial=0 ProductName=1 ProductType=2 ProductUnit=3 ProductPriceIn=4 ProductPriceOut=5 "
           "ProductOriginal=6 ProductRemark=7";
    QTest::newRow("English titles, any case")
        << int(Kind::Products)
        << QList<QStringList>{{"SKU", "Name", "Spec", "Unit", "Cost", "Price", "Stock"}} << 0
        << "ProductSerial=0 ProductName=1 ProductType=2 ProductUnit=3 ProductPriceIn=4 ProductPriceOut=5 "
           "ProductOriginal=6";
    // headerIndex counts table rows from 0, so the titles after the date row give 1. 库存金额 has no
    // product field and stays out of the mapping.
    QTest::newRow("stock list export: date row, blank, titles on the third row")
        << int(Kind::Products)
        << QList<QStringList>{{"日期:", "2026.04.13"},
                              {"货品编号", "货品名称", "货品规格", "单位", "进货单价", "出货单价", "货品数量",
                               "库存金额"}}
        << 1
        << "ProductSerial=0 ProductName=1 ProductType=2 ProductUnit=3 ProductPriceIn=4 ProductPriceOut=5 "
           "ProductOriginal=6";
    // 条码 in column 0 and the starred 货号 in column 1 could both name the serial, and
    // ProductSerial=1 shows 货号 wins. A star, inner blanks, a trailing colon and a unit in either
    // full-width or ASCII brackets do not stop a match.
    QTest::newRow("marks, blanks and units in the titles; the better title wins")
        << int(Kind::Products)
        << QList<QStringList>{{"条码", "* 货号", "名 称：", "规格", "进价（元）", "售价(元)"}} << 0
        << "ProductSerial=1 ProductName=2 ProductType=3 ProductPriceIn=4 ProductPriceOut=5";
    QTest::newRow("customers")
        << int(Kind::Customers)
        << QList<QStringList>{{"客户名称", "联系人", "手机", "电话", "地址", "地区", "期初欠款", "备注"}} << 0
        << "CustomerName=0 CustomerContact=1 CustomerHandPhone=2 CustomerPhone=3 CustomerAddress=4 "
           "CustomerRegion=5 CustomerOwe=6 CustomerRemark=7";
    QTest::newRow("suppliers by their own titles")
        << int(Kind::Suppliers) << QList<QStringList>{{"供应商", "联系电话", "期初应付"}} << 0
        << "CustomerName=0 CustomerPhone=1 CustomerOwe=2";
    QTest::newRow("accounts") << int(Kind::Accounts) << QList<QStringList>{{"账户名称", "期初余额"}} << 0
                              << "AccountName=0 AccountBase=1";
    // Name, spec and unit columns have no Prices field. Only the partner, the serial and the price
    // column 5 are mapped.
    QTest::newRow("prices (customer price list export)")
        << int(Kind::Prices)
        << QList<QStringList>{{"客户", "货品编号", "货品名称", "货品规格", "单位", "参考价格"}} << 0
        << "CustomerName=0 ProductSerial=1 PriceValue=5";
}

void TestImport::guessMapping()
{
    QFETCH(int, kind);
    QFETCH(QList<QStringList>, rows);
    QFETCH(int, headerIndex);
    QFETCH(QString, mapping);
    const ColumnMapping m = dataimport::guessMapping(Kind(kind), table(rows));
    QCOMPARE(m.headerIndex, headerIndex);
    QCOMPARE(mappingText(Kind(kind), m), mapping);
}

void TestImport::productRows_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("results");
    const QStringList header{"编号", "名称", "规格", "进价", "售价", "库存", "报警数量", "备注"};
    // Full-width "１２．５" reads as 12.5 and " 3 " as 3. An empty stock cell is accepted, and 0.1234
    // passes with four decimal places.
    QTest::newRow("good rows, full-width digits and blanks as typed in a Chinese input method")
        << QList<QStringList>{header,
                              {" B1 ", "扳手", "12寸", "１２．５", " 3 ", "", "2", " 备 注 "},
                              {"B2", "锤子", "1kg", "0.1234", "0", "4.5", "0", ""}}
        << "2 新增\n3 新增";
    // Each row breaks one rule, in sheet rows 2 to 9. Five decimal places (1.23456) are refused
    // where four passed above, as are a negative price and a warn number of 2.5.
    QTest::newRow("the editor's refusals")
        << QList<QStringList>{header,
                              {"", "扳手", "12寸", "1", "1", "1", "1", ""},
                              {"B2", "", "12寸", "1", "1", "1", "1", ""},
                              {"B3", "锤子", "", "1", "1", "1", "1", ""},
                              {"B4", "锤子", "1kg", "1.2.3", "1", "1", "1", ""},
                              {"B5", "锤子", "1kg", "1", "-2", "1", "1", ""},
                              {"B6", "锤子", "1kg", "1", "abc", "1", "1", ""},
                              {"B7", "锤子", "1kg", "1.23456", "1", "1", "1", ""},
                              {"B8", "锤子", "1kg", "1", "1", "1", "2.5", ""}}
        << "2 有误 货品编号不能为空\n"
           "3 有误 货品名称不能为空\n"
           "4 有误 货品规格不能为空\n"
           "5 有误 “进货单价”：“1.2.3”不是有效的数字，请重新输入\n"
           "6 有误 “出货单价”不能为负数\n"
           "7 有误 “出货单价”：“abc”不是有效的数字，请重新输入\n"
           "8 有误 进货单价内容可能有误，请重新输入\n"
           "9 有误 报警数量格式有误，请重新输入";
    // Short rows with three cells plan as new. The all-blank row 3 gets no result line. The repeat
    // of B1 names row 2, where it first appeared. A tab in the name and a newline in the remark
    // are both refused.
    QTest::newRow("a number twice in the file, control characters, blank rows")
        << QList<QStringList>{header,
                              {"B1", "扳手", "12寸"},
                              {"", "", "", "", "", "", "", ""},
                              {"B1", "扳手二", "12寸"},
                              {"B3", "扳\t手", "12寸"},
                              {"B4", "锤子", "1kg", "", "", "", "", "第一行\n第二行"}}
        << "2 新增\n4 有误 货品编号“B1”在表格中重复（第 2 行已有）\n5 有误 "
           "“货品名称”含有换行符或其他控制字符\n"
           "6 有误 “货品信息”含有换行符或其他控制字符";
    // A1 is seeded by init, and planned defaults update to false.
    QTest::newRow("a stored number is skipped by default")
        << QList<QStringList>{header, {"A1", "螺丝", "M3", "2", "3", "5", "1"}} << "2 跳过";
}

void TestImport::productRows()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, results);
    const ImportPlan p = planned(Kind::Products, rows);
    QCOMPARE(resultsText(p), results);
    // Only the first data set has " B1 " as its first serial, so the write checks run just for
    // that case.
    if (p.rows.value(0).result == RowResult::New && p.rows.first().sheetRow == 2 && rows[1][0] == " B1 ") {
        // What is written: trimmed texts, numbers read as typed.
        const ColumnValues &w = p.rows.first().write;
        // Positions in write follow the planner's field list, not the sheet: 0 holds the trimmed
        // serial, 5 the remark with its inner blank kept, 6 the full-width 12.5 and 7 the trimmed
        // 3.
        QCOMPARE(w.value(0).second.toString(), QStringLiteral("B1"));
        QCOMPARE(w.value(5).second.toString(), QStringLiteral("备 注"));
        QCOMPARE(w.value(6).second.toDouble(), 12.5);
        QCOMPARE(w.value(7).second.toDouble(), 3.0);
        QCOMPARE(w.value(8).second.toDouble(), 0.0);
    }
}

void TestImport::partnerAndAccountRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("results");
    // A negative opening owe (-12.5) is accepted. 供应商乙 is refused because the name is already a
    // supplier's. 客户甲 is already a customer and is skipped, and the repeat of 客户丙 points back to
    // row 2.
    QTest::newRow("customers")
        << int(Kind::Customers) << QList<QStringList>{{"客户名称", "电话", "期初欠款"},
                                                      {"客户丙", "010-1", "-12.5"},
                                                      {"", "010-2", "0"},
                                                      {"供应商乙", "", ""},
                                                      {"客户丁", "", "1.2.3"},
                                                      {"客户丙", "", ""},
                                                      {"客户甲", "", ""}}
        << "2 新增\n3 有误 名称不得为空\n4 有误 “供应商乙”已是供应商的名称，客户和供应商不能同名\n"
           "5 有误 “期初欠款”：“1.2.3”不是有效的数字，请重新输入\n6 有误 名称“客户丙”在表格中重复（第 2 "
           "行已有）\n"
           "7 跳过";
    // Same shared-name rule from the other side: a supplier row may not reuse a customer's name.
    QTest::newRow("suppliers") << int(Kind::Suppliers)
                               << QList<QStringList>{{"供应商名称", "联系人"},
                                                     {"客户甲", "张"},
                                                     {"供应商丁", "李"}}
                               << "2 有误 “客户甲”已是客户的名称，客户和供应商不能同名\n3 新增";
    // A negative opening balance is refused here, unlike a customer's owe. 现金 is seeded and so
    // skipped.
    QTest::newRow("accounts") << int(Kind::Accounts)
                              << QList<QStringList>{{"帐户名称", "期初余额"},
                                                    {"银行", "5000"},
                                                    {"", "1"},
                                                    {"微信", "-3"},
                                                    {"现金", "100"}}
                              << "2 新增\n3 有误 帐户名不得为空\n4 有误 “起初金额”不能为负数\n5 跳过";
    // Partner and product must both exist. The supplier row fails only on its empty price, so
    // suppliers are accepted as partners. A repeat is judged by the partner and product pair.
    QTest::newRow("prices")
        << int(Kind::Prices) << QList<QStringList>{{"客户名称", "货品编号", "价格"},
                                                   {"客户甲", "A1", "2.8"},
                                                   {"客户戊", "A1", "2"},
                                                   {"客户甲", "Z9", "2"},
                                                   {"供应商乙", "A1", ""},
                                                   {"客户甲", "A1", "2.9"}}
        << "2 新增\n3 有误 找不到客户或供应商“客户戊”\n4 有误 找不到货品编号“Z9”\n5 有误 “参考价格”不能为空\n"
           "6 有误 “客户甲”的货品“A1”在表格中重复（第 2 行已有）";
}

void TestImport::partnerAndAccountRows()
{
    QFETCH(int, kind);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, results);
    QCOMPARE(resultsText(planned(Kind(kind), rows)), results);
}

void TestImport::skipOrUpdate_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("stored");
    // A1 is stored as 五金 | 螺丝 | M3 | 盒 | 5 | 2 | 3 | 1.
    QTest::newRow("skip leaves the record") << false << QStringList{"A1", "螺丝钉", "M4", "9"} << "跳过"
                                            << "五金|螺丝|M3|盒|5|2|3|1";
    // The sheet has only serial, name, spec and purchase-price columns, so update rewrites those
    // three values and leaves class, unit, stock, sale price and warn number as stored.
    QTest::newRow("update writes the sheet's columns and keeps the others")
        << true << QStringList{"A1", "螺丝钉", "M4", "9"} << "更新"
        << "五金|螺丝钉|M4|盒|5|9|3|1";
    // "2.0000" equals the stored 2, so the row counts as unchanged rather than updated.
    QTest::newRow("the same values are unchanged")
        << true << QStringList{"A1", "螺丝", "M3", "2.0000"} << "不变"
        << "五金|螺丝|M3|盒|5|2|3|1";
}

void TestImport::skipOrUpdate()
{
    QFETCH(bool, update);
    QFETCH(QStringList, row);
    QFETCH(QString, result);
    QFETCH(QString, stored);
    const ImportPlan p = planned(Kind::Products, {{"编号", "名称", "规格", "进价"}, row}, update);
    QCOMPARE(resultText(p.rows.value(0).result), result);
    // Apply runs for every result, including skip and unchanged, so the stored values below show
    // what each result writes.
    QVERIFY(apply(*m_db, m_session, p, false).ok);
    Query q(*m_db);
    QVERIFY(
        q.open(QStringLiteral("SELECT ProductClass, ProductName, ProductType, ProductUnit, ProductOriginal, "
                              "ProductPriceIn, ProductPriceOut, ProductWarnNum FROM Product WHERE "
                              "ProductSerial = 'A1'")));
    QVERIFY(q.next());
    QStringList values;
    for (int i = 0; i < 8; ++i)
        values << q.raw().value(i).toString().remove(QRegularExpression(QStringLiteral("\\.0$")));
    QCOMPARE(values.join(QLatin1Char('|')), stored);
    // Still 1 in every case, so an update never adds a product.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Product WHERE ProductIndex > 1")), 1);
}

void TestImport::allOrNothing()
{
    const QList<QStringList> rows{
        {"编号", "名称", "规格"}, {"B1", "扳手", "12寸"}, {"B2", "", "1kg"}, {"B3", "锤子", "1kg"}};
    const ImportPlan p = planned(Kind::Products, rows);
    QCOMPARE(p.summary(), QStringLiteral("新增 2 条，更新 0 条，跳过 0 条，有误 1 条"));
    // With the fourth argument false, one bad row refuses the whole plan and nothing is written.
    Outcome o = apply(*m_db, m_session, p, false);
    QCOMPARE(o.message,
             QStringLiteral("有 1 行数据有误，没有导入任何内容；请改正后重新导入，或只导入正确的行"));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Product WHERE ProductIndex > 1")), 1);

    // A cancel during the write leaves nothing either.
    o = apply(*m_db, m_session, p, true, [](int percent) { return percent < 50; });
    QCOMPARE(o.message, QStringLiteral("操作已取消"));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Product WHERE ProductIndex > 1")), 1);

    // With the fourth argument true, the good rows B1 and B3 are written and the bad B2 is left
    // out.
    QVERIFY(apply(*m_db, m_session, p, true).ok);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Product WHERE ProductSerial IN ('B1', 'B3')")), 2);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Product WHERE ProductSerial = 'B2'")), 0);

    // A failure of the write part-way (a unique rule the set holds here) undoes the rows before it.
    Query q(*m_db);
    // The planner does not see this index, so it still counts both rows as new. C2's name clashes
    // with B1 only when written, and C1 being absent afterwards shows the earlier row was undone.
    QVERIFY(q.exec(QStringLiteral("CREATE UNIQUE INDEX test_unique_name ON Product (ProductName)")) >= 0);
    const ImportPlan clash =
        planned(Kind::Products, {{"编号", "名称", "规格"}, {"C1", "新货", "x"}, {"C2", "扳手", "x"}});
    QCOMPARE(clash.summary(), QStringLiteral("新增 2 条，更新 0 条，跳过 0 条"));
    QVERIFY(!apply(*m_db, m_session, clash, false).ok);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Product WHERE ProductSerial = 'C1'")), 0);
}

void TestImport::newRecordsAsTheEditorsWrite()
{
    // Supplier rows are written with type 0, a negative opening owe and the signed-in user.
    QVERIFY(apply(*m_db, m_session,
                  planned(Kind::Suppliers,
                          {{"名称", "手机", "地区", "期初欠款"}, {"供应商丙", "139", "华东", "-8.5"}}),
                  false)
                .ok);
    // "1,000" is not read as a number, so 银行 is refused while the good 微信 row is written because
    // the fourth argument is true.
    QVERIFY(apply(*m_db, m_session,
                  planned(Kind::Accounts, {{"帐户", "金额"}, {"银行", "1,000"}, {"微信", "20"}}), true)
                .ok);
    Query q(*m_db);
    QVERIFY(q.open(
        QStringLiteral("SELECT CustomerType, CustomerHandPhone, CustomerRegion, CustomerOwe, CustomerPower "
                       "FROM Customer WHERE CustomerName = ?"),
        {QStringLiteral("供应商丙")}));
    QVERIFY(q.next());
    QCOMPARE(q.raw().value(0).toInt(), 0);
    QCOMPARE(q.raw().value(1).toString(), QStringLiteral("139"));
    QCOMPARE(q.raw().value(2).toString(), QStringLiteral("华东"));
    QCOMPARE(q.raw().value(3).toDouble(), -8.5);
    QCOMPARE(q.raw().value(4).toString(), QStringLiteral("小王"));
    QCOMPARE(
        count(QStringLiteral("SELECT count(*) FROM Account WHERE AccountName = ?"), {QStringLiteral("银行")}),
        0);
    QVERIFY(q.open(QStringLiteral("SELECT AccountBase, AccountPower FROM Account WHERE AccountName = ?"),
                   {QStringLiteral("微信")}));
    QVERIFY(q.next());
    QCOMPARE(q.raw().value(0).toDouble(), 20.0);
    QCOMPARE(q.raw().value(1).toString(), QStringLiteral("小王"));
}

void TestImport::pricesMatchPairs()
{
    const QList<QStringList> first{
        {"客户名称", "货品编号", "价格"}, {"客户甲", "A1", "2.8"}, {"供应商乙", "A1", "1.9"}};
    // One price per partner and product pair; the supplier's price is stored too.
    QVERIFY(apply(*m_db, m_session, planned(Kind::Prices, first), false).ok);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Price")), 2);
    // With update on, a changed price is updated and an equal one left unchanged. The count
    // staying 2 shows no second row is added for a pair.
    const ImportPlan again =
        planned(Kind::Prices,
                {{"客户名称", "货品编号", "价格"}, {"客户甲", "A1", "3"}, {"供应商乙", "A1", "1.9"}}, true);
    QCOMPARE(resultsText(again), QStringLiteral("2 更新\n3 不变"));
    QVERIFY(apply(*m_db, m_session, again, false).ok);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Price")), 2);
    Query q(*m_db);
    QCOMPARE(q.scalar(QStringLiteral("SELECT PriceValue FROM Price p JOIN Customer c ON c.CustomerIndex = "
                                     "p.PriceCustomer WHERE c.CustomerName = ?"),
                      {QStringLiteral("客户甲")})
                 .toDouble(),
             3.0);
}

void TestImport::headerOnly()
{
    ImportPlan p;
    SheetTable t = table({{"编号", "名称", "规格"}});
    // A header with no data rows is refused before any row is planned.
    QCOMPARE(plan(*m_db, Kind::Products, t, dataimport::guessMapping(Kind::Products, t), {}, p).message,
             QStringLiteral("表格中只有标题行，没有可以导入的数据"));
    t = table({{"名称", "单价"}, {"扳手", "3"}});
    // Without a title that maps to the serial, the plan is refused even though there is a data
    // row.
    QCOMPARE(plan(*m_db, Kind::Products, t, dataimport::guessMapping(Kind::Products, t), {}, p).message,
             QStringLiteral("表格中找不到“货品编号”列，请检查标题行或指定对应的列"));
}

void TestImport::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("products");
    // The good file is GBK text with CRLF line ends. The first row is new, and the second repeats
    // the A1 that commandLine seeds.
    const QByteArray good =
        sm::encoded(QStringLiteral("货号,品名,规格,零售价\r\nB1,扳手,12寸,30\r\nA1,螺丝,M3,4\r\n"), "GBK");
    // The bad file is UTF-8 with LF line ends, and its second data row (sheet row 3) has no name.
    const QByteArray bad = QStringLiteral("编号,名称,规格\nB1,扳手,12寸\nB2,,1kg\n").toUtf8();
    // Without --encoding, the tool prints what it read the file as, the header row, and every
    // product field with its column letter and title, or （无） when unmapped. products is the count
    // of records with ProductIndex above 1 afterwards: 1 before any write, 2 once B1 is added.
    QTest::newRow("guessed mapping printed, stored record skipped")
        << QStringList{"products", "FILE", "--set", "SET"} << good << 0
        << "文字编码：GB18030，分隔符：,\n标题行：第 1 行；列的对应：\n  货品编号 ← A 列“货号”\n"
           "  货品名称 ← B 列“品名”\n  货品类别 ← （无）\n  货品规格 ← C 列“规格”\n  货品单位 ← （无）\n"
           "  进货单价 ← （无）\n  出货单价 ← D 列“零售价”\n  期初库存 ← （无）\n  报警数量 ← （无）\n"
           "  货品信息 ← （无）\n新增 1 条，更新 0 条，跳过 1 条\n"
        << "" << 2;
    // commandLine checks that A1's sale price becomes 4 from the file; B1 is still added.
    QTest::newRow("update") << QStringList{"products", "FILE",       "--set", "SET",
                                           "--update", "--encoding", "GBK"}
                            << good << 0 << ""
                            << "" << 2;
    // Exit 1. The refused row is reported by sheet row, then the all-or-nothing message, and
    // nothing is written.
    QTest::newRow("a refused row writes nothing")
        << QStringList{"products", "FILE", "--set", "SET"} << bad << 1 << ""
        << "第 3 行：货品名称不能为空\n有 1 "
           "行数据有误，没有导入任何内容；请改正后重新导入，或只导入正确的行\n"
        << 1;
    // --skip-bad still reports the refused row but exits 0 and writes B1.
    QTest::newRow("--skip-bad writes the good rows")
        << QStringList{"products", "FILE", "--set", "SET", "--skip-bad"} << bad << 0 << ""
        << "第 3 行：货品名称不能为空\n"
        << 2;
    // The bytes start with the signature .xlsx files share. The message shows the file is taken as
    // an .xlsx despite the .csv name, and it is refused with exit 1.
    QTest::newRow("a file that cannot be read")
        << QStringList{"products", "FILE", "--set", "SET"} << QByteArray("PK\x03\x04garbage") << 1 << ""
        << "文件已损坏或不是 .xlsx 表格，无法读取；请在表格程序中打开后另存为 .xlsx 或 .csv 再导入\n"
        << 1;
    // Usage errors exit 2 and write nothing: an unknown kind, no --set, or an unknown option.
    QTest::newRow("unknown kind")
        << QStringList{"goods", "FILE", "--set", "SET"} << good << 2 << ""
        << "--import 后应为 products、customers、suppliers、accounts 或 prices：goods\n"
        << 1;
    QTest::newRow("no set") << QStringList{"products", "FILE"} << good << 2 << ""
                            << "用法：tallyhouse --import products 文件 --set 帐套文件\n"
                            << 1;
    QTest::newRow("unknown option") << QStringList{"products", "FILE", "--set", "SET", "--fast"} << good << 2
                                    << ""
                                    << "无法识别的参数：--fast（tallyhouse --help 查看用法）\n"
                                    << 1;
    // "出货单价=-" unmaps the sale price and "进货单价=D" puts column D (零售价, 30 for B1) into the purchase
    // price. commandLine checks both values on B1.
    QTest::newRow("column option") << QStringList{"products", "FILE",       "--set",    "SET",
                                                  "--column", "出货单价=-", "--column", "进货单价=D"}
                                   << good << 0 << ""
                                   << "" << 2;
}

void TestImport::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, file);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(int, products);
    // The command line works on a file set, whichever engine the other tests use.
    QTemporaryDir dir;
    {
        Database db(QStringLiteral("importcli"));
        // Only A1 with a name, spec and sale price is stored, so the good file's A1 row is skipped
        // or updated rather than added.
        QVERIFY(templatecopy::openFile(dir, db, QStringLiteral("set.ddb")).ok);
        Query q(db);
        q.insert(QStringLiteral("Product"), {{"ProductSerial", QStringLiteral("A1")},
                                             {"ProductName", QStringLiteral("螺丝")},
                                             {"ProductType", QStringLiteral("M3")},
                                             {"ProductPriceOut", 3.0}});
        // The set is closed before the child process opens it.
        db.close();
    }
    QFile f(dir.filePath(QStringLiteral("货品.csv")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    // FILE and SET in each data row become real paths, and --import goes first, so the data rows
    // list only what follows it.
    args.replaceInStrings(QStringLiteral("FILE"), f.fileName());
    args.replaceInStrings(QStringLiteral("SET"), dir.filePath(QStringLiteral("set.ddb")));
    args.prepend(QStringLiteral("--import"));
    const Run r = runCli(args);
    QCOMPARE(r.code, code);
    // An empty expected output means stdout is not compared, as in the update and column cases.
    if (!out.isEmpty())
        QCOMPARE(r.out, out);
    QString errors = r.err;
    // Any QStandardPaths warning lines are dropped so only the tool's own messages are compared.
    errors.remove(QRegularExpression(QStringLiteral("QStandardPaths: [^\n]*\n")));
    QCOMPARE(errors, err);
    Database db(QStringLiteral("importcheck"));
    QVERIFY(db.open(dir.filePath(QStringLiteral("set.ddb"))).ok);
    Query q(db);
    QCOMPARE(q.scalar(QStringLiteral("SELECT count(*) FROM Product WHERE ProductIndex > 1")).toInt(),
             products);
    // Only the update case changes A1's sale price, to the 4 in the file's second data row.
    if (args.contains(QStringLiteral("--update")))
        QCOMPARE(q.scalar(QStringLiteral("SELECT ProductPriceOut FROM Product WHERE ProductSerial = 'A1'"))
                     .toDouble(),
                 4.0);
    // Only the column case unmaps the sale price, so B1 keeps 0 there and gets 30 as its purchase
    // price.
    if (args.contains(QStringLiteral("--column"))) {
        QCOMPARE(q.scalar(QStringLiteral("SELECT ProductPriceIn FROM Product WHERE ProductSerial = 'B1'"))
                     .toDouble(),
                 30.0);
        QCOMPARE(q.scalar(QStringLiteral("SELECT ProductPriceOut FROM Product WHERE ProductSerial = 'B1'"))
                     .toDouble(),
                 0.0);
    }
    db.close();
}

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
