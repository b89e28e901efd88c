#pragma once
// The PostgreSQL server a server bench works on: the one TH_PG_DIR names (a
// folder made by scripts/pg-local.sh, with "connection" and "pgpass"), or a
// throw-away one started in a folder of its own (on a socket only, on a port of
// its own so that it never meets the test server) and wiped when the bench ends.
#include "../tests/core/support/testengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <cstdio>
#include <cstdlib>

namespace th::bench {

inline QString pgScript()
{
    return QDir(QStringLiteral(TH_SOURCE_DIR)).filePath(QStringLiteral("scripts/pg-local.sh"));
}

// Folder of the server this run started, wiped at exit.
inline QString &ownServer()
{
    static QString dir;
    return dir;
}

inline void wipeOwnServer()
{
    if (ownServer().isEmpty())
        return;
    QProcess::execute(QStringLiteral("bash"), {pgScript(), QStringLiteral("wipe"), ownServer()});
    ownServer().clear();
}

// The server to work on; `prefix` names the bench in messages and folders.
inline ServerLocation serverToUse(const char *prefix)
{
    if (qEnvironmentVariableIsEmpty("TH_PG_DIR")) {
        const QString dir = QStringLiteral("/tmp/%1-pg-%2")
                                .arg(QString::fromLatin1(prefix))
                                .arg(QCoreApplication::applicationPid());
        QProcess start;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TH_PG_NO_PGPASS"), QStringLiteral("1"));
        env.insert(QStringLiteral("TH_PG_LISTEN"), QString());
        if (!env.contains(QStringLiteral("TH_PG_PORT")))
            env.insert(QStringLiteral("TH_PG_PORT"), QStringLiteral("54339"));
        start.setProcessEnvironment(env);
        start.setProcessChannelMode(QProcess::ForwardedChannels);
        ownServer() = dir;
        std::atexit(wipeOwnServer);
        std::printf("starting a throw-away server in %s\n", qPrintable(dir));
        start.start(QStringLiteral("bash"), {pgScript(), QStringLiteral("start"), dir});
        if (!start.waitForFinished(600000) || start.exitCode() != 0) {
            std::fprintf(stderr, "%s: the server did not start\n", prefix);
            std::exit(1);
        }
        qputenv("TH_PG_DIR", dir.toLocal8Bit());
    }
    QString why;
    const auto where = testengine::server(&why);
    if (!where) {
        std::fprintf(stderr, "%s: %s\n", prefix, qPrintable(why));
        std::exit(1);
    }
    return *where;
}

} // namespace th::bench
