/*
 * Fills a list with the languages found as catalogue files in one folder and gives their names.
 * The code of a language comes from the file name, and its display name from that code through
 * QLocale.
 */
#include "datamodel/languagelist.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace tesyra::datamodel {

static void registerLanguageListTypes()
{
    qRegisterMetaType<LanguageList>();
    qRegisterMetaType<LanguageList>("LanguageList");
    qRegisterMetaType<LanguageList*>();
    qRegisterMetaType<LanguageList*>("LanguageList*");
}
Q_CONSTRUCTOR_FUNCTION(registerLanguageListTypes)

LanguageList::LanguageList() = default;

LanguageList::LanguageList(const LanguageList& other)
    : common::GenericContainerJson<Language>(other)
{
}

LanguageList& LanguageList::operator=(const LanguageList& other)
{
    common::GenericContainerJson<Language>::operator=(other);
    return *this;
}

LanguageList::~LanguageList() = default;

void LanguageList::loadDirectory(const QString& folder)
{
    // Sorting by file name makes the list order independent of the file system. A missing folder
    // gives no entries. Languages already in the list stay, so loading a folder twice adds them
    // twice.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString suffix = entry.suffix();
        const QString fileName = entry.fileName();
        if (!(suffix.isEmpty() || suffix.contains(QStringLiteral("qm"))))
            continue;
        if (!fileName.contains(QStringLiteral("tesyra")))
            continue;
        // "tesyra_pt_BR.qm" leaves "pt_BR", which becomes "Portuguese" below: the name is in
        // English and does not show the region.
        QString code = fileName;
        code.remove(QStringLiteral(".qm"));
        code.remove(QStringLiteral("tesyra_"));

        Language language;
        language.setCode(code);
        language.setName(QLocale::languageToString(QLocale(code).language()));
        language.setFileName(entry.absoluteFilePath());
        append(language);
    }
}

QStringList LanguageList::nameList() const
{
    QStringList names;
    names.reserve(m_list.size());
    for (const Language& language : m_list)
        names.append(language.name());
    return names;
}

} // namespace tesyra::datamodel
