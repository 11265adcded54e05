/*
 * Declares the application settings as a QObject, so QML can read, bind and change them by
 * property name. Each stored value has a getter, a slot that sets it and a signal that carries the
 * new value, while read and write move settings from and to a JSON object. The invokable methods
 * give QML the language names and the log levels as strings, so it can work without the enum. The
 * starting values below hold until a read, a setter or an assignment replaces them.
 */
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>

#include "common/loglevel.h"
#include "datamodel/datamodel_global.h"
#include "datamodel/language.h"
#include "datamodel/languagelist.h"

namespace tesyra::datamodel {

// The "application" section of the configuration. Only language, debug mode
// and scale are written back; the rest comes from the system copy.
class TESYRA_DATAMODEL_EXPORT ConfigurationApplication : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(bool debugMode READ debugMode WRITE setDebugMode NOTIFY debugModeChanged)
    Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY scaleChanged)
    Q_PROPERTY(LanguageList languageList READ languageList WRITE setLanguageList NOTIFY languageListChanged)
    Q_PROPERTY(QQmlListProperty<tesyra::datamodel::Language> languageQmlList READ languageQmlList)
    Q_PROPERTY(tesyra::common::LogLevel::Type loglevel READ loglevel WRITE setLoglevel NOTIFY loglevelChanged)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(int gridWidth READ gridWidth WRITE setGridWidth NOTIFY gridWidthChanged)
    Q_PROPERTY(int gridHeight READ gridHeight WRITE setGridHeight NOTIFY gridHeightChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(double pitch READ pitch WRITE setPitch NOTIFY pitchChanged)
    Q_PROPERTY(double rate READ rate WRITE setRate NOTIFY rateChanged)
    Q_PROPERTY(QString voice READ voice WRITE setVoice NOTIFY voiceChanged)
public:
    explicit ConfigurationApplication(QObject* parent = nullptr);
    ~ConfigurationApplication() override;
    // Declared by hand because QObject disables copying, which also rules out an implicit
    // assignment. There is still no copy constructor, so the object has to be passed by reference.
    ConfigurationApplication& operator=(const ConfigurationApplication& other);

    QString language() const { return m_language; }
    bool debugMode() const { return m_debugMode; }
    double scale() const { return m_scale; }
    // Changes made through this reference bypass setLanguageList, so languageListChanged does not
    // go out for them.
    LanguageList& languageList() { return m_languageList; }
    const LanguageList& languageList() const { return m_languageList; }
    // Not const, because the list property is built from non-const pointers to this object and its
    // list.
    QQmlListProperty<Language> languageQmlList();
    common::LogLevel::Type loglevel() const { return m_loglevel; }
    QString url() const { return m_url; }
    int gridWidth() const { return m_gridWidth; }
    int gridHeight() const { return m_gridHeight; }
    double volume() const { return m_volume; }
    double pitch() const { return m_pitch; }
    double rate() const { return m_rate; }
    QString voice() const { return m_voice; }

    Q_INVOKABLE QStringList getLanguageList() const;
    Q_INVOKABLE QStringList getLogLevelList() const;
    Q_INVOKABLE QString getLogLevelType() const;
    // Takes one of the names from getLogLevelList(), in the same casing; another string changes
    // nothing.
    Q_INVOKABLE void setLoglevelType(QString type);
    // An unknown name gives a null string.
    Q_INVOKABLE QString getLogLevelDisplayName(QString type) const;

    void read(const QJsonObject& json);
    QJsonObject write() const;

public slots:
    void setLanguage(QString language);
    void setDebugMode(bool debugMode);
    void setScale(double scale);
    void setLanguageList(LanguageList languageList);
    // Spelled with its full namespace because moc records parameter types as written, and
    // string-based connections compare that spelling.
    void setLoglevel(tesyra::common::LogLevel::Type loglevel);
    void setUrl(QString url);
    void setGridWidth(int gridWidth);
    void setGridHeight(int gridHeight);
    void setVolume(double volume);
    void setPitch(double pitch);
    void setRate(double rate);
    void setVoice(QString voice);

signals:
    void languageChanged(QString language);
    void debugModeChanged(bool debugMode);
    void scaleChanged(double scale);
    void languageListChanged(LanguageList languageList);
    void loglevelChanged(tesyra::common::LogLevel::Type loglevel);
    void urlChanged(QString url);
    void gridWidthChanged(int gridWidth);
    void gridHeightChanged(int gridHeight);
    void volumeChanged(double volume);
    void pitchChanged(double pitch);
    void rateChanged(double rate);
    void voiceChanged(QString voice);

private:
    // Starts as "en", set in the constructor.
    QString m_language;
    bool m_debugMode = false;
    double m_scale = 1.0;
    LanguageList m_languageList;
    common::LogLevel::Type m_loglevel = common::LogLevel::LEVEL_INFO;
    QString m_url;
    // Both grid sizes stay as they are when the JSON lacks their keys, which is the case for an
    // object made by write().
    int m_gridWidth = 3;
    int m_gridHeight = 3;
    double m_volume = 0.5;
    double m_pitch = 0.0;
    double m_rate = 0.0;
    QString m_voice;
};

} // namespace tesyra::datamodel

// Stands at global scope, as the macro requires, and in the header, so that code which registers
// the type or puts it in a QVariant sees the declaration first.
Q_DECLARE_METATYPE(tesyra::common::LogLevel::Type)
