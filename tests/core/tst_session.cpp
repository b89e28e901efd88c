// The process state: rights read from PowerRange, owner filters as bound
// conditions, the program folder placeholder and the state at start.
#include "core/db/query.h"
#include "core/session/session.h"
#include "support/templatecopy.h"

#include <QTemporaryDir>
#include <QTest>

using namespace th;

class TestSession : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    static QString ownersSeen(Database &db, const OwnerFilter &filter, Binds binds = {},
                              const QString &where = QStringLiteral("BillIndex > 1"))
    {
        Query q(db);
        const QString sql = QStringLiteral("SELECT BillPower FROM Bill WHERE ") + where + filter.sql(binds) +
                            QStringLiteral(" ORDER BY BillIndex");
        const RowSet rows = q.fetch(sql, binds);
        if (!q.outcome().ok)
            return QStringLiteral("failed: ") + q.outcome().detail;
        QStringList names;
        for (int i = 0; i < rows.size(); ++i)
            names << rows.value(i, QStringLiteral("BillPower")).toString();
        return names.join(QLatin1Char('|'));
    }

private slots:
    void startState()
    {
        const Session s;
        QCOMPARE(s.module, QStringLiteral("未登录"));
        QCOMPARE(s.partnerType, 0);
        QCOMPARE(s.workingDate, QDate::currentDate());
        QCOMPARE(s.defaultSetFolder, QStringLiteral("[RunPath]\\DataBase\\"));
        QVERIFY(s.billFilter.isEmpty());
    }

    void rights_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("allData");
        QTest::addColumn<bool>("reports");
        QTest::addColumn<QString>("canonical");
        const QString all = QStringLiteral("新增单据，修改单据，删除单据，数据总览，经营报表");
        QTest::newRow("empty grants none")
            << QString() << false << false << false << false << false << QString();
        QTest::newRow("all five") << all << true << true << true << true << true << all;
        QTest::newRow("add and all-data") << QStringLiteral("新增单据，数据总览") << true << false << false
                                          << true << false << QStringLiteral("新增单据，数据总览");
        QTest::newRow("reports alone") << QStringLiteral("经营报表") << false << false << false << false
                                       << true << QStringLiteral("经营报表");
        QTest::newRow("any order") << QStringLiteral("经营报表，删除单据，新增单据") << true << false << true
                                   << false << true << QStringLiteral("新增单据，删除单据，经营报表");
        QTest::newRow("other words ignored")
            << QStringLiteral("管理员，查看") << false << false << false << false << false << QString();
        QTest::newRow("half-width commas") << QStringLiteral("修改单据,删除单据") << false << true << true
                                           << false << false << QStringLiteral("修改单据，删除单据");
    }
    void rights()
    {
        QFETCH(QString, range);
        QFETCH(bool, add);
        QFETCH(bool, edit);
        QFETCH(bool, remove);
        QFETCH(bool, allData);
        QFETCH(bool, reports);
        QFETCH(QString, canonical);
        const Rights r = Rights::parse(range);
        QCOMPARE(r.add, add);
        QCOMPARE(r.edit, edit);
        QCOMPARE(r.remove, remove);
        QCOMPARE(r.allData, allData);
        QCOMPARE(r.reports, reports);
        QCOMPARE(r.toRange(), canonical);
    }

    void signInFillsFourFilters_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<bool>("restricted");
        QTest::newRow("with all-data") << QStringLiteral("新增单据，数据总览") << false;
        QTest::newRow("without all-data") << QStringLiteral("新增单据，修改单据") << true;
    }
    void signInFillsFourFilters()
    {
        QFETCH(QString, range);
        QFETCH(bool, restricted);
        Session s;
        s.billFilter.addCondition({QStringLiteral("BillUser = ?"), {QStringLiteral("old search")}});
        s.signIn(QStringLiteral("李娜"), range);
        QCOMPARE(s.currentUser, QStringLiteral("李娜"));
        const QStringList columns = {QStringLiteral("AccountPower"), QStringLiteral("CustomerPower"),
                                     QStringLiteral("BillPower"), QStringLiteral("MoneyPower")};
        const OwnerFilter *filters[4] = {&s.accountFilter, &s.customerFilter, &s.billFilter, &s.moneyFilter};
        for (int i = 0; i < 4; ++i) {
            Binds binds;
            const QString sql = filters[i]->sql(binds);
            QCOMPARE(filters[i]->restricted(), restricted);
            QCOMPARE(sql.isEmpty(), !restricted); // the old search condition is gone
            // Which rows the filter selects is checked in ownerFilterSelectsRows.
            QCOMPARE(filters[i]->column(), columns[i]);
            if (restricted)
                QCOMPARE(binds, (Binds{QStringLiteral("李娜"), QStringLiteral("财务主管")}));
        }
    }

    void ownerFilterSelectsRows()
    {
        Database db(QStringLiteral("session-rows"));
        QVERIFY(templatecopy::open(m_dir, db, QStringLiteral("rows.ddb")).ok);
        Query q(db);
        const QStringList owners = {QStringLiteral("张伟"), QStringLiteral("O'Neil"),
                                    QStringLiteral("财务主管"), QStringLiteral("李娜"), QString()};
        for (const QString &o : owners)
            QVERIFY(q.insert(QStringLiteral("Bill"),
                             {{"BillPower", o},
                              {"BillKind", QStringLiteral("销售出货单")},
                              {"BillUser", o == QStringLiteral("李娜") ? QStringLiteral("甲")
                                                                       : QStringLiteral("乙")}}) > 1);

        Session s;
        s.signIn(QStringLiteral("O'Neil"), QStringLiteral("新增单据"));
        QCOMPARE(ownersSeen(db, s.billFilter), QStringLiteral("O'Neil|财务主管"));

        s.signIn(QStringLiteral("张伟"), QStringLiteral("新增单据，数据总览"));
        QCOMPARE(ownersSeen(db, s.billFilter), owners.join(QLatin1Char('|')));

        // A search narrows further; the caller's own values keep their places.
        s.signIn(QStringLiteral("李娜"), QStringLiteral("新增单据"));
        s.billFilter.addCondition({QStringLiteral("BillUser = ?"), {QStringLiteral("甲")}});
        QCOMPARE(ownersSeen(db, s.billFilter, {QStringLiteral("销售出货单")},
                            QStringLiteral("BillIndex > 1 And BillKind = ?")),
                 QStringLiteral("李娜"));
        s.resetFilters();
        QCOMPARE(ownersSeen(db, s.billFilter), QStringLiteral("财务主管|李娜"));
    }

    void programFolder_data()
    {
        QTest::addColumn<QString>("given");
        QTest::newRow("without trailing separator") << QStringLiteral("/opt/塔利进销存");
        QTest::newRow("with trailing separator") << QStringLiteral("/opt/塔利进销存/");
        QTest::newRow("with dot segments") << QStringLiteral("/opt/x/../塔利进销存");
    }
    void programFolder()
    {
        QFETCH(QString, given);
        Session s;
        s.setProgramFolder(given);
        QCOMPARE(s.programFolder, QStringLiteral("/opt/塔利进销存/"));
        QCOMPARE(s.settingsFile, QStringLiteral("/opt/塔利进销存/TallyHouse.ini"));
    }

    void runPath_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expanded");
        const QString f = QStringLiteral("/opt/th/");
        QTest::newRow("as written") << QStringLiteral("[RunPath]\\DataBase\\软件演示帐套.ddb")
                                    << f + QStringLiteral("DataBase/软件演示帐套.ddb");
        QTest::newRow("lower case") << QStringLiteral("[runpath]\\DataBase\\a.ddb")
                                    << f + QStringLiteral("DataBase/a.ddb");
        QTest::newRow("upper case") << QStringLiteral("[RUNPATH]\\a.ddb") << f + QStringLiteral("a.ddb");
        QTest::newRow("placeholder alone") << QStringLiteral("[RunPath]\\") << f;
        QTest::newRow("absolute path unchanged")
            << QStringLiteral("/srv/sets/a.ddb") << QStringLiteral("/srv/sets/a.ddb");
        QTest::newRow("not at the start")
            << QStringLiteral("x[RunPath]\\a.ddb") << QStringLiteral("x[RunPath]\\a.ddb");
        QTest::newRow("without its backslash")
            << QStringLiteral("[RunPath]a.ddb") << QStringLiteral("[RunPath]a.ddb");
    }
    void runPath()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expanded);
        Session s;
        s.setProgramFolder(QStringLiteral("/opt/th"));
        QCOMPARE(s.expandRunPath(stored), expanded);
    }

    void runPathCollapses()
    {
        Session s;
        s.setProgramFolder(QStringLiteral("/opt/th"));
        const QString inside = QStringLiteral("/opt/th/DataBase/鑫达.ddb");
        QCOMPARE(s.collapseRunPath(inside), QStringLiteral("[RunPath]\\DataBase\\鑫达.ddb"));
        QCOMPARE(s.expandRunPath(s.collapseRunPath(inside)), inside);
        QCOMPARE(s.collapseRunPath(QStringLiteral("/opt/thx/a.ddb")), QStringLiteral("/opt/thx/a.ddb"));
        QCOMPARE(s.collapseRunPath(QStringLiteral("/srv/a.ddb")), QStringLiteral("/srv/a.ddb"));
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
