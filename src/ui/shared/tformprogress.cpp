#include "ui/shared/tformprogress.h"

#include <QApplication>
#include <QProgressBar>
#include <QVBoxLayout>

namespace th {

TFormProgress::TFormProgress(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TFormProgress"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 100);
    m_bar->setMinimumWidth(320);
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_bar);
}

void TFormProgress::start(const QString &caption)
{
    setWindowTitle(caption);
    m_bar->setValue(0);
    setModal(false);
    show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormProgress::setPosition(int percent)
{
    m_bar->setValue(qBound(0, percent, 100));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormProgress::finish()
{
    m_bar->setValue(100);
    hide();
}

int TFormProgress::position() const
{
    return m_bar->value();
}

} // namespace th
