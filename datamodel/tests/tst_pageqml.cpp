/*
 * Runs small QML scripts against Page and Package objects that live on the C++ stack, then forces
 * garbage collection and checks which objects are still alive. A test exposes its objects as
 * context properties, builds a root object with load(), calls its script functions by name and
 * runs collect() between steps. QPointers do the checking, since they turn null when the object
 * they watch is destroyed.
 */
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

#include "helper_package.h"

using namespace tesyra::datamodel;
using namespace packagetest;

// Blocks and pages that a page or package keeps must survive the QML
// engine's garbage collector; copies handed to QML are the engine's.
class TestPageQml : public QObject
{
    Q_OBJECT
private:
    // Valid only between init() and cleanup(), which Qt Test runs around each test, so no script
    // state carries over to the next one.
    QQmlEngine* m_engine = nullptr;

    void collect(QObject* root)
    {
        QVERIFY(QMetaObject::invokeMethod(root, "collect"));
        m_engine->collectGarbage();
        // The collector frees QObjects through deleteLater(), and no event loop runs here, so the
        // deferred deletes have to be sent by hand. Without this an object the engine has given up
        // would still look alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Builds the root object from inline QML. The caller owns the result and keeps it in a scoped
    // pointer, so it goes before cleanup() deletes the engine. Broken QML gives null, with the
    // errors in the log.
    QObject* load(const QByteArray& qml)
    {
        QQmlComponent component(m_engine);
        component.setData(qml, QUrl());
        QObject* root = component.create();
        if (!root)
            qWarning() << component.errors();
        return root;
    }

private slots:
    void initTestCase()
    {
        // Registration holds for the whole process, so once is enough for the engines of both
        // tests.
        qmlRegisterType<Block>("com.tesyra", 1, 0, "Block");
        qmlRegisterType<BlockQuiz>("com.tesyra", 1, 0, "BlockQuiz");
        qmlRegisterType<Page>("com.tesyra", 1, 0, "Page");
        qmlRegisterType<Package>("com.tesyra", 1, 0, "Package");
        qmlRegisterType<Line>("com.tesyra", 1, 0, "Line");
        qmlRegisterType<LineList>("com.tesyra", 1, 0, "LineList");
    }

    void init() { m_engine = new QQmlEngine; }
    void cleanup()
    {
        delete m_engine;
        m_engine = nullptr;
    }

    void addedBlockSurvivesCollection()
    {
        Page page;
        BlockQuiz quiz = makeQuiz(true, false, false);
        m_engine->rootContext()->setContextProperty(QStringLiteral("page"), &page);
        m_engine->rootContext()->setContextProperty(QStringLiteral("quiz"), &quiz);
        QScopedPointer<QObject> root(load(R"(
            import QtQml 2.15
            QtObject {
                property var copy: null
                function add() { var block = page.addBlock(quiz); return block.type }
                function takeCopy(id) { copy = page.getBlock(id); return copy.type }
                function dropCopy() { copy = null }
                function sum() {
                    var total = 0
                    for (var i = 0; i < page.blockQmlList.length; ++i)
                        total += page.blockQmlList[i].getQuestionCount()
                    return total
                }
                function collect() { gc() }
            })"));
        QVERIFY(root);

        QVariant type;
        // addBlock() returns the stored block to script, and the engine may claim a parentless
        // object returned from a method. The block has to outlive the script variable that held
        // it.
        QVERIFY(QMetaObject::invokeMethod(root.data(), "add", Q_RETURN_ARG(QVariant, type)));
        QCOMPARE(type.toString(), QStringLiteral("quiz"));
        QCOMPARE(page.blockCount(), 1);
        QPointer<Block> stored = page.blockList().at(0);
        QVERIFY(stored.data() != &quiz);
        collect(root.data());
        QVERIFY(stored);
        QCOMPARE(page.blockList().at(0), stored.data());

        // A copy taken by QML is QML's: the collector destroys it once dropped.
        QVERIFY(QMetaObject::invokeMethod(root.data(), "takeCopy", Q_RETURN_ARG(QVariant, type),
                                          Q_ARG(QVariant, quiz.id())));
        // Watches the copy while the script still holds it; dropCopy() must run before a
        // collection can take it.
        QPointer<QObject> copy = root->property("copy").value<QObject*>();
        QVERIFY(copy);
        QVERIFY(copy.data() != stored.data());
        QVERIFY(QMetaObject::invokeMethod(root.data(), "dropCopy"));

        QVariant total;
        QVERIFY(QMetaObject::invokeMethod(root.data(), "sum", Q_RETURN_ARG(QVariant, total)));
        QCOMPARE(total.toInt(), 1);

        collect(root.data());
        QVERIFY(!copy);
        QVERIFY(stored);
        QCOMPARE(page.blockList().at(0), stored.data());
        QCOMPARE(stored->getQuestionCount(), 1);

        QVERIFY(QMetaObject::invokeMethod(root.data(), "sum", Q_RETURN_ARG(QVariant, total)));
        collect(root.data());
        QVERIFY(stored);
        QCOMPARE(total.toInt(), 1);
    }

    void packagePagesAndStrokesSurviveCollection()
    {
        Package package;
        for (int i = 0; i < 2; ++i)
            package.pageList().add(makePage(i));
        m_engine->rootContext()->setContextProperty(QStringLiteral("pkg"), &package);
        QScopedPointer<QObject> root(load(R"(
            import QtQml 2.15
            QtObject {
                function walk() {
                    var n = 0
                    for (var p = 0; p < pkg.pageQmlList.length; ++p) {
                        var page = pkg.pageQmlList[p]
                        for (var b = 0; b < page.blockQmlList.length; ++b)
                            n += page.blockQmlList[b].type.length
                        var strokes = page.getLineList()
                        for (var s = 0; s < strokes.qmlList.length; ++s)
                            n += strokes.qmlList[s].count()
                    }
                    return n
                }
                function collect() { gc() }
            })"));
        QVERIFY(root);
        QList<QPointer<QObject>> kept;
        for (int p = 0; p < package.pageCount(); ++p) {
            kept << &package.pageList().at(p);
            for (int b = 0; b < package.pageList().at(p).blockCount(); ++b)
                kept << package.pageList().at(p).blockList().at(b);
        }
        QVariant walked;
        // The second round walks objects whose script wrappers the first collection may have
        // dropped.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(QMetaObject::invokeMethod(root.data(), "walk", Q_RETURN_ARG(QVariant, walked)));
            // Each page adds type names of 4, 4 and 10 letters and stroke counts of 5 and 3, which
            // is 26, so two pages give 52.
            QCOMPARE(walked.toInt(), 2 * (4 + 4 + 10 + 5 + 3));
            collect(root.data());
            for (const QPointer<QObject>& object : kept)
                QVERIFY(object);
        }
        QCOMPARE(package.pageCount(), 2);
    }
};

QTEST_GUILESS_MAIN(TestPageQml)
#include "tst_pageqml.moc"
