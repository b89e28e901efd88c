#include "core/dataimport/sheetfile.h"

#include <QBuffer>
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
    case Content::Zip: {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return readXlsx(&buffer, options, out, progress);
    }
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
    const QByteArray head = file.peek(8);
    if (head.isEmpty())
        return Outcome::fail(kMsgEmptyFile);
    switch (sniff(head)) {
    case Content::Zip:
        // The package is read from the file, part by part.
        return readXlsx(&file, options, out, progress);
    case Content::Compound:
        return compoundMessage(file.read(qint64(4) * 1024 * 1024));
    case Content::Text:
        break;
    }
    // A text file beyond the size a workbook may unpack to is refused unread.
    if (file.size() > options.maxInflated)
        return Outcome::fail(kMsgFileTooBig.arg(options.maxInflated / (1024 * 1024)));
    return readCsv(file.readAll(), options, out);
}

} // namespace th::dataimport
