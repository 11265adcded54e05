/*
 * Finds out which program version the web service offers, fetches its file and hands that file to
 * a launcher. startCheckUpdate posts the question and readCheckAnswer stores the answered version
 * and address, which startDownload then needs. Both requests end in onFinished, where m_action
 * tells a file from a check answer. A download is written to a staged file, hashed, renamed to its
 * final path and recorded by path, size and digest. startUpdate goes by that record, and the path
 * it looks at is built from m_version and m_portable, so changing either after a download makes
 * the file unusable until the next one.
 */
#include "core/applicationupdater.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <cerrno>
#include <cstdio>

#include "common/logmanager.h"
#include "common/pathtool.h"
#include "common/translator.h"
#include "core/webserviceprotocol.h"
#include "datamodel/version.h"

namespace tesyra::core {

using common::LogManager;

const int ApplicationUpdater::cst_max_version_length = 32;

namespace {

// An answered date in another form gives an invalid QDateTime; the check still succeeds.
const QString cst_date_format = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// A version text cut into its numbers: rank 0 for a beta, 1 for a release
// candidate, 2 for a release.
struct VersionParts
{
    // Digits kept as text without leading zeros. partsOf puts at least one entry here, since even
    // an empty text yields "0".
    QStringList numbers;
    int rank = 2;
    QStringList preRelease;
};

// Cuts a text at its dots and keeps one entry per piece, so positions stay aligned for
// compareNumbers. A piece that is empty or holds anything but ASCII digits counts as "0": "1.02.x"
// gives 1, 2, 0.
QStringList numbersOf(const QString& text)
{
    QStringList numbers;
    for (const QString& piece : text.simplified().split(QLatin1Char('.'))) {
        QString digits = piece.trimmed();
        bool allDigits = !digits.isEmpty();
        for (const QChar c : digits)
            allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!allDigits)
            digits = QStringLiteral("0");
        // The last digit stays, so "007" becomes "7" and "000" becomes "0". compareNumber relies
        // on this, because it takes the longer text for the larger number.
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        numbers << digits;
    }
    return numbers;
}

// The marker is searched with its exact case, "beta" before "RC". "1.2beta3" gives the numbers 1,
// 2, rank 0 and the pre-release number 3; "2.0RC" gives 2, 0, rank 1 and, as nothing follows the
// marker, the pre-release number 0.
VersionParts partsOf(const QString& text)
{
    VersionParts parts;
    QString main = text;
    int marker = text.indexOf(QLatin1String("beta"));
    int markerLength = 4;
    if (marker >= 0) {
        parts.rank = 0;
    } else {
        marker = text.indexOf(QLatin1String("RC"));
        markerLength = 2;
        if (marker >= 0)
            parts.rank = 1;
    }
    if (marker >= 0) {
        main = text.left(marker);
        parts.preRelease = numbersOf(text.mid(marker + markerLength));
    }
    parts.numbers = numbersOf(main);
    return parts;
}

// Numbers without leading zeros compared as texts, so any length works.
int compareNumber(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // At equal length the order of the digit characters is the order of the numbers. Without the
    // length test above, "10" would sort before "9".
    return a.compare(b);
}

// The shorter list is filled up with zeros, so 1.2 equals 1.2.0 and is lower than 1.2.1. The first
// differing position decides.
int compareNumbers(const QStringList& a, const QStringList& b)
{
    const QString zero = QStringLiteral("0");
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        const int result = compareNumber(i < a.size() ? a.at(i) : zero, i < b.size() ? b.at(i) : zero);
        if (result != 0)
            return result;
    }
    return 0;
}

// At most length characters of an answered text, control characters
// replaced, for an error message.
QString shown(const QString& text, int length)
{
    QString result = text.left(length);
    for (QChar& c : result) {
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    return result;
}

QString className(const QObject* object)
{
    return QString::fromLatin1(object->metaObject()->className());
}

} // namespace

// Until a check succeeds, the offered version is 1.0.0, and both isNewAvailable and the download
// path work with it.
ApplicationUpdater::ApplicationUpdater(QObject* parent)
    : WebApiManager(parent)
    , m_version(QStringLiteral("1.0.0"))
{
}

