#include "ui/products/tformproductreport2.h"

#include <QApplication>
#include <QStyle>

namespace th {

namespace {
QList<ReportHandlingDialog::Tile> productTiles()
{
    QList<ReportHandlingDialog::Tile> t = ReportHandlingDialog::widthAndExportTiles();
    t << ReportHandlingDialog::Tile{
        ReportHandlingDialog::tileText(QStringLiteral("货品库存报警：以列表形式显示"),
                                       QStringLiteral("当前仓库中缺货的货品，每种货品的"),
                                       QStringLiteral("缺货提示值可以单独设置，默认为零")),
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)};
    return t;
}
} // namespace

TFormProductReport2::TFormProductReport2(const QString &programFolder, QWidget *parent)
    : ReportHandlingDialog(QStringLiteral("TFormProductReport2"), productTiles(), parent)
{
    Q_UNUSED(programFolder);
}

} // namespace th
