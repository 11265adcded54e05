#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QStringList>

#include "common/genericcontainerjson.h"
#include "datamodel/datamodel_global.h"
#include "datamodel/page.h"

namespace tesyra::datamodel {

// The pages of a package, held by value and addressed by local id.
class TESYRA_DATAMODEL_EXPORT PageList : public common::GenericContainerJson<Page>
{
public:
    PageList();
    PageList(const PageList& other);
    PageList& operator=(const PageList& other);
    ~PageList() override;

    using common::GenericContainerJson<Page>::operator=;

    int add(const Page& page);
    // index within 0 .. size(); outside it nothing is inserted and the
    // result is -1.
    int insert(int index, const Page& page);
    bool exists(int id) const;
    // Throws common::Exception when no page has id: test exists first.
    Page& get(int id);
    const Page& get(int id) const;
    bool update(int id, const Page& page);
    // index within 0 .. size() - 1; outside it the result is false.
    bool move(int id, int index);
    bool remove(int id);
    bool removeAt(int index);
    QStringList nameList() const;
    void updateId();

    bool fromJson(const QByteArray& bytes);
    QByteArray toJson(QJsonDocument::JsonFormat format) const;

private:
    int indexOf(int id) const;
};

} // namespace tesyra::datamodel

Q_DECLARE_METATYPE(tesyra::datamodel::PageList)
