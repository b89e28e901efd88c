/*
 * Builds the service addresses from section Online of the settings. Each key falls back to a
 * built-in default when it is missing or empty. Host values get a trailing slash before the page
 * name is added, and the sales address can be overridden from the main section.
 */
#include "ui/online/onlineaddresses.h"

#include <QUrlQuery>

namespace th::online {

namespace {
// A stored empty value counts as absent, so a blanked key still yields the fallback instead of an
// empty address.
QString online(const Settings &s, const char *key, const QString &fallback)
{
    const QString v = s.read(keys::kOnline, QString::fromLatin1(key), fallback);
    return v.isEmpty() ? fallback : v;
}
} // namespace

QString hotline(const Settings &s)
{
    return online(s, "Hotline", Settings::defaultValue(keys::kOnline, QStringLiteral("Hotline")));
}

QUrl chatUrl(const Settings &s)
{
    QString host = online(s, "ChatHost", QStringLiteral("https://wpa.qq.com/"));
    // A host written without its final slash, such as one ending in ".cn", still gets the page
    // name added after a slash.
    if (!host.endsWith(QLatin1Char('/')))
        host += QLatin1Char('/');
    QUrl url(host + QStringLiteral("msgrd"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("V"), QStringLiteral("1"));
    q.addQueryItem(QStringLiteral("Uin"), online(s, "ChatAccount", QStringLiteral("800088888")));
    q.addQueryItem(QStringLiteral("Site"), QStringLiteral("塔利软件主页"));
    q.addQueryItem(QStringLiteral("Menu"), QStringLiteral("yes"));
    url.setQuery(q);
    return url;
}

QUrl forumUrl(const Settings &s)
{
    QString host = online(s, "ForumHost", QStringLiteral("https://bbs.tallysoft.cn/"));
    if (!host.endsWith(QLatin1Char('/')))
        host += QLatin1Char('/');
    return QUrl(host + QStringLiteral("NoteBook.asp"));
}

QUrl saleUrl(const Settings &s)
{
    const QString home =
        online(s, "HomeUrl", Settings::defaultValue(keys::kOnline, QStringLiteral("HomeUrl")));
    // SaleLink is read from the main section with the home page as its default, and an empty
    // SaleLink also falls back. fromUserInput accepts a bare host without a scheme.
    const QString link = s.read(keys::kMain, QStringLiteral("SaleLink"), home);
    return QUrl::fromUserInput(link.isEmpty() ? home : link);
}

} // namespace th::online
