/*
 * Formats log messages into one line of time, level, logger and text, and writes them to Qt's
 * debug, info, warning and critical channels. A message passes a filter that decides only about
 * the printed line; the signal of its level is emitted afterwards in either case, so connected
 * receivers see filtered messages too. The list variants feed their entries one by one through the
 * single-message methods.
 */
#include "common/logmanager.h"

#include <QDateTime>
#include <QDebug>

namespace tesyra::common {

const QString LogManager::cst_log_app_name = QStringLiteral("TESYRA");
LogManager* LogManager::s_instance = nullptr;

namespace {

// Has no fatal entry, because Qt's own fatal channel ends the program; fatalLog() writes to
// Critical instead.
enum class Channel { Debug, Info, Warning, Critical };

// One multi-argument arg() call, so a "%1" inside the logger name or the
// message is never substituted again.
QString formatLine(const char* format, const QString& logger, const QString& message)
{
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    return QString::fromLatin1(format).arg(time, logger, message);
}

void writeLine(Channel channel, const QString& line)
{
    // QDebug's default quoting escapes newlines, so a message cannot forge lines.
    switch (channel) {
    case Channel::Debug:
        QMessageLogger().debug() << line;
        break;
    case Channel::Info:
        QMessageLogger().info() << line;
        break;
    case Channel::Warning:
        QMessageLogger().warning() << line;
        break;
    case Channel::Critical:
        QMessageLogger().critical() << line;
        break;
    }
}

} // namespace

LogManager::LogManager()
    : QObject(nullptr)
{
}

LogManager& LogManager::GetInstance()
{
    if (!s_instance)
        s_instance = new LogManager();
    return *s_instance;
}

// References from GetInstance() dangle after this call. The next GetInstance() builds a new logger
// with the default settings and without the old signal connections. Calling it with no instance
// does nothing, since deleting a null pointer has no effect.
void LogManager::Destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

void LogManager::setBenchmarkEnabled(bool enabled)
{
    // Relaxed order is enough because no other data is published through this flag; the same holds
    // for the level.
    m_benchmark.store(enabled, std::memory_order_relaxed);
}

void LogManager::setLogLevel(LogLevel::Type level)
{
    m_level.store(static_cast<int>(level), std::memory_order_relaxed);
}

void LogManager::setDefaultLogName(const QString&)
{
}

bool LogManager::accepts(int lineLevel) const
{
    // With the level at LEVEL_WARNING (2), an error (3) is printed and an info line (1) is not. A
    // level cast from 5 silences all five kinds of line.
    return m_level.load(std::memory_order_relaxed) <= lineLevel;
}

void LogManager::benchmarkLog(const QString& message, QString logger)
{
    // Benchmark lines have their own switch and ignore the log level.
    if (m_benchmark.load(std::memory_order_relaxed))
        writeLine(Channel::Debug, formatLine("%1 BENCH %2 -----> %3", logger, message));
    emit benchmark(message, logger);
}

void LogManager::debugLog(const QString& message, QString logger)
{
    if (accepts(LogLevel::LEVEL_DEBUG))
        writeLine(Channel::Debug, formatLine("%1 DEBUG %2 - %3", logger, message));
    emit debug(message, logger);
}

void LogManager::infoLog(const QString& message, QString logger)
{
    if (accepts(LogLevel::LEVEL_INFO))
        writeLine(Channel::Info, formatLine("%1 INFO  %2 - %3", logger, message));
    emit info(message, logger);
}

void LogManager::warningLog(const QString& message, QString logger)
{
    if (accepts(LogLevel::LEVEL_WARNING))
        writeLine(Channel::Warning, formatLine("%1 WARN  %2 - %3", logger, message));
    emit warning(message, logger);
}

void LogManager::errorLog(const QString& message, QString logger)
{
    if (accepts(LogLevel::LEVEL_ERROR))
        writeLine(Channel::Critical, formatLine("%1 ERROR %2 - %3", logger, message));
    emit error(message, logger);
}

void LogManager::fatalLog(const QString& message, QString logger)
{
    if (accepts(LogLevel::LEVEL_FATAL))
        writeLine(Channel::Critical, formatLine("%1 FATAL %2 - %3", logger, message));
    emit fatal(message, logger);
}

// Defines the list overload of a log method. The inner call passes a QString, so it picks the
// single-message overload and does not recurse. Empty entries are skipped entirely, with neither
// line nor signal.
#define TESYRA_LOG_LIST(name)                                          \
    void LogManager::name(const QStringList& messages, QString logger) \
    {                                                                  \
        for (const QString& message : messages) {                      \
            if (!message.isEmpty())                                    \
                name(message, logger);                                 \
        }                                                              \
    }

TESYRA_LOG_LIST(benchmarkLog)
TESYRA_LOG_LIST(debugLog)
TESYRA_LOG_LIST(infoLog)
TESYRA_LOG_LIST(warningLog)
TESYRA_LOG_LIST(errorLog)
TESYRA_LOG_LIST(fatalLog)

#undef TESYRA_LOG_LIST

} // namespace tesyra::common
