// The designer's types: what its pages declare or name (found in their
// sources) can be made, and the three types only the learner's pages use
// are not there.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopedPointer>
#include <QtTest>

#include "app/startup/qmltypes.h"
#include "core/applicationinterface.h"
#include "pagetypes.h"

class TestDesignerQmlTypes : public QObject
{
    Q_OBJECT

private slots:
    void learnerOnlyTypes_data();
    void learnerOnlyTypes();
    void pageTypes_data();
    void pageTypes();
};

void TestDesignerQmlTypes::learnerOnlyTypes_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("TopicStatus") << "TopicStatus";
    QTest::newRow("StatusBar") << "StatusBar";
    QTest::newRow("CalculatorStateMachine") << "CalculatorStateMachine";
}

void TestDesignerQmlTypes::learnerOnlyTypes()
{
    QFETCH(QString, type);
    tesyra::core::ApplicationInterface facade;
    QQmlEngine engine;
    tesyra::startup::publishToEngine(engine, facade, tesyra::startup::Program::Designer);
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.12\nimport com.tesyra 1.0\n" + type.toUtf8() + " {}", QUrl("qrc:/t.qml"));
    QScopedPointer<QObject> object(component.create());
    QVERIFY(!object);
    QVERIFY2(component.errorString().contains(QStringLiteral("is not a type")), qPrintable(component.errorString()));
}

void TestDesignerQmlTypes::pageTypes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("created");
    const QString source = qEnvironmentVariable("TESYRA_SOURCE_DIR");
    const PageTypes types = PageTypes::scan(source, QStringLiteral("designer"));
    // The scan reached the pages and the editor's components.
    if (!types.files.contains(source + QStringLiteral("/designer/qml/main.qml"))
        || !types.files.contains(source + QStringLiteral("/platform/qml/Tesyra/Gui/TopicView.qml"))
        || !types.created.contains(QStringLiteral("ManagerUpload")))
        QTest::newRow("the designer's pages") << QString() << true;
    types.addRows();
}

// What the pages declare can be made, what they name resolves.
void TestDesignerQmlTypes::pageTypes()
{
    QFETCH(QString, type);
    QFETCH(bool, created);
    QVERIFY2(!type.isEmpty(), "the scan did not find the designer's pages");
    tesyra::core::ApplicationInterface facade;
    QQmlEngine engine;
    tesyra::startup::publishToEngine(engine, facade, tesyra::startup::Program::Designer);
    const QString error = PageTypes::make(engine, type, created);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

QTEST_MAIN(TestDesignerQmlTypes)
#include "tst_qmltypes.moc"
