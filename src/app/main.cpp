// TallyHouse: book-keeping for a small trading business.
#include "app/batchprint.h"
#include "core/db/database.h"
#include "core/session/session.h"
#include "ui/shared/appcontext.h"
#include "ui/shared/prompt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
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

} // namespace

int main(int argc, char **argv)
{
    if (const auto code = runBatchCommand(argc, argv))
        return *code;
    if (!displayAvailable()) {
        std::fprintf(stderr,
                     "TallyHouse needs a graphical display, and none was found (DISPLAY is not set).\n"
                     "Start it on a desktop session, or under a virtual display with:\n"
                     "  xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TallyHouse"));

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption folderOpt(QStringLiteral("folder"), QStringLiteral("Program folder (databases, Frf, Res)."),
                                 QStringLiteral("path"));
    parser.addOption(folderOpt);
    parser.process(app);

    th::Session session;
    session.setProgramFolder(parser.isSet(folderOpt) ? parser.value(folderOpt)
                                                     : QCoreApplication::applicationDirPath());
    th::Database db;
    th::MessageBoxPrompt prompt;
    th::AppContext ctx{db, session, prompt};
    Q_UNUSED(ctx);

    QMainWindow w;
    w.setWindowTitle(QStringLiteral("塔利进销存"));
    w.setCentralWidget(new QLabel(QStringLiteral("塔利进销存")));
    w.resize(1024, 742);
    w.show();
    return app.exec();
}
