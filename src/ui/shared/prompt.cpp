#include "ui/shared/prompt.h"

#include <QApplication>
#include "ui/shared/tformask.h"

#include <QLineEdit>
#include <QMessageBox>

namespace th {

namespace {
QWidget *parentWidget()
{
    return QApplication::activeWindow();
}
const QString kAppTitle = QStringLiteral("塔利进销存");
} // namespace

void MessageBoxPrompt::message(const QString &text, const QString &title, Icon icon)
{
    const QString t = title.isEmpty() ? kAppTitle : title;
    switch (icon) {
    case Icon::Information:
        QMessageBox::information(parentWidget(), t, text);
        break;
    case Icon::Warning:
        QMessageBox::warning(parentWidget(), t, text);
        break;
    case Icon::Error:
        QMessageBox::critical(parentWidget(), t, text);
        break;
    }
}

bool MessageBoxPrompt::question(const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? kAppTitle : title, text,
                    QMessageBox::Yes | QMessageBox::No, parentWidget());
    box.setButtonText(QMessageBox::Yes, QStringLiteral("是"));
    box.setButtonText(QMessageBox::No, QStringLiteral("否"));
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

void ScriptedPrompt::message(const QString &text, const QString &title, Icon)
{
    shown.append({QStringLiteral("message"), text, title});
}

bool ScriptedPrompt::question(const QString &text, const QString &title)
{
    shown.append({QStringLiteral("question"), text, title});
    if (answers.empty())
        return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<QString> ScriptedPrompt::askText(const QString &caption, const QString &label,
                                               const QString &, bool)
{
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
    return m.isEmpty() ? QString() : m.last();
}

} // namespace th
