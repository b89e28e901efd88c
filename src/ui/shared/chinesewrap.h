#pragma once
// Line breaks between Chinese words only. Text layout may break a Chinese line
// between any two characters, which splits words ("字|段长度"); texts written
// with a space between words keep each word whole and break only at a space or
// after punctuation, and the spaces themselves take no room.
#include <QString>

namespace th {

// "把 当前 报表 的 字段" -> the same characters, wrapped only between the words.
// A space next to a Latin letter or a digit stays an ordinary space.
QString wrapAtChineseWords(const QString &spacedText);
// The visible text of such a string: the invisible break marks removed.
QString withoutBreakMarks(const QString &text);

} // namespace th
