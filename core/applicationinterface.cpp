#include "core/applicationinterface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QCursor>
#include <QDesktopWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QQmlEngine>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QSysInfo>
#include <QTextDocument>
#include <QThread>
#include <QTranslator>
#include <QUuid>
#include <QWindow>

#include <cmath>

#include "common/exception.h"
#include "common/loglevel.h"
#include "common/logmanager.h"
#include "common/pathtool.h"
#include "common/privatefile.h"
#include "common/qaesencryption.h"
#include "common/safename.h"
#include "common/translator.h"
#include "datamodel/item.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/version.h"

namespace tesyra::core {

using common::LogManager;
using datamodel::ConfigurationWeb;
using datamodel::Course;
using datamodel::TesyraPath;
using datamodel::Topic;

const int ApplicationInterface::cst_reboot_code = 999;

const QString ApplicationInterface::cst_setting_model_key = QStringLiteral("model_key");
const QString ApplicationInterface::cst_setting_model_iv = QStringLiteral("model_iv");
const QString ApplicationInterface::cst_model_key = QStringLiteral("Tesyra-Model-K1");
const QString ApplicationInterface::cst_model_iv = QStringLiteral("Tesyra-Model-V");

const QString ApplicationInterface::cst_setting_user_list = QStringLiteral("user_list");

const QString ApplicationInterface::cst_setting_search_hosts[4] = {
    QStringLiteral("search_host_google"),
    QStringLiteral("search_host_bing"),
    QStringLiteral("search_host_duckduckgo"),
    QStringLiteral("search_host_qwant"),
};
const QString ApplicationInterface::cst_search_hosts[4] = {
    QStringLiteral("www.google.com"),
    QStringLiteral("www.bing.com"),
    QStringLiteral("duckduckgo.com"),
    QStringLiteral("www.qwant.com"),
};
const QString ApplicationInterface::cst_setting_video_host = QStringLiteral("video_host_youtube");
const QString ApplicationInterface::cst_video_host = QStringLiteral("www.youtube.com");

namespace {

const QString cst_model_file_name = QStringLiteral("tesyra.dat");

LogManager& logger()
{
    return LogManager::GetInstance();
}

QString separator()
{
    return QString(QDir::separator());
}

// ISO/IEC 7816-4 padding as the cipher writes it: a 0x80 byte and zeros.
// Text whose size is already a whole number of blocks carries none.
QByteArray removeIsoPadding(const QByteArray& data)
{
    int end = data.size();
    while (end > 0 && data.at(end - 1) == '\0')
        --end;
    if (end > 0 && static_cast<unsigned char>(data.at(end - 1)) == 0x80)
        return data.left(end - 1);
    return data;
}

// The settings store holds scrambled passwords too: owner only.
void restrictSettingsFile(QSettings& settings)
{
    settings.sync();
    const QString file = settings.fileName();
    if (QFileInfo(file).isFile())
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}


// The name without its trailing suffixes: "abc.zip.zip" gives "abc", while
// "a.zipb" keeps its ".zip".
QString stripped(QString name, const QStringList& suffixes)
{
    for (bool found = true; found;) {
        found = false;
        for (const QString& suffix : suffixes) {
            if (name.endsWith(suffix)) {
                name.chop(suffix.size());
                found = true;
            }
        }
    }
    return name;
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

    m_googleAnalytics.setTrackingID(QSettings().value(GoogleAnalytics::cst_setting_tracking_id).toString());
    m_googleAnalytics.setLanguage(m_configuration.get_configurationApplication().language());

    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        if (!windows.isEmpty()) {
            const QRect geometry = windows.first()->geometry();
            m_googleAnalytics.setViewportSize(
                QStringLiteral("%1x%2").arg(geometry.width()).arg(geometry.height()));
        }
    }

