/*
 * Gives the name, the translated label and the icon path of each level from tables that follow the
 * order of the enum.
 */
#include "datamodel/level.h"

#include "common/translator.h"

namespace tesyra::datamodel {

const QString Level::cstTab[4] = {
    QStringLiteral("NONE"),
    QStringLiteral("LEVEL_1"),
    QStringLiteral("LEVEL_2"),
    QStringLiteral("LEVEL_3"),
};

QString Level::getDisplayName(int type)
{
    // The macro only marks the texts for translation; tr() runs on each call, so the label follows
    // the current language. Type 2 gives "Level 2", while -1 and 4 give an empty string.
    static const char* const names[4] = {
        QT_TRANSLATE_NOOP("tesyra::Translator", "None"),
        QT_TRANSLATE_NOOP("tesyra::Translator", "Level 1"),
        QT_TRANSLATE_NOOP("tesyra::Translator", "Level 2"),
        QT_TRANSLATE_NOOP("tesyra::Translator", "Level 3"),
    };
    return type >= 0 && type < 4 ? Translator::tr(names[type]) : QString();
}

QString Level::getIcon(int type)
{
    static const char* const icons[4] = {
        "",
        "qrc:/images/alphabet/1_circle-48.svg",
        "qrc:/images/alphabet/2_circle-48.svg",
        "qrc:/images/alphabet/3_circle-48.svg",
    };
    return type >= 0 && type < 4 ? QString::fromLatin1(icons[type]) : QString();
}

} // namespace tesyra::datamodel
