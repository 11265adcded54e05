#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQmlListProperty>

namespace tesyra::core {

// Read-only QML list over a value list of a client: the count and the
// address of an element inside the list, which keeps ownership. While
// hidden it reads empty, so that its owner can tell the views to let go of
// the elements before a change destroys them.
template <typename T, typename List>
class QmlListView
{
public:
    explicit QmlListView(List* list)
        : m_list(list)
    {
    }
    QmlListView(const QmlListView&) = delete;
    QmlListView& operator=(const QmlListView&) = delete;

    QQmlListProperty<T> property(QObject* owner) { return QQmlListProperty<T>(owner, this, &count, &at); }

    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }

private:
    static int count(QQmlListProperty<T>* property)
    {
        const auto* view = static_cast<QmlListView*>(property->data);
        return view->m_hidden ? 0 : view->m_list->size();
    }

    static T* at(QQmlListProperty<T>* property, int index)
    {
        auto* view = static_cast<QmlListView*>(property->data);
        if (view->m_hidden || index < 0 || index >= view->m_list->size())
            return nullptr;
        T* element = &view->m_list->at(index);
        QQmlEngine::setObjectOwnership(element, QQmlEngine::CppOwnership);
        return element;
    }

    List* m_list;
    bool m_hidden = false;
};

} // namespace tesyra::core
