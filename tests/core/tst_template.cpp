// The generated program folder: the blank template TallyShare.dll, the master
// database TallyHouse.MDB and the demonstration set, checked table by table,
// column by column and reserved row by reserved row; and the demonstration
// books checked for consistency (totals, deposits, signs, stock, dates).
#include "core/common/numbers.h"
#include "core/common/passwords.h"
#include "core/db/query.h"
#include "core/session/session.h"
#include "support/templatecopy.h"

#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace th;

namespace {

const QString kTemplate = QStringLiteral("TallyShare.dll");
const QString kMaster = QStringLiteral("TallyHouse.MDB");
const QString kDemo = QStringLiteral("DataBase/软件演示帐套.ddb");

// Tables of an account set with their columns in order: "Name TYPE, ...".
const QList<std::pair<QString, QString>> kAccountSetTables = {
    {"Bill", "BillIndex INTEGER, BillKind TEXT, BillSerial TEXT, BillCreateTime TEXT, BillRecordTime TEXT, "
             "BillUser TEXT, BillSum REAL, BillMoney REAL, BillRemark TEXT, BillState TEXT, BillPower TEXT"},
    {"Store",
     "StoreIndex INTEGER, StoreBill INTEGER, StoreSerial TEXT, StoreClass TEXT, StoreName TEXT, "
     "StoreType TEXT, StoreUnit TEXT, StoreNumber REAL, StorePrice REAL, StoreSum REAL, StoreRemark TEXT"},
    {"Product",
     "ProductIndex INTEGER, ProductSerial TEXT, ProductClass TEXT, ProductName TEXT, ProductType TEXT, "
     "ProductUnit TEXT, ProductOriginal REAL, ProductPriceIn REAL, ProductPriceOut REAL, "
     "ProductWarnNum INTEGER, ProductPicture TEXT, ProductRemark TEXT, ProductBarcode VARCHAR(50)"},
    {"Customer",
     "CustomerIndex INTEGER, CustomerType INTEGER, CustomerName TEXT, CustomerRegion TEXT, "
     "CustomerContact TEXT, CustomerHandPhone TEXT, CustomerPhone TEXT, CustomerFax TEXT, "
     "CustomerEmail TEXT, CustomerAddress TEXT, CustomerRemark TEXT, CustomerOwe REAL, CustomerPower TEXT"},
    {"Account", "AccountIndex INTEGER, AccountName TEXT, AccountBase REAL, AccountPower TEXT"},
    {"MoneyTable",
     "MoneyIndex INTEGER, MoneyKind TEXT, MoneyNature INTEGER, MoneyAccount INTEGER, "
     "MoneyBill INTEGER, MoneySerial TEXT, MoneyCreateTime TEXT, MoneyRecordTime TEXT, MoneyUser TEXT, "
     "MoneyIn REAL, MoneyOut REAL, MoneySum REAL, MoneyReason TEXT, MoneyType TEXT, MoneyToken TEXT, "
     "MoneyRemark TEXT, MoneyPower TEXT"},
    {"Price", "PriceIndex INTEGER, PriceProduct INTEGER, PriceCustomer INTEGER, PriceValue REAL"},
    {"Parameter", "ParameterType INTEGER, ParameterValue TEXT"},
    {"Power",
     "PowerIndex INTEGER, PowerName TEXT, PowerKey TEXT, PowerEnable INTEGER, PowerBuy INTEGER, "
     "PowerSell INTEGER, PowerMoney INTEGER, PowerStore INTEGER, PowerSetting INTEGER, PowerRange TEXT"},
    {"PowerEdit", "PowerEditIndex INTEGER, PowerEditKey TEXT"},
    {"Company", "CompanyIndex INTEGER, CompanyValue TEXT"},
    {"PrintBigFont", "BigFontValue TEXT"},
    {"PrintList", "ListIndex INTEGER, ListValue TEXT"},
    {"PrintReport",
     "ReportIndex INTEGER, ReportEnable INTEGER, ReportGrid1 TEXT, ReportGrid2 TEXT, ReportGrid3 TEXT, "
     "ReportGrid4 TEXT, ReportGrid5 TEXT, ReportGrid6 TEXT, ReportGrid7 TEXT, ReportGrid8 TEXT, "
     "ReportGrid9 TEXT"},
    {"PrintReport2",
     "ReportIndex INTEGER, ReportEnable INTEGER, ReportGrid1 TEXT, ReportGrid2 TEXT, ReportGrid3 TEXT, "
     "ReportGrid4 TEXT, ReportGrid5 TEXT, ReportGrid6 TEXT, ReportGrid7 TEXT, ReportGrid8 TEXT, "
     "ReportGrid9 TEXT, ReportGrid10 TEXT, ReportGrid11 TEXT, ReportGrid12 TEXT"},
    {"PrintReport3",
     "ReportIndex INTEGER, ReportEnable INTEGER, ReportGrid1 TEXT, ReportGrid2 TEXT, ReportGrid3 TEXT, "
     "ReportGrid4 TEXT, ReportGrid5 TEXT, ReportGrid6 TEXT, ReportGrid7 TEXT, ReportGrid8 TEXT, "
     "ReportGrid9 TEXT, ReportGrid10 TEXT, ReportGrid11 TEXT, ReportGrid12 TEXT, ReportGrid13 TEXT, "
     "ReportGrid14 TEXT, ReportGrid15 TEXT"},
    // Made by the upgrade steps, which the shipped files have had.
    {"SchemaStep", "StepName VARCHAR(100), StepApplied VARCHAR(30)"},
    {"History", "HistoryIndex INTEGER, HistorySeq INTEGER, HistoryTime VARCHAR(19), HistoryUser VARCHAR(50), "
                "HistoryStation VARCHAR(255), HistoryOrigin VARCHAR(255), HistoryAction VARCHAR(20), "
                "HistoryKind VARCHAR(20), HistoryKey INTEGER, HistoryLabel TEXT, HistoryChanges TEXT, "
                "HistoryPrev VARCHAR(64), HistoryHash VARCHAR(64)"},
    {"RecycleBin", "BinIndex INTEGER, BinTime VARCHAR(19), BinUser VARCHAR(50), BinStation VARCHAR(255), "
                   "BinKind VARCHAR(20), BinKey INTEGER, BinLabel TEXT, BinPartner TEXT, BinContent TEXT"},
    {"BillDraft", "DraftBill INTEGER, DraftHost TEXT, DraftProcess INTEGER, DraftStarted TEXT"},
};

const QString kSoftDataColumns =
    QStringLiteral("SoftDataIndex INTEGER, SoftDataName TEXT, SoftDataPath TEXT, "
                   "SoftDataRemark TEXT, SoftDataTips TEXT, SoftDataTime TEXT, "
                   "SoftDataState TEXT");

// Tables whose key the database numbers itself.
const QSet<QString> kAutoKeyed = {"Bill",       "Store", "Product", "Customer", "Account",
                                  "MoneyTable", "Price", "Power",   "SoftData"};

bool isStockOut(const QString &kind)
{
    return kind == QStringLiteral("销售出货单") || kind == QStringLiteral("采购退货单");
}

bool near(double a, double b, double tolerance = 1e-6)
{
    return std::fabs(a - b) <= tolerance;
}

} // namespace

