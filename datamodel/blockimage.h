/*
 * Declares the picture block, whose three texts are open to QML as properties and to C++ through
 * getters and setters. Code that holds only a Block pointer reaches this class through the virtual
 * asBlockImage() pair, which needs no cast.
 */
#pragma once

#include <QString>

#include "datamodel/block.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// A block showing a picture ("type" "image", the file under "file") with
// its fill mode and a free link text.
class TESYRA_DATAMODEL_EXPORT BlockImage : public Block
{
    Q_OBJECT
    Q_PROPERTY(QString image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(QString fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(QString link READ link WRITE setLink NOTIFY linkChanged)

public:
    explicit BlockImage(QObject* parent = nullptr);
    BlockImage(const BlockImage& other);
    BlockImage& operator=(const BlockImage& other);
    ~BlockImage() override;

    bool operator==(const BlockImage& other) const;
    bool operator!=(const BlockImage& other) const { return !operator==(other); }

    QString image() const { return m_image; }
    QString fillMode() const { return m_fillMode; }
    QString link() const { return m_link; }

    Q_INVOKABLE void clean() override;
    Block* clone() const override;
    // The parameter type is fully qualified because moc records signatures as text, and QML
    // matches that text with the registered type name.
    Q_INVOKABLE bool compare(tesyra::datamodel::Block* other) override;
    Q_INVOKABLE void merge(tesyra::datamodel::Block* other) override;
    void read(const QJsonObject& json) override;
    QJsonObject write() const override;
    Q_INVOKABLE tesyra::datamodel::BlockImage* asQmlBlockImage() override;
    BlockImage* asBlockImage() override { return this; }
    const BlockImage* asBlockImage() const override { return this; }

signals:
    // The setters emit these after storing the value, so a slot that calls the getter already sees
    // the new one.
    void imageChanged(QString image);
    void fillModeChanged(QString fillMode);
    void linkChanged(QString link);

public slots:
    void setImage(const QString& image);
    void setFillMode(const QString& fillMode);
    void setLink(const QString& link);

private:
    friend class PackageTextReader;

    QString m_image;
    QString m_fillMode;
    QString m_link;
};

} // namespace tesyra::datamodel

// Has to stand at global scope, since it specializes a Qt template that lives outside this
// namespace.
Q_DECLARE_METATYPE(tesyra::datamodel::BlockImage*)
