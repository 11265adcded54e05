// The learner's start-up with its real pages, driven from inside each pass:
// the first pass opens the settings page, chooses 150 % and clicks "Restart
// to apply"; a later pass reports its scale factor and closes the window.
// With TESYRA_PROBE_WEB set to an address, the one pass instead reports
// whether the web engine was loaded before any web page, shows that address
// as a web page, waits for it to load and closes the window.
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

#include "app/startup/startup.h"

namespace {

int s_pass = 0;
QString s_state;

QQuickWindow* mainWindow()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* quick = qobject_cast<QQuickWindow*>(window);
            quick && quick->isVisible() && quick->property("__initialized").toBool())
            return quick;
    }
    return nullptr;
}

// Items of the visual tree: pages pushed on a stack have no QObject parent.
QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

void report(const char* text)
{
    std::fprintf(stderr, "pagesprobe: pass %d %s\n", s_pass, text);
    std::fflush(stderr);
}

// Runs step every 50 ms until it answers true (or 60 s went by: a pass of
// the sanitizer build on a loaded machine is slow to show its window).
void repeat(std::function<bool()> step)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    auto started = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step, started] {
        if (step()) {
            timer->deleteLater();
        } else if (++*started > 1200) {
            std::fprintf(stderr, "pagesprobe: gave up at %s\n", qPrintable(s_state));
            report("gave up");
            timer->deleteLater();
            QCoreApplication::exit(3);
        }
    });
    timer->start(50);
}

// The web engine's library is mapped into this process.
bool webEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt5WebEngineCore");
}

// The web view item below item (the one with a load progress).
QQuickItem* findWebView(QQuickItem* item)
{
    if (!item)
        return nullptr;
    if (item->metaObject()->indexOfProperty("loadProgress") >= 0 && item->metaObject()->indexOfProperty("url") >= 0)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findWebView(child))
            return found;
    }
    return nullptr;
}

void driveWebPage(const QString& address)
{
    auto stage = std::make_shared<int>(0);
    repeat([stage, address]() -> bool {
        QQuickWindow* window = mainWindow();
        s_state = QStringLiteral("web stage %1").arg(*stage);
        if (!window)
            return false;
        auto* stack = window->property("pageStack").value<QQuickItem*>();
        if (!stack || stack->property("busy").toBool())
            return false;
        auto* current = stack->property("currentItem").value<QQuickItem*>();
        if (*stage == 0) {
            if (!current || current->objectName() != QLatin1String("home"))
                return false;
            report(webEngineLoaded() ? "web engine loaded before a web page" : "no web engine before a web page");
            QMetaObject::invokeMethod(window, "showWebPage", Q_ARG(QVariant, address));
            *stage = 1;
            return false;
        }
        if (!current || current->property("url").toString() != address)
            return false;
        // A page that cannot be shown here says why; the program goes on.
        const QString refusal = current->property("errorText").toString();
        if (!refusal.isEmpty()) {
            report(qPrintable(QStringLiteral("web page refused: ") + refusal));
            window->close();
            return true;
        }
        QQuickItem* view = findWebView(current);
        if (!view || view->property("loadProgress").toInt() < 100 || current->property("loading").toBool())
            return false;
        report(webEngineLoaded() ? "web page loaded with the web engine" : "web page loaded without the web engine");
        window->close();
        return true;
    });
}

void drive()
{
    ++s_pass;
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    std::fprintf(stderr, "pagesprobe: pass %d scale factor %s\n", s_pass, factor.constData());
    if (!qEnvironmentVariableIsEmpty("TESYRA_PROBE_WEB")) {
        driveWebPage(qEnvironmentVariable("TESYRA_PROBE_WEB"));
        return;
    }
    auto stage = std::make_shared<int>(0);
    repeat([stage]() -> bool {
        QQuickWindow* window = mainWindow();
        s_state = QStringLiteral("no window");
        if (!window)
            return false;
        s_state = QStringLiteral("stage %1").arg(*stage);
        if (s_pass > 1) {
            report("closing");
            window->close();
            return true;
        }
        QQuickItem* root = window->contentItem();
        // The pages move only while the stack is at rest.
        auto* stack = window->property("pageStack").value<QQuickItem*>();
        if (!stack || stack->property("busy").toBool())
            return false;
        auto* current = stack->property("currentItem").value<QQuickItem*>();
        const QString shown = current ? current->objectName() : QString();
        if (*stage == 0) {
            if (shown != QLatin1String("home"))
                return false;
            QMetaObject::invokeMethod(window, "showSettingsPage");
            *stage = 1;
            return false;
        }
        if (shown != QLatin1String("settings"))
            return false;
        QQuickItem* box = findItem(root, QStringLiteral("scaleBox"));
        QQuickItem* button = findItem(root, QStringLiteral("restartButton"));
        s_state += QStringLiteral(" box %1 button %2").arg(box != nullptr).arg(button != nullptr);
        if (!box || !button || !box->isVisible() || box->width() <= 0)
            return false;
        if (*stage == 1) {
            if (button->isVisible()) {
                report("restart shown before a choice");
                QCoreApplication::exit(4);
                return true;
            }
            // The configured scale again: nothing to restart for.
            QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 0));
            if (button->isVisible()) {
                report("restart shown for the same scale");
                QCoreApplication::exit(4);
                return true;
            }
            box->setProperty("currentIndex", 2);
            QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 2));
            *stage = 2;
            return false;
        }
        if (!button->isVisible() || button->height() <= 0)
            return false;
        report("restart shown");
        if (!qEnvironmentVariableIsEmpty("TESYRA_PROBE_SHOT"))
            window->grabWindow().save(qEnvironmentVariable("TESYRA_PROBE_SHOT"));
        // A click that lands while the page still moves on a slow machine is lost:
        // click again every two seconds until the restart ends this application
        // object, and these timers with it.
        QPointer<QQuickWindow> target(window);
        QPointer<QQuickItem> restart(button);
        auto click = [target, restart]() {
            if (!target || !restart)
                return;
            const QPointF centre = restart->mapToScene(QPointF(restart->width() / 2, restart->height() / 2));
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        };
        click();
        auto* again = new QTimer(QCoreApplication::instance());
        QObject::connect(again, &QTimer::timeout, again, click);
        again->start(2000);
        QTimer::singleShot(60000, QCoreApplication::instance(), [] {
            report("no restart after the click");
            QCoreApplication::exit(5);
        });
        return true;
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(drive)

int main(int argc, char* argv[])
{
    const int code = tesyra::startup::run(argc, argv, tesyra::startup::ProgramSettings::learner());
    std::fprintf(stderr, "pagesprobe: ended with %d after %d passes\n", code, s_pass);
    return code;
}
