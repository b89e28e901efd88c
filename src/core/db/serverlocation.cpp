#include "core/db/serverlocation.h"

#include <QFileInfo>
#include <QStringList>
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
    // Trimming happens only here, after isServerText() ran on the untrimmed text, so leading
    // spaces already failed that check.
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
    // The path "/books" becomes "books"; an empty path leaves the database empty, and isComplete()
    // then refuses the location.
    s.database = url.path(QUrl::FullyDecoded).mid(1);
    s.user = url.userName(QUrl::FullyDecoded);
    // Only the fact that a password was there is kept, never its text; problem() refuses such a
    // location.
    s.passwordGiven = !url.password().isEmpty();
    // Lowercased so that "Require" matches the list that problem() checks.
    s.sslMode = query.queryItemValue(QStringLiteral("sslmode"), QUrl::FullyDecoded).trimmed().toLower();
    s.sslRootCert = query.queryItemValue(QStringLiteral("sslrootcert"), QUrl::FullyDecoded).trimmed();
    if (!s.isComplete())
        return std::nullopt;
    return s;
}

QString ServerLocation::toText() const
{
    QUrl url;
    url.setScheme(kScheme);
    url.setUserName(user);
    QUrlQuery query;
    // A socket folder cannot be a URL host, so the host is written as localhost and the folder
    // goes into ?host= with "/" left unencoded, which parse() reads back first.
    if (host.startsWith(QLatin1Char('/'))) {
        url.setHost(QStringLiteral("localhost"));
        query.addQueryItem(QStringLiteral("host"), QString::fromLatin1(QUrl::toPercentEncoding(host, "/")));
    } else {
        url.setHost(host);
    }
    if (!sslMode.isEmpty())
        query.addQueryItem(QStringLiteral("sslmode"), sslMode);
    if (!sslRootCert.isEmpty())
        query.addQueryItem(QStringLiteral("sslrootcert"),
                           QString::fromLatin1(QUrl::toPercentEncoding(sslRootCert, "/")));
    if (!query.isEmpty())
        url.setQuery(query);
    // The port is always written, the default 5432 included.
    url.setPort(port);
    url.setPath(QLatin1Char('/') + database);
    return url.toString(QUrl::FullyEncoded);
}

QString ServerLocation::effectiveSslMode() const
{
    if (!sslMode.isEmpty())
        return sslMode;
    // E.g. an empty host, a socket folder or "::1" gets prefer, while any other host name gets
    // require.
    const bool local = host.isEmpty() || host.startsWith(QLatin1Char('/')) ||
                       host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                       host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
    return local ? QStringLiteral("prefer") : QStringLiteral("require");
}

QString ServerLocation::problem() const
{
    static const QStringList modes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                   QStringLiteral("prefer"),    QStringLiteral("require"),
                                   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    if (passwordGiven)
        return QStringLiteral("服务器帐套的地址中不能写密码（它会出现在进程列表和帐套列表中）："
                              "请把密码写在本机的 .pgpass 文件中，或在提示时输入。");
    if (!sslMode.isEmpty() && !modes.contains(sslMode))
        return QStringLiteral("加密方式“%1”无法识别，可用的有：%2")
            .arg(sslMode, modes.join(QStringLiteral("、")));
    // The path goes into libpq's option text: nothing in it may end the option.
    if (!sslRootCert.isEmpty()) {
        for (const QChar c : sslRootCert)
            if (c == QLatin1Char(';') || c == QLatin1Char('\'') || c == QLatin1Char('\\') || c.isSpace())
                return QStringLiteral("证书文件的路径中不能有空格、分号、引号或反斜杠：%1").arg(sslRootCert);
        if (!QFileInfo(sslRootCert).isFile())
            return QStringLiteral("找不到证书文件：%1").arg(sslRootCert);
    }
    // Empty means nothing to refuse.
    return {};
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
