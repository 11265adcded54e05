#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "core/application.h"

// The application of a program's Qt Quick page tests, made as the program
// makes its own: the Material style, the web view, the program's names and
// version, and the folders of its (isolated) home.
class PageTestApplication
{
public:
    PageTestApplication(int& argc, char** argv, const QString& applicationName, const QString& displayName);
    ~PageTestApplication();
    PageTestApplication(const PageTestApplication&) = delete;
    PageTestApplication& operator=(const PageTestApplication&) = delete;

    // Runs the test documents of sourceDir; setup's slots are called as
    // Qt Quick Test calls them (applicationAvailable, qmlEngineAvailable, ...).
    int run(const char* name, const char* sourceDir, QObject* setup);

private:
    int& m_argc;
    char** m_argv;
    std::unique_ptr<tesyra::core::Application> m_application;
};
