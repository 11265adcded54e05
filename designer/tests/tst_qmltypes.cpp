// The designer's type table: the learner's without the three types only the
// learner's pages use.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopedPointer>
#include <QtTest>

#include "core/applicationinterface.h"
#include "learner/startup/qmltypes.h"

class TestDesignerQmlTypes : public QObject
{
    Q_OBJECT

private slots:
    void table_data();
    void table();
};

void TestDesignerQmlTypes::table_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("registered");
    QTest::newRow("TopicStatus") << "TopicStatus" << false;
    QTest::newRow("StatusBar") << "StatusBar" << false;
    QTest::newRow("CalculatorStateMachine") << "CalculatorStateMachine" << false;
    QTest::newRow("ElapsedTimer") << "ElapsedTimer" << true;
    QTest::newRow("ManagerUpload") << "ManagerUpload" << true;
    QTest::newRow("ApplicationUpdater") << "ApplicationUpdater" << true;
    QTest::newRow("KidSettings") << "KidSettings" << true;
}

void TestDesignerQmlTypes::table()
{
    QFETCH(QString, type);
    QFETCH(bool, registered);
    tesyra::core::ApplicationInterface facade;
    QQmlEngine engine;
    tesyra::startup::publishToEngine(engine, facade, tesyra::startup::Program::Designer);
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.12\nimport com.tesyra 1.0\n" + type.toUtf8() + " {}", QUrl("qrc:/t.qml"));
    QScopedPointer<QObject> object(component.create());
    QCOMPARE(bool(object), registered);
    if (!registered)
        QVERIFY2(component.errorString().contains(QStringLiteral("is not a type")), qPrintable(component.errorString()));
}

QTEST_MAIN(TestDesignerQmlTypes)
#include "tst_qmltypes.moc"
