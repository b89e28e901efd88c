#pragma once
// Every message, Yes/No question and text prompt of every window goes through
// this interface: message boxes in the program, a script in tests.
#include "core/common/outcome.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <optional>

namespace th {

class Prompt {
public:
    enum class Icon { Information, Warning, Error };
    virtual ~Prompt() = default;

    virtual void message(const QString &text, const QString &title = {}, Icon icon = Icon::Information) = 0;
    // True for Yes.
    virtual bool question(const QString &text, const QString &title = {}) = 0;
    // The typed text, or nullopt when cancelled. A masked field shows '#' per character.
    virtual std::optional<QString> askText(const QString &caption, const QString &label,
                                           const QString &initial = {}, bool masked = false) = 0;

    void info(const QString &text, const QString &title = {}) { message(text, title, Icon::Information); }
    void warn(const QString &text, const QString &title = {}) { message(text, title, Icon::Warning); }
    void error(const QString &text, const QString &title = {}) { message(text, title, Icon::Error); }
    // A failed operation: its message, and the engine's detail (when there is
    // one) behind a "详细信息" button.
    virtual void failure(const Outcome &outcome, const QString &title = {})
    {
        message(outcome.message, title, Icon::Error);
    }
};

// Message boxes parented to the active window.
class MessageBoxPrompt : public Prompt {
public:
    void message(const QString &text, const QString &title, Icon icon) override;
    bool question(const QString &text, const QString &title) override;
    std::optional<QString> askText(const QString &caption, const QString &label, const QString &initial,
                                   bool masked) override;
    void failure(const Outcome &outcome, const QString &title = {}) override;
};

// For runs without a window (the command line, scheduled jobs): every message
// goes to standard error, a question is answered No and a text prompt cancelled,
// so nothing waits for a person who is not there.
class SilentPrompt : public Prompt {
public:
    void message(const QString &text, const QString &title, Icon icon) override;
    bool question(const QString &text, const QString &title) override;
    std::optional<QString> askText(const QString &caption, const QString &label, const QString &initial,
                                   bool masked) override;
};

// Answers from a script and records what was shown; for tests.
class ScriptedPrompt : public Prompt {
public:
    struct Shown {
        QString kind; // "message", "question", "ask"
        QString text;
        QString title;
    };

    std::deque<bool> answers;                 // for question(); default No when empty
    std::deque<std::optional<QString>> texts; // for askText(); default cancel when empty
    QList<Shown> shown;

    void message(const QString &text, const QString &title, Icon icon) override;
    bool question(const QString &text, const QString &title) override;
    std::optional<QString> askText(const QString &caption, const QString &label, const QString &initial,
                                   bool masked) override;

    QStringList messages() const; // texts of every message shown
    QString lastMessage() const;
    void clear() { shown.clear(); }
};

} // namespace th
