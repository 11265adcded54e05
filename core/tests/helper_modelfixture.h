#pragma once

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>

namespace tesyra::datamodel {
class TesyraModel;
}

// Records the log lines of the levels the model store and the facade use,
// as "LEVEL message" (ERROR, DEBUG, BENCH).
class LogRecorder
{
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    QStringList matching(const QString& pattern) const;

    QStringList lines;

private:
    QList<QMetaObject::Connection> m_connections;
};

// text as a literal part of a regular expression.
QString esc(const QString& text);
QString backupFolder();
// The model file of a login.
QString modelPath(const QString& login);
// One topic with one course, one kid (database id 42) and a description;
// answers the kid's id.
int fillModel(tesyra::datamodel::TesyraModel& model, const QString& description = QStringLiteral("home"));
// The files an unreadable model of login was moved to.
QStringList asideFiles(const QString& login);
