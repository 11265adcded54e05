#include "core/managerdownload.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutexLocker>
#include <QQmlEngine>

#include <memory>

#include "common/logmanager.h"
#include "common/translator.h"
#include "core/batchrequest.h"
#include "core/managercategory.h"
#include "core/managerpackage.h"
#include "core/managertopic.h"
#include "datamodel/categorylist.h"
#include "datamodel/course.h"

namespace tesyra::core {

using common::LogManager;
using datamodel::Course;
using datamodel::Topic;
using datamodel::TopicList;

namespace {

// What of one queued topic could not be fetched: all of it, or versions.
struct Missing
{
    QString name;
    bool whole = false;
    QList<int> versions;
};

// "name", "name, version 1" or "name, versions 1, 2", topics apart by "; ".
QString missingText(const QVector<Missing>& missing)
{
    QStringList items;
    for (const Missing& topic : missing) {
        if (topic.whole || topic.versions.isEmpty()) {
            items << topic.name;
            continue;
        }
        QStringList versions;
        for (int version : topic.versions)
            versions << QString::number(version);
        items << (versions.size() == 1
                      ? Translator::tr("%1, version %2").arg(topic.name, versions.first())
                      : Translator::tr("%1, versions %2").arg(topic.name, versions.join(QStringLiteral(", "))));
    }
    return items.join(QStringLiteral("; "));
}

} // namespace

ManagerDownload::ManagerDownload(QObject* parent)
    : BatchWorker(parent)
{
    // The list signal may reach receivers of other threads.
    qRegisterMetaType<TopicList>();
}

ManagerDownload::~ManagerDownload()
{
    stopAndWait();
}

datamodel::TopicList ManagerDownload::get_topicDownloadedList() const
{
    QMutexLocker locker(&m_mutex);
    return m_topicDownloadedList;
}

void ManagerDownload::set_topicDownloadedList(const TopicList& topicDownloadedList)
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_topicDownloadedList == topicDownloadedList)
            return;
        m_topicDownloadedList = topicDownloadedList;
    }
    emit topicDownloadedListChanged(topicDownloadedList);
}

QQmlListProperty<Topic> ManagerDownload::topicQmlList()
{
    return QQmlListProperty<Topic>(this, &m_topicDownloadedList, &ManagerDownload::count_topicQmlList,
                                   &ManagerDownload::at_topicQmlList);
}

int ManagerDownload::count_topicQmlList(QQmlListProperty<Topic>* property)
{
    QMutexLocker locker(&static_cast<ManagerDownload*>(property->object)->m_mutex);
    return static_cast<TopicList*>(property->data)->size();
}

Topic* ManagerDownload::at_topicQmlList(QQmlListProperty<Topic>* property, int index)
{
    Topic* topic = nullptr;
    {
        QMutexLocker locker(&static_cast<ManagerDownload*>(property->object)->m_mutex);
        auto* list = static_cast<TopicList*>(property->data);
        if (index < 0 || index >= list->size())
            return nullptr;
        topic = &list->at(index);
    }
    QQmlEngine::setObjectOwnership(topic, QQmlEngine::CppOwnership);
    return topic;
}

void ManagerDownload::clean()
{
    BatchWorker::clean();
    QMutexLocker locker(&m_mutex);
    m_topicDownloadedList.clear();
}

