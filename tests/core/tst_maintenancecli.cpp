// Backup, restore and the check of a backup from a shell: exit codes, messages,
// and backups on read-only media.
#include "core/db/query.h"
#include "core/maintenance/maintenance.h"
#include "support/shellfolder.h"

#include <QDir>
#include <QProcess>
#include <QtTest>
#include <unistd.h>

using namespace th;
using th::shelltest::ProgramFolder;

namespace {

// Outcome of one program run: the exit code, or -1 when the process did not exit normally, and its
// standard output and error with surrounding blanks trimmed.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Runs the program; with `readOnly` set, that folder is read-only for it: a
// read-only bind mount in a namespace of its own for root (whom permissions do
// not stop), the folder's permissions for anyone else.
Run run(const QStringList &args, const QString &readOnly = {})
{
    // The program path is fixed at build time from TH_STAGE_DIR.
    const QString program = QStringLiteral(TH_STAGE_DIR "/tallyhouse");
    QProcess p;
    if (readOnly.isEmpty()) {
        p.start(program, args);
    } else if (::geteuid() == 0) {
        // For root, unshare -r -m starts a shell in its own user and mount namespace. "sh" fills
        // $0, so $1 is the folder: the shell binds the folder onto itself, remounts that bind
        // read-only, drops the folder with shift and execs the program with the remaining
        // arguments. The read-only mount exists only inside that namespace, so nothing has to be
        // undone afterwards.
        p.start(QStringLiteral("unshare"),
                QStringList{
                    "-rm", "sh", "-c",
                    "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && shift && exec \"$@\"",
                    "sh", readOnly, program} +
                    args);
    } else {
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
        p.start(program, args);
    }
    // Waits at most 120000 ms for the program.
    p.waitForFinished(120000);
    // Write permission is given back so later steps and the folder's cleanup can write there
    // again. This happens only in the non-root case, because the root case changed no permissions.
    if (!readOnly.isEmpty() && ::geteuid() != 0)
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A crashed run is reported as -1, which matches none of the exit codes the tests expect.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed(),
            QString::fromLocal8Bit(p.readAllStandardError()).trimmed()};
}

// Opens the file under its own connection name and returns the customer names with CustomerIndex
// above 1, in index order, joined by commas. "(cannot open)" makes the comparison fail with a
// readable value instead of an empty string.
QString namesIn(const QString &file)
{
    Database db(QStringLiteral("cli-read"));
    if (!db.open(file))
        return QStringLiteral("(cannot open)");
    Query q(db);
    QStringList names;
    const RowSet rows = q.fetch(
        QStringLiteral("SELECT CustomerName FROM Customer WHERE CustomerIndex > 1 ORDER BY CustomerIndex"));
    for (int i = 0; i < rows.size(); ++i)
        names << rows.value(i, QStringLiteral("CustomerName")).toString();
    return names.join(QLatin1Char(','));
}

// Inserts a customer of CustomerType 1 with the given name.
void addCustomer(Database &db, const QString &name)
{
    Query q(db);
    q.insert(QStringLiteral("Customer"), {{"CustomerName", name}, {"CustomerType", 1}});
}

} // namespace

