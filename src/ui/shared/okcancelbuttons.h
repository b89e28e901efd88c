#pragma once
// The 确定 / 取消 buttons of a dialog (ButtonOK, ButtonCancel): 取消 rejects the dialog,
// the caller connects accepted() to its own work.
class QDialog;
class QDialogButtonBox;

namespace th {

QDialogButtonBox *okCancelButtons(QDialog *dialog, bool okIsDefault);

} // namespace th
