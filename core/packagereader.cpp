#include "core/packagereader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QUrl>

#include <quazip/JlCompress.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <algorithm>
#include <memory>

#include "common/logmanager.h"
#include "common/translator.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blockvideo.h"

namespace tesyra::core {

QMutex PackageReader::s_mutex;

namespace {

const QString cst_data = QStringLiteral("data.json");
const QString cst_resources = QStringLiteral("resources");
const QString cst_definitions = QStringLiteral("definitions");
const QString cst_images = QStringLiteral("images");
const QString cst_videos = QStringLiteral("videos");
const QString cst_preview = QStringLiteral("preview");

constexpr qint64 cst_chunk = 256 * 1024;

// The text after the last "/" or "\".
QString lastComponent(const QString& path)
{
    const int slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? path : path.mid(slash + 1);
}

bool isAbsolute(const QString& path)
{
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')))
        return true;
    // A drive letter: "C:/...", "C:\..." or drive-relative "C:...".
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter();
}

bool isWebReference(const QString& value)
{
    return value.startsWith(QLatin1String("data:image")) || value.startsWith(QLatin1String("www."))
        || value.startsWith(QLatin1String("http")) || value.startsWith(QLatin1String("ftp"))
        || value.contains(QLatin1String("://")) || value.endsWith(QLatin1String(".com"));
}

// An entry that must not be written: absolute, with a ".." component
// (either separator), or a symbolic link.
bool isUnsafeEntry(const QString& name, const QuaZipFileInfo64& info)
{
    if (isAbsolute(name))
        return true;
    int start = 0;
    for (int i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name.at(i) == QLatin1Char('/') || name.at(i) == QLatin1Char('\\')) {
            if (i - start == 2 && name.at(start) == QLatin1Char('.') && name.at(start + 1) == QLatin1Char('.'))
                return true;
            start = i + 1;
        }
    }
    if (info.isSymbolicLink())
        return true;
    // Made on Unix with a file type other than a regular file or a folder.
    const quint32 type = (info.externalAttr >> 16) & 0170000u;
    return (info.versionCreated >> 8) == 3 && type != 0 && type != 0100000u && type != 0040000u;
}

// QuaZip does not open an archive without entries: its end record is
// then the first thing in the file.
bool isEmptyArchive(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.size() >= 22 && file.read(4) == QByteArray("PK\x05\x06", 4);
}

} // namespace

PackageReader::PackageReader(const QString& archivePath, const QString& destination, QThread* parent)
    : QThread(parent)
    , m_archivePath(archivePath)
    , m_destination(destination)
{
}

PackageReader::~PackageReader() = default;

void PackageReader::stop()
{
    QMutexLocker lock(&s_mutex);
    m_stopped = true;
}

bool PackageReader::isStopped()
{
    QMutexLocker lock(&s_mutex);
    return m_stopped;
}

bool PackageReader::getResult() const
{
    QMutexLocker lock(&s_mutex);
    return m_result;
}

QString PackageReader::getError() const
{
    QMutexLocker lock(&s_mutex);
    return m_error;
}

datamodel::Package PackageReader::getPackage() const
{
    QMutexLocker lock(&s_mutex);
    return datamodel::Package(m_package);
}

void PackageReader::setOutcome(bool result, const QString& error)
{
    QMutexLocker lock(&s_mutex);
    m_result = result;
    m_error = error;
}

void PackageReader::setError(const QString& error)
{
    setOutcome(false, error);
}

