#include "app/reportcommand.h"

#include "app/batchprint.h"
#include "app/importcommand.h"
#include "core/common/numbers.h"
#include "core/common/valuekind.h"
#include "core/db/database.h"
#include "core/db/serverlocation.h"
#include "core/session/session.h"
#include "core/users/userstore.h"
#include "report/catalogue/reportcatalogue.h"
#include "report/xlsxexport.h"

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
    if (!out.isValid() || text.size() != 10) {
        error = QStringLiteral("日期格式有误：%1 %2（应为 YYYY-MM-DD，如 2026-12-31）").arg(option, text);
        return false;
    }
    return true;
}

QString cellText(const QVariant &v, bool number)
{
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
    QList<th::catalogue::ReportColumn> columns;
    th::catalogue::MadeReport made;
};

th::Outcome writeCsv(const QString &path, const Written &r, bool bom)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return th::Outcome::fail(QStringLiteral("无法写入文件：%1（%2）").arg(path, file.errorString()));
    QStringList line;
    for (const auto &c : r.columns)
        line << csvField(c.title);
    QByteArray out =
        (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + line.join(QLatin1Char(',')).toUtf8() + "\r\n";
    QList<int> index;
    for (const auto &c : r.columns)
        index << r.made.rows.columnIndex(c.key);
    for (const QVariantList &row : r.made.rows.rows) {
        line.clear();
        for (int i = 0; i < r.columns.size(); ++i)
            line << csvField(cellText(row.value(index[i]), r.columns[i].figure()));
        out += line.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    file.write(out);
    if (!file.commit())
        return th::Outcome::fail(QStringLiteral("无法写入文件：%1（%2）").arg(path, file.errorString()));
    return th::Outcome::success();
}

th::Outcome writeXlsx(const QString &path, const Written &r, const QString &sheetName)
{
    QList<th::report::XlsxColumn> columns;
    QList<int> index;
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
    const QString partial =
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".partial");
    QFile::remove(partial);
    const th::Outcome o = th::report::run(job, th::report::Output::Pdf, partial);
    if (!o) {
        QFile::remove(partial);
        return o;
    }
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
    const auto user = th::users::readByName(db, name, o);
    if (!o)
        return o;
    if (!user)
        return th::Outcome::fail(QStringLiteral("找不到用户：%1").arg(name));
    QString typed;
    if (user->hasPassword) {
        std::string line;
        std::getline(std::cin, line);
        typed = QString::fromLocal8Bit(line.c_str()).trimmed();
    }
    std::optional<th::users::User> checked;
    o = th::users::signIn(db, name, typed, checked);
    if (!o)
        return o;
    session.signIn(checked->name, checked->range);
    return th::Outcome::success();
}

bool isAccountSet(th::Database &db)
{
    for (const char *t : {"Bill", "Store", "MoneyTable", "Customer", "Account", "Product", "Power"})
        if (!db.hasTable(QString::fromLatin1(t)))
            return false;
    return true;
}

} // namespace

