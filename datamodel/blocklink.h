/*
 * Declares the file link block with its two properties. It can be handled through Block pointers:
 * asBlockLink() returns the object itself, which is how merge() and compare() recognize their own
 * kind.
 */
#pragma once

#include <QString>

#include "datamodel/block.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// A block linking a file ("type" "link", the file under "file"),
// optionally read-only.
class TESYRA_DATAMODEL_EXPORT BlockLink : public Block
{
    Q_OBJECT
    Q_PROPERTY(QString link READ link WRITE setLink NOTIFY linkChanged)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)

public:
    explicit BlockLink(QObject* parent = nullptr);
    BlockLink(const BlockLink& other);
    BlockLink& operator=(const BlockLink& other);
    ~BlockLink() override;

    bool operator==(const BlockLink& other) const;
    bool operator!=(const BlockLink& other) const { return !operator==(other); }

    QString link() const { return m_link; }
    bool readOnly() const { return m_readOnly; }

    Q_INVOKABLE void clean() override;
    // Returns a new object of this same kind; BlockList::add() keeps such a copy instead of the
    // caller's block.
    Block* clone() const override;
    Q_INVOKABLE bool compare(tesyra::datamodel::Block* other) override;
    Q_INVOKABLE void merge(tesyra::datamodel::Block* other) override;
    void read(const QJsonObject& json) override;
    QJsonObject write() const override;
    Q_INVOKABLE tesyra::datamodel::BlockLink* asQmlBlockLink() override;
    BlockLink* asBlockLink() override { return this; }
    const BlockLink* asBlockLink() const override { return this; }

signals:
    void linkChanged(QString link);
    void readOnlyChanged(bool readOnly);

public slots:
    void setLink(const QString& link);
    void setReadOnly(bool readOnly);

private:
    friend class PackageTextReader;

    QString m_link;
    // The copy constructor does not run clean(), yet setReadOnly() compares with the old value
    // first. This initializer gives it a defined value to compare with.
    bool m_readOnly = false;
};

} // namespace tesyra::datamodel

Q_DECLARE_METATYPE(tesyra::datamodel::BlockLink*)
