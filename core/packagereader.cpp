#include "core/packagereader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <quazip/JlCompress.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include "common/logmanager.h"
#include "common/translator.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blockvideo.h"

namespace tesyra::core {

using common::LogManager;

QMutex PackageReader::s_mutex;

const QString PackageReader::cst_resources = QStringLiteral("resources");
const QString PackageReader::cst_definitions = QStringLiteral("definitions");
const QString PackageReader::cst_images = QStringLiteral("images");
const QString PackageReader::cst_videos = QStringLiteral("videos");
const QString PackageReader::cst_preview = QStringLiteral("preview");
const QString PackageReader::cst_data_file = QStringLiteral("data.json");

namespace {

const qint64 cst_copy_buffer = 256 * 1024;

// Windows drive or network paths, which are not absolute for QDir elsewhere.
bool isForeignAbsolute(const QString& path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[/\\\\]"));
    return path.startsWith(QLatin1String("\\\\")) || drive.match(path).hasMatch();
}

QString lastComponent(const QString& path)
{
    const int slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? path : path.mid(slash + 1);
}

// An entry name that stays inside the folder it is unpacked into: relative,
// without "." or ".." components.
bool isSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || isForeignAbsolute(name))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    }
    return true;
}

bool extractCurrent(QuaZip& zip, const QString& target, bool isFolder)
{
    if (isFolder)
        return QDir().mkpath(target);
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    QuaZipFile in(&zip);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray buffer(int(cst_copy_buffer), Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), cst_copy_buffer);
        if (read < 0)
            return false;
        if (read == 0)
            break;
        if (out.write(buffer.constData(), read) != read)
            return false;
    }
    in.close();
    // A damaged entry shows as a CRC error once it has been read through.
    return in.getZipError() == UNZ_OK && out.error() == QFileDevice::NoError;
}

} // namespace

PackageReader::PackageReader(const QString& archivePath, const QString& destination, QThread* parent)
    : QThread(parent)
    , m_archivePath(archivePath)
    , m_destination(destination)
{
}

PackageReader::~PackageReader() = default;

bool PackageReader::isWebReference(const QString& value)
{
    return value.startsWith(QLatin1String("data:image")) || value.startsWith(QLatin1String("www."))
        || value.startsWith(QLatin1String("http")) || value.startsWith(QLatin1String("ftp"))
        || value.contains(QLatin1String("://")) || value.endsWith(QLatin1String(".com"));
}

void PackageReader::stop()
{
    QMutexLocker locker(&s_mutex);
    m_stopped = true;
}

bool PackageReader::isStopped() const
{
    QMutexLocker locker(&s_mutex);
    return m_stopped;
}

bool PackageReader::getResult() const
{
    QMutexLocker locker(&s_mutex);
    return m_result;
}

QString PackageReader::getError() const
{
    QMutexLocker locker(&s_mutex);
    return m_error;
}

datamodel::Package PackageReader::getPackage() const
{
    QMutexLocker locker(&s_mutex);
    return m_package;
}

void PackageReader::setOutcome(bool result, const QString& error)
{
    QMutexLocker locker(&s_mutex);
    m_result = result;
    m_error = error;
}

