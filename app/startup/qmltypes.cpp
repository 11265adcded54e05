/*
 * Makes the C++ side visible to the QML pages, as types of one module and as live objects in an
 * engine's root context. Small templates wrap Qt's registration calls, and registerQmlTypes() is
 * the table written with them. publishToEngine() sets the context properties and registers the
 * types in between, and has to run before the engine loads its main document. Registrations and
 * the default locale hold for the whole process, whereas context properties and the interface
 * language belong to the one engine.
 */
#include "app/startup/qmltypes.h"

#include <QLocale>
#include <QQmlContext>
#include <QQmlEngine>

#include "common/elapsedtimer.h"
#include "common/geometry.h"
#include "common/logmanager.h"
#include "common/passwordtool.h"
#include "common/pathtool.h"
#include "core/applicationinterface.h"
#include "core/applicationupdater.h"
#include "core/managercategory.h"
#include "core/managerconnection.h"
#include "core/managercourse.h"
#include "core/managerdownload.h"
#include "core/managerkid.h"
#include "core/managerkidlist.h"
#include "core/managerpackage.h"
#include "core/managertopic.h"
#include "core/managertopiclist.h"
#include "core/managerupload.h"
#include "core/passwordkeeper.h"
#include "core/textspeech.h"
#include "core/topicstatus.h"
#include "datamodel/block.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blocklink.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "datamodel/category.h"
#include "datamodel/categorylist.h"
#include "datamodel/configuration.h"
#include "datamodel/configurationapplication.h"
#include "datamodel/course.h"
#include "datamodel/device.h"
#include "datamodel/devicelist.h"
#include "datamodel/kid.h"
#include "datamodel/kidlist.h"
#include "datamodel/kidsettings.h"
#include "datamodel/language.h"
#include "datamodel/line.h"
#include "datamodel/linelist.h"
#include "datamodel/package.h"
#include "datamodel/page.h"
#include "datamodel/tesyramodel.h"
#include "datamodel/topic.h"
#include "datamodel/user.h"
#include "gui/calculatorstatemachine.h"
#include "gui/clipboard.h"
#include "gui/documenthandler.h"
#include "gui/filedialog.h"
#include "gui/iconprovider.h"
#include "gui/multipincharea.h"
#include "gui/statusbar.h"
#include "gui/undostack.h"

