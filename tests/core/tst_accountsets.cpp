// Account sets: listing with file state, create / rename / delete with their
// files, opening, and the one-time move of the demonstration set's dates.
#include "core/accountsets/accountsetstore.h"
#include "core/db/query.h"
#include "support/shellfolder.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>
#include <cstdio>
#include <sys/stat.h>

using namespace th;
using namespace th::accountsets;
using th::shelltest::ProgramFolder;

// Each test builds its own ProgramFolder, so no test sees rows or files another one made.
class TestAccountSets : public QObject {
    Q_OBJECT

private:
    // Scans the listing by SoftDataName and returns "<absent>" when no row matches, a text that
    // cannot be confused with a real state.
    static QString stateOf(const RowSet &rows, const QString &name)
    {
        for (int i = 0; i < rows.size(); ++i)
            if (rows.value(i, QStringLiteral("SoftDataName")).toString() == name)
                return rows.value(i, QStringLiteral("SoftDataState")).toString();
        return QStringLiteral("<absent>");
    }
    // The SoftData row count is compared before and after a refused create, to prove the master
    // list was not touched.
    static int rowCount(Database &db)
    {
        Query q(db);
        return q.scalar(QStringLiteral("SELECT count(*) FROM SoftData")).toInt();
    }
    // Fixes the proposed path, tips and date, so only the name and the remark vary between calls.
    static Input input(const QString &name, const Session &s, const QString &remark = {})
    {
        return Input{name, proposedPath(s, name), remark, QStringLiteral("提示"), QDate(2025, 3, 1)};
    }

private slots:
    // The [RunPath] placeholder must resolve whatever its letter case; a missing file must list as
    // lost.
    void listStateFollowsFile_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("makeFile");
        QTest::addColumn<QString>("state");
        QTest::newRow("placeholder") << "[RunPath]\\DataBase\\甲.ddb" << true << kStateOk;
        QTest::newRow("lower-case placeholder") << "[runpath]\\DataBase\\甲.ddb" << true << kStateOk;
        QTest::newRow("upper-case placeholder") << "[RUNPATH]\\DataBase\\甲.ddb" << true << kStateOk;
        QTest::newRow("file missing") << "[RunPath]\\DataBase\\甲.ddb" << false << kStateLost;
    }
    void listStateFollowsFile()
    {
        QFETCH(QString, stored);
        QFETCH(bool, makeFile);
        QFETCH(QString, state);
        ProgramFolder pf;
        QVERIFY(pf.ok());
        if (makeFile)
            QVERIFY(pf.makeSet(QStringLiteral("DataBase/甲.ddb")));
        // addSetRow returns the new row's index, which must be positive.
        QVERIFY(pf.addSetRow(QStringLiteral("甲"), stored) > 0);
        Outcome o;
        RowSet rows = list(pf.db(), pf.session, o);
        QVERIFY(o.ok);
        QCOMPARE(stateOf(rows, QStringLiteral("甲")), state);
        // The demonstration set from the template is always listed, with its file present.
        QCOMPARE(stateOf(rows, kDemoName), kStateOk);
        QCOMPARE(stateOf(rows, QString()), QStringLiteral("<absent>")); // reserved row 1 is never listed

        // The state is recomputed on every listing.
        if (makeFile)
            QVERIFY(QFile::remove(pf.path(QStringLiteral("DataBase/甲.ddb"))));
        else
            QVERIFY(pf.makeSet(QStringLiteral("DataBase/甲.ddb")));
        // After the file is removed or created, a second listing must show the opposite state, so
        // states are not cached between listings.
        rows = list(pf.db(), pf.session, o);
        QCOMPARE(stateOf(rows, QStringLiteral("甲")), makeFile ? kStateLost : kStateOk);
    }

    void createCopiesTemplate()
    {
        ProgramFolder pf;
        QVERIFY(pf.ok());
        // Creating copies the template byte for byte into DataBase/<name>.ddb and stores the path
        // with the [RunPath] placeholder and backslashes.
        const Outcome o = create(pf.db(), pf.session, input(QStringLiteral("新公司"), pf.session));
        QVERIFY2(o.ok, qPrintable(o.message));
        const QString file = pf.path(QStringLiteral("DataBase/新公司.ddb"));
        QCOMPARE(ProgramFolder::bytes(file), ProgramFolder::bytes(pf.path(QStringLiteral("TallyShare.dll"))));
        Query q(pf.db());
        QCOMPARE(q.scalar(QStringLiteral("SELECT SoftDataPath FROM SoftData WHERE SoftDataName = ?"),
                          {QStringLiteral("新公司")})
                     .toString(),
                 QStringLiteral("[RunPath]\\DataBase\\新公司.ddb"));
    }

    void createRefusesBadInput_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // Each of these ten characters, the dot included, is refused with kMsgBadName wherever it
        // sits in the name.
        for (const QString c : {"/", "\\", ":", "*", "?", "\"", "<", ">", "|", "."})
            QTest::newRow(qPrintable(QStringLiteral("char ") + c))
                << (QStringLiteral("坏") + c + QStringLiteral("名")) << kMsgBadName;
        QTest::newRow("empty") << QString() << kMsgEmptyName;
        QTest::newRow("duplicate") << kDemoName << kMsgNameExists;
        QTest::newRow("line break") << QStringLiteral("新\n公司") << kMsgControlInName;
        QTest::newRow("tab") << QStringLiteral("新\t公司") << kMsgControlInName;
        QTest::newRow("blank before") << QStringLiteral(" 新公司") << kMsgBlankAroundName;
        QTest::newRow("ideographic blank after") << QStringLiteral("新公司\u3000") << kMsgBlankAroundName;
        // 84 copies of U+6C49 take 3 UTF-8 bytes each, 252 bytes, and with ".ddb" make 256, one
        // over the usual 255-byte file-name limit.
        QTest::newRow("too long for a file name") << QString(84, QChar(0x6C49)) << kMsgNameTooLong;
    }
    void createRefusesBadInput()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        ProgramFolder pf;
        QVERIFY(pf.ok());
        // Row count, file list and the demonstration file's bytes are taken before the call; all
        // three must be unchanged, so a refusal happens before any write.
        const int before = rowCount(pf.db());
        const QStringList filesBefore = QDir(pf.path(QStringLiteral("DataBase"))).entryList(QDir::Files);
        const QByteArray demoBytes =
            ProgramFolder::bytes(pf.path(QStringLiteral("DataBase/软件演示帐套.ddb")));
        const Outcome o = create(pf.db(), pf.session, input(name, pf.session));
        QVERIFY(!o.ok);
        QCOMPARE(o.message, message);
        // Every refusal here points the focus back at the name field.
        QCOMPARE(o.focus, QStringLiteral("EditName"));
        QCOMPARE(rowCount(pf.db()), before);
        QCOMPARE(QDir(pf.path(QStringLiteral("DataBase"))).entryList(QDir::Files), filesBefore);
        QCOMPARE(ProgramFolder::bytes(pf.path(QStringLiteral("DataBase/软件演示帐套.ddb"))), demoBytes);
    }

    void createNeverOverwritesAFile()
    {
        ProgramFolder pf;
        QVERIFY(pf.ok());
        // The file of a deleted set is still there under the same name.
        const QString file = pf.path(QStringLiteral("DataBase/旧帐.ddb"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Plain text instead of a database, so comparing the bytes afterwards proves the file
            // was not replaced by a template copy.
            f.write("precious books");
        }
        const int before = rowCount(pf.db());
        const Outcome o = create(pf.db(), pf.session, input(QStringLiteral("旧帐"), pf.session));
        QVERIFY(!o.ok);
        QVERIFY(o.message.contains(QStringLiteral("已经存在")));
        QCOMPARE(ProgramFolder::bytes(file), QByteArray("precious books"));
        // The refusal also leaves the master list without a new row.
        QCOMPARE(rowCount(pf.db()), before);
    }

    void renameMovesFile()
    {
        ProgramFolder pf;
        QVERIFY(pf.ok());
        QVERIFY(create(pf.db(), pf.session, input(QStringLiteral("甲"), pf.session)).ok);
        Query q(pf.db());
        const qint64 index =
            q.scalar(QStringLiteral("SELECT SoftDataIndex FROM SoftData WHERE SoftDataName = ?"),
                     {QStringLiteral("甲")})
                .toLongLong();
        const QString oldFile = pf.path(QStringLiteral("DataBase/甲.ddb"));
        const QByteArray content = ProgramFolder::bytes(oldFile);

        // Only the remark: the file stays where it is.
        Input remarkOnly = input(QStringLiteral("甲"), pf.session, QStringLiteral("新介绍"));
        // A remark-only update must not move or rename the file.
        QVERIFY(update(pf.db(), pf.session, index, remarkOnly).ok);
        QVERIFY(QFileInfo::exists(oldFile));

        // A new name moves the file: the old path is gone and the new file holds the same bytes.
        Outcome o = update(pf.db(), pf.session, index, input(QStringLiteral("乙"), pf.session));
        QVERIFY2(o.ok, qPrintable(o.message));
        QVERIFY(!QFileInfo::exists(oldFile));
        QCOMPARE(ProgramFolder::bytes(pf.path(QStringLiteral("DataBase/乙.ddb"))), content);
        const std::optional<Record> r = read(pf.db(), index, o);
        QVERIFY(r);
        QCOMPARE(r->name, QStringLiteral("乙"));
        QCOMPARE(r->path, QStringLiteral("[RunPath]\\DataBase\\乙.ddb"));
        // input() passes an empty remark, so the rename also cleared the remark set by the
        // previous update.
        QCOMPARE(r->remark, QStringLiteral(""));
    }

    void renameRefusals()
    {
        ProgramFolder pf;
        QVERIFY(pf.ok());
        QVERIFY(create(pf.db(), pf.session, input(QStringLiteral("甲"), pf.session)).ok);
        Query q(pf.db());
        const qint64 index =
            q.scalar(QStringLiteral("SELECT SoftDataIndex FROM SoftData WHERE SoftDataName = ?"),
                     {QStringLiteral("甲")})
                .toLongLong();
        // A name in use by another set.
        Outcome o = update(pf.db(), pf.session, index, input(kDemoName, pf.session));
        // The name is taken by the demonstration set.
        QCOMPARE(o.message, kMsgNameExists);
        // A stray file under the new name is not overwritten by the move.
        QVERIFY(pf.makeSet(QStringLiteral("DataBase/丙.ddb")));
        const QByteArray stray = ProgramFolder::bytes(pf.path(QStringLiteral("DataBase/丙.ddb")));
        // A file already at the target path makes the rename fail; the old file stays, the stray
        // bytes are unchanged and the row keeps its old name.
        o = update(pf.db(), pf.session, index, input(QStringLiteral("丙"), pf.session));
        QVERIFY(!o.ok);
        QVERIFY(QFileInfo::exists(pf.path(QStringLiteral("DataBase/甲.ddb"))));
        QCOMPARE(ProgramFolder::bytes(pf.path(QStringLiteral("DataBase/丙.ddb"))), stray);
        QCOMPARE(read(pf.db(), index, o)->name, QStringLiteral("甲"));
        // A row deleted meanwhile: said so, and no file is touched.
        QVERIFY(remove(pf.db(), index).ok);
        o = update(pf.db(), pf.session, index, input(QStringLiteral("丁"), pf.session));
        // After the row is removed, the update reports kMsgNotFound and neither moves the old file
        // nor makes a new one.
        QCOMPARE(o.message, kMsgNotFound);
        QVERIFY(QFileInfo::exists(pf.path(QStringLiteral("DataBase/甲.ddb"))));
        QVERIFY(!QFileInfo::exists(pf.path(QStringLiteral("DataBase/丁.ddb"))));
    }

    void deleteKeepsFile()
    {
        ProgramFolder pf;
        QVERIFY(pf.ok());
        QVERIFY(create(pf.db(), pf.session, input(QStringLiteral("甲"), pf.session)).ok);
        Query q(pf.db());
        const qint64 index =
            q.scalar(QStringLiteral("SELECT SoftDataIndex FROM SoftData WHERE SoftDataName = ?"),
                     {QStringLiteral("甲")})
                .toLongLong();
        // Removing a set deletes only its row; its file stays on disk.
        QVERIFY(remove(pf.db(), index).ok);
        Outcome o;
        QVERIFY(!read(pf.db(), index, o));
        QVERIFY(QFileInfo::exists(pf.path(QStringLiteral("DataBase/甲.ddb"))));
    }

    void openRefusesMissingAndForeignFiles_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << QByteArray() << kMsgMissingFile;
        QTest::newRow("not a database") << QByteArray("this is a text file, not books") << QString();
        // This array is empty, so the test uses the data tag to still write a zero-length file,
        // unlike the missing-file row.
        QTest::newRow("empty file") << QByteArray("\0", 0) << QString();
    }
    void openRefusesMissingAndForeignFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        ProgramFolder pf;
        QVERIFY(pf.ok());
        const QString file = pf.path(QStringLiteral("DataBase/坏.ddb"));
        // A file is written for every row except "missing file".
        if (!content.isEmpty() ||
            QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("empty file")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const qint64 index =
            pf.addSetRow(QStringLiteral("坏"), QStringLiteral("[RunPath]\\DataBase\\坏.ddb"));
        Opened opened;
        const Outcome o = open(pf.db(), pf.session, index, QDate(2025, 5, 1), opened);
        QVERIFY(!o.ok);
        // Foreign files are only required to fail; their message is not pinned.
        if (!message.isEmpty())
            QCOMPARE(o.message, message);
        // The connection is still on the master list.
        QCOMPARE(pf.db().path(), pf.path(QStringLiteral("TallyHouse.MDB")));
        // The master list's SoftData table is still reachable, so the failed open did not leave
        // the connection half-switched.
        QVERIFY(pf.db().hasTable(QStringLiteral("SoftData")));
    }

    void openOrdinarySet()
    {
        ProgramFolder pf;
        QVERIFY(pf.ok());
        QVERIFY(pf.makeSet(QStringLiteral("DataBase/甲.ddb")));
        // The third argument is the tips text, which becomes the window caption suffix of an
        // ordinary set.
        const qint64 index = pf.addSetRow(QStringLiteral("甲"), QStringLiteral("[RunPath]\\DataBase\\甲.ddb"),
                                          QStringLiteral("甲公司"));
        Opened opened;
        const Outcome o = open(pf.db(), pf.session, index, QDate(2025, 5, 1), opened);
        QVERIFY2(o.ok, qPrintable(o.message));
        QCOMPARE(opened.captionSuffix, QStringLiteral("甲公司"));
        // A successful open switches the shared connection from the master list to the set's file.
        QCOMPARE(pf.db().path(), pf.path(QStringLiteral("DataBase/甲.ddb")));
        QVERIFY(pf.db().hasTable(QStringLiteral("Bill")));
        QVERIFY(!opened.demo);
    }

    // The demonstration set: every bill and money date moves by the days from
    // Bill row 1's record day to today; MoneyRecordTime stays; a second opening moves nothing.
    void demoShiftOnce()
    {
        ProgramFolder pf;
        QVERIFY(pf.ok());
        // Bill row 1 is dated 30 days before today, so every date moves by 30: 2025-02-28 becomes
        // 2025-03-30, 2025-03-01 09:30:00 becomes 2025-03-31 09:30:00, and 2025-03-05 becomes
        // 2025-04-04.
        const QDate today(2025, 4, 10);
        const QDate reference = today.addDays(-30);
        const QString file = pf.path(QStringLiteral("DataBase/演示.ddb"));
        QVERIFY(pf.makeSet(QStringLiteral("DataBase/演示.ddb")));
        {
            // A connection in its own scope, so the set file is closed again before the program
            // opens it.
            Database set(QStringLiteral("demo-prepare"));
            QVERIFY(set.open(file).ok);
            Query q(set);
            QVERIFY(q.exec(QStringLiteral(
                               "UPDATE Bill SET BillCreateTime = ?, BillRecordTime = ? WHERE BillIndex = 1"),
                           {reference, reference}) >= 0);
            QVERIFY(q.insert(QStringLiteral("Bill"),
                             {{"BillKind", QStringLiteral("销售出货单")},
                              {"BillCreateTime", QStringLiteral("2025-02-28")},
                              {"BillRecordTime", QStringLiteral("2025-03-01 09:30:00")}}) > 0);
            QVERIFY(q.insert(QStringLiteral("MoneyTable"),
                             {{"MoneyKind", QStringLiteral("财务收入单")},
                              {"MoneyCreateTime", QStringLiteral("2025-03-05")},
                              {"MoneyRecordTime", QStringLiteral("2025-03-05")}}) > 0);
        }
        // Sit the demonstration row on this file.
        Query m(pf.db());
        // Points the demonstration row at the prepared file instead of the template's own copy.
        QVERIFY(m.exec(QStringLiteral("UPDATE SoftData SET SoftDataPath = ? WHERE SoftDataName = ?"),
                       {QStringLiteral("[RunPath]\\DataBase\\演示.ddb"), kDemoName}) > 0);
        const qint64 index =
            m.scalar(QStringLiteral("SELECT SoftDataIndex FROM SoftData WHERE SoftDataName = ?"), {kDemoName})
                .toLongLong();
        const QString tipsBefore =
            m.scalar(QStringLiteral("SELECT SoftDataTips FROM SoftData WHERE SoftDataIndex = ?"), {index})
                .toString();
        // The [XXXX] marker in the tips is what marks the set as never opened.
        QVERIFY(tipsBefore.contains(QStringLiteral("[XXXX]")));

        Opened opened;
        Outcome o = open(pf.db(), pf.session, index, today, opened);
        QVERIFY2(o.ok, qPrintable(o.message));
        QVERIFY(opened.demo);
        QCOMPARE(opened.shiftedDays, 30);
        QCOMPARE(opened.captionSuffix, demoTips(tipsBefore, today));
        QVERIFY(!opened.captionSuffix.contains(QStringLiteral("[XXXX]")));
        QVERIFY(!opened.captionSuffix.contains(QStringLiteral("[YYYY]")));

        Query q(pf.db());
        QCOMPARE(q.scalar(QStringLiteral("SELECT BillCreateTime FROM Bill WHERE BillIndex > 1")).toString(),
                 QStringLiteral("2025-03-30"));
        QCOMPARE(q.scalar(QStringLiteral("SELECT BillRecordTime FROM Bill WHERE BillIndex > 1")).toString(),
                 QStringLiteral("2025-03-31 09:30:00"));
        // Bill row 1's record time is set to today's date.
        QCOMPARE(q.scalar(QStringLiteral("SELECT BillRecordTime FROM Bill WHERE BillIndex = 1")).toString(),
                 toSqlDate(today));
        QCOMPARE(q.scalar(QStringLiteral("SELECT MoneyCreateTime FROM MoneyTable WHERE MoneyIndex > 1"))
                     .toString(),
                 QStringLiteral("2025-04-04"));
        QCOMPARE(q.scalar(QStringLiteral("SELECT MoneyRecordTime FROM MoneyTable WHERE MoneyIndex > 1"))
                     .toString(),
                 QStringLiteral("2025-03-05"));

        // Second opening, even on a later day: the tips no longer hold [XXXX], nothing moves.
        QVERIFY(pf.db().open(pf.path(QStringLiteral("TallyHouse.MDB"))).ok);
        // Five days later the set no longer counts as a demonstration and no date moves.
        o = open(pf.db(), pf.session, index, today.addDays(5), opened);
        QVERIFY(o.ok);
        QVERIFY(!opened.demo);
        QCOMPARE(opened.shiftedDays, 0);
        Query q2(pf.db());
        QCOMPARE(q2.scalar(QStringLiteral("SELECT BillCreateTime FROM Bill WHERE BillIndex > 1")).toString(),
                 QStringLiteral("2025-03-30"));
    }

    // Two programs opening a never-opened demonstration set at the same moment
    // move its dates once.
    void demoShiftedOnceByTwoProcesses()
    {
        ProgramFolder pf;
        QVERIFY(pf.ok());
        const QString file = pf.path(QStringLiteral("DataBase/演示.ddb"));
        QVERIFY(pf.makeSet(QStringLiteral("DataBase/演示.ddb")));
        Database holder(QStringLiteral("demo-holder"));
        QVERIFY(holder.open(file).ok);
        Query q(holder);
        // Bill row 1 is 30 days before 2025-04-10, the day each child process uses, so a single
        // move is 30 days.
        QVERIFY(q.exec(QStringLiteral(
                           "UPDATE Bill SET BillRecordTime = ?, BillCreateTime = ? WHERE BillIndex = 1"),
                       {QDate(2025, 3, 11), QDate(2025, 3, 11)}) == 1);
        // Both start while another program holds the write lock, so both reach
        // the set before either can move anything.
        QList<QProcess *> shifters;
        {
            // While this transaction holds the write lock, neither child can move anything, so
            // both are started and reach the set first.
            Transaction busy(holder);
            QVERIFY(busy.active());
            for (int i = 0; i < 2; ++i) {
                auto *p = new QProcess(this);
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                // The variable makes the child copy of this program run shiftAsAnotherProcess
                // instead of the tests.
                env.insert(QStringLiteral("TH_TEST_SHIFT"), file);
                p->setProcessEnvironment(env);
                p->start(QCoreApplication::applicationFilePath(), {});
                // Waits for the child's "ready" line, so each child is running before the lock is
                // released.
                QVERIFY(p->waitForStarted() && p->waitForReadyRead(30000));
                shifters << p;
            }
        }
        int moved = 0;
        for (QProcess *p : shifters) {
            QVERIFY(p->waitForFinished(60000));
            const QStringList said = QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'));
            QVERIFY2(said.size() >= 2, qPrintable(said.join(QLatin1Char('|'))));
            // The second line is the child's day count, -1 on failure; only one child may move, so
            // the counts must add up to exactly 30.
            moved += said.at(1).toInt();
            delete p;
        }
        QCOMPARE(moved, 30);
        // The reference row itself moved once, from 2025-03-11 to 2025-04-10.
        QCOMPARE(q.scalar(QStringLiteral("SELECT BillCreateTime FROM Bill WHERE BillIndex = 1")).toString(),
                 QStringLiteral("2025-04-10"));
    }

    // A new set's file gets the permissions the user's new files get.
    void newSetFollowsTheUmask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("mode");
        // The expected mode is 0666 with the mask bits cleared, e.g. 0666 & ~022 = 0644 and 0666 &
        // ~077 = 0600.
        QTest::newRow("022") << 022 << 0644;
        QTest::newRow("077: private") << 077 << 0600;
        QTest::newRow("002: shared with the group") << 002 << 0664;
    }
    void newSetFollowsTheUmask()
    {
        QFETCH(int, mask);
        ProgramFolder pf;
        QVERIFY(pf.ok());
        // The umask is process-wide, so it is set only around create and restored before any check
        // can stop the test.
        const mode_t before = ::umask(mode_t(mask));
        const Outcome o = create(pf.db(), pf.session, input(QStringLiteral("新公司"), pf.session));
        ::umask(before);
        QVERIFY2(o.ok, qPrintable(o.message));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(pf.path(QStringLiteral("DataBase/新公司.ddb"))).constData(), &st) ==
                0);
        // Only the permission bits are compared with the expected mode.
        QTEST(int(st.st_mode & 0777), "mode");
    }

    // Without Bill row 1 there is no reference date, so nothing moves even though the tips hold
    // the marker.
    void demoWithoutReferenceRowOpensUnshifted()
    {
        ProgramFolder pf;
        QVERIFY(pf.ok());
        QVERIFY(pf.makeSet(QStringLiteral("DataBase/演示.ddb")));
        {
            Database set(QStringLiteral("demo-norow"));
            QVERIFY(set.open(pf.path(QStringLiteral("DataBase/演示.ddb"))).ok);
            Query q(set);
            QVERIFY(q.exec(QStringLiteral("DELETE FROM Bill WHERE BillIndex = 1")) == 1);
            QVERIFY(q.insert(QStringLiteral("Bill"), {{"BillKind", QStringLiteral("销售出货单")},
                                                      {"BillCreateTime", QStringLiteral("2025-02-28")}}) > 0);
        }
        const qint64 index =
            pf.addSetRow(kDemoName + QString(), QStringLiteral("[RunPath]\\DataBase\\演示.ddb"),
                         QStringLiteral("演示 [XXXX] - [YYYY]"));
        Query m(pf.db());
        // Deletes the template's own demonstration row, leaving exactly one row with that name,
        // the one just added.
        QVERIFY(m.exec(QStringLiteral("DELETE FROM SoftData WHERE SoftDataName = ? AND SoftDataIndex <> ?"),
                       {kDemoName, index}) == 1);
        Opened opened;
        const Outcome o = open(pf.db(), pf.session, index, QDate(2025, 4, 10), opened);
        QVERIFY2(o.ok, qPrintable(o.message));
        QCOMPARE(opened.shiftedDays, 0);
        Query q(pf.db());
        QCOMPARE(q.scalar(QStringLiteral("SELECT BillCreateTime FROM Bill WHERE BillIndex > 1")).toString(),
                 QStringLiteral("2025-02-28"));
    }

    // Tips without [XXXX] make the demonstration set open like any other, even 400 days ahead,
    // with the tips unchanged as caption.
    void demoNameWithoutMarkerOpensLikeAnySet()
    {
        ProgramFolder pf;
        QVERIFY(pf.ok());
        Query m(pf.db());
        QVERIFY(m.exec(QStringLiteral("UPDATE SoftData SET SoftDataTips = ? WHERE SoftDataName = ?"),
                       {QStringLiteral("普通提示"), kDemoName}) == 1);
        const qint64 index =
            m.scalar(QStringLiteral("SELECT SoftDataIndex FROM SoftData WHERE SoftDataName = ?"), {kDemoName})
                .toLongLong();
        Opened opened;
        const Outcome o = open(pf.db(), pf.session, index, QDate::currentDate().addDays(400), opened);
        QVERIFY(o.ok);
        QVERIFY(!opened.demo);
        QCOMPARE(opened.shiftedDays, 0);
        QCOMPARE(opened.captionSuffix, QStringLiteral("普通提示"));
    }
};

// Run with TH_TEST_SHIFT=<set file>, this program is another one opening the
// demonstration set: it says it is there, then how many days it moved.
static int shiftAsAnotherProcess(const QString &file)
{
    // Printed and flushed before the set is opened, since the parent waits for this line while it
    // holds the lock.
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    Database set(QStringLiteral("another-program"));
    int days = -1;
    // days stays -1 when the file cannot be opened and is reset to -1 when the shift fails, so a
    // failed child never adds a real count.
    if (set.open(file).ok && !shiftDemoDates(set, QDate(2025, 4, 10), days).ok)
        days = -1;
    // The day count is the second output line, which the parent reads.
    std::printf("%d\n", days);
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A child started with TH_TEST_SHIFT runs only the shift and exits, without running any test.
    if (qEnvironmentVariableIsSet("TH_TEST_SHIFT"))
        return shiftAsAnotherProcess(qEnvironmentVariable("TH_TEST_SHIFT"));
    TestAccountSets t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "tst_accountsets.moc"
