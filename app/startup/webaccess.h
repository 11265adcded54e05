#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

class QQmlEngine;

namespace tesyra::startup {

// The most bytes a QML engine's reply (a web picture of a course text, an
// image block, a page background...) may carry; a longer one is refused.
constexpr qint64 cst_maxWebReplyBytes = 16LL * 1024 * 1024;

// A reply that holds its answer back until the whole of it is in: at most
// cst_maxWebReplyBytes, and, when the bytes are a picture, one whose real
// size may be decoded (datamodel/imagebounds). Anything else finishes with an
// error and hands out no byte.
class BoundedReply : public QNetworkReply
{
    Q_OBJECT
public:
    // Takes inner (the reply to request) over; without one the reply is
    // refused (an error) as soon as the events run.
    BoundedReply(QNetworkReply* inner, QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
                 qint64 limit, QObject* parent = nullptr);

    void abort() override;
    void close() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    void ignoreSslErrorsImplementation(const QList<QSslError>& errors) override;
    void sslConfigurationImplementation(QSslConfiguration& configuration) const override;

private:
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    // Ends the reply with that error, logged as a refusal.
    void refuse(NetworkError code, const QString& text);
    // Ends the reply with that error; the inner reply is stopped.
    void end(NetworkError code, const QString& text);
    void copyMetaData();

    QPointer<QNetworkReply> m_inner;
    qint64 m_limit;
    QByteArray m_data;
    qint64 m_offset = 0;
    bool m_delivered = false;
    bool m_done = false;
};

// The network access of the programs' QML engines: web addresses (and data:
// addresses) through bounded replies; any other scheme (a redirection to a
// local file, for one) is refused.
class BoundedNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit BoundedNetworkAccessManager(QObject* parent = nullptr);

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData = nullptr) override;
};

// Makes every network access of the engine (on each of its threads) a
// BoundedNetworkAccessManager. Call before the engine loads anything.
void installNetworkAccess(QQmlEngine& engine);

} // namespace tesyra::startup
