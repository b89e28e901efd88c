#pragma once
// Report engine: a template from Frf/ filled with named data sets and
// variables, laid out into pages, shown in the preview, printed or saved as PDF.
#include "core/common/outcome.h"
#include "core/common/rowset.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace th::report {

using Variables = QHash<QString, QVariant>;

struct DataSet {
    QString name;
    RowSet rows;
};

struct Job {
    QString templatePath;    // full path of the .frf file
    QList<DataSet> dataSets; // rows handed straight from core
    Variables variables;     // answered by name
    QString title;           // preview window caption
    int skipCells = 0;       // cells of a label sheet already used (multi-column data band)
};

// Printer asks with the print dialog; DefaultPrinter prints straight to the
// system's default printer (command line, no window).
enum class Output { Preview, Printer, Pdf, DefaultPrinter };

// Lays the job out and sends it to the chosen output. A template that cannot be
// read, a missing column or an unwritable file gives a failed outcome with a
// message naming the file and the fault.
Outcome run(const Job &job, Output output, const QString &pdfPath = {}, QWidget *parent = nullptr);

// Loads the template and lays the job out without showing anything; on success
// `text` gets the placed texts, one per line, and `pages` the page count.
Outcome dryRun(const Job &job, QString *text = nullptr, int *pages = nullptr);

// When set, Output::Preview hands the laid-out report here instead of opening
// the modal preview window (headless tests of windows that print). Pass {} to clear.
struct PreviewedReport {
    QString title;
    QString templatePath;
    int pages = 0;
    QString text;      // placed texts, one per line
    QStringList notes; // barcodes left empty and why
};
void setPreviewInterceptor(std::function<void(const PreviewedReport &)> interceptor);

} // namespace th::report
