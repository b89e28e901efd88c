#pragma once
// Makes the program speak Chinese whatever the system locale: dates, numbers and
// the texts of Qt's own dialogs (file, print, colour, message boxes).
class QCoreApplication;

namespace th {

// Sets Chinese (China) as the default locale and installs Qt's Chinese texts on
// `app` (the translators live as long as it). Call before any window is made.
void useChineseLocale(QCoreApplication &app);

} // namespace th
