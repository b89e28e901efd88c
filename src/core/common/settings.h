#pragma once
// The settings file TallyHouse.ini: UTF-8 sections and keys, spelled as the
// program's windows use them. Reads and writes go straight to the file.
#include <QString>

namespace th {

namespace keys {
// Section names.
inline const QString kMain = QStringLiteral("TallyHouse");
inline const QString kBillReport = QStringLiteral("货品单据报表");
inline const QString kMoneyReport = QStringLiteral("财务单据报表");
inline const QString kProductReport = QStringLiteral("仓库货品报表");

// Keys of section "TallyHouse".
inline const QString kLoginMode = QStringLiteral("LoginMode");
inline const QString kLoginDatabase = QStringLiteral("LoginDatabase");
inline const QString kLastLogin = QStringLiteral("LastLogin");
inline const QString kScreenPixel = QStringLiteral("ScreenPixel");
inline const QString kPrintType = QStringLiteral("PrintType");
inline const QString kPrintMode = QStringLiteral("PrintMode");
// Password handed to database engines that take one (SQLite files carry none).
inline const QString kDatabasePassword = QStringLiteral("DatabasePassword");

// "1" (the default) makes the program keep a daily copy of the open set on leaving.
inline const QString kAutoBackup = QStringLiteral("AutoBackup");
// Why the last automatic copy failed, told (and cleared) at the next start.
inline const QString kAutoBackupFailed = QStringLiteral("AutoBackupFailed");

// Values of the keys above.
inline const QString kLoginModeChooser = QStringLiteral("软件启动时首先弹出帐套选择框");
inline const QString kLoginModeAuto = QStringLiteral("自动登录到上次登录的软件帐套");
inline const QString kScreen1024 = QStringLiteral("1024 * 768");
inline const QString kScreen1440 = QStringLiteral("1440 * 900");
inline const QString kPrintPortrait = QStringLiteral("纵向打印");
inline const QString kPrintLandscape = QStringLiteral("横向打印");
inline const QString kPrintModeManual = QStringLiteral("开单后不自动打印");
inline const QString kPrintModeAuto = QStringLiteral("开单后自动打印");

// The online links and the maker's telephone: settings so that a reseller can
// change them without a new build.
inline const QString kOnline = QStringLiteral("Online");
} // namespace keys

class Settings {
public:
    static constexpr int kMaxNameBytes = 255;   // section, key, file name
    static constexpr int kMaxReadBytes = 1022;  // value read
    static constexpr int kMaxWriteBytes = 1023; // value written

    explicit Settings(const QString &filePath = {});

    QString filePath() const { return m_path; }
    void setFilePath(const QString &path) { m_path = path; }

    // The stored value, or `fallback` when the key, section or file is absent.
    // A value longer than the read limit is cut at a character boundary.
    QString read(const QString &section, const QString &key, const QString &fallback) const;
    // The stored value or the program's default for that key (see defaultValue).
    QString read(const QString &section, const QString &key) const;
    // Creates file, section and key as needed. Returns false, writing nothing,
    // when a name or the value is over its limit or the file cannot be written.
    bool write(const QString &section, const QString &key, const QString &value) const;

    // Convenience for the main section.
    QString value(const QString &key) const { return read(keys::kMain, key); }
    bool setValue(const QString &key, const QString &value) const { return write(keys::kMain, key, value); }

    // Defaults of every key the program reads, in one place.
    static QString defaultValue(const QString &section, const QString &key);

private:
    QString m_path;
};

} // namespace th
