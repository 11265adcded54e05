// tesyra-test: xvfb
#include <QApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include "gui/filedialog.h"

using namespace tesyra::gui;

namespace {

// Drives the platform's native file dialog from outside: the test opens the dialog under a title
// of its own, then finds, focuses and cancels that window with the xdotool command. The helper
// runs each command to its end and returns the trimmed output, so a search that matches nothing
// gives an empty string, which the test's polling loops rely on.
QString xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

// The GTK platform theme's native dialog opens and a user can cancel it.
class TestFileDialogGtk : public QObject
{
    Q_OBJECT

private slots:
    void nativeDialogOpensAndCancels()
    {
        QQuickWindow window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        FileOpenDialog dialog(window.contentItem());
        QVERIFY(dialog.isValid());
        // The process id keeps the title apart from the dialogs of other runs on the same display.
        const QString title = QStringLiteral("Tesyra native dialog %1").arg(QCoreApplication::applicationPid());
        dialog.setTitle(title);
        QSignalSpy rejected(&dialog, &FileOpenDialog::rejected);
        dialog.open();

        QString id;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // A search prints one window id per line; the first is enough.
                id = xdotool({ "search", "--name", title }).section(QLatin1Char('\n'), 0, 0);
                return !id.isEmpty();
            },
            30000));
        xdotool({ "windowfocus", "--sync", id });
        QTest::qWait(200);
        xdotool({ "key", "--clearmodifiers", "Escape" });
        QTRY_COMPARE_WITH_TIMEOUT(rejected.count(), 1, 30000);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return xdotool({ "search", "--onlyvisible", "--name", title }).isEmpty();
            },
            10000));
    }
};

int main(int argc, char** argv)
{
    // QApplication loads the platform theme while it is constructed, so the variable must be set
    // before it.
    qputenv("QT_QPA_PLATFORMTHEME", "gtk3");
    QApplication app(argc, argv);
    TestFileDialogGtk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filedialoggtk.moc"
