/*
 * Backs up, restores or checks account sets from the shell. runMaintenanceCommand parses the
 * arguments into Args and requires exactly one command. Backup and restore need a --set and check
 * must not have one; backup alone takes exactly one leftover argument, the output file. run then
 * does the work: --check only inspects a backup file through the session's program folder, while
 * backup and restore open the set first. A backup of a server set is copied into a local file.
 * Exit codes are 0 on success, 1 on failure and 2 on a usage error.
 */
#include "app/maintenancecommand.h"

#include "app/batchprint.h"
#include "core/accountsets/accountsetstore.h"
#include "core/db/database.h"
#include "core/db/serverlocation.h"
#include "core/maintenance/maintenance.h"
#include "core/session/session.h"

#include <QCoreApplication>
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

const QString kUsage = QStringLiteral("用法：\n"
                                      "  tallyhouse --backup --set 帐套 输出.ddb [--folder 程序目录]\n"
                                      "  tallyhouse --restore 备份文件 --set 帐套文件 [--folder 程序目录]\n"
                                      "  tallyhouse --check 备份文件 [--folder 程序目录]");

// Filled by the parser; rest collects every argument that is not a known option, which for
// --backup is the output file.
struct Args {
    QString command; // "--backup", "--restore" or "--check"
    QString file;    // the backup to restore or check
    QString set;
    QString folder;
    QStringList rest;
};

// Opens the set named on the command line: a set file or a server set.
th::Outcome openSet(th::Database &db, const QString &set)
{
    // A server text is opened as it stands; a local path must pass the set-file test, and the
    // reason it fails is included in the message.
    if (th::ServerLocation::isServerText(set))
        return db.open(set);
    QString why;
    if (!th::accountsets::isAccountSetFile(set, &why))
        return th::Outcome::fail(
            QStringLiteral("帐套文件无法使用（%1）：%2").arg(why, QDir::toNativeSeparators(set)));
    return db.open(QFileInfo(set).absoluteFilePath());
}

int run(const Args &a)
{
    th::Session session;
    session.setProgramFolder(a.folder.isEmpty() ? QCoreApplication::applicationDirPath() : a.folder);
    // --check never opens a set; it prints the inspection's taken list, then either its
    // left-behind list or a line saying there is nothing left behind.
    if (a.command == QLatin1String("--check")) {
        const th::maintenance::Inspection seen = th::maintenance::inspect(session, a.file);
        if (!seen.fit) {
            say(stderr, seen.fit.message);
            return 1;
        }
        say(stdout, QStringLiteral("可以用来恢复：%1").arg(QDir::toNativeSeparators(a.file)));
        say(stdout, QStringLiteral("恢复的数据表和记录数："));
        for (const QString &t : seen.taken)
            say(stdout, QStringLiteral("  ") + t);
        say(stdout, seen.leftBehind.isEmpty()
                        ? QStringLiteral("没有不属于帐套的内容。")
                        : th::maintenance::kMsgLeftBehind.arg(seen.leftBehind.join(QStringLiteral("、"))));
        return 0;
    }

    th::Database db(QStringLiteral("maintenance-command"));
    th::Outcome o = openSet(db, a.set);
    if (o && a.command == QLatin1String("--backup")) {
        // The parser guarantees that rest holds exactly one entry for --backup, and that entry is
        // made absolute here.
        const QString target = QFileInfo(a.rest.first()).absoluteFilePath();
        // A server set is copied into a local file, while a local set goes through backup; each
        // has its own success message.
        o = db.isServer() ? th::maintenance::copyToFile(db, target, {}) : th::maintenance::backup(db, target);
        if (o)
            say(stdout, db.isServer()
                            ? th::maintenance::kMsgDownloadDone.arg(QDir::toNativeSeparators(target))
                            : th::maintenance::kMsgBackupDone);
    } else if (o) {
        // The only command left here is --restore, which fills done so that the message can
        // describe what was restored.
        th::maintenance::Restored done;
        o = th::maintenance::restore(db, session, QFileInfo(a.file).absoluteFilePath(), &done);
        if (o)
            say(stdout, th::maintenance::restoredMessage(done));
    }
    // Closed before either result is reported, whichever branch ran.
    db.close();
    if (!o) {
        say(stderr, o.message);
        return 1;
    }
    return 0;
}

} // namespace

std::optional<int> runMaintenanceCommand(int argc, char **argv)
{
    Args a;
    bool bad = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const auto value = [&](QString &out) {
            // A value is taken only if one follows and the field is still empty, so repeating
            // --set or --folder marks the arguments as bad.
            if (i + 1 < argc && out.isEmpty())
                out = QString::fromLocal8Bit(argv[++i]);
            else
                bad = true;
        };
        if (arg == QLatin1String("--backup") || arg == QLatin1String("--restore") ||
            arg == QLatin1String("--check")) {
            // A second command of any kind is a usage error; a.command still takes the later one,
            // but bad stays set.
            bad = bad || !a.command.isEmpty();
            a.command = arg;
            // --backup takes no value of its own; its output file comes from rest.
            if (arg != QLatin1String("--backup"))
                value(a.file);
        } else if (arg == QLatin1String("--set")) {
            value(a.set);
        } else if (arg == QLatin1String("--folder")) {
            value(a.folder);
        } else {
            a.rest << arg;
        }
    }
    if (a.command.isEmpty())
        return std::nullopt;
    const bool wantsSet = a.command != QLatin1String("--check");
    const int outputs = a.command == QLatin1String("--backup") ? 1 : 0;
    // "--check b.ddb --set x" fails because a set is given where none is wanted; "--backup --set
    // x" fails because rest holds no output file.
    if (bad || a.set.isEmpty() == wantsSet || a.rest.size() != outputs) {
        say(stderr, kUsage);
        return 2;
    }
    // Started only after the usage checks, so a usage error never creates an application.
    const std::unique_ptr<QGuiApplication> app = startHeadlessApplication();
    return run(a);
}
