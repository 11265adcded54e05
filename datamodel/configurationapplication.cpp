/*
 * Holds the application settings and offers them to QML and to the JSON reader and writer. The
 * public slots compare first, then store, then emit, so they signal only a change; read and
 * operator= assign the fields directly and emit nothing. Log levels cross from text by position: a
 * name's index in LogLevel::getValues() is taken as its enum value.
 */
#include "datamodel/configurationapplication.h"

#include "datamodel/valuelistqml.h"

namespace tesyra::datamodel {

using common::LogLevel;

// Runs when the library is loaded, through the macro below, so the type is registered before other
// code looks it up by name.
static void registerConfigurationApplicationTypes()
{
    qRegisterMetaType<LogLevel::Type>();
    // Adds a shorter spelling as a second name, for lookups that carry the type as this string.
    qRegisterMetaType<LogLevel::Type>("common::LogLevel::Type");
}
Q_CONSTRUCTOR_FUNCTION(registerConfigurationApplicationTypes)

ConfigurationApplication::ConfigurationApplication(QObject* parent)
    : QObject(parent)
    , m_language(QStringLiteral("en"))
{
}

ConfigurationApplication::~ConfigurationApplication() = default;

// Copies values only; parent, object name and connections stay those of the target. A field added
// to the class must be added here too, or Configuration's assignment drops it.
ConfigurationApplication& ConfigurationApplication::operator=(const ConfigurationApplication& other)
{
    m_language = other.m_language;
    m_debugMode = other.m_debugMode;
    m_scale = other.m_scale;
    m_languageList = other.m_languageList;
    m_loglevel = other.m_loglevel;
    m_url = other.m_url;
    m_gridWidth = other.m_gridWidth;
    m_gridHeight = other.m_gridHeight;
    m_volume = other.m_volume;
    m_pitch = other.m_pitch;
    m_rate = other.m_rate;
    m_voice = other.m_voice;
    return *this;
}

QQmlListProperty<Language> ConfigurationApplication::languageQmlList()
{
    // The list gets the address of the member, not a copy, so it must not be used after this
    // object is gone.
    return ValueListQml<Language, LanguageList>::make(this, &m_languageList);
}

QStringList ConfigurationApplication::getLanguageList() const
{
    return m_languageList.nameList();
}

QStringList ConfigurationApplication::getLogLevelList() const
{
    return LogLevel::getValues();
}

QString ConfigurationApplication::getLogLevelType() const
{
    // A level outside the table (only setLoglevel can store one) has no name.
    if (m_loglevel < LogLevel::LEVEL_DEBUG || m_loglevel > LogLevel::LEVEL_FATAL)
        return QString();
    return LogLevel::cstTab[m_loglevel];
}

// Answers -1 for an unknown name; the match is case-sensitive, so a known level in another casing
// is unknown too. The order of getValues() has to follow the enum, because the callers use the
// index as the level.
static int exactLevel(const QString& type)
{
    return LogLevel::getValues().indexOf(type);
}

void ConfigurationApplication::setLoglevelType(QString type)
{
    const int level = exactLevel(type);
    // An unknown name leaves the level as it was.
    if (level >= 0)
        m_loglevel = static_cast<LogLevel::Type>(level);
}

QString ConfigurationApplication::getLogLevelDisplayName(QString type) const
{
    const int level = exactLevel(type);
    return level >= 0 ? LogLevel::getDisplayName(level) : QString();
}

void ConfigurationApplication::read(const QJsonObject& json)
{
    m_language = json.value(QStringLiteral("language")).toString();
    m_debugMode = json.value(QStringLiteral("debug_mode")).toBool(false);
    // A key that is present without a number stores 0.0: "scale": "2" does not keep the current
    // scale.
    if (json.contains(QStringLiteral("scale")))
        m_scale = json.value(QStringLiteral("scale")).toDouble(0.0);
    if (json.contains(QStringLiteral("log_level")))
        m_loglevel = static_cast<LogLevel::Type>(LogLevel::fromJson(json.value(QStringLiteral("log_level"))));
    if (json.contains(QStringLiteral("url")))
        m_url = json.value(QStringLiteral("url")).toString();
    // toInt answers its default for a number with a fraction as well as for other types, so 2.5
    // gives 0, not 2 and not the starting value 3.
    if (json.contains(QStringLiteral("grid_width")))
        m_gridWidth = json.value(QStringLiteral("grid_width")).toInt(0);
    if (json.contains(QStringLiteral("grid_height")))
        m_gridHeight = json.value(QStringLiteral("grid_height")).toInt(0);
    if (json.contains(QStringLiteral("volume")))
        m_volume = json.value(QStringLiteral("volume")).toDouble(0.0);
    if (json.contains(QStringLiteral("pitch")))
        m_pitch = json.value(QStringLiteral("pitch")).toDouble(0.0);
    if (json.contains(QStringLiteral("rate")))
        m_rate = json.value(QStringLiteral("rate")).toDouble(0.0);
    if (json.contains(QStringLiteral("voice")))
        m_voice = json.value(QStringLiteral("voice")).toString();
}

// Reading this object back leaves the log level, url, grid and speech values alone, because read
// skips those when their keys are absent.
QJsonObject ConfigurationApplication::write() const
{
    QJsonObject json;
    json.insert(QStringLiteral("language"), m_language);
    json.insert(QStringLiteral("debug_mode"), m_debugMode);
    json.insert(QStringLiteral("scale"), m_scale);
    return json;
}

void ConfigurationApplication::setLanguage(QString language)
{
    // Stopping on an equal value also ends the echo of a two-way binding, which would otherwise
    // set and signal in turn.
    if (m_language == language)
        return;
    // Stored before the signal, so a slot that reads the property gets the new value.
    m_language = language;
    emit languageChanged(m_language);
}

void ConfigurationApplication::setDebugMode(bool debugMode)
{
    if (m_debugMode == debugMode)
        return;
    m_debugMode = debugMode;
    emit debugModeChanged(m_debugMode);
}

void ConfigurationApplication::setScale(double scale)
{
    // The comparison is relative, to about one part in 10^12: with 1.0 stored, 1.0000000000001
    // counts as equal and is dropped, while 1.001 is taken.
    if (qFuzzyCompare(m_scale, scale))
        return;
    m_scale = scale;
    emit scaleChanged(m_scale);
}

void ConfigurationApplication::setLanguageList(LanguageList languageList)
{
    if (m_languageList == languageList)
        return;
    m_languageList = languageList;
    emit languageListChanged(m_languageList);
}

void ConfigurationApplication::setLoglevel(LogLevel::Type loglevel)
{
    if (m_loglevel == loglevel)
        return;
    m_loglevel = loglevel;
    emit loglevelChanged(m_loglevel);
}

void ConfigurationApplication::setUrl(QString url)
{
    if (m_url == url)
        return;
    m_url = url;
    emit urlChanged(m_url);
}

void ConfigurationApplication::setGridWidth(int gridWidth)
{
    if (m_gridWidth == gridWidth)
        return;
    m_gridWidth = gridWidth;
    emit gridWidthChanged(m_gridWidth);
}

void ConfigurationApplication::setGridHeight(int gridHeight)
{
    if (m_gridHeight == gridHeight)
        return;
    m_gridHeight = gridHeight;
    emit gridHeightChanged(m_gridHeight);
}

void ConfigurationApplication::setVolume(double volume)
{
    if (qFuzzyCompare(m_volume, volume))
        return;
    m_volume = volume;
    emit volumeChanged(m_volume);
}

void ConfigurationApplication::setPitch(double pitch)
{
    // Against a stored 0.0, the starting value, the relative tolerance shrinks to nothing: 0.0
    // again is equal, while 1e-15 counts as a change.
    if (qFuzzyCompare(m_pitch, pitch))
        return;
    m_pitch = pitch;
    emit pitchChanged(m_pitch);
}

void ConfigurationApplication::setRate(double rate)
{
    if (qFuzzyCompare(m_rate, rate))
        return;
    m_rate = rate;
    emit rateChanged(m_rate);
}

void ConfigurationApplication::setVoice(QString voice)
{
    if (m_voice == voice)
        return;
    m_voice = voice;
    emit voiceChanged(m_voice);
}

} // namespace tesyra::datamodel
