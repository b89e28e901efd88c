/*
 * Runs the bill-printing commands without a window. runBatchCommand looks for --print-bill or
 * --print-money and checks the rest of the command line: a set file, a numeric bill index above 1,
 * and exactly one destination. It then starts a headless application, opens the account set and
 * passes the database to the goods or the money bill printer. startHeadlessApplication is also
 * used by the other shell commands; it chooses the offscreen platform when no display variable is
 * set. A usage error exits 2; a refused index or a failure to open or print exits 1.
 */
#include "app/batchprint.h"

#include "core/db/database.h"
#include "report/billprint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace {

// Shown on standard error when the arguments are incomplete or contradictory; the caller then
// returns exit code 2.
void usage()
{
    std::fprintf(stderr, "usage: tallyhouse --print-bill <account set> <bill index> (--pdf <file> | --print) "
                         "[--folder <program "
                         "folder>]\n"
                         "       tallyhouse --print-money <account set> <money index> (--pdf <file> | "
                         "--print) [--folder <program "
                         "folder>]\n"
                         "  --pdf <file>  write the bill as a PDF file\n"
                         "  --print       print the bill on the default printer\n");
}

// True only when none of the three variables is set, so a platform the user chose explicitly is
// never overridden.
bool noDisplay()
{
    return qgetenv("QT_QPA_PLATFORM").isEmpty() && qgetenv("DISPLAY").isEmpty() &&
           qgetenv("WAYLAND_DISPLAY").isEmpty();
}

} // namespace

std::unique_ptr<QGuiApplication> startHeadlessApplication()
{
    // When an application already exists it is kept, and the empty pointer tells the caller there
    // is nothing of its own to destroy.
    if (QCoreApplication::instance())
        return {};
    if (noDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps referring to argc and argv for as long as it lives, so they are static
    // rather than locals that would vanish when this function returns.
    static int appArgc = 1;
    static char appName[] = "tallyhouse";
    static char *appArgv[] = {appName, nullptr};
    return std::make_unique<QGuiApplication>(appArgc, appArgv);
}

std::optional<int> runBatchCommand(int argc, char **argv)
{
    int command = -1; // 0 goods bill, 1 money bill
    QString setPath, indexText, pdfPath, folder;
    bool toPrinter = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // The next argument is consumed only when one exists; otherwise the target stays empty,
        // and the checks below reject an empty set path or an unparsable index.
        auto next = [&](QString &out) {
            if (i + 1 < argc)
                out = QString::fromLocal8Bit(argv[++i]);
        };
        if (arg == QLatin1String("--print-bill") || arg == QLatin1String("--print-money")) {
            // If both command flags appear, the last one wins and its two values overwrite the
            // earlier ones.
            command = arg == QLatin1String("--print-bill") ? 0 : 1;
            next(setPath);
            next(indexText);
        } else if (arg == QLatin1String("--pdf")) {
            next(pdfPath);
        } else if (arg == QLatin1String("--print")) {
            toPrinter = true;
        } else if (arg == QLatin1String("--folder")) {
            next(folder);
        }
    }
    // No bill command was given, so nullopt lets main try the next command.
    if (command < 0)
        return std::nullopt;
    bool numberOk = false;
    const qint64 index = indexText.toLongLong(&numberOk);
    // Exactly one destination: a PDF file or the default printer.
    if (setPath.isEmpty() || !numberOk || pdfPath.isEmpty() == !toPrinter) {
        // Reached when both or neither destination is given: with --pdf a.pdf --print,
        // pdfPath.isEmpty() is false and !toPrinter is false, so the test is true.
        usage();
        return 2;
    }
    // Row 1 of the bill tables belongs to the blank account set: it is no bill.
    if (index <= 1) {
        std::fprintf(stderr, "%s\n",
                     QStringLiteral("序号 %1 不是单据（序号 1 是帐套的保留记录），请给出大于 1 的单据序号")
                         .arg(index)
                         .toLocal8Bit()
                         .constData());
        return 1;
    }

    // Started only after the arguments have passed their checks, so a usage error never creates an
    // application.
    const std::unique_ptr<QGuiApplication> app = startHeadlessApplication();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();

    int code = 0;
    {
        // The database lives only in this block, so it is closed and destroyed before the exit
        // code is returned.
        th::Database db(QStringLiteral("batchprint"));
        th::Outcome o = db.open(QFileInfo(setPath).absoluteFilePath());
        if (o) {
            // With the printer chosen, pdfPath is empty but is still passed on to the printer
            // call.
            const auto output = toPrinter ? th::report::Output::DefaultPrinter : th::report::Output::Pdf;
            o = command == 0 ? th::report::printGoodsBill(db, folder, index, output, pdfPath)
                             : th::report::printMoneyBill(db, folder, index, output, pdfPath);
        }
        // A failure to open the set and a failure to print both end here; the outcome's message
        // goes to standard error and the exit code becomes 1.
        if (!o) {
            std::fprintf(stderr, "%s\n", o.message.toLocal8Bit().constData());
            code = 1;
        }
        db.close();
    }
    return code;
}
