#pragma once
// TFormAsk: one-line input window (picture, label, text field, 确定 / 取消).
#include <QDialog>

class QLabel;
class QLineEdit;

namespace th {

class TFormAsk : public QDialog {
    Q_OBJECT
public:
    explicit TFormAsk(QWidget *parent = nullptr);

    // Caption, label and initial text; masked fields show every character as '#'-like dots.
    void setup(const QString &caption, const QString &label, const QString &initial, bool masked = false);
    QString text() const { return m_result; }
    QLineEdit *field() const { return m_edit; }

private:
    QLabel *m_label;
    QLineEdit *m_edit;
    QString m_result;
};

} // namespace th
