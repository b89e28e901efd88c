// Installing into a prefix: the program folder, the launcher, the desktop menu
// entry and the icon land where a Linux desktop finds them, and the installed
// launcher runs the program on a program folder of the user's own.
#include "core/db/database.h"
#include "core/db/query.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace th;

namespace {

const QString kBuild = QStringLiteral(TH_STAGE_DIR "/..");

int run(const QString &program, const QStringList &args, QString *output = nullptr,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(300000))
        return -1;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

private slots:
    void installsMenuEntryIconAndLauncher()
    {
        QTemporaryDir dir;
        const QString prefix = dir.filePath(QStringLiteral("prefix"));
        QString out;
        QCOMPARE(run(QStringLiteral("cmake"),
                     {QStringLiteral("--install"), kBuild, QStringLiteral("--prefix"), prefix}, &out),
                 0);

        const QString launcher = prefix + QStringLiteral("/bin/tallyhouse");
        QVERIFY2(QFileInfo(launcher).isExecutable(), qPrintable(out));
        QVERIFY(QFileInfo(prefix + QStringLiteral("/lib/tallyhouse/tallyhouse")).isExecutable());
        for (const char *f : {"TallyHouse.MDB", "TallyShare.dll", "DataBase/软件演示帐套.ddb", "Frf/Bill.frf",
                              "Res/BannerLogin.png", "Help.html"})
            QVERIFY2(QFile::exists(prefix + QStringLiteral("/share/tallyhouse/") + QString::fromUtf8(f)), f);

        // The menu entry: valid, naming the launcher by its full path and the icon by its theme name.
        const QString entry = prefix + QStringLiteral("/share/applications/tallyhouse.desktop");
        QVERIFY(QFile::exists(entry));
        QSettings desktop(entry, QSettings::IniFormat);
        desktop.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(desktop.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
        QCOMPARE(desktop.value(QStringLiteral("Exec")).toString(), launcher);
        QCOMPARE(desktop.value(QStringLiteral("Icon")).toString(), QStringLiteral("tallyhouse"));
        QVERIFY(desktop.value(QStringLiteral("Categories")).toString().contains(QStringLiteral("Office")));
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        QVERIFY2(!validator.isEmpty(),
                 "desktop-file-validate (desktop-file-utils) is installed by the deps script");
        QCOMPARE(run(validator, {entry}, &out), 0);
        QVERIFY2(out.trimmed().isEmpty() || !out.contains(QStringLiteral("error")), qPrintable(out));

        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QImage icon(prefix +
                              QStringLiteral("/share/icons/hicolor/%1x%1/apps/tallyhouse.png").arg(size));
            QCOMPARE(icon.size(), QSize(size, size));
        }

        // The launcher gives the user a program folder of their own, filled from
        // the installed one, and the program works on it.
        const QString data = dir.filePath(QStringLiteral("data"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        const QString set = data + QStringLiteral("/TallyHouse/DataBase/软件演示帐套.ddb");
        // A usage error still copies the folder and says how to call the program.
        QCOMPARE(run(launcher, {QStringLiteral("--print-bill")}, &out, env), 2);
        QVERIFY(QFile::exists(set));
        QVERIFY(QFile::exists(data + QStringLiteral("/TallyHouse/Frf/Bill.frf")));
        qint64 bill = 0;
        {
            Database db(QStringLiteral("install-probe"));
            QVERIFY(db.open(set).ok);
            Query q(db);
            bill =
                q.scalar(QStringLiteral("SELECT min(BillIndex) FROM Bill WHERE BillIndex > 1")).toLongLong();
        }
        QVERIFY(bill > 1);
        const QString pdf = dir.filePath(QStringLiteral("bill.pdf"));
        QCOMPARE(
            run(launcher,
                {QStringLiteral("--print-bill"), set, QString::number(bill), QStringLiteral("--pdf"), pdf},
                &out, env),
            0);
        QVERIFY2(QFileInfo(pdf).size() > 1000, qPrintable(out));
    }

    // A new version reaches users: shipped pictures, the blank set and the help
    // page are read from the installed folder; a template the user never changed
    // follows the new version, one the user changed (or made) stays theirs.
    void upgradeReachesUsers_data()
    {
        QTest::addColumn<QString>("before"); // the user's Frf/Money.frf before the upgrade
        QTest::addColumn<bool>("earlier");   // `before` is a version an earlier release shipped
        QTest::addColumn<bool>("followed");  // replaced by the new version's template
        QTest::newRow("copy never changed") << QStringLiteral("@shipped@") << false << true;
        QTest::newRow("changed by the user") << QStringLiteral("@shipped@; 我的格式\n") << false << false;
        QTest::newRow("copy of an earlier release") << QStringLiteral("; 旧版本\n") << true << true;
        QTest::newRow("removed by the user") << QString() << false << true;
    }
    void upgradeReachesUsers()
    {
        QFETCH(QString, before);
        QFETCH(bool, earlier);
        QFETCH(bool, followed);
        QTemporaryDir dir;
        const QString prefix = dir.filePath(QStringLiteral("prefix"));
        QString out;
        QCOMPARE(run(QStringLiteral("cmake"),
                     {QStringLiteral("--install"), kBuild, QStringLiteral("--prefix"), prefix}, &out),
                 0);
        const QString launcher = prefix + QStringLiteral("/bin/tallyhouse");
        const QString share = prefix + QStringLiteral("/share/tallyhouse/");
        const QString data = dir.filePath(QStringLiteral("data/TallyHouse/"));
        const QString config = dir.filePath(QStringLiteral("config/TallyHouse/"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));

        // An earlier version's user folder: copies of everything, settings beside them.
        QVERIFY(QDir().mkpath(data + QStringLiteral("Res")));
        QVERIFY(QDir().mkpath(data + QStringLiteral("Frf")));
        const QByteArray shipped = readAll(share + QStringLiteral("Frf/Money.frf"));
        QVERIFY(!shipped.isEmpty());
        writeAll(data + QStringLiteral("Res/BannerLogin.png"), "old picture");
        writeAll(data + QStringLiteral("TallyShare.dll"), "old blank set");
        writeAll(data + QStringLiteral("TallyHouse.ini"), "[TallyHouse]\n打印方式=横向\n");
        writeAll(data + QStringLiteral("Frf/Mine.frf"), "; 自己的模板\n");
        QByteArray mine;
        if (!before.isNull()) {
            mine = before.toUtf8().replace("@shipped@", shipped);
            writeAll(data + QStringLiteral("Frf/Money.frf"), mine);
        }
        if (earlier) {
            QFile list(share + QStringLiteral("shipped-earlier.sha256"));
            QVERIFY(list.open(QIODevice::Append));
            list.write(QCryptographicHash::hash(mine, QCryptographicHash::Sha256).toHex() + " Money.frf\n");
        }
        // The first start of this version, then a new version's template.
        QCOMPARE(run(launcher, {QStringLiteral("--print-bill")}, &out, env), 2);
        const QByteArray next = shipped + "; 新版本\n";
        writeAll(share + QStringLiteral("Frf/Money.frf"), next);
        QCOMPARE(run(launcher, {QStringLiteral("--print-bill")}, &out, env), 2);

        QCOMPARE(readAll(data + QStringLiteral("Frf/Money.frf")), followed ? next : mine);
        QCOMPARE(readAll(data + QStringLiteral("Frf/Mine.frf")), QByteArray("; 自己的模板\n"));
        QCOMPARE(readAll(data + QStringLiteral("Frf/Bill.frf")),
                 readAll(share + QStringLiteral("Frf/Bill.frf")));
        for (const char *item : {"Res", "TallyShare.dll", "Help.html"})
            QCOMPARE(QFileInfo(data + QString::fromUtf8(item)).canonicalFilePath(),
                     QFileInfo(share + QString::fromUtf8(item)).canonicalFilePath());
        QVERIFY(QFileInfo(data + QStringLiteral("Res/BannerLogin.png")).size() > 1000);
        // Settings moved to the settings folder; the books stay the user's.
        QVERIFY(!QFile::exists(data + QStringLiteral("TallyHouse.ini")));
        QVERIFY(readAll(config + QStringLiteral("TallyHouse.ini")).contains("横向"));
        QVERIFY(QFileInfo(data + QStringLiteral("TallyHouse.MDB")).isFile());
        QVERIFY(!QFileInfo(data + QStringLiteral("TallyHouse.MDB")).isSymLink());
    }

private:
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeAll(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
