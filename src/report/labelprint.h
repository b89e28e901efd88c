#pragma once
// Price labels: label rows (core/products/labels.h) on one of the label
// templates in Frf/ (sheets and rolls), from a start cell, in copies.
#include "core/common/outcome.h"
#include "core/common/rowset.h"
#include "report/reportengine.h"

#include <QStringList>

namespace th::report {

struct LabelRequest {
    QString programFolder; // ends with "/"
    QString templateName;  // a label template's base name, e.g. "Label3x8"
    RowSet rows;           // one per label
    int start = 1;         // first cell used on the (first) sheet, 1-based
    int copies = 1;        // each label this many times
};

// Base names of the label templates (Frf/Label*.frf), sorted.
QStringList labelTemplates(const QString &programFolder);
// The title a label template gives itself (for choosing), else its name.
QString labelTemplateTitle(const QString &programFolder, const QString &name);
// How many labels one page of the template holds (1 for a roll).
int labelsPerPage(const QString &programFolder, const QString &name);

// Checks the request and builds the report job (skipped cells, copies).
// Only the names labelTemplates() lists are accepted.
Outcome labelJob(const LabelRequest &request, Job &job);
// Prepares and sends the labels to `output` (preview, printer, PDF file).
Outcome printLabels(const LabelRequest &request, Output output, const QString &pdfPath = {},
                    QWidget *parent = nullptr);

} // namespace th::report
