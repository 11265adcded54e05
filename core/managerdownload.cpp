#include "core/managerdownload.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QWaitCondition>

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "common/logmanager.h"
#include "common/translator.h"
#include "core/applicationinterface.h"
#include "core/archivepaths.h"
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

// What of one queued topic could not be fetched: all of it, or versions,
// and why when the service is the cause.
struct Missing
{
    QString name;
    bool whole = false;
    QList<int> versions;
    QStringList reasons;
};

// "name", "name, version 1" or "name, versions 1, 2", each with its
// reasons in brackets, topics apart by "; ".
QString missingText(const QVector<Missing>& missing)
{
    QStringList items;
    for (const Missing& topic : missing) {
        QString item = topic.name;
        if (!topic.whole && !topic.versions.isEmpty()) {
            QStringList versions;
            for (int version : topic.versions)
                versions << QString::number(version);
            item = versions.size() == 1
                       ? Translator::tr("%1, version %2").arg(topic.name, versions.first())
                       : Translator::tr("%1, versions %2").arg(topic.name, versions.join(QStringLiteral(", ")));
        }
        if (!topic.reasons.isEmpty())
            item = Translator::tr("%1 (%2)").arg(item, topic.reasons.join(QStringLiteral("; ")));
        items << item;
    }
    return items.join(QStringLiteral("; "));
}

// The short reason a request of client failed for, when the service is
// its cause; "" otherwise.
QString serviceReason(const WebApiManager& client)
{
    const int status = client.failedHttpStatus();
    return status >= 400 ? Translator::tr("the service failed: HTTP %1").arg(status) : QString();
}

void addReason(Missing& missing, const QString& reason)
{
    if (!reason.isEmpty() && !missing.reasons.contains(reason))
        missing.reasons << reason;
}

// A course archive the batch put in place, and the archive it replaced,
// kept under another name until the model names the new one.
struct Placed
{
    QString archive;
    // "" when there was none.
    QString kept;
};

// Keeps the archive at path under a name beside it, as the same file when
// the system can (no room taken); "" when there is none to keep or it
// cannot be kept.
QString keepArchive(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return QString();
    const QString kept = ArchivePaths::keptArchive(path);
#ifdef Q_OS_UNIX
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0)
        return kept;
#endif
    if (QFile::copy(path, kept))
        return kept;
    QFile::remove(kept);
    LogManager::GetInstance().errorLog(QStringLiteral("Cannot keep %1 while it is replaced").arg(path),
                                       LogManager::cst_log_app_name);
    return QString();
}

// The archives as they were before the batch placed them.
void takeBack(const QVector<Placed>& placed)
{
    for (auto it = placed.crbegin(); it != placed.crend(); ++it) {
        if (it->kept.isEmpty()) {
            QFile::remove(it->archive);
        } else if (std::rename(QFile::encodeName(it->kept).constData(), QFile::encodeName(it->archive).constData())
                   != 0) {
            LogManager::GetInstance().errorLog(
                QStringLiteral("Cannot put %1 back in place of %2").arg(it->kept, it->archive),
                LogManager::cst_log_app_name);
        }
    }
}

void dropKept(const QVector<Placed>& placed)
{
    for (const Placed& one : placed) {
        if (!one.kept.isEmpty())
            QFile::remove(one.kept);
    }
}

