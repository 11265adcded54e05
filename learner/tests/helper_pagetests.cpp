/*
 * Sets up the application that Qt Quick page tests run in, doing the whole set-up in the
 * constructor, so that run only has to start the test documents.
 */
#include "learner/tests/helper_pagetests.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QtQuickTest>
#include <QtWebView/QtWebView>

#include "datamodel/tesyrapath.h"
#include "datamodel/version.h"

// argc is kept by reference and argv as a bare pointer, so both must outlive this object, because
// run passes them on again later.
PageTestApplication::PageTestApplication(int& argc, char** argv, const QString& applicationName,
                                         const QString& displayName)
    : m_argc(argc), m_argv(argv)
{
    // Qt Quick Controls settles its style when it is first loaded, so the style is chosen before
    // any QML is.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    m_application = std::make_unique<tesyra::core::Application>(argc, argv);
    QtWebView::initialize();
    QCoreApplication::setOrganizationName(QStringLiteral("tesyra"));
    QCoreApplication::setApplicationName(applicationName);
    QCoreApplication::setOrganizationDomain(QStringLiteral("tesyra.invalid"));
    QGuiApplication::setApplicationDisplayName(displayName);
    QCoreApplication::setApplicationVersion(tesyra::datamodel::Version::cst_version);
    tesyra::datamodel::TesyraPath::makePath(false);
}

PageTestApplication::~PageTestApplication() = default;

int PageTestApplication::run(const char* name, const char* sourceDir, QObject* setup)
{
    return quick_test_main_with_setup(m_argc, m_argv, name, sourceDir, setup);
}
