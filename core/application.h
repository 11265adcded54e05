#pragma once

#include <QApplication>

#include "core/core_global.h"

namespace tesyra::core {

class ApplicationInterface;

// The application object of both programs; it can point to the facade of
// the running pass.
class TESYRA_CORE_EXPORT Application : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Stores the facade (not owned); true.
    bool initialize(ApplicationInterface* applicationInterface);
    // Forgets the facade.
    void clean();

signals:
    void back();

private:
    ApplicationInterface* m_applicationInterface = nullptr;
};

} // namespace tesyra::core
