#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include "datamodel/datamodel_global.h"
#include "datamodel/tesyramodelcategory.h"
#include "datamodel/tesyramodelkid.h"
#include "datamodel/tesyramodeltopic.h"

namespace tesyra::datamodel {

// The root model document of one login ("tesyra.dat"): topics, the category
// tree and the kids under the root key "tesyra". The file name is never part
// of the document.
class TESYRA_DATAMODEL_EXPORT TesyraModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString filename READ filename WRITE setFilename NOTIFY filenameChanged)
    Q_PROPERTY(QString version READ version WRITE setVersion NOTIFY versionChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
public:
    explicit TesyraModel(QObject* parent = nullptr);
    ~TesyraModel() override;
    void operator=(const TesyraModel& other);

    QString filename() const { return m_filename; }
    QString version() const { return m_version; }
    QString description() const { return m_description; }

    TesyraModelTopic& get_topicModel() { return m_topicModel; }
    const TesyraModelTopic& get_topicModel() const { return m_topicModel; }
    TesyraModelCategory& get_categoryModel() { return m_categoryModel; }
    const TesyraModelCategory& get_categoryModel() const { return m_categoryModel; }
    TesyraModelKid& get_kidModel() { return m_kidModel; }
    const TesyraModelKid& get_kidModel() const { return m_kidModel; }

    void set_topicModel(const TesyraModelTopic& topicModel);
    void set_categoryModel(const TesyraModelCategory& categoryModel);
    void set_kidModel(const TesyraModelKid& kidModel);

    // Empties the texts, topics and kids; the categories stay.
    void clean();

    // Throws common::Exception ("offset N - ...") on text that is not JSON,
    // before anything changes.
    bool fromJson(const QByteArray& data);
    // The same; *losses lists what the text held that the model did not
    // take as it stands (ModelReader), empty when it was read whole.
    bool fromJson(const QByteArray& data, QStringList* losses);
    QByteArray toJson(QJsonDocument::JsonFormat format) const;
    void read(const QJsonObject& object);
    QJsonObject write() const;

signals:
    void filenameChanged(QString filename);
    void versionChanged(QString version);
    void descriptionChanged(QString description);

public slots:
    void setFilename(QString filename);
    void setVersion(QString version);
    void setDescription(QString description);

private:
    friend class ModelReader;

    QString m_filename;
    QString m_version;
    QString m_description;
    TesyraModelTopic m_topicModel;
    TesyraModelCategory m_categoryModel;
    TesyraModelKid m_kidModel;
};

} // namespace tesyra::datamodel
