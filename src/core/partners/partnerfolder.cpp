#include "core/partners/partnerfolder.h"

#include <QDir>
#include <QFileInfo>

namespace th::partners {

QString folderName(const QString &partnerName)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(partnerName.size());
    for (const QChar c : partnerName)
        out += (c.category() == QChar::Other_Control || refused.contains(c)) ? QLatin1Char('_') : c;
    for (int i = 0; i < out.size() && out[i] == QLatin1Char('.'); ++i)
        out[i] = QLatin1Char('_');
    if (out.trimmed().isEmpty())
        return {};
    return out;
}

Outcome ensureFolder(const QString &programFolder, const QString &partnerName, QString *path)
{
    const QString name = folderName(partnerName);
    if (name.isEmpty())
        return Outcome::fail(kMsgFolderName);
    QDir root(programFolder);
    if (!root.mkpath(kFolderRoot))
        return Outcome::fail(kMsgFolderCreate + root.filePath(kFolderRoot));
    root.setPath(root.filePath(kFolderRoot));
    const QString rootPath = root.canonicalPath();
    if (!root.exists(name) && !root.mkdir(name))
        return Outcome::fail(kMsgFolderCreate + root.filePath(name));
    const QFileInfo folder(root.filePath(name));
    // A link planted in "客户目录" must not lead elsewhere.
    if (!folder.isDir() || QFileInfo(folder.canonicalFilePath()).absolutePath() != rootPath)
        return Outcome::fail(kMsgFolderName);
    if (path)
        *path = folder.canonicalFilePath();
    return Outcome::success();
}

} // namespace th::partners
