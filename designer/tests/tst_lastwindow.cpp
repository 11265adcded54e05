// The event loop of a program when its windows are closed: the last close
// ends it, even when an event loop of a request's wait starts between the
// close and the end, or a dialog is still shown over the window; a refused
// close, another window still open or a quit on the last close switched off
// keep it running, and so does a dialog's close (a widget dialog made
// without a parent, as the file dialogs are) while the window stays.
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWindow>
#include <QtTest>

#include <memory>

#include "app/startup/waysout.h"
#include "core/application.h"

namespace {

// The answer of the event loop that still runs once everything the close
// queued has been handled.
constexpr int cst_still_running = 7;

// A window whose closing handler refuses the close (edits still being saved).
class RefusingWindow : public QWindow
{
protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return QWindow::event(event);
        event->ignore();
        return true;
    }
};

} // namespace

class TestLastWindow : public QObject
{
    Q_OBJECT

private slots:
    void closeOfTheLastWindowEndsTheLoop_data();
    void closeOfTheLastWindowEndsTheLoop();
};

void TestLastWindow::closeOfTheLastWindowEndsTheLoop_data()
{
    QTest::addColumn<bool>("nestedWait");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("secondWindow");
    QTest::addColumn<bool>("quitOnLastClose");
    // What closes: the window, or a dialog shown over it (the window stays).
    QTest::addColumn<bool>("dialogCloses");
    // A dialog without parent, over the window (as a file dialog is), shown
    // while the window closes.
    QTest::addColumn<bool>("dialogShown");
    QTest::addColumn<int>("expected");

    QTest::newRow("close") << false << false << false << true << false << false << 0;
    QTest::newRow("a nested wait starts before the end is handled")
        << true << false << false << true << false << false << 0;
    QTest::newRow("refused close") << false << true << false << true << false << false << cst_still_running;
    QTest::newRow("refused close, nested wait") << true << true << false << true << false << false << cst_still_running;
    QTest::newRow("another window stays open") << true << false << true << true << false << false << cst_still_running;
    QTest::newRow("quit on the last close switched off")
        << true << false << false << false << false << false << cst_still_running;
    QTest::newRow("a dialog closes, the window stays")
        << false << false << false << true << true << false << cst_still_running;
    QTest::newRow("a dialog closes, nested wait")
        << true << false << false << true << true << false << cst_still_running;
    QTest::newRow("the window closes under a dialog") << true << false << false << true << false << true << 0;
}

void TestLastWindow::closeOfTheLastWindowEndsTheLoop()
{
    QFETCH(bool, nestedWait);
    QFETCH(bool, refused);
    QFETCH(bool, secondWindow);
    QFETCH(bool, quitOnLastClose);
    QFETCH(bool, dialogCloses);
    QFETCH(bool, dialogShown);
    QFETCH(int, expected);

    int argc = 1;
    char name[] = "tst_lastwindow";
    char* argv[] = { name, nullptr };
    tesyra::core::Application application(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastClose);
    tesyra::startup::WaysOut waysOut(false);

    std::unique_ptr<QWindow> window = refused ? std::make_unique<RefusingWindow>() : std::make_unique<QWindow>();
    window->resize(200, 100);
    window->show();
    QWindow other;
    if (secondWindow) {
        other.resize(200, 100);
        other.show();
    }
    QDialog dialog;
    if (dialogCloses || dialogShown) {
        dialog.resize(150, 80);
        dialog.winId();
        dialog.windowHandle()->setTransientParent(window.get());
        dialog.show();
    }

    // Run from a posted event: what it posts is handled on a later turn of
    // the loop, in order.
    QMetaObject::invokeMethod(
        &application,
        [&] {
            if (nestedWait) {
                // As a request waiting for its answer on the window's
                // thread: an event loop of its own, handled before the end
                // the close asks for.
                QMetaObject::invokeMethod(
                    &application,
                    [] {
                        QEventLoop nested;
                        QMetaObject::invokeMethod(&nested, &QEventLoop::quit, Qt::QueuedConnection);
                        nested.exec();
                    },
                    Qt::QueuedConnection);
            }
            if (dialogCloses)
                dialog.reject();
            else
                window->close();
            // Two turns later: reached only by a loop that the close did not
            // end (an end is asked for within the next turn).
            QMetaObject::invokeMethod(
                &application,
                [&application] {
                    QMetaObject::invokeMethod(
                        &application, [] { QCoreApplication::exit(cst_still_running); }, Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);

    QCOMPARE(application.exec(), expected);
    QCOMPARE(window->isVisible(), refused || dialogCloses);
    QVERIFY(!dialogCloses || !dialog.isVisible());
}

QTEST_APPLESS_MAIN(TestLastWindow)
#include "tst_lastwindow.moc"
