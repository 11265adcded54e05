#include "core/packagewriter.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>

#include <quazip/JlCompress.h>

#include <cstdio>

#include "common/logmanager.h"
#include "common/pathtool.h"
#include "common/translator.h"
#include "core/packagereader.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blockvideo.h"

namespace tesyra::core {

using common::LogManager;

QMutex PackageWriter::s_mutex;

PackageWriter::PackageWriter(const QString& archivePath, const datamodel::Package& package, QThread* parent)
    : QThread(parent)
    , m_archivePath(archivePath)
    , m_package(package)
{
}

PackageWriter::~PackageWriter() = default;

void PackageWriter::stop()
{
    QMutexLocker locker(&s_mutex);
    m_stopped = true;
}

bool PackageWriter::isStopped() const
{
    QMutexLocker locker(&s_mutex);
    return m_stopped;
}

bool PackageWriter::getResult() const
{
    QMutexLocker locker(&s_mutex);
    return m_result;
}

QString PackageWriter::getError() const
{
    QMutexLocker locker(&s_mutex);
    return m_error;
}

datamodel::Package PackageWriter::getPackage() const
{
    QMutexLocker locker(&s_mutex);
    return m_package;
}

void PackageWriter::fail(const QString& error)
{
    QMutexLocker locker(&s_mutex);
    m_result = false;
    if (m_error.isEmpty())
        m_error = error;
}

QString PackageWriter::copyFile(const QString& folder, const QString& value)
{
    QString local = value;
    if (PackageReader::isWebReference(value))
        local = QUrl(value, QUrl::TolerantMode).toLocalFile();
    const QFileInfo source(local);
    if (local.isEmpty() || !source.isFile())
        return value;

    const QString key = source.canonicalFilePath();
    QHash<QString, QString>& names = m_copied[folder];
    const auto known = names.constFind(key);
    if (known != names.constEnd())
        return known.value();

    QString base = common::PathTool::GetInstance().removeAccents(source.baseName()).replace(QLatin1Char(' '),
                                                                                           QLatin1Char('_'));
    if (base.isEmpty())
        base = QStringLiteral("file");
    const QString suffix = source.suffix();
    // Another file that cleans to the same name gets a name of its own.
    QString name = base + QLatin1Char('.') + suffix;
    for (int n = 1; QFileInfo::exists(folder + QLatin1Char('/') + name); ++n)
        name = QStringLiteral("%1_%2.%3").arg(base).arg(n).arg(suffix);

    const QString target = folder + QLatin1Char('/') + name;
    if (!QFile::copy(source.absoluteFilePath(), target)) {
        m_copyFailed = true;
        fail(Translator::tr("Cannot copy %1 to %2").arg(source.absoluteFilePath(), target));
        return value;
    }
    names.insert(key, name);
    return name;
}

// A resource keeps its own file name; another file of the same name gets a
// numbered one rather than being lost.
void PackageWriter::copyResource(const QString& folder, const QString& path)
{
    const QFileInfo source(path);
    if (!source.isFile())
        return;
    const QString key = source.canonicalFilePath();
    QHash<QString, QString>& names = m_copied[folder];
    if (names.contains(key))
        return;
    const QString base = source.completeBaseName();
    const QString suffix = source.suffix();
    QString name = source.fileName();
    for (int n = 1; QFileInfo::exists(folder + QLatin1Char('/') + name); ++n)
        name = suffix.isEmpty() ? QStringLiteral("%1_%2").arg(source.fileName()).arg(n)
                                : QStringLiteral("%1_%2.%3").arg(base).arg(n).arg(suffix);
    const QString target = folder + QLatin1Char('/') + name;
    if (!QFile::copy(source.absoluteFilePath(), target)) {
        m_copyFailed = true;
        fail(Translator::tr("Cannot copy %1 to %2").arg(source.absoluteFilePath(), target));
        return;
    }
    names.insert(key, name);
}

// Compresses into a file beside the archive, which then replaces it.
bool PackageWriter::compress(const QString& folder)
{
    const QFileInfo archive(m_archivePath);
    QTemporaryFile partial(archive.absolutePath() + QLatin1Char('/') + archive.fileName()
                           + QStringLiteral(".XXXXXX.part"));
    if (!partial.open())
        return false;
    partial.close();
    if (!JlCompress::compressDir(partial.fileName(), folder, true))
        return false;
    const QString target = archive.absoluteFilePath();
    if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(target);
        if (!QFile::rename(partial.fileName(), target))
            return false;
    }
    partial.setAutoRemove(false);
    return true;
}

