/*
 * Wraps a QList<T> in a QObject and gives it value semantics, copying and comparing elements
 * through T's own operations. Copying, assignment and appending all work on m_list, and ref()
 * exposes that same list, so a change made through it is a change to the container.
 */
#pragma once

#include <QList>
#include <QObject>

namespace tesyra::common {

// A QObject holding complete copies of its elements.
template <typename T>
class GenericContainer : public QObject
{
public:
    explicit GenericContainer(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // A QObject cannot be copied, so the base starts afresh without a parent and only the elements
    // are taken over.
    GenericContainer(const GenericContainer& other)
        : QObject(nullptr)
    {
        GenericContainer::operator=(other);
    }

    ~GenericContainer() override = default;

    virtual void clear() { m_list.clear(); }

    virtual GenericContainer& operator=(const GenericContainer& other)
    {
        if (this == &other)
            return *this;
        // Hold the source's storage so an aliasing source stays readable.
        const QList<T> source = other.m_list;
        // Appending one by one runs T's copy constructor now; assigning the list would only share
        // its storage until a later change.
        m_list.clear();
        m_list.reserve(source.size());
        for (const T& element : source)
            m_list.append(element);
        return *this;
    }

    virtual bool operator!=(const GenericContainer& other) const { return !operator==(other); }

    virtual bool operator==(const GenericContainer& other) const
    {
        if (this == &other)
            return true;
        if (m_list.size() != other.m_list.size())
            return false;
        // Equal begin iterators mean that both lists share one block, so comparing the elements is
        // needless.
        if (m_list.isEmpty() || m_list.constBegin() == other.m_list.constBegin())
            return true; // same storage
        for (int i = 0; i < m_list.size(); ++i) {
            if (!(m_list.at(i) == other.m_list.at(i)))
                return false;
        }
        return true;
    }

    int size() const { return m_list.size(); }
    bool isEmpty() const { return m_list.isEmpty(); }

    // The index must lie in 0 to size() - 1, and first() and last() need a non-empty container.
    // Non-const access detaches a list whose storage is shared.
    T& at(int index) { return m_list[index]; }
    const T& at(int index) const { return m_list.at(index); }
    T& operator[](int index) { return m_list[index]; }
    const T& operator[](int index) const { return m_list.at(index); }
    T& first() { return m_list.first(); }
    const T& first() const { return m_list.first(); }
    T& last() { return m_list.last(); }
    const T& last() const { return m_list.last(); }

    QList<T>& ref() { return m_list; }
    const QList<T>& ref() const { return m_list; }

    // Addresses of the stored elements; valid until the container changes.
    QList<T*> ref_ptr()
    {
        // The non-const m_list[i] detaches first, so the pointers refer to this container's own
        // elements.
        QList<T*> pointers;
        pointers.reserve(m_list.size());
        for (int i = 0; i < m_list.size(); ++i)
            pointers.append(&m_list[i]);
        return pointers;
    }

    void append(const T& value) { m_list.append(value); }
    void push_back(const T& value) { m_list.append(value); }
    GenericContainer& operator+=(const T& value)
    {
        m_list.append(value);
        return *this;
    }

    void append(const GenericContainer& other)
    {
        // Appending [1, 2] to itself gives [1, 2, 1, 2], as the loop runs over the two old
        // elements only.
        const QList<T> source = other.m_list; // safe when other is this
        m_list.reserve(m_list.size() + source.size());
        for (const T& element : source)
            m_list.append(element);
    }

    GenericContainer& operator+=(const GenericContainer& other)
    {
        append(other);
        return *this;
    }

    void reserve(int count) { m_list.reserve(count); }

protected:
    QList<T> m_list;
};

} // namespace tesyra::common