    m_googleAnalytics.setSendInterval(5000);

    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

ApplicationInterface::~ApplicationInterface()
{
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
    if (m_portable == portable)
        return;
    m_portable = portable;
    emit portableChanged(m_portable);
}

void ApplicationInterface::setLanguage(QString language)
{
    if (m_language == language)
        return;
    m_language = language;
    m_googleAnalytics.setLanguage(m_language);
    updateTranslation(m_language);
    emit languageChanged(m_language);
}

void ApplicationInterface::setLogin(QString login)
{
    if (m_login == login)
        return;
    m_login = login;
    emit loginChanged(m_login);
}

void ApplicationInterface::updateTranslation(QString language)
{
    delete m_qtTranslator;
    m_qtTranslator = nullptr;
    delete m_appTranslator;
    m_appTranslator = nullptr;

    const QString folder = TesyraPath::getTranslationPath();

    m_qtTranslator = new QTranslator();
    if (m_qtTranslator->load(QStringLiteral("qt_%1").arg(language), folder))
        QCoreApplication::installTranslator(m_qtTranslator);

    m_appTranslator = new QTranslator();
    if (m_appTranslator->load(QStringLiteral("tesyra_%1").arg(language), folder))
        QCoreApplication::installTranslator(m_appTranslator);

    QLocale::setDefault(QLocale(QLocale(language).language(), QLocale::AnyCountry));
}

void ApplicationInterface::updateConfiguration()
{
}

// ---------------------------------------------------------------------------
// Model file

QString ApplicationInterface::modelFolder() const
{
    return TesyraPath::getBackupPath() + separator() + m_login;
}

QString ApplicationInterface::modelFile() const
{
    return modelFolder() + separator() + cst_model_file_name;
}

QByteArray ApplicationInterface::modelKey() const
{
    const QString text = QSettings().value(cst_setting_model_key, cst_model_key).toString();
    return QCryptographicHash::hash(text.toLocal8Bit(), QCryptographicHash::Sha256);
}

QByteArray ApplicationInterface::modelIv() const
{
    const QString text = QSettings().value(cst_setting_model_iv, cst_model_iv).toString();
    return QCryptographicHash::hash(text.toLocal8Bit(), QCryptographicHash::Md5);
}

QByteArray ApplicationInterface::encryptModel(QByteArray data) const
{
    // The cipher pads only text that does not fill its last block; a
    // trailing blank (harmless in JSON) makes the padding always present.
    if (data.size() % 16 == 0)
        data.append('\n');
    common::QAESEncryption aes(common::QAESEncryption::AES_256, common::QAESEncryption::CBC,
                               common::QAESEncryption::ISO);
    return aes.encode(data, modelKey(), modelIv());
}

QByteArray ApplicationInterface::decryptModel(const QByteArray& data) const
{
    common::QAESEncryption aes(common::QAESEncryption::AES_256, common::QAESEncryption::CBC,
                               common::QAESEncryption::ISO);
    return removeIsoPadding(aes.decode(data, modelKey(), modelIv()));
}

void ApplicationInterface::setModelFileAside(const QString& file)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString target = QStringLiteral("%1.unreadable-%2").arg(file, stamp);
    for (int i = 1; QFileInfo::exists(target) && i < 100; ++i)
        target = QStringLiteral("%1.unreadable-%2-%3").arg(file, stamp).arg(i);

    if (!QFileInfo::exists(target) && QFile::rename(file, target)) {
        logger().errorLog(QStringLiteral("Unreadable tesyra model %1 kept as %2").arg(file, target));
        if (m_keptModelFile == file)
            m_keptModelFile.clear();
        return;
    }
    m_keptModelFile = file;
    logger().errorLog(
        QStringLiteral("Cannot move unreadable tesyra model %1 aside : it will not be overwritten").arg(file));
}

bool ApplicationInterface::loadTesyraModel()
{
    return loadTesyraModel(false);
}

bool ApplicationInterface::loadTesyraModel(bool decrypt)
{
    QElapsedTimer timer;
    timer.start();

    m_tesyraModel.clean();

    if (m_login.isEmpty()) {
        logger().errorLog(QStringLiteral("Cannot load user model : user is not logged"));
        return false;
    }
    if (!isSafeName(m_login)) {
        logger().errorLog(QStringLiteral("Cannot load user model : login \"%1\" is not a valid folder name").arg(m_login));
        return false;
    }

    common::PrivateFile::makeFolder(modelFolder());

    const QString file = modelFile();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        logger().errorLog(QStringLiteral("Cannot load tesyra model from %1").arg(file));
        if (in.exists())
            setModelFileAside(file);
        return false;
    }
    QByteArray data = in.readAll();
    in.close();

    if (decrypt)
        data = decryptModel(data);

    try {
        m_tesyraModel.fromJson(data);
    } catch (const common::Exception& exception) {
        logger().errorLog(QStringLiteral("Cannot load tesyra model from %1 : %2").arg(file, exception.description()));
        setModelFileAside(file);
        return false;
    }

