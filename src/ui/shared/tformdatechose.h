#pragma once
// TFormDateChose: "请选择日期范围" — start and end of a report period.
#include <QDate>
#include <QDialog>

class QDateEdit;

namespace th {

class TFormDateChose : public QDialog {
    Q_OBJECT
public:
    explicit TFormDateChose(QWidget *parent = nullptr);

    // Proposes the period chosen last in this run, or else the first and last
    // day of the working date's month; "确定" keeps the chosen period for next time.
    void setup(const QDate &workingDate);
    // Forgets the period chosen last (a new account set, tests).
    static void forgetLastPeriod();
    QDate startDate() const { return m_start; }
    QDate endDate() const { return m_end; }

private:
    QDateEdit *m_startEdit;
    QDateEdit *m_endEdit;
    QDate m_start;
    QDate m_end;
};

} // namespace th