class TestMaintenanceCli : public QObject {
    Q_OBJECT

private slots:
    // In each row, `customers` is the expected content of the working set after the run. Only the
    // successful restore leaves just the customer added before the backup. Every other row,
    // including the refused restore, leaves both customers.
    void commands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");      // the first line of what it says
        QTest::addColumn<QString>("customers"); // of the set afterwards
        QTest::newRow("backup") << "backup" << 0 << "恭喜您，数据库备份成功"
                                << "备份里的,之后的";
        QTest::newRow("check of a backup on read-only media") << "check" << 0 << "可以用来恢复：%1"
                                                              << "备份里的,之后的";
        QTest::newRow("restore from read-only media")
            << "restore" << 0 << "恭喜您，数据库恢复成功，请重新启动软件"
            << "备份里的";
        // A restore while another connection holds the set must be refused with exit code 1.
        QTest::newRow("restore while another window holds the set")
            << "restore in use" << 1 << "帐套正在另一个窗口中使用，请先关闭其他使用该帐套的窗口，再恢复数据"
            << "备份里的,之后的";
        QTest::newRow("check of a crafted file") << "check crafted" << 0 << "可以用来恢复：%1"
                                                 << "备份里的,之后的";
        // The program's master list file is not a set, so the check names the missing table bill
        // and exits 1.
        QTest::newRow("check of the master list")
            << "check master" << 1 << "所选文件不是本软件的帐套数据库，不能用来恢复数据（缺少数据表 bill）"
            << "备份里的,之后的";
        // Missing arguments give exit code 2 and usage text on standard error.
        QTest::newRow("restore without a set") << "usage restore" << 2 << "用法："
                                               << "备份里的,之后的";
        QTest::newRow("backup without an output") << "usage backup" << 2 << "用法："
                                                  << "备份里的,之后的";
    }
    void commands()
    {
        QFETCH(QString, command);
        QFETCH(int, code);
        QFETCH(QString, said);
        QFETCH(QString, customers);
        ProgramFolder pf;
        QVERIFY(pf.ok());
        const QString set = pf.path(QStringLiteral("DataBase/甲.ddb"));
        QVERIFY(pf.makeSet(QStringLiteral("DataBase/甲.ddb")));
        // The folder standing in for removable media; check and restore runs get it read-only.
        const QString media = pf.path(QStringLiteral("光盘"));
        QVERIFY(QDir().mkpath(media));
        // Not const, because the "check master" row points it at another file.
        QString backupFile = media + QStringLiteral("/b.ddb");
        {
            // The backup is taken between the two inserts, so it holds only the first customer
            // while the set holds both. The scope closes the connection before the program runs.
            Database db(QStringLiteral("cli-set"));
            QVERIFY(db.open(set).ok);
            addCustomer(db, QStringLiteral("备份里的"));
            QVERIFY(maintenance::backup(db, backupFile).ok);
            addCustomer(db, QStringLiteral("之后的"));
        }
        if (command == QLatin1String("check crafted")) {
            // Adds a trigger to the backup that would empty Customer on any insert into Store. The
            // check must report it as content that does not belong to a set.
            Database db(QStringLiteral("cli-crafted"));
            QVERIFY(db.open(backupFile).ok);
            Query q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON Store BEGIN "
                                          "DELETE FROM Customer; END")) >= 0);
        }
        // Points the check at the program's master list file instead of a backup.
        if (command == QLatin1String("check master"))
            backupFile = pf.path(QStringLiteral("TallyHouse.MDB"));
        // A backup in WAL form, as the program leaves its files.
        {
            Database db(QStringLiteral("cli-wal"));
            QVERIFY(db.open(backupFile).ok);
        }
        const QStringList mediaBefore = QDir(media).entryList(QDir::Files | QDir::Hidden);
        Database holder(QStringLiteral("cli-holder"));
        if (command == QLatin1String("restore in use"))
            QVERIFY(holder.open(set).ok);

        // --folder makes the program use the temporary program folder.
        const QStringList folder{QStringLiteral("--folder"), pf.folder()};
        Run r;
        // Only check and restore runs get a read-only folder. The backup writes outside the media,
        // and the usage runs stop before touching any file.
        if (command == QLatin1String("backup"))
            r = run(QStringList{"--backup", "--set", set, pf.path(QStringLiteral("out.ddb"))} + folder);
        else if (command.startsWith(QLatin1String("check")))
            r = run(QStringList{"--check", backupFile} + folder, media);
        else if (command.startsWith(QLatin1String("restore")))
            r = run(QStringList{"--restore", backupFile, "--set", set} + folder, media);
        else if (command == QLatin1String("usage restore"))
            r = run({QStringLiteral("--restore"), backupFile});
        else
            r = run({QStringLiteral("--backup"), QStringLiteral("--set"), set});
        holder.close();

        QCOMPARE(r.code, code);
        // Success text is read from standard output and failures from standard error, and only the
        // first line is compared. For the check row, that line is the fixed text followed by the
        // native path of the backup.
        const QString text = code == 0 ? r.out : r.err;
        QCOMPARE(text.section(QLatin1Char('\n'), 0, 0), said.arg(QDir::toNativeSeparators(backupFile)));
        QCOMPARE(namesIn(set), customers);
        QCOMPARE(QDir(media).entryList(QDir::Files | QDir::Hidden), mediaBefore);
        // The program's own backup is taken after both inserts, so it holds both customers.
        if (command == QLatin1String("backup"))
            QCOMPARE(namesIn(pf.path(QStringLiteral("out.ddb"))), QStringLiteral("备份里的,之后的"));
        if (command == QLatin1String("check crafted"))
            QVERIFY2(r.out.endsWith(QStringLiteral("备份文件中以下不属于帐套的内容没有恢复：触发器 wipe")),
                     qPrintable(r.out));
        if (command == QLatin1String("check"))
            QVERIFY2(r.out.contains(QStringLiteral("\n  Customer 2\n")) &&
                         r.out.endsWith(QStringLiteral("没有不属于帐套的内容。")),
                     qPrintable(r.out));
        if (command == QLatin1String("restore")) {
            // A restore keeps the replaced set in the 数据库备份 folder: exactly one file, holding both
            // customers, i.e. the set as it was before the restore.
            const QStringList kept = QDir(pf.path(QStringLiteral("数据库备份"))).entryList(QDir::Files);
            QCOMPARE(kept.size(), 1);
            QCOMPARE(namesIn(pf.path(QStringLiteral("数据库备份/")) + kept.first()),
                     QStringLiteral("备份里的,之后的"));
        }
        // A refused restore must not even create that folder.
        if (command == QLatin1String("restore in use"))
            QVERIFY(!QFileInfo::exists(pf.path(QStringLiteral("数据库备份"))));
    }

    // A report reads a set on read-only media as well.
    void reportFromReadOnlyMedia()
    {
        // The set itself lies on the read-only media here. The CSV goes outside it, and the media
        // listing must stay unchanged.
        ProgramFolder pf;
        QVERIFY(pf.ok());
        QVERIFY(QDir().mkpath(pf.path(QStringLiteral("光盘"))));
        QVERIFY(pf.makeSet(QStringLiteral("光盘/甲.ddb")));
        {
            Database db(QStringLiteral("cli-report"));
            QVERIFY(db.open(pf.path(QStringLiteral("光盘/甲.ddb"))).ok);
            addCustomer(db, QStringLiteral("光盘客户"));
        }
        const QStringList before =
            QDir(pf.path(QStringLiteral("光盘"))).entryList(QDir::Files | QDir::Hidden);
        const Run r = run({QStringLiteral("--report"), QStringLiteral("partners"), QStringLiteral("--set"),
                           pf.path(QStringLiteral("光盘/甲.ddb")), QStringLiteral("--csv"),
                           pf.path(QStringLiteral("p.csv"))},
                          pf.path(QStringLiteral("光盘")));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(ProgramFolder::bytes(pf.path(QStringLiteral("p.csv"))).contains("光盘客户"));
        QCOMPARE(QDir(pf.path(QStringLiteral("光盘"))).entryList(QDir::Files | QDir::Hidden), before);
    }

    void helpNamesTheCommands()
    {
        const Run r = run({QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        // Each usage line must appear verbatim in the help output.
        for (const char *line : {"  tallyhouse --backup --set 帐套 输出.ddb [--folder 程序目录]",
                                 "  tallyhouse --restore 备份文件 --set 帐套文件 [--folder 程序目录]",
                                 "  tallyhouse --check 备份文件 [--folder 程序目录]"})
            QVERIFY2(r.out.contains(QString::fromUtf8(line)), line);
    }
};

QTEST_GUILESS_MAIN(TestMaintenanceCli)
#include "tst_maintenancecli.moc"