    if (m_keptModelFile == file)
        m_keptModelFile.clear();
    m_tesyraModel.setFilename(file);
    logger().benchmarkLog(QStringLiteral("Load tesyra model from %1 in %2 ms").arg(file).arg(timer.elapsed()));
    return true;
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
    if (!onOwnThread()) {
        bool result = false;
        QMetaObject::invokeMethod(
            this, [this, encrypt, &result] { result = saveTesyraModel(encrypt); }, Qt::BlockingQueuedConnection);
        return result;
    }

    QElapsedTimer timer;
    timer.start();

    if (m_login.isEmpty()) {
        logger().errorLog(QStringLiteral("Cannot write user model : user is not logged"));
        return false;
    }
    if (!isSafeName(m_login)) {
        logger().errorLog(QStringLiteral("Cannot write user model : login \"%1\" is not a valid folder name").arg(m_login));
        return false;
    }

    common::PrivateFile::makeFolder(modelFolder());

    const QString file = modelFile();
    if (!m_keptModelFile.isEmpty() && m_keptModelFile == file && QFileInfo::exists(file)) {
        logger().errorLog(
            QStringLiteral("Cannot write tesyra model into %1 : the file could not be read and is kept").arg(file));
        return false;
    }

    QByteArray data = m_tesyraModel.toJson(QJsonDocument::Indented);
    if (encrypt)
        data = encryptModel(data);

    QString reason;
    if (!common::PrivateFile::write(file, data, &reason)) {
        logger().errorLog(QStringLiteral("Cannot write tesyra model into %1 : %2").arg(file, reason));
        return false;
    }
    logger().benchmarkLog(QStringLiteral("Write tesyra model into %1 in %2 ms").arg(file).arg(timer.elapsed()));
    return true;
}

bool ApplicationInterface::saveTesyraConfiguration()
{
    QString reason;
    if (!common::PrivateFile::write(m_configurationPath, m_configuration.toJson(QJsonDocument::Indented), &reason)) {
        logger().errorLog(QStringLiteral("Cannot write configuration into %1 : %2").arg(m_configurationPath, reason));
        return false;
    }
    return true;
}

bool ApplicationInterface::loadKidSettings(int kidId)
{
    m_currentKidId = kidId;

    const datamodel::KidList& kids = m_tesyraModel.get_kidModel().kidList();
    if (kids.exists(kidId)) {
        const QString folder = QStringLiteral("student_%1").arg(kids.get(kidId).databaseId());
        common::PrivateFile::makeFolder(TesyraPath::getBackupPath() + separator() + folder);
    }

    logger().debugLog(QStringLiteral("Configure text2speech, language = %1").arg(m_language));
    if (m_textSpeech) {
        const datamodel::ConfigurationApplication& application = m_configuration.get_configurationApplication();
        m_textSpeech->configure(QString(), m_language, application.voice(), application.volume(),
                                application.pitch(), application.rate());
    }
    return false;
}

bool ApplicationInterface::restart()
{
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
    m_qmlEngine = engine;
}

void ApplicationInterface::clearComponentCache()
{
    if (m_qmlEngine)
        m_qmlEngine->trimComponentCache();
}

void ApplicationInterface::setLoglevelType(QString type)
{
    if (common::LogLevel::getValues().contains(type))
        LogManager::GetInstance().setLogLevel(static_cast<common::LogLevel::Type>(common::LogLevel::get(type)));
}

// ---------------------------------------------------------------------------
// Known logins

QStringList ApplicationInterface::getUserList() const
{
    return QSettings().value(cst_setting_user_list).toStringList();
}

void ApplicationInterface::addUser(QString user)
{
    if (user.isEmpty())
        return;
    common::PrivateFile::prepareSettingsFile();
    QSettings settings;
    QStringList users = settings.value(cst_setting_user_list).toStringList();
    if (users.contains(user))
        return;
    users.append(user);
    settings.setValue(cst_setting_user_list, users);
    restrictSettingsFile(settings);
}

// ---------------------------------------------------------------------------
// Addresses

bool ApplicationInterface::isUrl(QString userInput) const
{
    return userInput.startsWith(QLatin1String("www.")) || userInput.startsWith(QLatin1String("http"))
        || userInput.startsWith(QLatin1String("ftp")) || userInput.contains(QLatin1String("://"))
        || userInput.endsWith(QLatin1String(".com"));
}

bool ApplicationInterface::isLocalUrl(QString userInput) const
{
    return userInput.startsWith(QLatin1String("file://"));
}

