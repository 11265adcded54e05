/*
 * Stores, reads and deletes passwords by login in the platform's secret store through QKeychain.
 * Each request that reaches the store runs as an asynchronous job set up by start(), and its
 * outcome comes back as a signal. The finished jobs also pass through noteAnswer(), which keeps
 * track of whether the store answers at all.
 */
#include "core/passwordkeeper.h"

#include <QCoreApplication>
#include <qt5keychain/keychain.h>

#include "common/logmanager.h"

namespace tesyra::core {

namespace {

// Read when no login is given: only the store's answer counts.
const QString cst_probe_key = QStringLiteral("tesyra-secret-store-check");

QString serviceName()
{
    return QCoreApplication::applicationName();
}

} // namespace

PasswordKeeper::PasswordKeeper(QObject* parent)
    : QObject(parent)
{
}

PasswordKeeper::~PasswordKeeper() = default;

bool PasswordKeeper::noteAnswer(const QKeychain::Job* job)
{
    const QKeychain::Error error = job->error();
    // A missing entry is an answer of the store.
    const bool answered = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
    // m_checked lets the first answer be announced even if it equals the initial m_available.
    // After that only changes are: NoError, EntryNotFound, then AccessDenied emits on the first
    // and third.
    if (m_available != answered || !m_checked) {
        // A machine without a store is a usual case: said once, not warned.
        if (!answered)
            common::LogManager::GetInstance().infoLog(
                QStringLiteral("No secret store answers: remembered passwords are not kept (%1)")
                    .arg(job->errorString()));
        m_available = answered;
        m_checked = true;
        emit availableChanged();
    }
    return answered && error == QKeychain::NoError;
}

void PasswordKeeper::start(QKeychain::Job* job, const QString& login)
{
    // Never a copy in a settings file when the store is away.
    job->setInsecureFallback(false);
    // The job deletes itself after finished(), so callers must not delete it or keep the pointer.
    job->setAutoDelete(true);
    job->setKey(login.isEmpty() ? cst_probe_key : login);
    job->start();
}

void PasswordKeeper::check()
{
    // The empty login makes start() read the probe key; recalled() is then emitted too, with both
    // strings empty.
    recall(QString());
}

void PasswordKeeper::keep(const QString& login, const QString& password)
{
    // Answered before keep() returns, without a job; an entry already stored stays.
    if (login.isEmpty() || password.isEmpty()) {
        emit kept(login, false);
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(serviceName(), this);
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this,
            [this, login](QKeychain::Job* done) { emit kept(login, noteAnswer(done)); });
    start(job, login);
}

void PasswordKeeper::recall(const QString& login)
{
    auto* job = new QKeychain::ReadPasswordJob(serviceName(), this);
    connect(job, &QKeychain::Job::finished, this, [this, login, job](QKeychain::Job* done) {
        const bool found = noteAnswer(done);
        // An empty login never yields text, even if the probe key holds an entry.
        emit recalled(login, found && !login.isEmpty() ? job->textData() : QString());
    });
    start(job, login);
}

void PasswordKeeper::forget(const QString& login)
{
    if (login.isEmpty()) {
        emit forgotten(login);
        return;
    }
    auto* job = new QKeychain::DeletePasswordJob(serviceName(), this);
    connect(job, &QKeychain::Job::finished, this, [this, login](QKeychain::Job* done) {
        // Only availability matters here: forgotten() follows whatever the store answered.
        noteAnswer(done);
        emit forgotten(login);
    });
    start(job, login);
}

} // namespace tesyra::core
