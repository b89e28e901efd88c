/*
 * Finds the label templates under Frf, reads each one's title and how many labels fit on a page,
 * and turns a LabelRequest into a report Job. labelJob checks the template name against
 * labelTemplates, the start cell against labelsPerPage, then the copy count and the rows, before
 * it builds the job. printLabels then hands that job to run.
 */
#include "report/labelprint.h"

#include "core/products/labels.h"
#include "report/reporttemplate.h"

#include <QDir>
#include <QFileInfo>

namespace th::report {

namespace {

QString templatePath(const QString &programFolder, const QString &name)
{
    // QDir::filePath joins the parts whether or not programFolder ends with a slash.
    return QDir(programFolder).filePath(QStringLiteral("Frf/%1.frf").arg(name));
}

} // namespace

QStringList labelTemplates(const QString &programFolder)
{
    QStringList names;
    const QDir frf(QDir(programFolder).filePath(QStringLiteral("Frf")));
    // Only files matching Label*.frf, sorted by name; completeBaseName drops ".frf", so
    // "Label3x8.frf" lists as "Label3x8".
    for (const QFileInfo &f : frf.entryInfoList({QStringLiteral("Label*.frf")}, QDir::Files, QDir::Name))
        names << f.completeBaseName();
    return names;
}

QString labelTemplateTitle(const QString &programFolder, const QString &name)
{
    Template t;
    // Falls back to the plain name when the template fails to load or has no title.
    if (loadTemplate(templatePath(programFolder, name), t) && !t.title.isEmpty())
        return t.title;
    return name;
}

int labelsPerPage(const QString &programFolder, const QString &name)
{
    Template t;
    if (!loadTemplate(templatePath(programFolder, name), t))
        return 1;
    const Band *data = t.band(BandKind::Data);
    if (!data || data->height <= 0)
        return 1;
    const double usable = t.page.height - t.page.top - t.page.bottom;
    // Rows per page times columns; the small epsilon keeps an exact fit from losing a row to
    // rounding. For example, page height 297, top 10 and bottom 15 leave 272; a band of 34 fits 8
    // rows, and with 3 columns that gives 24 labels.
    return std::max(1, int((usable + 1e-6) / data->height)) * std::max(1, data->columns);
}

Outcome labelJob(const LabelRequest &r, Job &job)
{
    // A name, never a path: only the templates the folder offers.
    const QStringList names = labelTemplates(r.programFolder);
    // Because only listed names are accepted, a name carrying path parts is refused; the message
    // lists the names that are available.
    if (!names.contains(r.templateName))
        return Outcome::fail(QStringLiteral("没有标签模板“%1”（可用：%2）")
                                 .arg(r.templateName, names.join(QStringLiteral("、"))));
    const int cells = labelsPerPage(r.programFolder, r.templateName);
    // The start cell must lie on the first page, so it is limited to that template's capacity.
    if (r.start < 1 || r.start > cells)
        return Outcome::fail(QStringLiteral("起始位置应在 1 到 %1 之间").arg(cells));
    if (r.copies < 1 || r.copies > 999)
        return Outcome::fail(QStringLiteral("份数应在 1 到 999 之间"));
    if (r.rows.rows.isEmpty())
        return Outcome::fail(QStringLiteral("没有要打印的标签"));
    // Clears anything the caller's job already held before it is filled.
    job = Job{};
    job.templatePath = templatePath(r.programFolder, r.templateName);
    job.title = QStringLiteral("打印标签");
    job.dataSets << DataSet{QStringLiteral("Labels"), labels::repeated(r.rows, r.copies)};
    // Cells before the start are left empty: a start of 1 skips none, and a start of 5 skips 4.
    job.skipCells = r.start - 1;
    return Outcome::success();
}

Outcome printLabels(const LabelRequest &request, Output output, const QString &pdfPath, QWidget *parent)
{
    Job job;
    if (Outcome o = labelJob(request, job); !o)
        return o;
    return run(job, output, pdfPath, parent);
}

} // namespace th::report
