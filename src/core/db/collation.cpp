#include "core/db/collation.h"

#include "core/db/sqlitefile.h"

#include <QSqlDatabase>
#include <memory>
#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/uscript.h>

namespace th {

namespace {

// Chinese order as a Chinese user expects it in a list of names: figures first
// (3号店 before 10号店), then Latin letters, then Chinese characters by pinyin.
UCollator *openCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *c = ucol_open("zh", &status);
    if (U_FAILURE(status))
        return nullptr;
    const int32_t scripts[] = {USCRIPT_LATIN, USCRIPT_HAN};
    ucol_setReorderCodes(c, scripts, 2, &status);
    ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    return c;
}

int compareWith(const UCollator *collator, const char16_t *a, int lenA, const char16_t *b, int lenB)
{
    if (collator) {
        const UCollationResult r = ucol_strcoll(collator, reinterpret_cast<const UChar *>(a), lenA,
                                                reinterpret_cast<const UChar *>(b), lenB);
        if (r != UCOL_EQUAL)
            return r == UCOL_LESS ? -1 : 1;
    }
    // Texts that the language treats as equal ("3" and "03") still get one
    // fixed order, so sorting and paging never depend on the engine's whims.
    return QStringView(a, lenA).compare(QStringView(b, lenB), Qt::CaseSensitive);
}

int sqliteCompare(void *arg, int lenA, const void *a, int lenB, const void *b)
{
    return compareWith(static_cast<const UCollator *>(arg), static_cast<const char16_t *>(a), lenA / 2,
                       static_cast<const char16_t *>(b), lenB / 2);
}

void closeCollator(void *arg)
{
    if (arg)
        ucol_close(static_cast<UCollator *>(arg));
}

} // namespace

bool registerChineseCollation(const QSqlDatabase &db)
{
    sqlite3 *handle = db.isOpen() ? sqlitefile::sqliteHandle(db) : nullptr;
    if (!handle)
        return false;
    // One collator per connection (a collator is not shared between threads);
    // SQLite closes it with the connection.
    UCollator *collator = openCollator();
    const int rc = sqlite3_create_collation_v2(handle, kChineseCollation, SQLITE_UTF16_ALIGNED, collator,
                                               &sqliteCompare, &closeCollator);
    if (rc != SQLITE_OK) {
        closeCollator(collator);
        return false;
    }
    return true;
}

QString orderByName(const Dialect &dialect, const QString &column)
{
    if (dialect.kind() == Dialect::Kind::PostgreSQL)
        return QStringLiteral("%1 COLLATE th_zh").arg(column);
    return QStringLiteral("%1 COLLATE %2").arg(column, QLatin1String(kChineseCollation));
}

QString serverCollationStatement()
{
    // kn: figures by value (3号店 before 10号店), as UCOL_NUMERIC_COLLATION above;
    // kr: Latin before Chinese (the server's plain zh order puts Chinese first).
    return QStringLiteral(
        "CREATE COLLATION IF NOT EXISTS th_zh (provider = icu, locale = 'zh-u-kn-true-kr-latn-hani')");
}

int compareChinese(const QString &a, const QString &b)
{
    thread_local const std::unique_ptr<UCollator, void (*)(UCollator *)> collator(
        openCollator(), [](UCollator *c) { closeCollator(c); });
    return compareWith(collator.get(), reinterpret_cast<const char16_t *>(a.utf16()), int(a.size()),
                       reinterpret_cast<const char16_t *>(b.utf16()), int(b.size()));
}

} // namespace th
