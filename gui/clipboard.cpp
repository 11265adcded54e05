/*
 * Moves blocks, pages, text, URLs, HTML and images between the system clipboard and QML. Blocks
 * pass through a list held here: addBlock() collects clones, writeBlockData() puts the list and
 * its column count on the clipboard as JSON, and readBlockData() replaces both from there. Pages
 * bypass that list and are written and read directly. Blocks and pages read back go through
 * sanitize(), which empties the media references isAcceptedMedia() refuses. Without a platform
 * clipboard, reads give empty results and writes do nothing.
 */
#include "gui/clipboard.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QJsonValue>
#include <QMimeData>
#include <QQmlEngine>
#include <QtDebug>

#include <exception>

#include "common/exception.h"
#include "common/pathtool.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blockvideo.h"

namespace tesyra::gui {

const QString Clipboard::cst_mime_block = QStringLiteral("tesyra/block");
const QString Clipboard::cst_mime_page = QStringLiteral("tesyra/page");

Clipboard::Clipboard(QObject* parent)
    : QObject(parent)
    , m_clipboard(QGuiApplication::clipboard())
{
    // Both platform signals are passed on as this object's own. The selection signal concerns the
    // separate mouse selection of some platforms, while the reads and writes here name
    // QClipboard::Clipboard.
    if (m_clipboard) {
        connect(m_clipboard, &QClipboard::dataChanged, this, &Clipboard::dataChanged);
        connect(m_clipboard, &QClipboard::selectionChanged, this, &Clipboard::selectionChanged);
    }
}

Clipboard::~Clipboard() = default;

QObject* Clipboard::qmlInstance(QQmlEngine*, QJSEngine*)
{
    return new Clipboard(nullptr);
}

QQmlListProperty<datamodel::Block> Clipboard::blockQmlList()
{
    // The property carries a pointer to m_blockList as its data, so the two callbacks read the
    // live list, not a copy. With only a count and an at function, QML can neither append nor
    // clear.
    return QQmlListProperty<datamodel::Block>(this, &m_blockList, &Clipboard::qmlBlockCount, &Clipboard::qmlBlockAt);
}

int Clipboard::qmlBlockCount(QQmlListProperty<datamodel::Block>* property)
{
    return static_cast<datamodel::BlockList*>(property->data)->size();
}

datamodel::Block* Clipboard::qmlBlockAt(QQmlListProperty<datamodel::Block>* property, int index)
{
    auto* list = static_cast<datamodel::BlockList*>(property->data);
    if (index < 0 || index >= list->size())
        return nullptr;
    datamodel::Block* block = list->at(index);
    // The list goes on using the block, so the QML garbage collector must not take it over and
    // delete it.
    QQmlEngine::setObjectOwnership(block, QQmlEngine::CppOwnership);
    return block;
}

datamodel::Block* Clipboard::at(int index)
{
    if (index < 0 || index >= m_blockList.size())
        return nullptr;
    return m_blockList.at(index);
}

// A missing format and an empty payload look alike to the callers: both give an empty array, which
// the two readers take as nothing to read.
QByteArray Clipboard::bytes(const QString& mimeType) const
{
    if (!m_clipboard)
        return QByteArray();
    const QMimeData* data = m_clipboard->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasFormat(mimeType))
        return QByteArray();
    return data->data(mimeType);
}

QString Clipboard::text() const
{
    return m_clipboard ? m_clipboard->text(QClipboard::Clipboard) : QString();
}

bool Clipboard::hasText() const
{
    const QMimeData* data = m_clipboard ? m_clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return data && data->hasText();
}

void Clipboard::setText(QString text)
{
    if (m_clipboard)
        m_clipboard->setText(text, QClipboard::Clipboard);
}

bool Clipboard::hasBlock() const
{
    const QMimeData* data = m_clipboard ? m_clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return data && data->hasFormat(cst_mime_block);
}

bool Clipboard::hasPage() const
{
    const QMimeData* data = m_clipboard ? m_clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return data && data->hasFormat(cst_mime_page);
}

void Clipboard::addBlock(datamodel::Block* block)
{
    if (block)
        m_blockList.push_back(block->clone());
}

void Clipboard::clear()
{
    m_blockList.clear();
    // The count describes the blocks just removed. Left standing, it would be written beside the
    // next blocks, which may come from another grid.
    setColumnCount(0);
}

void Clipboard::setColumnCount(int columnCount)
{
    // The value is corrected before it is compared, so a bad one on an unknown count emits
    // nothing: with m_columnCount at 0, -3 becomes 0 and the method returns.
    if (columnCount < 1 || columnCount > datamodel::Page::cst_max_grid_count)
        columnCount = 0;
    if (m_columnCount == columnCount)
        return;
    m_columnCount = columnCount;
    emit columnCountChanged();
}

void Clipboard::writeBlockData()
{
    if (!m_clipboard)
        return;
    auto* data = new QMimeData;
    // Only a known count is written; where the key is missing, toInt(0) in readBlockData() gives 0
    // again.
    if (m_columnCount > 0) {
        // Readers that do not know "columns" read the blocks alone.
        QJsonObject root;
        root.insert(QStringLiteral("block"), m_blockList.writeArray());
        root.insert(QStringLiteral("columns"), m_columnCount);
        data->setData(cst_mime_block, QJsonDocument(root).toJson(QJsonDocument::Indented));
    } else {
        data->setData(cst_mime_block, m_blockList.toJson(QJsonDocument::Indented));
    }
    // The clipboard takes ownership of data, so it is not deleted here. Its former content is
    // replaced as a whole: a page written earlier is gone once blocks are written.
    m_clipboard->setMimeData(data, QClipboard::Clipboard);
}

