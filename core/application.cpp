/*
 * Keeps a borrowed facade pointer from initialize() until clean(), neither of which deletes the
 * object, and hands event delivery to QApplication unchanged.
 */
#include "core/application.h"

namespace tesyra::core {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

Application::~Application() = default;

bool Application::notify(QObject* receiver, QEvent* event)
{
    return QApplication::notify(receiver, event);
}

bool Application::initialize(ApplicationInterface* applicationInterface)
{
    m_applicationInterface = applicationInterface;
    return true;
}

void Application::clean()
{
    m_applicationInterface = nullptr;
}

} // namespace tesyra::core
