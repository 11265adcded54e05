// Loads every QML document compiled into the program (main.qml first, the
// others inside its context, as the pages find the window's ids) and fails
// on any QML warning or error.
#include <QDirIterator>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickStyle>
#include <QtTest>

#include "app/startup/qmltypes.h"
#include "core/applicationinterface.h"

#ifndef TESYRA_PROGRAM_DESIGNER
// Creates each QML document of the program in an engine of its own and fails if anything was
// reported meanwhile. documentList() reads the compiled-in resources, documents_data() turns them
// into rows, and documents() loads main.qml before the row's document. Reports reach s_messages by
// two ways, the message handler and the engine's warnings signal, and the list is cleared for each
// row. initTestCase has to set the style, the names and the handler before the first engine
// exists.
constexpr tesyra::startup::Program cst_program = tesyra::startup::Program::Learner;
#else
constexpr tesyra::startup::Program cst_program = tesyra::startup::Program::Designer;
#endif

namespace {

// At file level because a Qt message handler is a plain function and cannot carry state of its
// own.
QStringList s_messages;
QtMessageHandler s_previous = nullptr;

// Keeps warnings and worse that come from the qml or js category or name a qrc:/ path. A C++
// warning that mentions qrc:/main.qml is kept, while console.log output is not, being a debug
// message. Everything still goes on to the previous handler.
void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray category(context.category ? context.category : "");
    if (type != QtDebugMsg && type != QtInfoMsg
        && (category == "qml" || category == "js" || message.contains(QLatin1String("qrc:/"))))
        s_messages.append(message);
    s_previous(type, context, message);
}

} // namespace

class TestQmlDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void documents_data();
    void documents();

private:
    QStringList documentList() const;
};

void TestQmlDocuments::initTestCase()
{
    // Qt Quick Controls takes the style when it is first loaded; a later call has no effect.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The pages keep their state in the settings store, which needs the names
    // the programs set at start-up.
    QCoreApplication::setOrganizationName(QStringLiteral("tesyra"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tesyra.invalid"));
    QCoreApplication::setApplicationName(QStringLiteral("tesyra_test"));
    s_previous = qInstallMessageHandler(collect);
    // An empty list would give no rows, and so nothing would be tested.
    QVERIFY(!documentList().isEmpty());
    QVERIFY(documentList().contains(QStringLiteral("qrc:/main.qml")));
    // The window's drawer is the component module's: no second one is carried.
    QVERIFY(!documentList().contains(QStringLiteral("qrc:/NavigationPane.qml")));
}

QStringList TestQmlDocuments::documentList() const
{
    QStringList list;
    QDirIterator it(QStringLiteral(":/"), { QStringLiteral("*.qml") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Skips the documents Qt itself carries in the resources. A path such as ":/main.qml"
        // becomes "qrc:/main.qml".
        if (!path.startsWith(QLatin1String(":/qt-project.org")))
            list.append(QStringLiteral("qrc") + path);
    }
    list.sort();
    return list;
}

void TestQmlDocuments::documents_data()
{
    QTest::addColumn<QString>("document");
    for (const QString& document : documentList())
        QTest::newRow(qPrintable(document)) << document;
}

void TestQmlDocuments::documents()
{
    QFETCH(QString, document);
    s_messages.clear();
    // Declared outside the block so that it outlives the engine whose QML uses it.
    tesyra::core::ApplicationInterface facade;
    {
        QQmlApplicationEngine engine;
        engine.addImportPath(qEnvironmentVariable("TESYRA_BINARY_DIR") + QStringLiteral("/stage/qml"));
        // A warning may be recorded by both ways; that does no harm, as only an empty list passes.
        QObject::connect(&engine, &QQmlEngine::warnings, [](const QList<QQmlError>& warnings) {
            for (const QQmlError& warning : warnings)
                s_messages.append(warning.toString());
        });
        tesyra::startup::publishToEngine(engine, facade, cst_program);
        engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
        QVERIFY2(!engine.rootObjects().isEmpty(), qPrintable(s_messages.join('\n')));
        tesyra::startup::installImageProvider(engine);
        if (document != QLatin1String("qrc:/main.qml")) {
            QQmlComponent component(&engine, QUrl(document));
            QVERIFY2(!component.isError(), qPrintable(component.errorString()));
            // Creating the object in the context of the main window's root lets it resolve the ids
            // of main.qml. The caller owns the result, hence the delete below while the engine
            // still lives.
            QObject* object = component.create(qmlContext(engine.rootObjects().first()));
            QVERIFY2(object, qPrintable(component.errorString()));
            // Runs the event loop briefly, so that warnings from timers and delayed calls are
            // caught too.
            QTest::qWait(50);
            delete object;
        } else {
            QTest::qWait(200);
        }
    }
    // Checked after the block has destroyed the engine, so warnings raised during teardown count
    // as well.
    QVERIFY2(s_messages.isEmpty(), qPrintable(s_messages.join('\n')));
}

QTEST_MAIN(TestQmlDocuments)
#include "tst_qmldocuments.moc"
