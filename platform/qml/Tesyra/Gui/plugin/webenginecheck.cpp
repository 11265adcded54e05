/*
 * Tests three preconditions of the web engine from outside, by reading the user id, the
 * environment, the arguments and the file system, without starting the engine. failure() runs the
 * tests in a fixed order and returns the sentence for the first one that fails. No result is kept,
 * so each call looks again.
 */
#include "webenginecheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QQmlEngine>

#include <unistd.h>

namespace tesyra::gui::qml {

namespace {

// The engine refuses to run as root with its sandbox on.
bool sandboxRefused()
{
#ifdef Q_OS_UNIX
    if (::geteuid() != 0)
        return false;
#else
    return false;
#endif
    // A variable that is set but empty counts as not set.
    if (!qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        return false;
    const QStringList flags =
        qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Compares whole words, so a longer flag that merely contains this text does not count.
    if (flags.contains(QStringLiteral("--no-sandbox")))
        return false;
    return !QCoreApplication::arguments().contains(QStringLiteral("--no-sandbox"));
}

// The helper process that renders the pages, where the engine looks for it.
bool helperProcessFound()
{
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    // A path given in the environment decides alone: if it is wrong, the default folders are not
    // tried. resourcesFound() differs, where the environment's folder is just the first candidate.
    if (!fromEnvironment.isEmpty())
        return QFileInfo(fromEnvironment).isExecutable();
    const QString name = QStringLiteral("QtWebEngineProcess");
    const QStringList folders = { QCoreApplication::applicationDirPath(),
                                  QLibraryInfo::location(QLibraryInfo::LibraryExecutablesPath) };
    for (const QString& folder : folders) {
        if (QFileInfo(folder + QDir::separator() + name).isExecutable())
            return true;
    }
    return false;
}

// The engine's resource file, without which it ends at its start.
bool resourcesFound()
{
    const QString name = QStringLiteral("qtwebengine_resources.pak");
    QStringList folders;
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINE_RESOURCES_PATH");
    if (!fromEnvironment.isEmpty())
        folders << fromEnvironment;
    folders << QLibraryInfo::location(QLibraryInfo::DataPath) + QStringLiteral("/resources")
            << QCoreApplication::applicationDirPath();
    for (const QString& folder : folders) {
        if (QFileInfo::exists(folder + QDir::separator() + name))
            return true;
    }
    return false;
}

} // namespace

WebEngineCheck::WebEngineCheck(QObject* parent)
    : QObject(parent)
{
}

QObject* WebEngineCheck::qmlInstance(QQmlEngine*, QJSEngine*)
{
    // Made without a parent, since the QML engine takes ownership of what a singleton factory
    // returns.
    return new WebEngineCheck();
}

QString WebEngineCheck::failure() const
{
    if (sandboxRefused())
        return tr("Web pages cannot be shown when the program runs as the administrator (root).");
    if (!helperProcessFound())
        return tr("Web pages cannot be shown: the web engine's helper program (QtWebEngineProcess) is missing.");
    if (!resourcesFound())
        return tr("Web pages cannot be shown: the web engine's resource files are missing.");
    return QString();
}

} // namespace tesyra::gui::qml
