/*
 * Implements a one-line prompt dialog. setup() fills the caption, label and initial text, exec()
 * shows it, and text() reads the answer afterwards. The typed text is copied into m_result only
 * when OK is accepted, so after a cancel text() keeps what it held before, which is empty for a
 * fresh dialog.
 */
#include "ui/shared/tformask.h"

#include "ui/shared/okcancelbuttons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace th {

TFormAsk::TFormAsk(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormAsk"));
    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(40, 40));
    m_label = new QLabel(this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("EditAsk"));
    m_edit->setMinimumWidth(260);
    auto *buttons = okCancelButtons(this, true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Copied before accept() so text() is set by the time exec() returns Accepted.
        m_result = m_edit->text();
        accept();
    });

    auto *right = new QVBoxLayout;
    right->addWidget(m_label);
    right->addWidget(m_edit);
    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(right, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(buttons);
}

void TFormAsk::setup(const QString &caption, const QString &label, const QString &initial, bool masked)
{
    setWindowTitle(caption);
    m_label->setText(label);
    // The style sheet is cleared when not masked, so a dialog reused after a masked prompt shows
    // plain text again.
    m_edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    m_edit->setStyleSheet(masked ? QStringLiteral("lineedit-password-character: 35;") : QString()); // "#"
    m_edit->setText(initial);
    // Selecting the initial text lets the first keystroke replace it.
    m_edit->selectAll();
    m_edit->setFocus();
}

} // namespace th
