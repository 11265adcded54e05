#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaType>

#include "common/genericptrcontainer.h"
#include "common/logmanager.h"

namespace tesyra::common {

// An owning list whose elements are of several classes derived from T.
// Its readers take entries of the form {"<class name>": {element}}; its
// writers produce the plain element objects.
template <typename T>
class GenericVirtualPtrContainerJson : public GenericPtrContainer<T>
{
public:
    GenericVirtualPtrContainerJson()
        : GenericPtrContainer<T>(nullptr)
    {
    }

    GenericVirtualPtrContainerJson(const GenericVirtualPtrContainerJson& other)
        : GenericPtrContainer<T>(other)
    {
    }

    GenericVirtualPtrContainerJson& operator=(const GenericVirtualPtrContainerJson& other)
    {
        GenericPtrContainer<T>::operator=(other);
        return *this;
    }

    virtual void read(const QJsonArray& array)
    {
        this->clear();
        readNamedEntries(array);
    }

    virtual void read(const QJsonObject& object)
    {
        this->clear();
        readNamedEntries(object.value(QStringLiteral("array")).toArray());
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

    // A new element of the registered class className, or null when that
    // class is not registered by value or does not derive from T. Nothing
    // else is ever instantiated from a name.
    static T* createByName(const QString& className)
    {
        const QByteArray name = className.toLatin1();
        const int valueType = QMetaType::type(name.constData());
        const int pointerType = QMetaType::type(QByteArray(name + '*').constData());
        if (valueType == QMetaType::UnknownType || pointerType == QMetaType::UnknownType)
            return nullptr;
        if (!(QMetaType::typeFlags(pointerType) & QMetaType::PointerToQObject))
            return nullptr;
        const QMetaObject* meta = QMetaType::metaObjectForType(pointerType);
        if (!meta || name != meta->className() || !meta->inherits(&T::staticMetaObject))
            return nullptr;
        // The value type is that QObject class, so the object begins with
        // its QObject part.
        QObject* object = static_cast<QObject*>(QMetaType::create(valueType));
        return qobject_cast<T*>(object);
    }

private:
    void readNamedEntries(const QJsonArray& array)
    {
        this->m_list.reserve(array.size());
        for (const QJsonValue& entry : array) {
            const QJsonObject object = entry.toObject();
            if (object.isEmpty())
                continue;
            const QString className = object.constBegin().key();
            T* element = createByName(className);
            if (!element) {
                LogManager::GetInstance().errorLog(QStringLiteral("Cannot read json type '%1'").arg(className),
                                                   LogManager::cst_log_app_name);
                continue;
            }
            element->read(object.value(className).toObject());
            this->m_list.append(element);
        }
    }
};

} // namespace tesyra::common
