#pragma once

#include <QString>
#include <QStringList>

#include "common/genericcontainerjson.h"
#include "datamodel/datamodel_global.h"
#include "datamodel/definition.h"

namespace tesyra::datamodel {

// The glossary of a package. Lookups ignore letter case; remove does not.
class TESYRA_DATAMODEL_EXPORT DefinitionList : public common::GenericContainerJson<Definition>
{
public:
    DefinitionList();
    DefinitionList(const DefinitionList& other);
    DefinitionList& operator=(const DefinitionList& other);
    ~DefinitionList() override;

    using common::GenericContainerJson<Definition>::operator=;

    bool exists(const QString& name) const;
    // Throws common::Exception when no entry has that name: test exists first.
    Definition& get(const QString& name);
    const Definition& get(const QString& name) const;
    bool remove(const QString& name);
    QStringList nameList() const;

private:
    int indexOf(const QString& name) const;
};

} // namespace tesyra::datamodel

Q_DECLARE_METATYPE(tesyra::datamodel::DefinitionList)
