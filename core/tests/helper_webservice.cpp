/*
 * Starts the web service script through ServerProcess and steers it with JSON calls under
 * /__control. The calls that change its state come down to a yes or no in okAnswer(), while data()
 * and log() fetch a fresh copy each time for record(), requests() and the two waits to search.
 */
#include "helper_webservice.h"

#include <QJsonDocument>
#include <QTest>

bool WebService::start(const QStringList& extraArguments)
{
    return launch(extraArguments) && waitReady();
}

bool WebService::launch(const QStringList& extraArguments)
{
    return m_process.launch(
        QStringLiteral("platform/webservice/server.py"),
        QStringList { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--exit-on-eof") }
            + extraArguments);
}

QString WebService::deadUrl()
{
    return ServerProcess::deadUrl();
}

bool WebService::okAnswer(const ServerProcess::Answer& answer) const
{
    // A body that is not JSON parses to an empty object, so "ok" reads as false and no separate
    // check is needed.
    return answer.status == 200 && QJsonDocument::fromJson(answer.body).object().value("ok").toBool();
}

bool WebService::reset()
{
    return okAnswer(m_process.post(QStringLiteral("/__control/reset"), QByteArray()));
}

bool WebService::seed(const QJsonObject& seed)
{
    return okAnswer(m_process.post(QStringLiteral("/__control/seed"), QJsonDocument(seed).toJson()));
}

QJsonObject WebService::data()
{
    // A failed request or a malformed body falls through the same chain to an empty object.
    return QJsonDocument::fromJson(m_process.get(QStringLiteral("/__control/data")).body)
        .object()
        .value("data")
        .toObject();
}

QJsonObject WebService::record(const QString& collection, const QString& key, const QJsonValue& value)
{
    for (const QJsonValue& entry : data().value(collection).toArray()) {
        // QJsonValue compares the type too: the number 5 does not match the string "5".
        if (entry.toObject().value(key) == value)
            return entry.toObject();
    }
    return QJsonObject();
}

bool WebService::addFault(const QJsonObject& fault)
{
    return okAnswer(m_process.post(QStringLiteral("/__control/faults"), QJsonDocument(fault).toJson()));
}

bool WebService::clearFaults()
{
    return okAnswer(m_process.post(QStringLiteral("/__control/faults/clear"), QByteArray()));
}

bool WebService::clearLog()
{
    return okAnswer(m_process.post(QStringLiteral("/__control/log/clear"), QByteArray()));
}

QJsonArray WebService::log()
{
    return QJsonDocument::fromJson(m_process.get(QStringLiteral("/__control/log")).body)
        .object()
        .value("requests")
        .toArray();
}

QJsonArray WebService::requests(const QString& path, const QString& action)
{
    QJsonArray found;
    for (const QJsonValue& entry : log()) {
        const QJsonObject object = entry.toObject();
        // An empty action matches every entry of the path.
        if (object.value("path").toString() == path
            && (action.isEmpty() || object.value("action").toString() == action))
            found.append(object);
    }
    return found;
}

bool WebService::waitForRequests(const QString& path, const QString& action, int count, int timeoutMs)
{
    // Each poll fetches the log over HTTP again. More entries than count also satisfy the wait.
    return QTest::qWaitFor([&] { return requests(path, action).size() >= count; }, timeoutMs);
}

bool WebService::waitAnswersOver(const QString& path, const QString& action, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            // With no matching entry the loop body does not run and the wait succeeds at once, so
            // call waitForRequests() first when the request may still be on its way.
            for (const QJsonValue& entry : requests(path, action)) {
                if (!entry.toObject().value("sent").toBool())
                    return false;
            }
            return true;
        },
        timeoutMs);
}