void PackageReader::run()
{
    QElapsedTimer timer;
    timer.start();
    {
        QMutexLocker lock(&s_mutex);
        m_stopped = false;
        m_result = false;
        m_error.clear();
        m_package.clean();
    }
    m_knownFolders.clear();

    datamodel::Package package;
    package.clean();

    const QString target = QDir::cleanPath(QFileInfo(m_destination).absoluteFilePath());
    QStringList files;
    QStringList folders;
    const bool extracted = extract(target, files, folders);
    if (!extracted || isStopped()) {
        if (extracted) {
            // A stopped read has no usable result.
            QMutexLocker lock(&s_mutex);
            m_result = false;
        }
        JlCompress::removeFile(files);
        // Deepest first: only the folders this run made, and only when empty.
        for (auto it = folders.crbegin(); it != folders.crend(); ++it)
            QDir().rmdir(*it);
    } else {
        const QDir resources(target + QLatin1Char('/') + cst_resources);
        if (resources.exists()) {
            const QFileInfoList entries =
                resources.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
            for (const QFileInfo& entry : entries)
                package.resourcesList().append(QDir::toNativeSeparators(entry.absoluteFilePath()));
        }
        for (const QString& folder : { cst_definitions, cst_images, cst_videos, cst_preview })
            makeFolder(target, folder, folders);
        readDocument(target, package);
        QMutexLocker lock(&s_mutex);
        m_package = package;
    }

    common::LogManager::GetInstance().benchmarkLog(
        QStringLiteral("Read %1 in %2 ms").arg(QFileInfo(m_archivePath).completeBaseName()).arg(timer.elapsed()));
}

bool PackageReader::extract(const QString& target, QStringList& files, QStringList& folders)
{
    QuaZip zip(m_archivePath);
    if (!QFileInfo(m_archivePath).isFile() || !zip.open(QuaZip::mdUnzip)) {
        if (isEmptyArchive(m_archivePath))
            setError(Translator::tr("Archive %1 is empty").arg(m_archivePath));
        else
            setError(Translator::tr("Cannot open archive file %1").arg(m_archivePath));
        return false;
    }
    if (!zip.goToFirstFile()) {
        if (zip.getZipError() == UNZ_OK || zip.getZipError() == UNZ_END_OF_LIST_OF_FILE)
            setError(Translator::tr("Archive %1 is empty").arg(m_archivePath));
        else
            setError(Translator::tr("Cannot read archive file %1").arg(m_archivePath));
        zip.close();
        return false;
    }
    setOutcome(true, QString());

    if (!makeFolder(target, QString(), folders)) {
        setError(Translator::tr("Cannot extract %1").arg(target));
        zip.close();
        return false;
    }

    const QString prefix = target + QLatin1Char('/');
    std::unique_ptr<char[]> buffer(new char[cst_chunk]);
    bool ok = true;
    bool more = true;
    for (; more && ok; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) {
            setError(Translator::tr("Cannot read archive file %1").arg(m_archivePath));
            ok = false;
            break;
        }
        const QString name = info.name;
        if (isUnsafeEntry(name, info))
            continue;
        const QString path = QDir::cleanPath(prefix + name);
        if (!path.startsWith(prefix))
            continue;

        const QString relative = path.mid(prefix.size());
        const bool isFolder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
        if (isFolder) {
            ok = makeFolder(target, relative, folders);
        } else {
            const int slash = relative.lastIndexOf(QLatin1Char('/'));
            ok = makeFolder(target, slash < 0 ? QString() : relative.left(slash), folders);
            if (ok) {
                const QFileInfo existing(path);
                if (existing.isSymLink())
                    ok = QFile::remove(path);
                else if (existing.isDir())
                    ok = false;
            }
            if (ok) {
                QuaZipFile in(&zip);
                QFile out(path);
                ok = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate);
                files.append(path);
                while (ok) {
                    const qint64 count = in.read(buffer.get(), cst_chunk);
                    if (count <= 0) {
                        ok = count == 0 && in.atEnd();
                        break;
                    }
                    ok = out.write(buffer.get(), count) == count;
                }
                if (in.isOpen()) {
                    // Closing checks the entry's CRC.
                    in.close();
                    ok = ok && in.getZipError() == UNZ_OK;
                }
                if (out.isOpen()) {
                    out.close();
                    ok = ok && out.error() == QFileDevice::NoError;
                }
            }
        }
        if (!ok)
            setError(Translator::tr("Cannot extract %1").arg(path));
        else if (isStopped())
            break;
    }
    if (ok && !more && zip.getZipError() != UNZ_OK) {
        setError(Translator::tr("Cannot read archive file %1").arg(m_archivePath));
        ok = false;
    }
    zip.close();
    return ok;
}

