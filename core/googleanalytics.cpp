/*
 * Turns screen views, events and exceptions into parameter lists, queues them in memory and posts
 * them singly. The public send calls build a list, add the custom values and pass it to enqueue,
 * which stamps the time. A timer tick or startSending() enters postMessage, which posts the head
 * of the queue. postMessageFinished drops that hit on a 2xx answer and triggers the next post;
 * otherwise it keeps the hit and restarts the timer. While a post is under way the timer is
 * stopped and the sending flag is true, which keeps a second post from starting.
 */
#include "core/googleanalytics.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QScreen>
#include <QSettings>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>

#include "core/googleanalytics_p.h"
#include "core/settingskeys.h"

namespace tesyra::core {

const QString GoogleAnalytics::cst_setting_client_id = settings::cst_analytics_client_id;
const QString GoogleAnalytics::cst_setting_user_id = settings::cst_analytics_user_id;
const QString GoogleAnalytics::cst_setting_tracking_id = settings::cst_analytics_tracking_id;
const QString GoogleAnalytics::cst_setting_collect_url = settings::cst_analytics_collect_url;
// Four hours, 14,400,000 ms.
const qint64 GoogleAnalytics::cst_max_hit_age_ms = 4LL * 60 * 60 * 1000;

namespace {
using Query = QList<QPair<QString, QString>>;
} // namespace

// ---------------------------------------------------------------------------

GoogleAnalytics::Private::Private(GoogleAnalytics* owner)
    : QObject(owner)
    , owner(owner)
{
    // A default QSettings finds its store by the organization and application names, so the
    // application must have set them before this object is made.
    QSettings settings;
    clientId = settings.value(cst_setting_client_id).toString();
    // The id is made once and stored, so later runs report the same client.
    if (clientId.isEmpty()) {
        clientId = QUuid::createUuid().toString();
        settings.setValue(cst_setting_client_id, clientId);
    }
    userId = settings.value(cst_setting_user_id, QString()).toString();
    trackingId = settings.value(cst_setting_tracking_id, QString()).toString();
    collectUrl = settings.value(cst_setting_collect_url, QString()).toString();

    appName = QCoreApplication::applicationName();
    appVersion = QCoreApplication::applicationVersion();
    // "de_DE" becomes "de-de".
    language = QLocale::system().name().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    // Without a GUI application there is no screen to ask, and the resolution stays empty.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            screenResolution = QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height());
    }

    // The address is read once here; a later change in the settings store reaches only objects
    // created after it.
    request.setUrl(QUrl(collectUrl));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setHeader(
        QNetworkRequest::UserAgentHeader,
        QStringLiteral("%1/%2 (%3; %4) GoogleAnalytics/1.0 (Qt/%5)")
            .arg(appName, appVersion, systemText(), QLocale::system().name(), QStringLiteral(QT_VERSION_STR)));

    // Sender and receiver live in the same thread, so emitting the signal runs postMessage
    // directly, before the emit returns.
    connect(this, &Private::postNextMessage, this, &Private::postMessage);
    connect(&sendTimer, &QTimer::timeout, this, &Private::postMessage);
    sendTimer.setInterval(30000);
    sendTimer.start();
}

GoogleAnalytics::Private::~Private()
{
    sendTimer.stop();
    if (reply) {
        // abort() emits finished() at once. Disconnecting first keeps postMessageFinished from
        // running on an object that is being destroyed.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        // The reply belongs to its network manager, which may come from outside and outlive this
        // object, so it is deleted here.
        delete reply;
    }
}

