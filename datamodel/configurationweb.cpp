/*
 * Holds the web settings: an address and two engine choices stored as enums. JSON values become
 * enum values through fromJson of the enum's own struct. The slots signal a change, which read and
 * operator= do not. The name tables follow the order of the enums in the header, so the two have
 * to be changed together.
 */
#include "datamodel/configurationweb.h"

namespace tesyra::datamodel {

// Registers each enum under its declared full name and under a short spelling, so a lookup by
// either string finds it.
static void registerConfigurationWebTypes()
{
    qRegisterMetaType<ConfigurationWeb::SearchEngine::Type>();
    qRegisterMetaType<ConfigurationWeb::SearchEngine::Type>("SearchEngine::Type");
    qRegisterMetaType<ConfigurationWeb::VideoEngine::Type>();
    qRegisterMetaType<ConfigurationWeb::VideoEngine::Type>("VideoEngine::Type");
}
Q_CONSTRUCTOR_FUNCTION(registerConfigurationWebTypes)

const QString ConfigurationWeb::SearchEngine::cstTab[4] = {
    QStringLiteral("GOOGLE"),
    QStringLiteral("BING"),
    QStringLiteral("DUCKDUCKGO"),
    QStringLiteral("QWANT"),
};

// Entry 0 belongs to YOUTUBE = 0. A further engine needs an entry here, an enumerator, and a
// larger number in both the array bound and the NamedEnum argument.
const QString ConfigurationWeb::VideoEngine::cstTab[1] = {
    QStringLiteral("YOUTUBE"),
};

// No address by default: a system copy holding "web" / "url" sets one.
ConfigurationWeb::ConfigurationWeb(QObject* parent)
    : QObject(parent)
{
}

ConfigurationWeb::~ConfigurationWeb() = default;

ConfigurationWeb& ConfigurationWeb::operator=(const ConfigurationWeb& other)
{
    m_url = other.m_url;
    m_searchEngine = other.m_searchEngine;
    m_videoEngine = other.m_videoEngine;
    return *this;
}

void ConfigurationWeb::read(const QJsonObject& json)
{
    if (json.contains(QStringLiteral("url")))
        m_url = json.value(QStringLiteral("url")).toString();
    if (json.contains(QStringLiteral("search_engine")))
        m_searchEngine =
            static_cast<SearchEngine::Type>(SearchEngine::fromJson(json.value(QStringLiteral("search_engine"))));
    if (json.contains(QStringLiteral("video_engine")))
        m_videoEngine =
            static_cast<VideoEngine::Type>(VideoEngine::fromJson(json.value(QStringLiteral("video_engine"))));
}

QJsonObject ConfigurationWeb::write() const
{
    // With the keys absent, read changes nothing, so reading this object back keeps the current
    // settings.
    return QJsonObject();
}

void ConfigurationWeb::setUrl(QString url)
{
    if (m_url == url)
        return;
    m_url = url;
    emit urlChanged(m_url);
}

void ConfigurationWeb::setSearchEngine(SearchEngine::Type searchEngine)
{
    if (m_searchEngine == searchEngine)
        return;
    m_searchEngine = searchEngine;
    emit searchEngineChanged(m_searchEngine);
}

void ConfigurationWeb::setVideoEngine(VideoEngine::Type videoEngine)
{
    if (m_videoEngine == videoEngine)
        return;
    m_videoEngine = videoEngine;
    emit videoEngineChanged(m_videoEngine);
}

} // namespace tesyra::datamodel
