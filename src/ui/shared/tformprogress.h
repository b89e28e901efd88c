#pragma once
// TFormProgress: a progress bar shown while a long report is built, with a
// "取消" button when the work runs on a worker thread and can be stopped.
#include <QDialog>

class QProgressBar;
class QPushButton;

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

    // Shows the window modal with its "取消" button, for work on another thread
    // while the caller's event loop runs; moveTo() only sets the bar.
    void startCancellable(const QString &caption = QStringLiteral("正在统计，请稍候..."));
    void moveTo(int percent);
    bool cancelRequested() const { return m_cancelRequested; }

signals:
    // "取消" pressed (or Esc): the work should stop.
    void cancelled();

protected:
    void reject() override;

private:
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    bool m_cancelRequested = false;
};

} // namespace th
