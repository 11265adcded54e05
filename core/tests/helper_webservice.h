#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "helper_serverprocess.h"

// The content web service stand-in (platform/webservice/server.py) run on
// 127.0.0.1 with port 0 for the duration of a test, with its control calls.
class WebService
{
public:
    WebService() = default;
    ~WebService() { stop(); }

    bool start(const QStringList& extraArguments = {});
    // start() in two halves (see ServerProcess::launch).
    bool launch(const QStringList& extraArguments = {});
    bool waitReady() { return m_process.waitForPort(); }
    void stop() { m_process.stop(); }
    QString errorText() const { return m_process.errorText(); }

    QString baseUrl() const { return m_process.baseUrl(); }
    // A port on 127.0.0.1 that was bound and let go: nothing listens there.
    static QString deadUrl();

    // Control requests; each returns true when the service answered "ok".
    bool reset();
    bool seed(const QJsonObject& seed);
    QJsonObject data();
    // The first record of a collection of data() ("kids", "topics", ...)
    // whose key holds the value; empty when there is none.
    QJsonObject record(const QString& collection, const QString& key, const QJsonValue& value);
    bool addFault(const QJsonObject& fault);
    bool clearFaults();
    bool clearLog();
    // Protocol requests received since the last reset, seed or clearLog.
    QJsonArray log();
    // The entries of the log whose path and action match.
    QJsonArray requests(const QString& path, const QString& action = QString());
    // Runs the events until the log holds at least count such entries.
    bool waitForRequests(const QString& path, const QString& action, int count = 1, int timeoutMs = 20000);
    // Runs the events until the answer of every such entry has gone out
    // whole or its connection is gone: nothing more comes of them.
    bool waitAnswersOver(const QString& path, const QString& action, int timeoutMs = 20000);

private:
    bool okAnswer(const ServerProcess::Answer& answer) const;

    ServerProcess m_process;
};
