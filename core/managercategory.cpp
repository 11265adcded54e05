/*
 * Keeps a local copy of the category tree and fills it from the web service. A request first stops
 * one still running, resets the state and refreshes the access; only then does it record the
 * action and language and post the form. applyAnswer uses both to interpret the answer, and
 * announceAnswer emits the matching signals. Changes to the list go through changeCategoryList,
 * because QML views hold pointers to the categories inside it.
 */
#include "core/managercategory.h"

#include <QJsonArray>

#include "common/translator.h"
#include "core/webserviceprotocol.h"
#include "datamodel/entityjson.h"

namespace tesyra::core {

using datamodel::Category;
using datamodel::CategoryList;

ManagerCategory::ManagerCategory(QObject* parent)
    : WebApiManager(parent)
{
}

ManagerCategory::ManagerCategory(const QString& baseUrl, const QString& login, const QString& password, QObject* parent)
    : WebApiManager(baseUrl, login, password, parent)
{
}

ManagerCategory::~ManagerCategory() = default;

// Runs change while the QML list reads empty, so no view holds a category that is about to go. The
// number of signals depends on the content: from three categories to none emits twice, from none
// to three once, from none to none not at all.
template <typename Change>
void ManagerCategory::changeCategoryList(Change change)
{
    const bool shown = !m_categoryList.isEmpty();
    if (shown) {
        m_categoryQmlList.setHidden(true);
        emit categoryQmlListChanged();
    }
    change();
    m_categoryQmlList.setHidden(false);
    if (shown || !m_categoryList.isEmpty())
        emit categoryQmlListChanged();
}

QQmlListProperty<Category> ManagerCategory::categoryQmlList()
{
    return m_categoryQmlList.property(this);
}

// True means that the request was posted, not that the categories have arrived;
// categoryDownloaded() tells that.
bool ManagerCategory::downloadLanguage(const QString& languageId, const QString& requestLanguage)
{
    if (m_running)
        stop();
    reset();
    if (!refreshForRequest(5000))
        return false;
    // Cleared only after the refresh has succeeded, so a refused request leaves the list empty
    // only if it was so before.
    changeCategoryList([this] { m_categoryList.clear(); });
    m_requestLanguage = requestLanguage;
    m_action = ACTION_GET;
    postForm(WebServiceProtocol::cst_category_get, WebServiceProtocol::categoryGet(languageId));
    return true;
}

bool ManagerCategory::download()
{
    // "*" asks for all languages. The empty request language makes applyAnswer keep the language
    // ids that came with the answer.
    return downloadLanguage(QStringLiteral("*"), QString());
}

bool ManagerCategory::download(const QString& languageId)
{
    return downloadLanguage(languageId, languageId);
}

bool ManagerCategory::addCategory(const QString& languageId, Category* category)
{
    if (!category) {
        reportError(Translator::tr("Category is empty (internal error)"));
        return false;
    }
    // Read before the token refresh: its nested event loop may let QML
    // destroy the category.
    const QJsonObject data =
        WebServiceProtocol::categoryAdd(category->get_name(), languageId, category->get_parentId());
    if (m_running)
        stop();
    reset();
    if (!refreshForRequest(5000))
        return false;
    // Set after the refresh, whose nested event loop may run other calls on this object.
    m_requestLanguage = languageId;
    m_action = ACTION_ADD;
    postForm(WebServiceProtocol::cst_category_add, data);
    return true;
}

bool ManagerCategory::updateCategory(const QString& languageId, Category* category)
{
    Q_UNUSED(languageId)
    Q_UNUSED(category)
    return false;
}

bool ManagerCategory::removeCategory(Category* category)
{
    Q_UNUSED(category)
    return false;
}

QStringList ManagerCategory::getCategoryList() const
{
    return m_categoryList.nameList();
}

QString ManagerCategory::getCategory(int id) const
{
    if (!m_categoryList.exists(id))
        return QString();
    // The list answers the top-level category holding the match.
    const Category* category = m_categoryList.get(id).getRecursiveCategory(id);
    return category ? category->get_name() : QString();
}

bool ManagerCategory::existsCategory(const QString& name) const
{
    return m_categoryList.exists(name);
}

void ManagerCategory::set_categoryList(const CategoryList& categoryList)
{
    // An equal list changes nothing, so views keep their objects and no signal is emitted.
    if (m_categoryList == categoryList)
        return;
    changeCategoryList([this, &categoryList] { m_categoryList = categoryList; });
    emit categoryListChanged(m_categoryList);
}

void ManagerCategory::applyAnswer(int action, const QJsonValue& data)
{
    // Only a download brings a list. After an added category the local list is unchanged, and a
    // new download is needed to see it.
    if (action != ACTION_GET)
        return;
    changeCategoryList([this, &data] {
        const datamodel::EntityJson::ReadClock clock;
        m_categoryList.read(data.toArray());
        m_categoryList.removeTopics();
        // Runs after read(), which supplies the categories that are to carry the language id.
        if (!m_requestLanguage.isEmpty())
            m_categoryList.updateLanguageId(m_requestLanguage);
    });
}

void ManagerCategory::announceAnswer(int action)
{
    switch (action) {
    case ACTION_GET:
        emit categoryDownloaded();
        break;
    case ACTION_ADD:
        emit categoryAdded();
        break;
    case ACTION_UPDATE:
        emit categoryUpdated();
        break;
    case ACTION_DELETE:
        emit categoryRemoved();
        break;
    default:
        break;
    }
    // Emitted for each action, even when the list is unchanged, as after adding a category.
    emit categoryListChanged(m_categoryList);
}

} // namespace tesyra::core
