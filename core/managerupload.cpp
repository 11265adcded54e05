/*
 * Uploads the queued topics with their courses to the web service as one batch. run() first
 * downloads the service's copies of the queued topics, then for each topic sends the topic itself,
 * removes courses it no longer has and sends the courses that changed here. The identifiers and
 * dates from the answers go into the queue and, through the facade, into the user model, which is
 * saved at the end. Choices about courses changed on the service arrive through decideChanged()
 * and are read under m_mutex. The first failure ends the batch.
 */
#include "core/managerupload.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QStringList>

#include <memory>

#include "common/logmanager.h"
#include "common/translator.h"
#include "core/batchrequest.h"
#include "core/managercourse.h"
#include "core/managertopic.h"
#include "core/webserviceprotocol.h"
#include "datamodel/course.h"

namespace tesyra::core {

using common::LogManager;
using datamodel::Course;
using datamodel::Topic;

ManagerUpload::ManagerUpload(QObject* parent)
    : BatchWorker(parent)
{
}

ManagerUpload::~ManagerUpload()
{
    // Must happen here and not in the base class: run() uses members of this class, which are gone
    // once this destructor has finished.
    stopAndWait();
}

void ManagerUpload::clean()
{
    BatchWorker::clean();
    QMutexLocker locker(&m_mutex);
    m_serverTopicList.clear();
    // run() does not clear the decisions, so those given before a run count for it and stay until
    // this call.
    m_decisions.clear();
}

void ManagerUpload::decideChanged(int topicId, int version, bool replace)
{
    QMutexLocker locker(&m_mutex);
    // The key uses the topic's id(), not its database id, as run() looks it up that way. A missing
    // entry means that nobody was asked, which run() treats differently from false, the choice to
    // keep the service's version.
    m_decisions.insert(qMakePair(topicId, version), replace);
}

void ManagerUpload::run()
{
    QElapsedTimer batchTimer;
    batchTimer.start();
    // Copies left from an earlier run would distort the choice between add and update.
    m_serverTopicList.clear();

    const auto [baseUrl, login, password, packagePath, facade] = beginBatch();
    auto& log = LogManager::GetInstance();
    BatchRequest batch([this]() { return isStopped(); }, BatchRequest::transferTimeout());

    // Created inside run(), so that these QObjects belong to the thread that executes it and their
    // signals can call the lambdas below directly.
    auto topicClient = std::make_unique<ManagerTopic>(nullptr);
    auto courseClient = std::make_unique<ManagerCourse>(nullptr);
    for (WebApiManager* client :
         { static_cast<WebApiManager*>(topicClient.get()), static_cast<WebApiManager*>(courseClient.get()) }) {
        client->set_baseUrl(baseUrl);
        client->set_login(login);
        client->set_password(password);
    }
    setClients({ topicClient.get(), courseClient.get() });

    updateMessage(QString());
    updateProgression(-1);
    updateSubProgression(0);
    updateProgressionText(QString());
    updateMessage(Translator::tr("Initialize upload process ..."));

    // The service's current version of the queued topics that are still
    // there under the same name. Add or update is decided from them: a fetch
    // that fails (other than the service holding no such topic) ends the
    // batch, else a topic the service holds would be added a second time.
    QString failure;
    bool fetched = false;
    // A request that started and ended may still have failed; the download signal alone proves
    // that the topic arrived. The flag is therefore cleared before each request.
    const auto fetchedTopic = [&fetched]() { fetched = true; };
    QObject::connect(topicClient.get(), &ManagerTopic::topicDownloaded, topicClient.get(), fetchedTopic);
    for (int i = 0; i < m_topicList.size() && !isStopped(); ++i) {
        const Topic& queued = m_topicList.at(i);
        // A negative database id means the service has never given this topic one, so there is
        // nothing to fetch and the topic will be added.
        if (queued.databaseId() < 0)
            continue;
        fetched = false;
        const bool started = topicClient->download(queued.databaseId());
        const BatchRequest::Outcome outcome = started ? batch.wait(topicClient.get()) : BatchRequest::ENDED;
        if (outcome == BatchRequest::STOPPED || isStopped())
            break;
        if (!fetched) {
            // A topic that is gone from the service is no failure: it stays out of
            // m_serverTopicList and is added again later. This holds only for a request that
            // started and ended, as the status otherwise says nothing about this topic.
            if (started && outcome == BatchRequest::ENDED
                && topicClient->get_answerStatus() == WebServiceProtocol::cst_status_not_found)
                continue;
            // A timeout takes precedence, then the client's own error; the general text serves
            // when neither gives a reason.
            const QString reason = outcome == BatchRequest::TIMED_OUT ? batch.timeoutText()
                                   : topicClient->get_error().isEmpty()
                                       ? Translator::tr("its copy on the service could not be read")
                                       : topicClient->get_error();
            failure = Translator::tr("Cannot upload topic %1 : %2").arg(queued.name(), reason);
            break;
        }
        // A failed request leaves an empty topic.
        std::unique_ptr<Topic> copy(topicClient->getTopic());
        // The name has to match as well. If queued topic 12 is called Algebra and the service's
        // topic 12 Geometry, the copy is not stored, and the queued topic is later added as a new
        // one.
        if (copy && copy->databaseId() >= 0 && copy->name() == queued.name())
            m_serverTopicList.push_back(*copy);
    }

    // The clients' errors reach the worker's users; the last one also
    // explains a failure.
    QString clientError;
    // Connected only after the fetches, whose errors are already told through the failure text or,
    // for a missing topic, are no errors at all. An empty text is passed on but does not wipe the
    // last reason, which cause() needs.
    const auto forward = [this, &clientError](const QString& text) {
        if (!text.isEmpty())
            clientError = text;
        updateError(text);
    };
    QObject::connect(topicClient.get(), &WebApiManager::errorChanged, topicClient.get(), forward);
    QObject::connect(courseClient.get(), &WebApiManager::errorChanged, courseClient.get(), forward);
    // A request succeeded only when its client says so: a failed add leaves
    // the course client's course of the request before.
    bool answered = false;
    const auto success = [&answered](int) { answered = true; };
    QObject::connect(topicClient.get(), &ManagerTopic::topicAdded, topicClient.get(), success);
    QObject::connect(topicClient.get(), &ManagerTopic::topicUpdated, topicClient.get(), success);
    QObject::connect(courseClient.get(), &ManagerCourse::courseAdded, courseClient.get(), success);
    QObject::connect(courseClient.get(), &ManagerCourse::courseUpdated, courseClient.get(), success);
    QObject::connect(courseClient.get(), &ManagerCourse::courseRemoved, courseClient.get(), success);

    // Set once a service identifier reached the user model: the model is
    // then saved whatever happens to the rest of the batch.
    bool merged = false;
    const auto cause = [&clientError, &batch](BatchRequest::Outcome outcome) {
        if (outcome == BatchRequest::TIMED_OUT)
            return batch.timeoutText();
        return clientError.isEmpty() ? Translator::tr("the service gave no identifier") : clientError;
    };

    // Versions changed on the service that nobody was asked about: kept there.
    QStringList unasked;
    const int topicCount = m_topicList.size();
    for (int i = 0; i < topicCount && failure.isEmpty() && !isStopped(); ++i) {
        Topic& topic = m_topicList.at(i);
        updateMessage(Translator::tr("Uploading %1 ...").arg(topic.name()));
        // Topics share the bar evenly. With 4 topics, the second (i = 1) starts at 25 and moves to
        // 50 once the topic is sent and its removals are done, before its courses go up.
        updateProgression(i * 100 / topicCount);
        updateSubProgression(0);

        QElapsedTimer stepTimer;
        stepTimer.start();
        // Both conditions are needed: a topic by another author is added as a new one for the
        // signed-in user, even if the service holds it, and so is a topic whose copy was not
        // stored above.
        const bool update =
            topic.authorId() == topicClient->get_userId() && m_serverTopicList.existsFromDatabaseId(topic.databaseId());
        clientError.clear();
        answered = false;
        BatchRequest::Outcome outcome = BatchRequest::ENDED;
        const bool started = update ? topicClient->updateTopic(&topic) : topicClient->addTopic(&topic);
        if (started)
            outcome = batch.wait(topicClient.get());
        if (outcome != BatchRequest::STOPPED) {
            // Shared, because the lambda handed to the facade keeps its own reference to the
            // answer.
            std::shared_ptr<Topic> answer(topicClient->getTopic());
            // An upload counts only if the request started, ended, was announced by a success
            // signal and brought a valid database id. Anything else would write a useless
            // identifier into the queue and the model.
            if (!started || outcome != BatchRequest::ENDED || !answered || !answer || answer->databaseId() < 0) {
                failure = Translator::tr("Cannot upload topic %1 : %2").arg(topic.name(), cause(outcome));
            } else {
                if (facade) {
                    const int lastId = topic.id();
                    const QPointer<ApplicationInterface> target = facade;
                    // The call stands to the left of the || on purpose: the other way round, the
                    // first success would make the operator skip all later calls. The QPointer
                    // turns null if the facade is destroyed before the lambda runs.
                    merged = batch.runOn(facade, [target, lastId, answer]() {
                        return target && target->updateTopicData(lastId, answer.get());
                    }) || merged;
                }
                // The queue follows the model, so that the same batch can run
                // again: the topic is now the signed-in author's on the service.
                topic.setDatabaseId(answer->databaseId());
                topic.setAuthorId(answer->authorId());
                topic.setAuthorName(answer->authorName());
                topic.setAuthorMail(answer->authorMail());
                topic.setCreationDateTime(answer->creationDateTime());
                topic.setUpdateDateTime(answer->updateDateTime());
                // The courses refer to their topic by its service id, which an add has just
                // changed.
                topic.courseList().updateTopicId(answer->databaseId());
            }
        }
        log.benchmarkLog((update ? QStringLiteral("Update topic %1 in %2 ms") : QStringLiteral("Add topic %1 in %2 ms"))
                             .arg(topic.databaseId())
                             .arg(stepTimer.elapsed()),
                         LogManager::cst_log_app_name);
        // A stop leaves the failure text empty, so the end of run() can tell it from an error and
        // reports none.
        if (!failure.isEmpty() || isStopped())
            break;

        // The service's courses the topic holds or knew, as they are there
        // after this topic's steps: what the next upload may delete unasked.
        const bool onServer = m_serverTopicList.existsFromDatabaseId(topic.databaseId());
        QList<int> deleted;
        QList<int> added;
        // A structured binding cannot be captured: the lambda takes a copy.
        const QPointer<ApplicationInterface> recordFacade = facade;
        const auto recordKnown = [&]() {
            const Topic* server = onServer ? &m_serverTopicList.getFromDatabaseId(topic.databaseId()) : nullptr;
            // The copy was fetched before this batch changed anything, so it is corrected by both
            // lists. If it holds courses 5 and 6, and 6 was deleted and 9 added, then 5 and 9 are
            // present.
            const auto present = [&](int id) {
                return added.contains(id)
                       || (server && server->courseList().existsFromDatabaseId(id) && !deleted.contains(id));
            };
            // Each with the service's date this copy holds for it: one kept
            // there unasked keeps the older date, and so is asked about again.
            QList<int> known;
            QHash<int, QDateTime> dates;
            for (const Course& course : topic.courseList().ref()) {
                if (present(course.databaseId()) && !known.contains(course.databaseId())) {
                    known.append(course.databaseId());
                    dates.insert(course.databaseId(), course.serviceDateTime());
                }
            }
            // Ids recorded earlier whose course is no longer here but still on the service, for
            // example after a failed removal. Without them the next batch would take the course
            // for one added there by someone else and no longer delete it.
            for (int id : topic.serviceCourseIds()) {
                if (present(id) && !known.contains(id)) {
                    known.append(id);
                    dates.insert(id, topic.serviceCourseDate(id));
                }
            }
            // Nothing is written when ids, order and dates are the same, which spares a call into
            // the model. A topic without any record goes on even if the new list is empty, since
            // an empty record differs from none.
            if (topic.knowsServiceCourseIds() && known == topic.serviceCourseIds()) {
                bool same = true;
                for (int id : known)
                    same = same && dates.value(id) == topic.serviceCourseDate(id);
                if (same)
                    return;
            }
            topic.setServiceCourseIds(known, dates);
            if (recordFacade) {
                const int topicId = topic.id();
                const QPointer<ApplicationInterface> target = recordFacade;
                // The topic is looked up by id inside the lambda, as the model may have lost it by
                // then. In that case the result is false and this call adds nothing to merged.
                merged = batch.runOn(recordFacade, [target, topicId, known, dates]() {
                    if (!target)
                        return false;
                    datamodel::TopicList& topics = target->get_tesyraModel().get_topicModel().topicList();
                    if (!topics.exists(topicId))
                        return false;
                    topics.get(topicId).setServiceCourseIds(known, dates);
                    return true;
                }) || merged;
            }
        };

        // The server's courses that the topic no longer has go first, so
        // that a local course may take the version of a deleted one. One
        // added there since this copy came from or went to the service is
        // not this computer's to delete, nor one removed here but changed
        // there since: kept unless the author said so, and a version of the
        // same number here is not sent.
        QList<int> keptVersions;
        // The test used the database id from the answer. A topic that was just added has a new
        // one, which the fetched list lacks, so nothing is removed and its courses are all sent as
        // additions.
        if (onServer) {
            const Topic& server = m_serverTopicList.getFromDatabaseId(topic.databaseId());
            for (int k = 0; k < server.courseList().size() && failure.isEmpty() && !isStopped(); ++k) {
                const Course& there = server.courseList().at(k);
                const int courseId = there.databaseId();
                // Courses held on both sides are left to the upload loop below.
                if (topic.courseList().existsFromDatabaseId(courseId))
                    continue;
                // Two cases need the author's word: a course this copy never knew, and one removed
                // here but changed there since. A known, unchanged course is deleted without
                // asking.
                if (!topic.knewServiceCourse(courseId) || topic.removedHereChangedThere(there)) {
                    // The lock covers the lookup alone. The values are copied out, as the iterator
                    // must not be used once decideChanged() can change the container again, and
                    // the removal below may wait long for the network.
                    QMutexLocker locker(&m_mutex);
                    const auto decision = m_decisions.constFind(qMakePair(topic.id(), there.version()));
                    const bool asked = decision != m_decisions.constEnd();
                    const bool replace = asked && decision.value();
                    locker.unlock();
                    if (!replace) {
                        log.infoLog(QStringLiteral("Keep course %1 added or changed on the service").arg(courseId),
                                    LogManager::cst_log_app_name);
                        // A course that the author chose to keep is not listed, since that is no
                        // news.
                        if (!asked)
                            unasked << Translator::tr("version %1 of topic %2").arg(there.version()).arg(topic.name());
                        // If version 3 is kept on the service, a new local course with version 3
                        // is skipped in the upload loop, as the number is taken.
                        keptVersions.append(there.version());
                        continue;
                    }
                }
                stepTimer.restart();
                clientError.clear();
                answered = false;
                outcome = BatchRequest::ENDED;
                const bool removing = courseClient->removeCourse(courseId);
                if (removing)
                    outcome = batch.wait(courseClient.get());
                if (outcome == BatchRequest::STOPPED)
                    break;
                if (!removing || outcome != BatchRequest::ENDED || !answered)
                    failure = Translator::tr("Cannot remove course %1 of topic %2 : %3")
                                  .arg(courseId)
                                  .arg(topic.name(), cause(outcome));
                else
                    deleted.append(courseId);
                log.benchmarkLog(QStringLiteral("Remove course %1 in %2 ms").arg(courseId).arg(stepTimer.elapsed()),
                                 LogManager::cst_log_app_name);
            }
        }
        if (!failure.isEmpty() || isStopped()) {
            // Needed before leaving as well: removals that succeeded before the failure or stop
            // have to disappear from the recorded courses.
            recordKnown();
            break;
        }

        updateProgression((i * 100 + 100) / topicCount);

        const int courseCount = topic.courseList().size();
        for (int j = 0; j < courseCount && failure.isEmpty() && !isStopped(); ++j) {
            Course& course = topic.courseList().at(j);
            updateMessage(
                courseCount < 2
                    ? Translator::tr("Uploading %1 ...").arg(topic.name())
                    : Translator::tr("Uploading %1 [course %2/%3] ...").arg(topic.name()).arg(j + 1).arg(courseCount));
            const QString path = BatchRequest::archivePath(course.package(), facade, packagePath);
            const bool updateCourse = onServer
                                      && m_serverTopicList.getFromDatabaseId(topic.databaseId())
                                             .courseList()
                                             .existsFromDatabaseId(course.databaseId());
            // Each course gets its share of the bar. The second of 3 courses (j = 1) runs from 33
            // to 66, and a client progress of 50 shows as 33 + 33 * 50 / 100 = 49.
            const int low = j * 100 / courseCount;
            const int high = (j * 100 + 100) / courseCount;
            updateSubProgression(low);

            // An update is exempt, because it replaces the very course that holds the version
            // there.
            if (!updateCourse && keptVersions.contains(course.version())) {
                updateSubProgression(high);
                continue;
            }
            if (updateCourse) {
                const datamodel::CourseList& serverCourses =
                    m_serverTopicList.getFromDatabaseId(topic.databaseId()).courseList();
                int k = 0;
                // No bound is needed: updateCourse is true only if the list has a course with this
                // database id.
                while (serverCourses.at(k).databaseId() != course.databaseId())
                    ++k;
                const Course& there = serverCourses.at(k);
                // Sent again, an unchanged course would get a new date there
                // and look changed to every other copy.
                if (!course.changedHere()) {
                    updateSubProgression(high);
                    continue;
                }
                // Only courses changed here get this far, so this is a change on both sides.
                // Without a decision to replace, the service's version stays and the local one is
                // not sent.
                if (course.changedOnService(there)) {
                    QMutexLocker locker(&m_mutex);
                    const auto decision = m_decisions.constFind(qMakePair(topic.id(), course.version()));
                    const bool asked = decision != m_decisions.constEnd();
                    const bool replace = asked && decision.value();
                    locker.unlock();
                    if (!replace) {
                        log.infoLog(QStringLiteral("Keep course %1 changed on the service").arg(course.databaseId()),
                                    LogManager::cst_log_app_name);
                        if (!asked)
                            unasked << Translator::tr("version %1 of topic %2").arg(course.version()).arg(topic.name());
                        updateSubProgression(high);
                        continue;
                    }
                }
            }

            stepTimer.restart();
            clientError.clear();
            answered = false;
            // Set after the error was cleared, so that cause() finds this text when the empty path
            // keeps the request from starting.
            if (path.isEmpty())
                clientError = Translator::tr("no archive path for %1").arg(course.package());
            const bool courseStarted =
                !path.isEmpty()
                && (updateCourse ? courseClient->updateCourse(&course, path) : courseClient->addCourse(&course, path));
            outcome = BatchRequest::ENDED;
            if (courseStarted) {
                ManagerCourse* client = courseClient.get();
                outcome = batch.wait(client, [this, client, low, high, updateCourse]() {
                    const int p = client->get_progress();
                    if (p != 100 || !updateCourse) {
                        updateSubProgression(low + (high - low) * p / 100);
                        updateProgressionText(client->get_progressText());
                    }
                });
            }
            // Leaves only the course loop. recordKnown() below still runs for the courses that did
            // go up, and the topic loop then ends by its own condition. The same holds for the
            // break after a failure.
            if (outcome == BatchRequest::STOPPED)
                break;
            std::shared_ptr<Course> answer(courseClient->getCourse());
            const bool courseDone =
                courseStarted && outcome == BatchRequest::ENDED && answered && answer && answer->databaseId() >= 0;
            log.benchmarkLog(
                (updateCourse ? QStringLiteral("Update course %1 in %2 ms") : QStringLiteral("Add course %1 in %2 ms"))
                    .arg(course.databaseId())
                    .arg(stepTimer.elapsed()),
                LogManager::cst_log_app_name);
            if (!courseDone) {
                failure = Translator::tr("Cannot upload version %1 of topic %2 : %3")
                              .arg(course.version())
                              .arg(topic.name(), cause(outcome));
                break;
            }
            bool renamed = false;
            if (facade) {
                const int topicId = topic.id();
                const int lastId = course.id();
                const QPointer<ApplicationInterface> target = facade;
                // The facade works on the shared answer, and the package name is read back from it
                // further down, so the call has to finish first.
                renamed = batch.runOn(facade, [target, topicId, lastId, answer]() {
                    return target && target->updateCourseData(topicId, lastId, answer.get());
                });
                merged = merged || renamed;
            }
            // As in the model: the service's identity, and the archive's new
            // name once the facade has renamed it.
            course.setDatabaseId(answer->databaseId());
            course.setCreationDateTime(answer->creationDateTime());
            course.setUpdateDateTime(answer->updateDateTime());
            course.setServiceDateTime(Course::serviceDateOf(*answer));
            // Recorded for updates too; recordKnown() needs it above all for added courses, which
            // the copy fetched at the start cannot contain.
            added.append(answer->databaseId());
            // If the facade did not take the answer, the archive keeps its old name. The queue
            // must keep it as well, because the next run builds the archive path from it.
            if (renamed)
                course.setPackage(answer->package());
        }
        recordKnown();
    }

    updateProgression(100);
    updateSubProgression(100);
    updateProgressionText(QString());

    if (!failure.isEmpty() || isStopped()) {
        // What went up keeps its service identifiers on disk, so that the
        // next batch updates those topics instead of adding them again.
        if (merged && facade) {
            const QPointer<ApplicationInterface> target = facade;
            // A save that did not happen because of a stop is not logged as an error.
            if (!batch.runOn(facade, [target]() { return target && target->saveTesyraModel(false); }) && !isStopped())
                log.errorLog(Translator::tr("Cannot save the user model after the upload"),
                             LogManager::cst_log_app_name);
        }
        if (!failure.isEmpty()) {
            log.errorLog(failure, LogManager::cst_log_app_name);
            updateError(failure);
        }
    } else {
        // Versions kept unasked do not make the batch fail: the user is told, and the result can
        // still become true.
        if (!unasked.isEmpty()) {
            const QString text = Translator::tr("Not replaced, as changed on the service since this computer's copy: "
                                                "%1. Refresh the list and upload again to choose.")
                                     .arg(unasked.join(QStringLiteral(", ")));
            log.warningLog(text, LogManager::cst_log_app_name);
            updateError(text);
        }
        // Stays true without a facade, as there is then no model to save and the upload alone
        // decides the result.
        bool saved = true;
        if (facade) {
            const QPointer<ApplicationInterface> target = facade;
            saved = batch.runOn(facade, [target]() { return target && target->saveTesyraModel(false); });
        }
        if (saved) {
            {
                // The lock ends with this block, before the signal, so that a directly connected
                // slot may take the mutex itself.
                QMutexLocker locker(&m_mutex);
                m_result = true;
            }
            emit resultChanged(true);
            log.benchmarkLog(
                QStringLiteral("Upload %1 topic(s) in %2 ms").arg(m_topicList.size()).arg(batchTimer.elapsed()),
                LogManager::cst_log_app_name);
        } else if (!isStopped()) {
            const QString text = Translator::tr("Cannot save the user model after the upload");
            log.errorLog(text, LogManager::cst_log_app_name);
            updateError(text);
        }
    }

    // The base class must let go of the clients before they are destroyed, or it would be left
    // with dangling pointers.
    setClients({});
    courseClient.reset();
    topicClient.reset();
}

} // namespace tesyra::core