ApplicationUpdater::~ApplicationUpdater() = default;

void ApplicationUpdater::set_portable(bool portable)
{
    if (m_portable == portable)
        return;
    m_portable = portable;
    emit portableChanged(m_portable);
}

void ApplicationUpdater::set_isDesigner(bool isDesigner)
{
    if (m_isDesigner == isDesigner)
        return;
    m_isDesigner = isDesigner;
    emit isDesignerChanged(m_isDesigner);
}

void ApplicationUpdater::setLauncher(Launcher launcher)
{
    m_launcher = std::move(launcher);
}

bool ApplicationUpdater::isValidVersion(const QString& version)
{
    // The anchors span the whole text; a "$" at the end would also accept a trailing line break.
    // "1.2", "1.2beta" and "1.2RC1.3" pass, while an empty text, "v1.2", "1.2-beta" and anything
    // with a path separator fail. readCheckAnswer depends on this before the version becomes part
    // of a file name.
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9]+(\\.[0-9]+)*((beta|RC)[0-9]*(\\.[0-9]+)*)?\\z"));
    return version.size() <= cst_max_version_length && pattern.match(version).hasMatch();
}

// The main numbers decide first, then the rank, then the pre-release numbers. From 1.9 to 1.10 is
// newer because 10 exceeds 9; from 1.2beta2 to 1.2RC1 is newer by rank; from 1.2 to 1.2RC1 is not.
bool ApplicationUpdater::isNewer(const QString& current, const QString& offered)
{
    const VersionParts mine = partsOf(current);
    const VersionParts theirs = partsOf(offered);
    const int result = compareNumbers(mine.numbers, theirs.numbers);
    if (result < 0)
        return true;
    if (result > 0) {
        LogManager::GetInstance().debugLog(Translator::tr("Tesyra is up to date (%1)").arg(current),
                                           LogManager::cst_log_app_name);
        return false;
    }
    if (mine.rank != theirs.rank)
        return mine.rank < theirs.rank;
    // Two releases with equal numbers are the same version, so neither is newer. Two betas or two
    // candidates compare the numbers after the marker: 2.0beta10 is newer than 2.0beta2.
    return mine.rank != 2 && compareNumbers(mine.preRelease, theirs.preRelease) < 0;
}

bool ApplicationUpdater::isNewAvailable() const
{
    return isNewer(datamodel::Version::cst_version, m_version);
}

QString ApplicationUpdater::installFilePath(const QString& version) const
{
    // With version 1.2 the name is tesyra-1.2.zip for the portable edition and tesyra-1.2.exe
    // otherwise.
    const QString pattern = m_portable ? QStringLiteral("tesyra-%1.zip") : QStringLiteral("tesyra-%1.exe");
    return QDir::tempPath() + QDir::separator() + pattern.arg(version);
}

QString ApplicationUpdater::getDownloadFilePath() const
{
    return installFilePath(m_version);
}

// Clears only the flag. The file and its record stay, and startUpdate consults those, not the
// flag.
void ApplicationUpdater::resetDownload()
{
    m_downloaded = false;
    emit downloadedChanged(false);
}

bool ApplicationUpdater::startCheckUpdate()
{
    if (m_running)
        stop();
    m_checked = false;
    m_downloaded = false;
    m_updated = false;
    emit checkedChanged(false);
    emit downloadedChanged(false);
    emit updatedChanged(false);

    // Drops the destination a previous download set, since this answer is to be read as data and
    // not stored as a file.
    set_destination(QString());
    reset();
    // Makes onFinished pass the answer to readCheckAnswer. The record of the last download is left
    // alone, so that a check answering the same version can find the file again.
    m_action = ACTION_NONE;
    // Neither a token refresh nor the user headers: the check is public.
    postForm(WebServiceProtocol::cst_app_update_check, WebServiceProtocol::appUpdateCheck(m_portable), false);
    return true;
}

