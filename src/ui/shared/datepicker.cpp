#include "ui/shared/datepicker.h"

#include "core/common/dates.h"

#include <QCalendarWidget>
#include <QDateEdit>

namespace th {

QDateEdit *datePicker(QWidget *parent, const QString &objectName, const QString &accessibleName)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(objectName);
    d->setAccessibleName(accessibleName);
    d->setCalendarPopup(true);
    d->setDisplayFormat(shownDateFormat());
    // The popup month is reached from the box; it says which date it sets.
    d->calendarWidget()->setAccessibleName(accessibleName);
    return d;
}

} // namespace th
