#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "core/webapimanager.h"

// A minimal client of the web service built on the client base the way the
// real clients are: request operation, then the common answer frame.
class TestClient : public tesyra::core::WebApiManager
{
    Q_OBJECT
public:
    explicit TestClient(QObject* parent = nullptr);

    // Authenticated form request (token refresh first unless told not to).
    bool request(const QString& path, const QJsonObject& data, bool authenticated = true, bool refresh = true);
    bool upload(const QString& path, const QJsonObject& data, const QString& filePath);
    // Commit the streamed answer in the handler, as the package client does,
    // and report the service's message when it refused the download.
    void setCommitInHandler(bool commit) { m_commitInHandler = commit; }

    void setSession(int userId, const QString& token)
    {
        m_userId = userId;
        m_token = token;
    }

    // The clients' time-out unless told otherwise.
    bool refreshToken(int timeoutMs = 5000) { return updateToken(timeoutMs); }
    static QString masked(const QByteArray& bytes) { return maskedForLog(bytes); }
    QJsonValue envelopeFromFile(const QString& fileName, int* status, QString* message)
    {
        return processData(fileName, status, message);
    }

    int handlerCalls = 0;
    int httpStatus = -1;
    int status = -1;
    QString message;
    QJsonValue data;
    QString replyUrl;
    bool committed = false;

signals:
    void answered();

protected:
    void onFinished() override;

private:
    bool m_commitInHandler = false;
};
