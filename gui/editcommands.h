#pragma once

#include <QString>

#include "gui/gui_global.h"
#include "gui/undocommand.h"

class QQuickItem;

namespace tesyra::datamodel {
class Block;
class Page;
} // namespace tesyra::datamodel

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

// A block as it was and as it is: redo gives the item's function the new
// one, undo the old one.
class TESYRA_GUI_EXPORT BlockChangeCommand : public UndoCommand
{
    Q_OBJECT
public:
    ~BlockChangeCommand() override;
    void undo() override;
    void redo() override;

protected:
    BlockChangeCommand(QQuickItem* item, const char* function, int pageId, const datamodel::Block* before,
                       const datamodel::Block* after);

private:
    const char* m_function;
    int m_pageId;
    datamodel::Block* m_before;
    datamodel::Block* m_after;
};

class TESYRA_GUI_EXPORT BlockResizeCommand : public BlockChangeCommand
{
    Q_OBJECT
public:
    BlockResizeCommand(QQuickItem* item, int pageId, const datamodel::Block* before, const datamodel::Block* after);
};

class TESYRA_GUI_EXPORT BlockUpdateCommand : public BlockChangeCommand
{
    Q_OBJECT
public:
    BlockUpdateCommand(QQuickItem* item, int pageId, const datamodel::Block* before, const datamodel::Block* after);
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

// One value of a page, as it was and as it is: redo gives the item's
// function the new one, undo the old one.
class TESYRA_GUI_EXPORT PageValueCommand : public UndoCommand
{
    Q_OBJECT
public:
    void undo() override;
    void redo() override;

protected:
    PageValueCommand(QQuickItem* item, const QString& text, const char* function, int pageId, const QVariant& lastValue,
                     const QVariant& value);

private:
    const char* m_function;
    int m_pageId;
    QVariant m_lastValue;
    QVariant m_value;
};

class TESYRA_GUI_EXPORT PageUpdateColCount : public PageValueCommand
{
    Q_OBJECT
public:
    PageUpdateColCount(QQuickItem* item, int pageId, int lastValue, int value);
};

class TESYRA_GUI_EXPORT PageUpdateRowCount : public PageValueCommand
{
    Q_OBJECT
public:
    PageUpdateRowCount(QQuickItem* item, int pageId, int lastValue, int value);
};

class TESYRA_GUI_EXPORT PageUpdateColor : public PageValueCommand
{
    Q_OBJECT
public:
    PageUpdateColor(QQuickItem* item, int pageId, const QString& lastValue, const QString& value);
};

class TESYRA_GUI_EXPORT PageUpdateImage : public PageValueCommand
{
    Q_OBJECT
public:
    PageUpdateImage(QQuickItem* item, int pageId, const QString& lastValue, const QString& value);
};

} // namespace tesyra::gui
