#include "common/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QObject>
#include <QRegularExpression>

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

QJsonObject readJsonObject(const QString& path)
{
    return QJsonDocument::fromJson(readFile(path)).object();
}

void deliverPostedEvents(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        // A queued call posted now runs after everything posted before it.
        bool delivered = false;
        QObject sentinel;
        QMetaObject::invokeMethod(
            &sentinel, [&delivered] { delivered = true; }, Qt::QueuedConnection);
        while (!delivered)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

LogLines::LogLines()
{
    LogManager& log = LogManager::GetInstance();
    const auto record = [this](QStringList* level, const char* name) {
        return [this, level, name](const QString& message, const QString&) {
            *level << message;
            lines << QLatin1String(name) + QLatin1Char(' ') + message;
        };
    };
    m_connections << QObject::connect(&log, &LogManager::error, record(&errors, "ERROR"));
    m_connections << QObject::connect(&log, &LogManager::warning, record(&warnings, "WARNING"));
    m_connections << QObject::connect(&log, &LogManager::info, record(&infos, "INFO"));
    m_connections << QObject::connect(&log, &LogManager::debug, record(&debugs, "DEBUG"));
    m_connections << QObject::connect(&log, &LogManager::benchmark, record(&benchmarks, "BENCH"));
}

QStringList LogLines::matching(const QString& pattern) const
{
    return lines.filter(QRegularExpression(pattern));
}

LogLines::~LogLines()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_connections))
        QObject::disconnect(connection);
}

} // namespace tesyra::test
