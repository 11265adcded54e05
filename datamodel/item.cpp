/*
 * Holds three tables indexed by Item::Type: fixed names, display texts and icon addresses. A new
 * type needs an entry at the same position in each, with the array sizes and range checks raised
 * to match.
 */
#include "datamodel/item.h"

#include "common/translator.h"

namespace tesyra::datamodel {

const QString Item::cstTab[5] = {
    QStringLiteral("NONE"),          QStringLiteral("ANNOUNCEMENT"), QStringLiteral("MESSAGE"),
    QStringLiteral("QUESTIONNAIRE"), QStringLiteral("TEXT"),
};

QString Item::getDisplayName(int type)
{
    // Only marked for translation here; the lookup happens at each call.
    static const char* const names[5] = {
        QT_TRANSLATE_NOOP("tesyra::Translator", "None"),    QT_TRANSLATE_NOOP("tesyra::Translator", "Announcement"),
        QT_TRANSLATE_NOOP("tesyra::Translator", "Message"), QT_TRANSLATE_NOOP("tesyra::Translator", "Questionnaire"),
        QT_TRANSLATE_NOOP("tesyra::Translator", "Text"),
    };
    return type >= 0 && type < 5 ? Translator::tr(names[type]) : QString();
}

QString Item::getIcon(int type)
{
    static const char* const icons[5] = {
        "",
        "qrc:/images/action/announcement.svg",
        "qrc:/images/communication/message.svg",
        "qrc:/images/communication/live_help.svg",
        "qrc:/images/action/description.svg",
    };
    // NONE and a number outside 0 to 4 both give an empty text.
    return type >= 0 && type < 5 ? QString::fromLatin1(icons[type]) : QString();
}

} // namespace tesyra::datamodel
