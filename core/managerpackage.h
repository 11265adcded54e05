#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QVariantMap>

#include "core/archivetask.h"
#include "core/core_global.h"
#include "core/webapimanager.h"
#include "datamodel/course.h"
#include "datamodel/package.h"

namespace tesyra::core {

// Course packages for the pages and the batch workers: downloads a course
// archive from the content web service (and unpacks it), unpacks and reads
// an archive from disk, packs a package into an archive, uploads a package
// as a course's new archive, and reads and writes a kid's result files.
// Archives are read and written by PackageReader and PackageWriter threads;
// their outcome is taken here on the manager's thread.
class PackageReader;
class PackageWriter;

class TESYRA_CORE_EXPORT ManagerPackage : public WebApiManager
{
    Q_OBJECT
    Q_PROPERTY(tesyra::datamodel::Package package READ get_package NOTIFY packageChanged)
    Q_PROPERTY(bool debug READ get_debug WRITE setDebug NOTIFY debugChanged)
    // Whether the texts of a package read that the pages could not show in
    // time become the notice (the default); false keeps them as they are,
    // for an editor that writes the package back.
    Q_PROPERTY(bool boundTexts READ boundTexts WRITE setBoundTexts NOTIFY boundTextsChanged)
public:
    // What made the last download fail, for the batch's report.
    enum class DownloadFailure { None, Damaged };
    // Length and step of the simulated transfers of the debug mode; the
    // length is the setting "debug_transfer_duration" (ms) when it holds a
    // positive number.
    static const int cst_debug_duration;
    static const int cst_debug_step;
    static const QString cst_setting_debug_duration;
    static int debugDuration();

    explicit ManagerPackage(QObject* parent = nullptr);
    ~ManagerPackage() override;

    const datamodel::Package& get_package() const { return m_package; }
    bool get_debug() const { return m_debug; }
    bool boundTexts() const { return m_boundTexts; }
    void setBoundTexts(bool bound);

    // A file name made from a package name: one path component (see
    // common::isSafePathComponent).
    static bool isSafeFileName(const QString& name);
    // The short sentence of a kind of course failure ("" for none).
    static QString failureSentence(ArchiveTask::Failure failure);

    // Why the last course read or download failed, in one short sentence
    // for the user ("" when there is none to give); set before the error.
    Q_INVOKABLE QString failureReason() const { return m_failureReason; }
    DownloadFailure downloadFailure() const { return m_downloadFailure; }

    Q_INVOKABLE void clean();
    // Saves the course's archive to destination (a new temporary file when
    // empty) and, with extract, unpacks and reads it. An answer that is not
    // an archive never replaces the destination's content; without
    // extract, neither does one that is no whole course
    // (PackageReader::checkArchive): the answer is written beside the
    // destination and checked first.
    Q_INVOKABLE bool download(int courseId, bool extract, const QString& destination);
    Q_INVOKABLE bool download(int courseId, bool extract);
    Q_INVOKABLE bool download(int courseId);
    // Packs the package and sends it as the course's new archive.
    Q_INVOKABLE bool upload(int courseId, tesyra::datamodel::Package* package);
    Q_INVOKABLE bool load(const QString& filename);
    // Starts unpacking and reading the archive now for the next load() of
    // the same unchanged file by any manager of this thread, which then
    // takes the read over instead of starting its own: a page can start a
    // read before the view that shows the package exists. Emits
    // preloadEnded(filename) once that read has ended, taken over or not (at
    // once when a load still unpacks into the folder: nothing is read ahead
    // then); a newer preload, a load of the same folder or the end of this
    // manager drops a read nobody took. False when the name makes no folder.
    Q_INVOKABLE bool preload(const QString& filename);
    // A new package without parent, owned by the caller, or null when the
    // file cannot be read.
    Q_INVOKABLE tesyra::datamodel::Package* loadJson(const QString& filename);
    // Starts reading the JSON file now on a thread of its own for the next
    // loadJson() of the same unchanged file by any manager of this thread,
    // which then takes the read over. A newer preloadJson(), a saveJson() of
    // the file or the end of this manager drops a read nobody took. False
    // when there is no such file.
    Q_INVOKABLE bool preloadJson(const QString& filename);
    Q_INVOKABLE bool save(const QString& filename, tesyra::datamodel::Package* package);
    // Replaces the file only once the whole document is written: on any
    // failure the earlier content stays and the result is false.
    Q_INVOKABLE bool saveJson(const QString& filename, tesyra::datamodel::Package* package);
    // Takes the kid's answers of saved into package where the same question
    // is (mergeResults); { "changed": the course changed since they were
    // saved, "lost": some answer found no place, "unplaced": how many }.
    Q_INVOKABLE QVariantMap mergeResults(tesyra::datamodel::Package* package, tesyra::datamodel::Package* saved);
    // Copies the result file to "<file>.before-<date-time>[-n]", owner-only,
    // before a changed course replaces it; a name longer than a file name
    // may be has its package part shortened (PrivateFile::freeStampedName).
    // True when the copy is made or there is no file; false (logged, the
    // manager's error untouched) when it cannot be made.
    Q_INVOKABLE bool keepResultCopy(const QString& filename);
    // A new copy without parent, owned by the caller.
    Q_INVOKABLE tesyra::datamodel::Package* getPackage();
    // Hands the package over to package without a copy: package gets the
    // content (its own goes) and the manager's package is left clean.
    Q_INVOKABLE void takePackage(tesyra::datamodel::Package* package);
    Q_INVOKABLE bool compare(tesyra::datamodel::Package* package);
    Q_INVOKABLE bool compare(tesyra::datamodel::Package* package1, tesyra::datamodel::Package* package2);
    Q_INVOKABLE void merge(tesyra::datamodel::Package* package);