bool ApplicationUpdater::startDownload()
{
    if (m_running)
        stop();
    reset();
    m_error.clear();
    emit errorChanged(m_error);
    m_downloaded = false;
    m_updated = false;
    emit downloadedChanged(false);
    emit updatedChanged(false);
    // The record is forgotten before the old file is removed, so a download that fails from here
    // on leaves nothing that isOwnDownload would accept.
    m_downloadPath.clear();
    m_downloadHash.clear();
    m_downloadSize = -1;

    const QString path = getDownloadFilePath();
    // exists() follows links and is false for one whose target is gone, hence the separate link
    // test. Removing a link leaves its target untouched.
    const QFileInfo existing(path);
    if (existing.exists() || existing.isSymLink())
        QFile::remove(path);

    const QUrl address(m_url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || address.host().isEmpty()) {
        reportError(
            Translator::tr("Cannot download the new version: \"%1\" is not a web address").arg(shown(m_url, 256)));
        return false;
    }
    // The answer goes into the private temporary folder first and is moved
    // to its place once complete: nothing planted at the final path (a link
    // to another file, say) is ever written through.
    const QString folder = common::PathTool::GetInstance().getTempPath();
    if (folder.isEmpty()) {
        reportError(Translator::tr("Cannot download the new version: no temporary folder"));
        return false;
    }
    set_destination(QDir(folder).filePath(QFileInfo(path).fileName() + QStringLiteral(".part")));
    // The request is a POST all the same; this value only marks the answer as the file, so that
    // onFinished calls finishDownload.
    m_action = ACTION_GET;

    // The form "data" holding the empty object, without the user headers;
    // the base streams the answer into the staged file.
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    m_reply = m_networkManager.post(request, formBody(QJsonObject()));
    start();
    return false;
}

void ApplicationUpdater::onFinished()
{
    // Without a running request and its reply there is no result to read, and only the cleanup
    // below takes place.
    if (m_running && m_reply) {
        if (replySucceeded()) {
            if (m_action == ACTION_GET)
                finishDownload();
            else
                readCheckAnswer();
        } else if (m_reply->errorString().isEmpty()) {
            reportError(Translator::tr("Cannot call %1\nHTTP status %2").arg(getReplyUrl()).arg(replyHttpStatus()));
        } else {
            reportReplyError();
        }
    }
    // Comes last because the handlers above still read the reply, for its address, status and
    // errors.
    endRequest();
    m_action = ACTION_NONE;
}

void ApplicationUpdater::readCheckAnswer()
{
    int status = 0;
    QString message;
    const QJsonValue data = processData(&status, &message);
    if (status != WebServiceProtocol::cst_status_ok) {
        reportCallError(message);
        return;
    }
    const QJsonObject object = data.toObject();
    const QString number = object.value(QStringLiteral("number")).toString();
    // Tested before any member changes, so a refused answer leaves the version and address of the
    // last good check in place.
    if (!isValidVersion(number)) {
        reportError(Translator::tr("Cannot call %1\nThe answered version \"%2\" is not a version number")
                        .arg(getReplyUrl(), shown(number, cst_max_version_length)));
        return;
    }
    const QJsonObject app = object.value(QStringLiteral("app")).toObject();
    // All members are set before the first signal, so a slot that reads several properties sees
    // one consistent answer. Fields absent from the answer become empty texts.
    m_version = number;
    m_dateTime = QDateTime::fromString(object.value(QStringLiteral("updateDate")).toString(), cst_date_format);
    m_url = object.value(QStringLiteral("file")).toString();
    m_changelog = object.value(QStringLiteral("changelog")).toString();
    m_name = app.value(QStringLiteral("name")).toString();
    m_description = app.value(QStringLiteral("description")).toString();
    m_image = app.value(QStringLiteral("image")).toString();
    emit versionChanged(m_version);
    emit dateTimeChanged(m_dateTime);
    emit urlChanged(m_url);
    emit changelogChanged(m_changelog);
    emit nameChanged(m_name);
    emit descriptionChanged(m_description);
    emit imageChanged(m_image);
    m_checked = true;
    emit checkedChanged(true);
    // Only a file this updater downloaded itself counts as downloaded; any
    // other file at that path in the shared temporary folder is not trusted.
    if (isOwnDownload(getDownloadFilePath())) {
        // The path contains the version just answered, so this holds only when that same version
        // was downloaded earlier by this object; no second download is needed then.
        m_downloaded = true;
        emit downloadedChanged(true);
    }
    LogManager::GetInstance().infoLog(QStringLiteral("[%1] - Current version is %2").arg(m_name, m_version),
                                      LogManager::cst_log_app_name);
}

