#include "ui/products/productactions.h"

#include "core/stockreports/stockreports.h"
#include "ui/products/productgrid.h"
#include "ui/products/tformproduct.h"
#include "ui/products/tformproductsearch.h"
#include "ui/shared/tformdatechose.h"
#include "ui/shared/tformprogress.h"

namespace th::products {

bool newProduct(AppContext &ctx, QWidget *parent)
{
    TFormProduct form(ctx, parent);
    if (!form.prepare(QStringLiteral("新增")))
        return false;
    const int r = form.exec();
    return r == QDialog::Accepted || form.addedAny();
}

bool editProduct(AppContext &ctx, qint64 productIndex, QWidget *parent)
{
    TFormProduct form(ctx, parent);
    if (!form.prepare(QStringLiteral("修改"), productIndex))
        return false;
    const int r = form.exec();
    return r == QDialog::Accepted || form.deleted();
}

bool searchProducts(AppContext &ctx, QWidget *parent)
{
    TFormProductSearch form(ctx, parent);
    form.prepare();
    return form.exec() == QDialog::Accepted;
}

void runStockReport(AppContext &ctx, QWidget *parent, bool profit, int sortField, int sortDirection)
{
    TFormDateChose dates(parent);
    dates.setup(ctx.session.workingDate);
    if (dates.exec() != QDialog::Accepted)
        return;
    stockreports::ReportRequest request;
    request.start = dates.startDate();
    request.end = dates.endDate();
    request.sortField = sortField;
    request.sortDirection = sortDirection;
    request.search = rememberedSearch(ctx.session);

    TFormProgress progress(parent);
    progress.start();
    progress.setPosition(25);
    Outcome o;
    const auto step = [&progress](int p) { progress.setPosition(p); };
    const RowSet rows = profit ? stockreports::salesProfitReport(ctx.db, request, o, step)
                               : stockreports::inOutReport(ctx.db, request, o, step);
    progress.finish();
    if (!o) {
        ctx.prompt.error(o.message);
        return;
    }
    if (rows.isEmpty())
        return;
    const QString period = stockreports::periodText(request.start, request.end);
    RowSet list;
    list.columns = {QStringLiteral("ListIndex"), QStringLiteral("ListValue")};
    list.rows = {{1, period}, {2, QString()}};
    // Templates Frf/ProductMonth.frf (data set "PrintReport3", ReportGrid1..15) and
    // Frf/ProductSale.frf (data set "PrintReport", ReportGrid1..9); both also get the
    // data set "PrintList" (ListIndex 1 = the period) and the variable "Period".
    previewReport(ctx, parent, profit ? QStringLiteral("ProductSale.frf") : QStringLiteral("ProductMonth.frf"),
                  profit ? QStringLiteral("销售利润") : QStringLiteral("进出汇总"),
                  profit ? QStringLiteral("PrintReport") : QStringLiteral("PrintReport3"), rows,
                  {{QStringLiteral("Period"), period}}, {{QStringLiteral("PrintList"), list}});
}

} // namespace th::products