    // A request is in flight or an archive thread still works.
    bool isRunning() const override;

signals:
    void packageChanged(tesyra::datamodel::Package package);
    void packageDownloaded();
    void packageUploaded();
    void packageRed();
    void packageWrited();
    void packageAdded();
    void packageUpdated();
    void packageRemoved();
    void preloadEnded(QString filename);
    void debugChanged(bool debug);
    void boundTextsChanged(bool boundTexts);

public slots:
    void setDebug(bool debug);

protected:
    void onFinished() override;
    void stopWork() override;
    QString saveFilePath() const override;

private slots:
    void packageRead();
    void packageWritten();
    void packageReadSimple();
    void packageWrittenSimple();
    void debugDownloadFinished();
    void debugUploadFinished();

private:
    // Stages of an upload after its archive was written.
    enum UploadStage { UPLOAD_NONE, UPLOAD_COURSE, UPLOAD_ARCHIVE };

    void downloadAnswered();
    // Puts the checked answer in the destination's place; false (error
    // reported) when it is no whole course or cannot take it.
    bool placeCheckedAnswer();
    void setFailureReason(const QString& reason);
    void uploadAnswered();
    void sendArchive(const datamodel::Course& course);
    void endRead(bool download);
    void startReader(const QString& archive, const QString& folder, bool download);
    // Makes a read started by preload() this manager's load.
    void adoptReader(PackageReader* reader);
    void stopReader();
    void stopWriter();
    // Takes the ended writer's outcome and deletes it; false when there is
    // no writer (a newer save or upload replaced it).
    bool takeWriter(bool* result, QString* error);
    bool refuseNull(const datamodel::Package* package);

    datamodel::Package m_package;
    PackageReader* m_packageReader = nullptr;
    PackageWriter* m_packageWriter = nullptr;
    // The archive of the upload under way.
    QString m_archivePath;
    QElapsedTimer m_debugTimer;
    int m_debugDuration = cst_debug_duration;
    bool m_debug = false;
    bool m_boundTexts = true;
    int m_courseId = -1;
    bool m_extract = true;
    // Where a download without extract is written before it is checked.
    QString m_staging;
    QString m_failureReason;
    DownloadFailure m_downloadFailure = DownloadFailure::None;
    UploadStage m_uploadStage = UPLOAD_NONE;
    // Each new reader or writer gets a number; an end signal of an earlier
    // one is ignored.
    quint64 m_readerSerial = 0;
    quint64 m_writerSerial = 0;
    // Likewise for the steps of a simulated download.
    quint64 m_debugSerial = 0;
};

} // namespace tesyra::core
