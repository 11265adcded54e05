// The item locator the end-to-end drivers ask where to click: which items
// it answers, where, and when it listens at all.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPushButton>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QtTest>

#include "app/startup/itemlocator.h"

using tesyra::startup::ItemLocator;

namespace {

// A 300 x 200 window; its items sit at whole-pixel places.
const QByteArray kScene = R"(
import QtQuick 2.12
import QtQuick.Window 2.12
Window {
    width: 300; height: 200; visible: true
    Rectangle { objectName: "plain"; x: 10; y: 20; width: 50; height: 30 }
    Rectangle { objectName: "hidden"; visible: false; width: 10; height: 10 }
    Item { enabled: false; width: 20; height: 20
        Rectangle { objectName: "disabled"; width: 10; height: 10 } }
    Item { opacity: 0; width: 20; height: 20
        Rectangle { objectName: "faded"; width: 10; height: 10 } }
    Rectangle { objectName: "flat"; width: 0; height: 10 }
    Rectangle { objectName: "outside"; x: 400; y: 10; width: 10; height: 10 }
    Rectangle { objectName: "edge"; x: 290; y: 190; width: 20; height: 20 }
    Text { x: 100; y: 100; width: 60; height: 20; text: "Hello world" }
    Text { x: 100; y: 130; width: 60; height: 20; text: "Hello"; visible: false }
    Item { x: 200; y: 0; width: 40; height: 40; clip: true
        Rectangle { objectName: "cut"; x: 20; y: 20; width: 40; height: 40 }
        Rectangle { objectName: "gone"; x: 50; y: 0; width: 10; height: 10 } }
    // Declared first but painted last.
    Rectangle { objectName: "row"; x: 0; y: 160; width: 10; height: 10; z: 1 }
    Rectangle { objectName: "row"; x: 20; y: 160; width: 10; height: 10 }
    Rectangle { objectName: "row"; x: 40; y: 160; width: 10; height: 10 }
}
)";

} // namespace

