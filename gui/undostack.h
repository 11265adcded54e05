/*
 * Offers the undo history of an editor and a group that presents whichever history is active. Page
 * and block edits enter through the invokables and end as UndoCommand objects held by UndoStack. A
 * group and its stacks point at each other, and both destructors undo that link, so either may be
 * destroyed first.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include "gui/gui_global.h"
#include "gui/undocommand.h"

class QQuickItem;

namespace tesyra::datamodel {
class Block;
class Page;
} // namespace tesyra::datamodel

namespace tesyra::gui {

class UndoGroup;

// The ordered history of the edits of one editor: a current index, a clean
// mark, nested macros and an optional limit. Its invokables make the page
// and block commands and push them with redo first, so the edit itself is
// carried out by the command.
class TESYRA_GUI_EXPORT UndoStack : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY undoTextChanged)
    Q_PROPERTY(QString redoText READ redoText NOTIFY redoTextChanged)
    Q_PROPERTY(bool clean READ isClean NOTIFY cleanChanged)

public:
    explicit UndoStack(QObject* parent = nullptr);
    ~UndoStack() override;

    // Takes ownership of command; with redo true its redo() runs first.
    void push(UndoCommand* command, bool redo = true);

    // A macro counts as one command however many children it has, and it is included while still
    // open.
    int count() const { return m_commands.size(); }
    int index() const { return m_index; }
    int cleanIndex() const { return m_cleanIndex; }
    // Null (empty) outside 0 .. count() - 1.
    UndoCommand* command(int i) const;
    QString text(int i) const;

    // Zero or less means no limit. It can only be changed while the stack is empty.
    int undoLimit() const { return m_undoLimit; }
    void setUndoLimit(int limit);

    bool isActive() const;
    bool isClean() const;
    bool canUndo() const;
    bool canRedo() const;
    QString undoText() const;
    QString redoText() const;

    UndoGroup* group() const { return m_group; }

    Q_INVOKABLE void updatePageColor(QQuickItem* itemParent, int pageId, QString lastValue, QString value);
    Q_INVOKABLE void updatePageImage(QQuickItem* itemParent, int pageId, QString lastValue, QString value);
    Q_INVOKABLE void updateRowCount(QQuickItem* itemParent, int pageId, int lastValue, int value);
    Q_INVOKABLE void updateColumnCount(QQuickItem* itemParent, int pageId, int lastValue, int value);
    // The types carry their namespace because moc records them as written, and they are looked up
    // by that name.
    Q_INVOKABLE void addPage(QQuickItem* itemParent, tesyra::datamodel::Page* page, int index);
    Q_INVOKABLE void movePage(QQuickItem* itemParent, tesyra::datamodel::Page* page, int from, int to);
    Q_INVOKABLE void removePage(QQuickItem* itemParent, tesyra::datamodel::Page* page, int index);
    Q_INVOKABLE void addBlock(QQuickItem* itemParent, int pageId, tesyra::datamodel::Block* block);
    Q_INVOKABLE void resizeBlock(QQuickItem* itemParent, int pageId, tesyra::datamodel::Block* before,
                                 tesyra::datamodel::Block* after);
    Q_INVOKABLE void updateBlock(QQuickItem* itemParent, int pageId, tesyra::datamodel::Block* before,
                                 tesyra::datamodel::Block* after);
    Q_INVOKABLE void removeBlock(QQuickItem* itemParent, int pageId, tesyra::datamodel::Block* block);
    Q_INVOKABLE void clear();
    // What is pushed until the matching endMacro() becomes one undo step. Macros may nest; only
    // the end of the outermost one moves the index.
    Q_INVOKABLE void beginMacro(QString text);
    Q_INVOKABLE void endMacro();

signals:
    void indexChanged(int idx);
    void cleanChanged(bool clean);
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);
    void undoTextChanged(QString undoText);
    void redoTextChanged(QString redoText);

public slots:
    void setClean();
    void setIndex(int idx);
    void undo();
    void redo();
    void setActive(bool active = true);

private:
    // UndoGroup sets and clears m_group directly when a stack joins or leaves.
    friend class UndoGroup;
    void moveIndex(int idx, bool markClean);
    void checkUndoLimit();
    void dropRedoable();

    // Owned, oldest first. With 5 commands and m_index 3, commands 0 to 2 are done and 3 and 4 can
    // be redone.
    QList<UndoCommand*> m_commands;
    // The open macros, outermost first. Not owned here: the first is in m_commands, each later one
    // is a child of the one before it.
    QList<UndoCommand*> m_macroStack;
    int m_index = 0;
    // The index at which the document counts as clean, or -1 once that state can no longer be
    // reached by undo or redo.
    int m_cleanIndex = 0;
    UndoGroup* m_group = nullptr;
    int m_undoLimit = 0;
};

// A set of stacks of which one is active; its signals follow the active
// stack. It owns none of them.
class TESYRA_GUI_EXPORT UndoGroup : public QObject
{
    Q_OBJECT

public:
    explicit UndoGroup(QObject* parent = nullptr);
    ~UndoGroup() override;

    void addStack(UndoStack* stack);
    void removeStack(UndoStack* stack);
    // Returns a copy, so changing it does not change the group.
    QVector<UndoStack*> stacks() const { return m_stacks; }
    UndoStack* activeStack() const { return m_active; }

    bool canUndo() const;
    bool canRedo() const;
    QString undoText() const;
    QString redoText() const;
    bool isClean() const;

signals:
    void activeStackChanged(tesyra::gui::UndoStack* stack);
    void indexChanged(int idx);
    void cleanChanged(bool clean);
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);
    void undoTextChanged(QString undoText);
    void redoTextChanged(QString redoText);

public slots:
    // Does nothing without an active stack, as does redo().
    void undo();
    void redo();
    void setActiveStack(tesyra::gui::UndoStack* stack);

private:
    void connectStack(UndoStack* stack, bool on);

    // Stays null until setActiveStack() is called; adding a stack does not make it active.
    UndoStack* m_active = nullptr;
    // Holds a stack at most once, as addStack() ignores one already in it.
    QVector<UndoStack*> m_stacks;
};

} // namespace tesyra::gui
