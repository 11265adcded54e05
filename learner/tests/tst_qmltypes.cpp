// The learner's types and context properties as the pages see them: every
// type of the module that the pages declare or name, found in their sources.
#include <QLocale>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QScopedPointer>
#include <QtTest>

#include "app/startup/qmltypes.h"
#include "common/logmanager.h"
#include "core/applicationinterface.h"
#include "pagetypes.h"

namespace {

// Puts the imports before body and makes the object. It answers null when the text does not
// compile or a type cannot be made, with the reason in errors. The caller owns the result.
QObject* create(QQmlEngine& engine, const QByteArray& body, QString* errors = nullptr)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.12\nimport com.tesyra 1.0\n" + body, QUrl(QStringLiteral("qrc:/test.qml")));
    QObject* object = component.create();
    if (errors)
        *errors = component.errorString();
    return object;
}

} // namespace

// All tests share one facade, while each makes an engine of its own and publishes the facade to
// it. What one test changes in the facade is therefore seen by the next, but engine state is not.
class TestQmlTypes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageTypes_data();
    void pageTypes();
    void pageTypesAreFound();
    void designerTypesArePresent();
    void configurationApplicationIsNotCreatable();
    void valueListsHaveNoMembers();
    void singletonsAreSharedAcrossEngines();
    void contextProperties();
    void uiLanguageFollowsTheInterfaceLanguage();

private:
    QScopedPointer<tesyra::core::ApplicationInterface> m_facade;
};

void TestQmlTypes::initTestCase()
{
    m_facade.reset(new tesyra::core::ApplicationInterface());
    // A default other than en_US, so that the later checks for en_US can only pass if something
    // has changed the locale since.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
}

// Qt Test calls this before pageTypes and runs that test once for each row added here. The sources
// are read at run time, so TESYRA_SOURCE_DIR must name the source folder.
void TestQmlTypes::pageTypes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("created");
    const PageTypes types = PageTypes::scan(qEnvironmentVariable("TESYRA_SOURCE_DIR"), QStringLiteral("learner"));
    types.addRows();
}

