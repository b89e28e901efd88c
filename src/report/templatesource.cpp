/*
 * Edits a report template's text in place: the text is split into lines, and each read or change
 * tokenizes a single line with tokenizeLine and works on the character spans of its tokens. Only
 * lines that start with an unquoted keyword count as statements. Settings are key=value tokens,
 * flags are bare words, and the content is the first quoted bare token. Every change splices new
 * text over a token's span or beside the existing tokens, so the rest of the line keeps its
 * spacing. Line numbers are 1-based throughout.
 */
#include "report/templatesource.h"

#include "report/reporttemplate.h"

#include <algorithm>
#include <cmath>

namespace th::report {

namespace {

// Fills `tokens` and reports whether the line is a statement: not blank, not a comment starting
// with # or ;, tokenized without fault, and headed by a bare unquoted word, which is the keyword.
bool statementTokens(const QString &line, QList<TemplateToken> &tokens)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char('#')) || t.startsWith(QLatin1Char(';')))
        return false;
    QString fault;
    if (!tokenizeLine(line, tokens, fault) || tokens.isEmpty())
        return false;
    const TemplateToken &head = tokens.first();
    return head.key.isEmpty() && !head.quoted;
}

} // namespace

TemplateSource::TemplateSource(const QString &text) : m_lines(text.split(QLatin1Char('\n'))) {}

QString TemplateSource::line(int line) const
{
    // QList::value gives an empty string for 0, negative or too large numbers, so every lookup on
    // such a line finds nothing.
    return m_lines.value(line - 1);
}

QString TemplateSource::keyword(int line) const
{
    QList<TemplateToken> tokens;
    return statementTokens(this->line(line), tokens) ? tokens.first().value.toLower() : QString();
}

TemplateSource::Span TemplateSource::find(int line, const QString &key, bool flag) const
{
    QList<TemplateToken> tokens;
    if (!statementTokens(this->line(line), tokens))
        return {};
    // Starts at 1 to skip the keyword, and the first matching token wins. Flags match bare
    // unquoted words ignoring case; settings compare the token's key with the lower-cased key.
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        const TemplateToken &t = tokens.at(i);
        const bool hit =
            flag ? (t.key.isEmpty() && !t.quoted && t.value.compare(key, Qt::CaseInsensitive) == 0)
                 : t.key == key.toLower();
        if (hit)
            return {t.begin, t.end};
    }
    return {};
}

TemplateSource::Span TemplateSource::contentSpan(int line) const
{
    QList<TemplateToken> tokens;
    if (!statementTokens(this->line(line), tokens))
        return {};
    for (qsizetype i = 1; i < tokens.size(); ++i)
        if (tokens.at(i).key.isEmpty() && tokens.at(i).quoted)
            return {tokens.at(i).begin, tokens.at(i).end};
    return {};
}

QString TemplateSource::value(int line, const QString &key, bool *found) const
{
    QList<TemplateToken> tokens;
    if (statementTokens(this->line(line), tokens))
        for (qsizetype i = 1; i < tokens.size(); ++i)
            if (tokens.at(i).key == key.toLower()) {
                if (found)
                    *found = true;
                return tokens.at(i).value;
            }
    if (found)
        *found = false;
    return {};
}

bool TemplateSource::hasFlag(int line, const QString &word) const
{
    return find(line, word, true).begin >= 0;
}

QString TemplateSource::content(int line) const
{
    QList<TemplateToken> tokens;
    if (statementTokens(this->line(line), tokens))
        for (qsizetype i = 1; i < tokens.size(); ++i)
            if (tokens.at(i).key.isEmpty() && tokens.at(i).quoted)
                return tokens.at(i).value;
    return {};
}

void TemplateSource::splice(int line, Span span, const QString &with)
{
    // Reached only with a span found on this line, or for a line insertSetting has range-checked,
    // so the index is inside m_lines.
    QString &l = m_lines[line - 1];
    l.replace(span.begin, span.end - span.begin, with);
}

void TemplateSource::insertSetting(int line, const QString &setting)
{
    if (line < 1 || line > lineCount())
        return;
    const Span content = contentSpan(line);
    // With quoted content the setting goes just before it, so `text x=1 "Hi"` with bold becomes
    // `text x=1 bold "Hi"`. Otherwise it follows the last token, ahead of any trailing spaces.
    if (content.begin >= 0) {
        splice(line, {content.begin, content.begin}, setting + QLatin1Char(' '));
        return;
    }
    QList<TemplateToken> tokens;
    if (!statementTokens(this->line(line), tokens))
        return;
    const int at = tokens.last().end;
    splice(line, {at, at}, QLatin1Char(' ') + setting);
}

void TemplateSource::setValue(int line, const QString &key, const QString &value)
{
    const QString setting = key + QLatin1Char('=') + quoted(value);
    // An existing setting is overwritten in its place, keeping its position among the others.
    const Span s = find(line, key, false);
    if (s.begin >= 0)
        splice(line, s, setting);
    else
        insertSetting(line, setting);
}

void TemplateSource::removeValue(int line, const QString &key)
{
    Span s = find(line, key, false);
    if (s.begin < 0)
        return;
    const QString &l = m_lines[line - 1];
    // Spaces are removed back to the previous token, so removing w from `text w=3 bold` leaves
    // `text bold`.
    while (s.begin > 0 && l.at(s.begin - 1).isSpace() && l.at(s.begin - 1) != QLatin1Char('\n'))
        --s.begin; // the space before it goes too
    splice(line, s, QString());
}

void TemplateSource::setFlag(int line, const QString &word, bool on)
{
    Span s = find(line, word, true);
    if (on && s.begin < 0) {
        insertSetting(line, word);
    } else if (!on && s.begin >= 0) {
        const QString &l = m_lines[line - 1];
        // As for a setting, the whitespace before the word is removed with it.
        while (s.begin > 0 && l.at(s.begin - 1).isSpace())
            --s.begin;
        splice(line, s, QString());
    }
}

void TemplateSource::setContent(int line, const QString &content)
{
    const Span s = contentSpan(line);
    if (s.begin >= 0)
        splice(line, s, quoted(content, true));
    else
        insertSetting(line, quoted(content, true));
}

void TemplateSource::insertLines(int before, const QStringList &lines)
{
    // Clamping makes 0 or 1 insert at the top and anything past lineCount() + 1 append; the lines
    // keep their given order.
    const int at = std::clamp(before - 1, 0, lineCount());
    for (int i = 0; i < lines.size(); ++i)
        m_lines.insert(at + i, lines.at(i));
}

void TemplateSource::removeLine(int line)
{
    if (line >= 1 && line <= lineCount())
        m_lines.removeAt(line - 1);
}

QString TemplateSource::quoted(const QString &value, bool always)
{
    // Examples: `a b` becomes `"a b"`, `say "hi"` becomes `"say \"hi\""`, an empty value becomes
    // `""`, and `abc` stays bare.
    bool needs = always || value.isEmpty();
    for (const QChar c : value)
        if (c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('=') || c == QLatin1Char('\\'))
            needs = true;
    if (!needs)
        return value;
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        // A newline is written as the two characters \n, which keeps the value on one line.
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

QString TemplateSource::number(double mm)
{
    // Rounded to hundredths, then trailing zeros and a bare point are dropped: 1.50 gives "1.5"
    // and 2.004 gives "2". -0.001 rounds to "-0", which is returned as "0".
    QString s = QString::number(std::round(mm * 100) / 100, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

} // namespace th::report
