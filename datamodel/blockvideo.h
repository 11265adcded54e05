/*
 * Declares the video block, a Block with one more string for the file. The string is read and set
 * through the video property, and the asBlockVideo() overrides lead from a Block pointer back to
 * this type.
 */
#pragma once

#include <QString>

#include "datamodel/block.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// A block showing a video file ("type" "video", the file under "file").
class TESYRA_DATAMODEL_EXPORT BlockVideo : public Block
{
    Q_OBJECT
    Q_PROPERTY(QString video READ video WRITE setVideo NOTIFY videoChanged)

public:
    explicit BlockVideo(QObject* parent = nullptr);
    BlockVideo(const BlockVideo& other);
    BlockVideo& operator=(const BlockVideo& other);
    ~BlockVideo() override;

    bool operator==(const BlockVideo& other) const;
    // Defined through operator== so that the two can't disagree when a field is added.
    bool operator!=(const BlockVideo& other) const { return !operator==(other); }

    // Gives a copy; changes have to go through setVideo(), which tells QML.
    QString video() const { return m_video; }

    Q_INVOKABLE void clean() override;
    Block* clone() const override;
    Q_INVOKABLE bool compare(tesyra::datamodel::Block* other) override;
    Q_INVOKABLE void merge(tesyra::datamodel::Block* other) override;
    void read(const QJsonObject& json) override;
    QJsonObject write() const override;
    Q_INVOKABLE tesyra::datamodel::BlockVideo* asQmlBlockVideo() override;
    BlockVideo* asBlockVideo() override { return this; }
    // The const overload lets compare() and merge() style code inspect a block without being able
    // to change it.
    const BlockVideo* asBlockVideo() const override { return this; }

signals:
    void videoChanged(QString video);

public slots:
    void setVideo(const QString& video);

private:
    friend class PackageTextReader;

    // Empty until a name is set or read.
    QString m_video;
};

} // namespace tesyra::datamodel

// Registers the pointer, not the object, as a type a QVariant can hold.
Q_DECLARE_METATYPE(tesyra::datamodel::BlockVideo*)
