/*
 * Stores seven on/off switches and converts them to and from JSON. The way out is write(), wrapped
 * by toJson(); the way in is fromJson(), which parses and then calls read(), where each key passes
 * through readSwitch. Setters emit on a change, while reading, assigning and cleaning set the
 * fields silently. A new switch has to be added to assignment, comparison, clean(), write() and
 * read() as well as to the setters, or it is lost on one of these paths.
 */
#include "datamodel/kidsettings.h"

#include <QJsonParseError>

#include "common/exception.h"

namespace tesyra::datamodel {

namespace {

const QString kBrowser = QStringLiteral("browser");
const QString kDictionary = QStringLiteral("dictionary");
const QString kSwitchImage = QStringLiteral("image");
const QString kCalculator = QStringLiteral("calculator");
const QString kSounds = QStringLiteral("sounds");
const QString kTextToSpeech = QStringLiteral("textToSpeech");
const QString kSwitchVideo = QStringLiteral("video");

[[maybe_unused]] const int s_kidSettingsRegistered =
    (qRegisterMetaType<KidSettings>(), qRegisterMetaType<KidSettings*>(), 0);

// Only a present key changes its switch: on for the JSON value true alone.
void readSwitch(const QJsonObject& json, const QString& key, bool& target)
{
    // A present value of another type switches off: the text "true", the number 1 and null each
    // give false.
    const auto it = json.constFind(key);
    if (it != json.constEnd())
        target = it.value().isBool() && it.value().toBool();
}

} // namespace

KidSettings::KidSettings(QObject* parent)
    : QObject(parent)
{
}

// QObject cannot be copied, so the base is built afresh and the copy has no parent and no
// connections. The switches come through operator=, which keeps the list of fields to copy in one
// place.
KidSettings::KidSettings(const KidSettings& other)
    : QObject(nullptr)
{
    operator=(other);
}

KidSettings& KidSettings::operator=(const KidSettings& other)
{
    m_browser = other.m_browser;
    m_dictionary = other.m_dictionary;
    m_image = other.m_image;
    m_calculator = other.m_calculator;
    m_sounds = other.m_sounds;
    m_video = other.m_video;
    m_textToSpeech = other.m_textToSpeech;
    return *this;
}

KidSettings::~KidSettings() = default;

bool KidSettings::operator==(const KidSettings& other) const
{
    return m_browser == other.m_browser && m_dictionary == other.m_dictionary && m_image == other.m_image
           && m_calculator == other.m_calculator && m_sounds == other.m_sounds && m_video == other.m_video
           && m_textToSpeech == other.m_textToSpeech;
}

KidSettings* KidSettings::clone() const
{
    return new KidSettings(*this);
}

void KidSettings::clean()
{
    m_browser = true;
    m_dictionary = true;
    m_image = true;
    m_calculator = true;
    m_sounds = true;
    m_video = true;
    m_textToSpeech = true;
}

QJsonObject KidSettings::write() const
{
    QJsonObject json;
    json.insert(kBrowser, m_browser);
    json.insert(kDictionary, m_dictionary);
    json.insert(kSwitchImage, m_image);
    json.insert(kCalculator, m_calculator);
    json.insert(kSounds, m_sounds);
    json.insert(kTextToSpeech, m_textToSpeech);
    json.insert(kSwitchVideo, m_video);
    return json;
}

// A partial object is enough: {"sounds": false} turns off the sounds and leaves the other six
// switches as they are.
void KidSettings::read(const QJsonObject& json)
{
    readSwitch(json, kBrowser, m_browser);
    readSwitch(json, kDictionary, m_dictionary);
    readSwitch(json, kSwitchImage, m_image);
    readSwitch(json, kCalculator, m_calculator);
    readSwitch(json, kSounds, m_sounds);
    readSwitch(json, kTextToSpeech, m_textToSpeech);
    readSwitch(json, kSwitchVideo, m_video);
}

QByteArray KidSettings::toJson(QJsonDocument::JsonFormat format) const
{
    return QJsonDocument(write()).toJson(format);
}

bool KidSettings::fromJson(const QByteArray& data)
{
    QJsonParseError error;
    // Parsing ends before a switch is touched, so a failure leaves all seven as they were. Valid
    // JSON with an array at the top passes the check, gives an empty object and changes nothing;
    // the result is still true.
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        throw common::Exception(QStringLiteral("offset %1 - %2").arg(error.offset).arg(error.errorString()));
    read(document.object());
    return true;
}

// Defines one setter per switch. Returning early on an equal value spares listeners needless calls
// and ends the loop when two properties are bound to each other.
#define TESYRA_KID_SWITCH_SETTER(Setter, member, signal) \
    void KidSettings::Setter(bool value)                 \
    {                                                    \
        if (member == value)                             \
            return;                                      \
        member = value;                                  \
        emit signal(member);                             \
    }

TESYRA_KID_SWITCH_SETTER(setBrowser, m_browser, browserChanged)
TESYRA_KID_SWITCH_SETTER(setDictionary, m_dictionary, dictionaryChanged)
TESYRA_KID_SWITCH_SETTER(setImage, m_image, imageChanged)
TESYRA_KID_SWITCH_SETTER(setCalculator, m_calculator, calculatorChanged)
TESYRA_KID_SWITCH_SETTER(setSounds, m_sounds, soundsChanged)
TESYRA_KID_SWITCH_SETTER(setVideo, m_video, videoChanged)
TESYRA_KID_SWITCH_SETTER(setTextToSpeech, m_textToSpeech, textToSpeechChanged)

#undef TESYRA_KID_SWITCH_SETTER

} // namespace tesyra::datamodel
