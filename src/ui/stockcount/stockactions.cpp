/*
 * Wires the stock-count and adjustment actions to their windows and report jobs. runStockCount and
 * newWriteOff open modal editors and tell the caller whether data changed. The three Job builders
 * turn count lines into a named data set plus template variables. runAdjustmentReport hands
 * runPeriodReport one lambda that queries and another that builds the preview job from the rows it
 * returns. The count sheet and the count result both pass their lines through printable, so the
 * templates receive text rather than doubles for numeric cells.
 */
#include "ui/stockcount/stockactions.h"

#include "core/common/dates.h"
#include "core/common/numbers.h"
#include "report/catalogue/adjustmentreports.h"
#include "ui/goods/tformbuysell.h"
#include "ui/shared/periodreport.h"
#include "ui/stockcount/tformstockcount.h"

namespace th::stockcount {

namespace {

// The program folder and the file name are joined without adding a separator, so programFolder
// must already end with one.
QString frf(const AppContext &ctx, const QString &file)
{
    return ctx.session.programFolder + QStringLiteral("Frf/") + file;
}

QString countTitle(const CountInfo &c)
{
    return QStringLiteral("第 %1 号盘点").arg(c.index);
}

// The lines as texts for the templates: quantities in the amount form, empty
// where nothing was counted.
RowSet printable(const RowSet &lines, bool countedOnly)
{
    RowSet out;
    out.columns = lines.columns;
    // The index is looked up once; a null counted cell marks a product not counted yet, and only
    // matters when countedOnly is true.
    const int counted = lines.columnIndex(QStringLiteral("LineCounted"));
    for (const QVariantList &r : lines.rows) {
        if (countedOnly && r.at(counted).isNull())
            continue;
        QVariantList row;
        for (int i = 0; i < r.size(); ++i) {
            const QVariant &v = r.at(i);
            // Only cells whose stored type is exactly double become amount text; integer and text
            // cells pass through unchanged.
            const bool number = v.metaType().id() == QMetaType::Double;
            row << (number ? QVariant(amountText(v.toDouble())) : v);
        }
        out.rows << row;
    }
    return out;
}

} // namespace

bool runStockCount(AppContext &ctx, QWidget *parent)
{
    // The form is loaded before exec so the class list and open counts exist when it shows. The
    // result is its posted flag, which turns true only when a finish produced a bill.
    TFormStockCount form(ctx, parent);
    form.load();
    form.exec();
    return form.posted;
}

bool newWriteOff(AppContext &ctx, QWidget *parent)
{
    // A new bill of the write-off kind, with bill index 1 and the partner fixed at index 0 and
    // locked.
    goods::TFormBuySell editor(ctx, parent);
    editor.mode = goods::kModeNew;
    editor.kind = goods::kKindWriteOff;
    editor.billIndex = 1;
    editor.partnerIndex = 0;
    editor.partnerLocked = true;
    // A failed load returns false before the editor is ever shown.
    if (!editor.load())
        return false;
    editor.exec();
    // Either flag counts as a change, whether the bill was saved or products were edited from the
    // editor.
    return editor.changed || editor.productsChanged;
}

report::Job countSheetJob(AppContext &ctx, const CountInfo &count, const RowSet &lines, bool blind)
{
    report::Job job;
    job.templatePath = frf(ctx, QStringLiteral("StockCount.frf"));
    job.title = QStringLiteral("库存盘点表");
    // The sheet takes every line, counted or not, and each row gets one more cell, BookText: the
    // book quantity as already formatted text, or an empty string for a blind count.
    RowSet rows = printable(lines, false);
    rows.columns << QStringLiteral("BookText");
    const int book = rows.columnIndex(QStringLiteral("LineBook"));
    RowStore widened;
    // r is a copy, so appending to it leaves rows.rows untouched until the widened rows replace it
    // below.
    for (QVariantList r : rows.rows)
        widened << (r << (blind ? QVariant(QString()) : r.at(book)));
    rows.rows = widened;
    job.dataSets << report::DataSet{QStringLiteral("CountLines"), rows};
    job.variables.insert(QStringLiteral("CountTitle"), countTitle(count));
    job.variables.insert(QStringLiteral("CountDate"), shownDate(count.date));
    job.variables.insert(QStringLiteral("CountScope"), count.scope);
    // A blind sheet loses the column heading as well as its values.
    job.variables.insert(QStringLiteral("BookCaption"), blind ? QString() : QStringLiteral("帐面数量"));
    return job;
}

report::Job countResultJob(AppContext &ctx, const CountInfo &count, const RowSet &lines,
                           const QString &billSerial)
{
    report::Job job;
    job.templatePath = frf(ctx, QStringLiteral("StockCountReport.frf"));
    job.title = QStringLiteral("盘点报告");
    // Only counted lines are printed, but the sums come from the unformatted lines, whose
    // quantities are still numbers.
    job.dataSets << report::DataSet{QStringLiteral("CountLines"), printable(lines, true)};
    const Totals t = totals(lines);
    job.variables.insert(QStringLiteral("CountTitle"), countTitle(count));
    job.variables.insert(QStringLiteral("CountDate"), shownDate(count.date));
    job.variables.insert(QStringLiteral("CountScope"), count.scope);
    // An empty serial prints as 无 rather than as a blank field.
    job.variables.insert(QStringLiteral("BillSerial"),
                         billSerial.isEmpty() ? QStringLiteral("无") : billSerial);
    job.variables.insert(QStringLiteral("GainSum"), t.gain);
    job.variables.insert(QStringLiteral("LossSum"), t.loss);
    job.variables.insert(QStringLiteral("NetSum"), t.net());
    return job;
}

report::Job adjustmentReportJob(AppContext &ctx, bool writeOffs, const QDate &start, const QDate &end,
                                const RowSet &rows)
{
    return catalogue::adjustmentListJob(ctx.session, writeOffs, start, end, rows);
}

void runAdjustmentReport(AppContext &ctx, QWidget *parent, bool writeOffs)
{
    // The first lambda receives its own Database and a progress callback and picks the write-off
    // or count query; the second turns the resulting rows into the preview job.
    runPeriodReport(
        ctx, parent,
        [writeOffs](Database &db, const QDate &start, const QDate &end, const ProgressFn &progress,
                    Outcome &outcome) {
            const Period p{start, end};
            return writeOffs ? writeOffReport(db, p, QString(), outcome, progress)
                             : countReport(db, p, outcome, progress);
        },
        [&ctx, writeOffs](const QDate &start, const QDate &end, const RowSet &rows) {
            // An empty result shows a notice and returns a default Job instead of a report.
            if (rows.isEmpty()) {
                ctx.prompt.info(QStringLiteral("所选时段内没有记录"));
                return report::Job{};
            }
            return adjustmentReportJob(ctx, writeOffs, start, end, rows);
        });
}

} // namespace th::stockcount
