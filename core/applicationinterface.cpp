/*
 * Gives the pages one object to call for the login, language, current kid, author's model and
 * configuration, and for helpers on addresses, media, colours, dates and archives. Many calls go
 * straight to a helper class; the state kept here is chiefly the model, the login it was read for
 * and the current kid. setLogin() has to come before loadTesyraModel(), because the login selects
 * both the model and the archive folder. Course archives are copied, renamed and removed in step
 * with the courses that name them. Saving the model, removing archives and updating topics or
 * courses move to the object's own thread when called from another.
 */
#include "core/applicationinterface.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QThread>
#include <QTranslator>
#include <QWindow>

#include <functional>

#include "common/loglevel.h"
#include "common/logmanager.h"
#include "common/privatefile.h"
#include "common/safename.h"
#include "core/archivepaths.h"
#include "core/colourhelper.h"
#include "core/coursedocument.h"
#include "core/datehelper.h"
#include "core/devicehelper.h"
#include "core/mediafiles.h"
#include "core/resultmerge.h"
#include "core/settingskeys.h"
#include "core/versionhelper.h"
#include "core/webaddress.h"
#include "datamodel/category.h"
#include "datamodel/categorylist.h"
#include "datamodel/package.h"
#include "datamodel/tesyrapath.h"

namespace tesyra::core {

using common::LogManager;
using datamodel::Course;
using datamodel::TesyraPath;
using datamodel::Topic;

// restart() ends the event loop with this code and exit() ends it with 0, so the code that started
// the loop can tell a restart from a normal end.
const int ApplicationInterface::cst_reboot_code = 999;

namespace {

LogManager& logger()
{
    return LogManager::GetInstance();
}

// The settings store holds scrambled passwords too: owner only.
void restrictSettingsFile(QSettings& settings)
{
    // Pending values are written first, so that the file exists when its permissions are set.
    // Where the settings live in the Windows registry, fileName() names no file and the check
    // below skips the step.
    settings.sync();
    const QString file = settings.fileName();
    if (QFileInfo(file).isFile())
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

ApplicationInterface::ApplicationInterface(QObject* parent)
    : QObject(parent)
    , m_tesyraModel(nullptr)
    , m_googleAnalytics(nullptr)
{
    m_portable = false;
    m_language = QStringLiteral("en");
    m_login.clear();
    m_currentKidId = -1;

    m_textSpeech = new TextSpeech(parent);
    m_qmlEngine = nullptr;

    // The store holds scrambled passwords, and the pages write it through
    // their own settings objects too: owner-only before its first value.
    common::PrivateFile::prepareSettingsFile();
    m_googleAnalytics.setTrackingID(QSettings().value(settings::cst_analytics_tracking_id).toString());
    // No configuration has been handed over yet, so this is the language of the initial one;
    // setLanguage() replaces it later.
    m_googleAnalytics.setLanguage(m_configuration.get_configurationApplication().language());

    // The cast fails under a plain QCoreApplication, which has no windows to ask for. With a first
    // window of 1280 by 800 the size sent is "1280x800"; without a window none is set.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        if (!windows.isEmpty()) {
            const QRect geometry = windows.first()->geometry();
            m_googleAnalytics.setViewportSize(QStringLiteral("%1x%2").arg(geometry.width()).arg(geometry.height()));
        }
    }

