/*
 * Prints price labels for listed products, or for the products on a bill, without a window.
 * runLabelsCommand returns nullopt unless --labels appears, then parses the options and checks
 * them. It needs a set, exactly one of --product or --bill, a template, exactly one of --pdf or
 * --print, and whole numbers for start and copies. It then opens the set read-only, collects the
 * label rows and passes a LabelRequest to the label printer. Usage errors exit 2; a missing set
 * file or a failure to open, collect or print exits 1.
 */
#include "app/labelscommand.h"

#include "app/batchprint.h"
#include "core/db/database.h"
#include "core/db/serverlocation.h"
#include "core/products/labels.h"
#include "report/labelprint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace {

void say(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// out receives toInt's result even when parsing fails (0 then), so only the return value shows
// whether the text was a number.
bool wholeNumber(const QString &text, int &out)
{
    bool ok = false;
    out = text.toInt(&ok);
    return ok;
}

} // namespace

std::optional<int> runLabelsCommand(int argc, char **argv)
{
    bool wanted = false;
    for (int i = 1; i < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--labels"))
            wanted = true;
    if (!wanted)
        return std::nullopt;

    // --start and --copies default to "1" when they are not given.
    QString setPath, billText, templateName, startText = QStringLiteral("1"),
                                             copiesText = QStringLiteral("1");
    QString pdf, folder;
    QStringList products, unknown;
    bool print = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // A flag with nothing after it is counted as unknown, which gives exit code 2.
        auto value = [&](QString &out) {
            if (i + 1 < argc)
                out = QString::fromLocal8Bit(argv[++i]);
            else
                unknown << arg;
        };
        // --labels only selects this command and takes no value.
        if (arg == QLatin1String("--labels"))
            continue;
        if (arg == QLatin1String("--set"))
            value(setPath);
        else if (arg == QLatin1String("--product")) {
            QString p;
            value(p);
            // Each --product adds one product number, so several can be given.
            products << p;
        } else if (arg == QLatin1String("--bill"))
            value(billText);
        else if (arg == QLatin1String("--template"))
            value(templateName);
        else if (arg == QLatin1String("--start"))
            value(startText);
        else if (arg == QLatin1String("--copies"))
            value(copiesText);
        else if (arg == QLatin1String("--pdf"))
            value(pdf);
        else if (arg == QLatin1String("--print"))
            print = true;
        else if (arg == QLatin1String("--folder"))
            value(folder);
        else
            unknown << arg;
    }
    if (!unknown.isEmpty()) {
        say(QStringLiteral("无法识别的参数：%1（tallyhouse --help 查看用法）")
                .arg(unknown.join(QLatin1Char(' '))));
        return 2;
    }
    if (setPath.isEmpty()) {
        say(QStringLiteral("请用 --set 指定帐套文件"));
        return 2;
    }
    // True when both or neither are given, so --product 1001 together with --bill 5 is refused.
    if (products.isEmpty() == billText.isEmpty()) {
        say(QStringLiteral("请用 --product 货品编号（可写多个）或 --bill 单据序号 指定要打印标签的货品"));
        return 2;
    }
    if (templateName.isEmpty()) {
        say(QStringLiteral("请用 --template 指定标签模板，例如 Label3x8"));
        return 2;
    }
    // True when both or neither output is given; exactly one of --pdf and --print must appear.
    if (pdf.isEmpty() == !print) {
        say(QStringLiteral("请指定一个输出：--pdf 文件 或 --print"));
        return 2;
    }
    th::report::LabelRequest request;
    qint64 bill = 0;
    // bill is assigned only when --bill was given, and it must parse to more than 1; a non-number
    // parses to 0 and is refused together with bad start or copies values.
    if (!wholeNumber(startText, request.start) || !wholeNumber(copiesText, request.copies) ||
        (!billText.isEmpty() && (bill = billText.toLongLong()) <= 1)) {
        say(QStringLiteral("--start、--copies 和 --bill 要写整数"));
        return 2;
    }
    const bool onServer = th::ServerLocation::isServerText(setPath);
    // The same QFileInfo serves the existence check and, later, the absolute path to open.
    const QFileInfo setInfo(setPath);
    if (!onServer && !setInfo.isFile()) {
        say(QStringLiteral("帐套文件不存在：%1").arg(setPath));
        return 1;
    }
    const std::unique_ptr<QGuiApplication> app = startHeadlessApplication();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    // A relative --folder is resolved against the current directory and given a trailing "/".
    request.programFolder = QDir(folder).absolutePath() + QLatin1Char('/');
    request.templateName = templateName;

    th::Database db(QStringLiteral("headless-labels"));
    db.setReadOnly(true);
    th::Outcome o = db.open(onServer ? setPath : setInfo.absoluteFilePath());
    if (o && !db.hasTable(QStringLiteral("Product")))
        o = th::Outcome::fail(QStringLiteral("文件“%1”不是塔利进销存的帐套").arg(setPath));
    // With no products named, the rows come from the bill; either lookup can turn o into a
    // failure, which skips printing.
    if (o)
        request.rows =
            products.isEmpty() ? th::labels::forBill(db, bill, o) : th::labels::forProducts(db, products, o);
    if (o)
        o = th::report::printLabels(
            request, print ? th::report::Output::DefaultPrinter : th::report::Output::Pdf, pdf);
    // The database is closed whatever the outcome, before the message and the exit code are
    // produced.
    db.close();
    if (!o) {
        say(o.message);
        return 1;
    }
    return 0;
}
