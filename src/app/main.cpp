// TallyHouse: book-keeping for a small trading business.
#include "app/batchprint.h"
#include "app/historycommand.h"
#include "app/importcommand.h"
#include "app/labelscommand.h"
#include "app/maintenancecommand.h"
#include "app/reportcommand.h"
#include "core/common/log.h"
#include "core/db/database.h"
#include "core/history/journal.h"
#include "core/session/session.h"
#include "ui/main/tformmain.h"
#include "ui/shared/appcontext.h"
#include "ui/shared/chineselocale.h"
#include "ui/shared/prompt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace {

bool displayAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return true;
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

// Takes the options every command shares out of the arguments: --verbose (the
// trace also goes to standard error) and --version.
struct CommonOptions {
    bool verbose = false;
    bool version = false;
};

CommonOptions takeCommonOptions(int &argc, char **argv)
{
    CommonOptions o;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--verbose")
            o.verbose = true;
        else if (arg == "--version")
            o.version = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    const CommonOptions common = takeCommonOptions(argc, argv);
    if (common.version) {
        std::printf("TallyHouse %s\n", TH_VERSION);
        return 0;
    }
    // Every run leaves its trace in the user's data folder; Qt's own warnings go
    // there too, so that a scheduled job prints only the program's messages.
    th::logging::install(common.verbose);
    nameCommandForJournal(argc, argv);
    if (const auto code = runHistoryCommand(argc, argv))
        return *code;
    if (const auto code = runImportCommand(argc, argv))
        return *code;
    if (const auto code = runReportCommand(argc, argv))
        return *code;
    if (const auto code = runBatchCommand(argc, argv))
        return *code;
    if (const auto code = runMaintenanceCommand(argc, argv))
        return *code;
    if (const auto code = runLabelsCommand(argc, argv))
        return *code;
    if (!displayAvailable()) {
        const QString text = QStringLiteral("塔利进销存需要图形界面，但没有找到显示器（未设置 DISPLAY）。\n"
                                            "请在桌面环境中启动，或在虚拟显示器中启动：\n"
                                            "  xvfb-run -a %1\n"
                                            "不开窗口写出报表：%1 --help\n")
                                 .arg(QString::fromLocal8Bit(argv[0]));
        std::fputs(text.toLocal8Bit().constData(), stderr);
        return 1;
    }
    th::preferChineseSystemDates();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TallyHouse"));
    th::useChineseFont();

    // Dates, standard buttons and dialogs in Chinese, like the rest of the program,
    // whatever the system's locale.
    th::useChineseLocale(app);
    // The change journal names the window a change is made in: the modal dialog
    // in front, else the active window; by the name a window gives itself for
    // that (a bill window by its kind of bill), else by its title.
    th::history::setUser({});
    th::history::setOrigin({});
    th::history::setOriginSource([] {
        if (QThread::currentThread() != qApp->thread())
            return QString();
        const QWidget *w = QApplication::activeModalWidget();
        if (!w)
            w = QApplication::activeWindow();
        if (!w)
            return QString();
        const QString named = w->property("journalOrigin").toString();
        return named.isEmpty() ? w->windowTitle() : named;
    });

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption folderOpt(QStringLiteral("folder"),
                                 QStringLiteral("Program folder (databases, Frf, Res)."),
                                 QStringLiteral("path"));
    parser.addOption(folderOpt);
    parser.process(app);

    th::Session session;
    session.setProgramFolder(parser.isSet(folderOpt) ? parser.value(folderOpt)
                                                     : QCoreApplication::applicationDirPath());
    {
        // The program's icon on its windows, and the desktop entry it belongs to.
        QIcon icon;
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            icon.addFile(session.programFolder + QStringLiteral("Res/TallyHouse-%1.png").arg(size),
                         QSize(size, size));
        QApplication::setWindowIcon(icon);
        QGuiApplication::setDesktopFileName(QStringLiteral("tallyhouse"));
    }
    th::Database db;
    th::MessageBoxPrompt prompt;
    th::AppContext ctx{db, session, prompt};
    db.setPassword(ctx.settings().value(th::keys::kDatabasePassword));

    // The main window runs the start-up: master database, account set, navigator.
    // Leaving the chooser or the navigator ends the program with no window left.
    th::TFormMain w(ctx);
    if (!w.startUp())
        return 0;
    w.show();
    return app.exec();
}
