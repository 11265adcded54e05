#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include "gui/gui_global.h"

class QQuickItem;

namespace tesyra::gui {

// One reversible edit, possibly made of child commands. The target item is
// the QML item whose functions the edit calls; it is not owned and is
// forgotten when it is destroyed, after which undo and redo of the command
// itself do nothing.
class TESYRA_GUI_EXPORT UndoCommand : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    UndoCommand(QQuickItem* item, const QString& text, UndoCommand* parent = nullptr);
    explicit UndoCommand(QQuickItem* item, UndoCommand* parent = nullptr);
    ~UndoCommand() override;

    virtual void undo();
    virtual void redo();
    virtual int id() const;
    virtual bool mergeWith(const UndoCommand* command);

    QString text() const { return m_text; }
    void setText(const QString& text);
    int childCount() const { return m_children.size(); }
    // Null outside 0 .. childCount() - 1.
    UndoCommand* child(int index) const;

    QQuickItem* item() const { return m_item; }

signals:
    void textChanged();

protected:
    // Calls the QML function of the target item by name, each argument as a
    // QVariant. Nothing happens without a target; a failed call is logged
    // with the function's name.
    void callItem(const char* function, const QVariant& first, const QVariant& second) const;

    // Keeps an object handed to QML with its C++ owner (the command).
    static void keepCppOwnership(QObject* object);

private slots:
    void cleanUp();

private:
    friend class UndoStack;
    void appendChild(UndoCommand* command);

    QQuickItem* m_item = nullptr;
    QVector<UndoCommand*> m_children;
    QString m_text;
    UndoCommand* m_parentCommand = nullptr;
};

} // namespace tesyra::gui
