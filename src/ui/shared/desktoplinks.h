#pragma once
// Web addresses, folders and files handed to the desktop (browser, file manager,
// default program). When nothing can be started the user is told so and shown the
// address or path to copy, instead of nothing happening; when the desktop took
// it, the status bar says what was opened, since a desktop may take an address
// and show nothing.
#include <QString>
#include <functional>

class QUrl;

namespace th {

class Prompt;

// Opens `url` in the desktop's browser. False (after the message) when no
// browser could be started.
bool openWebAddress(Prompt &prompt, const QUrl &url);
// Opens a local folder in the file manager, or a file with its default program.
bool openLocalPath(Prompt &prompt, const QString &path);

// A note in the main window's status bar, kept 30 s; nothing without one.
void noteInStatusBar(const QString &text);

// What hands an address to the desktop; QDesktopServices::openUrl unless a test
// replaces it (an empty function restores the default).
std::function<bool(const QUrl &)> &desktopOpener();

} // namespace th
