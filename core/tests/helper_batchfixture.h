#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

#include "core/applicationinterface.h"
#include "helper_webservice.h"

// What the batch worker tests share: the stand-in with its default seed,
// the seed's course archives, and a facade on a fresh home of one login.
class BatchFixture
{
protected:
    static const QString cst_login;

    // Names the application, turns the benchmark lines on, starts the
    // stand-in and reads the seed's courses. The problem, empty when all is
    // well.
    QString startService(const QString& applicationName);
    // Resets the service and the settings, empties the login's backup
    // folder and makes a new facade on it; false when the service did not
    // reset.
    bool freshHome();
    // The login's user model file.
    static QString modelFile();

    WebService m_service;
    std::unique_ptr<tesyra::core::ApplicationInterface> m_facade;
    // The service's course archives and package names by course id.
    QHash<int, QByteArray> m_archives;
    QHash<int, QString> m_packages;
};
