/*
 * Reads and writes single values of an INI file with SimpleIni, loading the whole file again on
 * every call, so nothing is cached between calls and only the path is kept. A read checks name
 * lengths, parses the file and falls back to the caller's value, or to the defaults from the two
 * static tables, when anything is missing. A write checks names and value, parses any existing
 * file, sets one key, turns the whole document back into text and replaces the file in one step.
 */
#include "core/common/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
// UTF-8 in, UTF-8 out: no wide-character conversion is needed. Debian's header
// keeps the template bodies behind SI_IMPLEMENTATION (its library is built for
// other converters), so this file instantiates what it uses itself.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace th {

namespace {

// Counts UTF-8 bytes, not QString characters: a Chinese character takes three bytes, so 85 of them
// (255 bytes) pass kMaxNameBytes and 86 fail.
bool tooLong(const QString &s, int limit)
{
    return s.toUtf8().size() > limit;
}

// Cuts UTF-8 text to at most `limit` bytes without splitting a character.
QString cutUtf8(const QString &s, int limit)
{
    QByteArray bytes = s.toUtf8();
    if (bytes.size() <= limit)
        return s;
    // bytes[limit] is the first byte to be dropped and exists because size > limit; stepping back
    // over continuation bytes (10xxxxxx) lands on a character's lead byte. Example: 'a' plus two
    // three-byte characters (7 bytes) with limit 5: byte 5 is a continuation, byte 4 is a lead, so
    // end = 4 and 'a' plus the first character is kept.
    int end = limit;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(bytes.left(end));
}

// False when the file cannot be opened or SimpleIni reports an error (a negative result); the text
// is read through QFile so that Qt's path handling applies.
bool load(CSimpleIniA &ini, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    return ini.LoadData(data.constData(), size_t(data.size())) >= 0;
}

using Defaults = QHash<QString, QString>;

const Defaults &mainDefaults()
{
    static const Defaults d = {
        {keys::kLoginMode, keys::kLoginModeChooser},
        {keys::kLoginDatabase, QString()},
        {keys::kLastLogin, QStringLiteral("1")},
        {keys::kScreenPixel, keys::kScreen1024},
        {keys::kPrintType, keys::kPrintPortrait},
        {keys::kPrintMode, keys::kPrintModeManual},
        {keys::kDatabasePassword, QStringLiteral("TallyHouse")},
        {keys::kAutoBackup, QStringLiteral("1")},
        {keys::kAutoBackupFailed, QString()},
    };
    return d;
}

// Defaults for sections other than the main one, every value a string keyed by field or setting
// name.
const QHash<QString, Defaults> &sectionDefaults()
{
    static const QHash<QString, Defaults> d = {
        {keys::kBillReport,
         {{"BillIndex", "50"},
          {"BillSerial", "65"},
          {"BillKind", "70"},
          {"BillCreateTime", "75"},
          {"BillUser", "120"},
          {"BillSum", "60"},
          {"BillMoney", "60"},
          {"BillCost", "60"},
          {"BillEarn", "60"},
          {"BillState", "60"},
          {"BillPower", "60"},
          {"BillRemark", "128"}}},
        {keys::kMoneyReport,
         {{"MoneyIndex", "50"},
          {"MoneySerial", "60"},
          {"MoneyCreateTime", "70"},
          {"AccountName", "90"},
          {"MoneyUser", "116"},
          {"MoneyIn", "60"},
          {"MoneyOut", "60"},
          {"MoneySum", "65"},
          {"MoneyType", "40"},
          {"MoneyToken", "40"},
          {"MoneyReason", "60"},
          {"MoneyPower", "50"},
          {"MoneyRemark", "128"}}},
        {keys::kProductReport,
         {{"ProductSerial", "83"},
          {"ProductName", "150"},
          {"ProductType", "130"},
          {"ProductUnit", "50"},
          {"ProductPriceIn", "70"},
          {"ProductPriceOut", "70"},
          {"ProductCount", "70"},
          {"ProductSum", "80"}}},
        {keys::kOnline,
         {{"ServiceUrl", "https://www.tallysoft.cn/service.html"},
          {"HomeUrl", "https://www.tallysoft.cn/"},
          {"BuyUrl", "https://www.tallysoft.cn/buy.html"},
          {"ContactUrl", "https://www.tallysoft.cn/contact.html"},
          {"BankAccount", "6222 0000 0000 0000 000"},
          {"Hotline", "400-800-8000"}}},
    };
    return d;
}

} // namespace

Settings::Settings(const QString &filePath) : m_path(filePath) {}

QString Settings::defaultValue(const QString &section, const QString &key)
{
    if (section == keys::kMain) {
        const auto it = mainDefaults().constFind(key);
        // Every list-index preference of the card pages defaults to "0".
        return it != mainDefaults().cend() ? *it : QStringLiteral("0");
    }
    // An unknown section gives an empty string, and so does an unknown key of a known section
    // (QHash::value's default).
    const auto s = sectionDefaults().constFind(section);
    if (s == sectionDefaults().cend())
        return {};
    return s->value(key);
}

QString Settings::read(const QString &section, const QString &key) const
{
    // The default is worked out even when the file holds the key.
    return read(section, key, defaultValue(section, key));
}

QString Settings::read(const QString &section, const QString &key, const QString &fallback) const
{
    // Over-long names, or a path over 16 × 255 = 4080 bytes, give the fallback without touching
    // the file; the fallback is cut to the read limit like a stored value.
    if (tooLong(section, kMaxNameBytes) || tooLong(key, kMaxNameBytes) || tooLong(m_path, kMaxNameBytes * 16))
        return cutUtf8(fallback, kMaxReadBytes);
    // UTF-8 mode, no repeated keys, no multi-line values.
    CSimpleIniA ini(true, false, false);
    if (!load(ini, m_path))
        return cutUtf8(fallback, kMaxReadBytes);
    // A null default tells an absent key apart from one stored empty.
    const char *v = ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    if (!v)
        return cutUtf8(fallback, kMaxReadBytes);
    return cutUtf8(QString::fromUtf8(v), kMaxReadBytes);
}

bool Settings::write(const QString &section, const QString &key, const QString &value) const
{
    if (m_path.isEmpty() || section.isEmpty() || key.isEmpty() || tooLong(section, kMaxNameBytes) ||
        tooLong(key, kMaxNameBytes) || tooLong(value, kMaxWriteBytes))
        return false;
    // A line break inside a value would start a new key in the file.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) ||
        key.contains(QLatin1Char('=')) || key.contains(QLatin1Char('\n')) ||
        section.contains(QLatin1Char(']')) || section.contains(QLatin1Char('\n')))
        return false;
    // A file marked read-only stays untouched, even for an administrator (whom
    // the system would let replace it).
    const QFileInfo info(m_path);
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // A missing file is allowed and gets created; an existing one must be a regular file,
    // writable, and carry at least one write bit, so a file whose permissions have every write bit
    // cleared is refused even when isWritable says yes.
    if (info.exists() && (!info.isFile() || !info.isWritable() || !(info.permissions() & anyWrite)))
        return false;
    CSimpleIniA ini(true, false, false);
    // An existing file that does not parse is left alone rather than replaced by a file holding
    // only the new key.
    if (info.exists() && !load(ini, m_path))
        return false;
    ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(), value.toUtf8().constData());
    std::string out;
    if (ini.Save(out) < 0)
        return false;
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves the
    // old file whole; commit also fails when any earlier write failed.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(out.data(), qint64(out.size()));
    return f.commit();
}

} // namespace th