bool PackageReader::makeFolder(const QString& target, const QString& relative, QStringList& folders)
{
    if (m_knownFolders.contains(relative))
        return true;
    if (relative.isEmpty()) {
        if (!QDir().mkpath(target))
            return false;
    } else {
        const int slash = relative.lastIndexOf(QLatin1Char('/'));
        if (!makeFolder(target, slash < 0 ? QString() : relative.left(slash), folders))
            return false;
        const QString path = target + QLatin1Char('/') + relative;
        const QFileInfo info(path);
        if (info.isSymLink())
            return false;
        if (!info.exists()) {
            if (!QDir().mkdir(path))
                return false;
            folders.append(path);
        } else if (!info.isDir()) {
            return false;
        }
    }
    m_knownFolders.insert(relative);
    return true;
}

void PackageReader::readDocument(const QString& target, datamodel::Package& package)
{
    const QString dataPath = target + QLatin1Char('/') + cst_data;
    if (!QFileInfo::exists(dataPath)) {
        setError(Translator::tr("Cannot find 'data.json' in archive %1").arg(m_archivePath));
        return;
    }
    QFile data(dataPath);
    if (!data.open(QIODevice::ReadOnly)) {
        setError(Translator::tr("Cannot open 'data.json' in archive %1").arg(m_archivePath));
        return;
    }
    const QByteArray bytes = data.readAll();
    data.close();
    if (!package.fromJson(bytes)) {
        setError(Translator::tr("Cannot read 'data.json' in archive %1 : invalid format ").arg(m_archivePath));
        return;
    }

    package.setName(QFileInfo(m_archivePath).fileName().section(QLatin1Char('.'), 0, 0));
    package.setDirectory(target);
    package.pageList().updateId();

    const QString definitions = target + QLatin1Char('/') + cst_definitions;
    const QString images = target + QLatin1Char('/') + cst_images;
    const QString videos = target + QLatin1Char('/') + cst_videos;
    const QString previews = target + QLatin1Char('/') + cst_preview;

    datamodel::DefinitionList& definitionList = package.definitionList();
    for (int i = 0; i < definitionList.size() && !isStopped(); ++i) {
        datamodel::Definition& definition = definitionList.at(i);
        if (!definition.image().isEmpty())
            definition.setImage(getAbsolutePath(definitions, definition.image()));
    }

    datamodel::PageList& pages = package.pageList();
    for (int i = 0; i < pages.size() && !isStopped(); ++i) {
        datamodel::Page& page = pages.at(i);
        const QString preview =
            page.preview().isEmpty() ? QStringLiteral("preview_%1.jpeg").arg(i) : page.preview();
        page.setPreview(getAbsolutePath(previews, preview));
        if (!page.backgroundImage().isEmpty())
            page.setBackgroundImage(getAbsolutePath(images, page.backgroundImage()));

        datamodel::BlockList& blocks = page.blockList();
        for (int j = 0; j < blocks.size(); ++j) {
            datamodel::Block* block = blocks.at(j);
            if (datamodel::BlockImage* image = block->asBlockImage()) {
                if (!image->image().isEmpty())
                    image->setImage(getAbsolutePath(images, image->image()));
            } else if (datamodel::BlockVideo* video = block->asBlockVideo()) {
                if (!video->video().isEmpty())
                    video->setVideo(getAbsolutePath(videos, video->video()));
            } else if (datamodel::BlockQuiz* quiz = block->asBlockQuiz()) {
                if (!quiz->get_image().isEmpty())
                    quiz->set_image(getAbsolutePath(images, quiz->get_image()));
                if (!quiz->get_video().isEmpty())
                    quiz->set_video(getAbsolutePath(videos, quiz->get_video()));
            }
        }
    }
}

QString PackageReader::getAbsolutePath(const QString& folder, const QString& value) const
{
    QString text = isAbsolute(value) ? lastComponent(value) : value;
    if (isWebReference(text)) {
        // A local file address is a path like any other; the rest stays.
        const QUrl url(text, QUrl::TolerantMode);
        if (!url.isLocalFile())
            return text;
        text = url.toLocalFile();
    }
    // Only a file of the folder itself: no subfolder, no way out of it.
    text = lastComponent(text);
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        return QString();
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + text);
}

} // namespace tesyra::core
