#pragma once
// Makes the program speak Chinese whatever the system locale: dates, numbers and
// the texts of Qt's own dialogs (file, print, colour, message boxes).
class QCoreApplication;

namespace th {

// Qt's file dialog dates its files in the system locale, which Qt reads from
// the environment when the application starts: asks for Chinese dates there.
// Call before the application object is made.
void preferChineseSystemDates();

// Sets Chinese (China) as the default locale and installs Qt's Chinese texts on
// `app` (the translators live as long as it). Call before any window is made.
void useChineseLocale(QCoreApplication &app);

// A CJK face first and at least 10 points, so that Chinese texts look the same
// on every desktop. Call before any window is made.
void useChineseFont();

} // namespace th
