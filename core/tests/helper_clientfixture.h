#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include "core/webapimanager.h"
#include "datamodel/topic.h"
#include "helper_webservice.h"

namespace tesyra::core {
class BatchWorker;
}

// Accounts of the web service's default seed.
namespace seed {
extern const QString cst_teacher;
extern const QString cst_teacher_password;
extern const QString cst_admin;
extern const QString cst_admin_password;
extern const QString cst_author;
extern const QString cst_author_password;
} // namespace seed

// Gives a client the service address and a user's stored credentials.
void signIn(tesyra::core::WebApiManager& client, const QString& baseUrl, const QString& mail = seed::cst_teacher,
            const QString& password = seed::cst_teacher_password);

// Waits until the client's request has ended (runningChanged(false)).
bool waitIdle(tesyra::core::WebApiManager& client, int timeoutMs = 15000);

// Gives a batch worker the service address and the teacher's stored
// credentials.
void signIn(tesyra::core::BatchWorker& worker, const QString& baseUrl);

// The service's topic id, as the topic list of a page holds it; an empty
// topic when the service does not give it.
tesyra::datamodel::Topic fetchTopic(const QString& baseUrl, int id);

// The courses of the service's seed: archive bytes and package name by
// course id.
struct SeedCourses
{
    QHash<int, QByteArray> archives;
    QHash<int, QString> packages;
};
SeedCourses seedCourses(WebService& service);

// The one request of the log with that path and action, checked to be
// authenticated with the token that the sign-in just before it handed out.
// Empty, with the reason in *problem, when that does not hold.
QJsonObject authenticatedRequest(const QJsonArray& log, const QString& path, const QString& action, QString* problem);

// The elements of a QML list property, read the way a view reads them.
template <class T>
QList<QObject*> qmlElements(QQmlListProperty<T> list)
{
    QList<QObject*> elements;
    for (int i = 0; i < list.count(&list); ++i)
        elements << list.at(&list, i);
    return elements;
}

// Adds the columns fault, errorPattern, listChanged and tokenInvalid and the
// rows of a list request (path "/kid.php?action=get", ...) whose answer goes
// wrong: a refused token, another status, unreadable answers and HTTP 500.
void addListFailureRows(const QString& path, int otherStatus, const QString& otherMessage);

// Reads a QML list property the way a view does whenever its change signal
// fires, and records a problem when an element is destroyed while the view
// still holds it. (An element handed out after its destruction is left to
// the sanitizer build.)
class QmlListProbe : public QObject
{
    Q_OBJECT
public:
    using Reader = std::function<QList<QObject*>()>;

    // owner's notify signal of the property, e.g. "topicQmlListChanged()".
    QmlListProbe(QObject* owner, const char* notifySignal, Reader reader);

    QList<QObject*> held() const { return m_held; }
    QStringList problems() const { return m_problems; }
    int refreshes() const { return m_refreshes; }

public slots:
    void refresh();

private slots:
    void elementDestroyed(QObject* object);

private:
    Reader m_reader;
    QList<QObject*> m_held;
    QSet<QObject*> m_watched;
    QStringList m_problems;
    int m_refreshes = 0;
};
