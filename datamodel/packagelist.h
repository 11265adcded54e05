#pragma once

#include "common/genericcontainerjson.h"
#include "datamodel/datamodel_global.h"
#include "datamodel/package.h"

namespace tesyra::datamodel {

// A value list of packages addressed by local id.
class TESYRA_DATAMODEL_EXPORT PackageList : public common::GenericContainerJson<Package>
{
public:
    PackageList();
    PackageList(const PackageList& other);
    PackageList& operator=(const PackageList& other);
    ~PackageList() override;

    using common::GenericContainerJson<Package>::operator=;

    int add(const Package& package);
    bool exists(int id) const;
    // Throws common::Exception when no package has id: test exists first.
    Package& get(int id);
    const Package& get(int id) const;
    bool update(int id, const Package& package);
    bool remove(int id);

private:
    int indexOf(int id) const;
};

} // namespace tesyra::datamodel

Q_DECLARE_METATYPE(tesyra::datamodel::PackageList)
