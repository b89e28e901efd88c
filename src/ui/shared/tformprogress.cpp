/*
 * Implements a progress window with two modes. start() and setPosition() serve work on the GUI
 * thread: the window is non-modal and each update pumps pending events except user input so it
 * repaints. startCancellable() and moveTo() serve work on another thread while the caller runs an
 * event loop: the window is modal, shows 取消, and moveTo() only sets the bar. Cancelling goes
 * through reject(), which raises cancelled() once and leaves the window up. finish() hides it in
 * both modes.
 */
#include "ui/shared/tformprogress.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

// Customising the hints down to the title leaves a title bar without the close button.
TFormProgress::TFormProgress(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TFormProgress"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 100);
    m_bar->setMinimumWidth(320);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("ButtonCancel"));
    // Hidden until startCancellable(); reject() checks this, so Esc in the start() mode does
    // nothing.
    m_cancel->setVisible(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_bar);
    l->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &TFormProgress::reject);
}

void TFormProgress::start(const QString &caption)
{
    setWindowTitle(caption);
    m_bar->setValue(0);
    setModal(false);
    show();
    // User input is excluded so the repaint cannot let clicks start other work mid-task.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormProgress::setPosition(int percent)
{
    // Out-of-range values are clamped, e.g. 130 shows 100 and -5 shows 0.
    m_bar->setValue(qBound(0, percent, 100));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormProgress::startCancellable(const QString &caption)
{
    setWindowTitle(caption);
    m_bar->setValue(0);
    // Reset so a window reused after a cancel can be cancelled again.
    m_cancelRequested = false;
    m_cancel->setVisible(true);
    m_cancel->setEnabled(true);
    setModal(true);
    show();
}

void TFormProgress::moveTo(int percent)
{
    m_bar->setValue(qBound(0, percent, 100));
}

void TFormProgress::reject()
{
    // The window stays until the work has stopped; only the request is passed on.
    if (!m_cancel->isVisible() || m_cancelRequested)
        return;
    // Set before emitting so a second Esc or click during the stop is ignored.
    m_cancelRequested = true;
    m_cancel->setEnabled(false);
    setWindowTitle(QStringLiteral("正在取消..."));
    emit cancelled();
}

void TFormProgress::finish()
{
    // The bar is set to full before hiding, so position() reads 100 afterwards.
    m_bar->setValue(100);
    hide();
}

int TFormProgress::position() const
{
    return m_bar->value();
}

} // namespace th
