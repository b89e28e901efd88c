/*
 * Moves text between the eight line-edit inputs of one bill line and the service's LineInput and
 * ProductMatch values. The array index order is always serial, name, type, unit, quantity, price,
 * amount, remark. It also sizes the inputs for typical content.
 */
#include "ui/goods/lineinputs.h"

#include "core/common/numbers.h"

#include <QLineEdit>

namespace th::goods {

LineInput readLineInputs(const LineEdits &line)
{
    LineInput l;
    l.serial = line[0]->text();
    l.name = line[1]->text();
    l.type = line[2]->text();
    l.unit = line[3]->text();
    l.quantity = line[4]->text();
    l.price = line[5]->text();
    l.amount = line[6]->text();
    l.remark = line[7]->text();
    return l;
}

void showProductMatch(const LineEdits &line, const ProductMatch &match)
{
    line[1]->setText(match.name);
    line[2]->setText(match.type);
    line[3]->setText(match.unit);
    // Only the price is formatted and filled in; the quantity is left for the user to type.
    line[5]->setText(amountText(match.price));
    // The cursor is set to 0 so that long texts show their beginning rather than their end.
    for (int i : {1, 2, 3})
        line[i]->setCursorPosition(0);
}

void showLineAmount(const LineEdits &line)
{
    line[6]->setText(GoodsBillService::lineAmount(line[4]->text(), line[5]->text()));
}

void fitTypicalTexts(const LineEdits &line)
{
    // One font's metrics, those of the type input, size every input here.
    const QFontMetrics fm = line[2]->fontMetrics();
    // Frame and text margins of a line edit, on either side, and a little air.
    const int margins = fm.averageCharWidth() + 8;
    line[1]->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("不锈钢合页加厚型")) + margins);
    line[2]->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("正泰 DZ47-63 C32 2P")) + margins);
    // Quantity, price and amount: ten digits with two decimals.
    for (int i = 4; i <= 6; ++i)
        line[i]->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("1234567890.00")) + margins);
}

} // namespace th::goods
