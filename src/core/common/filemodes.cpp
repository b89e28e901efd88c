#include "core/common/filemodes.h"

#include <QFile>
#include <sys/stat.h>

namespace th {

void giveUsualPermissions(const QString &path)
{
    // The process's file-creation mask, read without changing it (umask(2) would
    // briefly change it for every thread).
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint m = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = mode_t(m);
            }
    // Owner read-write at least; group and others as the user's mask allows.
    const mode_t mode = (0666 & ~mask) | 0600;
    ::chmod(QFile::encodeName(path).constData(), mode);
}

} // namespace th