QString PackageReader::getAbsolutePath(const QString& folder, const QString& value) const
{
    QString text = value;
    if (QDir::isAbsolutePath(text) || isForeignAbsolute(text))
        text = lastComponent(text);
    if (isWebReference(text))
        return text;
    // The reference resolves inside the folder; one that would leave it keeps
    // only its file name.
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    QString path = QDir::cleanPath(base + QLatin1Char('/') + QString(text).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (!path.startsWith(base + QLatin1Char('/'))) {
        const QString name = lastComponent(text);
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return QString();
        path = base + QLatin1Char('/') + name;
    }
    return QDir::toNativeSeparators(path);
}

void PackageReader::run()
{
    QElapsedTimer timer;
    timer.start();
    // A stop asked before the thread got here still counts.
    setOutcome(false, QString());
    datamodel::Package package;
    package.clean();

    const QString folder = QDir::cleanPath(QDir(m_destination).absolutePath());
    QStringList extracted;
    QuaZip zip(m_archivePath);
    bool ok = false;
    if (!zip.open(QuaZip::mdUnzip)) {
        // The zip library refuses an archive made of its end record alone.
        QFile file(m_archivePath);
        if (file.open(QIODevice::ReadOnly) && file.size() < 1024 && file.read(4) == QByteArray("PK\x05\x06", 4))
            setOutcome(false, Translator::tr("Archive %1 is empty").arg(m_archivePath));
        else
            setOutcome(false, Translator::tr("Cannot open archive file %1").arg(m_archivePath));
    } else {
        if (!zip.goToFirstFile()) {
            setOutcome(false, Translator::tr("Archive %1 is empty").arg(m_archivePath));
        } else {
            ok = true;
            setOutcome(true, QString());
            // One pass over the archive, extracting each entry where it stands.
            do {
                QuaZipFileInfo64 info;
                if (!zip.getCurrentFileInfo(&info))
                    continue;
                QString name = info.name;
                name.replace(QLatin1Char('\\'), QLatin1Char('/'));
                if (info.isSymbolicLink() || !isSafeEntryName(name))
                    continue;
                const QString target = QDir::cleanPath(folder + QLatin1Char('/') + name);
                if (!target.startsWith(folder + QLatin1Char('/')))
                    continue;
                extracted << target;
                if (!extractCurrent(zip, target, name.endsWith(QLatin1Char('/')))) {
                    ok = false;
                    setOutcome(false, Translator::tr("Cannot extract %1").arg(target));
                }
            } while (ok && !isStopped() && zip.goToNextFile());
        }
        zip.close();
    }

    if (!ok || isStopped()) {
        QStringList files;
        for (const QString& path : qAsConst(extracted)) {
            if (QFileInfo(path).isFile())
                files << path;
        }
        JlCompress::removeFile(files);
    } else {
        const QDir dir(folder);
        if (dir.exists(cst_resources)) {
            const QFileInfoList entries =
                QDir(dir.filePath(cst_resources)).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QFileInfo& entry : entries)
                package.resourcesList().append(QDir::toNativeSeparators(entry.absoluteFilePath()));
        }
        for (const QString& media : { cst_definitions, cst_images, cst_videos, cst_preview })
            dir.mkpath(media);

        const QString dataPath = dir.filePath(cst_data_file);
        QFile data(dataPath);
        if (!data.exists()) {
            setOutcome(false, Translator::tr("Cannot find 'data.json' in archive %1").arg(m_archivePath));
        } else if (!data.open(QIODevice::ReadOnly)) {
            setOutcome(false, Translator::tr("Cannot open 'data.json' in archive %1").arg(m_archivePath));
        } else if (!package.fromJson(data.readAll())) {
            setOutcome(false,
                       Translator::tr("Cannot read 'data.json' in archive %1 : invalid format ").arg(m_archivePath));
        } else {
            package.setName(QFileInfo(m_archivePath).baseName());
            package.setDirectory(folder);
            package.pageList().updateId();

            const QString definitions = dir.filePath(cst_definitions);
            const QString images = dir.filePath(cst_images);
            const QString videos = dir.filePath(cst_videos);
            const QString previews = dir.filePath(cst_preview);
            datamodel::DefinitionList& definitionList = package.definitionList();
            for (int i = 0; i < definitionList.size() && !isStopped(); ++i) {
                datamodel::Definition& definition = definitionList.at(i);
                if (!definition.image().isEmpty())
                    definition.setImage(getAbsolutePath(definitions, definition.image()));
            }
            datamodel::PageList& pages = package.pageList();
            for (int i = 0; i < pages.size() && !isStopped(); ++i) {
                datamodel::Page& page = pages.at(i);
                page.setPreview(getAbsolutePath(previews, page.preview().isEmpty()
                                                              ? QStringLiteral("preview_%1.jpeg").arg(i)
                                                              : page.preview()));
                if (!page.backgroundImage().isEmpty())
                    page.setBackgroundImage(getAbsolutePath(images, page.backgroundImage()));
                datamodel::BlockList& blocks = page.blockList();
                for (int b = 0; b < blocks.size(); ++b) {
                    datamodel::Block* block = blocks.at(b);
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
    }

    {
        QMutexLocker locker(&s_mutex);
        m_package = package;
    }
    LogManager::GetInstance().benchmarkLog(QStringLiteral("Read %1 in %2 ms")
                                               .arg(QFileInfo(m_archivePath).completeBaseName())
                                               .arg(timer.elapsed()),
                                           LogManager::cst_log_app_name);
}

} // namespace tesyra::core
