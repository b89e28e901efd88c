#pragma once
// Reading a shop's spreadsheet for import: an .xlsx workbook (one chosen sheet)
// or a CSV text in any of the encodings Chinese desktops write. The file's
// content decides how it is read, not its name, so a renamed file gets the
// right message. Reading is capped (inflated size, rows, columns) so that a
// damaged or hostile file is refused instead of filling the memory.
#include "core/common/outcome.h"
#include "core/common/progress.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace th::dataimport {

// One non-empty row of the sheet with its row number as the user sees it
// (1-based; for CSV the line on which the record starts).
struct SheetRow {
    int number = 0;
    QStringList cells;
};

struct SheetTable {
    QStringList sheetNames; // workbook sheets in their order; empty for CSV
    QString sheetName;      // the sheet read
    QString encoding;       // CSV: the encoding the text was read in
    QChar separator;        // CSV: the field separator used
    QVector<SheetRow> rows;
};

struct ReadOptions {
    QString sheet;    // workbook sheet by name; empty: the first one
    QString encoding; // CSV encoding (an ICU name such as "GBK"); empty: detected
    QChar separator;  // CSV separator; null: detected among , ; and tab
    qint64 maxInflated = qint64(256) * 1024 * 1024; // bytes unpacked from a workbook, all parts together
    int maxRows = 200000;
    int maxColumns = 256; // cells right of this column are not read
};

// Messages a user sees when a file cannot be read.
inline const QString kMsgNoFile = QStringLiteral("找不到文件或无法打开：%1");
inline const QString kMsgEmptyFile = QStringLiteral("表格是空的，没有可以导入的数据");
inline const QString kMsgBrokenXlsx =
    QStringLiteral("文件已损坏或不是 .xlsx 表格，无法读取；请在表格程序中打开后另存为 .xlsx 或 .csv 再导入");
inline const QString kMsgEncrypted =
    QStringLiteral("表格设置了打开密码，无法读取；请在表格程序中取消密码并另存为 .xlsx 后再导入");
inline const QString kMsgOldXls =
    QStringLiteral("这是旧版 Excel（.xls）文件，无法直接读取；请在表格程序中另存为 .xlsx 或 .csv 后再导入");
inline const QString kMsgTooBig =
    QStringLiteral("表格解压后超过 %1 MB，不予读取（文件可能已损坏或被恶意构造）");
inline const QString kMsgFileTooBig = QStringLiteral("文件超过 %1 MB，不予读取");
inline const QString kMsgTooManyRows = QStringLiteral("表格超过 %1 行，请分成几个文件分别导入");
inline const QString kMsgNoSheet = QStringLiteral("表格中没有名为“%1”的工作表（有：%2）");
inline const QString kMsgUnknownEncoding =
    QStringLiteral("无法识别文件的文字编码，请指定编码（如 GBK、UTF-8），或在表格程序中另存为 UTF-8 的 CSV "
                   "或 .xlsx 后再导入");
inline const QString kMsgBadEncodingName = QStringLiteral("不认识的文字编码：%1");
inline const QString kMsgWrongEncoding = QStringLiteral("文件不是 %1 编码的文字，请换一种编码再试");

// Reads the file at `path`: a workbook when it is a zip package, else CSV text.
Outcome readSheetFile(const QString &path, const ReadOptions &options, SheetTable &out,
                      const ProgressFn &progress = {});
// The same for content already in memory (the name only shapes the messages).
Outcome readSheetBytes(const QByteArray &bytes, const ReadOptions &options, SheetTable &out,
                       const ProgressFn &progress = {});

// The two readers behind it.
Outcome readXlsx(const QByteArray &bytes, const ReadOptions &options, SheetTable &out,
                 const ProgressFn &progress = {});
Outcome readCsv(const QByteArray &bytes, const ReadOptions &options, SheetTable &out);

// CSV text: the encoding detected from the bytes ("UTF-8", "UTF-16LE",
// "UTF-16BE", "GB18030"), or empty when none of them reads it cleanly.
QString detectEncoding(const QByteArray &bytes);
// Decodes with an ICU converter; false when the bytes are not valid in it.
bool decodeText(const QByteArray &bytes, const QString &encoding, QString &out,
                bool *knownEncoding = nullptr);
// The separator among , ; and tab that splits the first records most evenly.
QChar detectSeparator(const QString &text);
// Splits CSV text into records (quotes, doubled quotes, line breaks in quotes),
// each with the line it starts on.
QVector<SheetRow> splitCsv(const QString &text, QChar separator, int maxRows, int maxColumns,
                           bool *tooMany = nullptr);

// How a spreadsheet shows a stored number: at most 15 significant digits, so
// 3.2999999999999998 reads as 3.3; no exponent for ordinary magnitudes.
QString numberCellText(double value);

} // namespace th::dataimport
