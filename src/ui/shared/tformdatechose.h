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

    // Proposes the first and last day of the working date's month.
    void setup(const QDate &workingDate);
    QDate startDate() const { return m_start; }
    QDate endDate() const { return m_end; }

private:
    QDateEdit *m_startEdit;
    QDateEdit *m_endEdit;
    QDate m_start;
    QDate m_end;
};

} // namespace th
