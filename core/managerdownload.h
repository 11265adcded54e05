#pragma once

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QThread>

#include "core/applicationinterface.h"
#include "core/core_global.h"
#include "datamodel/topic.h"
#include "datamodel/topiclist.h"

namespace tesyra::core {

class WebApiManager;

// Fetches the categories, a list of topics and all their course archives
// from the content web service on a thread of its own. Archives are saved
// to the course archive paths without unpacking; an answer that is not an
// archive never replaces a file already there. A topic or archive that
// fails is left out and the batch goes on, but ends with a false result and
// an error that names what is missing.
//
// The object belongs to the GUI thread; run() makes its own clients on the
// worker thread. The queue is changed only while no batch runs. Destroying
// a running worker stops it and waits for its thread.
class TESYRA_CORE_EXPORT ManagerDownload : public QThread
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
    Q_PROPERTY(tesyra::datamodel::TopicList topicDownloadedList READ get_topicDownloadedList WRITE
                   set_topicDownloadedList NOTIFY topicDownloadedListChanged)
    Q_PROPERTY(QQmlListProperty<tesyra::datamodel::Topic> topicQmlList READ topicQmlList)
public:
    explicit ManagerDownload(QObject* parent = nullptr);
    ~ManagerDownload() override;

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
    // A copy: the worker appends to the list while it runs.
    datamodel::TopicList get_topicDownloadedList() const;
    QQmlListProperty<datamodel::Topic> topicQmlList();

    Q_INVOKABLE void addTopic(tesyra::datamodel::Topic* topic);
    Q_INVOKABLE void removeTopic(int id);
    Q_INVOKABLE void clean();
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
    void topicDownloadedListChanged(tesyra::datamodel::TopicList topicDownloadedList);

public slots:
    void set_baserUrl(const QString& baserUrl);
    void set_login(const QString& login);
    void set_password(const QString& password);
    void set_language(const QString& language);
    void set_packagePath(const QString& packagePath);
    void set_applicationInterface(tesyra::core::ApplicationInterface* applicationInterface);
    void set_topicDownloadedList(const tesyra::datamodel::TopicList& topicDownloadedList);

protected:
    void run() override;

private:
    void updateMessage(const QString& message);
    void updateProgression(int progression);
    void updateProgressionText(const QString& progressionText);
    void updateSubProgression(int subProgression);
    void updateError(const QString& error);
    bool isStopped() const;
    static int count_topicQmlList(QQmlListProperty<datamodel::Topic>* property);
    static datamodel::Topic* at_topicQmlList(QQmlListProperty<datamodel::Topic>* property, int index);
    void setClients(const QList<WebApiManager*>& clients);

    // Guards the stop flag, the progress members, the error, the result, the
    // downloaded topics and the running clients of every download worker;
    // never held across a wait, a request or a signal.
    static QMutex s_mutex;

    QString m_baserUrl;
    QString m_login;
    QString m_password;
    QString m_language;
    QString m_packagePath;
    QString m_message;
    int m_progression = 0;
    int m_subProgression = 0;
    QString m_progressionText;
    QString m_error;
    bool m_result = false;
    QPointer<ApplicationInterface> m_applicationInterface;
    // The topics as the service returned them, in queue order; guarded by
    // the mutex like the progress members.
    datamodel::TopicList m_topicDownloadedList;
    bool m_stop = false;
    bool m_destroying = false;
    datamodel::TopicList m_topicList;
    // Clients of the running batch (they live on the worker thread); stop()
    // posts them a stop so that a token refresh ends at once.
    QList<WebApiManager*> m_clients;
};

} // namespace tesyra::core