void Clipboard::readBlockData()
{
    const QByteArray json = bytes(cst_mime_block);
    if (json.isEmpty())
        return;
    // Read into a scratch list first: the list keeps its blocks unless the
    // whole document is read.
    datamodel::BlockList read;
    // Nothing thrown while parsing may leave this invokable and run into the QML engine. The early
    // return also keeps the old column count beside the old blocks.
    try {
        read.fromJson(json);
    } catch (const std::exception&) {
        return;
    } catch (...) {
        return;
    }
    // References are checked while the blocks are still in the scratch list, before m_blockList
    // takes them.
    for (int i = 0; i < read.size(); ++i)
        sanitize(read.at(i));
    m_blockList = read;
    // The document parsed above; a "columns" that is no whole count of a
    // page's grid is not known.
    setColumnCount(QJsonDocument::fromJson(json).object().value(QStringLiteral("columns")).toInt(0));
}

void Clipboard::writePage(datamodel::Page* page)
{
    if (!m_clipboard || !page)
        return;
    auto* data = new QMimeData;
    data->setData(cst_mime_page, page->toJson(QJsonDocument::Indented));
    m_clipboard->setMimeData(data, QClipboard::Clipboard);
}

datamodel::Page* Clipboard::readPage()
{
    const QByteArray json = bytes(cst_mime_page);
    if (json.isEmpty())
        return nullptr;
    auto* page = new datamodel::Page(this);
    bool read = false;
    try {
        read = page->fromJson(json);
    } catch (const std::exception&) {
        read = false;
    } catch (...) {
        read = false;
    }
    // A false result and an exception end alike: the page, perhaps half filled, is deleted and the
    // caller gets null.
    if (!read) {
        delete page;
        return nullptr;
    }
    sanitize(page);
    return page;
}

QList<QUrl> Clipboard::urls() const
{
    const QMimeData* data = m_clipboard ? m_clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return data ? data->urls() : QList<QUrl>();
}

bool Clipboard::hasUrls() const
{
    const QMimeData* data = m_clipboard ? m_clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data || !data->hasUrls())
        return false;
    // One URL that turns into an empty string makes the answer false, however good the others are.
    // urls() does not filter and still returns the whole list.
    const QList<QUrl> list = data->urls();
    for (const QUrl& url : list) {
        if (url.toString().isEmpty())
            return false;
    }
    return true;
}

QString Clipboard::html() const
{
    const QMimeData* data = m_clipboard ? m_clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return data ? data->html() : QString();
}

bool Clipboard::hasHtml() const
{
    const QMimeData* data = m_clipboard ? m_clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return data && data->hasHtml();
}

QVariant Clipboard::imageData() const
{
    const QMimeData* data = m_clipboard ? m_clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return data ? data->imageData() : QVariant();
}

bool Clipboard::hasImage() const
{
    const QMimeData* data = m_clipboard ? m_clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return data && data->hasImage();
}

// Media references -----------------------------------------------------------

bool Clipboard::isAcceptedMedia(const QString& reference)
{
    // An empty reference means no media, so there is nothing to refuse.
    if (reference.isEmpty())
        return true;
    const QUrl url(reference, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.isValid() && !url.host().isEmpty();
    // A file of a course in the private temporary folder, named by its path
    // or a file URL; any other local file would be packed into the course.
    return common::PathTool::GetInstance().isCourseFile(reference);
}

void Clipboard::sanitize(datamodel::Block* block)
{
    if (!block)
        return;
    // At most one branch runs; a block that is none of the three kinds is left as it is.
    if (datamodel::BlockImage* image = block->asBlockImage()) {
        if (!isAcceptedMedia(image->image()))
            image->setImage(QString());
    } else if (datamodel::BlockVideo* video = block->asBlockVideo()) {
        if (!isAcceptedMedia(video->video()))
            video->setVideo(QString());
    } else if (datamodel::BlockQuiz* quiz = block->asBlockQuiz()) {
        // A quiz holds two references, each judged on its own, so a refused image does not cost
        // the quiz its video.
        if (!isAcceptedMedia(quiz->get_image()))
            quiz->set_image(QString());
        if (!isAcceptedMedia(quiz->get_video()))
            quiz->set_video(QString());
    }
}

void Clipboard::sanitize(datamodel::Page* page)
{
    if (!page)
        return;
    if (!isAcceptedMedia(page->backgroundImage()))
        page->setBackgroundImage(QString());
    if (!isAcceptedMedia(page->preview()))
        page->setPreview(QString());
    // The blocks go through the other overload, so media in a pasted page meets the same test as
    // media in pasted blocks.
    datamodel::BlockList& blocks = page->blockList();
    for (int i = 0; i < blocks.size(); ++i)
        sanitize(blocks.at(i));
}

} // namespace tesyra::gui
