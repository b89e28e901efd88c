#pragma once
// The text of a report template kept line by line for editing: a change of one
// setting rewrites only that setting, so comments, spacing, the order of the
// settings and settings this program does not know stay as they were written.
#include <QString>
#include <QStringList>

namespace th::report {

class TemplateSource {
public:
    explicit TemplateSource(const QString &text = {});

    // The whole text; equal to the text given while nothing was changed.
    QString text() const { return m_lines.join(QLatin1Char('\n')); }
    int lineCount() const { return int(m_lines.size()); }
    // Line `line` (1-based) as written; empty outside the text.
    QString line(int line) const;

    // The keyword that starts a statement line ("text", "band", ...), lower case;
    // empty for comments, blank lines and lines that do not read.
    QString keyword(int line) const;
    // Setting `key` (key=value) of a line; `found` tells a missing one from an empty one.
    QString value(int line, const QString &key, bool *found = nullptr) const;
    // A bare word such as bold or wrap.
    bool hasFlag(int line, const QString &word) const;
    // The quoted content of a text or barcode line.
    QString content(int line) const;

    // Writes key=value over the setting, or adds it before the quoted content.
    void setValue(int line, const QString &key, const QString &value);
    void removeValue(int line, const QString &key);
    void setFlag(int line, const QString &word, bool on);
    void setContent(int line, const QString &content);

    // Inserts whole lines before line `before` (lineCount() + 1 appends).
    void insertLines(int before, const QStringList &lines);
    void removeLine(int line);

    // A value as written in a template: quoted (with \" \\ \n escapes) when it
    // holds spaces, quotes, "=" or is empty.
    static QString quoted(const QString &value, bool always = false);
    // Millimetres as written: at most two decimals, no trailing zeros.
    static QString number(double mm);

private:
    struct Span {
        int begin = -1;
        int end = -1;
    };
    Span find(int line, const QString &key, bool flag) const;
    Span contentSpan(int line) const;
    void splice(int line, Span span, const QString &with);
    void insertSetting(int line, const QString &setting);

    QStringList m_lines;
};

} // namespace th::report
