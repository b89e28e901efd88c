#pragma once
// Opens a private copy of the staged blank template (TallyShare.dll) or of
// another staged database, the way the program makes a new account set.
#include "core/db/database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace th::templatecopy {

// Path of a file in the staged program folder.
inline QString staged(const QString &relative)
{
    return QDir(QStringLiteral(TH_STAGE_DIR)).filePath(relative);
}

// Copies `source` (default: the blank template) into `dir` as `name` and opens it.
inline Outcome open(const QTemporaryDir &dir, Database &db, const QString &name = QStringLiteral("copy.ddb"),
                    const QString &source = staged(QStringLiteral("TallyShare.dll")))
{
    const QString target = dir.filePath(name);
    QFile::remove(target);
    if (!QFile::copy(source, target))
        return Outcome::fail(QStringLiteral("cannot copy ") + source);
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return db.open(target);
}

} // namespace th::templatecopy
