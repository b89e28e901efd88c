/*
 * Imports a spreadsheet of one kind of record into an account set from the shell. runImportCommand
 * first checks that --import appears at all, then parses every option and checks the kind, the
 * file, the set and the separator. It reads the sheet, lets guessMapping pick the header row and
 * the columns, and applies each --column override through applyColumnOption. After printing the
 * sheet, the encoding and the mapping, it opens the set, checks its tables, plans the rows and
 * applies the plan under an administrator session. Usage errors exit 2; a missing set, an
 * unreadable sheet or a failed plan or apply exits 1.
 */
#include "app/importcommand.h"

#include "app/batchprint.h"
#include "core/dataimport/importer.h"
#include "core/db/database.h"
#include "core/db/serverlocation.h"
#include "core/session/session.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace {

using namespace th::dataimport;

void err(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void out(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
}

// "货品编号=B" or "货品编号=编号": a field (by title or key) fed by a column (by
// letter or by header title).
bool applyColumnOption(Kind kind, const SheetTable &table, ColumnMapping &mapping, const QString &option,
                       QString &error)
{
    // Without "=", eq is -1: left(-1) returns the whole option as the field, and the column text
    // stays empty, so the option fails and the valid field titles are listed.
    const qsizetype eq = option.indexOf(QLatin1Char('='));
    const QString fieldText = option.left(eq).trimmed();
    const QString columnText = eq < 0 ? QString() : option.mid(eq + 1).trimmed();
    const FieldDef *target = nullptr;
    // A field matches by its exact title or by its key in any letter case; if several fields
    // match, the last one wins.
    for (const FieldDef &f : fields(kind))
        if (f.title == fieldText || f.key.compare(fieldText, Qt::CaseInsensitive) == 0)
            target = &f;
    if (!target || columnText.isEmpty()) {
        QStringList titles;
        for (const FieldDef &f : fields(kind))
            titles << f.title;
        error =
            QStringLiteral("--column 应写作 字段=列，字段可为：%1").arg(titles.join(QStringLiteral("、")));
        return false;
    }
    // Header cells come from the row guessMapping chose; if that index lies past the table, the
    // list is empty and only column letters can match.
    const QStringList header =
        mapping.headerIndex < table.rows.size() ? table.rows[mapping.headerIndex].cells : QStringList();
    // A lone "-" stores -1 for the field without looking up any column.
    if (columnText == QLatin1String("-")) {
        mapping.columns.insert(target->key, -1);
        return true;
    }
    // Header titles are tried first, so a header cell titled "B" is chosen over the column with
    // letter B.
    int column = -1;
    for (int c = 0; c < header.size() && column < 0; ++c)
        if (header[c].trimmed() == columnText)
            column = c;
    if (column < 0) {
        // Otherwise the option is compared with the letters of the first 256 columns after
        // upper-casing, so "b" and "B" give the same column.
        for (int c = 0; c < 256 && column < 0; ++c)
            if (columnLetters(c) == columnText.toUpper())
                column = c;
    }
    if (column < 0) {
        error = QStringLiteral("标题行中找不到列“%1”").arg(columnText);
        return false;
    }
    mapping.columns.insert(target->key, column);
    return true;
}

} // namespace

QString importHelpText()
{
    // The options and exit codes listed here are the ones runImportCommand parses and returns.
    return QStringLiteral(
        "  tallyhouse --import products|customers|suppliers|accounts|prices 文件 --set 帐套文件\n"
        "             [--update] [--skip-bad] [--sheet 工作表] [--encoding GBK] [--separator ;]\n"
        "             [--column 字段=列]...\n"
        "      从 .xlsx 或 .csv 表格导入货品、客户、供应商、帐户（期初余额）或客户报价。\n"
        "      列按标题行自动对应（并打印出来），--column 货品编号=B 可改变对应。\n"
        "      已有的记录默认跳过，--update 时更新。有错误的行时什么也不写入、退出码 1；\n"
        "      --skip-bad 时只写入正确的行，错误行列在标准错误输出上。用法错误退出码 2。\n"
        "      例：tallyhouse --import products 商品.xlsx --set DataBase/demo.ddb\n");
}

