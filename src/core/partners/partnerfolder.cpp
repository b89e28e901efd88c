#include "core/partners/partnerfolder.h"

#include <QDir>
#include <QFileInfo>

namespace th::partners {

QString folderName(const QString &partnerName)
{
    if (partnerName.trimmed().isEmpty())
        return {};
    // Written as %XX, with "%" itself among them, so that two names never
    // share a folder ("a/b" and "a:b" once both became "a_b").
    static const QString refused = QStringLiteral("%/\\:*?\"<>|");
    QString out;
    out.reserve(partnerName.size());
    bool leading = true;
    for (const QChar c : partnerName) {
        leading = leading && c == QLatin1Char('.');
        if (leading || c.category() == QChar::Other_Control || refused.contains(c))
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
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