QString GoogleAnalytics::Private::systemText()
{
#if defined(Q_OS_WIN)
    switch (QSysInfo::windowsVersion()) {
    case QSysInfo::WV_95:
        return QStringLiteral("Windows; Win 95");
    case QSysInfo::WV_98:
        return QStringLiteral("Windows; Win 98");
    case QSysInfo::WV_Me:
        return QStringLiteral("Windows; Win ME");
    case QSysInfo::WV_NT:
        return QStringLiteral("Windows; Win NT");
    case QSysInfo::WV_2000:
        return QStringLiteral("Windows; Win 2000");
    case QSysInfo::WV_2003:
        return QStringLiteral("Windows; Win Server 2003");
    case QSysInfo::WV_VISTA:
        return QStringLiteral("Windows; Win Vista");
    case QSysInfo::WV_WINDOWS7:
        return QStringLiteral("Windows; Win 7");
    case QSysInfo::WV_WINDOWS8:
        return QStringLiteral("Windows; Win 8");
    case QSysInfo::WV_WINDOWS8_1:
        return QStringLiteral("Windows; Win 8.1");
    case QSysInfo::WV_WINDOWS10:
        return QStringLiteral("Windows; Win 10");
    default:
        return QStringLiteral("Windows; unknown");
    }
#else
    return QStringLiteral("%1; %2").arg(QSysInfo::kernelType(), QSysInfo::prettyProductName());
#endif
}

// Collects the parameters shared by all hit types. The values are copied into the hit now, so a
// later setTrackingID() or setLanguage() does not alter hits already queued.
Query GoogleAnalytics::Private::standardQuery(const QString& type) const
{
    Query query;
    query << qMakePair(QStringLiteral("v"), QStringLiteral("1"));
    query << qMakePair(QStringLiteral("tid"), trackingId);
    query << qMakePair(QStringLiteral("cid"), clientId);
    if (!userId.isEmpty())
        query << qMakePair(QStringLiteral("uid"), userId);
    query << qMakePair(QStringLiteral("t"), type);
    query << qMakePair(QStringLiteral("ul"), language);
    query << qMakePair(QStringLiteral("vp"), viewportSize);
    query << qMakePair(QStringLiteral("sr"), screenResolution);
    return query;
}

// Values go in at the end, in key order. A key that equals a standard parameter adds a second pair
// and does not replace the first.
void GoogleAnalytics::Private::appendCustomValues(Query& query, const QVariantMap& values) const
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query << qMakePair(it.key(), it.value().toString());
}

void GoogleAnalytics::Private::enqueue(const Query& query)
{
    if (collectUrl.isEmpty()) {
        log(GoogleAnalytics::Debug, QStringLiteral("No collection address: hit not recorded"));
        return;
    }
    // The time of recording is kept because a hit may wait for many timer ticks; postMessage
    // derives its age from it.
    queue.append(QueuedHit { query, QDateTime::currentDateTime() });
}

void GoogleAnalytics::Private::setSending(bool value)
{
    // Repeated calls with the same value stay silent, so a run of several hits signals its start
    // and its end, not each post.
    if (sending == value)
        return;
    sending = value;
    emit owner->isSendingChanged(sending);
}

void GoogleAnalytics::Private::log(GoogleAnalytics::LogLevel level, const QString& text) const
{
    // The level set is a threshold: with the default Error (2), Info (1) and Debug (0) are
    // dropped; with Debug, all three pass.
    if (level >= logLevel)
        qDebug().noquote() << "[Analytics]" << text;
}

// Every byte outside the unreserved set is percent-encoded, "+" included, so
// a form decoder reads back exactly the values given.
QByteArray GoogleAnalytics::Private::encode(const Query& query)
{
    // Pairs are joined in list order, for example "t=event&ec=a%20b".
    QByteArray body;
    for (const auto& item : query) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(item.first);
        body += '=';
        body += QUrl::toPercentEncoding(item.second);
    }
    return body;
}

