/*
 * Reads and writes an owning list as JSON, leaving each element to T's read() and write(). Both
 * read() forms destroy the old elements through clear() and then fill the list in readElements().
 * Elements are built as T itself, so T must be a concrete class constructible from a null pointer.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include "common/genericptrcontainer.h"

namespace tesyra::common {

// An owning list of one concrete class with the JSON forms [ ... ] and
// {"array": [ ... ]}.
template <typename T>
class GenericPtrContainerJson : public GenericPtrContainer<T>
{
public:
    explicit GenericPtrContainerJson(QObject* parent = nullptr)
        : GenericPtrContainer<T>(parent)
    {
    }

    GenericPtrContainerJson(const GenericPtrContainerJson& other)
        : GenericPtrContainer<T>(other)
    {
    }

    // The base makes deep copies, so the two lists share no element.
    GenericPtrContainerJson& operator=(const GenericPtrContainerJson& other)
    {
        GenericPtrContainer<T>::operator=(other);
        return *this;
    }

    virtual void read(const QJsonArray& array)
    {
        this->clear();
        readElements(array);
    }

    virtual void read(const QJsonObject& object)
    {
        this->clear();
        // Without an "array" key holding an array the list stays empty.
        readElements(object.value(QStringLiteral("array")).toArray());
    }

    virtual QJsonObject write() const
    {
        QJsonObject object;
        object.insert(QStringLiteral("array"), writeArray());
        return object;
    }

    virtual QJsonArray writeArray() const
    {
        QJsonArray array;
        for (const T* element : this->m_list)
            array.append(element->write());
        return array;
    }

private:
    void readElements(const QJsonArray& array)
    {
        this->m_list.reserve(array.size());
        for (const QJsonValue& entry : array) {
            // The element gets no QObject parent; the list alone owns it.
            T* element = new T(nullptr);
            element->read(entry.toObject());
            this->m_list.append(element);
        }
    }
};

} // namespace tesyra::common
