#pragma once
// The partner's document folder: "客户目录/<name>" in the program folder.
#include "core/common/outcome.h"

#include <QString>

namespace th::partners {

inline const QString kFolderRoot = QStringLiteral("客户目录");
inline const QString kMsgFolderName = QStringLiteral("该名称不能用作文件夹名称");
inline const QString kMsgFolderCreate = QStringLiteral("无法创建客户文件目录：");
inline const QString kMsgFolderOpen = QStringLiteral("无法打开客户文件目录：");

// The folder name for a partner name: path separators, characters that file
// systems refuse, control characters, leading dots and "%" are written as "%"
// and two hex digits, so the folder is always one level under "客户目录" and
// no two names share one. Empty for a blank name.
QString folderName(const QString &partnerName);

// Makes "客户目录" and the partner's folder under `programFolder` when missing;
// `path` gets the folder's full path. Refuses a name that maps to no folder and
// any path that would leave "客户目录".
Outcome ensureFolder(const QString &programFolder, const QString &partnerName, QString *path);

} // namespace th::partners
