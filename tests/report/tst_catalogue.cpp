// Every report of the catalogue run on the demonstration set: its rows carry
// the columns it names, and its printed form lays out from its template.
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/session/session.h"
#include "report/catalogue/reportcatalogue.h"
#include "report/reportengine.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace th;
using namespace th::catalogue;

namespace {
// The stage folder with a trailing slash, so file names are appended without a separator; it
// supplies both the demonstration set and the session's program folder.
const QString kStage = QStringLiteral(TH_STAGE_DIR "/");
} // namespace

// Shared fixture: initTestCase opens a copy of the demonstration set and picks a customer once,
// every data row of the report tests reuses that database, session and customer, and
// cleanupTestCase closes the database at the end.
class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void reportRowsHoldItsColumnsAndPrint_data();
    void reportRowsHoldItsColumnsAndPrint();
    void columnKindsFollowTitles_data();
    void columnKindsFollowTitles();
    void missingPartnerIsNamed();

private:
    QTemporaryDir m_dir;
    Database *m_db = nullptr;
    Session m_session;
    QString m_customer;
};

void TestCatalogue::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString set = m_dir.filePath(QStringLiteral("demo.ddb"));
    // The set is copied into the temporary folder so that the staged file is never opened by the
    // tests; the fresh folder also means the copy cannot fail on an existing file.
    QVERIFY(QFile::copy(kStage + QStringLiteral("DataBase/软件演示帐套.ddb"), set));
    m_db = new Database(QStringLiteral("catalogue-test"));
    m_db->setReadOnly(true);
    QVERIFY(m_db->open(set));
    m_session.setProgramFolder(kStage);
    // The session is signed in as the administrator with all five rights set to true.
    m_session.signIn(kUserAdmin, Rights{true, true, true, true, true}.toRange());
    Query q(*m_db);
    // Customers with CustomerIndex above 1 and CustomerType 1, in index order; the first of them
    // becomes the partner for reports that need one, and an empty result fails the whole test
    // case.
    const RowSet partners = q.fetch(
        QStringLiteral("SELECT CustomerName FROM Customer WHERE CustomerIndex > 1 AND CustomerType = 1 "
                       "ORDER BY CustomerIndex"),
        {});
    QVERIFY(!partners.isEmpty());
    m_customer = partners.value(0, QStringLiteral("CustomerName")).toString();
}

void TestCatalogue::cleanupTestCase()
{
    // m_db stays null when initTestCase failed before creating it, so close is only called on an
    // existing database.
    if (m_db)
        m_db->close();
    delete m_db;
}

void TestCatalogue::reportRowsHoldItsColumnsAndPrint_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("customers");
    QTest::addColumn<bool>("profit");
    // Each report of each side; the side and the profit columns change the
    // columns of some, and a report added later is covered without a new row here.
    for (const ReportEntry &r : reports()) {
        for (const bool customers : {true, false}) {
            // Reports that do not take a side get only the customers row; for example, a report
            // taking both Side and Profit yields four rows (customers, customers profit,
            // suppliers, suppliers profit), and one taking neither yields one.
            if (!customers && !r.takes.testFlag(Param::Side))
                continue;
            const QString side = customers ? QStringLiteral("customers") : QStringLiteral("suppliers");
            QTest::addRow("%s %s", qPrintable(r.name), qPrintable(side)) << r.name << customers << false;
            if (r.takes.testFlag(Param::Profit))
                QTest::addRow("%s %s profit", qPrintable(r.name), qPrintable(side))
                    << r.name << customers << true;
        }
    }
}

