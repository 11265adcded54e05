#pragma once

#include "core/core_global.h"
#include "core/webapimanager.h"
#include "datamodel/kid.h"

namespace tesyra::core {

// Fetches, creates, renames and deletes one kid on the content web service.
// `kid` holds the kid of the last answer; it is emptied when a request
// starts.
class TESYRA_CORE_EXPORT ManagerKid : public WebApiManager
{
    Q_OBJECT
    Q_PROPERTY(tesyra::datamodel::Kid kid READ kid NOTIFY kidChanged)
public:
    explicit ManagerKid(QObject* parent = nullptr);
    ~ManagerKid() override;

    // True when the request went out.
    Q_INVOKABLE bool download(int id);
    // Sends the name and the Base64 text of the compact settings document.
    // A null kid is refused (false).
    Q_INVOKABLE bool addKid(tesyra::datamodel::Kid* kid);
    // Sends the id and the name only.
    Q_INVOKABLE bool updateKid(tesyra::datamodel::Kid* kid);
    Q_INVOKABLE bool removeKid(int id);
    // Deletes by the kid's database id.
    Q_INVOKABLE bool removeKid(tesyra::datamodel::Kid* kid);
    // A new copy without parent, owned by the caller.
    Q_INVOKABLE tesyra::datamodel::Kid* getKid() const;

    datamodel::Kid kid() const { return m_kid; }

signals:
    void kidDownloaded();
    void kidAdded(int id);
    void kidUpdated(int id);
    void kidRemoved(int id);
    void kidChanged(tesyra::datamodel::Kid kid);

protected:
    void applyAnswer(int action, const QJsonValue& data) override;
    void announceAnswer(int action) override;

    // The first steps of every request: stop, reset, token refresh.
    // False when the request must not go on (see refreshForRequest()).
    [[nodiscard]] bool beginRequest();
    bool refuseNull();

    int m_currentId = -1;
    datamodel::Kid m_kid;
};

} // namespace tesyra::core
