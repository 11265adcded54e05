/*
 * Talks to the web service about one kid at a time. A request passes beginRequest(), empties
 * m_kid, records an id and an action code, then posts its form. The same action code later tells
 * applyAnswer() whether the data fills m_kid and announceAnswer() which signal to emit, so both
 * must be set before posting.
 */
#include "core/managerkid.h"

#include <QJsonObject>

#include "common/exception.h"
#include "common/logmanager.h"
#include "common/translator.h"
#include "core/webserviceprotocol.h"

namespace tesyra::core {

using common::LogManager;
using datamodel::Kid;

ManagerKid::ManagerKid(QObject* parent)
    : WebApiManager(parent)
{
}

ManagerKid::~ManagerKid() = default;

bool ManagerKid::beginRequest()
{
    if (m_running)
        stop();
    reset();
    return refreshForRequest(5000);
}

bool ManagerKid::refuseNull()
{
    reportError(Translator::tr("Kid is empty (internal error)"));
    return false;
}

bool ManagerKid::download(int id)
{
    if (!beginRequest())
        return false;
    m_kid.clean();
    m_currentId = -1;
    m_action = ACTION_GET;
    postForm(WebServiceProtocol::cst_kid_get, WebServiceProtocol::kidGet(id));
    return m_running;
}

bool ManagerKid::addKid(Kid* kid)
{
    if (!kid)
        return refuseNull();
    // Read before the token refresh: its nested event loop may let QML
    // destroy the kid.
    QJsonObject data { { QStringLiteral("name"), kid->name() }, { QStringLiteral("classroom"), kid->classroom() } };
    // If kidAdd() throws, the error is logged and the request still goes out with the object built
    // above, which carries the name and classroom but no settings.
    try {
        data =
            WebServiceProtocol::kidAdd(kid->name(), kid->classroom(), kid->settings().toJson(QJsonDocument::Compact));
    } catch (const common::Exception& error) {
        LogManager::GetInstance().errorLog(error.description(), LogManager::cst_log_app_name);
    }
    const int databaseId = kid->databaseId();
    if (!beginRequest())
        return false;
    m_kid.clean();
    m_currentId = databaseId;
    m_action = ACTION_ADD;
    return postForm(WebServiceProtocol::cst_kid_add, data);
}

bool ManagerKid::updateKid(Kid* kid)
{
    if (!kid)
        return refuseNull();
    // The form data and the id are taken from the kid before beginRequest(), as in addKid(),
    // because the pointer may dangle after that call.
    const QJsonObject data = WebServiceProtocol::kidUpdate(kid->databaseId(), kid->name(), kid->classroom());
    const int databaseId = kid->databaseId();
    if (!beginRequest())
        return false;
    m_kid.clean();
    m_currentId = databaseId;
    m_action = ACTION_UPDATE;
    return postForm(WebServiceProtocol::cst_kid_update, data);
}

bool ManagerKid::removeKid(int id)
{
    if (!beginRequest())
        return false;
    m_kid.clean();
    // A delete answer is not read into m_kid, so the id is kept here for the signal: removeKid(12)
    // ends in kidRemoved(12).
    m_currentId = id;
    m_action = ACTION_DELETE;
    return postForm(WebServiceProtocol::cst_kid_delete, WebServiceProtocol::kidDelete(id));
}

bool ManagerKid::removeKid(Kid* kid)
{
    if (!kid)
        return refuseNull();
    return removeKid(kid->databaseId());
}

Kid* ManagerKid::getKid() const
{
    return new Kid(m_kid);
}

// A delete leaves m_kid as emptied by the request. For the other actions, data that is not a JSON
// object is read as an empty one.
void ManagerKid::applyAnswer(int action, const QJsonValue& data)
{
    if (action == ACTION_GET || action == ACTION_ADD || action == ACTION_UPDATE)
        m_kid.read(data.toObject());
}

void ManagerKid::announceAnswer(int action)
{
    switch (action) {
    case ACTION_GET:
        emit kidDownloaded();
        emit kidChanged(m_kid);
        break;
    case ACTION_ADD:
        // This id comes from the answer through applyAnswer(), which must have run first;
        // m_currentId still holds the id the kid had before the request.
        emit kidAdded(m_kid.databaseId());
        break;
    case ACTION_UPDATE:
        emit kidUpdated(m_kid.databaseId());
        break;
    case ACTION_DELETE:
        emit kidRemoved(m_currentId);
        break;
    default:
        break;
    }
}

} // namespace tesyra::core
