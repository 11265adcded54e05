#include "core/packagewriter.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QUrl>

#include "common/logmanager.h"
#include "common/pathtool.h"
#include "common/savefile.h"
#include "common/translator.h"
#include "core/webaddress.h"
#include "core/ziparchive.h"
#include "datamodel/packagetextwriter.h"

namespace tesyra::core {

namespace {

// name with "_<number>" before its first ".".
QString numberedName(const QString& name, int number)
{
    const int dot = name.indexOf(QLatin1Char('.'));
    const QString tag = QStringLiteral("_%1").arg(number);
    return dot < 0 ? name + tag : name.left(dot) + tag + name.mid(dot);
}

// Packs folder below root: its own entry (not for root), its folders, then
// its files, each list by name.
bool packFolder(ZipWriter& zip, const QDir& root, const QString& folder)
{
    if (folder != root.path() && !zip.addFolder(root.relativeFilePath(folder) + QLatin1Char('/'), folder))
        return false;
    const QDir dir(folder);
    const QFileInfoList folders = dir.entryInfoList(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& sub : folders) {
        if (!packFolder(zip, root, sub.absoluteFilePath()))
            return false;
    }
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        if (!zip.addFile(root.relativeFilePath(file.absoluteFilePath()), file.absoluteFilePath()))
            return false;
    }
    return true;
}

} // namespace

PackageWriter::PackageWriter(const QString& archivePath, const datamodel::Package& package, QThread* parent)
    : ArchiveTask(parent)
    , m_archivePath(archivePath)
    , m_package(package)
{
}

PackageWriter::~PackageWriter() = default;

void PackageWriter::run()
{
    QElapsedTimer timer;
    timer.start();
    datamodel::Package package;
    beginRun();
    {
        QMutexLocker lock(&m_mutex);
        package = m_package;
    }
    forget();

    // A folder of this writer's own, even when several start in the same
    // millisecond; one left by a killed process goes at the next start.
    QTemporaryDir staging(common::PathTool::GetInstance().stagingFolderPattern());
    const QString root = staging.path();
    if (!staging.isValid()) {
        m_failure = Translator::tr("Cannot create folder %1").arg(root);
    } else {
        for (const QString& folder : { cst_resources, cst_definitions, cst_images, cst_videos, cst_preview }) {
            if (!failed() && !QDir(root).mkdir(folder))
                m_failure = Translator::tr("Cannot create folder %1").arg(root + QDir::separator() + folder);
        }
        if (!failed())
            gather(package);
    }

    bool result = false;
    QString error = m_failure;
    if (!isStopped() && !failed()) {
        const QString dataPath = root + QDir::separator() + cst_data;
        QFile data(dataPath);
        // The folder the package was edited in is of this machine only: a
        // reader takes the folder it unpacks into.
        const QString directory = package.directory();
        package.setDirectory(QString());
        const QByteArray document = datamodel::PackageTextWriter::write(package);
        package.setDirectory(directory);
        if (!data.open(QIODevice::WriteOnly) || data.write(document) != document.size() || !data.flush()) {
            error = Translator::tr("Cannot open file %1 in write mode").arg(dataPath);
        } else {
            data.close();
            if (compress(root)) {
                result = true;
                common::LogManager::GetInstance().benchmarkLog(QStringLiteral("Write %1 in %2 ms")
                                                                   .arg(QFileInfo(m_archivePath).completeBaseName())
                                                                   .arg(timer.elapsed()));
            } else {
                error = Translator::tr("Cannot compress directory %1 to %2").arg(root, m_archivePath);
            }
        }
    }
    setOutcome(result, error);
    {
        QMutexLocker lock(&m_mutex);
        m_package = package;
    }

    staging.remove();
    forget();
    if (!isStopped())
        emit written();
}

void PackageWriter::forget()
{
    m_stored.clear();
    m_origins.clear();
    m_entries.clear();
    m_failure.clear();
    m_courseFolder.clear();
    m_packableFolders.clear();
}

