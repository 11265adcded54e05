/*
 * Prepares a known starting point for batch worker tests. startService() names the application,
 * starts the web service and reads its seed; freshHome() relies on that and brings service,
 * settings and backup folder back to a blank state before it builds a new facade.
 */
#include "helper_batchfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include "common/logmanager.h"
#include "datamodel/tesyrapath.h"
#include "helper_clientfixture.h"

using tesyra::datamodel::TesyraPath;

const QString BatchFixture::cst_login = QStringLiteral("teacher");

QString BatchFixture::startService(const QString& applicationName)
{
    // The names come first because the default QSettings that freshHome() clears is located by
    // them.
    QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
    QCoreApplication::setApplicationName(applicationName);
    tesyra::common::LogManager::GetInstance().setBenchmarkEnabled(true);
    TesyraPath::makePath(false);
    if (!m_service.start())
        return m_service.errorText();
    const SeedCourses courses = seedCourses(m_service);
    m_archives = courses.archives;
    m_packages = courses.packages;
    if (m_archives.size() < 5)
        return QStringLiteral("the seed has %1 courses").arg(m_archives.size());
    return QString();
}

bool BatchFixture::freshHome()
{
    if (!m_service.reset())
        return false;
    QSettings().clear();
    // The folder goes before the facade is made, so that no earlier model file is there when it
    // gets the login.
    QDir(TesyraPath::getBackupPath() + QDir::separator() + cst_login).removeRecursively();
    m_facade = std::make_unique<tesyra::core::ApplicationInterface>(nullptr);
    m_facade->setLogin(cst_login);
    return true;
}

QString BatchFixture::modelFile()
{
    return TesyraPath::getBackupPath() + QDir::separator() + cst_login + QDir::separator()
           + QStringLiteral("tesyra.dat");
}
