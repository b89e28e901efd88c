#pragma once
// A date box with its calendar popup, in the program's shown date form, named
// for a screen reader (its caption beside it is not its buddy everywhere).
class QDateEdit;
class QString;
class QWidget;

namespace th {

QDateEdit *datePicker(QWidget *parent, const QString &objectName, const QString &accessibleName);

} // namespace th
