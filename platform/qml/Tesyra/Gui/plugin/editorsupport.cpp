/*
 * Gives QML the editing services it cannot reach itself: clipboard rich text, new and copied
 * blocks, course media folders, checks of chosen media, and the state of an undo stack. The object
 * holds no state of its own, so results depend on the arguments, the clipboard and the disk.
 * Failures come back as an empty string, null, false or -1. The media checks return short reason
 * words, where an empty string means the file passed. Importing does not run those checks itself,
 * so a caller that wants them asks first and imports afterwards.
 */
#include "editorsupport.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QQmlEngine>
#include <QUrl>

#include "common/pathtool.h"
#include "common/safename.h"
#include "contentsupport.h"
#include "datamodel/block.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blocklink.h"
#include "datamodel/blocklist.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "datamodel/imagebounds.h"
#include "datamodel/page.h"
#include "datamodel/tesyrapath.h"
#include "gui/editorbounds.h"
#include "gui/undostack.h"

namespace tesyra::gui::qml {

namespace {

// The one list behind both the folders that get created and the folder names an import accepts, so
// a name added here takes effect in both.
const QStringList& mediaFolders()
{
    static const QStringList folders = { QStringLiteral("resources"), QStringLiteral("definitions"),
                                         QStringLiteral("images"), QStringLiteral("videos"),
                                         QStringLiteral("preview") };
    return folders;
}

// A plain file name for a copy: accents removed, spaces made underscores,
// anything that could act as a path step dropped.
QString plainName(const QFileInfo& source)
{
    // Only the last dot splits off the suffix: "my clip.v2.mp4" has the base "my clip.v2" and
    // becomes "my_clip.v2.mp4".
    QString base = common::PathTool::GetInstance().removeAccents(source.completeBaseName());
    base.replace(QLatin1Char(' '), QLatin1Char('_'));
    base.remove(QLatin1Char('/'));
    base.remove(QLatin1Char('\\'));
    // Tested after the removals, since they can empty the base. A source named ".png" has no base
    // at all and becomes "file.png".
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        base = QStringLiteral("file");
    const QString suffix = source.suffix();
    return suffix.isEmpty() ? base : base + QLatin1Char('.') + suffix;
}

// Whether two files hold the same bytes.
bool sameContent(const QString& first, const QString& second)
{
    QFile a(first);
    QFile b(second);
    // Comparing sizes first settles most differing files without reading them.
    if (a.size() != b.size() || !a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 chunk = 256 * 1024;
    while (!a.atEnd()) {
        const QByteArray left = a.read(chunk);
        // An empty read before the end means the read failed. Counting that as different also
        // keeps the loop from running on without progress.
        if (left.isEmpty() || left != b.read(chunk))
            return false;
    }
    return b.atEnd();
}

} // namespace

EditorSupport::EditorSupport(QObject* parent)
    : QObject(parent)
{
}

QVariantMap EditorSupport::textBounds() const
{
    return {
        { QStringLiteral("minFontSize"), cst_minFontPointSize },
        { QStringLiteral("maxFontSize"), cst_maxFontPointSize },
        { QStringLiteral("minWordSpacing"), cst_minWordSpacing },
        { QStringLiteral("maxWordSpacing"), cst_maxWordSpacing },
        { QStringLiteral("minLetterSpacing"), cst_minLetterSpacing },
        { QStringLiteral("maxLetterSpacing"), cst_maxLetterSpacing },
        { QStringLiteral("minLineHeight"), cst_minLineHeight },
        { QStringLiteral("maxLineHeight"), cst_maxLineHeight },
    };
}

QString EditorSupport::clipboardHtml(bool selection) const
{
    // The clipboard keeps ownership of this object, so it is only read here and not kept.
    const QMimeData* data =
        QGuiApplication::clipboard()->mimeData(selection ? QClipboard::Selection : QClipboard::Clipboard);
    if (!data)
        return QString();
    if (data->hasHtml())
        return data->html();
    const QString richText = QStringLiteral("application/x-qrichtext");
    if (data->hasFormat(richText)) {
        // Qt's form is UTF-8 and keeps its spaces.
        return QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />") + QString::fromUtf8(data->data(richText));
    }
    return QString();
}

QString EditorSupport::clipboardText(bool selection) const
{
    return QGuiApplication::clipboard()->text(selection ? QClipboard::Selection : QClipboard::Clipboard);
}

int EditorSupport::maxGridCount() const
{
    return datamodel::Page::cst_max_grid_count;
}

QObject* EditorSupport::qmlInstance(QQmlEngine*, QJSEngine*)
{
    return new EditorSupport();
}

datamodel::Block* EditorSupport::copyBlock(datamodel::Block* block) const
{
    if (!block)
        return nullptr;
    datamodel::Block* copy = block->clone();
    // With this ownership the engine deletes the copy once no script refers to it and it has no
    // parent. C++ code that stores the block must therefore give it a parent or take the ownership
    // back.
    if (copy)
        QQmlEngine::setObjectOwnership(copy, QQmlEngine::JavaScriptOwnership);
    return copy;
}

datamodel::Block* EditorSupport::newBlock(const QString& type) const
{
    datamodel::Block* block = nullptr;
    if (type == QLatin1String("text"))
        block = new datamodel::BlockText();
    else if (type == QLatin1String("image"))
        block = new datamodel::BlockImage();
    else if (type == QLatin1String("video"))
        block = new datamodel::BlockVideo();
    else if (type == QLatin1String("link"))
        block = new datamodel::BlockLink();
    else if (type == QLatin1String("input_text"))
        block = new datamodel::BlockInputText();
    else if (type == QLatin1String("quiz"))
        block = new datamodel::BlockQuiz();
    else
        return nullptr;
    block->resetId();
    QQmlEngine::setObjectOwnership(block, QQmlEngine::JavaScriptOwnership);
    return block;
}

void EditorSupport::renewIds(datamodel::Page* page) const
{
    if (!page)
        return;
    page->resetId();
    page->setDatabaseId(-1);
    datamodel::BlockList& blocks = page->blockList();
    for (int i = 0; i < blocks.size(); ++i) {
        blocks.at(i)->resetId();
        blocks.at(i)->setDatabaseId(-1);
    }
}

QString EditorSupport::packageFolder(const QString& name) const
{
    // Checked before the join, because a name with ".." steps would let cleanPath lead out of the
    // temporary folder.
    if (!common::isSafePathComponent(name))
        return QString();
    const QString folder = QDir::cleanPath(datamodel::TesyraPath::getTempPath() + QLatin1Char('/') + name);
    // A folder that already exists is accepted too, so the same name gives the same folder again
    // with whatever it holds.
    return prepareFolder(folder) ? folder : QString();
}

bool EditorSupport::prepareFolder(const QString& directory) const
{
    if (directory.isEmpty())
        return false;
    QDir dir(directory);
    // mkpath also creates the course folder itself if needed and succeeds for folders already
    // there, so a repeated call does no harm. After a failure, the folders made before it stay.
    for (const QString& folder : mediaFolders()) {
        if (!dir.mkpath(folder))
            return false;
    }
    return true;
}

QString EditorSupport::imageProblem(const QString& source) const
{
    const QFileInfo file(localPath(source));
    if (!file.isFile() || !file.isReadable())
        return QStringLiteral("missing");
    if (file.size() == 0)
        return QStringLiteral("empty");
    QImageReader reader(file.absoluteFilePath());
    if (!reader.canRead())
        return QStringLiteral("format");
    // The bounds are checked before the decode below, so an oversized picture is refused without
    // spending memory on its pixels. There is no default: a new verdict without its own case would
    // go on to the decode as if it fitted.
    switch (datamodel::checkImageFile(file.absoluteFilePath())) {
    case datamodel::ImageVerdict::Fits:
        break;
    case datamodel::ImageVerdict::Large:
        return QStringLiteral("large");
    case datamodel::ImageVerdict::Outside:
        return QStringLiteral("outside");
    case datamodel::ImageVerdict::Unknown:
        return QStringLiteral("format");
    }
    // Decoding finds damage that the header does not show. It reads the first image only, so later
    // frames of an animation are not tried.
    if (reader.read().isNull())
        return QStringLiteral("damaged");
    return QString();
}

QString EditorSupport::videoProblem(const QString& source) const
{
    const QFileInfo file(localPath(source));
    if (!file.exists())
        return QStringLiteral("missing");
    if (!file.isFile())
        return QStringLiteral("folder");
    QFile video(file.absoluteFilePath());
    // Opening the file is the real test of access, and the handle then serves for the size and the
    // first bytes.
    if (!video.open(QIODevice::ReadOnly))
        return QStringLiteral("unreadable");
    if (video.size() == 0)
        return QStringLiteral("empty");
    // 16 bytes are enough, as the longest signature checked ends at byte 12.
    return videoContainer(video.read(16)).isEmpty() ? QStringLiteral("format") : QString();
}

QString EditorSupport::videoContainer(const QByteArray& head)
{
    if (head.startsWith("OggS"))
        return QStringLiteral("ogg");
    // An EBML header.
    if (head.startsWith("\x1a\x45\xdf\xa3"))
        return QStringLiteral("matroska");
    // RIFF is shared by other formats, such as WAV, so the form type in bytes 8 to 11 decides;
    // bytes 4 to 7 hold a length and are skipped.
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "AVI ")
        return QStringLiteral("avi");
    // The first box of an ISO media or QuickTime file: its size (0 to the
    // end, 1 for a 64-bit size, else at least its own 8 bytes) and type.
    if (head.size() >= 8) {
        // The size is big-endian. Each byte goes through quint8 first, because a signed char of
        // 0x80 or more would spread its sign over the higher bits. Example: 00 00 00 18 followed
        // by "ftyp" gives size 24 and type "ftyp", so the answer is "mp4".
        const quint32 size = (quint32(quint8(head.at(0))) << 24) | (quint32(quint8(head.at(1))) << 16)
                             | (quint32(quint8(head.at(2))) << 8) | quint32(quint8(head.at(3)));
        const QByteArray type = head.mid(4, 4);
        static const char* const types[] = { "ftyp", "moov", "mdat", "free", "skip", "wide", "pnot" };
        if (size == 0 || size == 1 || size >= 8) {
            for (const char* known : types) {
                if (type == known)
                    return QStringLiteral("mp4");
            }
        }
    }
    return QString();
}

QString EditorSupport::localPath(const QString& source) const
{
    if (source.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(source).toLocalFile();
    return source;
}

bool EditorSupport::setUndoLimit(QObject* stack, int limit) const
{
    auto* undo = qobject_cast<gui::UndoStack*>(stack);
    if (!undo)
        return false;
    undo->setUndoLimit(limit);
    // Reading the limit back tells whether the stack took it. It is also true when the stack
    // already had this limit.
    return undo->undoLimit() == limit;
}

int EditorSupport::undoLimit(QObject* stack) const
{
    auto* undo = qobject_cast<gui::UndoStack*>(stack);
    return undo ? undo->undoLimit() : -1;
}

int EditorSupport::undoIndex(QObject* stack) const
{
    auto* undo = qobject_cast<gui::UndoStack*>(stack);
    return undo ? undo->index() : -1;
}

int EditorSupport::undoCount(QObject* stack) const
{
    auto* undo = qobject_cast<gui::UndoStack*>(stack);
    return undo ? undo->count() : -1;
}

bool EditorSupport::isMacroStep(QObject* stack, int index) const
{
    auto* undo = qobject_cast<gui::UndoStack*>(stack);
    // A wrong or null object and a null step both end in false.
    const gui::UndoCommand* step = undo ? undo->command(index) : nullptr;
    return step && step->childCount() > 0;
}

bool EditorSupport::fileExists(const QString& path) const
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString EditorSupport::importFile(const QString& directory, const QString& folder, const QString& source) const
{
    // Accepting only listed names keeps a folder such as "../x" from leading the copy out of the
    // course.
    if (directory.isEmpty() || !mediaFolders().contains(folder))
        return QString();
    const QFileInfo file(localPath(source));
    if (!file.isFile() || !file.isReadable())
        return QString();
    const QString targetFolder = QDir::cleanPath(directory + QLatin1Char('/') + folder);
    // Must come before the comparison below, since canonicalFilePath is empty for a folder that
    // does not exist.
    if (!QDir().mkpath(targetFolder))
        return QString();
    const QString origin = file.canonicalFilePath();
    // Both sides have their links resolved, so one folder reached by two paths still matches. A
    // link in the media folder to a file elsewhere does not match, and that file is copied in.
    if (QFileInfo(origin).absolutePath() == QFileInfo(targetFolder).canonicalFilePath())
        return origin;

    const QString name = plainName(file);
    const QFileInfo plain(name);
    QString candidate = targetFolder + QLatin1Char('/') + name;
    // Tries names until one is free or already holds the same bytes. For "Photo 1.png" these are
    // "Photo_1.png", "Photo_1_1.png", "Photo_1_2.png" and so on.
    for (int number = 1; QFileInfo::exists(candidate); ++number) {
        const QFileInfo taken(candidate);
        // A link is passed over even when its bytes match, because the content it shows lies
        // elsewhere and is not the course's own copy.
        if (taken.isFile() && !taken.isSymLink() && sameContent(origin, candidate))
            return taken.absoluteFilePath();
        const QString numbered =
            plain.suffix().isEmpty()
                ? QStringLiteral("%1_%2").arg(plain.completeBaseName()).arg(number)
                : QStringLiteral("%1_%2.%3").arg(plain.completeBaseName()).arg(number).arg(plain.suffix());
        candidate = targetFolder + QLatin1Char('/') + numbered;
    }
    // QFile::copy does not overwrite, so a file that takes this name after the loop makes the
    // import fail rather than be lost.
    if (!QFile::copy(origin, candidate))
        return QString();
    // The copy belongs to the course: its owner's only, writable whatever
    // the source was.
    QFile::setPermissions(candidate, QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    return candidate;
}

} // namespace tesyra::gui::qml
