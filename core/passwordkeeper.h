#pragma once

#include <QObject>
#include <QString>

#include "core/core_global.h"

namespace QKeychain {
class Job;
}

namespace tesyra::core {

// Keeps remembered sign-in passwords in the desktop's secret store (the
// service is the application's name, the key the login), never in a file of
// the program. Every operation answers later, through its signal; a store
// that does not answer makes available false.
class TESYRA_CORE_EXPORT PasswordKeeper : public QObject
{
    Q_OBJECT
    // A secret store answered the last operation.
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    // Some operation has had its answer, so available is known.
    Q_PROPERTY(bool checked READ checked NOTIFY availableChanged)
public:
    explicit PasswordKeeper(QObject* parent = nullptr);
    ~PasswordKeeper() override;

    bool available() const { return m_available; }
    bool checked() const { return m_checked; }

    // Asks the store whether it answers; for an empty login nothing is read.
    Q_INVOKABLE void check();
    // Stores password under login; kept(login, stored) follows.
    Q_INVOKABLE void keep(const QString& login, const QString& password);
    // Reads what is kept under login; recalled(login, password) follows,
    // with an empty password when nothing is kept or the store is away.
    Q_INVOKABLE void recall(const QString& login);
    // Removes what is kept under login; forgotten(login) follows.
    Q_INVOKABLE void forget(const QString& login);

signals:
    void availableChanged();
    void kept(const QString& login, bool stored);
    void recalled(const QString& login, const QString& password);
    void forgotten(const QString& login);

private:
    void start(QKeychain::Job* job, const QString& login);
    // Notes whether the store answered the job.
    bool noteAnswer(const QKeychain::Job* job);

    bool m_available = false;
    bool m_checked = false;
};

} // namespace tesyra::core
