/*
 * Keeps a linear undo history and lets a group forward the signals of one chosen stack. An edit
 * call makes a command and hands it to push(), which runs it and then merges it, adds it to the
 * open macro or appends it. Commands below m_index are done, those from it on can be redone. Undo,
 * redo and setIndex() run the commands first and report through moveIndex() afterwards.
 * beginMacro() and endMacro() must pair, since undo, redo and setting the clean mark are refused
 * until the outermost macro ends.
 */
#include "gui/undostack.h"

#include <QtDebug>

#include "datamodel/block.h"
#include "datamodel/page.h"
#include "gui/editcommands.h"

namespace tesyra::gui {

UndoStack::UndoStack(QObject* parent)
    : QObject(parent)
{
    // A stack made with a group as its parent joins that group by itself.
    if (auto* group = qobject_cast<UndoGroup*>(parent))
        group->addStack(this);
}

UndoStack::~UndoStack()
{
    // Leaving the group first cuts the forwarding, so the signals clear() emits for a dying stack
    // do not reach the group's listeners.
    if (m_group)
        m_group->removeStack(this);
    clear();
}

// Stores the new index before telling the listeners, so they read the new state. A push on a full
// stack comes here with the index already lowered by checkUndoLimit(), so indexChanged is emitted
// even though the number ends the same. With markClean and an unchanged index only cleanChanged
// can follow.
void UndoStack::moveIndex(int idx, bool markClean)
{
    const bool wasClean = m_index == m_cleanIndex;
    if (idx != m_index) {
        m_index = idx;
        emit indexChanged(m_index);
        emit canUndoChanged(canUndo());
        emit undoTextChanged(undoText());
        emit canRedoChanged(canRedo());
        emit redoTextChanged(redoText());
    }
    if (markClean)
        m_cleanIndex = m_index;
    const bool nowClean = m_index == m_cleanIndex;
    if (nowClean != wasClean)
        emit cleanChanged(nowClean);
}

// Drops the oldest commands beyond the limit and shifts both positions. With limit 3, a fourth
// push gives size 4 at index 3: one command goes, the index becomes 2, and the caller's
// moveIndex() takes it back to 3. An open macro postpones this until endMacro().
void UndoStack::checkUndoLimit()
{
    if (m_undoLimit <= 0 || !m_macroStack.isEmpty() || m_undoLimit >= m_commands.size())
        return;
    const int excess = m_commands.size() - m_undoLimit;
    for (int i = 0; i < excess; ++i)
        delete m_commands.takeFirst();
    m_index -= excess;
    // A mark below excess lay before a dropped command and can no longer be reached: with excess
    // 1, mark 0 becomes -1 and mark 1 becomes 0.
    if (m_cleanIndex != -1)
        m_cleanIndex = m_cleanIndex < excess ? -1 : m_cleanIndex - excess;
}

void UndoStack::dropRedoable()
{
    while (m_commands.size() > m_index)
        delete m_commands.takeLast();
    // The marked state went with the dropped commands. Otherwise a mark at 3 would count as clean
    // again once two new commands followed index 1.
    if (m_cleanIndex > m_index)
        m_cleanIndex = -1;
}

// The stack may delete command before this returns, so the caller must not use it afterwards.
void UndoStack::push(UndoCommand* command, bool redo)
{
    if (!command)
        return;
    if (redo)
        command->redo();

    const bool macro = !m_macroStack.isEmpty();
    UndoCommand* candidate = nullptr;
    if (macro) {
        // Inside a macro the new command can only merge with the last child of the innermost
        // macro. If that child is itself a macro, its id() of -1 rules merging out.
        UndoCommand* innermost = m_macroStack.last();
        if (innermost->childCount() > 0)
            candidate = innermost->child(innermost->childCount() - 1);
    } else {
        if (m_index > 0)
            candidate = m_commands.at(m_index - 1);
        // Removes commands from m_index on, so the candidate at m_index - 1 survives.
        dropRedoable();
    }

    // Outside a macro nothing is merged at the clean mark: the command just below the mark would
    // change while the index stayed, and the changed document would still count as clean.
    if (candidate && candidate->id() != -1 && candidate->id() == command->id() && (macro || m_index != m_cleanIndex)
        && candidate->mergeWith(command)) {
        delete command;
        if (!macro) {
            // The index is the same, but the merged command's text may differ and redoable
            // commands may be gone.
            emit indexChanged(m_index);
            emit canUndoChanged(canUndo());
            emit undoTextChanged(undoText());
            emit canRedoChanged(canRedo());
            emit redoTextChanged(redoText());
        }
        return;
    }

    if (macro) {
        m_macroStack.last()->appendChild(command);
    } else {
        m_commands.append(command);
        // Comes before moveIndex(), whose argument must be counted from the shifted index.
        checkUndoLimit();
        moveIndex(m_index + 1, false);
    }
}

UndoCommand* UndoStack::command(int i) const
{
    if (i < 0 || i >= m_commands.size())
        return nullptr;
    return m_commands.at(i);
}

QString UndoStack::text(int i) const
{
    const UndoCommand* c = command(i);
    return c ? c->text() : QString();
}

void UndoStack::setUndoLimit(int limit)
{
    if (!m_commands.isEmpty()) {
        qWarning("UndoStack::setUndoLimit(): an undo limit can only be set when the stack is empty");
        return;
    }
    if (limit == m_undoLimit)
        return;
    m_undoLimit = limit;
    checkUndoLimit();
}

bool UndoStack::isActive() const
{
    // A stack in no group counts as active.
    return !m_group || m_group->activeStack() == this;
}

bool UndoStack::isClean() const
{
    return m_macroStack.isEmpty() && m_index == m_cleanIndex;
}

bool UndoStack::canUndo() const
{
    return m_macroStack.isEmpty() && m_index > 0;
}

bool UndoStack::canRedo() const
{
    return m_macroStack.isEmpty() && m_index < m_commands.size();
}

QString UndoStack::undoText() const
{
    if (!m_macroStack.isEmpty() || m_index <= 0)
        return QString();
    return m_commands.at(m_index - 1)->text();
}

QString UndoStack::redoText() const
{
    if (!m_macroStack.isEmpty() || m_index >= m_commands.size())
        return QString();
    return m_commands.at(m_index)->text();
}

void UndoStack::setClean()
{
    if (!m_macroStack.isEmpty()) {
        qWarning("UndoStack::setClean(): cannot set clean in the middle of a macro");
        return;
    }
    moveIndex(m_index, true);
}

void UndoStack::setIndex(int idx)
{
    if (!m_macroStack.isEmpty()) {
        qWarning("UndoStack::setIndex(): cannot set index in the middle of a macro");
        return;
    }
    // With 3 commands at index 3, setIndex(1) undoes commands 2 and 1, and setIndex(9) is cut to
    // 3. Listeners hear of it once, after the whole walk.
    idx = qBound(0, idx, m_commands.size());
    int i = m_index;
    while (i < idx)
        m_commands.at(i++)->redo();
    while (i > idx)
        m_commands.at(--i)->undo();
    moveIndex(idx, false);
}

void UndoStack::undo()
{
    if (m_index == 0)
        return;
    if (!m_macroStack.isEmpty()) {
        qWarning("UndoStack::undo(): cannot undo in the middle of a macro");
        return;
    }
    const int idx = m_index - 1;
    m_commands.at(idx)->undo();
    moveIndex(idx, false);
}

void UndoStack::redo()
{
    if (m_index == m_commands.size())
        return;
    // An open macro sits at m_index without being counted, so the test above cannot hide this
    // warning.
    if (!m_macroStack.isEmpty()) {
        qWarning("UndoStack::redo(): cannot redo in the middle of a macro");
        return;
    }
    m_commands.at(m_index)->redo();
    moveIndex(m_index + 1, false);
}

// Passing false matters only for the stack that is active now; another stack's turn is not ended
// by it.
void UndoStack::setActive(bool active)
{
    if (!m_group)
        return;
    if (active)
        m_group->setActiveStack(this);
    else if (m_group->activeStack() == this)
        m_group->setActiveStack(nullptr);
}

void UndoStack::clear()
{
    if (m_commands.isEmpty())
        return;
    // Read before the macros are forgotten, as an open macro makes isClean() false.
    const bool wasClean = isClean();
    // These pointers lead into the tree owned by m_commands and would dangle after the deletes
    // below.
    m_macroStack.clear();
    const QList<UndoCommand*> commands = std::exchange(m_commands, {});
    for (UndoCommand* c : commands)
        delete c;
    m_index = 0;
    m_cleanIndex = 0;
    emit indexChanged(0);
    emit canUndoChanged(false);
    emit undoTextChanged(QString());
    emit canRedoChanged(false);
    emit redoTextChanged(QString());
    if (!wasClean)
        emit cleanChanged(true);
}

void UndoStack::beginMacro(QString text)
{
    // Has no item of its own: undo and redo of a macro only run its children.
    auto* macro = new UndoCommand(nullptr, text, nullptr);
    if (m_macroStack.isEmpty()) {
        dropRedoable();
        // The index stays, so the size is m_index + 1 until endMacro() counts the macro.
        m_commands.append(macro);
    } else {
        m_macroStack.last()->appendChild(macro);
    }
    m_macroStack.append(macro);
    if (m_macroStack.size() == 1) {
        emit canUndoChanged(false);
        emit undoTextChanged(QString());
        emit canRedoChanged(false);
        emit redoTextChanged(QString());
    }
}

void UndoStack::endMacro()
{
    if (m_macroStack.isEmpty()) {
        qWarning("UndoStack::endMacro(): no matching beginMacro()");
        return;
    }
    // Must come first: checkUndoLimit() returns while a macro is open, and canUndo() and the texts
    // would still report nothing to undo.
    m_macroStack.removeLast();
    if (m_macroStack.isEmpty()) {
        checkUndoLimit();
        moveIndex(m_index + 1, false);
    }
}

// The editor's objects must be there; a call without them is refused rather
// than made into a command that would fail at every undo and redo.
#define TESYRA_REQUIRE(pointer, function)                             \
    if (!(pointer)) {                                                 \
        qWarning("UndoStack::" function "(): no " #pointer " given"); \
        return;                                                       \
    }

// Like the other edit calls, this goes through push(): in an open macro the command becomes part
// of it, otherwise it discards the redoable commands.
void UndoStack::updatePageColor(QQuickItem* itemParent, int pageId, QString lastValue, QString value)
{
    push(new PageUpdateColor(itemParent, pageId, lastValue, value), true);
}

void UndoStack::updatePageImage(QQuickItem* itemParent, int pageId, QString lastValue, QString value)
{
    push(new PageUpdateImage(itemParent, pageId, lastValue, value), true);
}

void UndoStack::updateRowCount(QQuickItem* itemParent, int pageId, int lastValue, int value)
{
    push(new PageUpdateRowCount(itemParent, pageId, lastValue, value), true);
}

void UndoStack::updateColumnCount(QQuickItem* itemParent, int pageId, int lastValue, int value)
{
    push(new PageUpdateColCount(itemParent, pageId, lastValue, value), true);
}

void UndoStack::addPage(QQuickItem* itemParent, datamodel::Page* page, int index)
{
    TESYRA_REQUIRE(page, "addPage")
    push(new PageAddCommand(itemParent, page, index), true);
}

void UndoStack::movePage(QQuickItem* itemParent, datamodel::Page* page, int from, int to)
{
    TESYRA_REQUIRE(page, "movePage")
    push(new PageMoveCommand(itemParent, page, from, to), true);
}

void UndoStack::removePage(QQuickItem* itemParent, datamodel::Page* page, int index)
{
    TESYRA_REQUIRE(page, "removePage")
    push(new PageRemovedCommand(itemParent, page, index), true);
}

void UndoStack::addBlock(QQuickItem* itemParent, int pageId, datamodel::Block* block)
{
    TESYRA_REQUIRE(block, "addBlock")
    push(new BlockAddCommand(itemParent, pageId, block), true);
}

void UndoStack::resizeBlock(QQuickItem* itemParent, int pageId, datamodel::Block* before, datamodel::Block* after)
{
    // Both blocks are checked before the command is made, so a refused call leaves the history and
    // its redoable commands as they were.
    TESYRA_REQUIRE(before, "resizeBlock")
    TESYRA_REQUIRE(after, "resizeBlock")
    push(new BlockResizeCommand(itemParent, pageId, before, after), true);
}

void UndoStack::updateBlock(QQuickItem* itemParent, int pageId, datamodel::Block* before, datamodel::Block* after)
{
    TESYRA_REQUIRE(before, "updateBlock")
    TESYRA_REQUIRE(after, "updateBlock")
    push(new BlockUpdateCommand(itemParent, pageId, before, after), true);
}

void UndoStack::removeBlock(QQuickItem* itemParent, int pageId, datamodel::Block* block)
{
    TESYRA_REQUIRE(block, "removeBlock")
    push(new BlockRemoveCommand(itemParent, pageId, block), true);
}

#undef TESYRA_REQUIRE

// ---------------------------------------------------------------------------

UndoGroup::UndoGroup(QObject* parent)
    : QObject(parent)
{
}

UndoGroup::~UndoGroup()
{
    // A stack that is also a QObject child of the group is deleted after this body; with the
    // pointer cleared it does not call back into a group that is already gone.
    for (UndoStack* stack : qAsConst(m_stacks))
        stack->m_group = nullptr;
}

void UndoGroup::addStack(UndoStack* stack)
{
    if (!stack || m_stacks.contains(stack))
        return;
    m_stacks.append(stack);
    // The old group's removeStack() sets m_group to null, so the new value has to be written after
    // it.
    if (UndoGroup* other = stack->m_group)
        other->removeStack(stack);
    stack->m_group = this;
}

void UndoGroup::removeStack(UndoStack* stack)
{
    if (m_stacks.removeAll(stack) == 0)
        return;
    // Also sends the group's listeners the values for having no active stack.
    if (stack == m_active)
        setActiveStack(nullptr);
    stack->m_group = nullptr;
}

// Links signal to signal. A second connect would deliver each change twice; setActiveStack()
// avoids that by returning early for the same stack.
void UndoGroup::connectStack(UndoStack* stack, bool on)
{
    if (!stack)
        return;
    if (on) {
        connect(stack, &UndoStack::canUndoChanged, this, &UndoGroup::canUndoChanged);
        connect(stack, &UndoStack::undoTextChanged, this, &UndoGroup::undoTextChanged);
        connect(stack, &UndoStack::canRedoChanged, this, &UndoGroup::canRedoChanged);
        connect(stack, &UndoStack::redoTextChanged, this, &UndoGroup::redoTextChanged);
        connect(stack, &UndoStack::indexChanged, this, &UndoGroup::indexChanged);
        connect(stack, &UndoStack::cleanChanged, this, &UndoGroup::cleanChanged);
    } else {
        disconnect(stack, &UndoStack::canUndoChanged, this, &UndoGroup::canUndoChanged);
        disconnect(stack, &UndoStack::undoTextChanged, this, &UndoGroup::undoTextChanged);
        disconnect(stack, &UndoStack::canRedoChanged, this, &UndoGroup::canRedoChanged);
        disconnect(stack, &UndoStack::redoTextChanged, this, &UndoGroup::redoTextChanged);
        disconnect(stack, &UndoStack::indexChanged, this, &UndoGroup::indexChanged);
        disconnect(stack, &UndoStack::cleanChanged, this, &UndoGroup::cleanChanged);
    }
}

void UndoGroup::setActiveStack(UndoStack* stack)
{
    if (stack == m_active)
        return;
    connectStack(m_active, false);
    m_active = stack;
    connectStack(m_active, true);
    // The new stack has emitted nothing itself, so every value is sent here; with no stack they
    // are false, empty, clean and index 0.
    emit canUndoChanged(canUndo());
    emit undoTextChanged(undoText());
    emit canRedoChanged(canRedo());
    emit redoTextChanged(redoText());
    emit cleanChanged(isClean());
    emit indexChanged(m_active ? m_active->index() : 0);
    emit activeStackChanged(m_active);
}

bool UndoGroup::canUndo() const
{
    return m_active && m_active->canUndo();
}

bool UndoGroup::canRedo() const
{
    return m_active && m_active->canRedo();
}

QString UndoGroup::undoText() const
{
    return m_active ? m_active->undoText() : QString();
}

QString UndoGroup::redoText() const
{
    return m_active ? m_active->redoText() : QString();
}

bool UndoGroup::isClean() const
{
    return !m_active || m_active->isClean();
}

void UndoGroup::undo()
{
    if (m_active)
        m_active->undo();
}

void UndoGroup::redo()
{
    if (m_active)
        m_active->redo();
}

} // namespace tesyra::gui
