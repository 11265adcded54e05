/*
 * Supplies the objects that container tests hold: a value, a polymorphic family, a tree node and
 * types foreign to the family. The static counters are shared by a whole test program, so a test
 * should compare with a count taken or reset beforehand. The alive counters rise in constructors
 * and fall in destructors, while the constructed counters just rise. The metatype declarations at
 * the end let Qt handle the declared types in a QVariant.
 */
#pragma once

// Small element classes for the container tests. Each counts its live
// objects so tests can see what a container creates and destroys.

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>

#include "common/genericptrcontainerjson.h"

namespace elements {

// A value element: name and value, defaults "default" and 7.
class Item : public QObject
{
    Q_OBJECT
public:
    static inline int alive = 0;
    // Lets a test see how often a container compares elements; operator== raises it for unequal
    // ones too.
    static inline int comparisons = 0;

    explicit Item(QObject* parent = nullptr)
        : QObject(parent)
    {
        ++alive;
    }
    Item(const QString& name, int value)
        : QObject(nullptr)
        , m_name(name)
        , m_value(value)
    {
        ++alive;
    }
    // QObject cannot be copied, so the base starts afresh without a parent and just name and value
    // carry over. A copy counts as a live object of its own.
    Item(const Item& other)
        : QObject(nullptr)
        , m_name(other.m_name)
        , m_value(other.m_value)
    {
        ++alive;
    }
    Item& operator=(const Item& other)
    {
        m_name = other.m_name;
        m_value = other.m_value;
        return *this;
    }
    ~Item() override { --alive; }

    QString name() const { return m_name; }
    int value() const { return m_value; }
    void setName(const QString& name) { m_name = name; }
    void setValue(int value) { m_value = value; }

    // A missing key keeps the present value: {"value": 3} read into a new Item gives "default" and
    // 3.
    void read(const QJsonObject& object)
    {
        if (object.contains(QStringLiteral("name")))
            m_name = object.value(QStringLiteral("name")).toString();
        if (object.contains(QStringLiteral("value")))
            m_value = object.value(QStringLiteral("value")).toInt();
    }
    QJsonObject write() const { return { { QStringLiteral("name"), m_name }, { QStringLiteral("value"), m_value } }; }

    bool operator==(const Item& other) const
    {
        ++comparisons;
        return m_name == other.m_name && m_value == other.m_value;
    }

private:
    QString m_name = QStringLiteral("default");
    int m_value = 7;
};

// A polymorphic base with a virtual clone, and one derived kind.
class Shape : public QObject
{
    Q_OBJECT
public:
    static inline int alive = 0;

    explicit Shape(QObject* parent = nullptr)
        : QObject(parent)
    {
        ++alive;
    }
    // Counts for derived classes too, as their copy constructors call this one.
    Shape(const Shape& other)
        : QObject(nullptr)
        , m_size(other.m_size)
    {
        ++alive;
    }
    ~Shape() override { --alive; }

    // Virtual, so that an override can keep the real class when copying through a Shape pointer;
    // the caller owns the result, which has no parent.
    virtual Shape* clone() const { return new Shape(*this); }
    virtual QString kind() const { return QStringLiteral("shape"); }
    // The present size is the fallback, so a missing or non-numeric value changes nothing.
    virtual void read(const QJsonObject& object) { m_size = object.value(QStringLiteral("size")).toInt(m_size); }
    virtual QJsonObject write() const
    {
        return { { QStringLiteral("kind"), kind() }, { QStringLiteral("size"), m_size } };
    }
    virtual bool operator==(const Shape& other) const { return kind() == other.kind() && m_size == other.m_size; }

    int size() const { return m_size; }
    void setSize(int size) { m_size = size; }

protected:
    int m_size = 1;
};

// Extends the base versions of read, write and comparison instead of replacing them, and leaves
// the counting of live objects to Shape.
class Circle : public Shape
{
    Q_OBJECT
public:
    explicit Circle(QObject* parent = nullptr)
        : Shape(parent)
    {
    }
    Circle(const Circle& other)
        : Shape(other)
        , m_radius(other.m_radius)
    {
    }