bool ApplicationInterface::isTesyraUrl(QString url) const
{
    return url.startsWith(QLatin1String("tesyra://"));
}

bool ApplicationInterface::isTesyraDefinitionUrl(QString url) const
{
    return url.startsWith(QLatin1String("tesyra://definition"));
}

QString ApplicationInterface::getTesyraDefinitionUrl(QString url) const
{
    if (!isTesyraDefinitionUrl(url))
        return QString();
    return url.split(QLatin1Char('/')).last();
}

QUrl ApplicationInterface::toUrl(QString url) const
{
    return QUrl(url, QUrl::TolerantMode);
}

QString ApplicationInterface::searchPrefix() const
{
    static const QString paths[4] = {
        QStringLiteral("/search?q="),
        QStringLiteral("/search?q="),
        QStringLiteral("/?q="),
        QStringLiteral("/?q="),
    };
    int engine = m_configuration.get_configurationWeb().searchEngine();
    if (engine < 0 || engine > 3)
        engine = ConfigurationWeb::SearchEngine::GOOGLE;
    const QString host =
        QSettings().value(cst_setting_search_hosts[engine], cst_search_hosts[engine]).toString();
    return QStringLiteral("https://") + host + paths[engine];
}

QString ApplicationInterface::videoPrefix() const
{
    const QString host = QSettings().value(cst_setting_video_host, cst_video_host).toString();
    return QStringLiteral("https://") + host + QStringLiteral("/embed/");
}

QUrl ApplicationInterface::urlFromUserInput(QString userInput) const
{
    if (isUrl(userInput))
        return QUrl::fromUserInput(userInput);
    // The words go in as typed; only the characters that would end or split
    // the query value are escaped, so "fish & chips" stays one search.
    QString words = userInput;
    words.replace(QLatin1Char('%'), QLatin1String("%25"));
    words.replace(QLatin1Char('&'), QLatin1String("%26"));
    words.replace(QLatin1Char('#'), QLatin1String("%23"));
    words.replace(QLatin1Char('+'), QLatin1String("%2B"));
    return QUrl(searchPrefix() + words, QUrl::TolerantMode);
}

QUrl ApplicationInterface::urlVideoFromUserInput(QString userInput) const
{
    if (isUrl(userInput))
        return QUrl::fromUserInput(userInput);
    return QUrl(videoPrefix() + userInput, QUrl::TolerantMode);
}

QString ApplicationInterface::getURLHost(QString site) const
{
    return QUrl(site, QUrl::TolerantMode).host(QUrl::FullyDecoded);
}

bool ApplicationInterface::compareUrl(QString url1, QString url2) const
{
    return QUrl(url1).path(QUrl::FullyDecoded).toUpper() == QUrl(url2).path(QUrl::FullyDecoded).toUpper();
}

QString ApplicationInterface::getLocalFile(QUrl url) const
{
    return url.toString(QUrl::PreferLocalFile);
}

QUrl ApplicationInterface::getURL(QString filePath) const
{
    return QUrl::fromLocalFile(filePath);
}

// ---------------------------------------------------------------------------
// Media files

bool ApplicationInterface::isImage(QString file) const
{
    return !QImageReader::imageFormat(file).isEmpty();
}

bool ApplicationInterface::isImageFromUrl(QUrl url) const
{
    if (url.isLocalFile())
        return isImage(url.toLocalFile());
    const QString name = url.fileName();
    static const char* const suffixes[] = { ".png", ".jpeg", ".jpg", ".svg", ".tiff" };
    for (const char* suffix : suffixes) {
        if (name.contains(QLatin1String(suffix)))
            return true;
    }
    return false;
}

bool ApplicationInterface::isVideo(QString file) const
{
    const QString suffix = QFileInfo(file).suffix().toUpper();
    return suffix == QLatin1String("WEBM") || suffix == QLatin1String("MP4") || suffix == QLatin1String("OGV");
}

bool ApplicationInterface::isVideoFromUrl(QUrl url) const
{
    return isVideo(url.toLocalFile());
}

QString ApplicationInterface::writeImageToTempPath(QVariant imageData) const
{
    QImage image;
    if (imageData.userType() == QMetaType::QImage) {
        image = imageData.value<QImage>();
    } else if (imageData.canConvert<QImage>()) {
        QVariant converted = imageData;
        if (converted.convert(QMetaType::QImage))
            image = converted.value<QImage>();
    }
    if (image.isNull())
        return QString();

    const QString path = common::PathTool::GetInstance().getTempFilePath(QStringLiteral("png"));
    QImageWriter writer(path);
    if (!writer.write(image))
        return QString();
    return path;
}

