#pragma once
// Report engine: a template from Frf/ filled with named data sets and
// variables, laid out into pages, shown in the preview, printed or saved as PDF.
#include "core/common/outcome.h"
#include "core/common/rowset.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QWidget;

namespace th::report {

using Variables = QHash<QString, QVariant>;

struct DataSet {
    QString name;
    RowSet rows;
};

struct Job {
    QString templatePath;     // full path of the .frf file
    QList<DataSet> dataSets;  // rows handed straight from core
    Variables variables;      // answered by name
    QString title;            // preview window caption
};

enum class Output { Preview, Printer, Pdf };

// Lays the job out and sends it to the chosen output. A template that cannot be
// read, a missing column or an unwritable file gives a failed outcome with a
// message naming the file and the fault.
Outcome run(const Job &job, Output output, const QString &pdfPath = {}, QWidget *parent = nullptr);

} // namespace th::report
