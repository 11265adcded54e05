#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "pagetestapplication.h"

class QNetworkAccessManager;
class QTcpServer;
class QQmlEngine;
class WebService;

// What the Qt Quick test documents (module, learner and designer page
// tests) need beyond QML, published to them as "testSupport": the control
// calls and request log of the content web service stand-in, files and
// archives, settings, languages, screenshots and the event queue.
class QmlTestSupport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString serviceUrl READ serviceUrl CONSTANT)
    // An address on 127.0.0.1 where nothing listens: the service stopped.
    Q_PROPERTY(QString deadUrl READ deadUrl CONSTANT)
    // How many times longer timed work may take in this build: 5 under
    // AddressSanitizer, else 1.
    Q_PROPERTY(int timeFactor READ timeFactor CONSTANT)
public:
    // service may be null: the service calls then answer false (or -1).
    explicit QmlTestSupport(WebService* service = nullptr, QObject* parent = nullptr);

    // Publishes this object as "testSupport", the service's address as
    // "testBaseUrl" and <build>/<shotFolder> (made) as "testShotDir" to
    // engine's documents; retranslations go to engine.
    void publish(QQmlEngine* engine, const QString& shotFolder);

    QString serviceUrl() const;
    QString deadUrl() const;
    int timeFactor() const;

    // The service stand-in: its data and faults, and its log of protocol
    // requests since the last reset.
    Q_INVOKABLE bool reset();
    // Replaces the service's data by the seed document json (reset() brings
    // the default seed back).
    Q_INVOKABLE bool seed(const QString& json);
    Q_INVOKABLE bool addFault(const QString& json);
    Q_INVOKABLE bool clearFaults();
    Q_INVOKABLE QString serviceData() const;
    // Requests to path ("/topic.php") with action ("get"; empty: any).
    Q_INVOKABLE int requestCount(const QString& path, const QString& action = QString()) const;
    // The same requests as the service logged them (path, action, form,
    // answer, and "sent" once the whole answer went out).
    Q_INVOKABLE QVariantList requests(const QString& path, const QString& action = QString()) const;
    // The paths of every request the service received, any method.
    Q_INVOKABLE QStringList requestPaths() const;
    // Fills the system clipboard (or, with selection, the X11 selection)
    // with the given mime types and their texts, as another program would.
    Q_INVOKABLE void setClipboardData(const QVariantMap& formats, bool selection = false) const;

    // A loopback HTTP server of the test's own, which answers every request
    // with a one-pixel picture and keeps the path asked for: what a view fetches on its own
    // (a picture named in a text). Its address, "http://127.0.0.1:<port>";
    // "" when it cannot listen.
    Q_INVOKABLE QString watchUrl();
    // The paths asked of it so far, in order, and their removal.
    Q_INVOKABLE QStringList watchedPaths() const;
    Q_INVOKABLE void clearWatched();

    // Files.
    Q_INVOKABLE bool exists(const QString& path) const;
    Q_INVOKABLE bool isFile(const QString& path) const;
    // The names of the files in folder, sorted; empty when there is none.
    Q_INVOKABLE QStringList fileNames(const QString& folder) const;
    // Size in bytes, -1 when there is no such file.
    Q_INVOKABLE double fileSize(const QString& path) const;
    Q_INVOKABLE QString readFile(const QString& path) const;
    // Writes the whole text (folders made); false unless all of it was written.
    Q_INVOKABLE bool writeFile(const QString& path, const QString& text) const;
    // Copies a file of the sources (a path below the source tree) to target.
    Q_INVOKABLE bool copySourceFile(const QString& sourcePath, const QString& target) const;
    // True when the file is gone (or never was).
    Q_INVOKABLE bool removeFile(const QString& path) const;
    Q_INVOKABLE bool makePath(const QString& path) const;
    Q_INVOKABLE QString tempDir() const;
    // Last change of the file in milliseconds, -1 when there is none.
    Q_INVOKABLE double modified(const QString& path) const;
    // Makes the folder of path refuse new files (read-only); as root, which
    // writes into read-only folders all the same, a folder also stands in
    // the file's place. Unblocked, both go again.
    Q_INVOKABLE bool blockWrites(const QString& path, bool blocked) const;
    // Makes folder (which exists) read-only, and read-write again: the
    // shared test support's setFolderReadOnly().
    Q_INVOKABLE bool setFolderReadOnly(const QString& folder, bool readOnly) const;
    // A small file system of its own on folder (made when missing), filled
    // up: the data of a file written there finds no room. Only where the
    // test may mount one (as root); false otherwise. freeDisk() makes room
    // again and fillDisk() fills it once more; unmountDisk() takes it away
    // with what it holds.
    Q_INVOKABLE bool mountFullDisk(const QString& folder) const;
    Q_INVOKABLE bool freeDisk(const QString& folder) const;
    Q_INVOKABLE bool fillDisk(const QString& folder) const;
    Q_INVOKABLE bool unmountDisk(const QString& folder) const;
    // Packs the package document json (the form of "data.json") into a
    // course archive at path, as the designer would.
    Q_INVOKABLE bool writeArchive(const QString& path, const QString& json) const;
    // A zip archive holding only "data.json" with the given text, as written
    // by another tool (the text need not be a valid package).
    Q_INVOKABLE bool makeArchive(const QString& path, const QString& dataJson) const;
    // As makeArchive, then made hostile as kind says: "checksum" stores
    // "data.json" uncompressed and turns its first "a" into "b", which keeps
    // the document whole but its checksum wrong; "bomb" adds
    // "resources/zeros.bin", 32 MB of zeros deflated to a few kilobytes.
    Q_INVOKABLE bool makeHostileArchive(const QString& path, const QString& dataJson, const QString& kind) const;

    // Writes a PNG of width x height pixels of one colour, compressed as it
    // is written (a 20000 x 20000 one takes little room on disk, and the
    // pixels are never held whole); false when it was not written whole.
    Q_INVOKABLE bool writeSolidPng(const QString& path, int width, int height) const;
    // A small picture of one colour in format ("jpeg", "bmp", "png"...).
    Q_INVOKABLE bool writePicture(const QString& path, const QString& format, int width, int height) const;
    // An icon of one entry, its directory saying 256 x 256, holding the
    // bytes of the picture file (a PNG of any size).
    Q_INVOKABLE bool writeIcon(const QString& path, const QString& picture) const;
    // A 40 x 40 SVG whose image element names href, or with embedded set
    // holds that picture file's bytes as a data: address; gzipped (svgz)
    // when compressed.
    Q_INVOKABLE bool writeSvg(const QString& path, const QString& href, const QString& embedded, bool compressed) const;
    // Sets the file's last read time before its last change, so that any
    // read of it moves that time (relatime); and whether it was read since.
    Q_INVOKABLE bool markUnread(const QString& path) const;
    Q_INVOKABLE bool readSinceMarked(const QString& path) const;
    // Starts a new measure of the process's peak resident memory; the
    // resident size in bytes at rest.
    Q_INVOKABLE double restartMemoryPeak() const;
    // "" when the peak since rest stayed below rest + bound bytes (always
    // under AddressSanitizer), else by how much it grew.
    Q_INVOKABLE QString memoryPeakProblem(double rest, double bound) const;

    // Objects.
    // An object below root by its object name, items or not.
    Q_INVOKABLE QObject* findObject(QObject* root, const QString& name) const;
    // The start's update check may answer late on a slow machine (the
    // stand-in service knows an update): the window's update dialog then
    // shows off the screen and lets every click through, so that it takes
    // none of a test's. False when the window has no such dialog.
    Q_INVOKABLE bool setUpdaterAside(QObject* window) const;
    // True when no popup below root is opening or closing: each is either
    // shown and opened or hidden (its transitions are over).
    Q_INVOKABLE bool popupsAtRest(QObject* root) const;
    // The popups below root (dialogs and menus, shown or not), QObject
    // children included.
    Q_INVOKABLE QVariantList popups(QObject* root) const;
    // Delivers what is queued (posted events, deferred deletions, queued
    // calls, network answers already read) until the queue stays empty.
    Q_INVOKABLE void drainEvents() const;
    // Asks the window of target (an item or a window) for a frame and runs
    // the events until it was drawn; false after timeoutMs. The frame's
    // signal comes from the render thread through the event queue (a
    // signal spy on it appends from that thread while it is destroyed).
    Q_INVOKABLE bool waitForFrame(QObject* target, int timeoutMs = 5000) const;
    // The objects the engine of context is still making asynchronously
    // (loaders, incubators); 0 without an incubation controller.
    Q_INVOKABLE int incubatingCount(QObject* context) const;
    // Holds the asynchronous creations of the engine of context where they
    // are (true) or lets them go on (false).
    Q_INVOKABLE bool holdIncubation(QObject* context, bool held) const;
    // drainEvents(), one request of its own to the service and back (the
    // answers the service sent before are then in), and drainEvents() again.
    // False when the service did not answer.
    Q_INVOKABLE bool roundTrip();

    // The program's settings store, folders and password form.
    Q_INVOKABLE QVariant setting(const QString& key) const;
    Q_INVOKABLE void setSetting(const QString& key, const QVariant& value) const;
    Q_INVOKABLE void removeSetting(const QString& key) const;
    Q_INVOKABLE QString backupPath() const;
    Q_INVOKABLE QString encrypt(const QString& text) const;
    // The files of the home, the temporary folder and the settings store's
    // folder that hold password, the hash sent for it at sign-in, or a text
    // that the program's key decrypts to it.
    Q_INVOKABLE QStringList filesWithPassword(const QString& password) const;
    // A sign-in record as an older version wrote it (bytes of the compact
    // user document, the password scrambled as given).
    Q_INVOKABLE void setOlderRecord(const QString& login, const QString& scrambled) const;
    // The user object of the sign-in record under login.
    Q_INVOKABLE QVariantMap record(const QString& login) const;
    // Whether the record's verifier checks password.
    Q_INVOKABLE bool verifierMatches(const QString& login, const QString& password) const;
    // The bytes of the settings store file hold text.
    Q_INVOKABLE bool settingsFileHolds(const QString& text) const;
    // What the start does with the settings an older version left.
    Q_INVOKABLE QVariantMap runSignInMigration() const;

    // Languages.
    Q_INVOKABLE QStringList translatedSources() const;
    // Installs the staged catalogues of language and retranslates the pages.
    Q_INVOKABLE bool useLanguage(const QString& language);

    // The whole window as shown, overlays included, saved at path.
    Q_INVOKABLE bool saveWindow(QObject* window, const QString& path) const;

private:
    WebService* m_service;
    QQmlEngine* m_engine = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    QTcpServer* m_watch = nullptr;
    QStringList m_watched;
    PageTestLanguage m_language;
    mutable QString m_deadUrl;
};
