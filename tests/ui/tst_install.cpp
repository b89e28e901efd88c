// Installing into a prefix: the program folder, the launcher, the desktop menu
// entry and the icon land where a Linux desktop finds them, and the installed
// launcher runs the program on a program folder of the user's own.
#include "core/db/database.h"
#include "core/db/query.h"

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
};

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
