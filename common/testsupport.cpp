#include "common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include "common/logmanager.h"

namespace tesyra::test {

using common::LogManager;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

LogLines::LogLines()
{
    LogManager& log = LogManager::GetInstance();
    m_connections << QObject::connect(&log, &LogManager::error, [this](const QString& m, const QString&) { errors << m; });
    m_connections << QObject::connect(&log, &LogManager::warning,
                                      [this](const QString& m, const QString&) { warnings << m; });
    m_connections << QObject::connect(&log, &LogManager::info, [this](const QString& m, const QString&) { infos << m; });
    m_connections << QObject::connect(&log, &LogManager::debug, [this](const QString& m, const QString&) { debugs << m; });
}

LogLines::~LogLines()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_connections))
        QObject::disconnect(connection);
}

} // namespace tesyra::test
