#pragma once

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QThread>

#include "core/applicationinterface.h"
#include "core/core_global.h"
#include "datamodel/topic.h"
#include "datamodel/topiclist.h"

namespace tesyra::core {

class WebApiManager;

// What the download and upload batch workers share: the service address and
// credentials, the progress figures and texts, the error and the result,
// the queue of topics, and the stop of a running batch. Every member is
// read and written under the worker's own lock, never held across a wait,
// a request or a signal.
//
// The object belongs to the GUI thread; run() of a worker makes its own
// clients on the worker thread. The queue is changed only while no batch
// runs.
class TESYRA_CORE_EXPORT BatchWorker : public QThread
{
    Q_OBJECT
    Q_PROPERTY(QString baserUrl READ get_baserUrl WRITE set_baserUrl NOTIFY baserUrlChanged)
    Q_PROPERTY(QString login READ get_login WRITE set_login NOTIFY loginChanged)
    Q_PROPERTY(QString password READ get_password WRITE set_password NOTIFY passwordChanged)
    Q_PROPERTY(QString language READ get_language WRITE set_language NOTIFY languageChanged)
    Q_PROPERTY(QString packagePath READ get_packagePath WRITE set_packagePath NOTIFY packagePathChanged)
    Q_PROPERTY(QString message READ get_message NOTIFY messageChanged)
    Q_PROPERTY(int progression READ get_progression NOTIFY progressionChanged)
    Q_PROPERTY(int subProgression READ get_subProgression NOTIFY subProgressionChanged)
    Q_PROPERTY(QString progressionText READ get_progressionText NOTIFY progressionTextChanged)
    Q_PROPERTY(QString error READ get_error NOTIFY errorChanged)
    Q_PROPERTY(bool result READ get_result NOTIFY resultChanged)
    Q_PROPERTY(tesyra::core::ApplicationInterface* applicationInterface READ get_applicationInterface WRITE
                   set_applicationInterface NOTIFY applicationInterfaceChanged)
public:
    explicit BatchWorker(QObject* parent = nullptr);
    ~BatchWorker() override;

    QString get_baserUrl() const;
    QString get_login() const;
    QString get_password() const;
    QString get_language() const;
    QString get_packagePath() const;
    QString get_message() const;
    int get_progression() const;
    int get_subProgression() const;
    QString get_progressionText() const;
    QString get_error() const;
    bool get_result() const;
    ApplicationInterface* get_applicationInterface() const;

    Q_INVOKABLE void addTopic(tesyra::datamodel::Topic* topic);
    Q_INVOKABLE void removeTopic(int id);
    // Empties the queue and resets the figures, the error and the result.
    Q_INVOKABLE virtual void clean();
    Q_INVOKABLE void stop();

signals:
    void baserUrlChanged(QString baserUrl);
    void loginChanged(QString login);
    void passwordChanged(QString password);
    void languageChanged(QString language);
    void packagePathChanged(QString packagePath);
    void messageChanged(QString message);
    void progressionChanged(int progression);
    void subProgressionChanged(int subProgression);
    void progressionTextChanged(QString progressionText);
    void errorChanged(QString error);
    void resultChanged(bool result);
    void applicationInterfaceChanged(tesyra::core::ApplicationInterface* applicationInterface);
    void tokenInvalid();

public slots:
    void set_baserUrl(const QString& baserUrl);
    void set_login(const QString& login);
    void set_password(const QString& password);
    void set_language(const QString& language);
    void set_packagePath(const QString& packagePath);
    void set_applicationInterface(tesyra::core::ApplicationInterface* applicationInterface);

protected:
    // The settings of a batch, copied under the lock when it begins.
    struct Settings
    {
        QString baseUrl;
        QString login;
        QString password;
        QString packagePath;
        QPointer<ApplicationInterface> facade;
    };
    // Clears the stop flag and the result and answers the settings.
    Settings beginBatch();
    // For the destructor of a worker: stops the batch for good and waits for
    // the thread, before the worker's own members go.
    void stopAndWait();

    void updateMessage(const QString& message);
    void updateProgression(int progression);
    void updateProgressionText(const QString& progressionText);
    void updateSubProgression(int subProgression);
    void updateError(const QString& error);
    bool isStopped() const;
    // The clients of the running batch; stop() posts them a stop so that a
    // token refresh ends at once.
    void setClients(const QList<WebApiManager*>& clients);

    mutable QMutex m_mutex;
    QString m_message;
    int m_progression = 0;
    int m_subProgression = 0;
    QString m_progressionText;
    QString m_error;
    bool m_result = false;
    datamodel::TopicList m_topicList;

private:
    QString m_baserUrl;
    QString m_login;
    QString m_password;
    QString m_language;
    QString m_packagePath;
    QPointer<ApplicationInterface> m_applicationInterface;
    bool m_stop = false;
    bool m_destroying = false;
    QList<WebApiManager*> m_clients;
};

} // namespace tesyra::core