void ManagerDownload::run()
{
    QElapsedTimer batchTimer;
    batchTimer.start();

    {
        QMutexLocker locker(&m_mutex);
        m_topicDownloadedList.clear();
    }
    const auto [baseUrl, login, password, packagePath, facade] = beginBatch();
    auto& log = LogManager::GetInstance();
    BatchRequest batch([this]() { return isStopped(); }, BatchRequest::transferTimeout());

    auto categoryClient = std::make_unique<ManagerCategory>(nullptr);
    auto topicClient = std::make_unique<ManagerTopic>(nullptr);
    auto packageClient = std::make_unique<ManagerPackage>(nullptr);
    const QList<WebApiManager*> clients { categoryClient.get(), topicClient.get(), packageClient.get() };
    for (WebApiManager* client : clients) {
        client->set_baseUrl(baseUrl);
        client->set_login(login);
        client->set_password(password);
    }
    setClients(clients);
    // Set when a request failed because the service could not be reached.
    bool unreachable = false;
    for (WebApiManager* client : clients)
        QObject::connect(client, &WebApiManager::unreachableChanged, client, [&unreachable](bool value) {
            if (value)
                unreachable = true;
        });

    updateMessage(QString());
    updateProgression(-1);
    updateSubProgression(0);
    updateProgressionText(QString());
    updateMessage(Translator::tr("Initialize download process ..."));

    datamodel::CategoryList categories;
    for (const QString& language : { QStringLiteral("fr"), QStringLiteral("en") }) {
        if (isStopped())
            break;
        if (!categoryClient->download(language))
            continue;
        if (batch.wait(categoryClient.get()) != BatchRequest::ENDED)
            continue;
        categories.append(categoryClient->categoryList());
    }

    // The clients' errors reach the worker's users.
    QString clientError;
    const auto forward = [this, &clientError](const QString& text) {
        if (!text.isEmpty())
            clientError = text;
        updateError(text);
    };
    for (WebApiManager* client : clients)
        QObject::connect(client, &WebApiManager::errorChanged, client, forward);
    bool packageDone = false;
    QObject::connect(packageClient.get(), &ManagerPackage::packageDownloaded, packageClient.get(),
                     [&packageDone]() { packageDone = true; });

    // What could not be fetched, named once per topic for the final report.
    QVector<Missing> missing;
    const int topicCount = m_topicList.size();
    for (int i = 0; i < topicCount && !isStopped(); ++i) {
        const Topic& queued = m_topicList.at(i);
        QElapsedTimer stepTimer;
        stepTimer.start();
        updateMessage(Translator::tr("Downloading %1 ...").arg(queued.name()));
        updateProgression(i * 100 / topicCount);
        updateSubProgression(0);

        // The topic joins the results only once all its courses came whole.
        std::unique_ptr<Topic> fetched;
        if (topicClient->download(queued.databaseId())) {
            if (batch.wait(topicClient.get()) == BatchRequest::ENDED) {
                std::unique_ptr<Topic> answer(topicClient->getTopic());
                // A failed request leaves an empty topic: it is no result.
                if (answer && answer->databaseId() >= 0) {
                    if (categories.existsFromDatabaseId(answer->categoryId()))
                        answer->setCategory(categories.getFromDatabaseId(answer->categoryId()).get_name());
                    // What each course came as, to tell later edits here and
                    // there apart.
                    QList<int> known;
                    QHash<int, QDateTime> dates;
                    for (int k = 0; k < answer->courseList().size(); ++k) {
                        Course& course = answer->courseList().at(k);
                        course.setServiceDateTime(Course::serviceDateOf(course));
                        known.append(course.databaseId());
                        dates.insert(course.databaseId(), course.serviceDateTime());
                    }
                    answer->setServiceCourseIds(known, dates);
                    fetched = std::move(answer);
                }
            }
        }
        bool coursesWhole = true;
        Missing lost { queued.name(), false, {} };
        if (!fetched && !isStopped())
            lost.whole = true;
        log.benchmarkLog(
            QStringLiteral("... download topic %1 in %2 ms").arg(queued.databaseId()).arg(stepTimer.elapsed()),
            LogManager::cst_log_app_name);

        updateProgression((i * 100 + 100) / topicCount);

        const int courseCount = queued.courseList().size();
        for (int j = 0; j < courseCount && !isStopped(); ++j) {
            const Course& course = queued.courseList().at(j);
            updateMessage(courseCount < 2 ? Translator::tr("Downloading %1 ...").arg(queued.name())
                                          : Translator::tr("Downloading %1 [course %2/%3] ...")
                                                .arg(queued.name())
                                                .arg(j + 1)
                                                .arg(courseCount));
            const QString path = BatchRequest::archivePath(course.package(), facade, packagePath);
            if (path.isEmpty()) {
                const QString text = Translator::tr("Cannot download version %1 of topic %2 : no archive path for %3")
                                         .arg(course.version())
                                         .arg(queued.name(), course.package());
                log.errorLog(text, LogManager::cst_log_app_name);
                updateError(text);
                lost.versions << course.version();
                coursesWhole = false;
                continue;
            }
            // The save file needs its folder (a login's first download).
            QDir().mkpath(QFileInfo(path).absolutePath());
            const int low = j * 100 / courseCount;
            const int high = (j * 100 + 100) / courseCount;
            updateSubProgression(low);

            stepTimer.restart();
            clientError.clear();
            packageDone = false;
            BatchRequest::Outcome outcome = BatchRequest::ENDED;
            const bool started = packageClient->download(course.databaseId(), false, path);
            if (started) {
                ManagerPackage* client = packageClient.get();
                outcome = batch.wait(client, [this, client, low, high]() {
                    const int p = client->get_progress();
                    if (p != 100) {
                        updateSubProgression(low + (high - low) * p / 100);
                        updateProgressionText(client->get_progressText());
                    }
                });
            }
            if (outcome == BatchRequest::STOPPED) {
                coursesWhole = false;
                break;
            }
            if (outcome == BatchRequest::TIMED_OUT)
                updateError(Translator::tr("Cannot download version %1 of topic %2 : %3")
                                .arg(course.version())
                                .arg(queued.name(), batch.timeoutText()));
            if (!started || outcome != BatchRequest::ENDED || !packageDone || !clientError.isEmpty()) {
                lost.versions << course.version();
                coursesWhole = false;
            }
            log.benchmarkLog(QStringLiteral("Download package %1 in %2 ms")
                                 .arg(QFileInfo(path).completeBaseName())
                                 .arg(stepTimer.elapsed()),
                             LogManager::cst_log_app_name);
        }
        if (lost.whole || !lost.versions.isEmpty())
            missing.push_back(lost);
        // A topic without one of its courses would be listed as on this
        // computer and fail to open.
        if (fetched && coursesWhole && !isStopped()) {
            QMutexLocker locker(&m_mutex);
            m_topicDownloadedList.push_back(*fetched);
        }
    }

    updateProgression(100);
    updateSubProgression(100);
    updateProgressionText(QString());

    if (!isStopped()) {
        bool saved = true;
        if (facade) {
            const QPointer<ApplicationInterface> target = facade;
            saved = batch.runOn(facade, [target]() { return target && target->saveTesyraModel(false); });
        }
        int downloaded = 0;
        {
            QMutexLocker locker(&m_mutex);
            downloaded = m_topicDownloadedList.size();
        }
        if (!missing.isEmpty()) {
            const QString names = missingText(missing);
            const QString text =
                unreachable
                    ? Translator::tr("The content service cannot be reached. Not downloaded: %1. Check the connection "
                                     "and try again; the topics on this computer are not affected.")
                          .arg(names)
                    : Translator::tr("Download incomplete. Not downloaded: %1.").arg(names);
            log.errorLog(text, LogManager::cst_log_app_name);
            updateError(text);
        } else if (!saved && !isStopped()) {
            const QString text = Translator::tr("Cannot save the user model after the download");
            log.errorLog(text, LogManager::cst_log_app_name);
            updateError(text);
        } else if (saved) {
            {
                QMutexLocker locker(&m_mutex);
                m_result = true;
            }
            emit resultChanged(true);
        }
        if (saved)
            log.benchmarkLog(QStringLiteral("Download %1 topic(s) in %2 ms").arg(downloaded).arg(batchTimer.elapsed()),
                             LogManager::cst_log_app_name);
    }

    setClients({});
    packageClient.reset();
    topicClient.reset();
    categoryClient.reset();
}

} // namespace tesyra::core
