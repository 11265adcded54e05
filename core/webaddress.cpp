#include "core/webaddress.h"

#include <QSettings>

#include "core/settingskeys.h"
#include "datamodel/configurationweb.h"

namespace tesyra::core {

bool WebAddress::isUrl(const QString& text)
{
    // The tests are case-sensitive; "http" covers "https" as well.
    return text.startsWith(QLatin1String("www.")) || text.startsWith(QLatin1String("http"))
           || text.startsWith(QLatin1String("ftp")) || text.contains(QLatin1String("://"))
           || text.endsWith(QLatin1String(".com"));
}

bool WebAddress::isLocalUrl(const QString& text)
{
    return text.startsWith(QLatin1String("file://"));
}

bool WebAddress::isTesyraUrl(const QString& url)
{
    return url.startsWith(QLatin1String("tesyra://"));
}

bool WebAddress::isTesyraDefinitionUrl(const QString& url)
{
    return url.startsWith(QLatin1String("tesyra://definition"));
}

QString WebAddress::definitionWord(const QString& url)
{
    if (!isTesyraDefinitionUrl(url))
        return QString();
    return url.split(QLatin1Char('/')).last();
}

QUrl WebAddress::toUrl(const QString& url)
{
    return QUrl(url, QUrl::TolerantMode);
}

QString WebAddress::searchPrefix(int engine)
{
    // Indexed in step with the two host arrays of the settings: a new engine needs its path at the
    // same position, or its path is an empty string.
    static const QString paths[settings::cst_search_engines] = {
        QStringLiteral("/search?q="),
        QStringLiteral("/search?q="),
        QStringLiteral("/?q="),
        QStringLiteral("/?q="),
    };
    if (engine < 0 || engine >= settings::cst_search_engines)
        engine = datamodel::ConfigurationWeb::SearchEngine::GOOGLE;
    // The setting holds a bare host, as scheme and path are added around it.
    const QString host =
        QSettings().value(settings::cst_search_hosts[engine], settings::cst_search_hosts_default[engine]).toString();
    return QStringLiteral("https://") + host + paths[engine];
}

QString WebAddress::videoPrefix()
{
    const QString host = QSettings().value(settings::cst_video_host, settings::cst_video_host_default).toString();
    return QStringLiteral("https://") + host + QStringLiteral("/embed/");
}

QUrl WebAddress::fromUserInput(const QString& text, int engine)
{
    if (isUrl(text))
        return QUrl::fromUserInput(text);
    // The words go in as typed; only the characters that would end or split
    // the query value are escaped, so "fish & chips" stays one search.
    QString words = text;
    // The percent sign has to go first; replaced later, it would turn the "%26" made from "&" into
    // "%2526".
    words.replace(QLatin1Char('%'), QLatin1String("%25"));
    words.replace(QLatin1Char('&'), QLatin1String("%26"));
    words.replace(QLatin1Char('#'), QLatin1String("%23"));
    words.replace(QLatin1Char('+'), QLatin1String("%2B"));
    return QUrl(searchPrefix(engine) + words, QUrl::TolerantMode);
}

QUrl WebAddress::videoFromUserInput(const QString& text)
{
    if (isUrl(text))
        return QUrl::fromUserInput(text);
    return QUrl(videoPrefix() + text, QUrl::TolerantMode);
}

QString WebAddress::host(const QString& site)
{
    // A text without a scheme parses as a path, so its host is empty.
    return QUrl(site, QUrl::TolerantMode).host(QUrl::FullyDecoded);
}

bool WebAddress::samePath(const QString& url1, const QString& url2)
{
    // Scheme, host, query and fragment are not compared.
    return QUrl(url1).path(QUrl::FullyDecoded).toUpper() == QUrl(url2).path(QUrl::FullyDecoded).toUpper();
}

QString WebAddress::localFile(const QUrl& url)
{
    // A file address gives a plain path, another address its full text.
    return url.toString(QUrl::PreferLocalFile);
}

QUrl WebAddress::fromLocalFile(const QString& filePath)
{
    return QUrl::fromLocalFile(filePath);
}

} // namespace tesyra::core
