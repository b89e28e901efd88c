/*
 * Opens the bill style dialog and the template designer modally; the designer works in the Frf
 * subfolder of the program folder, which is created first.
 */
#include "ui/billstyle/billstyleactions.h"

#include "ui/billstyle/tformbillstyle.h"
#include "ui/designer/tformdesigner.h"

#include <QDir>

namespace th::billstyle {

bool showBillStyle(AppContext &ctx, QWidget *parent)
{
    TFormBillStyle w(ctx, parent);
    return w.exec() == QDialog::Accepted;
}

void showDesigner(AppContext &ctx, QWidget *parent)
{
    const QString folder = QDir(ctx.session.programFolder).filePath(QStringLiteral("Frf"));
    QDir().mkpath(folder);
    designer::TFormDesigner w(ctx, folder, parent);
    w.exec();
}

} // namespace th::billstyle