// Shows one small QML window for the whole run and checks what ItemLocator replies to request
// texts, first through the static answer() and then over a local socket. answer() is given no
// window, so the scene made in initTestCase has to stay open for the later tests. The rows of
// answers_data cover the scene alone, and the dialog test lays widgets over it. The socket tests
// steer fromEnvironment() through TESYRA_ITEM_LOCATOR and unset it again, so that no value carries
// over into a later test.
class TestItemLocator : public QObject
{
    Q_OBJECT

private:
    // Declared before m_window because members are destroyed in reverse order: the window has to
    // go before the engine that runs its bindings.
    QQmlEngine m_engine;
    QScopedPointer<QObject> m_window;

private slots:
    void initTestCase()
    {
        QQmlComponent component(&m_engine);
        component.setData(kScene, QUrl(QStringLiteral("qrc:/scene.qml")));
        m_window.reset(component.create());
        // The cast gives null both when create() failed and when the root is not a window, so this
        // one check covers both and prints the QML errors.
        QVERIFY2(qobject_cast<QQuickWindow*>(m_window.data()), qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QQuickWindow*>(m_window.data())));
    }

    // A request is a kind, an index and a value, parted by single spaces; the value may hold
    // spaces itself, as in "Hello world". The reply is x, y, width and height in window
    // coordinates, or "none". Index 0 is the first match in paint order and -1 the topmost.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("by name") << QByteArray("name -1 plain") << QByteArray("10 20 50 30");
        QTest::newRow("hidden") << QByteArray("name -1 hidden") << QByteArray("none");
        QTest::newRow("disabled parent") << QByteArray("name -1 disabled") << QByteArray("none");
        QTest::newRow("transparent parent") << QByteArray("name -1 faded") << QByteArray("none");
        QTest::newRow("no width") << QByteArray("name -1 flat") << QByteArray("none");
        QTest::newRow("outside the window") << QByteArray("name -1 outside") << QByteArray("none");
        // The item spans 290 to 310 by 190 to 210; the 300 x 200 window leaves 10 x 10 of it.
        QTest::newRow("cut by the window") << QByteArray("name -1 edge") << QByteArray("290 190 10 10");
        // The parent starts at 200,0, so the item starts at 220,20. The parent clips at 240,40,
        // which leaves 20 x 20 of the item's 40 x 40.
        QTest::newRow("cut by a clipping parent") << QByteArray("name -1 cut") << QByteArray("220 20 20 20");
        QTest::newRow("clipped away") << QByteArray("name -1 gone") << QByteArray("none");
        QTest::newRow("equal text") << QByteArray("text -1 Hello world") << QByteArray("100 100 60 20");
        QTest::newRow("part of a text") << QByteArray("contains -1 lo wo") << QByteArray("100 100 60 20");
        // The item whose text is exactly "Hello" is invisible and the visible one only contains
        // it, so neither may answer.
        QTest::newRow("only part of a text") << QByteArray("text -1 Hello") << QByteArray("none");
        // The row at x 0 is declared first but has z 1, so the paint order is x 20, x 40, x 0.
        // Index 0 therefore gives x 20 and -1 gives x 0.
        QTest::newRow("first in paint order") << QByteArray("name 0 row") << QByteArray("20 160 10 10");
        QTest::newRow("second in paint order") << QByteArray("name 1 row") << QByteArray("40 160 10 10");
        QTest::newRow("topmost") << QByteArray("name -1 row") << QByteArray("0 160 10 10");
        // Three items share the name, so the last valid index is 2.
        QTest::newRow("beyond the matches") << QByteArray("name 3 row") << QByteArray("none");
        QTest::newRow("window") << QByteArray("window") << QByteArray("300 200");
        QTest::newRow("empty") << QByteArray() << QByteArray("none");
        QTest::newRow("no value") << QByteArray("name 0") << QByteArray("none");
        QTest::newRow("empty value") << QByteArray("name 0 ") << QByteArray("none");
        QTest::newRow("index not a number") << QByteArray("name x plain") << QByteArray("none");
        QTest::newRow("unknown kind") << QByteArray("path 0 plain") << QByteArray("none");
    }

    void answers()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, expected);
        const QByteArray answer = ItemLocator::answer(request);
        // Only the end of this reply is fixed, so what stands before the size is not compared. The
        // added space keeps a width such as 1300 from passing as 300.
        if (request == "window")
            QVERIFY2(answer.endsWith(" " + expected), answer.constData());
        else
            QCOMPARE(answer, expected);
    }

    // The widgets of a widget window (Qt's file dialog) shown over the
    // window, in the window's coordinates.
    void answersWidgetsOfADialog()
    {
        auto* quick = qobject_cast<QQuickWindow*>(m_window.data());
        QWidget dialog;
        // The dialog's origin lies at 30,40 in the window, so each expected position below is the
        // widget's own place plus 30,40.
        dialog.setGeometry(quick->x() + 30, quick->y() + 40, 200, 100);
        auto* open = new QPushButton(QStringLiteral("&Open"), &dialog);
        open->setGeometry(5, 6, 70, 25);
        auto* name = new QLineEdit(&dialog);
        name->setObjectName(QStringLiteral("fileNameEdit"));
        // The field is wider than the room left: from x 100 in a dialog 200 wide, only 100 of its
        // 150 pixels show.
        name->setGeometry(100, 10, 150, 20);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
        cancel->setGeometry(5, 40, 70, 25);
        cancel->setEnabled(false);
        // The button exists but its dialog is not shown yet, so it must not be found.
        QCOMPARE(ItemLocator::answer("text -1 Open"), QByteArray("none"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // 30 + 5 and 40 + 6 give 35,46. The ampersand in the label only marks the shortcut key, so
        // the button is found by the text a user sees, and the next check shows that the raw label
        // does not match.
        QCOMPARE(ItemLocator::answer("text -1 Open"), QByteArray("35 46 70 25"));
        QCOMPARE(ItemLocator::answer("text -1 &Open"), QByteArray("none"));
        // Cut to the dialog's window.
        QCOMPARE(ItemLocator::answer("name -1 fileNameEdit"), QByteArray("130 50 100 20"));
        QCOMPARE(ItemLocator::answer("text -1 Cancel"), QByteArray("none"));
        // The window's items come first.
        QCOMPARE(ItemLocator::answer("name 0 plain"), QByteArray("10 20 50 30"));
        dialog.hide();
        QCOMPARE(ItemLocator::answer("name -1 fileNameEdit"), QByteArray("none"));
    }

    void listensOnlyInAPrivateFolder()
    {
        // A value inherited from the caller's environment would make the locator listen here.
        qunsetenv("TESYRA_ITEM_LOCATOR");
        QVERIFY(!ItemLocator::fromEnvironment());

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString open = folder.filePath(QStringLiteral("open"));
        QVERIFY(QDir().mkdir(open));
        // Sets the mode to 0755 explicitly, so the umask has no say: group and others can enter
        // the folder, and that alone must make the locator refuse it.
        QVERIFY(QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        qputenv("TESYRA_ITEM_LOCATOR", QFile::encodeName(open + QStringLiteral("/socket")));
        QVERIFY(!ItemLocator::fromEnvironment());
        // Refusing must also leave no socket file behind.
        QVERIFY(!QFile::exists(open + QStringLiteral("/socket")));

        // The folder "missing" is never made, so this is the case of a socket path without a
        // parent folder.
        qputenv("TESYRA_ITEM_LOCATOR", QFile::encodeName(folder.filePath(QStringLiteral("missing/socket"))));
        QVERIFY(!ItemLocator::fromEnvironment());
        qunsetenv("TESYRA_ITEM_LOCATOR");
    }

    void answersOnItsSocket()
    {
        QTemporaryDir folder; // made 0700
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("socket"));
        qputenv("TESYRA_ITEM_LOCATOR", QFile::encodeName(path));
        const auto locator = ItemLocator::fromEnvironment();
        // Unset before the check below, because a failing QVERIFY returns at once and would leave
        // the variable set.
        qunsetenv("TESYRA_ITEM_LOCATOR");
        QVERIFY(locator);

        QLocalSocket socket;
        socket.connectToServer(path);
        QVERIFY(socket.waitForConnected(5000));
        socket.write("name -1 plain\n");
        // The QTRY macros keep the event loop running while they wait, so both ends of the
        // connection can be served from this thread.
        QTRY_VERIFY_WITH_TIMEOUT(socket.canReadLine(), 10000);
        QCOMPARE(socket.readLine().trimmed(), QByteArray("10 20 50 30"));
        // The test never closes this socket, so the state can change only when the other end hangs
        // up after its one answer.
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 10000);

        // A request that does not end within the bound is dropped unanswered.
        QLocalSocket flood;
        flood.connectToServer(path);
        QVERIFY(flood.waitForConnected(5000));
        // 5000 bytes without a newline never form a complete request. The closed connection and
        // the empty read buffer together show that it was dropped without a reply.
        flood.write(QByteArray(5000, 'x'));
        QTRY_COMPARE_WITH_TIMEOUT(flood.state(), QLocalSocket::UnconnectedState, 10000);
        QCOMPARE(flood.bytesAvailable(), 0);
    }
};

QTEST_MAIN(TestItemLocator)
#include "tst_itemlocator.moc"
