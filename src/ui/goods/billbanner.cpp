/*
 * Returns the banner picture for a bill window. It is the named file under the program folder's
 * Res/ subfolder when that file exists and loads. Otherwise it is a pixmap of the requested size,
 * filled with a horizontal gradient between two fixed colours, with the title in bold and the
 * subtitle below it.
 */
#include "ui/goods/billbanner.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>

namespace th::goods {

QPixmap billBanner(const QString &programFolder, const QString &fileName, const QString &title,
                   const QString &subtitle, const QSize &size)
{
    const QString path = programFolder + QStringLiteral("Res/") + fileName;
    // An empty file name skips the disk entirely. A file that exists but fails to load also falls
    // through to drawing.
    if (!fileName.isEmpty() && QFileInfo::exists(path)) {
        QPixmap p(path);
        if (!p.isNull())
            return p;
    }
    QPixmap p(size);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient grad(0, 0, size.width(), 0);
    grad.setColorAt(0, QColor(0x1f, 0x5f, 0xa8));
    grad.setColorAt(1, QColor(0x8c, 0xc0, 0xea));
    g.fillRect(p.rect(), grad);
    QFont f = g.font();
    // The title is two fifths of the banner height: at 64 pixels that gives 25-pixel text, centred
    // in the upper three quarters (48 pixels).
    f.setPixelSize(size.height() * 2 / 5);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(16, 0, size.width() - 32, size.height() * 3 / 4), Qt::AlignLeft | Qt::AlignVCenter,
               title);
    QFont s = f;
    s.setBold(false);
    // The subtitle is a fifth of the height but never below 10 pixels, so 64 gives 12. It sits in
    // the lower half, inset 2 pixels more on each side than the title.
    s.setPixelSize(qMax(10, size.height() / 5));
    g.setFont(s);
    g.setPen(QColor(0xe8, 0xf2, 0xfb));
    g.drawText(QRect(18, size.height() / 2, size.width() - 36, size.height() / 2),
               Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    return p;
}

} // namespace th::goods