    m_googleAnalytics.setSendInterval(5000);

    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

ApplicationInterface::~ApplicationInterface()
{
    // Deleting a QTranslator also takes it out of the application, so no separate removal is
    // needed. The speech object set at this moment is deleted too, which means that one passed to
    // set_p_textSpeech() belongs to this object from then on.
    delete m_qtTranslator;
    m_qtTranslator = nullptr;
    delete m_appTranslator;
    m_appTranslator = nullptr;
    delete m_textSpeech.data();
}

bool ApplicationInterface::isSafeName(const QString& name)
{
    return common::isSafePathComponent(name);
}

void ApplicationInterface::set_configuration(const datamodel::Configuration& configuration)
{
    // Only the stored configuration changes here: the language, the translators and the speech
    // settings stay as they are until setLanguage() and loadKidSettings() run.
    m_configuration = configuration;
}

void ApplicationInterface::set_configurationPath(const QString& path)
{
    m_configurationPath = path;
}

void ApplicationInterface::set_tesyraModel(const datamodel::TesyraModel& model)
{
    m_tesyraModel = model;
}

void ApplicationInterface::set_p_textSpeech(TextSpeech* textSpeech)
{
    m_textSpeech = textSpeech;
}

bool ApplicationInterface::eventFilter(QObject* watched, QEvent* event)
{
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Properties and language

void ApplicationInterface::set_portable(bool portable)
{
    // An unchanged value returns before the signal, so a binding that writes the value back cannot
    // start a loop. setLanguage() and setLogin() keep the same rule.
    if (m_portable == portable)
        return;
    m_portable = portable;
    emit portableChanged(m_portable);
}

void ApplicationInterface::setLanguage(QString language)
{
    // m_language starts as "en", so a first call with "en" ends here and loads no translator.
    if (m_language == language)
        return;
    m_language = language;
    m_googleAnalytics.setLanguage(m_language);
    // The translators are swapped before the signal goes out, so slots on languageChanged already
    // get texts in the new language.
    updateTranslation(m_language);
    emit languageChanged(m_language);
}

void ApplicationInterface::setLogin(QString login)
{
    if (m_login == login)
        return;
    // m_loadedLogin keeps its old value here. Until a model has been loaded for the new login the
    // two differ, and removeArchives() uses that to refuse a sweep of the folder.
    m_login = login;
    emit loginChanged(m_login);
}

void ApplicationInterface::updateTranslation(QString language)
{
    // The old translators go first, since deleting them uninstalls them. Otherwise each language
    // change would leave one more pair installed, and texts missing in the new language could come
    // from an earlier one.
    delete m_qtTranslator;
    m_qtTranslator = nullptr;
    delete m_appTranslator;
    m_appTranslator = nullptr;

    const QString folder = TesyraPath::getTranslationPath();

    m_qtTranslator = new QTranslator();
    if (m_qtTranslator->load(QStringLiteral("qt_%1").arg(language), folder))
        QCoreApplication::installTranslator(m_qtTranslator);

    // Qt searches the translator installed last first, so the program's own texts win over those
    // of the Qt file. A translator whose file does not load is kept but not installed, and the
    // next call deletes it.
    m_appTranslator = new QTranslator();
    if (m_appTranslator->load(QStringLiteral("tesyra_%1").arg(language), folder))
        QCoreApplication::installTranslator(m_appTranslator);

    // Only the language part is kept: "fr_CA" gives French with Qt's default country for it. The
    // default reaches QLocale objects created afterwards, not those that already exist.
    QLocale::setDefault(QLocale(QLocale(language).language(), QLocale::AnyCountry));
}

void ApplicationInterface::updateConfiguration()
{
}

// ---------------------------------------------------------------------------
// Model and configuration files

bool ApplicationInterface::loadTesyraModel()
{
    return loadTesyraModel(false);
}

bool ApplicationInterface::loadTesyraModel(bool decrypt)
{
    // The login is remembered only when the load worked, and a failed load clears it.
    // removeArchives() relies on this to know whether the model in memory really came from the
    // current login's file.
    const bool loaded = m_modelStore.load(m_login, m_tesyraModel, decrypt);
    m_loadedLogin = loaded ? m_login : QString();
    return loaded;
}

bool ApplicationInterface::onOwnThread() const
{
    return QThread::currentThread() == thread();
}

bool ApplicationInterface::saveTesyraModel()
{
    return saveTesyraModel(false);
}

bool ApplicationInterface::saveTesyraModel(bool encrypt)
{
    // The model is read on the thread this object lives in. The caller blocks until the queued
    // call has finished, which keeps the captured reference to result valid, so that thread's
    // event loop must be running. The thread test has to come first, because a blocking queued
    // call to one's own thread would deadlock.
    if (!onOwnThread()) {
        bool result = false;
        QMetaObject::invokeMethod(
            this, [this, encrypt, &result] { result = saveTesyraModel(encrypt); }, Qt::BlockingQueuedConnection);
        return result;
    }

    return m_modelStore.save(m_login, m_tesyraModel, encrypt);
}

QString ApplicationInterface::getModelSaveError() const
{
    return m_modelStore.lastSaveError();
}

bool ApplicationInterface::saveTesyraConfiguration()
{
    QString reason;
    // The path comes from set_configurationPath(), which has to be called before the first save. A
    // failed write is logged with its reason and reported as false.
    if (!common::PrivateFile::write(m_configurationPath, m_configuration.toJson(QJsonDocument::Indented), &reason)) {
        logger().errorLog(QStringLiteral("Cannot write configuration into %1 : %2").arg(m_configurationPath, reason));
        return false;
    }
    return true;
}

bool ApplicationInterface::loadKidSettings(int kidId)
{
    // Both ids are kept because the local one changes when the kid list is reloaded, while
    // findKid() can still find the kid by the database id. If the list has no such kid, the
    // database id stays -1 and that second way is closed.
    m_currentKidId = kidId;
    m_currentKidDatabaseId = -1;

    const datamodel::KidList& kids = m_tesyraModel.get_kidModel().kidList();
    if (kids.exists(kidId)) {
        m_currentKidDatabaseId = kids.get(kidId).databaseId();
        // The folder is named by the database id, so a kid's results stay reachable after a reload
        // has given the kid a new local id.
        common::PrivateFile::makeFolder(ArchivePaths::kidFolder(m_currentKidDatabaseId));
    }

    logger().debugLog(QStringLiteral("Configure text2speech, language = %1").arg(m_language));
    if (m_textSpeech) {
        const datamodel::ConfigurationApplication& application = m_configuration.get_configurationApplication();
        m_textSpeech->configure(QString(), m_language, application.voice(), application.volume(), application.pitch(),
                                application.rate());
    }
    return false;
}

bool ApplicationInterface::restart()
{
    // This only asks the event loop to end; control returns to the caller, and true is returned
    // while the program is still running.
    QCoreApplication::exit(cst_reboot_code);
    return true;
}

bool ApplicationInterface::exit()
{
    QCoreApplication::quit();
    return true;
}

void ApplicationInterface::setQmlEngine(QQmlEngine* engine)
{
    // The engine is borrowed: the destructor leaves it alone, and clearComponentCache() does
    // nothing while none is set.
    m_qmlEngine = engine;
}

void ApplicationInterface::clearComponentCache()
{
    if (m_qmlEngine)
        m_qmlEngine->trimComponentCache();
}

void ApplicationInterface::setLoglevelType(QString type)
{
    // An unknown name is ignored and leaves the level in force unchanged; the test also keeps a
    // failed lookup from being cast to a level.
    if (common::LogLevel::getValues().contains(type))
        LogManager::GetInstance().setLogLevel(static_cast<common::LogLevel::Type>(common::LogLevel::get(type)));
}

// ---------------------------------------------------------------------------
// Known logins

QStringList ApplicationInterface::getUserList() const
{
    return QSettings().value(settings::cst_user_list).toStringList();
}

void ApplicationInterface::addUser(QString user)
{
    if (user.isEmpty())
        return;
    common::PrivateFile::prepareSettingsFile();
    QSettings store;
    QStringList users = store.value(settings::cst_user_list).toStringList();
    // The comparison is case-sensitive, so "Teacher" and "teacher" are stored as two logins. A
    // known login returns before anything is written.
    if (users.contains(user))
        return;
    users.append(user);
    store.setValue(settings::cst_user_list, users);
    restrictSettingsFile(store);
}

// ---------------------------------------------------------------------------
// Addresses

bool ApplicationInterface::isUrl(QString userInput) const
{
    return WebAddress::isUrl(userInput);
}

bool ApplicationInterface::isLocalUrl(QString userInput) const
{
    return WebAddress::isLocalUrl(userInput);
}

bool ApplicationInterface::isTesyraUrl(QString url) const
{
    return WebAddress::isTesyraUrl(url);
}

bool ApplicationInterface::isTesyraDefinitionUrl(QString url) const
{
    return WebAddress::isTesyraDefinitionUrl(url);
}

QString ApplicationInterface::getTesyraDefinitionUrl(QString url) const
{
    return WebAddress::definitionWord(url);
}

QUrl ApplicationInterface::toUrl(QString url) const
{
    return WebAddress::toUrl(url);
}

QUrl ApplicationInterface::urlFromUserInput(QString userInput) const
{
    // Unlike the other address calls, this one depends on state: the search engine is read from
    // the configuration at each call, so a new configuration applies at once.
    return WebAddress::fromUserInput(userInput, m_configuration.get_configurationWeb().searchEngine());
}

QUrl ApplicationInterface::urlVideoFromUserInput(QString userInput) const
{
    return WebAddress::videoFromUserInput(userInput);
}

QString ApplicationInterface::getURLHost(QString site) const
{
    return WebAddress::host(site);
}

bool ApplicationInterface::compareUrl(QString url1, QString url2) const
{
    return WebAddress::samePath(url1, url2);
}

QString ApplicationInterface::getLocalFile(QUrl url) const
{
    return WebAddress::localFile(url);
}

QUrl ApplicationInterface::getURL(QString filePath) const
{
    return WebAddress::fromLocalFile(filePath);
}

// ---------------------------------------------------------------------------
// Media files

bool ApplicationInterface::isImage(QString file) const
{
    return MediaFiles::isImage(file);
}

bool ApplicationInterface::isImageFromUrl(QUrl url) const
{
    return MediaFiles::isImageUrl(url);
}

bool ApplicationInterface::isVideo(QString file) const
{
    return MediaFiles::isVideo(file);
}

bool ApplicationInterface::isVideoFromUrl(QUrl url) const
{
    return MediaFiles::isVideoUrl(url);
}

QString ApplicationInterface::writeImageToTempPath(QVariant imageData) const
{
    return MediaFiles::writeImageToTempPath(imageData);
}

// ---------------------------------------------------------------------------
// Colours

QString ApplicationInterface::getHTMLCode(QColor color) const
{
    return ColourHelper::htmlCode(color);
}

QColor ApplicationInterface::getComplementaryColor(QColor color) const
{
    return ColourHelper::complementary(color);
}

bool ApplicationInterface::isColorValid(QString name) const
{
    return ColourHelper::isValid(name);
}

bool ApplicationInterface::isColorValid(QColor color) const
{
    return ColourHelper::isValid(color);
}

bool ApplicationInterface::compareColor(QColor color1, QColor color2) const
{
    return ColourHelper::same(color1, color2);
}

double ApplicationInterface::getH(QColor color) const
{
    return ColourHelper::hue(color);
}

double ApplicationInterface::getS(QColor color) const
{
    return ColourHelper::saturation(color);
}

double ApplicationInterface::getL(QColor color) const
{
    return ColourHelper::lightness(color);
}

// ---------------------------------------------------------------------------
// Dates and versions

QString ApplicationInterface::getDateTime(QDateTime dateTime) const
{
    return DateHelper::text(dateTime);
}

QDateTime ApplicationInterface::getCurrentDateTime() const
{
    return DateHelper::now();
}

int ApplicationInterface::compareDateTime(QDateTime dateTime1, QDateTime dateTime2) const
{
    return DateHelper::compare(dateTime1, dateTime2);
}

QString ApplicationInterface::getBuildDate() const
{
    return DateHelper::buildDate();
}

int ApplicationInterface::getCurrentVersion() const
{
    return VersionHelper::currentVersion();
}

bool ApplicationInterface::isVersionDev() const
{
    return VersionHelper::isDev();
}

QString ApplicationInterface::getVersionName(QString version) const
{
    return VersionHelper::versionName(version);
}

QString ApplicationInterface::getVersionIcon(QString version) const
{
    return VersionHelper::versionIcon(version);
}

QString ApplicationInterface::getCourseItemName(int item) const
{
    return VersionHelper::courseItemName(item);
}

QString ApplicationInterface::getCourseItemIcon(int item) const
{
    return VersionHelper::courseItemIcon(item);
}

QString ApplicationInterface::getUserIcon(int userId) const
{
    return VersionHelper::userIcon(userId);
}

// ---------------------------------------------------------------------------
// Device

bool ApplicationInterface::isMobile() const
{
    return DeviceHelper::isMobile();
}

bool ApplicationInterface::isPhone() const
{
    return DeviceHelper::isPhone();
}

QPoint ApplicationInterface::getPos() const
{
    return DeviceHelper::cursorPos();
}

int ApplicationInterface::getActiveScreenIndex() const
{
    return DeviceHelper::activeScreenIndex();
}

QString ApplicationInterface::getRawText(QString richText) const
{
    return MediaFiles::rawText(richText);
}

// ---------------------------------------------------------------------------
// Course archives and kid result files

QString ApplicationInterface::getPackagePath() const
{
    return ArchivePaths::packagePath();
}

QString ApplicationInterface::getCourseOutputArchivePath(QString name) const
{
    return ArchivePaths::courseArchive(m_login, name);
}

QString ApplicationInterface::getKidPackagePath(int kidId, QString name) const
{
    // Takes the local id and turns it into the database id that names the folder. An unknown kid
    // gives an empty path, which hasKidResults() treats as no results.
    const datamodel::Kid* kid = findKid(kidId);
    if (!kid)
        return QString();
    return ArchivePaths::kidResult(kid->databaseId(), name);
}

bool ApplicationInterface::removeKidResults(int kidDatabaseId) const
{
    // Expects the database id, not the local id that getKidPackagePath() takes, so it also works
    // for a kid that is no longer in the model. A missing folder counts as success. When removal
    // fails, part of the content may already be gone.
    QDir folder(ArchivePaths::kidFolder(kidDatabaseId));
    if (!folder.exists())
        return true;
    if (folder.removeRecursively())
        return true;
    common::LogManager::GetInstance().errorLog(QStringLiteral("Cannot remove %1").arg(folder.path()));
    return false;
}

bool ApplicationInterface::hasKidResults(int kidId, QString name) const
{
    const QString path = getKidPackagePath(kidId, name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QStringList ApplicationInterface::getKidsWithResults(QString name) const
{
    QStringList names;
    const datamodel::KidList& kids = m_tesyraModel.get_kidModel().kidList();
    for (int i = 0; i < kids.size(); ++i) {
        // The kids come straight from the list, so their database ids are at hand and findKid() is
        // not needed. Names follow the list's order, and two kids of the same name both appear.
        const QString path = ArchivePaths::kidResult(kids.at(i).databaseId(), name);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            names << kids.at(i).name();
    }
    return names;
}

QStringList ApplicationInterface::getKidsWithUnplacedResults(QString name) const
{
    QStringList names;
    const QString archive = getCourseOutputArchivePath(name);
    datamodel::Package course;
    QString error;
    // The course is read once, before the loop, and then held against each kid's file. If it
    // cannot be read the list is empty, just as when no kid qualifies; only the log tells the two
    // apart, and an empty path is not logged.
    if (archive.isEmpty() || !readCourseDocument(archive, course, &error)) {
        if (!archive.isEmpty())
            common::LogManager::GetInstance().errorLog(QStringLiteral("Cannot read %1 : %2").arg(archive, error));
        return names;
    }
    const datamodel::KidList& kids = m_tesyraModel.get_kidModel().kidList();
    for (int i = 0; i < kids.size(); ++i) {
        const QString path = ArchivePaths::kidResult(kids.at(i).databaseId(), name);
        // The cheap file test comes first, so result files are examined only for kids that have
        // one.
        if (!path.isEmpty() && QFileInfo(path).isFile() && resultsLoseAnswers(course, path))
            names << kids.at(i).name();
    }
    return names;
}

int ApplicationInterface::getLastWrittenIndex(QStringList paths) const
{
    int last = -1;
    QDateTime lastTime;
    for (int i = 0; i < paths.size(); ++i) {
        if (paths.at(i).isEmpty())
            continue;
        const QFileInfo info(paths.at(i));
        if (!info.isFile())
            continue;
        const QDateTime written = info.lastModified();
        // The comparison lets a later entry win a tie: files written at 10:00, 10:05 and 10:05
        // give index 2. Empty paths and missing files are passed over but still count as
        // positions, and -1 means that no path names a file.
        if (last < 0 || written >= lastTime) {
            last = i;
            lastTime = written;
        }
    }
    return last;
}

QString ApplicationInterface::getFileDigest(QString path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The file is read through the hash as a stream, so its size does not matter for memory. The
    // result is 64 lowercase hex digits, even for an empty file, so an empty string always means
    // that opening or reading failed.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

QString ApplicationInterface::getNewPackageName() const
{
    return ArchivePaths::newPackageName();
}

int ApplicationInterface::getCurrentKidId() const
{
    // After a reload this gives the kid's new local id. When the kid is not found, the remembered
    // id is returned as it is, which is -1 before the first loadKidSettings().
    const datamodel::Kid* kid = findKid(m_currentKidId);
    return kid ? kid->id() : m_currentKidId;
}

QString ApplicationInterface::getCurrentKid() const
{
    const datamodel::Kid* kid = findKid(m_currentKidId);
    return kid ? kid->name() : QString();
}

// The kid of the model with local id kidId. The current kid is found by its
// database id once a reload of the kid list has replaced it (the copy
// brings a new local id), under its old local id as under its new one.
const datamodel::Kid* ApplicationInterface::findKid(int kidId) const
{
    const datamodel::KidList& kids = m_tesyraModel.get_kidModel().kidList();
    if (kids.exists(kidId))
        return &kids.get(kidId);
    // Suppose the current kid was loaded with local id 3 and database id 40, and a reload made the
    // local id 8. Then 8 is found above, and 3 is found here through 40. Any other unknown id
    // gives null. The pointer leads into the model's list, so use it at once and do not keep it
    // across a change of that list.
    if (kidId == m_currentKidId && m_currentKidDatabaseId != -1 && kids.existsFromDatabaseId(m_currentKidDatabaseId))
        return &kids.getFromDatabaseId(m_currentKidDatabaseId);
    return nullptr;
}

// ---------------------------------------------------------------------------
// Topics and courses

Topic* ApplicationInterface::duplicateTopic(Topic* other)
{
    // A topic without courses is not duplicated. The result is not added to the model and nothing
    // here keeps the pointer, so the caller takes it over.
    if (!other || other->courseCount() == 0)
        return nullptr;

    auto* topic = new Topic(*other);
    topic->setId(topic->getNewId());
    topic->setDatabaseId(-1);
    topic->setCreationDateTime(QDateTime::currentDateTimeUtc());
    topic->setUpdateDateTime(QDateTime());
    // The copied courses still name the original's archives. They are cleared here and added again
    // below, each with an archive of its own.
    topic->courseList().clear();
    topic->forgetServiceCourseIds();

    const datamodel::CourseList& courses = other->courseList();
    for (int i = 0; i < courses.size(); ++i) {
        Course copy(courses.at(i));
        copy.setId(copy.getNewId());
        copy.setDatabaseId(-1);
        copy.setTopicId(-1);
        copy.setPublicationState(1);
        copy.setCreationDateTime(QDateTime::currentDateTimeUtc());
        copy.setUpdateDateTime(QDateTime());

        // The source path must be taken while the copy still carries the original package name;
        // setPackage() below replaces it.
        const QString source = getCourseOutputArchivePath(copy.package());
        const QString name = getNewPackageName();
        const QString target = getCourseOutputArchivePath(name);
        // A course joins the new topic only once its archive has been copied, so no course there
        // names a missing file or shares one with the original. A failed copy is logged and that
        // course left out, so the duplicate can have fewer courses, even none.
        if (!source.isEmpty() && !target.isEmpty() && common::PrivateFile::copy(source, target)) {
            copy.setPackage(name);
            topic->courseList().push_back(copy);
        } else {
            logger().errorLog(QStringLiteral("Cannt copy %1 to %2").arg(source, target));
        }
    }
    return topic;
}

QString ApplicationInterface::importCourseArchive(QString path)
{
    const QFileInfo source(path);
    // baseName() stops at the first dot, so "unit.v2.zip" is looked up as "unit".
    const QString name = source.baseName();
    QString target = getCourseOutputArchivePath(name);
    if (source.isFile()) {
        const bool inUse = isPackageInUse(name);
        // A file that already lies in its place and belongs to no course is used as it is. If a
        // course does use it, a copy is made instead, so that two courses never share one archive.
        if (!target.isEmpty() && QFileInfo(target).absoluteFilePath() == source.absoluteFilePath() && !inUse)
            return target;
        // A new name is taken rather than overwriting a file. Importing "abc.zip" twice puts the
        // first under "abc"; the second finds that file present and gets a new package name.
        if (target.isEmpty() || inUse || QFileInfo::exists(target))
            target = getCourseOutputArchivePath(getNewPackageName());
        // The folder may not exist yet at an author's first import, so it is created before the
        // copy.
        if (!target.isEmpty() && QDir().mkpath(QFileInfo(target).absolutePath())
            && common::PrivateFile::copy(path, target))
            return target;
    }
    logger().errorLog(QStringLiteral("Cannot copy topic archive %1 to %2").arg(path, target));
    return QString();
}

bool ApplicationInterface::dropImportedCourseArchive(QString target, QString source)
{
    const QFileInfo copy(target);
    const QString name = copy.baseName();
    // Undoes an import, but only for a real copy. It refuses when the import returned the source
    // itself, when a course has come to use the package, or when the file is not at the path that
    // this login gives to the name.
    if (!copy.isFile() || copy.absoluteFilePath() == QFileInfo(source).absoluteFilePath() || isPackageInUse(name)
        || QFileInfo(getCourseOutputArchivePath(name)).absoluteFilePath() != copy.absoluteFilePath())
        return false;
    return QFile::remove(target);
}

// Whether a course of a topic of the model has this package name.
bool ApplicationInterface::isPackageInUse(const QString& name) const
{
    const datamodel::TopicList& topics = m_tesyraModel.get_topicModel().topicList();
    for (int i = 0; i < topics.size(); ++i) {
        const datamodel::CourseList& courses = topics.at(i).courseList();
        for (int j = 0; j < courses.size(); ++j) {
            if (courses.at(j).package() == name)
                return true;
        }
    }
    return false;
}

int ApplicationInterface::removeCourseArchives(QStringList packages)
{
    QStringList files;
    for (const QString& package : qAsConst(packages)) {
        // Names that give no path are dropped. The rest are only candidates: removeArchives()
        // still keeps those that a course names, so the count returned can be lower than the
        // number of packages.
        const QString path = getCourseOutputArchivePath(package);
        if (!path.isEmpty())
            files.append(path);
    }
    return removeArchives(files, false);
}

int ApplicationInterface::removeUnnamedCourseArchives()
{
    QStringList files;
    // Without a login there is no folder to list. Every plain file is offered, and
    // removeArchives() sorts out which of them may go.
    if (!m_login.isEmpty())
        for (const QFileInfo& file : QDir(ModelStore::folder(m_login)).entryInfoList(QDir::Files | QDir::NoSymLinks))
            files.append(file.absoluteFilePath());
    return removeArchives(files, true);
}

// Of files, removes those of the author's folder named as new archives that
// no course names. A sweep of the folder also needs the model read from its
// file with some topic: an empty model, or one that was not read, says
// nothing of the archives there. Nothing is removed after a model read with
// losses, nor while a damaged model is kept aside; the log says why.
int ApplicationInterface::removeArchives(const QStringList& files, bool sweep)
{
    // The names are collected and the files removed in one run on the object's thread, so no other
    // call handled there can add a course in between. The blocking call follows the same rules as
    // in saveTesyraModel().
    if (!onOwnThread()) {
        int result = 0;
        QMetaObject::invokeMethod(
            this, [this, &files, sweep, &result] { result = removeArchives(files, sweep); },
            Qt::BlockingQueuedConnection);
        return result;
    }
    if (files.isEmpty() || m_login.isEmpty())
        return 0;
    const QDir folder(ModelStore::folder(m_login));
    // Only a model read whole tells which archives no course names.
    if (sweep && m_loadedLogin != m_login) {
        logger().infoLog(QStringLiteral("Course archives of %1 kept: the model was not read").arg(folder.path()));
        return 0;
    }
    // The losses are weighed only when the loaded model belongs to the current login. The log
    // quotes at most the first five of them.
    if (m_loadedLogin == m_login && !m_modelStore.losses().isEmpty()) {
        logger().errorLog(QStringLiteral("Course archives of %1 kept: the model was not read whole (%2)")
                              .arg(folder.path(), m_modelStore.losses().mid(0, 5).join(QStringLiteral("; "))));
        return 0;
    }
    if (sweep && m_tesyraModel.get_topicModel().topicList().size() == 0) {
        logger().infoLog(QStringLiteral("Course archives of %1 kept: the model has no topic").arg(folder.path()));
        return 0;
    }
    // Without the Hidden and System flags the listing would pass over a set-aside file with such
    // an attribute, and removal would go ahead.
    const QStringList setAside = folder.entryList({ ModelStore::cst_file_name + QStringLiteral(".unreadable-*") },
                                                  QDir::Files | QDir::Hidden | QDir::System);
    if (!setAside.isEmpty()) {
        logger().errorLog(QStringLiteral("Course archives of %1 kept: an unreadable model is set aside there (%2)")
                              .arg(folder.path(), setAside.join(QStringLiteral(", "))));
        return 0;
    }
    // Matches lowercase hex groups of 8, 4, 4, 4 and 12 digits, as in
    // "0f3a9c1e-5b2d-4e77-8a10-c4d5e6f70812.zip". An archive that an import stored under a name
    // such as "unit1.zip" does not match and is therefore left in place, even when no course names
    // it.
    static const QRegularExpression ownName(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.zip$"));
    QSet<QString> named;
    const auto nameCourses = [this, &named](const datamodel::TopicList& topics) {
        for (int i = 0; i < topics.size(); ++i) {
            const datamodel::CourseList& courses = topics.at(i).courseList();
            // The name passes through the same path function that places the archives, so it
            // compares equal to the file name on disk.
            for (int j = 0; j < courses.size(); ++j)
                named.insert(QFileInfo(getCourseOutputArchivePath(courses.at(j).package())).fileName());
        }
    };
    nameCourses(m_tesyraModel.get_topicModel().topicList());
    // Topics held by categories protect their archives as well, at any depth of children. A
    // std::function is used because the lambda has to call itself by name.
    std::function<void(const datamodel::Category&)> nameCategory = [&](const datamodel::Category& category) {
        nameCourses(category.get_topicList());
        for (int i = 0; i < category.children().size(); ++i)
            nameCategory(*category.children().at(i));
    };
    const datamodel::CategoryList& categories = m_tesyraModel.get_categoryModel().categoryList();
    for (int i = 0; i < categories.size(); ++i)
        nameCategory(categories.at(i));

    int removed = 0;
    for (const QString& path : files) {
        const QFileInfo file(path);
        // Failing one test is enough to keep the file, and it is passed over without a log entry.
        // The link test stands apart because isFile() follows links and would accept a link to a
        // file.
        if (QDir(file.absolutePath()) != folder || !ownName.match(file.fileName()).hasMatch()
            || named.contains(file.fileName()) || file.isSymLink() || !file.isFile())
            continue;
        // A file that cannot be removed is logged and the loop goes on; only files really removed
        // are counted.
        if (QFile::remove(file.absoluteFilePath())) {
            logger().infoLog(
                QStringLiteral("Removed course archive %1: no topic uses it").arg(file.absoluteFilePath()));
            ++removed;
        } else {
            logger().errorLog(QStringLiteral("Cannot remove course archive %1").arg(file.absoluteFilePath()));
        }
    }
    return removed;
}

bool ApplicationInterface::updateTopicData(int lastId, Topic* topic)
{
    // The pointer is used on the other thread, which works because the caller waits here and must
    // keep the topic alive only until the call returns.
    if (!onOwnThread()) {
        bool result = false;
        QMetaObject::invokeMethod(
            this, [this, lastId, topic, &result] { result = updateTopicData(lastId, topic); },
            Qt::BlockingQueuedConnection);
        return result;
    }

    datamodel::TopicList& topics = m_tesyraModel.get_topicModel().topicList();
    if (!topic || !topics.exists(lastId))
        return false;
    // Changes the topic inside the model, and only the fields set below; the rest of the stored
    // topic is kept. Nothing is written to disk here, so the change lasts only if the model is
    // saved afterwards.
    Topic& stored = topics.get(lastId);
    stored.setDatabaseId(topic->databaseId());
    stored.setAuthorId(topic->authorId());
    stored.setAuthorMail(topic->authorMail());
    stored.setAuthorName(topic->authorName());
    stored.setCreationDateTime(topic->creationDateTime());
    stored.setUpdateDateTime(topic->updateDateTime());
    // The courses carry their topic's database id, so they must follow when it changes.
    stored.courseList().updateTopicId(topic->databaseId());
    return true;
}

bool ApplicationInterface::updateCourseData(int topicId, int lastId, Course* course)
{
    if (!onOwnThread()) {
        bool result = false;
        QMetaObject::invokeMethod(
            this, [this, topicId, lastId, course, &result] { result = updateCourseData(topicId, lastId, course); },
            Qt::BlockingQueuedConnection);
        return result;
    }

    datamodel::TopicList& topics = m_tesyraModel.get_topicModel().topicList();
    if (!course || !topics.exists(topicId))
        return false;
    datamodel::CourseList& courses = topics.get(topicId).courseList();
    if (!courses.exists(lastId))
        return false;

    Course& stored = courses.get(lastId);
    stored.setDatabaseId(course->databaseId());
    stored.setCreationDateTime(course->creationDateTime());
    stored.setUpdateDateTime(course->updateDateTime());
    stored.setServiceDateTime(Course::serviceDateOf(*course));

    // The database id and the dates have been taken over by now, so false here means only that no
    // rename was needed. True is returned solely when the archive was renamed.
    if (stored.package() == course->package())
        return false;

    const QString oldPath = getCourseOutputArchivePath(stored.package());
    const QString newPath = getCourseOutputArchivePath(course->package());
    // The stored name changes only after the file has moved, so the course keeps pointing to its
    // archive if the rename fails. QFile::rename() does not overwrite, so an existing file at the
    // new path also ends in the error below.
    if (!oldPath.isEmpty() && !newPath.isEmpty() && QFile::rename(oldPath, newPath)) {
        stored.setPackage(course->package());
        return true;
    }
    logger().errorLog(QStringLiteral("Cannot rename package %1 to %2")
                          .arg(QFileInfo(oldPath).completeBaseName(), QFileInfo(newPath).completeBaseName()));
    return false;
}

// ---------------------------------------------------------------------------
// Usage hits

void ApplicationInterface::sendScreenView(const QString& screenName, const QVariantMap& customValues)
{
    if (screenName.isEmpty())
        return;
    // An address is reduced to its host before it is sent, while any other name goes out as it is.
    // sendAppView() does the same, and sendEvent() does it for the category.
    const QString name = isUrl(screenName) ? getURLHost(screenName) : screenName;
    m_googleAnalytics.sendScreenView(name, customValues);
}

void ApplicationInterface::sendAppView(const QString& screenName, const QVariantMap& customValues)
{
    if (screenName.isEmpty())
        return;
    const QString name = isUrl(screenName) ? getURLHost(screenName) : screenName;
    m_googleAnalytics.sendAppView(name, customValues);
}

void ApplicationInterface::sendEvent(const QString& category, const QString& action, const QString& label,
                                     const QVariant& value, const QVariantMap& customValues)
{
    if (category.isEmpty())
        return;
    const QString name = isUrl(category) ? getURLHost(category) : category;
    m_googleAnalytics.sendEvent(name, action, label, value, customValues);
}

void ApplicationInterface::sendException(const QString& exceptionDescription, bool exceptionFatal,
                                         const QVariantMap& customValues)
{
    // An empty description sends nothing. Unlike the names above, the text is passed on
    // unshortened, even if it contains an address.
    if (exceptionDescription.isEmpty())
        return;
    m_googleAnalytics.sendException(exceptionDescription, exceptionFatal, customValues);
}

} // namespace tesyra::core
