#pragma once

#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QString>
#include <QUrl>
#include <QVariant>

#include "datamodel/block.h"
#include "datamodel/blocklist.h"
#include "datamodel/page.h"
#include "gui/gui_global.h"

class QClipboard;
class QJSEngine;
class QQmlEngine;

namespace tesyra::gui {

// The system clipboard for the pages: text, HTML, URLs and images as the
// platform offers them, and blocks and pages under the program's own mime
// types, so that editors, also of two running programs, exchange them.
// Whatever is read from the clipboard may come from any program: data that
// is not ours is ignored, and media paths in it are kept only as web
// addresses or files of a course folder in the private temporary folder.
class TESYRA_GUI_EXPORT Clipboard : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tesyra::datamodel::BlockList blockList READ blockList)
    Q_PROPERTY(QQmlListProperty<tesyra::datamodel::Block> blockQmlList READ blockQmlList)
    // The columns of the grid the blocks' cells are numbered on (their
    // page's), so a paste can keep each block's width and height; 0 when
    // not known. Written with the blocks ("columns" beside "block") and read
    // back with them.
    Q_PROPERTY(int columnCount READ columnCount WRITE setColumnCount NOTIFY columnCountChanged)

public:
    static const QString cst_mime_block; // "tesyra/block"
    static const QString cst_mime_page; // "tesyra/page"

    explicit Clipboard(QObject* parent = nullptr);
    ~Clipboard() override;

    // A new clipboard for each QML engine, which owns it.
    static QObject* qmlInstance(QQmlEngine* engine, QJSEngine* scriptEngine);

    const datamodel::BlockList& blockList() const { return m_blockList; }
    QQmlListProperty<datamodel::Block> blockQmlList();
    int count() const { return m_blockList.size(); }
    datamodel::Block* at(int index);
    int columnCount() const { return m_columnCount; }
    // Counts outside the grid a page holds count as not known (0).
    void setColumnCount(int columnCount);

    Q_INVOKABLE QString text() const;
    Q_INVOKABLE bool hasText() const;
    Q_INVOKABLE void setText(QString text);
    Q_INVOKABLE bool hasBlock() const;
    Q_INVOKABLE void addBlock(tesyra::datamodel::Block* block);
    Q_INVOKABLE void writeBlockData();
    Q_INVOKABLE void readBlockData();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void writePage(tesyra::datamodel::Page* page);
    // A new page whose parent is this clipboard (the caller may destroy it),
    // or null when the clipboard holds no readable page.
    Q_INVOKABLE tesyra::datamodel::Page* readPage();
    Q_INVOKABLE bool hasPage() const;
    Q_INVOKABLE QList<QUrl> urls() const;
    Q_INVOKABLE bool hasUrls() const;
    Q_INVOKABLE QString html() const;
    Q_INVOKABLE bool hasHtml() const;
    Q_INVOKABLE QVariant imageData() const;
    Q_INVOKABLE bool hasImage() const;

    // Empties every media reference of block that is neither a web address
    // nor a file of a course folder in the private temporary folder.
    static void sanitize(datamodel::Block* block);
    static void sanitize(datamodel::Page* page);
    static bool isAcceptedMedia(const QString& reference);

signals:
    void selectionChanged();
    void dataChanged();
    void columnCountChanged();

private:
    static int qmlBlockCount(QQmlListProperty<datamodel::Block>* property);
    static datamodel::Block* qmlBlockAt(QQmlListProperty<datamodel::Block>* property, int index);
    QByteArray bytes(const QString& mimeType) const;

    QClipboard* m_clipboard = nullptr;
    datamodel::BlockList m_blockList;
    int m_columnCount = 0;
};

} // namespace tesyra::gui
