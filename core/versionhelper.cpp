/*
 * Stateless helpers that turn version texts, course item types and user ids into numbers, labels
 * and icon addresses, with the item lookups passed on to datamodel::Item.
 */
#include "core/versionhelper.h"

#include "common/translator.h"
#include "datamodel/item.h"
#include "datamodel/version.h"

namespace tesyra::core {

int VersionHelper::currentVersion()
{
    // The parts are joined without padding: "1.2.10" gives 1210.
    QString text = datamodel::Version::cst_version;
    text.remove(QLatin1Char('.'));
    bool ok = false;
    const int version = text.toInt(&ok, 10);
    return ok ? version : 0;
}

bool VersionHelper::isDev()
{
    return false;
}

QString VersionHelper::versionName(const QString& version)
{
    return Translator::tr("Version %1").arg(version);
}

QString VersionHelper::versionIcon(const QString& version)
{
    // The number is printed anew, so "07" names the icon of 7; a dotted text such as "1.2" is no
    // number and gives an empty string.
    bool ok = false;
    const int number = version.toInt(&ok, 10);
    if (!ok)
        return QString();
    return QStringLiteral("qrc:/images/alphabet/%1_circle-48.svg").arg(number);
}

QString VersionHelper::courseItemName(int item)
{
    return datamodel::Item::getDisplayName(item);
}

QString VersionHelper::courseItemIcon(int item)
{
    return datamodel::Item::getIcon(item);
}

QString VersionHelper::userIcon(int userId)
{
    switch (userId) {
    case 0:
        return QStringLiteral("qrc:/images/user/administrator_male-48.svg");
    case 1:
    case 2:
        return QStringLiteral("qrc:/images/user/student_male-48.svg");
    // Negative ids end up here too.
    default:
        return QStringLiteral("qrc:/images/user/user_male_circle-48.svg");
    }
}

} // namespace tesyra::core