std::optional<int> runImportCommand(int argc, char **argv)
{
    bool wanted = false;
    // This first pass only looks for --import anywhere on the line; without it, the arguments are
    // left for the other commands.
    for (int i = 1; i < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--import"))
            wanted = true;
    if (!wanted)
        return std::nullopt;

    QString kindText, file, setPath, separator;
    ReadOptions read;
    bool update = false, skipBad = false;
    QStringList columnOptions, unknown;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // A flag at the very end with no value after it is recorded as unknown, which leads to
        // exit code 2.
        auto value = [&](QString &target) {
            if (i + 1 < argc)
                target = QString::fromLocal8Bit(argv[++i]);
            else
                unknown << arg;
        };
        if (arg == QLatin1String("--import")) {
            // --import takes two values in order: the kind name, then the file.
            value(kindText);
            value(file);
        } else if (arg == QLatin1String("--set")) {
            value(setPath);
        } else if (arg == QLatin1String("--sheet")) {
            value(read.sheet);
        } else if (arg == QLatin1String("--encoding")) {
            value(read.encoding);
        } else if (arg == QLatin1String("--separator")) {
            value(separator);
        } else if (arg == QLatin1String("--column")) {
            // Each --column adds one option; they are applied in the given order after the guessed
            // mapping.
            QString c;
            value(c);
            columnOptions << c;
        } else if (arg == QLatin1String("--update")) {
            update = true;
        } else if (arg == QLatin1String("--skip-bad")) {
            skipBad = true;
        } else {
            // Anything else, including stray words without a flag, counts as unknown.
            unknown << arg;
        }
    }
    if (!unknown.isEmpty()) {
        err(QStringLiteral("无法识别的参数：%1（tallyhouse --help 查看用法）")
                .arg(unknown.join(QLatin1Char(' '))));
        return 2;
    }
    const std::optional<Kind> kind = kindFromName(kindText);
    if (!kind) {
        err(QStringLiteral("--import 后应为 products、customers、suppliers、accounts 或 prices：%1")
                .arg(kindText));
        return 2;
    }
    if (file.isEmpty() || setPath.isEmpty()) {
        err(QStringLiteral("用法：tallyhouse --import %1 文件 --set 帐套文件").arg(kindText));
        return 2;
    }
    if (!separator.isEmpty()) {
        // "tab" stands for the tab character; anything else must be exactly one character, so ";;"
        // is refused.
        const QString s = separator == QLatin1String("tab") ? QStringLiteral("\t") : separator;
        if (s.size() != 1) {
            err(QStringLiteral("--separator 应为一个字符（或 tab）：%1").arg(separator));
            return 2;
        }
        read.separator = s[0];
    }
    // A server location skips the file check; a local path must name an existing file.
    const bool onServer = th::ServerLocation::isServerText(setPath);
    if (!onServer && !QFileInfo(setPath).isFile()) {
        err(QStringLiteral("帐套文件不存在：%1").arg(setPath));
        return 1;
    }

    // Started only once the arguments have passed their checks, before the sheet is read.
    const std::unique_ptr<QGuiApplication> app = startHeadlessApplication();
    SheetTable table;
    if (th::Outcome o = readSheetFile(file, read, table); !o) {
        err(o.message);
        return 1;
    }
    // Overrides go on top of the guess; the first one that fails stops the command with exit code
    // 2 before the set is opened.
    ColumnMapping mapping = guessMapping(*kind, table);
    for (const QString &c : columnOptions) {
        QString error;
        if (!applyColumnOption(*kind, table, mapping, c, error)) {
            err(error);
            return 2;
        }
    }
    if (!table.sheetName.isEmpty())
        out(QStringLiteral("工作表：%1").arg(table.sheetName));
    if (!table.encoding.isEmpty())
        out(QStringLiteral("文字编码：%1，分隔符：%2")
                .arg(table.encoding, table.separator == QLatin1Char('\t') ? QStringLiteral("tab")
                                                                          : QString(table.separator)));
    // rows.value returns a default-constructed row when headerIndex is out of range, so the
    // printed number is then that default row's number.
    out(QStringLiteral("标题行：第 %1 行；列的对应：").arg(table.rows.value(mapping.headerIndex).number));
    for (const QString &line : describeMapping(*kind, table, mapping))
        out(QStringLiteral("  ") + line);

    int code = 0;
    {
        th::Database db(QStringLiteral("headless-import"));
        th::Outcome o = db.open(onServer ? setPath : QFileInfo(setPath).absoluteFilePath());
        // The file counts as an account set only if all four tables exist.
        if (o && !(db.hasTable(QStringLiteral("Product")) && db.hasTable(QStringLiteral("Customer")) &&
                   db.hasTable(QStringLiteral("Account")) && db.hasTable(QStringLiteral("Price"))))
            o = th::Outcome::fail(QStringLiteral("文件“%1”不是塔利进销存的帐套").arg(setPath));
        th::Session session;
        // No one signs in from the shell, so the session signs in as the administrator with all
        // five rights set.
        session.signIn(th::kUserAdmin, th::Rights{true, true, true, true, true}.toRange());
        ImportPlan planned;
        // ImportOptions carries only the --update flag; planning runs only if the set opened and
        // passed the table check.
        if (o)
            o = plan(db, *kind, table, mapping, ImportOptions{update}, planned);
        if (o) {
            // Refused rows are listed on standard error by their sheet row before apply runs;
            // skipBad is then passed to apply.
            for (const PlannedRow &row : planned.rows)
                if (row.result == RowResult::Refused)
                    err(QStringLiteral("第 %1 行：%2").arg(row.sheetRow).arg(row.reason));
            o = apply(db, session, planned, skipBad);
            if (o)
                out(planned.summary());
        }
        // A failure to open, check, plan or apply prints its message and gives exit code 1.
        if (!o) {
            err(o.message);
            code = 1;
        }
        db.close();
    }
    return code;
}
