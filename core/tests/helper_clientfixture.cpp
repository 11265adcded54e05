/*
 * Supports tests that drive web clients against the test web service. signIn() gives a client its
 * address and credentials, the test starts a request, waitIdle() processes events until it has
 * ended, and authenticatedRequest() looks for it in the service's log. fetchTopic() goes through
 * sign-in, request and wait by itself. addListFailureRows() supplies the data rows for answers
 * that go wrong, and QmlListProbe plays the part of a view that holds on to a list's elements.
 */
#include "helper_clientfixture.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "common/passwordtool.h"
#include "core/batchworker.h"
#include "core/managertopic.h"

namespace seed {
const QString cst_teacher = QStringLiteral("teacher@tesyra.test");
const QString cst_teacher_password = QStringLiteral("Teacher-Pass-1");
const QString cst_admin = QStringLiteral("admin@tesyra.test");
const QString cst_admin_password = QStringLiteral("Admin-Pass-2");
const QString cst_author = QStringLiteral("author@tesyra.test");
const QString cst_author_password = QStringLiteral("Author-Pass-3");
} // namespace seed

void signIn(tesyra::core::WebApiManager& client, const QString& baseUrl, const QString& mail, const QString& password)
{
    client.set_baseUrl(baseUrl);
    client.set_login(mail);
    // The client is given the password in PasswordTool's encrypted form, not as plain text.
    client.set_password(tesyra::common::PasswordTool().encrypt(password));
}

void signIn(tesyra::core::BatchWorker& worker, const QString& baseUrl)
{
    worker.set_baserUrl(baseUrl);
    worker.set_login(seed::cst_teacher);
    worker.set_password(tesyra::common::PasswordTool().encrypt(seed::cst_teacher_password));
}

tesyra::datamodel::Topic fetchTopic(const QString& baseUrl, int id)
{
    tesyra::core::ManagerTopic client;
    signIn(client, baseUrl);
    client.download(id);
    waitIdle(client);
    // The unique_ptr takes over the pointer and deletes the topic on return, so the caller gets a
    // copy; null becomes an empty topic.
    std::unique_ptr<tesyra::datamodel::Topic> topic(client.getTopic());
    return topic ? *topic : tesyra::datamodel::Topic();
}

SeedCourses seedCourses(WebService& service)
{
    SeedCourses courses;
    for (const QJsonValue& value : service.data().value("courses").toArray()) {
        const QJsonObject course = value.toObject();
        const int id = course.value("id").toInt();
        // A course without "archiveBase64" still gets an entry, with empty bytes, so the size of
        // the hash is the number of different course ids.
        courses.archives.insert(id, QByteArray::fromBase64(course.value("archiveBase64").toString().toLatin1()));
        courses.packages.insert(id, course.value("package").toString());
    }
    return courses;
}

bool waitIdle(tesyra::core::WebApiManager& client, int timeoutMs)
{
    // An idle client has no change left to signal, so waiting for one would last until the
    // timeout.
    if (!client.get_running())
        return true;
    QSignalSpy running(&client, &tesyra::core::WebApiManager::runningChanged);
    while (client.get_running()) {
        // Each wait gets the full timeoutMs. A change that leaves the client running starts
        // another one, so the total can be longer than timeoutMs.
        if (!running.wait(timeoutMs))
            return false;
    }
    return true;
}

QJsonObject authenticatedRequest(const QJsonArray& log, const QString& path, const QString& action, QString* problem)
{
    QJsonObject found;
    int index = -1;
    // The search goes on after a hit, because a second request with the same path and action makes
    // the answer ambiguous and has to be reported.
    for (int i = 0; i < log.size(); ++i) {
        const QJsonObject entry = log.at(i).toObject();
        if (entry.value("path").toString() == path && entry.value("action").toString() == action) {
            if (index >= 0) {
                *problem = QStringLiteral("more than one request %1?action=%2").arg(path, action);
                return QJsonObject();
            }
            found = entry;
            index = i;
        }
    }
    if (index < 0) {
        *problem = QStringLiteral("no request %1?action=%2").arg(path, action);
        return QJsonObject();
    }
    // A hit at index 0 has nothing before it; the empty object then fails the comparison below
    // like any other entry that is not a sign-in.
    const QJsonObject login = index > 0 ? log.at(index - 1).toObject() : QJsonObject();
    if (login.value("path").toString() != QStringLiteral("/user.php")
        || login.value("action").toString() != QStringLiteral("login")) {
        *problem = QStringLiteral("the request does not follow a sign-in");
        return QJsonObject();
    }
    const QJsonObject headers = found.value("headers").toObject();
    // The token is checked by its length of 64 characters, the user id by its presence alone. A
    // missing token reads as an empty string and fails.
    if (headers.value("x-tesyra-token").toString().size() != 64 || !headers.contains("x-tesyra-user-id")) {
        *problem = QStringLiteral("the request carries no session headers");
        return QJsonObject();
    }
    return found;
}

