#include "core/db/serverlocation.h"

#include <QUrl>
#include <QUrlQuery>

namespace th {

namespace {
const QString kScheme = QStringLiteral("postgresql");
}

bool ServerLocation::isServerText(const QString &path)
{
    return path.startsWith(kScheme + QStringLiteral("://"), Qt::CaseInsensitive);
}

std::optional<ServerLocation> ServerLocation::parse(const QString &text)
{
    if (!isServerText(text))
        return std::nullopt;
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    ServerLocation s;
    // A socket folder cannot be a URL host; it travels as ?host=/folder.
    const QUrlQuery query(url);
    s.host = query.hasQueryItem(QStringLiteral("host"))
                 ? query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded)
                 : url.host(QUrl::FullyDecoded);
    s.port = url.port(5432);
    s.database = url.path(QUrl::FullyDecoded).mid(1);
    s.user = url.userName(QUrl::FullyDecoded);
    if (!s.isComplete())
        return std::nullopt;
    return s;
}

QString ServerLocation::toText() const
{
    QUrl url;
    url.setScheme(kScheme);
    url.setUserName(user);
    if (host.startsWith(QLatin1Char('/'))) {
        url.setHost(QStringLiteral("localhost"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("host"), QString::fromLatin1(QUrl::toPercentEncoding(host, "/")));
        url.setQuery(query);
    } else {
        url.setHost(host);
    }
    url.setPort(port);
    url.setPath(QLatin1Char('/') + database);
    return url.toString(QUrl::FullyEncoded);
}

QString ServerLocation::server() const
{
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

QString ServerLocation::display() const
{
    return QStringLiteral("%1@%2/%3").arg(user, server(), database);
}

} // namespace th
