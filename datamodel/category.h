/*
 * Declares the category node and its interface for QML and C++. Properties cover the node's own
 * data, invokables work on topics and children by id, index or name, and C++ code can also walk
 * the live tree through children() and the recursive searches. Because a category owns its
 * subtree, copying one copies what hangs below it, and pointers into the tree last only as long as
 * the node they point to.
 */
#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>

#include "common/genericptrcontainerjson.h"
#include "datamodel/databaseobject.h"
#include "datamodel/datamodel_global.h"
#include "datamodel/topic.h"
#include "datamodel/topiclist.h"

namespace tesyra::datamodel {

// A node of the category tree: its own topics and its child categories,
// both owned by it. Lookups by "id" use the local identifier, which a
// category keeps at -1 unless it is set.
class TESYRA_DATAMODEL_EXPORT Category : public DatabaseObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ get_name WRITE set_name NOTIFY nameChanged)
    Q_PROPERTY(QString languageId READ get_languageId WRITE set_languageId NOTIFY languageIdChanged)
    Q_PROPERTY(QString languageName READ get_languageName WRITE set_languageName NOTIFY languageNameChanged)
    Q_PROPERTY(int parentId READ get_parentId WRITE set_parentId NOTIFY parentIdChanged)
    Q_PROPERTY(tesyra::datamodel::TopicList topicList READ get_topicList WRITE set_topicList NOTIFY topicListChanged)
    Q_PROPERTY(QQmlListProperty<tesyra::datamodel::Topic> topicQmlList READ topicQmlList)
public:
    using ChildList = common::GenericPtrContainerJson<Category>;

    explicit Category(QObject* parent = nullptr);
    // The parent has no default here, so a lone string doesn't turn into a category by implicit
    // conversion.
    Category(const QString& name, QObject* parent);
    Category(const Category& other);
    Category& operator=(const Category& other);
    ~Category() override;

    bool operator==(const Category& other) const;
    bool operator!=(const Category& other) const { return !operator==(other); }

    Category* clone() const;

    // Gives the live list, so changes made through it act on the tree at once and emit nothing.
    ChildList& children() { return m_children; }
    const ChildList& children() const { return m_children; }

    // The non-const getters expose the fields themselves; writing through them skips the change
    // signals.
    QString& get_name() { return m_name; }
    const QString& get_name() const { return m_name; }
    QString& get_languageId() { return m_languageId; }
    const QString& get_languageId() const { return m_languageId; }
    QString& get_languageName() { return m_languageName; }
    const QString& get_languageName() const { return m_languageName; }
    int& get_parentId() { return m_parentId; }
    const int& get_parentId() const { return m_parentId; }
    TopicList& get_topicList() { return m_topicList; }
    const TopicList& get_topicList() const { return m_topicList; }
    // The property has no NOTIFY signal, so QML isn't told when topics are added or removed and
    // has to read it again.
    QQmlListProperty<Topic> topicQmlList();

    // Gives the topic names, whereas get_topicList() gives the list object.
    Q_INVOKABLE QStringList getTopicList() const;
    Q_INVOKABLE bool addTopic(tesyra::datamodel::Topic* topic);
    Q_INVOKABLE bool updateTopic(int id, tesyra::datamodel::Topic* topic);
    Q_INVOKABLE tesyra::datamodel::Topic* getNewTopic() const;
    Q_INVOKABLE tesyra::datamodel::Topic* getTopic(int id) const;
    Q_INVOKABLE bool existsTopic(int id) const;
    Q_INVOKABLE bool existsTopic(QString name) const;
    Q_INVOKABLE bool removeTopic(int id);
    Q_INVOKABLE void sortTopicByDate(bool asc);
    // Passed by value, which is why the type needs a public default constructor, copy constructor
    // and destructor for the meta-object system. Each call copies the subtree.
    Q_INVOKABLE int addCategory(tesyra::datamodel::Category category);
    Q_INVOKABLE bool updateCategory(int id, tesyra::datamodel::Category category);
    Q_INVOKABLE bool existsCategory(int id) const;
    Q_INVOKABLE bool existsCategoryFromDatabaseId(int databaseId) const;
    Q_INVOKABLE bool existsCategory(QString name) const;
    // The copies below are new objects without parent owned by the caller;
    // nullptr when there is no such child.
    Q_INVOKABLE tesyra::datamodel::Category* getCategoryAt(int index) const;
    Q_INVOKABLE tesyra::datamodel::Category* getCategory(int id) const;
    // Direct children only, ignoring case.
    Q_INVOKABLE tesyra::datamodel::Category* getCategory(QString name) const;
    Q_INVOKABLE int getCategoryCount() const;
    Q_INVOKABLE bool removeCategory(int id);
    Q_INVOKABLE int getTopicCount() const;
    Q_INVOKABLE void removeTopics();
    // The topic is an in-out argument: its category name is filled in where a node matches.
    Q_INVOKABLE bool updateTopicCategory(tesyra::datamodel::Topic& topic) const;

    // Depth-first pre-order search of this subtree; the tree keeps the node.
    Category* getRecursiveCategory(const QString& name) const;
    // Returns a pointer into the tree that dangles once the node is removed or an ancestor's
    // children are replaced.
    Category* getRecursiveCategory(int id) const;
    Category* getRecursiveCategoryFromDatabaseId(int databaseId) const;

    void read(const QJsonObject& json);
    QJsonObject write() const;

signals:
    void nameChanged(QString name);
    void languageIdChanged(QString languageId);
    void languageNameChanged(QString languageName);
    void parentIdChanged(int parentId);
    void topicListChanged(tesyra::datamodel::TopicList topicList);

public slots:
    void set_name(QString name);
    void set_languageId(QString languageId);
    void set_languageName(QString languageName);
    void set_parentId(int parentId);
    void set_topicList(tesyra::datamodel::TopicList topicList);

private:
    // Can set the private fields without going through the setters.
    friend class ModelReader;

    // Static because QQmlListProperty takes plain function pointers; the list arrives through the
    // property's data pointer.
    static int topicCountOf(QQmlListProperty<Topic>* property);
    static Topic* topicAt(QQmlListProperty<Topic>* property, int index);

    QString m_name;
    QString m_languageId;
    QString m_languageName;
    // -1 stands for no parent set. This is a stored number and isn't updated when the node is
    // added to another category.
    int m_parentId = -1;
    TopicList m_topicList;
    // Holding pointers is what allows a category to contain a list of its own type.
    ChildList m_children;
};

} // namespace tesyra::datamodel

// The value type is declared as well as the pointer, since invokables and signals can carry
// categories by value.
Q_DECLARE_METATYPE(tesyra::datamodel::Category)
Q_DECLARE_METATYPE(tesyra::datamodel::Category*)
