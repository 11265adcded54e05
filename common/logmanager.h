/*
 * Declares the logger that the whole process shares through GetInstance(). Callers use the log
 * slots, directly or through signal connections; each slot prints if the settings allow it and
 * then emits the signal with the same message and logger name. The settings are atomics, so they
 * can be changed while other threads are logging.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

#include "common/common_global.h"
#include "common/loglevel.h"

namespace tesyra::common {

// The process-wide logger. Lines go to Qt's message channels; every call,
// printed or filtered, emits the signal of its level.
class TESYRA_COMMON_EXPORT LogManager : public QObject
{
    Q_OBJECT
public:
    static const QString cst_log_app_name;

    static LogManager& GetInstance();
    // Deletes the shared logger; do not keep a reference from GetInstance() beyond this call.
    static void Destroy();

    void setBenchmarkEnabled(bool enabled);
    // Sets the lowest level that is still printed; signals are not affected.
    void setLogLevel(LogLevel::Type level);
    void setDefaultLogName(const QString& name);

signals:
    void benchmark(QString message, QString logger);
    void debug(QString message, QString logger);
    void info(QString message, QString logger);
    void warning(QString message, QString logger);
    void error(QString message, QString logger);
    void fatal(QString message, QString logger);

public slots:
    void benchmarkLog(const QString& message, QString logger = cst_log_app_name);
    void debugLog(const QString& message, QString logger = cst_log_app_name);
    void infoLog(const QString& message, QString logger = cst_log_app_name);
    void warningLog(const QString& message, QString logger = cst_log_app_name);
    void errorLog(const QString& message, QString logger = cst_log_app_name);
    void fatalLog(const QString& message, QString logger = cst_log_app_name);

    // One line and one signal for each entry that is not empty.
    void benchmarkLog(const QStringList& messages, QString logger = cst_log_app_name);
    void debugLog(const QStringList& messages, QString logger = cst_log_app_name);
    void infoLog(const QStringList& messages, QString logger = cst_log_app_name);
    void warningLog(const QStringList& messages, QString logger = cst_log_app_name);
    void errorLog(const QStringList& messages, QString logger = cst_log_app_name);
    void fatalLog(const QStringList& messages, QString logger = cst_log_app_name);

private:
    LogManager();
    bool accepts(int lineLevel) const;

    static LogManager* s_instance;
    // Benchmark lines stay unprinted until setBenchmarkEnabled(true).
    std::atomic<bool> m_benchmark { false };
    // Starts at the lowest level, so lines of all levels are printed until setLogLevel() raises
    // it.
    std::atomic<int> m_level { LogLevel::LEVEL_DEBUG };
};

} // namespace tesyra::common