void GoogleAnalytics::Private::postMessage()
{
    // Each pass goes idle, drops one expired hit or posts one hit and returns. The loop is needed
    // because several hits at the head may have expired.
    for (;;) {
        if (queue.isEmpty()) {
            // Nothing left to send: the timer runs again to look for hits queued later.
            sendTimer.start();
            setSending(false);
            return;
        }
        // From here until the answer arrives no tick may come, or the same head would be posted
        // twice.
        sendTimer.stop();
        setSending(true);

        // The last hit in the queue lets the connection close; with more to follow it is kept open
        // for the next post.
        const QByteArray connection = queue.size() == 1 ? QByteArrayLiteral("close") : QByteArrayLiteral("keep-alive");
        // A reference into the queue, so it must not be used once removeFirst() has run.
        const QueuedHit& hit = queue.first();
        const qint64 age = hit.time.msecsTo(QDateTime::currentDateTime());
        // An age of exactly 14,400,000 ms is still sent; one millisecond more and the hit is
        // dropped.
        if (age > cst_max_hit_age_ms) {
            queue.removeFirst();
            continue;
        }

        // The age is added to a copy. A hit that is tried again then gets one fresh "qt" and does
        // not collect one per attempt; after waiting 30 seconds it carries qt=30000.
        Query query = hit.query;
        query << qMakePair(QStringLiteral("qt"), QString::number(age));
        const QByteArray body = encode(query);
        request.setRawHeader("Connection", connection);
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        // Made only at the first post, and only if no manager was set before. As a child it is
        // destroyed with this object.
        if (!networkManager)
            networkManager = new QNetworkAccessManager(this);
        // The hit stays at the head of the queue until its success is known.
        reply = networkManager->post(request, body);
        connect(reply, &QNetworkReply::finished, this, &Private::postMessageFinished);
        return;
    }
}

void GoogleAnalytics::Private::postMessageFinished()
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot ends
    // here.
    QNetworkReply* finished = qobject_cast<QNetworkReply*>(sender());
    if (!finished)
        return;
    const QVariant status = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The reply is still emitting finished(), so it must not be deleted on the spot.
    finished->deleteLater();
    if (finished == reply)
        reply = nullptr;

    // A post that got no HTTP answer, such as a lost connection, has no status and counts as 0, a
    // failure.
    const int code = status.isValid() ? status.toInt() : 0;
    if (code >= 200 && code < 300) {
        log(GoogleAnalytics::Debug, QStringLiteral("Message sent"));
        // The head is still the hit that was posted, because new hits are appended at the end and
        // no other post ran meanwhile.
        if (!queue.isEmpty())
            queue.removeFirst();
        emit postNextMessage();
    } else {
        // Any other status, such as 404 or 500, leaves the hit queued. It is tried again after a
        // full interval, until it succeeds or becomes too old.
        sendTimer.start();
        setSending(false);
    }
}

// ---------------------------------------------------------------------------

GoogleAnalytics::GoogleAnalytics(QObject* parent)
    : QObject(parent)
    , d(new Private(this))
{
}

GoogleAnalytics::GoogleAnalytics(const QString& trackingId, QObject* parent)
    : GoogleAnalytics(parent)
{
    // An empty id keeps the one read from the settings store.
    if (!trackingId.isEmpty())
        setTrackingID(trackingId);
}

GoogleAnalytics::~GoogleAnalytics()
{
    // Deleting the child also takes it off this object's child list, so the QObject destructor
    // does not delete it again.
    delete d;
}

GoogleAnalytics::LogLevel GoogleAnalytics::logLevel() const
{
    return d->logLevel;
}

void GoogleAnalytics::setLogLevel(LogLevel level)
{
    if (d->logLevel == level)
        return;
    d->logLevel = level;
    emit logLevelChanged();
}

QString GoogleAnalytics::viewportSize() const
{
    return d->viewportSize;
}

void GoogleAnalytics::setViewportSize(const QString& size)
{
    if (d->viewportSize == size)
        return;
    d->viewportSize = size;
    emit viewportSizeChanged();
}

QString GoogleAnalytics::language() const
{
    return d->language;
}

void GoogleAnalytics::setLanguage(const QString& language)
{
    if (d->language == language)
        return;
    d->language = language;
    emit languageChanged();
}

QString GoogleAnalytics::trackingID() const
{
    return d->trackingId;
}

void GoogleAnalytics::setTrackingID(const QString& trackingId)
{
    if (d->trackingId == trackingId)
        return;
    // Kept in memory only; the settings store is not changed.
    d->trackingId = trackingId;
    emit trackingIDChanged();
}

int GoogleAnalytics::sendInterval() const
{
    return d->sendTimer.interval();
}

void GoogleAnalytics::setSendInterval(int milliseconds)
{
    if (d->sendTimer.interval() == milliseconds)
        return;
    // A running timer starts over with the new interval. During a post the timer is stopped, and
    // the value applies when it is started again.
    d->sendTimer.setInterval(milliseconds);
    emit sendIntervalChanged();
}

