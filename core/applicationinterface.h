#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include "core/core_global.h"
#include "core/googleanalytics.h"
#include "core/modelstore.h"
#include "core/textspeech.h"
#include "datamodel/configuration.h"
#include "datamodel/course.h"
#include "datamodel/tesyramodel.h"
#include "datamodel/topic.h"

class QQmlEngine;
class QTranslator;

namespace tesyra::core {

// The facade published to QML as "appInterface": it owns the configuration,
// the root model of the current login, the usage tracker and the reading
// voice, applies the interface language, and hands the pages the services of
// its delegates: the model store (ModelStore), archive and result paths
// (ArchivePaths), addresses (WebAddress), media files (MediaFiles) and the
// colour, date, version and device helpers. The settings keys it uses are
// in core/settingskeys.h.
//
// It belongs to the GUI thread. updateTopicData, updateCourseData and
// saveTesyraModel may be called from another thread: they then run on the
// facade's thread while the caller waits, so that thread must not be
// waiting for the caller at the same time.
class TESYRA_CORE_EXPORT ApplicationInterface : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool portable READ get_portable WRITE set_portable NOTIFY portableChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(QString login READ login WRITE setLogin NOTIFY loginChanged)
public:
    // Exit code of the event loop that asks the learner for a new pass.
    static const int cst_reboot_code;

    explicit ApplicationInterface(QObject* parent = nullptr);
    ~ApplicationInterface() override;

    // A login or a package name used as a file or folder name must be one
    // plain path component: not empty, no separator, not "." or "..".
    static bool isSafeName(const QString& name);

    bool get_portable() const { return m_portable; }
    QString language() const { return m_language; }
    QString login() const { return m_login; }

    // For the programs (not visible to QML).
    datamodel::Configuration& get_configuration() { return m_configuration; }
    void set_configuration(const datamodel::Configuration& configuration);
    QString get_configurationPath() const { return m_configurationPath; }
    void set_configurationPath(const QString& path);
    datamodel::TesyraModel& get_tesyraModel() { return m_tesyraModel; }
    void set_tesyraModel(const datamodel::TesyraModel& model);
    // The facade owns the text-to-speech object it holds and deletes it when
    // destroyed. The one the constructor makes is also a child of the
    // facade's parent: whichever goes first deletes it, the other sees it gone.
    TextSpeech* get_p_textSpeech() const { return m_textSpeech; }
    // Hands textSpeech (null: none) over to the facade. The previous object
    // is not deleted: it goes back to the caller, who owns it from then on.
    void set_p_textSpeech(TextSpeech* textSpeech);
    GoogleAnalytics* getGoogleAnalytics() { return &m_googleAnalytics; }

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Lifecycle.
    Q_INVOKABLE void updateTranslation(QString language);
    Q_INVOKABLE void updateConfiguration();
    Q_INVOKABLE bool loadTesyraModel(bool decrypt);
    Q_INVOKABLE bool loadTesyraModel();
    Q_INVOKABLE bool saveTesyraModel(bool encrypt);
    Q_INVOKABLE bool saveTesyraModel();
    // Why the last save of the model failed ("" after one that succeeded);
    // read on the facade's thread.
    Q_INVOKABLE QString getModelSaveError() const;
    Q_INVOKABLE bool saveTesyraConfiguration();
    Q_INVOKABLE bool loadKidSettings(int kidId);
    Q_INVOKABLE bool restart();
    Q_INVOKABLE bool exit();
    Q_INVOKABLE void setQmlEngine(QQmlEngine* engine);
    Q_INVOKABLE void clearComponentCache();
    Q_INVOKABLE void setLoglevelType(QString type);

    // Known logins.
    Q_INVOKABLE QStringList getUserList() const;
    Q_INVOKABLE void addUser(QString user);

    // Addresses.
    Q_INVOKABLE bool isUrl(QString userInput) const;
    Q_INVOKABLE bool isLocalUrl(QString userInput) const;
    Q_INVOKABLE bool isTesyraUrl(QString url) const;
    Q_INVOKABLE bool isTesyraDefinitionUrl(QString url) const;
    Q_INVOKABLE QString getTesyraDefinitionUrl(QString url) const;
    Q_INVOKABLE QUrl toUrl(QString url) const;
    Q_INVOKABLE QUrl urlFromUserInput(QString userInput) const;
    Q_INVOKABLE QUrl urlVideoFromUserInput(QString userInput) const;
    Q_INVOKABLE QString getURLHost(QString site) const;
    Q_INVOKABLE bool compareUrl(QString url1, QString url2) const;
    Q_INVOKABLE QString getLocalFile(QUrl url) const;
    Q_INVOKABLE QUrl getURL(QString filePath) const;

    // Media files.
    Q_INVOKABLE bool isImage(QString file) const;
    Q_INVOKABLE bool isImageFromUrl(QUrl url) const;
    Q_INVOKABLE bool isVideo(QString file) const;
    Q_INVOKABLE bool isVideoFromUrl(QUrl url) const;
    Q_INVOKABLE QString writeImageToTempPath(QVariant imageData) const;

    // Colours.
    Q_INVOKABLE QString getHTMLCode(QColor color) const;
    Q_INVOKABLE QColor getComplementaryColor(QColor color) const;
    Q_INVOKABLE bool isColorValid(QString name) const;
    Q_INVOKABLE bool isColorValid(QColor color) const;
    Q_INVOKABLE bool compareColor(QColor color1, QColor color2) const;
    Q_INVOKABLE double getH(QColor color) const;
    Q_INVOKABLE double getS(QColor color) const;
    Q_INVOKABLE double getL(QColor color) const;