// ---------------------------------------------------------------------------
// Colours

QString ApplicationInterface::getHTMLCode(QColor color) const
{
    if (!color.isValid() || color.alpha() == 0)
        return QStringLiteral("#00000000");
    return color.name(QColor::HexRgb);
}

QColor ApplicationInterface::getComplementaryColor(QColor color) const
{
    const int sum = (255 - color.red()) + (255 - color.green()) + (255 - color.blue());
    return sum >= 387 ? QColor(Qt::white) : QColor(Qt::black);
}

bool ApplicationInterface::isColorValid(QString name) const
{
    return QColor::isValidColor(name);
}

bool ApplicationInterface::isColorValid(QColor color) const
{
    return color.isValid();
}

bool ApplicationInterface::compareColor(QColor color1, QColor color2) const
{
    return color1 == color2;
}

double ApplicationInterface::getH(QColor color) const
{
    return color.hueF();
}

double ApplicationInterface::getS(QColor color) const
{
    return color.saturationF();
}

double ApplicationInterface::getL(QColor color) const
{
    return color.lightnessF();
}

// ---------------------------------------------------------------------------
// Dates and versions

QString ApplicationInterface::getDateTime(QDateTime dateTime) const
{
    if (dateTime.date() == QDate::currentDate())
        return dateTime.time().toString(QStringLiteral("hh:mm:ss"));
    return QLocale::system().toString(dateTime, QLocale::ShortFormat);
}

QDateTime ApplicationInterface::getCurrentDateTime() const
{
    return QDateTime::currentDateTimeUtc();
}

int ApplicationInterface::compareDateTime(QDateTime dateTime1, QDateTime dateTime2) const
{
    if (dateTime1 < dateTime2)
        return -1;
    if (dateTime2 < dateTime1)
        return 1;
    return 0;
}

QString ApplicationInterface::getBuildDate() const
{
    const QString date = QStringLiteral(__DATE__).simplified();
    const QString time = QStringLiteral(__TIME__).simplified();
    const QDateTime build(QDate::fromString(date, QStringLiteral("MMM dd yyyy")),
                          QTime::fromString(time, QStringLiteral("hh:mm:ss")));
    if (build.isValid())
        return build.toString(QStringLiteral("yyyy-MM-dd - hh:mm:ss"));
    return QStringLiteral("%1 - %2").arg(date, time);
}

int ApplicationInterface::getCurrentVersion() const
{
    QString text = datamodel::Version::cst_version;
    text.remove(QLatin1Char('.'));
    bool ok = false;
    const int version = text.toInt(&ok, 10);
    return ok ? version : 0;
}

bool ApplicationInterface::isVersionDev() const
{
    return false;
}

QString ApplicationInterface::getVersionName(QString version) const
{
    return Translator::tr("Version %1").arg(version);
}

QString ApplicationInterface::getVersionIcon(QString version) const
{
    bool ok = false;
    const int number = version.toInt(&ok, 10);
    if (!ok)
        return QString();
    return QStringLiteral("qrc:/images/alphabet/%1_circle-48.svg").arg(number);
}

QString ApplicationInterface::getCourseItemName(int item) const
{
    return datamodel::Item::getDisplayName(item);
}

QString ApplicationInterface::getCourseItemIcon(int item) const
{
    return datamodel::Item::getIcon(item);
}

QString ApplicationInterface::getUserIcon(int userId) const
{
    switch (userId) {
    case 0: return QStringLiteral("qrc:/images/user/administrator_male-48.svg");
    case 1:
    case 2: return QStringLiteral("qrc:/images/user/student_male-48.svg");
    default: return QStringLiteral("qrc:/images/user/user_male_circle-48.svg");
    }
}

// ---------------------------------------------------------------------------
// Device

bool ApplicationInterface::isMobile() const
{
    const QString product = QSysInfo::productType().toLower();
    return product.contains(QLatin1String("ios")) || product.contains(QLatin1String("android"));
}

bool ApplicationInterface::isPhone() const
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QSizeF size = screen->physicalSize();
    const double diagonal = std::sqrt(size.width() * size.width() + size.height() * size.height()) / 25.4;
    return diagonal < 7.0;
}

