/*
 * MessageBoxPrompt opens modal Qt boxes on the active window, SilentPrompt prints or logs with a
 * fixed No or cancel, and ScriptedPrompt records each call in `shown` and pops answers from its
 * queues. An empty title falls back to the program's title.
 */
#include "ui/shared/prompt.h"

#include "core/common/log.h"
#include "ui/shared/tformask.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace th {

namespace {
// The window active when the box opens, or null when none is, leaving the box without a parent.
QWidget *parentWidget()
{
    return QApplication::activeWindow();
}
const QString kAppTitle = QStringLiteral("塔利进销存");
} // namespace

void MessageBoxPrompt::message(const QString &text, const QString &title, Icon icon)
{
    const QMessageBox::Icon shape = icon == Icon::Error     ? QMessageBox::Critical
                                    : icon == Icon::Warning ? QMessageBox::Warning
                                                            : QMessageBox::Information;
    QMessageBox box(shape, title.isEmpty() ? kAppTitle : title, text, QMessageBox::Ok, parentWidget());
    // Addresses and paths in a message can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

void MessageBoxPrompt::failure(const Outcome &outcome, const QString &title)
{
    // Without detail a plain error message suffices; only an outcome with detail is logged and
    // gets the extra button.
    if (outcome.detail.isEmpty()) {
        message(outcome.message, title, Icon::Error);
        return;
    }
    qCWarning(lcUi).noquote() << "shown:" << outcome.message << "|" << outcome.detail;
    QMessageBox box(QMessageBox::Critical, title.isEmpty() ? kAppTitle : title, outcome.message,
                    QMessageBox::Ok, parentWidget());
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The engine's own words, for whoever looks after the books; selectable to copy.
    QPushButton *more = box.addButton(QStringLiteral("详细信息"), QMessageBox::ActionRole);
    more->setAccessibleName(QStringLiteral("详细信息"));
    // The button shows the detail in place instead of closing the box.
    QObject::disconnect(more, &QAbstractButton::clicked, nullptr, nullptr);
    // The outcome is copied into the lambda; the box is captured by reference, which holds because
    // clicks arrive only inside exec().
    QObject::connect(more, &QPushButton::clicked, &box, [&box, outcome] {
        box.setInformativeText(outcome.detail + QStringLiteral("\n\n日志文件：") + logging::currentFile());
    });
    box.exec();
}

bool MessageBoxPrompt::question(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? kAppTitle : title, text,
                    QMessageBox::Yes | QMessageBox::No, parentWidget());
    box.setButtonText(QMessageBox::Yes, QStringLiteral("是"));
    box.setButtonText(QMessageBox::No, QStringLiteral("否"));
    // No is the default, so Enter alone never agrees.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> MessageBoxPrompt::askText(const QString &caption, const QString &label,
                                                 const QString &initial, bool masked)
{
    TFormAsk dlg(parentWidget());
    dlg.setup(caption, label, initial, masked);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.text();
}

void SilentPrompt::message(const QString &text, const QString &, Icon)
{
    // Converted to the local 8-bit encoding for the console.
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}

bool SilentPrompt::question(const QString &text, const QString &)
{
    qCInfo(lcCli).noquote() << "question answered No:" << text;
    return false;
}

std::optional<QString> SilentPrompt::askText(const QString &caption, const QString &, const QString &, bool)
{
    qCInfo(lcCli).noquote() << "prompt cancelled:" << caption;
    return std::nullopt;
}

void ScriptedPrompt::message(const QString &text, const QString &title, Icon)
{
    shown.append({QStringLiteral("message"), text, title});
}

bool ScriptedPrompt::question(const QString &text, const QString &title)
{
    shown.append({QStringLiteral("question"), text, title});
    // Once the script runs out, every further question gets No: with answers {true}, the first
    // call gives true and the second false.
    if (answers.empty())
        return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<QString> ScriptedPrompt::askText(const QString &caption, const QString &label, const QString &,
                                               bool)
{
    // The label is recorded as the text and the caption as the title; initial text and masking are
    // not recorded.
    shown.append({QStringLiteral("ask"), label, caption});
    if (texts.empty())
        return std::nullopt;
    auto t = texts.front();
    texts.pop_front();
    return t;
}

QStringList ScriptedPrompt::messages() const
{
    QStringList out;
    for (const Shown &s : shown)
        if (s.kind == QLatin1String("message"))
            out << s.text;
    return out;
}

QString ScriptedPrompt::lastMessage() const
{
    const QStringList m = messages();
    // An empty QString when no message has been shown.
    return m.isEmpty() ? QString() : m.last();
}

} // namespace th