void PackageWriter::gather(datamodel::Package& package)
{
    m_courseFolder = package.directory();
    for (const QString& resource : package.resourcesList()) {
        if (isStopped() || failed())
            return;
        const QFileInfo source(resource);
        if (!source.isFile()) {
            m_failure = Translator::tr("Cannot read file %1").arg(resource);
            return;
        }
        if (isPackable(resource, source))
            store(cst_resources, source, source.fileName());
    }

    datamodel::DefinitionList& definitionList = package.definitionList();
    for (int i = 0; i < definitionList.size(); ++i) {
        if (isStopped() || failed())
            return;
        datamodel::Definition& definition = definitionList.at(i);
        if (!definition.image().isEmpty())
            definition.setImage(copyFile(cst_definitions, definition.image()));
    }

    datamodel::PageList& pages = package.pageList();
    for (int i = 0; i < pages.size(); ++i) {
        if (isStopped() || failed())
            return;
        datamodel::Page& page = pages.at(i);
        if (QFileInfo(page.preview()).isFile())
            page.setPreview(copyFile(cst_preview, page.preview()));
        else
            page.setPreview(QString());
        if (!page.backgroundImage().isEmpty())
            page.setBackgroundImage(copyFile(cst_images, page.backgroundImage()));

        // Once stopped or failed, the rest is left as it is.
        mapBlockMedia(page.blockList(), [&](Media media, const QString& value) {
            if (isStopped() || failed())
                return value;
            return copyFile(media == Media::Image ? cst_images : cst_videos, value);
        });
    }
}

QString PackageWriter::copyFile(const QString& folder, const QString& value)
{
    const QString local = WebAddress::isUrl(value) ? QUrl(value, QUrl::TolerantMode).toLocalFile() : value;
    if (local.isEmpty())
        return value;
    const QFileInfo source(local);
    if (!source.isFile())
        return value;
    // Any other local file stays out of the archive, and so does its name.
    if (!isPackable(local, source))
        return QString();
    QString name =
        common::PathTool::GetInstance().removeAccents(source.baseName()).replace(QLatin1Char(' '), QLatin1Char('_'));
    if (!source.suffix().isEmpty())
        name += QLatin1Char('.') + source.suffix();
    const QString stored = store(folder, source, name);
    return stored.isEmpty() ? value : stored;
}

bool PackageWriter::isPackable(const QString& file, const QFileInfo& info)
{
    const common::PathTool& paths = common::PathTool::GetInstance();
    // A file that is not a link is where its folder is: every such file of
    // one folder gets the answer of the first.
    if (file.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return paths.isCourseFile(file, m_courseFolder);
    if (!info.isAbsolute() || !info.isFile() || info.isSymLink())
        return paths.isCourseFile(file, m_courseFolder);
    const QString folder = info.absolutePath();
    const auto known = m_packableFolders.constFind(folder);
    if (known != m_packableFolders.constEnd())
        return known.value();
    const bool packable = paths.isCourseFile(file, m_courseFolder);
    m_packableFolders.insert(folder, packable);
    return packable;
}

QString PackageWriter::store(const QString& folder, const QFileInfo& source, const QString& name)
{
    // The real file: a link would otherwise be packed as a link.
    const QString origin = source.isSymLink() ? source.canonicalFilePath() : QDir::cleanPath(source.absoluteFilePath());
    if (origin.isEmpty()) {
        m_failure = Translator::tr("Cannot read file %1").arg(source.filePath());
        return QString();
    }
    const QString originKey = folder + QLatin1Char('/') + origin;
    const auto known = m_origins.constFind(originKey);
    if (known != m_origins.constEnd())
        return known.value();
    QString candidate = name;
    for (int number = 1; m_stored.contains((folder + QLatin1Char('/') + candidate).toLower()); ++number)
        candidate = numberedName(name, number);
    const QString entry = folder + QLatin1Char('/') + candidate;
    m_stored.insert(entry.toLower());
    m_origins.insert(originKey, candidate);
    m_entries.append({ origin, entry });
    return candidate;
}

bool PackageWriter::compress(const QString& staging)
{
    // The archive replaces an older one only once it is complete.
    QDir().mkpath(QFileInfo(m_archivePath).absolutePath());
    // Readable by its owner only, as the other files of a user's courses.
    common::SaveFile file(m_archivePath);
    if (!file.open())
        return false;
    // The staging folder holds the document and the media folders; the
    // media come straight from their files, under their staged names.
    ZipWriter zip(file.device());
    const QString root = QDir::cleanPath(QFileInfo(staging).absoluteFilePath());
    bool packed = packFolder(zip, QDir(root), root);
    for (int i = 0; packed && i < m_entries.size() && !isStopped(); ++i)
        packed = zip.addFile(m_entries.at(i).second, m_entries.at(i).first);
    if (!packed || isStopped() || !zip.finish()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace tesyra::core
