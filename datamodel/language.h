/*
 * Declares a copyable QObject with three notifying text properties, so a language can sit by value
 * in a list and also be read through the meta-object system.
 */
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// One language of the user interface and the catalogue file that carries it.
class TESYRA_DATAMODEL_EXPORT Language : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString code READ getCode WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString fileName READ getFileName WRITE setFileName NOTIFY fileNameChanged)
public:
    explicit Language(QObject* parent = nullptr);
    Language(const Language& other);
    Language& operator=(const Language& other);
    ~Language() override;

    // All three texts must match, so the same code taken from two files counts as two languages.
    bool operator==(const Language& other) const;
    bool operator!=(const Language& other) const { return !operator==(other); }

    QString name() const { return m_name; }
    QString getCode() const { return m_code; }
    QString getFileName() const { return m_fileName; }

    void clean();

    void read(const QJsonObject& json);
    QJsonObject write() const;

public slots:
    void setName(QString name);
    void setCode(QString code);
    void setFileName(QString fileName);

signals:
    void nameChanged(QString name);
    void codeChanged(QString code);
    void fileNameChanged(QString fileName);

private:
    QString m_name;
    QString m_code;
    QString m_fileName;
};

} // namespace tesyra::datamodel

// Declares the value type alone, as Qt handles pointers to QObject classes on its own.
Q_DECLARE_METATYPE(tesyra::datamodel::Language)
