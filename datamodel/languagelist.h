#pragma once

#include <QString>
#include <QStringList>

#include "common/genericcontainerjson.h"
#include "datamodel/datamodel_global.h"
#include "datamodel/language.h"

namespace tesyra::datamodel {

// The installed languages, built from the translation catalogues of a folder.
class TESYRA_DATAMODEL_EXPORT LanguageList : public common::GenericContainerJson<Language>
{
public:
    LanguageList();
    LanguageList(const LanguageList& other);
    LanguageList& operator=(const LanguageList& other);
    ~LanguageList() override;

    // Appends one language per catalogue file of folder.
    void loadDirectory(const QString& folder);
    QStringList nameList() const;
};

} // namespace tesyra::datamodel

Q_DECLARE_METATYPE(tesyra::datamodel::LanguageList)
Q_DECLARE_METATYPE(tesyra::datamodel::LanguageList*)
