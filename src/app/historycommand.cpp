/*
 * Checks the change journal from the shell and labels the journal entries that any command writes.
 * nameCommandForJournal records the first option other than --set and --folder as the origin, and
 * the login name as the user. runHistoryCommand opens the set read-only and requires a History
 * table. It then prints the verifier's verdict, exiting 0 when the chain holds, 1 on any failure
 * and 2 on a usage error.
 */
#include "app/historycommand.h"

#include "app/batchprint.h"
#include "core/accountsets/accountsetstore.h"
#include "core/db/database.h"
#include "core/db/serverlocation.h"
#include "core/history/journal.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace {

void say(std::FILE *to, const QString &text)
{
    std::fprintf(to, "%s\n", text.toLocal8Bit().constData());
}

const QString kUsage = QStringLiteral("用法：tallyhouse --verify-history --set 帐套");

} // namespace

void nameCommandForJournal(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // --set and --folder only carry values for other commands, so the first other "--"
        // argument names the command: "--set a.ddb --import products" records "--import".
        if (arg.startsWith(QLatin1String("--")) && arg != QLatin1String("--set") &&
            arg != QLatin1String("--folder")) {
            th::history::setOrigin(QStringLiteral("命令行 ") + arg);
            break;
        }
    }
    // USER is tried first, then LOGNAME; when neither is set, the user is the bare command-line
    // label.
    QString login = qEnvironmentVariable("USER");
    if (login.isEmpty())
        login = qEnvironmentVariable("LOGNAME");
    th::history::setUser(login.isEmpty() ? QStringLiteral("命令行") : QStringLiteral("命令行：") + login);
}

std::optional<int> runHistoryCommand(int argc, char **argv)
{
    bool asked = false;
    QString set;
    QStringList rest;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // A second --set, like any other argument, falls into rest and so causes a usage error.
        if (arg == QLatin1String("--verify-history"))
            asked = true;
        else if (arg == QLatin1String("--set") && i + 1 < argc && set.isEmpty())
            set = QString::fromLocal8Bit(argv[++i]);
        else
            rest << arg;
    }
    if (!asked)
        return std::nullopt;
    // Any argument besides --verify-history and one --set pair is refused, so typos are not
    // silently ignored.
    if (set.isEmpty() || !rest.isEmpty()) {
        say(stderr, kUsage);
        return 2;
    }
    const std::unique_ptr<QGuiApplication> app = startHeadlessApplication();
    th::Database db(QStringLiteral("history-command"));
    // The check only reads the set, so the database is opened read-only.
    db.setReadOnly(true);
    th::Outcome o;
    if (th::ServerLocation::isServerText(set)) {
        o = db.open(set);
    } else {
        QString why;
        o = th::accountsets::isAccountSetFile(set, &why)
                ? db.open(QFileInfo(set).absoluteFilePath())
                : th::Outcome::fail(
                      QStringLiteral("帐套文件无法使用（%1）：%2").arg(why, QDir::toNativeSeparators(set)));
    }
    if (o && !db.hasTable(QStringLiteral("History")))
        o = th::Outcome::fail(QStringLiteral("该帐套还没有操作日志"));
    th::history::Verdict v;
    // verify is given o and can turn it into a failure; the database is closed before either
    // result is reported.
    if (o)
        v = th::history::verify(db, o);
    db.close();
    if (!o) {
        say(stderr, o.message);
        return 1;
    }
    // A verdict that holds goes to standard output with exit code 0; a broken chain goes to
    // standard error with exit code 1.
    say(v.ok() ? stdout : stderr, v.message);
    return v.ok() ? 0 : 1;
}
