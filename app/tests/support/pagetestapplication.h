#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>

#include "core/application.h"

class QQmlEngine;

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

    // Before the application object: the OpenGL contexts shared with the
    // web view and, with TESYRA_QML_WEBVIEW set (test files that show web
    // pages), the web view's engine started.
    static void prepareWebView();

    // Runs the test documents of sourceDir; setup's slots are called as
    // Qt Quick Test calls them (applicationAvailable, qmlEngineAvailable, ...).
    int run(const char* name, const char* sourceDir, QObject* setup);

private:
    int& m_argc;
    char** m_argv;
    std::unique_ptr<tesyra::core::Application> m_application;
};

// The French checks of the page tests: the catalogue's English sources and
// the staged catalogues of a language, installed as the facade does.
class PageTestLanguage
{
public:
    // The English sources of the catalogue's finished translations that
    // differ from their source.
    static QStringList translatedSources();
    // Installs the catalogues of language from stageQmlDir/../resources and
    // retranslates engine's documents; "en" removes them.
    bool use(const QString& language, const QString& stageQmlDir, QQmlEngine* engine);

private:
    QTranslator m_qtTranslator;
    QTranslator m_appTranslator;
};