namespace tesyra::startup {

namespace {

// T needs a default constructor, since QML creates the object itself, and a meta-object of its
// own; a list class without one goes through valueList().
template <typename T>
void creatable(const char* name)
{
    qmlRegisterType<T>(cst_module_uri, cst_module_major, cst_module_minor, name);
}

// Registering creates no object: the engine calls the factory when a page first uses the
// singleton, so the factory must still work at that later time.
template <typename T>
void singleton(const char* name, QObject* (*factory)(QQmlEngine*, QJSEngine*))
{
    qmlRegisterSingletonType<T>(cst_module_uri, cst_module_major, cst_module_minor, name, factory);
}

// A value list without a meta-object of its own: QML can create one and sees
// the members of QObject only. No public registration call can do this:
// qmlRegisterType<T>() names the pointer and list meta-types after the
// meta-object's class, here "QObject*" and "QQmlListProperty<QObject>", so Qt
// warns of a clash at every registration and files the QML type under the
// meta-type of QObject* itself. The record is filled in by hand with the
// list's own meta-types instead.
template <typename T>
void valueList(const char* name, const char* listTypeName)
{
    // The fields are filled by position in the order of Qt's private struct, so a Qt update that
    // adds or moves one requires checking this list again. The three -1 entries say that T has no
    // parser status, value source or value interceptor interface; a list class that gained one
    // would not have its hooks called. The list type name is registered as given, without being
    // normalized first.
    QQmlPrivate::RegisterType type = {
        0,
        qMetaTypeId<T*>(),
        qRegisterNormalizedMetaType<QQmlListProperty<T>>(listTypeName),
        sizeof(T),
        QQmlPrivate::createInto<T>,
        QString(),
        cst_module_uri,
        cst_module_major,
        cst_module_minor,
        name,
        &QObject::staticMetaObject,
        nullptr,
        nullptr,
        -1,
        -1,
        -1,
        nullptr,
        nullptr,
        nullptr,
        0,
    };
    // The public registration templates end in this same call, so the type joins the module like
    // its neighbours.
    QQmlPrivate::qmlregister(QQmlPrivate::TypeRegistration, &type);
}

} // namespace

// Kept apart from the table so that publishToEngine() can place it between two context properties
// while registerAllQmlTypes() still yields the same type order.
void registerFirstQmlType()
{
    creatable<common::ElapsedTimer>("ElapsedTimer");
}

// Does not register ElapsedTimer, so registerFirstQmlType() has to come first for the full table
// in its usual order.
void registerQmlTypes(Program program)
{
    // The learner's own types are tested for in place instead of being gathered at the end, so
    // both programs share one order and the designer's table merely has gaps. A designer page
    // naming one of them would fail to load with an unknown type.
    const bool learner = program == Program::Learner;

    creatable<datamodel::User>("User");
    creatable<datamodel::Course>("Course");
    creatable<datamodel::Category>("Category");
    // The string must spell the list type with its full namespace and no superfluous spaces,
    // matching the template argument. The compiler does not compare the two, so a renamed class or
    // namespace has to be changed in both places.
    valueList<datamodel::CategoryList>("CategoryList", "QQmlListProperty<tesyra::datamodel::CategoryList>");
    creatable<datamodel::Topic>("Topic");
    creatable<datamodel::Language>("Language");
    creatable<datamodel::Package>("Package");
    creatable<datamodel::Page>("Page");
    creatable<datamodel::Line>("Line");
    creatable<datamodel::LineList>("LineList");
    creatable<datamodel::Block>("Block");
    creatable<datamodel::BlockImage>("BlockImage");
    creatable<datamodel::BlockText>("BlockText");
    creatable<datamodel::BlockVideo>("BlockVideo");
    creatable<datamodel::BlockLink>("BlockLink");
    creatable<datamodel::BlockInputText>("BlockInputText");
    creatable<datamodel::BlockQuiz>("BlockQuiz");
    creatable<datamodel::Device>("Device");
    valueList<datamodel::DeviceList>("DeviceList", "QQmlListProperty<tesyra::datamodel::DeviceList>");
    creatable<datamodel::Kid>("Kid");
    valueList<datamodel::KidList>("KidList", "QQmlListProperty<tesyra::datamodel::KidList>");
    creatable<datamodel::KidSettings>("KidSettings");
    creatable<core::ManagerConnection>("ManagerConnection");
    creatable<core::ManagerCategory>("ManagerCategory");
    creatable<core::ManagerTopic>("ManagerTopic");
    creatable<core::ManagerTopicList>("ManagerTopicList");
    creatable<core::ManagerCourse>("ManagerCourse");
    creatable<core::ManagerPackage>("ManagerPackage");
    creatable<core::ManagerKid>("ManagerKid");
    creatable<core::ManagerKidList>("ManagerKidList");
    if (learner)
        creatable<core::TopicStatus>("TopicStatus");
    creatable<core::ManagerUpload>("ManagerUpload");
    creatable<core::ManagerDownload>("ManagerDownload");
    creatable<core::ApplicationUpdater>("ApplicationUpdater");
    creatable<gui::UndoStack>("UndoStack");
    creatable<gui::FileOpenDialog>("FileOpenDialog");
    creatable<gui::FileSaveDialog>("FileSaveDialog");
    creatable<gui::DocumentHandler>("DocumentHandler");
    if (learner)
        creatable<gui::StatusBar>("StatusBar");
    creatable<gui::MultiPinchArea>("MultiPinchArea");
    if (learner)
        creatable<CalculatorStateMachine>("CalculatorStateMachine");
    // Pages can name this type but get the message as an error if they try to create one; the
    // object they work with is the context property "configuration".
    qmlRegisterUncreatableType<datamodel::ConfigurationApplication>(
        cst_module_uri, cst_module_major, cst_module_minor, "ConfigurationApplication",
        QStringLiteral("ConfigurationApplication (from module core) may not be created directly."));
    singleton<common::PasswordTool>("PasswordTool", &common::PasswordTool::qmlInstance);
    singleton<common::PathTool>("PathTool", &common::PathTool::qmlInstance);
    singleton<common::Geometry>("Geometry", &common::Geometry::qmlInstance);
    singleton<gui::Clipboard>("Clipboard", &gui::Clipboard::qmlInstance);
    creatable<core::PasswordKeeper>("PasswordKeeper");
}

// Needs neither an engine nor a facade, because type registration is not tied to an engine.
void registerAllQmlTypes(Program program)
{
    registerFirstQmlType();
    registerQmlTypes(program);
}

// A restart pass calls this again with a new engine and facade, after clearQmlRegistrations() has
// emptied the table of the pass before.
void publishToEngine(QQmlEngine& engine, core::ApplicationInterface& facade, Program program)
{
    QQmlContext* context = engine.rootContext();
    // Both are references into the facade, and the context below stores plain pointers to their
    // parts, so the facade has to be destroyed after the engine, as runPass() does.
    datamodel::Configuration& configuration = facade.get_configuration();
    datamodel::TesyraModel& model = facade.get_tesyraModel();

    context->setContextProperty(QStringLiteral("appInterface"), &facade);
    // Code that formats through a default-constructed QLocale now gives the same result whatever
    // the system's language is, such as 1.5 and not 1,5.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The default locale is not the interface language: the pages' dates
    // read the language from the engine's UI language.
    engine.setUiLanguage(facade.language());
    // The call before covers the language already chosen, this connection the later changes. It
    // ends by itself when either object is destroyed.
    QObject::connect(&facade, &core::ApplicationInterface::languageChanged, &engine, &QJSEngine::setUiLanguage);
    // Pages look these names up as they run, so a renamed property shows up as a reference error
    // in a page and not when the program is built.
    context->setContextProperty(QStringLiteral("configuration"), &configuration.get_configurationApplication());
    context->setContextProperty(QStringLiteral("configurationWeb"), &configuration.get_configurationWeb());
    context->setContextProperty(QStringLiteral("configurationDevice"), &configuration.get_configurationDevice());
    context->setContextProperty(QStringLiteral("tesyraTopic"), &model.get_topicModel());
    context->setContextProperty(QStringLiteral("tesyraCategory"), &model.get_categoryModel());
    context->setContextProperty(QStringLiteral("tesyraKid"), &model.get_kidModel());
    // The log manager is shared by the whole process and, unlike the objects above, does not come
    // from the facade.
    context->setContextProperty(QStringLiteral("logManager"), &common::LogManager::GetInstance());
    registerFirstQmlType();
    context->setContextProperty(QStringLiteral("textSpeech"), facade.get_p_textSpeech());
    registerQmlTypes(program);
}

void installImageProvider(QQmlEngine& engine)
{
    // The name is the host part of an image URL, so pages reach this provider through sources of
    // the image scheme that name iconProvider.
    engine.addImageProvider(QStringLiteral("iconProvider"), new gui::IconProvider());
}

} // namespace tesyra::startup