void addListFailureRows(const QString& path, int otherStatus, const QString& otherMessage)
{
    // QTest wants the columns before the first row, and each row streams its values in this order.
    // The last two are the expected numbers of list changes and of invalid token signals.
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<QString>("errorPattern");
    QTest::addColumn<int>("listChanged");
    QTest::addColumn<int>("tokenInvalid");

    // "/kid.php?action=get" is shown as "<kid.php/action=get>".
    const QString shown =
        QRegularExpression::escape(QString(path).remove(0, 1).replace(QLatin1Char('?'), QLatin1Char('/')));
    // shown is escaped already, so the dot in "kid.php" matches only a dot; the rows below add the
    // message and the closing anchor.
    const QString callError = QStringLiteral("^Cannot call <") + shown + QStringLiteral(">\n");
    // Of these rows, only this one, with status 320, expects the token to be reported invalid.
    QTest::newRow("token no longer valid")
        << QJsonObject { { "path", path },
                         { "kind", "status" },
                         { "status", 320 },
                         { "message", "Token is no longer valid" } }
        << QString(callError + QStringLiteral("Token is no longer valid$")) << 1 << 1;
    QTest::newRow("other status") << QJsonObject { { "path", path },
                                                   { "kind", "status" },
                                                   { "status", otherStatus },
                                                   { "message", otherMessage } }
                                  << QString(callError + QRegularExpression::escape(otherMessage) + QLatin1Char('$'))
                                  << 1 << 0;
    QTest::newRow("malformed answer") << QJsonObject { { "path", path }, { "kind", "malformed" } }
                                      << "^Cannot read response from host .* : json data malformed offset \\d+ - " << 1
                                      << 0;
    QTest::newRow("array root") << QJsonObject { { "path", path }, { "kind", "array" } }
                                << "^Cannot read response from host .* : json data malformed$" << 1 << 0;
    // An HTTP error is expected to leave the list alone, so listChanged is 0 here and 1 in the
    // rows before. The pattern has no anchors and accepts other text around it.
    QTest::newRow("HTTP 500") << QJsonObject { { "path", path }, { "kind", "http" }, { "code", 500 } }
                              << "Internal Server Error" << 0 << 0;
}

QmlListProbe::QmlListProbe(QObject* owner, const char* notifySignal, Reader reader)
    : m_reader(std::move(reader))
{
    // The signal is known only as text, so it is looked up in the meta object; normalizing makes
    // the spelling, such as extra spaces, irrelevant.
    const QMetaObject* meta = owner->metaObject();
    const int index = meta->indexOfSignal(QMetaObject::normalizedSignature(notifySignal).constData());
    Q_ASSERT(index >= 0);
    connect(owner, meta->method(index), this, metaObject()->method(metaObject()->indexOfSlot("refresh()")));
    // Reads the list as it stands, without waiting for a signal, so refreshes() is already 1 after
    // construction.
    refresh();
}

void QmlListProbe::refresh()
{
    ++m_refreshes;
    // The new list replaces the held one first: an element destroyed later counts as a problem
    // only if this latest list contains it.
    m_held = m_reader();
    for (QObject* element : qAsConst(m_held)) {
        if (!element) {
            m_problems << QStringLiteral("the list handed out a null element");
            continue;
        }
        // One connection for each element: without the set, an element seen in three refreshes
        // would report its destruction three times.
        if (!m_watched.contains(element)) {
            m_watched.insert(element);
            connect(element, &QObject::destroyed, this, &QmlListProbe::elementDestroyed);
        }
    }
}

void QmlListProbe::elementDestroyed(QObject* object)
{
    // The address can be used again by a later object, which then needs a connection of its own.
    // The pointer serves only as a key here, since the object is already in its destructor.
    m_watched.remove(object);
    if (m_held.contains(object))
        m_problems << QStringLiteral("an element was destroyed while a view held it");
}
