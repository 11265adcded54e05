/*
 * Declares the web settings as a QObject, with two enums nested in structs that pair each value
 * with a name. The structs derive from NamedEnum, handing it their own type and the number of
 * names, and get fromJson from it. The getters, slots and signals then use the nested Type of each
 * struct.
 */
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include "common/enumhelper.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// The "web" section of the configuration: a URL and the search and video
// engines. Written as an empty object: these settings come from the system
// copy of the configuration.
class TESYRA_DATAMODEL_EXPORT ConfigurationWeb : public QObject
{
    Q_OBJECT
public:
    struct TESYRA_DATAMODEL_EXPORT SearchEngine : common::NamedEnum<SearchEngine, 4>
    {
        // Numbered from 0 without gaps, so a value is also its position in cstTab: DUCKDUCKGO = 2
        // is the third entry.
        enum Type { GOOGLE = 0, BING, DUCKDUCKGO, QWANT };
        // The bound, the NamedEnum argument and the count of enumerators are all 4 and have to
        // change together.
        static const QString cstTab[4];
    };

    struct TESYRA_DATAMODEL_EXPORT VideoEngine : common::NamedEnum<VideoEngine, 1>
    {
        enum Type { YOUTUBE = 0 };
        static const QString cstTab[1];
    };

private:
    // The private section does not hide the properties: they are reached through the meta-object
    // whatever the access here.
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(tesyra::datamodel::ConfigurationWeb::SearchEngine::Type searchEngine READ searchEngine WRITE
                   setSearchEngine NOTIFY searchEngineChanged)
    Q_PROPERTY(tesyra::datamodel::ConfigurationWeb::VideoEngine::Type videoEngine READ videoEngine WRITE setVideoEngine
                   NOTIFY videoEngineChanged)

public:
    explicit ConfigurationWeb(QObject* parent = nullptr);
    ~ConfigurationWeb() override;
    ConfigurationWeb& operator=(const ConfigurationWeb& other);

    QString url() const { return m_url; }
    SearchEngine::Type searchEngine() const { return m_searchEngine; }
    VideoEngine::Type videoEngine() const { return m_videoEngine; }

    void read(const QJsonObject& json);
    QJsonObject write() const;

public slots:
    void setUrl(QString url);
    void setSearchEngine(tesyra::datamodel::ConfigurationWeb::SearchEngine::Type searchEngine);
    void setVideoEngine(tesyra::datamodel::ConfigurationWeb::VideoEngine::Type videoEngine);

signals:
    void urlChanged(QString url);
    void searchEngineChanged(tesyra::datamodel::ConfigurationWeb::SearchEngine::Type searchEngine);
    void videoEngineChanged(tesyra::datamodel::ConfigurationWeb::VideoEngine::Type videoEngine);

private:
    QString m_url;
    // This engine and the one below stay selected when the JSON lacks their keys.
    SearchEngine::Type m_searchEngine = SearchEngine::GOOGLE;
    VideoEngine::Type m_videoEngine = VideoEngine::YOUTUBE;
};

} // namespace tesyra::datamodel

// The macro has to stand outside the namespace, and before code that registers the enums or stores
// them in a QVariant.
Q_DECLARE_METATYPE(tesyra::datamodel::ConfigurationWeb::SearchEngine::Type)
Q_DECLARE_METATYPE(tesyra::datamodel::ConfigurationWeb::VideoEngine::Type)
