/*
 * Makes the large icon-over-caption tool buttons by which a window offers one kind of bill.
 */
#include "ui/shared/kindbutton.h"

#include <QToolButton>

namespace th {

QToolButton *kindButton(QWidget *parent, const QString &name, const QString &text, const QIcon &icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setIcon(icon);
    b->setIconSize(QSize(40, 40));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumSize(150, 110);
    QFont f = b->font();
    // Three points above the inherited point size.
    f.setPointSize(f.pointSize() + 3);
    b->setFont(f);
    return b;
}

} // namespace th
