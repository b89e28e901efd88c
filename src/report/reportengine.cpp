/*
 * Turns a Job into a laid-out Document, from a template file (prepareJob) or from template text
 * (prepareText), then lays it out with the job's data sets, variables and skipped cells. run sends
 * the Document to a PDF file, a printer chosen in a dialog, the default printer, or a preview. A
 * process-wide interceptor set by setPreviewInterceptor, when present, takes the preview's place
 * and receives a summary of the document instead of a window opening.
 */
#include "report/reportengine.h"

#include "report/reportrender.h"
#include "report/tformpreview.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace th::report {

namespace {
std::function<void(const PreviewedReport &)> &interceptor()
{
    // Function-local static, empty until set; while it is empty, run opens the real preview
    // window.
    static std::function<void(const PreviewedReport &)> f;
    return f;
}
} // namespace

Outcome prepareJob(const Job &job, Document &doc)
{
    Template tpl;
    if (Outcome o = loadTemplate(job.templatePath, tpl); !o)
        return o;
    if (Outcome o = layoutReport(tpl, job.dataSets, job.variables, doc, job.skipCells); !o)
        return o;
    // The title comes from the job first, then from the template's own title, then from the
    // template file's base name.
    if (!job.title.isEmpty())
        doc.title = job.title;
    else if (doc.title.isEmpty())
        doc.title = QFileInfo(job.templatePath).completeBaseName();
    return Outcome::success();
}

Outcome prepareText(const QString &text, const QString &fileName, const Job &job, Document &doc)
{
    Template tpl;
    if (Outcome o = parseTemplate(text, QFileInfo(fileName).fileName(), tpl); !o)
        return o;
    tpl.fileName = fileName;
    if (Outcome o = layoutReport(tpl, job.dataSets, job.variables, doc, job.skipCells); !o)
        return o;
    // Unlike prepareJob, job.title is not applied here; the title comes from the template or from
    // the file name.
    if (doc.title.isEmpty())
        doc.title = QFileInfo(fileName).completeBaseName();
    return Outcome::success();
}

Outcome dryRun(const Job &job, QString *text, int *pages)
{
    Document doc;
    Outcome o = prepareJob(job, doc);
    // The outputs are filled only on success, and a null pointer is skipped.
    if (o && text)
        *text = doc.plainText();
    if (o && pages)
        *pages = int(doc.pages.size());
    return o;
}

void setPreviewInterceptor(std::function<void(const PreviewedReport &)> f)
{
    interceptor() = std::move(f);
}

Outcome run(const Job &job, Output output, const QString &pdfPath, QWidget *parent)
{
    Document doc;
    if (Outcome o = prepareJob(job, doc); !o)
        return o;
    switch (output) {
    case Output::Pdf:
        return writePdf(doc, pdfPath);
    case Output::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(pageLayoutOf(doc));
        printer.setDocName(doc.title);
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, int(doc.pages.size()));
        // A cancelled dialog is not a failure: nothing prints and success is returned.
        if (dialog.exec() != QDialog::Accepted)
            return Outcome::success();
        return printDocument(doc, printer);
    }
    case Output::DefaultPrinter: {
        if (QPrinterInfo::defaultPrinter().isNull())
            return Outcome::fail(QStringLiteral("没有可用的打印机，请先在系统中添加打印机"));
        QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        printer.setDocName(doc.title);
        return printDocument(doc, printer);
    }
    case Output::Preview:
        // The interceptor receives the title, template path, page count, plain text and notes, and
        // no window opens.
        if (interceptor()) {
            interceptor()(PreviewedReport{doc.title, job.templatePath, int(doc.pages.size()), doc.plainText(),
                                          doc.notes});
            return Outcome::success();
        }
        {
            // The block destroys the preview, which took over the document, before run returns.
            TFormPreview preview(std::move(doc), parent);
            preview.exec();
        }
        return Outcome::success();
    }
    // Reached only for an Output value the switch does not list.
    return Outcome::success();
}

} // namespace th::report
