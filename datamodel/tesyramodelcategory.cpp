/*
 * Keeps one list of categories and offers it to QML and C++ as a property, as a QML list built on
 * the same member, and through calls by id that take and hand out Category objects. Storage goes
 * through a single JSON key, "categorys". Of the calls here that change the list, only
 * setCategoryList emits categoryListChanged; the others work on the list directly.
 */
#include "datamodel/tesyramodelcategory.h"

#include "datamodel/entityjson.h"
#include "datamodel/valuelistqml.h"

namespace tesyra::datamodel {

TesyraModelCategory::TesyraModelCategory(QObject* parent)
    : QObject(parent)
{
    m_categoryList.clear();
}

TesyraModelCategory::~TesyraModelCategory() = default;

void TesyraModelCategory::operator=(const TesyraModelCategory& other)
{
    m_categoryList = other.m_categoryList;
}

QQmlListProperty<Category> TesyraModelCategory::categoryQmlList()
{
    return ValueListQml<Category, CategoryList>::make(this, &m_categoryList);
}

void TesyraModelCategory::clean()
{
    m_categoryList.clear();
}

void TesyraModelCategory::read(const QJsonObject& object)
{
    // Named so that it lives until the function returns and spans the whole list read; an unnamed
    // temporary would end at its own semicolon.
    const EntityJson::ReadClock clock;
    if (object.contains(QStringLiteral("categorys")))
        m_categoryList.read(object.value(QStringLiteral("categorys")).toObject());
}

QJsonObject TesyraModelCategory::write() const
{
    QJsonObject object;
    object.insert(QStringLiteral("categorys"), m_categoryList.write());
    return object;
}

void TesyraModelCategory::setCategoryList(CategoryList categoryList)
{
    if (m_categoryList == categoryList)
        return;
    m_categoryList = categoryList;
    emit categoryListChanged(m_categoryList);
}

void TesyraModelCategory::clear()
{
    m_categoryList.clear();
}

QStringList TesyraModelCategory::getCategoryList() const
{
    return m_categoryList.nameList();
}

bool TesyraModelCategory::addCategory(Category* category)
{
    if (!category)
        return false;
    m_categoryList.add(*category);
    return true;
}

bool TesyraModelCategory::updateCategory(int id, Category* category)
{
    if (!category || !m_categoryList.exists(id))
        return false;
    // The list's own answer is passed on, since exists() alone does not promise that a top-level
    // category was changed.
    return m_categoryList.update(id, *category);
}

Category* TesyraModelCategory::getNewCategory() const
{
    return new Category();
}

Category* TesyraModelCategory::getCategory(int id) const
{
    if (!m_categoryList.exists(id))
        return nullptr;
    // The caller gets a copy, so edits to it reach the list only through updateCategory.
    return new Category(m_categoryList.get(id));
}

bool TesyraModelCategory::existsCategory(int id) const
{
    return m_categoryList.exists(id);
}

bool TesyraModelCategory::existsCategory(QString name) const
{
    return m_categoryList.exists(name);
}

bool TesyraModelCategory::removeCategory(int id)
{
    if (!m_categoryList.exists(id))
        return false;
    return m_categoryList.remove(id);
}

int TesyraModelCategory::categoryCount() const
{
    return m_categoryList.size();
}

// Keeps the first appearance of each name: "Art", "Maths", "Art" gives "Art", "Maths".
QStringList TesyraModelCategory::categoryNameList() const
{
    QStringList names;
    for (int i = 0; i < m_categoryList.size(); ++i) {
        const QString name = m_categoryList.at(i).get_name();
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

} // namespace tesyra::datamodel
