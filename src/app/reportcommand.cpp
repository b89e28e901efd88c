/*
 * Writes a report to a file from the command line, and answers --help with the usage text.
 * `runReportCommand` parses the arguments and returns nullopt when neither --help nor --report is
 * present, so other commands can take the line. Unknown arguments and bad options end with exit
 * code 2, and a missing set file or a failed report ends with 1. `readRequest` turns the options
 * into a ReportRequest. `writeReport` then opens the set read-only, signs in the administrator or
 * the --user, makes the report through the catalogue and writes exactly one of CSV, XLSX or PDF.
 */
#include "app/reportcommand.h"

#include "app/batchprint.h"
#include "app/importcommand.h"
#include "core/common/numbers.h"
#include "core/db/database.h"
#include "core/db/serverlocation.h"
#include "core/session/session.h"
#include "core/users/userstore.h"
#include "report/catalogue/reportcatalogue.h"
#include "report/xlsxexport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

using th::catalogue::ReportParams;

void say(const QString &text)
{
    // Messages go to standard error in the local 8-bit encoding, one per line, leaving standard
    // output to --help.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// The demonstration set of the program folder, so that every example runs as shown.
QString helpText(const QString &folder)
{
    const QString demo = QDir(folder).filePath(QStringLiteral("DataBase/软件演示帐套.ddb"));
    QString t = QStringLiteral(
        "塔利进销存 TallyHouse\n\n"
        "用法：\n"
        "  tallyhouse [--folder 程序目录]\n"
        "      打开程序窗口（默认使用程序所在目录中的帐套列表）。\n"
        "  tallyhouse --print-bill 帐套文件 单据序号 (--pdf 输出.pdf | --print) [--folder 程序目录]\n"
        "  tallyhouse --print-money 帐套文件 单据序号 (--pdf 输出.pdf | --print) [--folder 程序目录]\n"
        "      打印一张货品单据或财务单据。\n"
        "      例：tallyhouse --print-bill DataBase/demo.ddb 12 --pdf bill.pdf\n"
        "  tallyhouse --labels --set 帐套文件 (--product 货品编号 [--product 货品编号 …] | --bill 单据序号)\n"
        "             --template 标签模板 [--start 起始位置] [--copies 份数] (--pdf 输出.pdf | --print)\n"
        "      打印价格标签；标签模板为 Frf 目录中的 Label3x8、Label4x10、Label40x30、Label60x40 等。\n"
        "  tallyhouse --report 报表 --set 帐套文件 [选项] (--csv 输出 | --xlsx 输出 | --pdf 输出)\n"
        "      不开窗口写出报表，数字与窗口中所见相同；帐套只读打开，不作任何修改。\n"
        "      服务器帐套写作 --set postgresql://用户@服务器:端口/数据库，密码取自 ~/.pgpass。\n");
    t += importHelpText();
    t += QStringLiteral(
        "  tallyhouse --backup --set 帐套 输出.ddb [--folder 程序目录]\n"
        "      备份帐套（帐套文件或服务器帐套），写出的文件经过核对才算成功。\n"
        "      例：tallyhouse --backup --set DataBase/demo.ddb 数据库备份/demo.ddb\n"
        "  tallyhouse --restore 备份文件 --set 帐套文件 [--folder 程序目录]\n"
        "      用备份文件恢复帐套，检查与窗口中相同；恢复前的数据自动保存在程序目录的“数据库备份”中；\n"
        "      帐套正在其他窗口中使用时不恢复。\n"
        "      例：tallyhouse --restore 数据库备份/demo.ddb --set DataBase/demo.ddb\n"
        "  tallyhouse --check 备份文件 [--folder 程序目录]\n"
        "      只读检查备份文件，列出恢复时会取回的数据表和会留下的内容，不作任何修改。\n"
        "  tallyhouse --verify-history --set 帐套\n"
        "      校验操作日志的哈希链：完整时退出码 0，否则 1 并指出第一条被修改、删除或插入的记录。\n"
        "      退出码：0 成功，1 被拒绝，2 参数有误。\n");
    t += QStringLiteral("\n报表：\n");
    // Every example names the demonstration set of the program folder, so that it runs as shown.
    t.replace(QStringLiteral("DataBase/demo.ddb"), demo);
    for (const th::catalogue::ReportEntry &r : th::catalogue::reports()) {
        // A negative field width pads on the right, so "stock" becomes "stock" plus four spaces
        // and the summaries line up.
        t += QStringLiteral("  %1  %2\n").arg(r.name, -9).arg(r.summary);
        t += QStringLiteral("      例：tallyhouse --report %1 --set %2 %3\n").arg(r.name, demo, r.example);
    }
    t +=
        QStringLiteral("\n选项：\n"
                       "  --date 日期          截止日期（YYYY-MM-DD），默认今天\n"
                       "  --from 日期 --to 日期 统计时段（含两端）\n"
                       "  --type customer|supplier  客户或供应商，默认客户\n"
                       "  --partner 名称       往来单位\n"
                       "  --kind 类型 --state 状态 --product 货品名称 --serial 单据编号 --profit\n"
                       "                       单据与财务报表的查询条件\n"
                       "  --by 用户            操作日志中做出修改的用户\n"
                       "  --cost reference|average  成本计价方式：参考进价或移动加权平均，默认按帐套设置\n"
                       "  --user 用户名        按该用户的数据权限统计（有密码时从标准输入读取）；默认管理员\n"
                       "  --bom                CSV 文件以 UTF-8 字节顺序标记开头，供 Excel、WPS 直接打开\n"
                       "  --folder 程序目录    报表模板（Frf）所在的程序目录\n"
                       "  --verbose            把运行记录同时显示在标准错误输出上\n"
                       "  --version            显示版本号\n"
                       "  --help               显示本说明\n");
    return t;
}

bool parseDate(const QString &option, const QString &text, QDate &out, QString &error)
{
    out = QDate::fromString(text, Qt::ISODate);
    // Text must both parse as an ISO date and be exactly ten characters, so other forms Qt might
    // accept are refused; `out` can be left invalid on refusal.
    if (!out.isValid() || text.size() != 10) {
        error = QStringLiteral("日期格式有误：%1 %2（应为 YYYY-MM-DD，如 2026-12-31）").arg(option, text);
        return false;
    }
    return true;
}

QString cellText(const QVariant &v, bool number)
{
    // Null values become empty cells, dates become ISO text, and number columns go through
    // `amountText` unless the value is already a string.
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (number && v.typeId() != QMetaType::QString)
        return th::amountText(v.toDouble());
    return v.toString();
}

QString csvField(const QString &text)
{
    // Quotes only fields holding a comma, quote, CR or LF, and doubles inner quotes: He said "hi"
    // becomes "He said ""hi""".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// UTF-8; with `bom` the file starts with the byte-order mark, by which Excel and
// WPS tell UTF-8 from the local code page.
// The rows of a report under its columns.
struct Written {
    // `columns` gives each output column's key, title and kind in output order; `made` holds the
    // rows and the print job.
    QList<th::catalogue::ReportColumn> columns;
    th::catalogue::MadeReport made;
};

th::Outcome writeCsv(const QString &path, const Written &r, bool bom)
{
    // QSaveFile writes to a temporary file and replaces the target only on a successful commit, so
    // a failed write leaves any earlier file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return th::Outcome::fail(QStringLiteral("无法写入文件：%1（%2）").arg(path, file.errorString()));
    QStringList line;
    for (const auto &c : r.columns)
        line << csvField(c.title);
    QByteArray out =
        (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + line.join(QLatin1Char(',')).toUtf8() + "\r\n";
    QList<int> index;
    // An index outside a row makes `QList::value` return an invalid QVariant, which `cellText`
    // writes as an empty cell.
    for (const auto &c : r.columns)
        index << r.made.rows.columnIndex(c.key);
    for (const QVariantList &row : r.made.rows.rows) {
        line.clear();
        for (int i = 0; i < r.columns.size(); ++i)
            line << csvField(cellText(row.value(index[i]), r.columns[i].figure()));
        out += line.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    // The whole file, header and CRLF-ended rows, is built in memory and written in one call.
    file.write(out);
    if (!file.commit())
        return th::Outcome::fail(QStringLiteral("无法写入文件：%1（%2）").arg(path, file.errorString()));
    return th::Outcome::success();
}

th::Outcome writeXlsx(const QString &path, const Written &r, const QString &sheetName)
{
    QList<th::report::XlsxColumn> columns;
    QList<int> index;
    // Each row is rebuilt in column order with the column's kind, so the sheet's order and types
    // follow `r.columns`, not the row set's.
    for (const auto &c : r.columns) {
        columns << th::report::XlsxColumn{c.title, c.kind};
        index << r.made.rows.columnIndex(c.key);
    }
    QVector<QVariantList> rows;
    rows.reserve(r.made.rows.size());
    for (const QVariantList &row : r.made.rows.rows) {
        QVariantList cells;
        for (int i = 0; i < r.columns.size(); ++i)
            cells << row.value(index[i]);
        rows << cells;
    }
    return th::report::writeGridXlsx(path, sheetName, columns, rows);
}

th::Outcome writePdf(const QString &path, const th::report::Job &job)
{
    // Laid out into a file beside the target and moved over it only when complete.
    const QFileInfo target(path);
    // For out/report.pdf the layout goes to out/.report.pdf.partial, and any stale partial from an
    // earlier run is removed first.
    const QString partial =
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".partial");
    QFile::remove(partial);
    const th::Outcome o = th::report::run(job, th::report::Output::Pdf, partial);
    if (!o) {
        QFile::remove(partial);
        return o;
    }
    // QFile::rename does not overwrite, so the old target is removed before the complete file is
    // moved in.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return th::Outcome::fail(QStringLiteral("无法写入文件：%1").arg(path));
    }
    return th::Outcome::success();
}

// Signs the named user in (their owner filter then applies); the password, when the
// user has one, is the first line of standard input.
th::Outcome signIn(th::Database &db, th::Session &session, const QString &name)
{
    th::Outcome o;
    // A failed lookup returns its own failure, while a missing user gets a message naming them.
    const auto user = th::users::readByName(db, name, o);
    if (!o)
        return o;
    if (!user)
        return th::Outcome::fail(QStringLiteral("找不到用户：%1").arg(name));
    QString typed;
    if (user->hasPassword) {
        std::string line;
        // Only the first line of standard input is read, and only when the user has a password; it
        // is trimmed before the check.
        std::getline(std::cin, line);
        typed = QString::fromLocal8Bit(line.c_str()).trimmed();
    }
    std::optional<th::users::User> checked;
    o = th::users::signIn(db, name, typed, checked);
    if (!o)
        return o;
    // Replaces the administrator sign-in made earlier, so this user's name and range govern the
    // report.
    session.signIn(checked->name, checked->range);
    return th::Outcome::success();
}

bool isAccountSet(th::Database &db)
{
    // All seven tables must exist; any missing one means the file is not taken as a set.
    for (const char *t : {"Bill", "Store", "MoneyTable", "Customer", "Account", "Product", "Power"})
        if (!db.hasTable(QString::fromLatin1(t)))
            return false;
    return true;
}

// The options of --report: those that take a value, then the switches.
void addReportOptions(QCommandLineParser &parser)
{
    // Every option here takes a value; the help option is added separately by the caller.
    for (const char *name : {"report", "set", "csv", "xlsx", "pdf", "folder", "user", "type", "date", "from",
                             "to", "partner", "kind", "state", "product", "serial", "cost", "by"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char *name : {"profit", "bom"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));
}

// The arguments the parser did not take, as they were typed: unknown options,
// stray words, and an option whose value is missing (the last argument).
QStringList unrecognised(const QCommandLineParser &parser, bool parsed, const QStringList &arguments)
{
    QStringList out;
    for (const QString &name : parser.unknownOptionNames())
        out << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    out << parser.positionalArguments();
    // When parsing failed and nothing else is to blame, the last argument is named, since an
    // option missing its value can only be at the end.
    if (!parsed && out.isEmpty())
        out << arguments.last();
    return out;
}

// What the command line asked for, checked.
struct ReportRequest {
    // Points into the catalogue's list; set only after the name is found.
    const th::catalogue::ReportEntry *report = nullptr;
    ReportParams params;
    QString setPath, csv, xlsx, pdf, folder, user;
    bool bom = false;
};

// Reads and checks the options; on a refusal, says why and gives the exit code.
std::optional<int> readRequest(const QCommandLineParser &p, ReportRequest &r)
{
    // Each refusal prints its message and gives exit code 2; nullopt means every check passed.
    auto refuse = [](const QString &text) {
        say(text);
        return 2;
    };
    const QString name = p.value(QStringLiteral("report"));
    r.report = th::catalogue::findReport(name);
    if (!r.report) {
        QStringList names;
        for (const auto &e : th::catalogue::reports())
            names << e.name;
        return refuse(
            QStringLiteral("未知的报表：%1（可用：%2）").arg(name, names.join(QStringLiteral("、"))));
    }
    r.setPath = p.value(QStringLiteral("set"));
    r.csv = p.value(QStringLiteral("csv"));
    r.xlsx = p.value(QStringLiteral("xlsx"));
    r.pdf = p.value(QStringLiteral("pdf"));
    r.folder = p.value(QStringLiteral("folder"));
    r.user = p.value(QStringLiteral("user"));
    r.bom = p.isSet(QStringLiteral("bom"));
    if (r.setPath.isEmpty())
        return refuse(QStringLiteral("请用 --set 指定帐套文件"));
    // Exactly one output: --csv with --pdf counts 2 and is refused, as is no output at all.
    if (int(!r.csv.isEmpty()) + int(!r.xlsx.isEmpty()) + int(!r.pdf.isEmpty()) != 1)
        return refuse(QStringLiteral("请指定一个输出文件：--csv、--xlsx 或 --pdf"));
    if (r.bom && r.csv.isEmpty())
        return refuse(QStringLiteral("--bom 只用于 --csv"));

    ReportParams &a = r.params;
    const QString dateText = p.value(QStringLiteral("date"));
    const QString fromText = p.value(QStringLiteral("from"));
    const QString toText = p.value(QStringLiteral("to"));
    QString error;
    // Today is the default and is kept unless --date parses.
    a.date = QDate::currentDate();
    if (!dateText.isEmpty() && !parseDate(QStringLiteral("--date"), dateText, a.date, error))
        return refuse(error);
    // Reports flagged as needing a period are refused without both ends before either date is
    // parsed.
    if (r.report->needs.testFlag(th::catalogue::Param::Period) && (fromText.isEmpty() || toText.isEmpty()))
        return refuse(QStringLiteral("报表 %1 需要统计时段：--from 日期 --to 日期").arg(r.report->name));
    if ((!fromText.isEmpty() && !parseDate(QStringLiteral("--from"), fromText, a.from, error)) ||
        (!toText.isEmpty() && !parseDate(QStringLiteral("--to"), toText, a.to, error)))
        return refuse(error);
    // Equal dates are accepted, and only an end before the start is refused.
    if (a.from.isValid() && a.to.isValid() && a.to < a.from)
        return refuse(QStringLiteral("结束日期 %1 早于开始日期 %2，请重新输入").arg(toText, fromText));
    const QString type =
        p.isSet(QStringLiteral("type")) ? p.value(QStringLiteral("type")) : QStringLiteral("customer");
    if (type != QLatin1String("customer") && type != QLatin1String("supplier"))
        return refuse(QStringLiteral("--type 只能是 customer（客户）或 supplier（供应商）：%1").arg(type));
    a.customers = type == QLatin1String("customer");
    // Records whether --type was typed, apart from the customer default above.
    a.sideGiven = p.isSet(QStringLiteral("type"));
    a.partner = p.value(QStringLiteral("partner"));
    a.kind = p.value(QStringLiteral("kind"));
    a.state = p.value(QStringLiteral("state"));
    a.product = p.value(QStringLiteral("product"));
    a.serial = p.value(QStringLiteral("serial"));
    a.writer = p.value(QStringLiteral("by"));
    a.profit = p.isSet(QStringLiteral("profit"));
    if (p.isSet(QStringLiteral("cost")))
        a.cost = th::costing::methodFromOption(p.value(QStringLiteral("cost")));
    // Reports flagged as needing a partner are refused without --partner.
    if (r.report->needs.testFlag(th::catalogue::Param::Partner) && a.partner.isEmpty())
        return refuse(QStringLiteral("报表 %1 需要往来单位：--partner 名称").arg(r.report->name));
    return std::nullopt;
}

// Opens the set read-only, signs the user in, makes the report and writes it.
th::Outcome writeReport(const ReportRequest &r, const QString &setPath, const QString &folder)
{
    th::Database db(QStringLiteral("headless-report"));
    // Read-only is set before opening, so the report cannot change the set.
    db.setReadOnly(true);
    th::Outcome o = db.open(setPath);
    // Each later step runs only while `o` is still a success, and the first failure is the one
    // returned.
    if (o && !isAccountSet(db))
        o = th::Outcome::fail(QStringLiteral("文件“%1”不是塔利进销存的帐套").arg(r.setPath));
    th::Session session;
    session.setProgramFolder(folder);
    if (o)
        session.signIn(th::kUserAdmin, th::Rights{true, true, true, true, true}.toRange());
    if (o && !r.user.isEmpty())
        o = signIn(db, session, r.user);
    Written out;
    th::catalogue::ReportSource source{db, session};
    if (o) {
        out.columns = r.report->columns(r.params);
        out.made = th::catalogue::makeReport(*r.report, source, r.params, o);
    }
    const th::report::Job &job = out.made.job;
    // A PDF needs a template path, so a job the maker did not build is refused here instead of
    // reaching the layout.
    if (o && !r.pdf.isEmpty() && job.templatePath.isEmpty())
        o = th::Outcome::fail(QStringLiteral("没有可以输出的记录"));
    if (o)
        o = !r.csv.isEmpty()    ? writeCsv(r.csv, out, r.bom)
            : !r.xlsx.isEmpty() ? writeXlsx(r.xlsx, out, job.title.isEmpty() ? r.report->name : job.title)
                                : writePdf(r.pdf, job);
    // Closed on every path, including after a failure.
    db.close();
    return o;
}

} // namespace

std::optional<int> runReportCommand(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    addReportOptions(parser);
    // A failed parse is not fatal here; its cause surfaces later through `unrecognised`.
    const bool parsed = parser.parse(arguments);
    // Help wins over every other option, even without --report. The folder is the --folder one
    // made absolute, or the running program's directory read through /proc/self/exe.
    if (parser.isSet(help)) {
        // The examples name the demonstration set of the program folder shown.
        const QString shown = parser.isSet(QStringLiteral("folder"))
                                  ? QDir(parser.value(QStringLiteral("folder"))).absolutePath()
                                  : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
        std::fputs(helpText(shown).toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!parser.isSet(QStringLiteral("report")))
        return std::nullopt;
    QStringList unknown = unrecognised(parser, parsed, arguments);
    const QString cost = parser.value(QStringLiteral("cost"));
    // A bad --cost is reported with the unknown arguments, so it exits with 2.
    if (parser.isSet(QStringLiteral("cost")) && !th::costing::methodFromOption(cost))
        unknown << QStringLiteral("--cost ") + cost;
    if (!unknown.isEmpty()) {
        say(QStringLiteral("无法识别的参数：%1（tallyhouse --help 查看用法）")
                .arg(unknown.join(QLatin1Char(' '))));
        return 2;
    }
    ReportRequest request;
    if (const auto refused = readRequest(parser, request))
        return *refused;
    // Server text skips the file check and is passed through unchanged, while a local path is made
    // absolute.
    const bool onServer = th::ServerLocation::isServerText(request.setPath);
    const QFileInfo setInfo(request.setPath);
    if (!onServer && !setInfo.isFile()) {
        say(QStringLiteral("帐套文件不存在：%1").arg(request.setPath));
        return 1;
    }

    // The headless application is created only after the cheap checks pass, and it lives until the
    // report is written.
    const std::unique_ptr<QGuiApplication> app = startHeadlessApplication();
    // The folder always ends with '/', and it is the application's own directory when --folder is
    // absent.
    const QString folder =
        QDir(request.folder.isEmpty() ? QCoreApplication::applicationDirPath() : request.folder)
            .absolutePath() +
        QLatin1Char('/');
    const th::Outcome o =
        writeReport(request, onServer ? request.setPath : setInfo.absoluteFilePath(), folder);
    if (!o) {
        say(o.message);
        return 1;
    }
    return 0;
}
