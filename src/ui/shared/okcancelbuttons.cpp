/*
 * Builds a dialog's 确定 and 取消 buttons in a box that the dialog owns.
 */
#include "ui/shared/okcancelbuttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace th {

QDialogButtonBox *okCancelButtons(QDialog *dialog, bool okIsDefault)
{
    auto *buttons = new QDialogButtonBox(dialog);
    auto *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    // A dialog's default button is pressed by Enter, so with okIsDefault, Enter means 确定.
    if (okIsDefault)
        ok->setDefault(true);
    auto *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace th
