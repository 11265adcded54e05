/*
 * Declares a screen profile that works as a value in a DeviceList and as a QObject with
 * properties. The local id tells devices apart within the process, and the inherited service id
 * identifies them in JSON. Each property pairs a getter with a slot that emits its signal only on
 * a real change.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include "datamodel/databaseobject.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// A screen profile: name, size, platform and resolution.
class TESYRA_DATAMODEL_EXPORT Device : public DatabaseObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QString platform READ platform WRITE setPlatform NOTIFY platformChanged)
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(int height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(int ppi READ ppi WRITE setPpi NOTIFY ppiChanged)
public:
    // Takes a new local id on each call, since the constructor runs clean().
    explicit Device(QObject* parent = nullptr);
    Device(const Device& other);
    Device& operator=(const Device& other);
    ~Device() override;

    bool operator==(const Device& other) const;
    bool operator!=(const Device& other) const { return !operator==(other); }

    // The result has the same ids as this device and no parent; the caller owns it.
    Device* clone() const;

    QString name() const { return m_name; }
    QString size() const { return m_size; }
    QString platform() const { return m_platform; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int ppi() const { return m_ppi; }

    // Makes this a new device: besides emptying the fields it replaces the local id and sets the
    // service id to -1.
    Q_INVOKABLE void clean() override;
    Q_INVOKABLE void merge(tesyra::datamodel::Device* other);

    // Hides the base read() rather than overriding it, as neither is virtual; a call through a
    // DatabaseObject pointer handles only the id. The same holds for write().
    void read(const QJsonObject& json);
    QJsonObject write() const;

public slots:
    void setName(QString name);
    void setSize(QString size);
    void setPlatform(QString platform);
    void setWidth(int width);
    void setHeight(int height);
    void setPpi(int ppi);

signals:
    void nameChanged(QString name);
    void sizeChanged(QString size);
    void platformChanged(QString platform);
    void widthChanged(int width);
    void heightChanged(int height);
    void ppiChanged(int ppi);

private:
    QString m_name;
    // Kept as text, with the same start value that clean() restores.
    QString m_size = QStringLiteral("0");
    QString m_platform;
    int m_width = 0;
    int m_height = 0;
    int m_ppi = 0;
};

} // namespace tesyra::datamodel

Q_DECLARE_METATYPE(tesyra::datamodel::Device)