    // Dates and versions.
    Q_INVOKABLE QString getDateTime(QDateTime dateTime) const;
    Q_INVOKABLE QDateTime getCurrentDateTime() const;
    Q_INVOKABLE int compareDateTime(QDateTime dateTime1, QDateTime dateTime2) const;
    Q_INVOKABLE QString getBuildDate() const;
    Q_INVOKABLE int getCurrentVersion() const;
    Q_INVOKABLE bool isVersionDev() const;
    Q_INVOKABLE QString getVersionName(QString version) const;
    Q_INVOKABLE QString getVersionIcon(QString version) const;
    // item: a value of datamodel::Item::Type.
    Q_INVOKABLE QString getCourseItemName(int item) const;
    Q_INVOKABLE QString getCourseItemIcon(int item) const;
    Q_INVOKABLE QString getUserIcon(int userId) const;

    // Device.
    Q_INVOKABLE bool isMobile() const;
    Q_INVOKABLE bool isPhone() const;
    Q_INVOKABLE QPoint getPos() const;
    Q_INVOKABLE int getActiveScreenIndex() const;
    Q_INVOKABLE QString getRawText(QString richText) const;

    // Course archives and kid result files. A path is "" when a name or the
    // login is refused (see isSafeName).
    Q_INVOKABLE QString getPackagePath() const;
    Q_INVOKABLE QString getCourseOutputArchivePath(QString name) const;
    Q_INVOKABLE QString getKidPackagePath(int kidId, QString name) const;
    // Removes the folder of the kid's result files; true when none is left.
    Q_INVOKABLE bool removeKidResults(int kidDatabaseId) const;
    // The kid has a result file of that package.
    Q_INVOKABLE bool hasKidResults(int kidId, QString name) const;
    // The names of the model's kids with a result file of that package.
    Q_INVOKABLE QStringList getKidsWithResults(QString name) const;
    // Of those, the kids some of whose answers find no place in the course
    // archive of that package as it is now (their result file keeps them).
    Q_INVOKABLE QStringList getKidsWithUnplacedResults(QString name) const;
    // Of these files, the index of the one written last (the later in the
    // list on a tie); -1 when none exists.
    Q_INVOKABLE int getLastWrittenIndex(QStringList paths) const;
    // A digest of the file's bytes, "" when it cannot be read.
    Q_INVOKABLE QString getFileDigest(QString path) const;
    Q_INVOKABLE QString getNewPackageName() const;
    Q_INVOKABLE int getCurrentKidId() const;
    Q_INVOKABLE QString getCurrentKid() const;

    // Topics and courses.
    Q_INVOKABLE tesyra::datamodel::Topic* duplicateTopic(tesyra::datamodel::Topic* other);
    // The archive a topic loaded from the course archive at path is to use:
    // path itself when it is the author's archive of its base name and no
    // course of the model uses that name; else a copy in the author's folder
    // under the base name, or under a new package name when a file or a
    // course has that name. "" with an error log when path is no file or
    // the copy fails. No file is overwritten.
    Q_INVOKABLE QString importCourseArchive(QString path);
    // Takes back a copy importCourseArchive made of source: removes target
    // when it is another file than source, in the author's folder, and no
    // course of the model uses it.
    Q_INVOKABLE bool dropImportedCourseArchive(QString target, QString source);
    // Remove course archives of the author's folder that no course of the
    // model names: only files named as the program names new archives
    // ("<package>.zip", the package a name of getNewPackageName), never
    // another file, and nothing while an unreadable model is set aside
    // there (its courses are not known). removeCourseArchives takes the
    // archives of these packages; removeUnnamedCourseArchives every one of
    // the folder, once the model was read from its file and holds a topic.
    // Both return the number of archives removed.
    Q_INVOKABLE int removeCourseArchives(QStringList packages);
    Q_INVOKABLE int removeUnnamedCourseArchives();
    Q_INVOKABLE bool updateTopicData(int lastId, tesyra::datamodel::Topic* topic);
    Q_INVOKABLE bool updateCourseData(int topicId, int lastId, tesyra::datamodel::Course* course);

public slots:
    void set_portable(bool portable);
    void setLanguage(QString language);
    void setLogin(QString login);

    void sendScreenView(const QString& screenName, const QVariantMap& customValues = QVariantMap());
    void sendAppView(const QString& screenName, const QVariantMap& customValues = QVariantMap());
    void sendEvent(const QString& category, const QString& action, const QString& label = QString(),
                   const QVariant& value = QVariant(), const QVariantMap& customValues = QVariantMap());
    void sendException(const QString& exceptionDescription, bool exceptionFatal = true,
                       const QVariantMap& customValues = QVariantMap());

signals:
    void portableChanged(bool portable);
    void languageChanged(QString language);
    void loginChanged(QString login);

private:
    bool onOwnThread() const;
    const datamodel::Kid* findKid(int kidId) const;
    bool isPackageInUse(const QString& name) const;
    int removeArchives(const QStringList& files, bool sweep);

    bool m_portable = false;
    QString m_language;
    QTranslator* m_qtTranslator = nullptr;
    QTranslator* m_appTranslator = nullptr;
    QString m_configurationPath;
    datamodel::Configuration m_configuration;
    datamodel::TesyraModel m_tesyraModel;
    QPointer<TextSpeech> m_textSpeech;
    QString m_login;
    QPointer<QQmlEngine> m_qmlEngine;
    GoogleAnalytics m_googleAnalytics;
    int m_currentKidId = -1;
    // The current kid's database id: a reload of the kid list gives the kid
    // a new local id, the database id finds it again.
    int m_currentKidDatabaseId = -1;
    ModelStore m_modelStore;
    // The login whose model was read from its file, "" when none was.
    QString m_loadedLogin;
};

} // namespace tesyra::core
