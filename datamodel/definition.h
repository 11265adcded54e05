/*
 * Declares a glossary entry usable both as a plain C++ value and as a QObject with bindable
 * properties. Value copies serve containers, while clone() and the pointer parameters of compare()
 * and merge() serve code that handles objects through Qt's meta-object system. An entry has no id
 * of its own: equality rests on its texts alone.
 */
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// One glossary entry: a word or expression, its explanation and an
// optional picture.
class TESYRA_DATAMODEL_EXPORT Definition : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(QString image READ image WRITE setImage NOTIFY imageChanged)
public:
    explicit Definition(QObject* parent = nullptr);
    Definition(const QString& name, const QString& description, QObject* parent);
    Definition(const Definition& other);
    Definition& operator=(const Definition& other);
    ~Definition() override;

    // Exact comparison, letter case included, unlike the name lookup in DefinitionList.
    bool operator==(const Definition& other) const;
    bool operator!=(const Definition& other) const { return !operator==(other); }

    QString name() const { return m_name; }
    QString description() const { return m_description; }
    QString image() const { return m_image; }

    Definition* clone() const;

    void read(const QJsonObject& json);
    // Writes all three keys, the image even when empty, so reading the result back also clears an
    // old image.
    QJsonObject write() const;

signals:
    void nameChanged(QString name);
    void descriptionChanged(QString description);
    void imageChanged(QString image);

public slots:
    void setName(QString name);
    void setDescription(QString description);
    void setImage(QString image);

public:
    Q_INVOKABLE virtual void clean();
    Q_INVOKABLE bool compare(tesyra::datamodel::Definition* other);
    Q_INVOKABLE bool merge(tesyra::datamodel::Definition* other);

private:
    // Gives the reader access to the fields without going through the signalling setters.
    friend class PackageTextReader;

    QString m_name;
    QString m_description;
    QString m_image;
};

} // namespace tesyra::datamodel

// Lets a QVariant carry a pointer to an entry.
Q_DECLARE_METATYPE(tesyra::datamodel::Definition*)
