/*
 * Sends requests through the client base and copies each outcome into public fields for the test
 * to compare. request() and upload() stop a running operation, reset the base and refresh the
 * token where asked before they post. onFinished() then fills the fields, reports errors and emits
 * answered() last, so a slot connected to it sees the complete result.
 */
#include "helper_testclient.h"

#include <QNetworkReply>

#include "common/translator.h"

TestClient::TestClient(QObject* parent)
    : WebApiManager(parent)
{
}

bool TestClient::request(const QString& path, const QJsonObject& data, bool authenticated, bool refresh)
{
    if (m_running)
        stop();
    reset();
    if (authenticated && refresh)
        updateToken(5000);
    m_action = ACTION_GET;
    return postForm(path, data, authenticated);
}

bool TestClient::upload(const QString& path, const QJsonObject& data, const QString& filePath)
{
    if (m_running)
        stop();
    reset();
    updateToken(5000);
    m_action = ACTION_ADD;
    return postMultipart(path, data, filePath);
}

void TestClient::onFinished()
{
    ++handlerCalls;
    httpStatus = replyHttpStatus();
    replyUrl = getReplyUrl();
    // Clears what the previous answer left, so a branch that parses nothing leaves status at -1.
    status = -1;
    message.clear();
    data = QJsonValue();
    committed = false;

    if (m_saveFile && !m_commitInHandler) {
        if (httpStatus != 200 && !m_stopRequested)
            reportReplyError();
    } else if (m_saveFile) {
        committed = commitSaveFile();
        // The commit failed but an answer was buffered: it is parsed as an envelope to get the
        // service's message.
        if (!committed && !m_answerBuffer.isEmpty()) {
            int envelopeStatus = 0;
            processData(&envelopeStatus, &message);
            status = envelopeStatus;
            reportError(tesyra::Translator::tr("Cannot call %1\n%2").arg(replyUrl, message));
        } else if (!committed && !m_stopRequested && httpStatus != 200) {
            reportReplyError();
        }
    } else if (!m_saveFile) {
        if (httpStatus == 200) {
            int envelopeStatus = 0;
            data = processData(&envelopeStatus, &message);
            status = envelopeStatus;
            // An envelope status of 0 passes as well as 200.
            if (status != 200 && status != 0)
                reportError(tesyra::Translator::tr("Cannot call %1\n%2").arg(replyUrl, message));
        } else if (!m_stopRequested) {
            reportReplyError();
        }
    }
    endRequest();
    emit answered();
}
