/*
 * Holds the state behind the analytics object: the hit queue, the send timer, the request reused
 * for each post and the values that go into the hits. The public class reads and writes these
 * fields directly, while the two private slots form the send cycle.
 */
#pragma once

#include <QDateTime>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>

#include "core/googleanalytics.h"

class QNetworkReply;

namespace tesyra::core {

// One hit waiting in the queue: its parameters in order and when it was made.
struct QueuedHit
{
    // A list and not a map, so that the order and repeated keys survive.
    QList<QPair<QString, QString>> query;
    QDateTime time;
};

class GoogleAnalytics::Private : public QObject
{
    Q_OBJECT
    friend class GoogleAnalytics;

public:
    explicit Private(GoogleAnalytics* owner);
    ~Private() override;

    QList<QPair<QString, QString>> standardQuery(const QString& type) const;
    void appendCustomValues(QList<QPair<QString, QString>>& query, const QVariantMap& values) const;
    void enqueue(const QList<QPair<QString, QString>>& query);
    void setSending(bool sending);
    void log(GoogleAnalytics::LogLevel level, const QString& text) const;
    static QByteArray encode(const QList<QPair<QString, QString>>& query);
    static QString systemText();

    GoogleAnalytics* owner;
    // Null until the first post or until one is set from outside.
    QNetworkAccessManager* networkManager = nullptr;
    // Reads null once the reply is destroyed, even if that happens together with its manager.
    QPointer<QNetworkReply> reply;
    // While sending is true, the first entry is the hit under way.
    QList<QueuedHit> queue;
    QTimer sendTimer;
    QNetworkRequest request;
    QString collectUrl;
    GoogleAnalytics::LogLevel logLevel = GoogleAnalytics::Error;
    QString trackingId;
    QString clientId;
    QString userId;
    QString appName;
    QString appVersion;
    QString language;
    QString screenResolution;
    QString viewportSize;
    bool sending = false;

signals:
    // Emitted after a successful post to go on with the next hit without waiting for the timer.
    void postNextMessage();

private slots:
    void postMessage();
    void postMessageFinished();
};

} // namespace tesyra::core