// What the pages declare can be made, what they name resolves.
void TestQmlTypes::pageTypes()
{
    QFETCH(QString, type);
    QFETCH(bool, created);
    QQmlEngine engine;
    tesyra::startup::publishToEngine(engine, *m_facade, tesyra::startup::Program::Learner);
    // An empty text means success; otherwise the text says what went wrong and becomes the failure
    // message.
    const QString error = PageTypes::make(engine, type, created);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// The scan reads the pages and the module components they reach.
void TestQmlTypes::pageTypesAreFound()
{
    const QString source = qEnvironmentVariable("TESYRA_SOURCE_DIR");
    const PageTypes types = PageTypes::scan(source, QStringLiteral("learner"));
    QVERIFY(types.files.contains(source + QStringLiteral("/learner/qml/main.qml")));
    QVERIFY(types.files.contains(source + QStringLiteral("/app/qml/LoginView.qml")));
    QVERIFY(types.files.contains(source + QStringLiteral("/platform/qml/Tesyra/Gui/TopicManager.qml")));
    // Types that the pages declare as objects are looked for in created, while a type used only by
    // its name, as PathTool is here, belongs in referenced.
    for (const char* type : { "ElapsedTimer", "ManagerConnection", "ManagerPackage", "TopicStatus", "Kid" })
        QVERIFY2(types.created.contains(QLatin1String(type)), type);
    QVERIFY(types.referenced.contains(QStringLiteral("PathTool")));
}

void TestQmlTypes::designerTypesArePresent()
{
    // Types the designer shares with the learner; the designer's own table
    // (without TopicStatus, StatusBar, CalculatorStateMachine) is checked in
    // the designer's tests, in a process of its own.
    QQmlEngine engine;
    tesyra::startup::publishToEngine(engine, *m_facade, tesyra::startup::Program::Learner);
    // An unregistered ManagerUpload would make the whole component fail to compile, so a non-null
    // Item is proof enough that the type is there.
    QScopedPointer<QObject> object(create(engine, "Item { property var u: ManagerUpload {} }"));
    QVERIFY(object);
}

void TestQmlTypes::configurationApplicationIsNotCreatable()
{
    QQmlEngine engine;
    tesyra::startup::publishToEngine(engine, *m_facade, tesyra::startup::Program::Learner);
    QString errors;
    // The type has to be registered and yet refuse creation. A null object alone would also come
    // from an unknown type, so the error text is compared as well.
    QScopedPointer<QObject> object(create(engine, "ConfigurationApplication {}", &errors));
    QVERIFY(!object);
    QVERIFY2(
        errors.contains(QStringLiteral("ConfigurationApplication (from module core) may not be created directly.")),
        qPrintable(errors));
}

void TestQmlTypes::valueListsHaveNoMembers()
{
    QQmlEngine engine;
    tesyra::startup::publishToEngine(engine, *m_facade, tesyra::startup::Program::Learner);
    for (const QByteArray& type : { QByteArray("CategoryList"), QByteArray("DeviceList"), QByteArray("KidList") }) {
        QScopedPointer<QObject> object(create(engine, type + " {}"));
        QVERIFY(object);
        // Both counts include inherited members, so being equal to QObject's own means that the
        // type adds none.
        QCOMPARE(object->metaObject()->methodCount(), QObject::staticMetaObject.methodCount());
        QCOMPARE(object->metaObject()->propertyCount(), QObject::staticMetaObject.propertyCount());
    }
}

// Reads the three tools through two objects in each of two engines and compares addresses. Within
// a pass this shows one instance per engine, and against the first pass it shows the same instance
// across engines.
void TestQmlTypes::singletonsAreSharedAcrossEngines()
{
    const QByteArray body = "QtObject { property var tools: [PasswordTool, PathTool, Geometry] }";
    QList<QObject*> first;
    for (int pass = 0; pass < 2; ++pass) {
        // Declared before the objects so that it is destroyed after them at the end of the pass.
        QQmlEngine engine;
        tesyra::startup::publishToEngine(engine, *m_facade, tesyra::startup::Program::Learner);
        QScopedPointer<QObject> a(create(engine, body));
        QScopedPointer<QObject> b(create(engine, body));
        QVERIFY(a && b);
        const QVariantList toolsA = a->property("tools").toList();
        const QVariantList toolsB = b->property("tools").toList();
        QCOMPARE(toolsA.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QObject* tool = toolsA.at(i).value<QObject*>();
            QVERIFY(tool);
            QCOMPARE(toolsB.at(i).value<QObject*>(), tool);
            if (pass == 0)
                first.append(tool);
            else
                QCOMPARE(tool, first.at(i));
        }
    }
    // The engines are gone; the process-wide tools are not.
    QCOMPARE(first.at(1)->metaObject()->className(), "tesyra::common::PathTool");
}

void TestQmlTypes::contextProperties()
{
    QQmlEngine engine;
    tesyra::startup::publishToEngine(engine, *m_facade, tesyra::startup::Program::Learner);
    QQmlContext* context = engine.rootContext();
    auto& configuration = m_facade->get_configuration();
    auto& model = m_facade->get_tesyraModel();
    // Addresses are compared, so a page must get the very object that the facade holds and not
    // merely an equal one.
    QCOMPARE(context->contextProperty("appInterface").value<QObject*>(), m_facade.data());
    QCOMPARE(context->contextProperty("configuration").value<QObject*>(),
             &configuration.get_configurationApplication());
    QCOMPARE(context->contextProperty("configurationWeb").value<QObject*>(), &configuration.get_configurationWeb());
    QCOMPARE(context->contextProperty("configurationDevice").value<QObject*>(),
             &configuration.get_configurationDevice());
    QCOMPARE(context->contextProperty("tesyraTopic").value<QObject*>(), &model.get_topicModel());
    QCOMPARE(context->contextProperty("tesyraCategory").value<QObject*>(), &model.get_categoryModel());
    QCOMPARE(context->contextProperty("tesyraKid").value<QObject*>(), &model.get_kidModel());
    QCOMPARE(context->contextProperty("logManager").value<QObject*>(), &tesyra::common::LogManager::GetInstance());
    // A missing property would read as a null pointer and could match a null speech object, so its
    // presence is checked first.
    QVERIFY(context->contextProperty("textSpeech").isValid());
    QCOMPARE(context->contextProperty("textSpeech").value<QObject*>(), m_facade->get_p_textSpeech());
    QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
}

// The default locale is English, United States whatever the language: the
// pages read the interface language from the engine, from the start on.
void TestQmlTypes::uiLanguageFollowsTheInterfaceLanguage()
{
    // The facade is shared with the other tests, so the language is put back at the end, once the
    // engine in the inner block is gone.
    const QString before = m_facade->language();
    m_facade->setLanguage(QStringLiteral("fr"));
    {
        QQmlEngine engine;
        tesyra::startup::publishToEngine(engine, *m_facade, tesyra::startup::Program::Designer);
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
        QCOMPARE(engine.uiLanguage(), QStringLiteral("fr"));
        QQmlComponent component(&engine);
        // JavaScript counts months from zero, so 11 is December, and the French short form gives
        // 17/12/2026. An English locale would order or shorten the date differently.
        component.setData("import QtQuick 2.12\nQtObject { property string day: "
                          "new Date(2026, 11, 17).toLocaleDateString(Qt.locale(Qt.uiLanguage), Locale.ShortFormat) }",
                          QUrl());
        QScopedPointer<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("day").toString(), QStringLiteral("17/12/2026"));
        // Changed while the engine lives: its uiLanguage must follow without publishing again.
        m_facade->setLanguage(QStringLiteral("de"));
        QCOMPARE(engine.uiLanguage(), QStringLiteral("de"));
    }
    m_facade->setLanguage(before);
}

QTEST_MAIN(TestQmlTypes)
#include "tst_qmltypes.moc"
