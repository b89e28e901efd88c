/*
 * Hands web addresses and local paths to the desktop and reports the result. Both public functions
 * go through the private open() helper, which uses desktopOpener() when one is set and
 * QDesktopServices::openUrl otherwise. Success leaves a 30-second status-bar note. Failure leaves
 * a Prompt warning that shows the address or path so the user can copy it, and returns false.
 */
#include "ui/shared/desktoplinks.h"

#include "ui/shared/prompt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <QUrl>

namespace th {

namespace {

bool open(const QUrl &url)
{
    // An empty std::function tests false, so clearing the opener brings back QDesktopServices.
    const auto &opener = desktopOpener();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

} // namespace

std::function<bool(const QUrl &)> &desktopOpener()
{
    // One function for the whole process, empty until someone assigns it; the reference lets tests
    // set and clear it in place.
    static std::function<bool(const QUrl &)> opener;
    return opener;
}

void noteInStatusBar(const QString &text)
{
    // Each top-level QMainWindow gets the note; other top-level widgets are skipped.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<QMainWindow *>(top); main && main->statusBar())
            main->statusBar()->showMessage(text, 30000);
}

bool openWebAddress(Prompt &prompt, const QUrl &url)
{
    // An invalid URL never reaches the opener and takes the warning path, still showing its text.
    if (url.isValid() && open(url)) {
        noteInStatusBar(QStringLiteral("已请浏览器打开 %1").arg(url.toString(QUrl::FullyDecoded)));
        return true;
    }
    prompt.warn(QStringLiteral("无法启动网页浏览器。请把下面的网址复制到浏览器中打开：\n%1")
                    .arg(url.toString(QUrl::FullyDecoded)));
    return false;
}

bool openLocalPath(Prompt &prompt, const QString &path)
{
    const QFileInfo info(path);
    // The absolute path with native separators is what the user sees, in notes and warnings alike.
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!info.exists()) {
        prompt.warn(QStringLiteral("找不到“%1”。").arg(shown));
        return false;
    }
    // A missing path is refused before the desktop sees it; for an existing one, whether it is a
    // folder decides the wording.
    if (open(QUrl::fromLocalFile(info.absoluteFilePath()))) {
        noteInStatusBar(
            (info.isDir() ? QStringLiteral("已请文件管理器打开“%1”") : QStringLiteral("已请默认程序打开“%1”"))
                .arg(shown));
        return true;
    }
    prompt.warn(info.isDir() ? QStringLiteral("无法启动文件管理器。文件夹位于：\n%1").arg(shown)
                             : QStringLiteral("本机没有能打开这个文件的程序。文件位于：\n%1").arg(shown));
    return false;
}

} // namespace th
