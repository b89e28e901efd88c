#pragma once
// Opens a private copy of the staged blank template (TallyShare.dll) or of
// another staged database, the way the program makes a new account set.
#include "core/db/database.h"
#include "core/support/testengine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace th::templatecopy {

// Path of a file in the staged program folder.
inline QString staged(const QString &relative)
{
    return QDir(QStringLiteral(TH_STAGE_DIR)).filePath(relative);
}

// Copies `source` (default: the blank template) into `dir` as `name` and opens
// that file, whatever engine the tests run on.
inline Outcome openFile(const QTemporaryDir &dir, Database &db,
                        const QString &name = QStringLiteral("copy.ddb"),
                        const QString &source = staged(QStringLiteral("TallyShare.dll")))
{
    return testengine::openFileCopy(dir, db, name, source);
}

// The same for a test book: an account set goes to the test server when the
// tests run there; the master list always stays a file.
inline Outcome open(const QTemporaryDir &dir, Database &db, const QString &name = QStringLiteral("copy.ddb"),
                    const QString &source = staged(QStringLiteral("TallyShare.dll")))
{
    if (source.endsWith(QLatin1String(".MDB"), Qt::CaseInsensitive))
        return openFile(dir, db, name, source);
    return testengine::openCopy(dir, db, name, source);
}

} // namespace th::templatecopy
