/*
 * Routes every Qt message of the process through one handler. The handler stamps each message with
 * time, level and category, echoes it to standard error when asked, and appends it to a log file
 * that is rotated by size. install() fills the shared Sink under its mutex before it installs the
 * handler. The handler and currentFile() take the same mutex, so messages from several threads are
 * written whole, one after another.
 */
#include "core/common/log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>
#include <cstdio>

Q_LOGGING_CATEGORY(lcDb, "th.db")
Q_LOGGING_CATEGORY(lcCore, "th.core")
Q_LOGGING_CATEGORY(lcReport, "th.report")
Q_LOGGING_CATEGORY(lcUi, "th.ui")
Q_LOGGING_CATEGORY(lcCli, "th.cli")

namespace th::logging {

namespace {

// Settings shared by install(), the handler and currentFile(); an empty path means no file is
// written, only the optional echo.
struct Sink {
    QMutex lock;
    QString path;
    qint64 maxBytes = 1 << 20;
    int keep = 3;
    bool echo = false;
};

Sink &sink()
{
    static Sink s;
    return s;
}

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "?";
}

// Moves tallyhouse.log to .1, .1 to .2, ..., dropping the oldest.
void rotate(const Sink &s)
{
    // With keep = 3, .2 is removed, .1 becomes .2 and the live file becomes .1, which leaves at
    // most three files.
    QFile::remove(s.path + QStringLiteral(".%1").arg(s.keep - 1));
    for (int i = s.keep - 2; i >= 1; --i)
        QFile::rename(s.path + QStringLiteral(".%1").arg(i), s.path + QStringLiteral(".%1").arg(i + 1));
    if (s.keep > 1)
        QFile::rename(s.path, s.path + QStringLiteral(".1"));
    else
        QFile::remove(s.path);
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    Sink &s = sink();
    const QByteArray line =
        QStringLiteral("%1 %2 %3: %4\n")
            .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                 QString::fromLatin1(levelName(type)),
                 QString::fromLatin1(context.category ? context.category : "default"), msg)
            .toUtf8();
    QMutexLocker guard(&s.lock);
    if (s.echo) {
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
    }
    if (!s.path.isEmpty()) {
        QFile f(s.path);
        // The size is tested before writing, so a line that would pass maxBytes starts a fresh
        // file, even a line longer than maxBytes on its own.
        if (f.size() + line.size() > s.maxBytes)
            rotate(s);
        if (f.open(QIODevice::Append | QIODevice::WriteOnly))
            f.write(line);
    }
    // The message is written before the process ends.
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

QString folder()
{
    const QString forced = qEnvironmentVariable("TH_LOG_DIR");
    if (!forced.isEmpty())
        return forced;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/TallyHouse/log");
}

void install(bool echo, qint64 maxBytes, int keep)
{
    Sink &s = sink();
    {
        QMutexLocker guard(&s.lock);
        const QString dir = folder();
        // When the folder cannot be made, the path stays empty and messages reach only the echo,
        // if it is on.
        s.path = QDir().mkpath(dir) ? dir + QStringLiteral("/tallyhouse.log") : QString();
        s.maxBytes = maxBytes;
        s.keep = qMax(1, keep);
        s.echo = echo;
    }
    // Without --verbose, the trace keeps warnings and worse; Qt's own chatter
    // (platform plugins, fonts) stays out of the terminal either way.
    if (!echo)
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    qInstallMessageHandler(handler);
}

QString currentFile()
{
    QMutexLocker guard(&sink().lock);
    return sink().path;
}

QString sqlForLog(const QString &sql)
{
    QString s = sql.simplified();
    if (s.size() > 300)
        s = s.left(300) + QStringLiteral("…");
    return s;
}

} // namespace th::logging