    Shape* clone() const override { return new Circle(*this); }
    QString kind() const override { return QStringLiteral("circle"); }
    void read(const QJsonObject& object) override
    {
        Shape::read(object);
        m_radius = object.value(QStringLiteral("radius")).toInt(m_radius);
    }
    QJsonObject write() const override
    {
        QJsonObject object = Shape::write();
        object.insert(QStringLiteral("radius"), m_radius);
        return object;
    }
    bool operator==(const Shape& other) const override
    {
        // The kind test in the base comes first and makes the cast valid: a plain Shape has
        // another kind, and && stops before the cast.
        return Shape::operator==(other) && m_radius == static_cast<const Circle&>(other).m_radius;
    }

    int radius() const { return m_radius; }
    void setRadius(int radius) { m_radius = radius; }

private:
    int m_radius = 0;
};

// A kind of Shape that is registered only by pointer.
class PointerOnly : public Shape
{
    Q_OBJECT
public:
    // Does not fall when an object dies, so a test can prove that no construction took place;
    // Shape::alive still counts these objects as well.
    static inline int constructed = 0;
    explicit PointerOnly(QObject* parent = nullptr)
        : Shape(parent)
    {
        ++constructed;
    }
    PointerOnly(const PointerOnly& other)
        : Shape(other)
    {
        ++constructed;
    }
};

// A QObject class that has nothing to do with Shape.
class Stranger : public QObject
{
    Q_OBJECT
public:
    static inline int constructed = 0;
    explicit Stranger(QObject* parent = nullptr)
        : QObject(parent)
    {
        ++constructed;
    }
    Stranger(const Stranger&)
        : QObject(nullptr)
    {
        ++constructed;
    }
};

// A registered type that is no QObject at all.
struct Plain
{
    static inline int constructed = 0;
    Plain() { ++constructed; }
    Plain(const Plain& other)
        : x(other.x)
    {
        ++constructed;
    }
    int x = 0;
};

// A tree node: its child list holds nodes of its own type.
class Node : public QObject
{
    Q_OBJECT
public:
    static inline int alive = 0;

    explicit Node(QObject* parent = nullptr)
        : QObject(parent)
    {
        ++alive;
    }
    explicit Node(const QString& name)
        : QObject(nullptr)
        , m_name(name)
    {
        ++alive;
    }
    // The child list is copied by the container's own copy constructor; the new node has no
    // parent.
    Node(const Node& other)
        : QObject(nullptr)
        , m_name(other.m_name)
        , m_children(other.m_children)
    {
        ++alive;
    }
    ~Node() override { --alive; }

    QString name() const { return m_name; }
    tesyra::common::GenericPtrContainerJson<Node>& children() { return m_children; }
    const tesyra::common::GenericPtrContainerJson<Node>& children() const { return m_children; }

    // Unlike in Item, a missing name becomes empty, and a missing child list is read as an empty
    // array.
    void read(const QJsonObject& object)
    {
        m_name = object.value(QStringLiteral("name")).toString();
        m_children.read(object.value(QStringLiteral("children")).toArray());
    }
    QJsonObject write() const
    {
        return { { QStringLiteral("name"), m_name }, { QStringLiteral("children"), m_children.writeArray() } };
    }
    bool operator==(const Node& other) const { return m_name == other.m_name && m_children == other.m_children; }

private:
    QString m_name;
    tesyra::common::GenericPtrContainerJson<Node> m_children;
};

} // namespace elements

// The macro specialises a Qt template, so it must stand outside the elements namespace and after
// the complete classes. Types declared by value need a default and a copy constructor, which is
// why those classes spell out a copy constructor that QObject lacks.
Q_DECLARE_METATYPE(elements::Item)
Q_DECLARE_METATYPE(elements::Item*)
Q_DECLARE_METATYPE(elements::Shape)
Q_DECLARE_METATYPE(elements::Shape*)
Q_DECLARE_METATYPE(elements::Circle)
Q_DECLARE_METATYPE(elements::Circle*)
Q_DECLARE_METATYPE(elements::PointerOnly*)
Q_DECLARE_METATYPE(elements::Stranger)
Q_DECLARE_METATYPE(elements::Stranger*)
Q_DECLARE_METATYPE(elements::Plain)
Q_DECLARE_METATYPE(elements::Plain*)
