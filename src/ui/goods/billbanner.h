#pragma once
// Banner pictures of the bill windows: the file under Res\ as it is when it
// exists, else a drawn banner of `size` with the window's title, so the window
// still says what it is.
#include <QPixmap>
#include <QString>

namespace th::goods {

QPixmap billBanner(const QString &programFolder, const QString &fileName, const QString &title,
                   const QString &subtitle, const QSize &size);

} // namespace th::goods
