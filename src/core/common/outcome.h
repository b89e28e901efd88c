#pragma once
// The result of a core operation: success, or the message a window shows and
// the input it puts the focus on.
#include <QString>

namespace th {

struct Outcome {
    bool ok = true;
    QString message; // text to show; empty on success
    QString focus;   // object name of the input to focus, when the fault is an input's
    QString detail;  // engine text for a database failure (never shown in place of message)

    static Outcome success() { return {}; }
    static Outcome fail(const QString &message, const QString &focus = {}, const QString &detail = {})
    {
        return Outcome{false, message, focus, detail};
    }
    explicit operator bool() const { return ok; }
};

} // namespace th