void ApplicationUpdater::finishDownload()
{
    const QString staged = m_destination;
    if (!commitSaveFile()) {
        // An envelope instead of the file: the service refused the download.
        if (!m_answerBuffer.isEmpty()) {
            // The status is not tested: an answer that is no file is a failure whatever it says,
            // and only its message is wanted.
            int status = 0;
            QString message;
            processData(&status, &message);
            reportCallError(message);
        } else if (m_reply && m_reply->error() != QNetworkReply::NoError) {
            reportReplyError();
        }
        // A failed write was reported by the commit itself.
        return;
    }

    qint64 size = -1;
    QByteArray hash;
    const QString path = getDownloadFilePath();
    // The digest is taken from the staged file before the move, so a later change at the final
    // path shows up as a mismatch in isOwnDownload.
    if (!digestOf(staged, &size, &hash)) {
        QFile::remove(staged);
        reportError(Translator::tr("Cannot read %1").arg(staged));
        return;
    }
    // rename() replaces whatever is at the path, a link included, without
    // following it.
    if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path).constData()) != 0) {
        // errno has to be read before the staged file is removed, since that call may overwrite
        // it.
        const QString reason = qt_error_string(errno);
        QFile::remove(staged);
        reportError(Translator::tr("Cannot write %1 : %2").arg(path, reason));
        return;
    }
    // Recorded only once the file is in place; each failure above returns with the record still
    // empty from startDownload.
    m_downloadPath = path;
    m_downloadSize = size;
    m_downloadHash = hash;

    emit progressChanged(-1);
    m_downloaded = true;
    emit downloadedChanged(true);
    LogManager::GetInstance().infoLog(
        QStringLiteral("[%1] - Version %2 downloaded to %3").arg(className(this), m_version, path),
        LogManager::cst_log_app_name);
}

// Writes size and hash only on success; on false the caller's values are unchanged.
bool ApplicationUpdater::digestOf(const QString& path, qint64* size, QByteArray* hash)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // Reads the device to its end piece by piece, so a large installer is not loaded into memory
    // whole.
    if (!digest.addData(&file))
        return false;
    *size = file.size();
    *hash = digest.result();
    return true;
}

bool ApplicationUpdater::isOwnDownload(const QString& path) const
{
    if (m_downloadPath.isEmpty() || path != m_downloadPath)
        return false;
    // The cheap tests come first and spare the hashing when the size already differs. The link
    // test is needed because isFile() is also true for a link to a file.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() != m_downloadSize)
        return false;
    qint64 size = -1;
    QByteArray hash;
    // The size is compared again because the file may have changed between the first look and the
    // reading.
    return digestOf(path, &size, &hash) && size == m_downloadSize && hash == m_downloadHash;
}

bool ApplicationUpdater::startUpdate()
{
    m_updated = false;
    const QString path = getDownloadFilePath();
    // The file is hashed again here, right before the launch, because it lies in a shared
    // temporary folder and may have changed since the download.
    if (!isOwnDownload(path)) {
        reportError(Translator::tr("%1 is not the file downloaded for version %2: download it again")
                        .arg(QDir::toNativeSeparators(path), m_version));
        return false;
    }
    if (!m_launcher) {
        // Nothing downloaded is started here: the user installs it.
        reportError(Translator::tr("The new version %1 was downloaded to %2. Install it from there.")
                        .arg(m_version, QDir::toNativeSeparators(path)));
        return false;
    }
    if (!m_launcher(path, m_portable)) {
        reportError(Translator::tr("Cannot start %1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    m_updated = true;
    emit updatedChanged(true);
    return true;
}

} // namespace tesyra::core
