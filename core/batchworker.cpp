/*
 * Keeps what a batch thread and its owner exchange behind one lock: settings go in through the
 * setters, beginBatch copies them out at the start of a run, and the update methods store progress
 * and errors and announce them. Signals are emitted after the lock is released, as QMutex is not
 * recursive here and a directly connected slot may call a getter. A stop sets a flag that the run
 * has to poll, and is also posted to the registered clients.
 */
#include "core/batchworker.h"

#include <QMetaObject>
#include <QMutexLocker>

#include "core/webapimanager.h"

namespace tesyra::core {

namespace {

// Stores value under the lock; true when it changed.
template <typename T>
bool store(QMutex& mutex, T& member, const T& value)
{
    // Compare and write share one lock, so of two threads setting the same new value only one gets
    // true and emits.
    QMutexLocker locker(&mutex);
    if (member == value)
        return false;
    member = value;
    return true;
}

// Reads member under the lock.
template <typename T>
T load(QMutex& mutex, const T& member)
{
    // The returned copy is made before locker is destroyed, so it is still taken under the lock.
    QMutexLocker locker(&mutex);
    return member;
}

} // namespace

BatchWorker::BatchWorker(QObject* parent)
    : QThread(parent)
{
}

BatchWorker::~BatchWorker()
{
    stopAndWait();
}

void BatchWorker::stopAndWait()
{
    {
        // Unlike the stop flag, not cleared by a batch that is only starting.
        QMutexLocker locker(&m_mutex);
        m_destroying = true;
    }
    // Called outside the block above: stop takes m_mutex itself, and waiting with it held would
    // hang a run that polls isStopped.
    stop();
    wait();
}

QString BatchWorker::get_baserUrl() const
{
    return load(m_mutex, m_baserUrl);
}
QString BatchWorker::get_login() const
{
    return load(m_mutex, m_login);
}
QString BatchWorker::get_password() const
{
    return load(m_mutex, m_password);
}
QString BatchWorker::get_language() const
{
    return load(m_mutex, m_language);
}
QString BatchWorker::get_packagePath() const
{
    return load(m_mutex, m_packagePath);
}
QString BatchWorker::get_message() const
{
    return load(m_mutex, m_message);
}
int BatchWorker::get_progression() const
{
    return load(m_mutex, m_progression);
}
int BatchWorker::get_subProgression() const
{
    return load(m_mutex, m_subProgression);
}
QString BatchWorker::get_progressionText() const
{
    return load(m_mutex, m_progressionText);
}
QString BatchWorker::get_error() const
{
    return load(m_mutex, m_error);
}
bool BatchWorker::get_result() const
{
    return load(m_mutex, m_result);
}

ApplicationInterface* BatchWorker::get_applicationInterface() const
{
    QMutexLocker locker(&m_mutex);
    return m_applicationInterface.data();
}

void BatchWorker::set_baserUrl(const QString& baserUrl)
{
    if (store(m_mutex, m_baserUrl, baserUrl))
        emit baserUrlChanged(baserUrl);
}

void BatchWorker::set_login(const QString& login)
{
    if (store(m_mutex, m_login, login))
        emit loginChanged(login);
}

void BatchWorker::set_password(const QString& password)
{
    if (store(m_mutex, m_password, password))
        emit passwordChanged(password);
}

void BatchWorker::set_language(const QString& language)
{
    if (store(m_mutex, m_language, language))
        emit languageChanged(language);
}

void BatchWorker::set_packagePath(const QString& packagePath)
{
    if (store(m_mutex, m_packagePath, packagePath))
        emit packagePathChanged(packagePath);
}

void BatchWorker::set_applicationInterface(ApplicationInterface* applicationInterface)
{
    {
        QMutexLocker locker(&m_mutex);
        // data() is null once the interface has been destroyed, so setting null then returns here
        // without a signal.
        if (m_applicationInterface.data() == applicationInterface)
            return;
        m_applicationInterface = applicationInterface;
    }
    emit applicationInterfaceChanged(applicationInterface);
}

// Ignores the answer of store, so listeners hear a repeated message too; the other update methods
// do the same.
void BatchWorker::updateMessage(const QString& message)
{
    store(m_mutex, m_message, message);
    emit messageChanged(message);
}

void BatchWorker::updateProgression(int progression)
{
    store(m_mutex, m_progression, progression);
    emit progressionChanged(progression);
}

void BatchWorker::updateProgressionText(const QString& progressionText)
{
    store(m_mutex, m_progressionText, progressionText);
    emit progressionTextChanged(progressionText);
}

void BatchWorker::updateSubProgression(int subProgression)
{
    store(m_mutex, m_subProgression, subProgression);
    emit subProgressionChanged(subProgression);
}

void BatchWorker::updateError(const QString& error)
{
    store(m_mutex, m_error, error);
    emit errorChanged(error);
}

void BatchWorker::addTopic(datamodel::Topic* topic)
{
    if (topic)
        m_topicList.push_back(*topic);
}

void BatchWorker::removeTopic(int id)
{
    m_topicList.remove(id);
}

void BatchWorker::clean()
{
    // The settings, m_destroying and the client list are kept.
    QMutexLocker locker(&m_mutex);
    m_result = false;
    m_stop = false;
    m_message.clear();
    m_progression = 0;
    m_subProgression = 0;
    m_error.clear();
    m_progressionText.clear();
    m_topicList.clear();
}

void BatchWorker::stop()
{
    // The lock keeps m_clients unchanged during the loop. Queued calls run none of a client's code
    // in here, so that code never meets the held lock.
    QMutexLocker locker(&m_mutex);
    m_stop = true;
    // Ends a token refresh of the running request on the worker's thread.
    for (WebApiManager* client : qAsConst(m_clients))
        QMetaObject::invokeMethod(client, "stop", Qt::QueuedConnection);
}

bool BatchWorker::isStopped() const
{
    QMutexLocker locker(&m_mutex);
    return m_stop || m_destroying;
}

// The pointers are neither owned nor guarded: the list must be replaced before its clients are
// destroyed, or stop would post to freed objects.
void BatchWorker::setClients(const QList<WebApiManager*>& clients)
{
    QMutexLocker locker(&m_mutex);
    m_clients = clients;
}

// Answers a copy, so a login set later does not alter what the batch was given. Unlike clean, it
// leaves the queue and the figures alone.
BatchWorker::Settings BatchWorker::beginBatch()
{
    QMutexLocker locker(&m_mutex);
    m_result = false;
    m_stop = false;
    return { m_baserUrl, m_login, m_password, m_packagePath, m_applicationInterface };
}

} // namespace tesyra::core
