// Backup and restore of the open account set, and the login mode.
#include "core/accountsets/accountsetstore.h"
#include "core/common/settings.h"
#include "core/db/query.h"
#include "core/maintenance/maintenance.h"
#include "support/shellfolder.h"

#include <QFileInfo>
#include <QtTest>

using namespace th;
using namespace th::maintenance;
using th::shelltest::ProgramFolder;

class TestMaintenance : public QObject {
    Q_OBJECT

    static QString customerNames(Database &db)
    {
        Query q(db);
        QStringList names;
        const RowSet rows =
            q.fetch(QStringLiteral("SELECT CustomerName FROM Customer WHERE CustomerIndex > 1 "
                                   "ORDER BY CustomerIndex"));
        for (int i = 0; i < rows.size(); ++i)
            names << rows.value(i, QStringLiteral("CustomerName")).toString();
        return names.join(QLatin1Char(','));
    }
    static void addCustomer(Database &db, const QString &name)
    {
        Query q(db);
        QVERIFY(q.insert(QStringLiteral("Customer"), {{"CustomerName", name}, {"CustomerType", 1}}) > 0);
    }

private slots:
    void proposedName()
    {
        QCOMPARE(proposedBackupName(QDate(2025, 3, 7)), QStringLiteral("塔利进销存2025-03-07.ddb"));
    }

    // First backup creates the folder; a second backup to the same name replaces the first.
    void backupAndRestoreRoundTrip()
    {
        ProgramFolder pf;
        QVERIFY(pf.ok());
        QVERIFY(pf.makeSet(QStringLiteral("DataBase/甲.ddb")));
        const QString setFile = pf.path(QStringLiteral("DataBase/甲.ddb"));
        QVERIFY(pf.db().open(setFile).ok);
        addCustomer(pf.db(), QStringLiteral("第一位"));

        QVERIFY(!QFileInfo::exists(backupFolder(pf.session)));
        QVERIFY(ensureBackupFolder(pf.session).ok);
        QVERIFY(QFileInfo(backupFolder(pf.session)).isDir());
        const QString target =
            backupFolder(pf.session) + QLatin1Char('/') + proposedBackupName(QDate(2025, 3, 7));
        Outcome o = backup(pf.db(), target);
        QVERIFY2(o.ok, qPrintable(o.detail));
        // Backing up again to the same name replaces the file, with the new data.
        addCustomer(pf.db(), QStringLiteral("第二位"));
        QVERIFY(backup(pf.db(), target).ok);
        QVERIFY(pf.db().isOpen());
        QVERIFY(accountsets::isAccountSetFile(target));
        {
            Database copy(QStringLiteral("backup-check"));
            QVERIFY(copy.open(target).ok);
            QCOMPARE(customerNames(copy), QStringLiteral("第一位,第二位"));
        }

        // Later changes are undone by the restore; the data before it is kept aside.
        addCustomer(pf.db(), QStringLiteral("第三位"));
        QString kept;
        o = restore(pf.db(), pf.session, target, &kept);
        QVERIFY2(o.ok, qPrintable(o.message));
        QCOMPARE(pf.db().path(), setFile);
        QCOMPARE(customerNames(pf.db()), QStringLiteral("第一位,第二位"));
        QVERIFY(kept.startsWith(backupFolder(pf.session)));
        Database old(QStringLiteral("kept-check"));
        QVERIFY(old.open(kept).ok);
        QCOMPARE(customerNames(old), QStringLiteral("第一位,第二位,第三位"));
    }

    void restoreRefusesWhatIsNoAccountSet_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << "text";
        QTest::newRow("master list") << "master";
        QTest::newRow("missing file") << "missing";
    }
    void restoreRefusesWhatIsNoAccountSet()
    {
        QFETCH(QString, kind);
        ProgramFolder pf;
        QVERIFY(pf.ok());
        QVERIFY(pf.makeSet(QStringLiteral("DataBase/甲.ddb")));
        const QString setFile = pf.path(QStringLiteral("DataBase/甲.ddb"));
        QVERIFY(pf.db().open(setFile).ok);
        addCustomer(pf.db(), QStringLiteral("留下"));
        QString source = pf.path(QStringLiteral("source.ddb"));
        if (kind == QLatin1String("text")) {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a database at all");
        } else if (kind == QLatin1String("master")) {
            source = pf.path(QStringLiteral("TallyHouse.MDB"));
        }
        const QByteArray before = ProgramFolder::bytes(setFile);
        const Outcome o = restore(pf.db(), pf.session, source);
        QVERIFY(!o.ok);
        QVERIFY(o.message.startsWith(kMsgNotAccountSet));
        QVERIFY(pf.db().isOpen());
        QCOMPARE(customerNames(pf.db()), QStringLiteral("留下"));
        QCOMPARE(ProgramFolder::bytes(setFile), before);
    }

    void loginMode()
    {
        ProgramFolder pf;
        const Settings s(pf.session.settingsFile);
        QCOMPARE(s.value(keys::kLoginMode), keys::kLoginModeChooser);
        QVERIFY(setLoginMode(s, keys::kLoginModeAuto).ok);
        QCOMPARE(s.value(keys::kLoginMode), keys::kLoginModeAuto);
    }
};

QTEST_GUILESS_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
