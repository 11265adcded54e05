#pragma once

#include <QString>

#include "gui/gui_global.h"
#include "gui/undocommand.h"

class QQuickItem;

namespace tesyra::datamodel {
class Block;
class Page;
}

namespace tesyra::gui {

// The page and block edits of the page editor. Each keeps copies of what it
// needs, made when it is constructed, and on redo and undo calls one QML
// function of its target item with them; the copies stay the command's.

class TESYRA_GUI_EXPORT BlockAddCommand : public UndoCommand
{
    Q_OBJECT
public:
    BlockAddCommand(QQuickItem* item, int pageId, const datamodel::Block* block);
    ~BlockAddCommand() override;
    void undo() override;
    void redo() override;

private:
    int m_pageId;
    datamodel::Block* m_block;
};

class TESYRA_GUI_EXPORT BlockRemoveCommand : public UndoCommand
{
    Q_OBJECT
public:
    BlockRemoveCommand(QQuickItem* item, int pageId, const datamodel::Block* block);
    ~BlockRemoveCommand() override;
    void undo() override;
    void redo() override;

private:
    int m_pageId;
    datamodel::Block* m_block;
};

class TESYRA_GUI_EXPORT BlockResizeCommand : public UndoCommand
{
    Q_OBJECT
public:
    BlockResizeCommand(QQuickItem* item, int pageId, const datamodel::Block* before,
                       const datamodel::Block* after);
    ~BlockResizeCommand() override;
    void undo() override;
    void redo() override;

private:
    int m_pageId;
    datamodel::Block* m_before;
    datamodel::Block* m_after;
};

class TESYRA_GUI_EXPORT BlockUpdateCommand : public UndoCommand
{
    Q_OBJECT
public:
    BlockUpdateCommand(QQuickItem* item, int pageId, const datamodel::Block* before,
                       const datamodel::Block* after);
    ~BlockUpdateCommand() override;
    void undo() override;
    void redo() override;

private:
    int m_pageId;
    datamodel::Block* m_before;
    datamodel::Block* m_after;
};

class TESYRA_GUI_EXPORT PageAddCommand : public UndoCommand
{
    Q_OBJECT
public:
    PageAddCommand(QQuickItem* item, const datamodel::Page* page, int index);
    ~PageAddCommand() override;
    void undo() override;
    void redo() override;

private:
    datamodel::Page* m_page;
    int m_index;
};

class TESYRA_GUI_EXPORT PageMoveCommand : public UndoCommand
{
    Q_OBJECT
public:
    PageMoveCommand(QQuickItem* item, const datamodel::Page* page, int from, int to);
    ~PageMoveCommand() override;
    void undo() override;
    void redo() override;

private:
    datamodel::Page* m_page;
    int m_from;
    int m_to;
};

class TESYRA_GUI_EXPORT PageRemovedCommand : public UndoCommand
{
    Q_OBJECT
public:
    PageRemovedCommand(QQuickItem* item, const datamodel::Page* page, int index);
    ~PageRemovedCommand() override;
    void undo() override;
    void redo() override;

private:
    datamodel::Page* m_page;
    int m_index;
};

class TESYRA_GUI_EXPORT PageUpdateColCount : public UndoCommand
{
    Q_OBJECT
public:
    PageUpdateColCount(QQuickItem* item, int pageId, int lastValue, int value);
    void undo() override;
    void redo() override;

private:
    int m_pageId;
    int m_lastValue;
    int m_value;
};

class TESYRA_GUI_EXPORT PageUpdateRowCount : public UndoCommand
{
    Q_OBJECT
public:
    PageUpdateRowCount(QQuickItem* item, int pageId, int lastValue, int value);
    void undo() override;
    void redo() override;

private:
    int m_pageId;
    int m_lastValue;
    int m_value;
};

class TESYRA_GUI_EXPORT PageUpdateColor : public UndoCommand
{
    Q_OBJECT
public:
    PageUpdateColor(QQuickItem* item, int pageId, const QString& lastValue, const QString& value);
    void undo() override;
    void redo() override;

private:
    int m_pageId;
    QString m_lastValue;
    QString m_value;
};

class TESYRA_GUI_EXPORT PageUpdateImage : public UndoCommand
{
    Q_OBJECT
public:
    PageUpdateImage(QQuickItem* item, int pageId, const QString& lastValue, const QString& value);
    void undo() override;
    void redo() override;

private:
    int m_pageId;
    QString m_lastValue;
    QString m_value;
};

} // namespace tesyra::gui
