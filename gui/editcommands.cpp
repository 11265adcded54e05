#include "gui/editcommands.h"

#include <QQuickItem>

#include "common/translator.h"
#include "datamodel/block.h"
#include "datamodel/page.h"

namespace tesyra::gui {

namespace {

QVariant blockValue(datamodel::Block* block)
{
    return QVariant::fromValue<datamodel::Block*>(block);
}

QVariant pageValue(datamodel::Page* page)
{
    return QVariant::fromValue<datamodel::Page*>(page);
}

QString typeOf(const datamodel::Block* block)
{
    return block ? block->type() : QString();
}

QString nameOf(const datamodel::Page* page)
{
    return page ? page->name() : QString();
}

datamodel::Block* copyOf(const datamodel::Block* block)
{
    return block ? block->clone() : nullptr;
}

datamodel::Page* copyOf(const datamodel::Page* page)
{
    return page ? page->clone() : nullptr;
}

int idOf(const datamodel::Block* block)
{
    return block ? block->id() : -1;
}

} // namespace

// Blocks --------------------------------------------------------------------

BlockAddCommand::BlockAddCommand(QQuickItem* item, int pageId, const datamodel::Block* block)
    : UndoCommand(item, Translator::tr("add block %1").arg(typeOf(block)))
    , m_pageId(pageId)
    , m_block(copyOf(block))
{
    keepCppOwnership(m_block);
}

BlockAddCommand::~BlockAddCommand()
{
    delete m_block;
}

void BlockAddCommand::redo()
{
    callItem("addBlock", m_pageId, blockValue(m_block));
}

void BlockAddCommand::undo()
{
    callItem("removeBlock", m_pageId, idOf(m_block));
}

BlockRemoveCommand::BlockRemoveCommand(QQuickItem* item, int pageId, const datamodel::Block* block)
    : UndoCommand(item, Translator::tr("remove block %1").arg(typeOf(block)))
    , m_pageId(pageId)
    , m_block(copyOf(block))
{
    keepCppOwnership(m_block);
}

BlockRemoveCommand::~BlockRemoveCommand()
{
    delete m_block;
}

void BlockRemoveCommand::redo()
{
    callItem("removeBlock", m_pageId, idOf(m_block));
}

void BlockRemoveCommand::undo()
{
    callItem("addBlock", m_pageId, blockValue(m_block));
}

BlockResizeCommand::BlockResizeCommand(QQuickItem* item, int pageId, const datamodel::Block* before,
                                       const datamodel::Block* after)
    : UndoCommand(item, Translator::tr("update block %1").arg(typeOf(before)))
    , m_pageId(pageId)
    , m_before(copyOf(before))
    , m_after(copyOf(after))
{
    keepCppOwnership(m_before);
    keepCppOwnership(m_after);
}

BlockResizeCommand::~BlockResizeCommand()
{
    delete m_before;
    delete m_after;
}

void BlockResizeCommand::redo()
{
    callItem("resizeBlock", m_pageId, blockValue(m_after));
}

void BlockResizeCommand::undo()
{
    callItem("resizeBlock", m_pageId, blockValue(m_before));
}

BlockUpdateCommand::BlockUpdateCommand(QQuickItem* item, int pageId, const datamodel::Block* before,
                                       const datamodel::Block* after)
    : UndoCommand(item, Translator::tr("update block %1").arg(typeOf(before)))
    , m_pageId(pageId)
    , m_before(copyOf(before))
    , m_after(copyOf(after))
{
    keepCppOwnership(m_before);
    keepCppOwnership(m_after);
}

BlockUpdateCommand::~BlockUpdateCommand()
{
    delete m_before;
    delete m_after;
}

void BlockUpdateCommand::redo()
{
    callItem("updateBlock", m_pageId, blockValue(m_after));
}

void BlockUpdateCommand::undo()
{
    callItem("updateBlock", m_pageId, blockValue(m_before));
}

// Pages ---------------------------------------------------------------------

PageAddCommand::PageAddCommand(QQuickItem* item, const datamodel::Page* page, int index)
    : UndoCommand(item, Translator::tr("add page %1").arg(nameOf(page)))
    , m_page(copyOf(page))
    , m_index(index)
{
    keepCppOwnership(m_page);
}

PageAddCommand::~PageAddCommand()
{
    delete m_page;
}

void PageAddCommand::redo()
{
    callItem("addPage", pageValue(m_page), m_index);
}

void PageAddCommand::undo()
{
    callItem("removePageAt", m_index, true);
}

PageMoveCommand::PageMoveCommand(QQuickItem* item, const datamodel::Page* page, int from, int to)
    : UndoCommand(item, Translator::tr("move page %1").arg(nameOf(page)))
    , m_page(copyOf(page))
    , m_from(from)
    , m_to(to)
{
    keepCppOwnership(m_page);
}

PageMoveCommand::~PageMoveCommand()
{
    delete m_page;
}

void PageMoveCommand::redo()
{
    callItem("movePage", pageValue(m_page), m_to);
}

void PageMoveCommand::undo()
{
    callItem("movePage", pageValue(m_page), m_from);
}

PageRemovedCommand::PageRemovedCommand(QQuickItem* item, const datamodel::Page* page, int index)
    : UndoCommand(item, Translator::tr("remove page %1").arg(nameOf(page)))
    , m_page(copyOf(page))
    , m_index(index)
{
    keepCppOwnership(m_page);
}

PageRemovedCommand::~PageRemovedCommand()
{
    delete m_page;
}

void PageRemovedCommand::redo()
{
    callItem("removePageAt", m_index, false);
}

void PageRemovedCommand::undo()
{
    callItem("addPage", pageValue(m_page), m_index);
}

PageUpdateColCount::PageUpdateColCount(QQuickItem* item, int pageId, int lastValue, int value)
    : UndoCommand(item, Translator::tr("update column count"))
    , m_pageId(pageId)
    , m_lastValue(lastValue)
    , m_value(value)
{
}

void PageUpdateColCount::redo()
{
    callItem("updateColumnCount", m_pageId, m_value);
}

void PageUpdateColCount::undo()
{
    callItem("updateColumnCount", m_pageId, m_lastValue);
}

PageUpdateRowCount::PageUpdateRowCount(QQuickItem* item, int pageId, int lastValue, int value)
    : UndoCommand(item, Translator::tr("update row count"))
    , m_pageId(pageId)
    , m_lastValue(lastValue)
    , m_value(value)
{
}

void PageUpdateRowCount::redo()
{
    callItem("updateRowCount", m_pageId, m_value);
}

void PageUpdateRowCount::undo()
{
    callItem("updateRowCount", m_pageId, m_lastValue);
}

PageUpdateColor::PageUpdateColor(QQuickItem* item, int pageId, const QString& lastValue, const QString& value)
    : UndoCommand(item, Translator::tr("update page color"))
    , m_pageId(pageId)
    , m_lastValue(lastValue)
    , m_value(value)
{
}

void PageUpdateColor::redo()
{
    callItem("updatePageColor", m_pageId, m_value);
}

void PageUpdateColor::undo()
{
    callItem("updatePageColor", m_pageId, m_lastValue);
}

PageUpdateImage::PageUpdateImage(QQuickItem* item, int pageId, const QString& lastValue, const QString& value)
    : UndoCommand(item, Translator::tr("update page image"))
    , m_pageId(pageId)
    , m_lastValue(lastValue)
    , m_value(value)
{
}

void PageUpdateImage::redo()
{
    callItem("updatePageImage", m_pageId, m_value);
}

void PageUpdateImage::undo()
{
    callItem("updatePageImage", m_pageId, m_lastValue);
}

} // namespace tesyra::gui