void TestCatalogue::reportRowsHoldItsColumnsAndPrint()
{
    QFETCH(QString, name);
    QFETCH(bool, customers);
    QFETCH(bool, profit);
    const ReportEntry *entry = findReport(name);
    QVERIFY(entry);
    ReportParams p;
    // A period from 2000 through 2030 and a closing date at its end, so the report is made over a
    // wide span of the set.
    p.date = QDate(2030, 12, 31);
    p.from = QDate(2000, 1, 1);
    p.to = QDate(2030, 12, 31);
    p.customers = customers;
    p.profit = profit;
    // A partner is given only when the entry needs one, using the customer chosen in initTestCase.
    if (entry->needs.testFlag(Param::Partner))
        p.partner = m_customer;

    ReportSource source{*m_db, m_session};
    Outcome o;
    const MadeReport made = makeReport(*entry, source, p, o);
    QVERIFY2(o, qPrintable(o.message));
    // Columns are asked for with the same parameters the report was made with, since the side and
    // profit flags can change them.
    const QList<ReportColumn> columns = entry->columns(p);
    QVERIFY(!columns.isEmpty());
    for (const ReportColumn &c : columns) {
        // A negative columnIndex means the made rows lack a column the entry names.
        QVERIFY2(made.rows.columnIndex(c.key) >= 0, qPrintable(c.key + QStringLiteral(" not in the rows")));
        QVERIFY2(!c.title.isEmpty(), qPrintable(c.key));
    }

    // Reports without rows may print nothing.
    if (made.rows.isEmpty() && made.job.templatePath.isEmpty())
        return;
    QVERIFY2(QFileInfo::exists(made.job.templatePath), qPrintable(made.job.templatePath));
    QVERIFY(!made.job.title.isEmpty());
    QString text;
    int pages = 0;
    // The job is laid out without output, filling the text and page count; a layout without a
    // single page fails.
    const Outcome laid = report::dryRun(made.job, &text, &pages);
    QVERIFY2(laid, qPrintable(laid.message));
    QVERIFY(pages > 0);
}

void TestCatalogue::columnKindsFollowTitles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    // ValueKind is used as a test data type, so it has to be known to Qt's meta-type system.
    QTest::addColumn<ValueKind>("kind");
    QTest::addColumn<bool>("figure");
    QTest::newRow("stock quantity") << "stock"
                                    << "货品数量" << ValueKind::Quantity << true;
    QTest::newRow("stock price") << "stock"
                                 << "进货单价" << ValueKind::Amount << true;
    QTest::newRow("stock serial") << "stock"
                                  << "货品编号" << ValueKind::Text << false;
    QTest::newRow("period quantity") << "inout"
                                     << "采购退货数量" << ValueKind::Quantity << true;
    QTest::newRow("period average") << "inout"
                                    << "销售出货均价" << ValueKind::Amount << true;
    QTest::newRow("period product name") << "inout"
                                         << "货品名称" << ValueKind::Text << false;
    QTest::newRow("statement date") << "statement"
                                    << "日期" << ValueKind::Date << false;
    QTest::newRow("statement bill number") << "statement"
                                           << "单据编号" << ValueKind::Text << false;
    QTest::newRow("bill record number") << "bills"
                                        << "记录号" << ValueKind::Integer << true;
    QTest::newRow("bill time") << "bills"
                               << "录入时间" << ValueKind::Date << false;
    QTest::newRow("money bill number") << "money"
                                       << "单据编号" << ValueKind::Text << false;
    QTest::newRow("money in") << "money"
                              << "收入" << ValueKind::Amount << true;
    QTest::newRow("month opening") << "month"
                                   << "期初余额" << ValueKind::Amount << true;
}

void TestCatalogue::columnKindsFollowTitles()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(ValueKind, kind);
    QFETCH(bool, figure);
    // The first column whose title matches decides the row: its kind and figure() are compared and
    // the search stops; in the data, Quantity, Amount and Integer columns are figures, while Text
    // and Date columns are not.
    for (const ReportColumn &c : reportColumns(name)) {
        if (c.title != title)
            continue;
        QCOMPARE(c.kind, kind);
        QCOMPARE(c.figure(), figure);
        return;
    }
    // Reached only when no column of the report carries the title.
    QFAIL("no such column");
}

void TestCatalogue::missingPartnerIsNamed()
{
    ReportParams p;
    p.from = QDate(2026, 1, 1);
    p.to = QDate(2026, 12, 31);
    // A partner name that the set does not hold, so the statement report has to fail and name it
    // in its message.
    p.partner = QStringLiteral("没有这个单位");
    ReportSource source{*m_db, m_session};
    Outcome o;
    makeReport(*findReport(QStringLiteral("statement")), source, p, o);
    // A failed Outcome tests false.
    QVERIFY(!o);
    QCOMPARE(o.message, QStringLiteral("找不到往来单位：没有这个单位"));
}

QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
