/*
 * Maps a role number to its fixed text, translated name and icon through three tables in the order
 * of Role::Type, so a new role needs an entry at the same place in each.
 */
#include "datamodel/role.h"

#include "common/translator.h"

namespace tesyra::datamodel {

const QString Role::cstTab[5] = {
    QStringLiteral("NONE"),    QStringLiteral("DEMO"),  QStringLiteral("STUDENT"),
    QStringLiteral("TEACHER"), QStringLiteral("ADMIN"),
};

QString Role::getDisplayName(int type)
{
    // The macro only marks the literals for extraction; the lookup happens at the return, on each
    // call.
    static const char* const names[5] = {
        QT_TRANSLATE_NOOP("tesyra::Translator", "None"),          QT_TRANSLATE_NOOP("tesyra::Translator", "Demo"),
        QT_TRANSLATE_NOOP("tesyra::Translator", "Student"),       QT_TRANSLATE_NOOP("tesyra::Translator", "Teacher"),
        QT_TRANSLATE_NOOP("tesyra::Translator", "Administrator"),
    };
    // Numbers outside 0 to 4 give an empty string.
    return type >= 0 && type < 5 ? Translator::tr(names[type]) : QString();
}

QString Role::getIcon(int type)
{
    static const char* const icons[5] = {
        "qrc:/images/user/why_us_male-48.svg",        "qrc:/images/user/about_us_male-48.svg",
        "qrc:/images/user/student_male-48.svg",       "qrc:/images/user/user-48.svg",
        "qrc:/images/user/administrator_male-48.svg",
    };
    return type >= 0 && type < 5 ? QString::fromLatin1(icons[type]) : QString();
}

} // namespace tesyra::datamodel
