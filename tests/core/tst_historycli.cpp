// tallyhouse --verify-history: exit 0 with the count when the chain holds, 1
// naming the first entry edited by hand, 2 on a usage error; and the journal's
// own entry for a backup made from the command line.
#include "core/db/query.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace th;

namespace {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Runs the staged tallyhouse binary and waits up to two minutes. A crash gives code -1, which
// matches none of the expected exits 0, 1 or 2. Both outputs are trimmed, so the expected texts
// carry no trailing newline.
Run run(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(TH_STAGE_DIR "/tallyhouse"), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed(),
            QString::fromLocal8Bit(p.readAllStandardError()).trimmed()};
}

} // namespace

class TestHistoryCli : public QObject {
    Q_OBJECT

private slots:
    void verifyNamesTheEditedEntry_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("start");
        QTest::newRow("untouched") << QString() << 0 << "操作日志校验通过：共 2 条记录";
        QTest::newRow("a label edited") << "UPDATE History SET HistoryLabel = 'x.ddb' WHERE HistorySeq = 1"
                                        << 1 << "操作日志第 1 条记录（";
        QTest::newRow("the first entry deleted")
            << "DELETE FROM History WHERE HistorySeq = 1" << 1
            << "操作日志第 1 条记录在程序之外被删除了（其后一条：第 2 条";
    }
    void verifyNamesTheEditedEntry()
    {
        QFETCH(QString, edit);
        QFETCH(int, code);
        QFETCH(QString, start);
        QTemporaryDir dir;
        const QString set = dir.filePath(QStringLiteral("set.ddb"));
        QVERIFY(QFile::copy(QStringLiteral(TH_STAGE_DIR "/TallyShare.dll"), set));
        // The copy may keep a read-only mode; owner read and write let both backups record their
        // journal entries and let the edit below change the History table.
        QFile(set).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // Two backups write journal entries 1 and 2. That is why the untouched row counts 2, and
        // why deleting entry 1 still leaves entry 2 to be named.
        for (const char *name : {"a.ddb", "b.ddb"})
            QCOMPARE(run({"--backup", "--set", set, dir.filePath(QString::fromLatin1(name))}).code, 0);
        {
            // The inner scope ends q and db before the verify run opens the same file.
            Database db(QStringLiteral("cli-edit"));
            QVERIFY(db.open(set));
            Query q(db);
            QCOMPARE(
                q.scalar(QStringLiteral("SELECT HistoryAction FROM History WHERE HistorySeq = 1")).toString(),
                QStringLiteral("备份"));
            QCOMPARE(
                q.scalar(QStringLiteral("SELECT HistoryOrigin FROM History WHERE HistorySeq = 1")).toString(),
                QStringLiteral("命令行 --backup"));
            // An empty edit is the untouched case. For the others, exec must report more than
            // zero, so an edit that matched no entry fails here instead of passing as untouched.
            if (!edit.isEmpty())
                QVERIFY(q.exec(edit) > 0);
        }
        const Run r = run({"--verify-history", "--set", set});
        QCOMPARE(r.code, code);
        // A chain that holds is reported on standard output and a broken one on standard error.
        // Only the start is compared, because the message goes on past it.
        const QString said = code == 0 ? r.out : r.err;
        QVERIFY2(said.startsWith(start), qPrintable(said));
    }

    void usage()
    {
        const Run r = run({"--verify-history"});
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err, QStringLiteral("用法：tallyhouse --verify-history --set 帐套"));
    }
};

QTEST_GUILESS_MAIN(TestHistoryCli)
#include "tst_historycli.moc"
