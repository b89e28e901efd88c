/*
 * Keeps the last product number in one of two settings files: a per-machine one that is tried
 * first, and a per-user one as fallback. Each read and each write checks again whether the machine
 * folder can be used, creating it if needed. The file chosen can therefore change from one call to
 * the next.
 */
#include "core/common/productnumberstore.h"

#include "core/common/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace th {

namespace {

QString fromEnv(const char *name, const QString &fallback)
{
    const QString v = qEnvironmentVariable(name);
    // A variable set to empty text counts as unset.
    return v.isEmpty() ? fallback : v;
}

QString userConfigDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.config/TallyHouse");
    return dir;
}

// Read-only in the file's own permission bits, whoever is asking: a read-only
// file stays unwritten even for the administrator.
bool writable(const QFileInfo &info)
{
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite);
}

} // namespace

ProductNumberStore::ProductNumberStore()
    : m_machineDir(fromEnv(kMachineDirEnv, QStringLiteral("/var/lib/tallyhouse"))),
      m_userDir(fromEnv(kUserDirEnv, userConfigDir()))
{
}

ProductNumberStore::ProductNumberStore(const QString &machineDir, const QString &userDir)
    : m_machineDir(machineDir), m_userDir(userDir)
{
}

QString ProductNumberStore::machineFile() const
{
    return QDir(m_machineDir).filePath(kMachineFileName);
}

QString ProductNumberStore::userFile() const
{
    return QDir(m_userDir).filePath(kUserFileName);
}

bool ProductNumberStore::machineUsable() const
{
    if (m_machineDir.isEmpty())
        return false;
    const QFileInfo dir(m_machineDir);
    // Checking the store creates a missing folder, even when the caller only reads.
    if (!dir.exists() && !QDir().mkpath(m_machineDir))
        return false;
    // A fresh QFileInfo is taken because the first one caches its answers and may still describe
    // the folder as missing after mkpath.
    const QFileInfo folder(m_machineDir);
    if (!folder.isDir() || !writable(folder))
        return false;
    const QFileInfo file(machineFile());
    // A store file that does not exist yet leaves the store usable.
    if (!file.exists())
        return true;
    return file.isFile() && file.isReadable() && writable(file);
}

QString ProductNumberStore::read() const
{
    if (machineUsable())
        return Settings(machineFile()).read(kMachineSection, kKey, QString());
    return Settings(userFile()).read(kUserSection, kKey, QString());
}

bool ProductNumberStore::write(const QString &number) const
{
    // A usable machine store whose write fails still falls through to the per-user file.
    if (machineUsable() && Settings(machineFile()).write(kMachineSection, kKey, number))
        return true;
    if (!QDir().mkpath(m_userDir))
        return false;
    return Settings(userFile()).write(kUserSection, kKey, number);
}

} // namespace th
