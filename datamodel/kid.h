/*
 * Declares a kid as a QObject with four notifying properties and a few invokable methods, open to
 * C++ and to Qt's meta-object system. Changes that listeners must hear go through the setters,
 * since the settings reference, read() and clean() bypass them. Comparison covers the base part
 * and the four fields.
 */
#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include "datamodel/databaseobject.h"
#include "datamodel/datamodel_global.h"
#include "datamodel/kidsettings.h"

namespace tesyra::datamodel {

// A learner of the shared machine, with its teacher, classroom and
// feature switches.
class TESYRA_DATAMODEL_EXPORT Kid : public DatabaseObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(int teacherId READ teacherId WRITE setTeacherId NOTIFY teacherIdChanged)
    Q_PROPERTY(QString classroom READ classroom WRITE setClassroom NOTIFY classroomChanged)
    Q_PROPERTY(tesyra::datamodel::KidSettings settings READ settings WRITE setSettings NOTIFY settingsChanged)
public:
    explicit Kid(QObject* parent = nullptr);
    Kid(const QString& name, QObject* parent);
    Kid(const Kid& other);
    Kid& operator=(const Kid& other);
    ~Kid() override;

    bool operator==(const Kid& other) const;
    bool operator!=(const Kid& other) const { return !operator==(other); }

    // The caller owns the returned object.
    Kid* clone() const;

    QString name() const { return m_name; }
    int teacherId() const { return m_teacherId; }
    QString classroom() const { return m_classroom; }
    // Gives the kid's own switches, not a copy. A setter called through it emits the signal of
    // KidSettings, but not settingsChanged of the kid; that one comes from setSettings.
    KidSettings& settings() { return m_settings; }
    const KidSettings& settings() const { return m_settings; }

    Q_INVOKABLE void clean() override;
    Q_INVOKABLE bool compare(tesyra::datamodel::Kid* other) const;
    Q_INVOKABLE bool merge(tesyra::datamodel::Kid* other);

    // A broken "settings" text is logged and the switches are kept.
    void read(const QJsonObject& json);
    QJsonObject write() const;

signals:
    void nameChanged(QString name);
    void teacherIdChanged(int teacherId);
    void classroomChanged(QString classroom);
    // The type is spelled with its namespaces because the meta-object system matches types by
    // their written name.
    void settingsChanged(tesyra::datamodel::KidSettings settings);

public slots:
    void setName(QString name);
    void setTeacherId(int teacherId);
    void setClassroom(QString classroom);
    void setSettings(tesyra::datamodel::KidSettings settings);

private:
    friend class ModelReader;

    // The "settings" text, its Latin-1 bytes: a document in Base64.
    void readSettings(const QByteArray& base64);

    QString m_name;
    int m_teacherId = -1;
    QString m_classroom;
    KidSettings m_settings;
};

} // namespace tesyra::datamodel

// Stands outside the namespace because the macro specialises a Qt template at global scope.
Q_DECLARE_METATYPE(tesyra::datamodel::Kid)
Q_DECLARE_METATYPE(tesyra::datamodel::Kid*)