// The batch's topics taken into the model on the facade's thread, and how
// that went.
struct Commit
{
    QMutex mutex;
    QWaitCondition condition;
    TopicList topics;
    bool abandoned = false;
    bool running = false;
    bool finished = false;
    bool saved = false;
    QString error;
};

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
    // The archives that came, with the ones they replaced: put back when
    // the model cannot be written.
    QVector<Placed> placed;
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
        Missing lost { queued.name(), false, {}, {} };
        if (!fetched && !isStopped()) {
            lost.whole = true;
            addReason(lost, serviceReason(*topicClient));
        }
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
            // Kept while the new one is taken into the model, to put back.
            const QString kept = facade ? keepArchive(path) : QString();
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
            const bool came = started && outcome == BatchRequest::ENDED && packageDone && clientError.isEmpty();
            if (came)
                placed.push_back({ path, kept });
            else if (!kept.isEmpty())
                QFile::remove(kept);
            if (outcome == BatchRequest::STOPPED) {
                coursesWhole = false;
                break;
            }
            if (outcome == BatchRequest::TIMED_OUT)
                updateError(Translator::tr("Cannot download version %1 of topic %2 : %3")
                                .arg(course.version())
                                .arg(queued.name(), batch.timeoutText()));
            if (!came) {
                lost.versions << course.version();
                coursesWhole = false;
                // A topic that did not come at all gives its own reason.
                if (!lost.whole && packageClient->downloadFailure() == ManagerPackage::DownloadFailure::Damaged)
                    addReason(lost, Translator::tr("the service sent a damaged course"));
                else if (!lost.whole)
                    addReason(lost, serviceReason(*packageClient));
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

    if (isStopped())
        dropKept(placed);
    if (!isStopped()) {
        bool saved = true;
        QString saveError;
        if (facade) {
            const QPointer<ApplicationInterface> target = facade;
            auto commit = std::make_shared<Commit>();
            commit->topics = get_topicDownloadedList();
            // The topics join the model and the model is written in one
            // step; when it cannot be written the model is as before. A
            // call that comes after the worker gave up on it does nothing.
            batch.runOn(facade, [target, commit]() {
                {
                    QMutexLocker lock(&commit->mutex);
                    if (commit->abandoned)
                        return false;
                    commit->running = true;
                }
                bool written = false;
                QString error;
                if (target) {
                    TopicList& model = target->get_tesyraModel().get_topicModel().topicList();
                    const TopicList before = model;
                    for (int k = 0; k < commit->topics.size(); ++k) {
                        const Topic& topic = commit->topics.at(k);
                        if (model.existsFromDatabaseId(topic.databaseId()))
                            model.updateFromDatabaseId(topic.databaseId(), topic);
                        else
                            model.add(topic);
                    }
                    written = target->saveTesyraModel(false);
                    if (!written) {
                        error = target->getModelSaveError();
                        model = before;
                    }
                }
                QMutexLocker lock(&commit->mutex);
                commit->saved = written;
                commit->error = error;
                commit->finished = true;
                commit->condition.wakeAll();
                return written;
            });
            {
                // Given up (stopped, or no answer in time) before the call
                // began: it never will. Once begun, it ends soon: the
                // facade's thread does not wait for this one meanwhile.
                QMutexLocker lock(&commit->mutex);
                if (!commit->running)
                    commit->abandoned = true;
                while (commit->running && !commit->finished)
                    commit->condition.wait(&commit->mutex);
                saved = commit->finished && commit->saved;
                saveError = commit->error;
            }
            if (saved) {
                dropKept(placed);
            } else {
                takeBack(placed);
                QMutexLocker locker(&m_mutex);
                m_topicDownloadedList.clear();
            }
        }
        int downloaded = 0;
        {
            QMutexLocker locker(&m_mutex);
            downloaded = m_topicDownloadedList.size();
        }
        if (!saved && !isStopped()) {
            const QString text =
                Translator::tr("Download failed: the topics cannot be saved on this computer (%1). Nothing was "
                               "added or replaced.")
                    .arg(saveError.isEmpty() ? Translator::tr("the model cannot be written")
                         : saveError == QLatin1String("the disk is full") ? Translator::tr("the disk is full")
                                                                          : saveError);
            log.errorLog(text, LogManager::cst_log_app_name);
            updateError(text);
        } else if (!missing.isEmpty()) {
            const QString names = missingText(missing);
            const QString text =
                unreachable
                    ? Translator::tr("The content service cannot be reached. Not downloaded: %1. Check the connection "
                                     "and try again; the topics on this computer are not affected.")
                          .arg(names)
                    : Translator::tr("Download incomplete. Not downloaded: %1.").arg(names);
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
