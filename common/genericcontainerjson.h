/*
 * Turns a value list into JSON and back, leaving each element to T's own read() and write(). Both
 * read() forms clear the container and then share readElements(). T must be constructible from a
 * null pointer and copyable.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include "common/genericcontainer.h"

namespace tesyra::common {

// A value list with the JSON forms [ ... ] and {"array": [ ... ]}.
template <typename T>
class GenericContainerJson : public GenericContainer<T>
{
public:
    GenericContainerJson()
        : GenericContainer<T>(nullptr)
    {
    }

    explicit GenericContainerJson(QObject* parent)
        : GenericContainer<T>(parent)
    {
    }

    GenericContainerJson(const GenericContainerJson& other)
        : GenericContainer<T>(other)
    {
    }

    GenericContainerJson& operator=(const GenericContainerJson& other)
    {
        GenericContainer<T>::operator=(other);
        return *this;
    }

    using GenericContainer<T>::operator=;

    virtual void read(const QJsonArray& array)
    {
        this->clear();
        readElements(array);
    }

    virtual void read(const QJsonObject& object)
    {
        this->clear();
        // A missing "array" key or a value that is no array gives an empty array, so the container
        // ends up empty.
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
        for (const T& element : this->m_list)
            array.append(element.write());
        return array;
    }

private:
    void readElements(const QJsonArray& array)
    {
        this->m_list.reserve(array.size());
        for (const QJsonValue& entry : array) {
            // A temporary without a parent; the list keeps a copy of it.
            T element(nullptr);
            // An entry that is no object reads as an empty one, yet still adds an element: [{}, 5]
            // gives two.
            element.read(entry.toObject());
            this->m_list.append(element);
        }
    }
};

} // namespace tesyra::common
