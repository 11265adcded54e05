#pragma once

#include <QQmlEngine>
#include <QQmlListProperty>

namespace tesyra::datamodel {

// Read-only QML view of a value list: count and the address of an element
// inside the list. The list keeps ownership of what QML sees.
template <typename T, typename List>
struct ValueListQml
{
    static QQmlListProperty<T> make(QObject* owner, List* list)
    {
        return QQmlListProperty<T>(owner, list, &count, &at);
    }

private:
    static int count(QQmlListProperty<T>* property) { return static_cast<List*>(property->data)->size(); }

    static T* at(QQmlListProperty<T>* property, int index)
    {
        List* list = static_cast<List*>(property->data);
        if (index < 0 || index >= list->size())
            return nullptr;
        T* element = &list->at(index);
        QQmlEngine::setObjectOwnership(element, QQmlEngine::CppOwnership);
        return element;
    }
};

} // namespace tesyra::datamodel
