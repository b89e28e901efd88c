#pragma once
// Chinese order (figures, Latin letters, then Chinese by pinyin; ICU) for SQLite:
// a collation registered on each connection, used by name in ORDER BY through
// orderByName below.
#include "core/db/dialect.h"

#include <QString>

class QSqlDatabase;

namespace th {

// Name of the collation inside SQL statements.
inline constexpr char kChineseCollation[] = "PINYIN";

// Registers the Chinese collation on an open SQLite connection. Every connection
// that runs ordered queries needs it, including connections of worker threads;
// the collation belongs to the thread that uses the connection. Returns false
// when the connection is not an open SQLite connection.
bool registerChineseCollation(const QSqlDatabase &db);

// A text column as an ORDER BY term in Chinese order, on either engine: the
// collation above on SQLite, the collation th_zh that the schema makes on PostgreSQL.
// The caller appends the direction and a unique key so that pages stay stable.
QString orderByName(const Dialect &dialect, const QString &column);

// The statement that makes th_zh on a PostgreSQL server: the same order as the
// SQLite collation (figures by value, Latin letters, then Chinese by pinyin).
QString serverCollationStatement();

// The order the collation gives: negative, zero or positive like strcmp. Two
// texts compare equal only when they are the same text.
int compareChinese(const QString &a, const QString &b);

} // namespace th
