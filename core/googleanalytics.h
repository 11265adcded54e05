#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "core/core_global.h"

class QNetworkAccessManager;
class TestGoogleAnalytics;

namespace tesyra::core {

// Records screen views, events and exceptions as Measurement Protocol (v1)
// hits and posts them one after another from a timer-driven queue.
// The collection address and the tracking id come from the settings store;
// without an address no hit is recorded or sent.
class TESYRA_CORE_EXPORT GoogleAnalytics : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(LogLevel logLevel READ logLevel WRITE setLogLevel NOTIFY logLevelChanged)
    Q_PROPERTY(QString viewportSize READ viewportSize WRITE setViewportSize NOTIFY viewportSizeChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(QString trackingID READ trackingID WRITE setTrackingID NOTIFY trackingIDChanged)
    Q_PROPERTY(int sendInterval READ sendInterval WRITE setSendInterval NOTIFY sendIntervalChanged)
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)
public:
    enum LogLevel { Debug = 0, Info = 1, Error = 2, None = 3 };
    Q_ENUM(LogLevel)

    // Settings keys of the client id, the user id, the tracking id and the
    // collection address.
    static const QString cst_setting_client_id;
    static const QString cst_setting_user_id;
    static const QString cst_setting_tracking_id;
    static const QString cst_setting_collect_url;
    // Hits waiting longer than this when their turn comes are dropped.
    static const qint64 cst_max_hit_age_ms;

    explicit GoogleAnalytics(QObject* parent = nullptr);
    GoogleAnalytics(const QString& trackingId, QObject* parent = nullptr);
    ~GoogleAnalytics() override;

    LogLevel logLevel() const;
    void setLogLevel(LogLevel level);
    QString viewportSize() const;
    void setViewportSize(const QString& size);
    QString language() const;
    void setLanguage(const QString& language);
    QString trackingID() const;
    void setTrackingID(const QString& trackingId);
    int sendInterval() const;
    void setSendInterval(int milliseconds);
    bool isSending() const;

    // Starts a send cycle at once unless one is running.
    void startSending();

    QNetworkAccessManager* networkAccessManager() const;
    void setNetworkAccessManager(QNetworkAccessManager* manager);

    void classBegin() override;
    void componentComplete() override;

public slots:
    void sendScreenView(const QString& screenName, const QVariantMap& customValues = QVariantMap());
    void sendAppView(const QString& screenName, const QVariantMap& customValues = QVariantMap());
    void sendEvent(const QString& category, const QString& action, const QString& label = QString(),
                   const QVariant& value = QVariant(), const QVariantMap& customValues = QVariantMap());
    void sendException(const QString& exceptionDescription, bool exceptionFatal = true,
                       const QVariantMap& customValues = QVariantMap());
    void startSession();
    void endSession();

signals:
    void logLevelChanged();
    void viewportSizeChanged();
    void languageChanged();
    void trackingIDChanged();
    void sendIntervalChanged();
    void isSendingChanged(bool isSending);

private:
    class Private;
    friend class Private;
    friend class ::TestGoogleAnalytics;
    Private* d;
};

} // namespace tesyra::core