void PackageWriter::run()
{
    QElapsedTimer timer;
    timer.start();
    {
        QMutexLocker locker(&s_mutex);
        m_result = false;
        m_error.clear();
    }
    m_copied.clear();
    m_copyFailed = false;
    datamodel::Package package = getPackage();

    // A staging folder of this writer alone, removed at the end.
    QTemporaryDir staging(common::PathTool::GetInstance().getTempPath() + QLatin1Char('/')
                          + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral("-XXXXXX"));
    if (!staging.isValid()) {
        fail(Translator::tr("Cannot create folder %1").arg(common::PathTool::GetInstance().getTempPath()));
    } else {
        const QDir dir(staging.path());
        for (const QString& media : { PackageReader::cst_resources, PackageReader::cst_definitions,
                                      PackageReader::cst_images, PackageReader::cst_videos,
                                      PackageReader::cst_preview })
            dir.mkpath(media);
        const QString resources = dir.filePath(PackageReader::cst_resources);
        const QString definitions = dir.filePath(PackageReader::cst_definitions);
        const QString images = dir.filePath(PackageReader::cst_images);
        const QString videos = dir.filePath(PackageReader::cst_videos);
        const QString previews = dir.filePath(PackageReader::cst_preview);

        const QStringList resourceList = package.resourcesList();
        for (const QString& resource : resourceList) {
            if (isStopped())
                break;
            copyResource(resources, resource);
        }
        datamodel::DefinitionList& definitionList = package.definitionList();
        for (int i = 0; i < definitionList.size() && !isStopped(); ++i) {
            datamodel::Definition& definition = definitionList.at(i);
            if (!definition.image().isEmpty())
                definition.setImage(copyFile(definitions, definition.image()));
        }
        datamodel::PageList& pages = package.pageList();
        for (int i = 0; i < pages.size() && !isStopped(); ++i) {
            datamodel::Page& page = pages.at(i);
            if (!page.preview().isEmpty() && QFileInfo(page.preview()).isFile())
                page.setPreview(copyFile(previews, page.preview()));
            else
                page.setPreview(QString());
            if (!page.backgroundImage().isEmpty())
                page.setBackgroundImage(copyFile(images, page.backgroundImage()));
            datamodel::BlockList& blocks = page.blockList();
            for (int b = 0; b < blocks.size() && !isStopped(); ++b) {
                datamodel::Block* block = blocks.at(b);
                if (datamodel::BlockImage* image = block->asBlockImage()) {
                    if (!image->image().isEmpty())
                        image->setImage(copyFile(images, image->image()));
                } else if (datamodel::BlockVideo* video = block->asBlockVideo()) {
                    if (!video->video().isEmpty())
                        video->setVideo(copyFile(videos, video->video()));
                } else if (datamodel::BlockQuiz* quiz = block->asBlockQuiz()) {
                    if (!quiz->get_image().isEmpty())
                        quiz->set_image(copyFile(images, quiz->get_image()));
                    if (!quiz->get_video().isEmpty())
                        quiz->set_video(copyFile(videos, quiz->get_video()));
                }
            }
        }

        if (!isStopped() && !m_copyFailed) {
            const QString dataPath = dir.filePath(PackageReader::cst_data_file);
            QFile data(dataPath);
            if (!data.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                fail(Translator::tr("Cannot open file %1 in write mode").arg(dataPath));
            } else {
                const QByteArray document = package.toJson(QJsonDocument::Indented);
                const bool written = data.write(document) == document.size();
                data.close();
                if (written && compress(staging.path())) {
                    {
                        QMutexLocker locker(&s_mutex);
                        m_result = true;
                    }
                    LogManager::GetInstance().benchmarkLog(QStringLiteral("Write %1 in %2 ms")
                                                               .arg(QFileInfo(m_archivePath).completeBaseName())
                                                               .arg(timer.elapsed()),
                                                           LogManager::cst_log_app_name);
                } else {
                    fail(Translator::tr("Cannot compress directory %1 to %2").arg(staging.path(), m_archivePath));
                }
            }
        }
    }
    {
        QMutexLocker locker(&s_mutex);
        m_package = package;
    }
    if (!isStopped())
        emit written();
}

} // namespace tesyra::core