bool GoogleAnalytics::isSending() const
{
    return d->sending;
}

void GoogleAnalytics::startSending()
{
    // With an empty queue this only restarts the timer.
    if (!d->sending)
        d->postMessage();
}

QNetworkAccessManager* GoogleAnalytics::networkAccessManager() const
{
    return d->networkManager;
}

// Replaces the manager used for later posts. With null, postMessage makes its own at the next
// post. A manager passed in is not taken over: the caller keeps it alive while it is in use here.
void GoogleAnalytics::setNetworkAccessManager(QNetworkAccessManager* manager)
{
    if (d->networkManager == manager)
        return;
    // A post still running on the old access ends now; its hit stays queued.
    if (d->reply)
        d->reply->abort();
    // Only a manager that is a child of this object or of its private part is deleted; others
    // belong to someone else.
    if (d->networkManager && (d->networkManager->parent() == this || d->networkManager->parent() == d))
        d->networkManager->deleteLater();
    d->networkManager = manager;
}

void GoogleAnalytics::classBegin()
{
    // An object created from C++ has no QML engine and keeps its current manager.
    if (QQmlEngine* engine = qmlEngine(this))
        setNetworkAccessManager(engine->networkAccessManager());
}

void GoogleAnalytics::componentComplete()
{
}

void GoogleAnalytics::sendScreenView(const QString& screenName, const QVariantMap& customValues)
{
    d->log(Info, QStringLiteral("ScreenView: %1").arg(screenName));
    Query query = d->standardQuery(QStringLiteral("screenview"));
    query << qMakePair(QStringLiteral("cd"), screenName);
    query << qMakePair(QStringLiteral("an"), d->appName);
    query << qMakePair(QStringLiteral("av"), d->appVersion);
    d->appendCustomValues(query, customValues);
    d->enqueue(query);
}

void GoogleAnalytics::sendAppView(const QString& screenName, const QVariantMap& customValues)
{
    sendScreenView(screenName, customValues);
}

void GoogleAnalytics::sendEvent(const QString& category, const QString& action, const QString& label,
                                const QVariant& value, const QVariantMap& customValues)
{
    Query query = d->standardQuery(QStringLiteral("event"));
    query << qMakePair(QStringLiteral("an"), d->appName);
    query << qMakePair(QStringLiteral("av"), d->appVersion);
    query << qMakePair(QStringLiteral("ec"), category);
    query << qMakePair(QStringLiteral("ea"), action);
    if (!label.isEmpty())
        query << qMakePair(QStringLiteral("el"), label);
    // Tests for validity, not for zero: a value of 0 is sent as ev=0, and only a missing one is
    // left out.
    if (value.isValid())
        query << qMakePair(QStringLiteral("ev"), value.toString());
    d->appendCustomValues(query, customValues);
    d->enqueue(query);
}

void GoogleAnalytics::sendException(const QString& exceptionDescription, bool exceptionFatal,
                                    const QVariantMap& customValues)
{
    Query query = d->standardQuery(QStringLiteral("exception"));
    query << qMakePair(QStringLiteral("an"), d->appName);
    query << qMakePair(QStringLiteral("av"), d->appVersion);
    query << qMakePair(QStringLiteral("exd"), exceptionDescription);
    query << qMakePair(QStringLiteral("exf"), exceptionFatal ? QStringLiteral("1") : QStringLiteral("0"));
    d->appendCustomValues(query, customValues);
    d->enqueue(query);
}

void GoogleAnalytics::startSession()
{
    // The session mark travels as a custom value of an ordinary event.
    sendEvent(QStringLiteral("Session"), QStringLiteral("Start"), QString(), QVariant(),
              QVariantMap { { QStringLiteral("sc"), QStringLiteral("start") } });
}

void GoogleAnalytics::endSession()
{
    // This only queues the hit; it leaves with the next timer tick or startSending().
    sendEvent(QStringLiteral("Session"), QStringLiteral("End"), QString(), QVariant(),
              QVariantMap { { QStringLiteral("sc"), QStringLiteral("end") } });
}

} // namespace tesyra::core
