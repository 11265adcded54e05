// The learner's start-up with its real pages, driven from inside each pass:
// the first pass opens the settings page, chooses 150 % and clicks "Restart
// to apply"; a later pass reports its scale factor and closes the window.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "learner/startup/startup.h"

namespace {

// Counts the application objects made in this process, since drive adds one for each; the value
// tells the first pass from the later ones.
int s_pass = 0;

// Answers null until a visible window has set its __initialized property to true, so callers must
// ask again rather than expect a window at once.
QQuickWindow* mainWindow()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isVisible()
            && quick->property("__initialized").toBool())
            return quick;
    }
    return nullptr;
}

void report(const char* text)
{
    std::fprintf(stderr, "pagesprobe: pass %d %s\n", s_pass, text);
    std::fflush(stderr);
}

// Runs step every 50 ms until it answers true (or 15 s went by).
void repeat(std::function<bool()> step)
{
    // Owned by the application object, so a timer still running goes away with the pass it belongs
    // to.
    auto* timer = new QTimer(QCoreApplication::instance());
    // Shared through a pointer because the lambda is const and could not change a counter captured
    // by value.
    auto started = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step, started] {
        if (step()) {
            timer->deleteLater();
        } else if (++*started > 300) {
            report("gave up");
            timer->deleteLater();
            QCoreApplication::exit(3);
        }
    });
    timer->start(50);
}

// Runs while the application object is being constructed, before there is a window or an event
// loop, so it only arms a timer and leaves the work to later ticks.
void drive()
{
    ++s_pass;
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    std::fprintf(stderr, "pagesprobe: pass %d scale factor %s\n", s_pass, factor.constData());
    // 0 opens the settings page, 1 makes the choices, 2 waits for the button and clicks it. A
    // false answer means the next tick carries on from the stage reached.
    auto stage = std::make_shared<int>(0);
    repeat([stage]() -> bool {
        QQuickWindow* window = mainWindow();
        if (!window)
            return false;
        if (s_pass > 1) {
            report("closing");
            window->close();
            return true;
        }
        QQuickItem* root = window->contentItem();
        if (*stage == 0) {
            QMetaObject::invokeMethod(window, "showSettingsPage");
            *stage = 1;
            return false;
        }
        auto* box = root->findChild<QQuickItem*>(QStringLiteral("scaleBox"));
        auto* button = root->findChild<QQuickItem*>(QStringLiteral("restartButton"));
        // The page appears some time after the call that opens it, so the stage is held until the
        // box exists and has been laid out.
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
            // Emitting activated by hand does not move the selection, so the index is set first,
            // as it would be after a user's choice.
            box->setProperty("currentIndex", 2);
            QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 2));
            *stage = 2;
            return false;
        }
        if (!button->isVisible() || button->height() <= 0)
            return false;
        report("restart shown");
        // The click needs window coordinates: a 120 by 40 button at (300, 200) in the scene is hit
        // at (360, 220).
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        return true;
    });
}

} // namespace

// Qt calls the function from each QCoreApplication constructor, which is how a restart inside the
// same process gets driven again.
Q_COREAPP_STARTUP_FUNCTION(drive)

int main(int argc, char* argv[])
{
    const int code = tesyra::startup::run(argc, argv, tesyra::startup::ProgramSettings::learner());
    std::fprintf(stderr, "pagesprobe: ended with %d after %d passes\n", code, s_pass);
    return code;
}
