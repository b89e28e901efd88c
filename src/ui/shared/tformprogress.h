#pragma once
// TFormProgress: a progress bar shown while a long report is built.
#include <QDialog>

class QProgressBar;

namespace th {

class TFormProgress : public QDialog {
    Q_OBJECT
public:
    explicit TFormProgress(QWidget *parent = nullptr);

    void start(const QString &caption = QStringLiteral("正在统计，请稍候..."));
    // 0..100; keeps the window painted while the work runs on this thread.
    void setPosition(int percent);
    void finish();
    int position() const;

private:
    QProgressBar *m_bar;
};

} // namespace th