std::optional<int> runReportCommand(int argc, char **argv)
{
    QString reportName, setPath, csv, xlsx, pdf, folder, user, type = QStringLiteral("customer");
    QString dateText, fromText, toText;
    ReportParams args;
    bool wanted = false;
    bool bom = false;
    QStringList unknown;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            QString shown = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
            for (int j = 1; j + 1 < argc; ++j)
                if (QString::fromLocal8Bit(argv[j]) == QLatin1String("--folder"))
                    shown = QDir(QString::fromLocal8Bit(argv[j + 1])).absolutePath();
            std::fputs(helpText(shown).toLocal8Bit().constData(), stdout);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--report"))
            wanted = true;
    if (!wanted)
        return std::nullopt;

    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        auto value = [&](QString &out) {
            if (i + 1 < argc)
                out = QString::fromLocal8Bit(argv[++i]);
            else
                unknown << arg;
        };
        if (arg == QLatin1String("--report"))
            value(reportName);
        else if (arg == QLatin1String("--set"))
            value(setPath);
        else if (arg == QLatin1String("--csv"))
            value(csv);
        else if (arg == QLatin1String("--xlsx"))
            value(xlsx);
        else if (arg == QLatin1String("--pdf"))
            value(pdf);
        else if (arg == QLatin1String("--folder"))
            value(folder);
        else if (arg == QLatin1String("--user"))
            value(user);
        else if (arg == QLatin1String("--type"))
            value(type);
        else if (arg == QLatin1String("--date"))
            value(dateText);
        else if (arg == QLatin1String("--from"))
            value(fromText);
        else if (arg == QLatin1String("--to"))
            value(toText);
        else if (arg == QLatin1String("--partner"))
            value(args.partner);
        else if (arg == QLatin1String("--kind"))
            value(args.kind);
        else if (arg == QLatin1String("--state"))
            value(args.state);
        else if (arg == QLatin1String("--product"))
            value(args.product);
        else if (arg == QLatin1String("--serial"))
            value(args.serial);
        else if (arg == QLatin1String("--by"))
            value(args.writer);
        else if (arg == QLatin1String("--profit"))
            args.profit = true;
        else if (arg == QLatin1String("--cost")) {
            QString word;
            value(word);
            args.cost = th::costing::methodFromOption(word);
            if (!args.cost)
                unknown << arg + QLatin1Char(' ') + word;
        } else if (arg == QLatin1String("--bom"))
            bom = true;
        else
            unknown << arg;
    }

    if (!unknown.isEmpty()) {
        say(QStringLiteral("无法识别的参数：%1（tallyhouse --help 查看用法）")
                .arg(unknown.join(QLatin1Char(' '))));
        return 2;
    }
    const th::catalogue::ReportEntry *report = th::catalogue::findReport(reportName);
    if (!report) {
        QStringList names;
        for (const auto &r : th::catalogue::reports())
            names << r.name;
        say(QStringLiteral("未知的报表：%1（可用：%2）").arg(reportName, names.join(QStringLiteral("、"))));
        return 2;
    }
    if (setPath.isEmpty()) {
        say(QStringLiteral("请用 --set 指定帐套文件"));
        return 2;
    }
    const int outputs = int(!csv.isEmpty()) + int(!xlsx.isEmpty()) + int(!pdf.isEmpty());
    if (outputs != 1) {
        say(QStringLiteral("请指定一个输出文件：--csv、--xlsx 或 --pdf"));
        return 2;
    }
    if (bom && csv.isEmpty()) {
        say(QStringLiteral("--bom 只用于 --csv"));
        return 2;
    }
    QString error;
    args.date = QDate::currentDate();
    if (!dateText.isEmpty() && !parseDate(QStringLiteral("--date"), dateText, args.date, error)) {
        say(error);
        return 2;
    }
    if (report->needs.testFlag(th::catalogue::Param::Period)) {
        if (fromText.isEmpty() || toText.isEmpty()) {
            say(QStringLiteral("报表 %1 需要统计时段：--from 日期 --to 日期").arg(report->name));
            return 2;
        }
    }
    if ((!fromText.isEmpty() && !parseDate(QStringLiteral("--from"), fromText, args.from, error)) ||
        (!toText.isEmpty() && !parseDate(QStringLiteral("--to"), toText, args.to, error))) {
        say(error);
        return 2;
    }
    if (args.from.isValid() && args.to.isValid() && args.to < args.from) {
        say(QStringLiteral("结束日期 %1 早于开始日期 %2，请重新输入").arg(toText, fromText));
        return 2;
    }
    if (type != QLatin1String("customer") && type != QLatin1String("supplier")) {
        say(QStringLiteral("--type 只能是 customer（客户）或 supplier（供应商）：%1").arg(type));
        return 2;
    }
    args.customers = type == QLatin1String("customer");
    for (int i = 1; i < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--type"))
            args.sideGiven = true;
    if (report->needs.testFlag(th::catalogue::Param::Partner) && args.partner.isEmpty()) {
        say(QStringLiteral("报表 %1 需要往来单位：--partner 名称").arg(report->name));
        return 2;
    }
    const bool onServer = th::ServerLocation::isServerText(setPath);
    const QFileInfo setInfo(setPath);
    if (!onServer && !setInfo.isFile()) {
        say(QStringLiteral("帐套文件不存在：%1").arg(setPath));
        return 1;
    }

    const std::unique_ptr<QGuiApplication> app = startHeadlessApplication();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    folder = QDir(folder).absolutePath() + QLatin1Char('/');

    int code = 0;
    {
        th::Database db(QStringLiteral("headless-report"));
        db.setReadOnly(true);
        th::Outcome o = db.open(onServer ? setPath : setInfo.absoluteFilePath());
        if (o && !isAccountSet(db))
            o = th::Outcome::fail(QStringLiteral("文件“%1”不是塔利进销存的帐套").arg(setPath));
        th::Session session;
        session.setProgramFolder(folder);
        if (o)
            session.signIn(th::kUserAdmin, th::Rights{true, true, true, true, true}.toRange());
        if (o && !user.isEmpty())
            o = signIn(db, session, user);
        Written out;
        th::catalogue::ReportSource source{db, session};
        if (o) {
            out.columns = report->columns(args);
            out.made = th::catalogue::makeReport(*report, source, args, o);
        }
        const th::report::Job &job = out.made.job;
        if (o && !pdf.isEmpty() && job.templatePath.isEmpty())
            o = th::Outcome::fail(QStringLiteral("没有可以输出的记录"));
        if (o)
            o = !csv.isEmpty()    ? writeCsv(csv, out, bom)
                : !xlsx.isEmpty() ? writeXlsx(xlsx, out, job.title.isEmpty() ? report->name : job.title)
                                  : writePdf(pdf, job);
        if (!o) {
            say(o.message);
            code = 1;
        }
        db.close();
    }
    return code;
}