class TestTemplate : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    Database m_template{QStringLiteral("tpl")};
    Database m_master{QStringLiteral("master")};
    Database m_demo{QStringLiteral("demo")};
    QDate m_reference;

    Database &db(const QString &which)
    {
        return which == kTemplate ? m_template : which == kMaster ? m_master : m_demo;
    }

    RowSet fetch(Database &d, const QString &sql, const Binds &binds = {})
    {
        Query q(d);
        RowSet rows = q.fetch(sql, binds);
        if (!q.outcome().ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.outcome().detail));
        return rows;
    }

    QVariant scalar(Database &d, const QString &sql, const Binds &binds = {})
    {
        Query q(d);
        const QVariant v = q.scalar(sql, binds);
        if (!q.outcome().ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.outcome().detail));
        return v;
    }

    QStringList tables(Database &d)
    {
        QStringList names;
        const RowSet rows = fetch(d, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                                    "name NOT LIKE 'sqlite_%' ORDER BY name"));
        for (int i = 0; i < rows.size(); ++i)
            names << rows.value(i, QStringLiteral("name")).toString();
        return names;
    }

private slots:
    void initTestCase()
    {
        for (const QString &f : {kTemplate, kMaster, kDemo})
            QVERIFY2(QFileInfo::exists(templatecopy::staged(f)), qPrintable(f));
        // Work on copies: the staged files stay exactly as the build made them.
        QVERIFY(templatecopy::openFile(m_dir, m_template, QStringLiteral("t.ddb")).ok);
        QVERIFY(
            templatecopy::openFile(m_dir, m_master, QStringLiteral("m.mdb"), templatecopy::staged(kMaster))
                .ok);
        QVERIFY(
            templatecopy::openFile(m_dir, m_demo, QStringLiteral("d.ddb"), templatecopy::staged(kDemo)).ok);
        m_reference = fromSqlDate(
            scalar(m_demo, QStringLiteral("SELECT BillRecordTime FROM Bill WHERE BillIndex = 1")));
        QVERIFY(m_reference.isValid());
    }

    // ---- schema ---------------------------------------------------------

    void tableSet_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        QStringList accountSet;
        for (const auto &[name, columns] : kAccountSetTables)
            accountSet << name;
        accountSet.sort();
        QTest::newRow("template") << kTemplate << accountSet;
        QTest::newRow("demonstration set") << kDemo << accountSet;
        QTest::newRow("master") << kMaster << QStringList{QStringLiteral("SoftData")};
    }
    void tableSet()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        QCOMPARE(tables(db(file)), expected);
    }

    void columns_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("expected");
        for (const QString &file : {kTemplate, kDemo})
            for (const auto &[name, columns] : kAccountSetTables)
                QTest::addRow("%s %s", qPrintable(file), qPrintable(name)) << file << name << columns;
        QTest::newRow("master SoftData") << kMaster << QStringLiteral("SoftData") << kSoftDataColumns;
    }
    void columns()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QString, expected);
        Query q(db(file));
        QVERIFY(
            q.open(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"), {table}));
        QStringList got;
        QStringList keys;
        while (q.next()) {
            got << q.text(QStringLiteral("name")) + QLatin1Char(' ') +
                       q.text(QStringLiteral("type")).toUpper();
            if (q.integer(QStringLiteral("pk")) > 0)
                keys << q.text(QStringLiteral("name"));
        }
        QCOMPARE(got.join(QStringLiteral(", ")), expected);
        if (kAutoKeyed.contains(table))
            QCOMPARE(keys,
                     QStringList{table == QStringLiteral("MoneyTable") ? QStringLiteral("MoneyIndex")
                                                                       : table + QStringLiteral("Index")});
    }

    void indexesForJoinsAndSums_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        const QList<std::pair<const char *, const char *>> indexed = {
            {"Store", "StoreSerial"},      {"Store", "StoreBill"},
            {"Bill", "BillUser"},          {"Bill", "BillKind"},
            {"Bill", "BillCreateTime"},    {"Bill", "BillPower"},
            {"MoneyTable", "MoneyUser"},   {"MoneyTable", "MoneyAccount"},
            {"MoneyTable", "MoneyBill"},   {"MoneyTable", "MoneyCreateTime"},
            {"MoneyTable", "MoneyNature"}, {"Price", "PriceCustomer"},
            {"Price", "PriceProduct"},     {"Product", "ProductSerial"},
            {"Customer", "CustomerName"},
        };
        for (const auto &[table, column] : indexed)
            QTest::addRow("%s", column) << QString::fromLatin1(table) << QString::fromLatin1(column);
    }
    void indexesForJoinsAndSums()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        // Some index of the table starts with the column.
        Query q(m_template);
        QVERIFY(
            q.open(QStringLiteral(
                       "SELECT count(*) AS n FROM pragma_index_list(?) AS l, pragma_index_info(l.name) AS i "
                       "WHERE i.seqno = 0 AND i.name = ?"),
                   {table, column}));
        QVERIFY(q.next());
        QVERIFY(q.integer(QStringLiteral("n")) > 0);
    }

    void autoNumbersContinueAfterReservedRows()
    {
        // The first real row of a fresh set must never take a reserved key.
        QTemporaryDir dir;
        Database fresh(QStringLiteral("fresh"));
        QVERIFY(templatecopy::openFile(dir, fresh).ok);
        Query q(fresh);
        QCOMPARE(q.insert(QStringLiteral("Bill"), {{"BillKind", QStringLiteral("销售出货单")}}), qint64(2));
        QCOMPARE(q.insert(QStringLiteral("Power"), {{"PowerName", QStringLiteral("张三")}}), qint64(3));
        QCOMPARE(q.insert(QStringLiteral("Store"), {{"StoreBill", 2}}), qint64(1));
    }

    // ---- reserved rows --------------------------------------------------

    void reservedRows_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        const QList<std::tuple<const char *, const char *, const char *>> checks = {
            {"Bill row 1", "SELECT count(*) FROM Bill WHERE BillIndex = 1", "1"},
            {"Product row 1", "SELECT count(*) FROM Product WHERE ProductIndex = 1", "1"},
            {"Customer row 1", "SELECT count(*) FROM Customer WHERE CustomerIndex = 1", "1"},
            {"Account row 1", "SELECT count(*) FROM Account WHERE AccountIndex = 1", "1"},
            {"MoneyTable row 1", "SELECT count(*) FROM MoneyTable WHERE MoneyIndex = 1", "1"},
            {"administrator", "SELECT PowerName FROM Power WHERE PowerIndex = 1", "管理员"},
            {"finance supervisor", "SELECT PowerName FROM Power WHERE PowerIndex = 2", "财务主管"},
            {"fixed users enabled", "SELECT sum(PowerEnable) FROM Power WHERE PowerIndex <= 2", "2"},
            {"fixed users without password",
             "SELECT count(*) FROM Power WHERE PowerIndex <= 2 AND PowerKey = ''", "2"},
            {"administrator may do everything", "SELECT PowerRange FROM Power WHERE PowerIndex = 1",
             "新增单据，修改单据，删除单据，数据总览，经营报表"},
            {"administrator opens every module",
             "SELECT PowerBuy + PowerSell + PowerMoney + PowerStore + PowerSetting FROM Power WHERE "
             "PowerIndex = 1",
             "5"},
            {"PowerEdit row", "SELECT count(*) FROM PowerEdit WHERE PowerEditIndex = 1", "1"},
            {"no data-edit password", "SELECT PowerEditKey FROM PowerEdit WHERE PowerEditIndex = 1", ""},
            {"Company rows 1 to 6",
             "SELECT group_concat(CompanyIndex) FROM (SELECT CompanyIndex FROM Company ORDER BY "
             "CompanyIndex)",
             "1,2,3,4,5,6"},
            {"Company row 5", "SELECT CompanyValue FROM Company WHERE CompanyIndex = 5", "否"},
            {"Company row 6", "SELECT CompanyValue FROM Company WHERE CompanyIndex = 6", "1"},
            {"PrintBigFont row", "SELECT count(*) FROM PrintBigFont", "1"},
            {"PrintList rows 1 and 2",
             "SELECT group_concat(ListIndex) FROM (SELECT ListIndex FROM PrintList ORDER BY ListIndex)",
             "1,2"},
            {"three money lists",
             "SELECT count(DISTINCT ParameterType) FROM Parameter WHERE ParameterType IN (1, 2, 3)", "3"},
            {"no list entry twice",
             "SELECT count(*) FROM (SELECT 1 FROM Parameter GROUP BY ParameterType, ParameterValue HAVING "
             "count(*) > 1)",
             "0"},
            {"Bill row 1 dated",
             "SELECT length(BillRecordTime) = 10 AND date(BillRecordTime) = BillRecordTime "
             "FROM Bill WHERE BillIndex = 1",
             "1"},
        };
        for (const QString &file : {kTemplate, kDemo})
            for (const auto &[tag, sql, expected] : checks)
                QTest::addRow("%s: %s", qPrintable(file), tag)
                    << file << QString::fromUtf8(sql) << QString::fromUtf8(expected);
    }
    void reservedRows()
    {
        QFETCH(QString, file);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(scalar(db(file), sql).toString(), expected);
    }

    void templateHoldsNothingElse_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("products") << QStringLiteral("SELECT count(*) FROM Product WHERE ProductIndex > 1");
        QTest::newRow("partners") << QStringLiteral("SELECT count(*) FROM Customer WHERE CustomerIndex > 1");
        QTest::newRow("accounts") << QStringLiteral("SELECT count(*) FROM Account WHERE AccountIndex > 1");
        QTest::newRow("goods bills") << QStringLiteral("SELECT count(*) FROM Bill WHERE BillIndex > 1");
        QTest::newRow("money bills") << QStringLiteral(
            "SELECT count(*) FROM MoneyTable WHERE MoneyIndex > 1");
        QTest::newRow("salesmen") << QStringLiteral("SELECT count(*) FROM Power WHERE PowerIndex > 2");
        QTest::newRow("bill lines") << QStringLiteral("SELECT count(*) FROM Store");
        QTest::newRow("special prices") << QStringLiteral("SELECT count(*) FROM Price");
        QTest::newRow("report rows") << QStringLiteral("SELECT (SELECT count(*) FROM PrintReport) + "
                                                       "(SELECT count(*) FROM PrintReport2) + "
                                                       "(SELECT count(*) FROM PrintReport3)");
        QTest::newRow("company details")
            << QStringLiteral("SELECT count(*) FROM Company WHERE CompanyIndex <= 4 "
                              "AND CompanyValue <> ''");
    }
    void templateHoldsNothingElse()
    {
        QFETCH(QString, sql);
        QCOMPARE(scalar(m_template, sql).toInt(), 0);
    }

    void masterListsTheDemonstrationSet()
    {
        QCOMPARE(
            scalar(m_master, QStringLiteral("SELECT count(*) FROM SoftData WHERE SoftDataIndex = 1")).toInt(),
            1);
        const RowSet sets = fetch(m_master, QStringLiteral("SELECT * FROM SoftData WHERE SoftDataIndex > 1"));
        QCOMPARE(sets.size(), 1);
        QCOMPARE(sets.value(0, QStringLiteral("SoftDataName")).toString(), QStringLiteral("软件演示帐套"));
        QVERIFY(isValidAccountSetName(sets.value(0, QStringLiteral("SoftDataName")).toString()));
        const QString tips = sets.value(0, QStringLiteral("SoftDataTips")).toString();
        QVERIFY2(tips.contains(QStringLiteral("[XXXX]")) && tips.contains(QStringLiteral("[YYYY]")),
                 qPrintable(tips));
        QCOMPARE(sets.value(0, QStringLiteral("SoftDataState")).toString(), QStringLiteral("正常"));
        QVERIFY(fromSqlDate(sets.value(0, QStringLiteral("SoftDataTime"))).isValid());
        const QString path = sets.value(0, QStringLiteral("SoftDataPath")).toString();
        QCOMPARE(path, QStringLiteral("[RunPath]\\DataBase\\软件演示帐套.ddb"));
        Session s;
        s.setProgramFolder(QStringLiteral(TH_STAGE_DIR));
        QVERIFY(QFileInfo(s.expandRunPath(path)).isFile());
    }

    // ---- the demonstration books -----------------------------------------

    void demoLooksLikeAShop()
    {
        auto count = [this](const char *sql) { return scalar(m_demo, QString::fromUtf8(sql)).toInt(); };
        QVERIFY(count("SELECT count(*) FROM Product WHERE ProductIndex > 1") >= 25);
        QVERIFY(count("SELECT count(DISTINCT ProductClass) FROM Product WHERE ProductIndex > 1") >= 4);
        QCOMPARE(count("SELECT count(*) FROM Customer WHERE CustomerIndex > 1 AND CustomerType = 1"), 12);
        QCOMPARE(count("SELECT count(*) FROM Customer WHERE CustomerIndex > 1 AND CustomerType = 0"), 6);
        QCOMPARE(count("SELECT count(*) FROM Account WHERE AccountIndex > 1"), 3);
        QCOMPARE(count("SELECT count(*) FROM Account WHERE AccountName = '现金'"), 1);
        QVERIFY(count("SELECT count(*) FROM Price") > 0);
        QVERIFY(count("SELECT count(*) FROM Power WHERE PowerIndex > 2") >= 2);
        QCOMPARE(count("SELECT count(DISTINCT BillKind) FROM Bill WHERE BillIndex > 1"), 4);
        QCOMPARE(count("SELECT count(DISTINCT MoneyNature) FROM MoneyTable WHERE MoneyIndex > 1"), 3);
        QCOMPARE(count("SELECT count(DISTINCT MoneyKind) FROM MoneyTable WHERE MoneyIndex > 1"), 2);
        QCOMPARE(count("SELECT count(*) FROM Company WHERE CompanyIndex <= 4 AND CompanyValue <> ''"), 4);
        QVERIFY(count("SELECT count(*) FROM Bill WHERE BillIndex > 1 AND BillState = '已结算'") > 0);
        QVERIFY(count("SELECT count(*) FROM Bill WHERE BillIndex > 1 AND BillState = '未结算'") > 0);
        // Deposits: bills partly paid through linked money bills.
        QVERIFY(count("SELECT count(*) FROM Bill WHERE BillIndex > 1 AND BillMoney <> 0 "
                      "AND abs(BillMoney) < abs(BillSum)") > 0);
        // Names that the program requires to be unique are unique.
        QCOMPARE(
            count("SELECT count(*) FROM (SELECT 1 FROM Product GROUP BY ProductSerial HAVING count(*) > 1)"),
            0);
        QCOMPARE(
            count("SELECT count(*) FROM (SELECT 1 FROM Customer GROUP BY CustomerName HAVING count(*) > 1)"),
            0);
        QCOMPARE(
            count("SELECT count(*) FROM (SELECT 1 FROM Account GROUP BY AccountName HAVING count(*) > 1)"),
            0);
        QCOMPARE(count("SELECT count(*) FROM (SELECT 1 FROM Power GROUP BY PowerName HAVING count(*) > 1)"),
                 0);
    }

    void demoBillTotalsMatchTheirLines()
    {
        const RowSet bills = fetch(
            m_demo, QStringLiteral("SELECT BillIndex, BillKind, BillSum, (SELECT count(*) FROM Store WHERE "
                                   "StoreBill = BillIndex) AS Lines, "
                                   "(SELECT sum(StoreSum) FROM Store WHERE StoreBill = BillIndex) AS LineSum "
                                   "FROM Bill WHERE BillIndex > 1"));
        QVERIFY(bills.size() > 50);
        for (int i = 0; i < bills.size(); ++i) {
            const QString kind = bills.value(i, QStringLiteral("BillKind")).toString();
            const double sign = isStockOut(kind) ? 1.0 : -1.0;
            const double expected =
                sign * roundHalfEven(bills.value(i, QStringLiteral("LineSum")).toDouble(), 2);
            const double sum = bills.value(i, QStringLiteral("BillSum")).toDouble();
            QVERIFY2(bills.value(i, QStringLiteral("Lines")).toInt() > 0,
                     qPrintable(bills.value(i, QStringLiteral("BillIndex")).toString()));
            QVERIFY2(near(sum, expected),
                     qPrintable(QStringLiteral("bill %1: %2 vs %3")
                                    .arg(bills.value(i, QStringLiteral("BillIndex")).toString())
                                    .arg(sum)
                                    .arg(expected)));
            QVERIFY(sign * sum > 0);
            QVERIFY(near(sum, roundHalfEven(sum, 2)));
        }
    }

    void demoLinesCarryTheKindsSign()
    {
        const RowSet lines =
            fetch(m_demo, QStringLiteral("SELECT StoreIndex, BillKind, StoreSerial, StoreClass, StoreNumber, "
                                         "StorePrice, StoreSum, ProductClass "
                                         "FROM Store LEFT JOIN Bill ON BillIndex = StoreBill LEFT JOIN "
                                         "Product ON ProductSerial = StoreSerial"));
        QVERIFY(lines.size() > 100);
        for (int i = 0; i < lines.size(); ++i) {
            const QString tag = lines.value(i, QStringLiteral("StoreIndex")).toString();
            const QString kind = lines.value(i, QStringLiteral("BillKind")).toString();
            QVERIFY2(!kind.isEmpty(), qPrintable(tag + QStringLiteral(": line without a bill")));
            const double number = lines.value(i, QStringLiteral("StoreNumber")).toDouble();
            const double price = lines.value(i, QStringLiteral("StorePrice")).toDouble();
            const double amount = lines.value(i, QStringLiteral("StoreSum")).toDouble();
            QVERIFY2(isStockOut(kind) ? number < 0 : number > 0, qPrintable(tag));
            QVERIFY2(amount >= 0 && price >= 0, qPrintable(tag));
            QVERIFY2(near(amount, roundHalfEven(std::fabs(number) * price, 2)), qPrintable(tag));
            QCOMPARE(lines.value(i, QStringLiteral("StoreClass")).toString(),
                     lines.value(i, QStringLiteral("ProductClass")).toString());
        }
    }

    void demoDepositsMatchTheirMoney()
    {
        const RowSet bills = fetch(
            m_demo,
            QStringLiteral(
                "SELECT BillIndex, BillMoney, (SELECT coalesce(sum(MoneySum), 0) FROM MoneyTable "
                "WHERE MoneyBill = BillIndex AND MoneyIndex > 1) AS Linked FROM Bill WHERE BillIndex > 1"));
        int linked = 0;
        for (int i = 0; i < bills.size(); ++i) {
            const double money = bills.value(i, QStringLiteral("BillMoney")).toDouble();
            QVERIFY2(near(money, bills.value(i, QStringLiteral("Linked")).toDouble()),
                     qPrintable(bills.value(i, QStringLiteral("BillIndex")).toString()));
            if (money != 0)
                ++linked;
        }
        QVERIFY(linked > 0);
        // A bill whose linked money covers it has been settled, as the bill window offers.
        QCOMPARE(scalar(m_demo, QStringLiteral(
                                    "SELECT count(*) FROM Bill WHERE BillIndex > 1 AND BillState = '未结算' "
                                    "AND BillSum <> 0 AND abs(BillMoney) >= abs(BillSum)"))
                     .toInt(),
                 0);
        // Money never points at a bill that does not exist.
        QCOMPARE(scalar(m_demo, QStringLiteral(
                                    "SELECT count(*) FROM MoneyTable WHERE MoneyBill <> 0 AND MoneyBill NOT "
                                    "IN (SELECT BillIndex FROM Bill WHERE BillIndex > 1)"))
                     .toInt(),
                 0);
    }

    void demoLinkedMoneyFitsItsBill()
    {
        const RowSet rows =
            fetch(m_demo, QStringLiteral("SELECT MoneyIndex, MoneyKind, MoneyNature, MoneyUser, BillKind, "
                                         "BillUser FROM MoneyTable, Bill "
                                         "WHERE MoneyBill = BillIndex AND MoneyIndex > 1 AND BillIndex > 1"));
        QVERIFY(rows.size() > 0);
        for (int i = 0; i < rows.size(); ++i) {
            const QString tag = rows.value(i, QStringLiteral("MoneyIndex")).toString();
            const QString kind = rows.value(i, QStringLiteral("BillKind")).toString();
            QCOMPARE(rows.value(i, QStringLiteral("MoneyKind")).toString(),
                     isStockOut(kind) ? QStringLiteral("财务收入单") : QStringLiteral("财务支出单"));
            const int side = kind.startsWith(QStringLiteral("销售")) ? 1 : 0;
            QVERIFY2(rows.value(i, QStringLiteral("MoneyNature")).toInt() == side, qPrintable(tag));
            QCOMPARE(rows.value(i, QStringLiteral("MoneyUser")).toString(),
                     rows.value(i, QStringLiteral("BillUser")).toString());
        }
    }

    void demoMoneySigns()
    {
        const RowSet rows = fetch(
            m_demo,
            QStringLiteral(
                "SELECT MoneyIndex, MoneyKind, MoneyNature, MoneyIn, MoneyOut, MoneySum, MoneyReason, "
                "MoneyType, MoneyToken, "
                "MoneyAccount, MoneySerial, MoneyCreateTime, MoneyUser, "
                "(SELECT count(*) FROM Parameter WHERE ParameterType = 1 AND ParameterValue = MoneyReason) "
                "AS R, "
                "(SELECT count(*) FROM Parameter WHERE ParameterType = 2 AND ParameterValue = MoneyType) AS "
                "T, "
                "(SELECT count(*) FROM Parameter WHERE ParameterType = 3 AND ParameterValue = MoneyToken) AS "
                "V, "
                "(SELECT count(*) FROM Account WHERE AccountIndex = MoneyAccount AND AccountIndex > 1) AS A, "
                "(SELECT count(*) FROM Customer WHERE CustomerName = MoneyUser AND CustomerType = "
                "MoneyNature "
                " AND CustomerIndex > 1) AS P "
                "FROM MoneyTable WHERE MoneyIndex > 1"));
        QVERIFY(rows.size() > 50);
        for (int i = 0; i < rows.size(); ++i) {
            const QString tag = rows.value(i, QStringLiteral("MoneyIndex")).toString();
            const bool in =
                rows.value(i, QStringLiteral("MoneyKind")).toString() == QStringLiteral("财务收入单");
            QVERIFY2(in || rows.value(i, QStringLiteral("MoneyKind")).toString() ==
                               QStringLiteral("财务支出单"),
                     qPrintable(tag));
            const double mIn = rows.value(i, QStringLiteral("MoneyIn")).toDouble();
            const double mOut = rows.value(i, QStringLiteral("MoneyOut")).toDouble();
            const double sum = rows.value(i, QStringLiteral("MoneySum")).toDouble();
            if (in)
                QVERIFY2(mIn > 0 && mOut == 0 && near(sum, mIn), qPrintable(tag));
            else
                QVERIFY2(mIn == 0 && mOut > 0 && near(sum, -mOut), qPrintable(tag));
            for (const char *c : {"R", "T", "V", "A"})
                QVERIFY2(rows.value(i, QString::fromLatin1(c)).toInt() == 1,
                         qPrintable(tag + QLatin1Char(' ') + c));
            const int nature = rows.value(i, QStringLiteral("MoneyNature")).toInt();
            QVERIFY2(nature >= 0 && nature <= 2, qPrintable(tag));
            // Partner money names a partner of its side; finance money names none.
            QVERIFY2(rows.value(i, QStringLiteral("P")).toInt() == (nature == 2 ? 0 : 1), qPrintable(tag));
            const QString serial = rows.value(i, QStringLiteral("MoneySerial")).toString();
            const QString stem = (in ? QStringLiteral("SR") : QStringLiteral("ZC")) +
                                 fromSqlDate(rows.value(i, QStringLiteral("MoneyCreateTime")))
                                     .toString(QStringLiteral("yyMMdd"));
            QVERIFY2(serial.startsWith(stem) && serial.size() == stem.size() + 2 && isValidBillNumber(serial),
                     qPrintable(serial));
        }
        QCOMPARE(scalar(m_demo,
                        QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM MoneyTable WHERE MoneyIndex > 1 "
                                       "GROUP BY MoneySerial HAVING count(*) > 1)"))
                     .toInt(),
                 0);
    }

    void demoBillsNameTheirPartnersAndStaff()
    {
        const RowSet rows = fetch(
            m_demo,
            QStringLiteral("SELECT BillIndex, BillKind, BillSerial, BillCreateTime, BillState, "
                           "(SELECT count(*) FROM Customer WHERE CustomerName = BillUser AND CustomerIndex > "
                           "1 AND CustomerType = "
                           " (CASE WHEN BillKind LIKE '销售%' THEN 1 ELSE 0 END)) AS P, "
                           "(SELECT count(*) FROM Power WHERE PowerName = BillPower AND PowerIndex > 2) AS S "
                           "FROM Bill WHERE BillIndex > 1"));
        const QHash<QString, QString> prefix = {{QStringLiteral("销售出货单"), QStringLiteral("CH")},
                                                {QStringLiteral("销售退货单"), QStringLiteral("CT")},
                                                {QStringLiteral("采购进货单"), QStringLiteral("JH")},
                                                {QStringLiteral("采购退货单"), QStringLiteral("JT")}};
        for (int i = 0; i < rows.size(); ++i) {
            const QString tag = rows.value(i, QStringLiteral("BillIndex")).toString();
            const QString kind = rows.value(i, QStringLiteral("BillKind")).toString();
            QVERIFY2(prefix.contains(kind), qPrintable(tag));
            QVERIFY2(rows.value(i, QStringLiteral("P")).toInt() == 1, qPrintable(tag));
            QVERIFY2(rows.value(i, QStringLiteral("S")).toInt() == 1, qPrintable(tag));
            const QString state = rows.value(i, QStringLiteral("BillState")).toString();
            QVERIFY2(state == QStringLiteral("未结算") || state == QStringLiteral("已结算"), qPrintable(tag));
            const QString stem =
                prefix.value(kind) + fromSqlDate(rows.value(i, QStringLiteral("BillCreateTime")))
                                         .toString(QStringLiteral("yyMMdd"));
            const QString serial = rows.value(i, QStringLiteral("BillSerial")).toString();
            QVERIFY2(serial.startsWith(stem) && serial.size() == stem.size() + 2 && isValidBillNumber(serial),
                     qPrintable(serial));
        }
        QCOMPARE(scalar(m_demo, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM Bill WHERE BillIndex > 1 "
                                               "GROUP BY BillSerial HAVING count(*) > 1)"))
                     .toInt(),
                 0);
        // Every owner column names a real user.
        QCOMPARE(scalar(m_demo,
                        QStringLiteral("SELECT count(*) FROM MoneyTable WHERE MoneyIndex > 1 AND MoneyPower "
                                       "NOT IN (SELECT PowerName FROM Power)"))
                     .toInt(),
                 0);
        QCOMPARE(scalar(m_demo, QStringLiteral(
                                    "SELECT count(*) FROM Customer WHERE CustomerIndex > 1 AND CustomerPower "
                                    "NOT IN (SELECT PowerName FROM Power)"))
                     .toInt(),
                 0);
    }

    void demoPasswordsAreHashes()
    {
        const RowSet users = fetch(m_demo, QStringLiteral("SELECT PowerName, PowerKey FROM Power"));
        int withPassword = 0;
        for (int i = 0; i < users.size(); ++i) {
            const QString key = users.value(i, QStringLiteral("PowerKey")).toString();
            QVERIFY2(key.isEmpty() || key.startsWith(QLatin1String("$argon2id$")),
                     qPrintable(users.value(i, QStringLiteral("PowerName")).toString()));
            withPassword += key.isEmpty() ? 0 : 1;
        }
        QVERIFY(withPassword > 0);
        // The cashier's documented password opens her account; nothing else does.
        const QString cashier =
            scalar(m_demo, QStringLiteral("SELECT PowerKey FROM Power WHERE PowerName = '王芳'")).toString();
        QVERIFY(passwords::verify(cashier, QStringLiteral("6666")));
        QVERIFY(!passwords::verify(cashier, QString()));
    }

    void demoStockNeverNegative()
    {
        const RowSet products = fetch(
            m_demo,
            QStringLiteral("SELECT ProductSerial, ProductOriginal FROM Product WHERE ProductIndex > 1"));
        QHash<QString, double> stock;
        for (int i = 0; i < products.size(); ++i)
            stock.insert(products.value(i, QStringLiteral("ProductSerial")).toString(),
                         products.value(i, QStringLiteral("ProductOriginal")).toDouble());
        // Stock as the cards show it: every line of a bill dated on or before a day.
        const RowSet days = fetch(
            m_demo,
            QStringLiteral("SELECT BillCreateTime, StoreSerial, sum(StoreNumber) AS Moved FROM Store, Bill "
                           "WHERE StoreBill = BillIndex AND BillIndex > 1 GROUP BY BillCreateTime, "
                           "StoreSerial ORDER BY BillCreateTime"));
        QVERIFY(days.size() > 0);
        for (int i = 0; i < days.size(); ++i) {
            const QString serial = days.value(i, QStringLiteral("StoreSerial")).toString();
            QVERIFY2(stock.contains(serial), qPrintable(serial));
            stock[serial] += days.value(i, QStringLiteral("Moved")).toDouble();
            QVERIFY2(stock[serial] > -1e-9,
                     qPrintable(serial + QLatin1Char(' ') +
                                days.value(i, QStringLiteral("BillCreateTime")).toString()));
        }
    }

    void demoAccountsNeverOverdrawn()
    {
        const RowSet accounts = fetch(m_demo, QStringLiteral("SELECT AccountIndex, AccountBase FROM Account "
                                                             "WHERE AccountIndex > 1"));
        QHash<qint64, double> balance;
        for (int i = 0; i < accounts.size(); ++i)
            balance.insert(accounts.value(i, QStringLiteral("AccountIndex")).toLongLong(),
                           accounts.value(i, QStringLiteral("AccountBase")).toDouble());
        const RowSet days =
            fetch(m_demo, QStringLiteral("SELECT MoneyCreateTime, MoneyAccount, sum(MoneySum) AS Moved FROM "
                                         "MoneyTable WHERE MoneyIndex > 1 "
                                         "GROUP BY MoneyCreateTime, MoneyAccount ORDER BY MoneyCreateTime"));
        for (int i = 0; i < days.size(); ++i) {
            const qint64 account = days.value(i, QStringLiteral("MoneyAccount")).toLongLong();
            balance[account] += days.value(i, QStringLiteral("Moved")).toDouble();
            QVERIFY2(balance[account] > -1e-6,
                     qPrintable(days.value(i, QStringLiteral("MoneyCreateTime")).toString()));
        }
    }

    void demoDatedUpToItsReference()
    {
        const QDate earliest = m_reference.addDays(-150);
        const QList<std::pair<QString, QString>> columns = {
            {QStringLiteral("Bill"), QStringLiteral("BillCreateTime")},
            {QStringLiteral("Bill"), QStringLiteral("BillRecordTime")},
            {QStringLiteral("MoneyTable"), QStringLiteral("MoneyCreateTime")},
            {QStringLiteral("MoneyTable"), QStringLiteral("MoneyRecordTime")},
        };
        for (const auto &[table, column] : columns) {
            const QString key =
                table == QStringLiteral("Bill") ? QStringLiteral("BillIndex") : QStringLiteral("MoneyIndex");
            const RowSet span = fetch(m_demo, QStringLiteral("SELECT min(%1) AS First, max(%1) AS Last, "
                                                             "sum(date(%1) IS NULL OR date(%1) <> %1) AS Bad "
                                                             "FROM %2 WHERE %3 > 1")
                                                  .arg(column, table, key));
            const QDate first = fromSqlDate(span.value(0, QStringLiteral("First")));
            const QDate last = fromSqlDate(span.value(0, QStringLiteral("Last")));
            QCOMPARE(span.value(0, QStringLiteral("Bad")).toInt(), 0);
            QVERIFY2(first >= earliest && first <= m_reference.addDays(-90), qPrintable(column));
            QVERIFY2(last <= m_reference && last >= m_reference.addDays(-14), qPrintable(column));
        }
        // Opened on a later day, the set is moved so that its last day is that day:
        // the shop's "today" already has goods bills and money bills.
        const Binds day{m_reference};
        QVERIFY(scalar(m_demo,
                       QStringLiteral("SELECT count(*) FROM Bill WHERE BillIndex > 1 AND BillCreateTime = ?"),
                       day)
                    .toInt() > 0);
        // Money of every nature (supplier, customer, the shop's own), so that each module's
        // money-bill page opens with cards.
        for (int nature = 0; nature <= 2; ++nature)
            QVERIFY2(scalar(m_demo,
                            QStringLiteral("SELECT count(*) FROM MoneyTable WHERE MoneyIndex > 1"
                                           " AND MoneyCreateTime = ? AND MoneyNature = ?"),
                            {m_reference, nature})
                             .toInt() > 0,
                     qPrintable(QString::number(nature)));
    }
};

QTEST_GUILESS_MAIN(TestTemplate)
#include "tst_template.moc"
