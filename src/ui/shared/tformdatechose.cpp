/*
 * Implements a dialog for picking a report period that remembers the last accepted period in a
 * function-local static shared by every instance. setup() must run before exec() to fill the two
 * date pickers: with the remembered period when both ends are valid, otherwise with the working
 * date's month. OK copies the pickers into m_start and m_end and into the static. Cancel leaves
 * both untouched, so startDate() and endDate() stay invalid on a fresh dialog.
 */
#include "ui/shared/tformdatechose.h"

#include "ui/shared/datepicker.h"
#include "ui/shared/okcancelbuttons.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace th {

namespace {
// Like the window itself, the period chosen last lives as long as the program.
struct LastPeriod {
    QDate start, end;
};
// Function-local static, created on first use and kept for the rest of the run.
LastPeriod &lastPeriod()
{
    static LastPeriod last;
    return last;
}
} // namespace

void TFormDateChose::forgetLastPeriod()
{
    // Both ends become invalid QDates, so the next setup() falls back to the working month.
    lastPeriod() = {};
}

TFormDateChose::TFormDateChose(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormDateChose"));
    setWindowTitle(QStringLiteral("请选择日期范围"));
    m_startEdit = datePicker(this, QStringLiteral("DateStart"), QStringLiteral("开始日期"));
    m_endEdit = datePicker(this, QStringLiteral("DateEnd"), QStringLiteral("结束日期"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("开始日期："), m_startEdit);
    form->addRow(QStringLiteral("结束日期："), m_endEdit);
    auto *buttons = okCancelButtons(this, false);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_start = m_startEdit->date();
        m_end = m_endEdit->date();
        // No order check here: a start after the end is stored as picked.
        lastPeriod() = {m_start, m_end};
        accept();
    });
    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addWidget(buttons);
}

void TFormDateChose::setup(const QDate &workingDate)
{
    // Both ends must be valid; one valid end alone is not reused.
    if (lastPeriod().start.isValid() && lastPeriod().end.isValid()) {
        m_startEdit->setDate(lastPeriod().start);
        m_endEdit->setDate(lastPeriod().end);
        return;
    }
    // A working date in mid-February of a leap year gives the 1st; adding a month and taking a day
    // off gives the 29th.
    const QDate first(workingDate.year(), workingDate.month(), 1);
    m_startEdit->setDate(first);
    m_endEdit->setDate(first.addMonths(1).addDays(-1));
}

} // namespace th
