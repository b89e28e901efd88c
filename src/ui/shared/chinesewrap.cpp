/*
 * Marks where spaced Chinese text may wrap. A space between two Chinese characters becomes a
 * zero-width space, and every other pair of adjacent Chinese characters gets a word joiner.
 * withoutBreakMarks strips both marks again.
 */
#include "ui/shared/chinesewrap.h"

namespace th {

namespace {

const QChar kWordJoiner(0x2060); // no break here
const QChar kBreakHere(0x200B);  // zero-width space: a break opportunity

bool isChinese(QChar c)
{
    // Han characters, CJK punctuation (U+3000 to U+303F) and full-width forms (U+FF00 to U+FFEF)
    // count as Chinese.
    return c.script() == QChar::Script_Han || (c.unicode() >= 0x3000 && c.unicode() <= 0x303F) ||
           (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
}

// Closing punctuation after which a line may end.
bool endsClause(QChar c)
{
    return QStringLiteral("，。、；：！？）】」』”").contains(c);
}

} // namespace

QString wrapAtChineseWords(const QString &spacedText)
{
    QString out;
    out.reserve(spacedText.size() * 2);
    for (int i = 0; i < spacedText.size(); ++i) {
        const QChar c = spacedText.at(i);
        const QChar prev = i > 0 ? spacedText.at(i - 1) : QChar();
        const QChar next = i + 1 < spacedText.size() ? spacedText.at(i + 1) : QChar();
        // For "当前 报表" the space becomes a break mark, so the output is 当, joiner, 前, break, 报,
        // joiner, 表.
        if (c == QLatin1Char(' ') && isChinese(prev) && isChinese(next)) {
            out += kBreakHere;
            continue;
        }
        // No joiner follows closing punctuation or an ideographic space, so a line may still end
        // there.
        if (!out.isEmpty() && isChinese(prev) && isChinese(c) && !endsClause(prev) && prev != QChar(0x3000))
            out += kWordJoiner;
        out += c;
    }
    return out;
}

QString withoutBreakMarks(const QString &text)
{
    QString out = text;
    out.remove(kWordJoiner);
    out.remove(kBreakHere);
    return out;
}

} // namespace th
