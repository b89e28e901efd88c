#include "core/dataimport/sheetfile.h"

#include <QFile>

namespace th::dataimport {

namespace {

// What the first bytes say the file is.
enum class Content { Zip, Compound, Text };

Content sniff(const QByteArray &head)
{
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return Content::Zip;
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Content::Compound;
    return Content::Text;
}

// A compound document is either an old .xls workbook or a workbook encrypted
// with an opening password (its package then sits in "EncryptedPackage").
Outcome compoundMessage(const QByteArray &bytes)
{
    const QString name = QStringLiteral("EncryptedPackage");
    const QByteArray utf16(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
    return Outcome::fail(bytes.contains(utf16) ? kMsgEncrypted : kMsgOldXls);
}

} // namespace

Outcome readSheetBytes(const QByteArray &bytes, const ReadOptions &options, SheetTable &out,
                       const ProgressFn &progress)
{
    out = SheetTable{};
    if (bytes.isEmpty())
        return Outcome::fail(kMsgEmptyFile);
    switch (sniff(bytes.left(8))) {
    case Content::Zip:
        return readXlsx(bytes, options, out, progress);
    case Content::Compound:
        return compoundMessage(bytes);
    case Content::Text:
        break;
    }
    return readCsv(bytes, options, out);
}

Outcome readSheetFile(const QString &path, const ReadOptions &options, SheetTable &out,
                      const ProgressFn &progress)
{
    out = SheetTable{};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::fail(kMsgNoFile.arg(path));
    // No workbook or text worth importing comes near the cap on what a
    // workbook may unpack to: a larger file is refused unread.
    if (file.size() > options.maxInflated)
        return Outcome::fail(kMsgFileTooBig.arg(options.maxInflated / (1024 * 1024)));
    return readSheetBytes(file.readAll(), options, out, progress);
}

} // namespace th::dataimport
