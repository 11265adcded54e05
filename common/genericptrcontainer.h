/*
 * Owns heap objects through a list of raw pointers and gives the list deep-copy semantics. Copying
 * goes through detail::copyElement(), which picks clone() or the copy constructor at compile time,
 * and deletion goes through deleteAll() or removeAt(). The QML list property works on the same
 * m_list by static callbacks that find the container through the property's data pointer.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QQmlListProperty>

#include <type_traits>
#include <utility>

namespace tesyra::common {

namespace detail {

// Chosen when T has no clone() callable on a const object.
template <typename T, typename = void>
struct HasClone : std::false_type
{
};

// Preferred whenever the clone() expression compiles; otherwise substitution fails quietly and the
// primary template remains.
template <typename T>
struct HasClone<T, std::void_t<decltype(std::declval<const T&>().clone())>> : std::true_type
{
};

// A new copy of element, keeping its concrete kind where T can clone.
template <typename T>
T* copyElement(const T* element)
{
    // Only the chosen branch is instantiated, so T needs clone() or a copy constructor, not both.
    if constexpr (HasClone<T>::value)
        return static_cast<T*>(element->clone());
    else
        return new T(*element);
}

} // namespace detail

// A QObject owning a list of heap objects: they are destroyed on clear,
// removeAt and with the container.
template <typename T>
class GenericPtrContainer : public QObject
{
public:
    explicit GenericPtrContainer(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // The QObject base cannot be copied, so the new container has no parent.
    GenericPtrContainer(const GenericPtrContainer& other)
        : QObject(nullptr)
    {
        GenericPtrContainer::operator=(other);
    }

    // Virtual calls no longer reach derived overrides in a destructor, so the elements are deleted
    // directly instead of through clear().
    ~GenericPtrContainer() override { deleteAll(m_list); }

    GenericPtrContainer& operator=(const GenericPtrContainer& other)
    {
        if (this == &other)
            return *this;
        // Copy first: other may be a descendant that clear() would destroy.
        QList<T*> copies;
        copies.reserve(other.m_list.size());
        for (const T* element : other.m_list) {
            // Null entries are dropped, so the copy can be shorter than its source: [A, null, B]
            // gives two elements.
            if (T* copy = element ? detail::copyElement(element) : nullptr)
                copies.append(copy);
        }
        clear();
        m_list = copies;
        return *this;
    }

    virtual void clear()
    {
        QList<T*> old;
        // The list is emptied before any element dies, so code run by an element's destructor
        // finds an empty container, not dangling pointers.
        old.swap(m_list);
        deleteAll(old);
    }

    int size() const { return m_list.size(); }
    bool isEmpty() const { return m_list.isEmpty(); }

    T* at(int index) { return m_list[index]; }
    const T* at(int index) const { return m_list.at(index); }
    T* operator[](int index) { return m_list[index]; }
    const T* operator[](int index) const { return m_list.at(index); }
    T* first() { return m_list.first(); }
    const T* first() const { return m_list.first(); }
    T* last() { return m_list.last(); }
    const T* last() const { return m_list.last(); }

    bool contains(T* element) const { return m_list.contains(element); }
    bool contains(const T* element) const { return m_list.contains(const_cast<T*>(element)); }

    // Takes ownership. The same pointer must not be added twice, or it would be deleted twice.
    void push_back(T* element) { m_list.append(element); }
    // The const is cast away: the container will delete this object too.
    void push_back(const T* element) { m_list.append(const_cast<T*>(element)); }

    void removeAt(int index)
    {
        if (index < 0 || index >= m_list.size())
            return;
        delete m_list.takeAt(index);
    }

    void reserve(int count) { m_list.reserve(count); }

    // A pointer taken out through this list is no longer deleted by the container; one put in is.
    QList<T*>& ref() { return m_list; }
    const QList<T*>& ref() const { return m_list; }

    // Compares the objects, not the pointers, in list order. Two null entries are equal, while a
    // null and an object differ.
    bool operator==(const GenericPtrContainer& other) const
    {
        if (m_list.size() != other.m_list.size())
            return false;
        for (int i = 0; i < m_list.size(); ++i) {
            const T* a = m_list.at(i);
            const T* b = other.m_list.at(i);
            if (a == b)
                continue;
            if (!a || !b || !(*a == *b))
                return false;
        }
        return true;
    }

    bool operator!=(const GenericPtrContainer& other) const { return !operator==(other); }

    // Read-only to QML in practice; append hands ownership to the container,
    // clear empties the list without destroying.
    QQmlListProperty<T> qmlList()
    {
        // The second argument becomes property->data, from which self() recovers the container.
        return QQmlListProperty<T>(this, this, &GenericPtrContainer::qmlAppend, &GenericPtrContainer::qmlCount,
                                   &GenericPtrContainer::qmlAt, &GenericPtrContainer::qmlClear);
    }

protected:
    static void deleteAll(const QList<T*>& list)
    {
        for (T* element : list)
            delete element;
    }

    // Owned elements; entries may be null, since push_back() does not check.
    QList<T*> m_list;

private:
    static GenericPtrContainer* self(QQmlListProperty<T>* property)
    {
        return static_cast<GenericPtrContainer*>(property->data);
    }
    static void qmlAppend(QQmlListProperty<T>* property, T* element)
    {
        if (element) {
            // Without this QML's garbage collector could delete an object that has no parent while
            // the list still points to it.
            QQmlEngine::setObjectOwnership(element, QQmlEngine::CppOwnership);
            self(property)->m_list.append(element);
        }
    }
    static int qmlCount(QQmlListProperty<T>* property) { return self(property)->m_list.size(); }
    static T* qmlAt(QQmlListProperty<T>* property, int index)
    {
        const QList<T*>& list = self(property)->m_list;
        // A script may pass any index; outside the list it gets null.
        if (index < 0 || index >= list.size())
            return nullptr;
        T* element = list.at(index);
        // The container keeps the object: QML's collector must never take it.
        QQmlEngine::setObjectOwnership(element, QQmlEngine::CppOwnership);
        return element;
    }
    static void qmlClear(QQmlListProperty<T>* property) { self(property)->m_list.clear(); }
};

} // namespace tesyra::common
