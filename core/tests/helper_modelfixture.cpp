/*
 * Helps tests of the stored user model. LogRecorder gathers log lines for as long as it lives,
 * fillModel() puts known content into a model, and modelPath() and asideFiles() locate a login's
 * files, both starting from backupFolder().
 */
#include "helper_modelfixture.h"

#include <QDir>
#include <QObject>
#include <QRegularExpression>

#include "common/logmanager.h"
#include "datamodel/kid.h"
#include "datamodel/tesyramodel.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/topic.h"

using tesyra::common::LogManager;
using tesyra::datamodel::Course;
using tesyra::datamodel::Kid;
using tesyra::datamodel::TesyraModel;
using tesyra::datamodel::TesyraPath;
using tesyra::datamodel::Topic;

LogRecorder::LogRecorder()
{
    LogManager& log = LogManager::GetInstance();
    // No receiver object is given, so Qt runs the lambda on the emitting thread and cannot end the
    // connection when the recorder goes; as the lambda uses this, the destructor has to
    // disconnect.
    m_connections << QObject::connect(&log, &LogManager::error,
                                      [this](const QString& m, const QString&) { lines << "ERROR " + m; });
    m_connections << QObject::connect(&log, &LogManager::debug,
                                      [this](const QString& m, const QString&) { lines << "DEBUG " + m; });
    m_connections << QObject::connect(&log, &LogManager::benchmark,
                                      [this](const QString& m, const QString&) { lines << "BENCH " + m; });
}

LogRecorder::~LogRecorder()
{
    for (const auto& c : m_connections)
        QObject::disconnect(c);
}

QStringList LogRecorder::matching(const QString& pattern) const
{
    // A line is kept when the pattern matches anywhere in it; "^ERROR " picks one level.
    return lines.filter(QRegularExpression(pattern));
}

QString esc(const QString& text)
{
    return QRegularExpression::escape(text);
}

QString backupFolder()
{
    return TesyraPath::getBackupPath();
}

QString modelPath(const QString& login)
{
    return backupFolder() + QDir::separator() + login + QDir::separator() + QStringLiteral("tesyra.dat");
}

int fillModel(TesyraModel& model, const QString& description)
{
    Topic topic;
    topic.setName(QStringLiteral("Fractions"));
    topic.setDescription(QStringLiteral("Parts of a whole"));
    Course course;
    course.setVersion(1);
    course.setPackage(QStringLiteral("pkg-1"));
    topic.courseList().push_back(course);
    model.get_topicModel().addTopic(&topic);

    Kid kid;
    kid.setName(QStringLiteral("Alice"));
    kid.setDatabaseId(42);
    model.get_kidModel().addKid(&kid);
    model.setDescription(description);
    // The kid's own id, read after addKid(), and not the database id 42.
    return kid.id();
}

QStringList asideFiles(const QString& login)
{
    // Sorted by name; empty when the login has no folder.
    return QDir(backupFolder() + QDir::separator() + login)
        .entryList({ QStringLiteral("tesyra.dat.unreadable-*") }, QDir::Files, QDir::Name);
}
