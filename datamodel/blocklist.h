#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "common/genericvirtualptrcontainerjson.h"
#include "datamodel/block.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// The owning list of the blocks of a page. Its readers create each block
// by the kind its "type" names; only the six kinds are ever created, and
// a list holds no null and no plain Block.
class TESYRA_DATAMODEL_EXPORT BlockList : public common::GenericVirtualPtrContainerJson<Block>
{
public:
    BlockList();
    BlockList(const BlockList& other);
    ~BlockList() override;

    void read(const QJsonArray& array) override;
    // {"array": [...]} with the same per-entry reading as the array form.
    void read(const QJsonObject& object) override;
    QJsonArray writeArray() const override;
    virtual BlockList& operator=(const BlockList& other);

    // Appends a clone of block and returns block's id; -1 and nothing
    // stored for a null or a plain Block.
    int add(const Block* block);

    // The list takes ownership; a null or a plain Block is not stored (the
    // caller keeps it).
    void push_back(Block* block);
    void push_back(const Block* block);

    // Null when no block matches.
    Block* get(int id);
    const Block* get(int id) const;
    Block* get(const QString& type);
    const Block* get(const QString& type) const;

    bool exists(int id) const;
    bool exists(const QString& type) const;

    bool remove(int id);
    bool update(int id, const Block* block);

    QStringList typeList() const;

    bool operator==(const BlockList& other) const;
    bool operator!=(const BlockList& other) const { return !operator==(other); }

    // Reads the array under "block"; throws common::Exception when bytes
    // are not JSON (the list is then unchanged).
    bool fromJson(const QByteArray& bytes);
    QByteArray toJson(QJsonDocument::JsonFormat format) const;

private:
    friend class PackageTextReader;

    // A new block of the kind named by type, or null for any other text.
    static Block* createBlock(const QString& type);
    void readEntries(const QJsonArray& array);
    int indexOf(int id) const;
    int indexOf(const QString& type) const;
};

} // namespace tesyra::datamodel