QPoint ApplicationInterface::getPos() const
{
    return QCursor::pos();
}

int ApplicationInterface::getActiveScreenIndex() const
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    return QApplication::desktop()->screenNumber(QApplication::activeWindow());
}

QString ApplicationInterface::getRawText(QString richText) const
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toRawText();
}

// ---------------------------------------------------------------------------
// Course archives and kid result files

QString ApplicationInterface::getPackagePath() const
{
    return TesyraPath::getTempPath();
}

QString ApplicationInterface::getCourseOutputArchivePath(QString name) const
{
    const QString base = stripped(name, { QStringLiteral(".zip") });
    if (!isSafeName(m_login)) {
        logger().errorLog(QStringLiteral("Cannot make archive path of \"%1\" : login \"%2\" is not a valid folder name")
                              .arg(name, m_login));
        return QString();
    }
    if (!isSafeName(base)) {
        logger().errorLog(QStringLiteral("Cannot make archive path : \"%1\" is not a valid package name").arg(name));
        return QString();
    }
    return TesyraPath::getBackupPath() + separator() + m_login + separator() + base + QStringLiteral(".zip");
}

QString ApplicationInterface::getKidPackagePath(int kidId, QString name) const
{
    const datamodel::KidList& kids = m_tesyraModel.get_kidModel().kidList();
    if (!kids.exists(kidId))
        return QString();
    const QString base = stripped(name, { QStringLiteral(".json"), QStringLiteral(".zip") });
    if (!isSafeName(base)) {
        logger().errorLog(QStringLiteral("Cannot make result path : \"%1\" is not a valid package name").arg(name));
        return QString();
    }
    return TesyraPath::getBackupPath() + separator() + QStringLiteral("student_%1").arg(kids.get(kidId).databaseId())
        + separator() + base + QStringLiteral(".json");
}

QString ApplicationInterface::getNewPackageName() const
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

int ApplicationInterface::getCurrentKidId() const
{
    return m_currentKidId;
}

QString ApplicationInterface::getCurrentKid() const
{
    const datamodel::KidList& kids = m_tesyraModel.get_kidModel().kidList();
    if (!kids.exists(m_currentKidId))
        return QString();
    return kids.get(m_currentKidId).name();
}

// ---------------------------------------------------------------------------
// Topics and courses

Topic* ApplicationInterface::duplicateTopic(Topic* other)
{
    if (!other || other->courseCount() == 0)
        return nullptr;

    auto* topic = new Topic(*other);
    topic->setId(topic->getNewId());
    topic->setDatabaseId(-1);
    topic->setCreationDateTime(QDateTime::currentDateTimeUtc());
    topic->setUpdateDateTime(QDateTime());
    topic->courseList().clear();

    const datamodel::CourseList& courses = other->courseList();
    for (int i = 0; i < courses.size(); ++i) {
        Course copy(courses.at(i));
        copy.setId(copy.getNewId());
        copy.setDatabaseId(-1);
        copy.setTopicId(-1);
        copy.setPublicationState(1);
        copy.setCreationDateTime(QDateTime::currentDateTimeUtc());
        copy.setUpdateDateTime(QDateTime());

        const QString source = getCourseOutputArchivePath(copy.package());
        const QString name = getNewPackageName();
        const QString target = getCourseOutputArchivePath(name);
        if (!source.isEmpty() && !target.isEmpty() && QFile::copy(source, target)) {
            copy.setPackage(name);
            topic->courseList().push_back(copy);
        } else {
            logger().errorLog(QStringLiteral("Cannt copy %1 to %2").arg(source, target));
        }
    }
    return topic;
}

bool ApplicationInterface::updateTopicData(int lastId, Topic* topic)
{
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
    Topic& stored = topics.get(lastId);
    stored.setDatabaseId(topic->databaseId());
    stored.setAuthorId(topic->authorId());
    stored.setAuthorMail(topic->authorMail());
    stored.setAuthorName(topic->authorName());
    stored.setCreationDateTime(topic->creationDateTime());
    stored.setUpdateDateTime(topic->updateDateTime());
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

    if (stored.package() == course->package())
        return false;

    const QString oldPath = getCourseOutputArchivePath(stored.package());
    const QString newPath = getCourseOutputArchivePath(course->package());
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
    if (exceptionDescription.isEmpty())
        return;
    m_googleAnalytics.sendException(exceptionDescription, exceptionFatal, customValues);
}

} // namespace tesyra::core
