/*
 * Runs an edit as a tree: undo and redo pass through the child commands, which their parent owns,
 * and subclasses reach the QML item through callItem(). Children come from the constructor's
 * parent argument or from UndoStack through appendChild().
 */
#include "gui/undocommand.h"

#include <QMetaObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtDebug>

namespace tesyra::gui {

UndoCommand::UndoCommand(QQuickItem* item, const QString& text, UndoCommand* parent)
    : UndoCommand(item, parent)
{
    setText(text);
}

UndoCommand::UndoCommand(QQuickItem* item, UndoCommand* parent)
    : QObject(parent)
    , m_item(item)
{
    if (parent)
        parent->appendChild(this);
    if (m_item)
        connect(m_item, &QObject::destroyed, this, &UndoCommand::cleanUp);
}

// appendChild() does not set the QObject parent, so the children have to be deleted here.
UndoCommand::~UndoCommand()
{
    // Taken first so that the children do not look for themselves in it.
    const QVector<UndoCommand*> children = std::exchange(m_children, {});
    for (UndoCommand* command : children)
        delete command;
    if (m_parentCommand)
        m_parentCommand->m_children.removeAll(this);
}

void UndoCommand::undo()
{
    // Last to first: after redo ran A, B, C, undo takes back C, B, A, as a later child may build
    // on an earlier one.
    for (int i = m_children.size() - 1; i >= 0; --i)
        m_children.at(i)->undo();
}

void UndoCommand::redo()
{
    for (int i = 0; i < m_children.size(); ++i)
        m_children.at(i)->redo();
}

int UndoCommand::id() const
{
    // UndoStack::push() asks mergeWith() only for equal ids other than -1, so this default rules
    // merging out.
    return -1;
}

bool UndoCommand::mergeWith(const UndoCommand*)
{
    return false;
}

void UndoCommand::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}

UndoCommand* UndoCommand::child(int index) const
{
    if (index < 0 || index >= m_children.size())
        return nullptr;
    return m_children.at(index);
}

void UndoCommand::appendChild(UndoCommand* command)
{
    m_children.append(command);
    command->m_parentCommand = this;
}

void UndoCommand::cleanUp()
{
    m_item = nullptr;
}

void UndoCommand::callItem(const char* function, const QVariant& first, const QVariant& second) const
{
    if (!m_item)
        return;
    // Finds only a function with two QVariant parameters, which is how an untyped QML function
    // appears to Qt.
    if (!QMetaObject::invokeMethod(m_item, function, Qt::AutoConnection, Q_ARG(QVariant, first),
                                   Q_ARG(QVariant, second)))
        qWarning().noquote() << QStringLiteral("UndoCommand::callItem(): cannot call %1 on %2")
                                    .arg(QString::fromLatin1(function),
                                         QString::fromLatin1(m_item->metaObject()->className()));
}

void UndoCommand::keepCppOwnership(QObject* object)
{
    // Without this the QML engine may garbage-collect a parentless object it got from an
    // invokable.
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
}

} // namespace tesyra::gui
