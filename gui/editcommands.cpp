/*
 * Turns edits of pages and blocks into commands that can be done and undone, each step being one
 * call of a named QML function on the target item. A constructor clones the page or block it is
 * given, or stores plain old and new values. Redo and undo change no data here: they hand the
 * stored copy, id, index or value to callItem. Places are kept as ids and indexes, so steps must
 * run in history order, the newest undone first.
 */
#include "gui/editcommands.h"

#include <QQuickItem>

#include "common/translator.h"
#include "datamodel/block.h"
#include "datamodel/page.h"

namespace tesyra::gui {

namespace {

// The variant carries the bare pointer, so the item receives the command's own copy. That copy is
// deleted with the command, and a reference kept longer would dangle.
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

// The clone belongs to the command that asked for it. A null block gives a null copy, which the
// destructor can delete without effect.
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
    // The destructor deletes this copy, so the QML engine must not own it as well.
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

// The function name is kept as a pointer, not copied, so it has to outlive the command; the string
// literals given by the subclasses do.
BlockChangeCommand::BlockChangeCommand(QQuickItem* item, const char* function, int pageId,
                                       const datamodel::Block* before, const datamodel::Block* after)
    : UndoCommand(item, Translator::tr("update block %1").arg(typeOf(before)))
    , m_function(function)
    , m_pageId(pageId)
    , m_before(copyOf(before))
    , m_after(copyOf(after))
{
    keepCppOwnership(m_before);
    keepCppOwnership(m_after);
}

BlockChangeCommand::~BlockChangeCommand()
{
    delete m_before;
    delete m_after;
}

void BlockChangeCommand::redo()
{
    callItem(m_function, m_pageId, blockValue(m_after));
}

void BlockChangeCommand::undo()
{
    callItem(m_function, m_pageId, blockValue(m_before));
}

BlockResizeCommand::BlockResizeCommand(QQuickItem* item, int pageId, const datamodel::Block* before,
                                       const datamodel::Block* after)
    : BlockChangeCommand(item, "resizeBlock", pageId, before, after)
{
}

BlockUpdateCommand::BlockUpdateCommand(QQuickItem* item, int pageId, const datamodel::Block* before,
                                       const datamodel::Block* after)
    : BlockChangeCommand(item, "updateBlock", pageId, before, after)
{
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
    // The index names a place, not a page, so it is right only while the pages stand as redo left
    // them. The flag is true here and false in PageRemovedCommand::redo, so the item can tell an
    // undone addition from a removal.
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

// Both directions call the same function with the same page and differ only in the target. For a
// move from 2 to 5, redo passes 5 and undo passes 2.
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

// QVariant lets one class serve numbers and strings. The old value is taken from the caller, not
// read from the page: for a column count going from 2 to 3, undo can send 2 only because it was
// passed in as lastValue.
PageValueCommand::PageValueCommand(QQuickItem* item, const QString& text, const char* function, int pageId,
                                   const QVariant& lastValue, const QVariant& value)
    : UndoCommand(item, text)
    , m_function(function)
    , m_pageId(pageId)
    , m_lastValue(lastValue)
    , m_value(value)
{
}

void PageValueCommand::redo()
{
    callItem(m_function, m_pageId, m_value);
}

void PageValueCommand::undo()
{
    callItem(m_function, m_pageId, m_lastValue);
}

PageUpdateColCount::PageUpdateColCount(QQuickItem* item, int pageId, int lastValue, int value)
    : PageValueCommand(item, Translator::tr("update column count"), "updateColumnCount", pageId, lastValue, value)
{
}

PageUpdateRowCount::PageUpdateRowCount(QQuickItem* item, int pageId, int lastValue, int value)
    : PageValueCommand(item, Translator::tr("update row count"), "updateRowCount", pageId, lastValue, value)
{
}

PageUpdateColor::PageUpdateColor(QQuickItem* item, int pageId, const QString& lastValue, const QString& value)
    : PageValueCommand(item, Translator::tr("update page color"), "updatePageColor", pageId, lastValue, value)
{
}

PageUpdateImage::PageUpdateImage(QQuickItem* item, int pageId, const QString& lastValue, const QString& value)
    : PageValueCommand(item, Translator::tr("update page image"), "updatePageImage", pageId, lastValue, value)
{
}

} // namespace tesyra::gui
