/*
 * Checks the web, device and application sections of the configuration, together with the single
 * device and the device list that the device section uses. Each test works on local objects, feeds
 * them JSON or setter calls, and watches the change signals next to the values. The common pattern
 * is that setters announce a real change while read() and assignment are silent. What happens to
 * an absent key differs between the types: most section values are kept, while a device resets its
 * fields.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "datamodel/configurationapplication.h"
#include "datamodel/configurationdevice.h"
#include "datamodel/configurationweb.h"
#include "datamodel/device.h"
#include "datamodel/devicelist.h"

using namespace tesyra::datamodel;
using tesyra::common::LogLevel;
using SearchEngine = ConfigurationWeb::SearchEngine;
using VideoEngine = ConfigurationWeb::VideoEngine;

namespace {

// The database id is not set and stays at -1. The fixed values all differ from those of a blank
// device, so a reset of any field is noticeable.
Device makeDevice(const QString& name, int width)
{
    Device device;
    device.setName(name);
    device.setSize("10.1");
    device.setPlatform("android");
    device.setWidth(width);
    device.setHeight(800);
    device.setPpi(160);
    return device;
}

} // namespace

// Covers one section after another; the device tests come before the device section because that
// section is built on them.
class TestConfigurationSections : public QObject
{
    Q_OBJECT
private slots:
    // ---- web section
    void webDefaults()
    {
        // Both engines have a default, yet write() returns an empty object, so the web section's
        // values are read from a document but not put back into one.
        ConfigurationWeb web;
        QCOMPARE(web.url(), QString());
        QCOMPARE(web.searchEngine(), SearchEngine::GOOGLE);
        QCOMPARE(web.videoEngine(), VideoEngine::YOUTUBE);
        QCOMPARE(web.write(), QJsonObject());
        QCOMPARE(SearchEngine::getValues(), (QStringList { "GOOGLE", "BING", "DUCKDUCKGO", "QWANT" }));
    }

    void webSearchEngine_data()
    {
        // Names match without regard to case. An unknown name or a number gives GOOGLE, while an
        // absent key keeps the value that was set before.
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<int>("expected");
        QTest::newRow("lower case") << QJsonObject { { "search_engine", "qwant" } } << int(SearchEngine::QWANT);
        QTest::newRow("exact") << QJsonObject { { "search_engine", "BING" } } << int(SearchEngine::BING);
        QTest::newRow("unknown") << QJsonObject { { "search_engine", "altavista" } } << int(SearchEngine::GOOGLE);
        QTest::newRow("number") << QJsonObject { { "search_engine", 2 } } << int(SearchEngine::GOOGLE);
        QTest::newRow("absent keeps") << QJsonObject {} << int(SearchEngine::DUCKDUCKGO);
    }

    void webSearchEngine()
    {
        QFETCH(QJsonObject, json);
        QFETCH(int, expected);
        ConfigurationWeb web;
        // The starting value is neither the default nor the result of another row, so a kept value
        // cannot be mistaken for a fallback.
        web.setSearchEngine(SearchEngine::DUCKDUCKGO);
        QSignalSpy spy(&web, &ConfigurationWeb::searchEngineChanged);
        web.read(json);
        QCOMPARE(int(web.searchEngine()), expected);
        QCOMPARE(spy.size(), 0);
    }

    void webReadAndAssign()
    {
        ConfigurationWeb web;
        // The video engine ends at YOUTUBE, which is also where it started.
        web.read(QJsonObject { { "url", "https://example.org" }, { "video_engine", "vimeo" } });
        QCOMPARE(web.url(), QString("https://example.org"));
        QCOMPARE(web.videoEngine(), VideoEngine::YOUTUBE);
        web.read(QJsonObject {});
        QCOMPARE(web.url(), QString("https://example.org"));
        // An absent address is kept, but one of the wrong type is converted and becomes empty. The
        // check is for the presence of the key, not for a usable value.
        web.read(QJsonObject { { "url", 4 } });
        QCOMPARE(web.url(), QString());

        ConfigurationWeb other;
        other.setUrl("u");
        other.setSearchEngine(SearchEngine::BING);
        // The address and the search engine both change through the assignment, but urlChanged is
        // not sent.
        QSignalSpy spy(&web, &ConfigurationWeb::urlChanged);
        web = other;
        QCOMPARE(web.url(), QString("u"));
        QCOMPARE(web.searchEngine(), SearchEngine::BING);
        QCOMPARE(spy.size(), 0);

        QSignalSpy engine(&web, &ConfigurationWeb::searchEngineChanged);
        // The engine is already BING after the assignment, so the first call changes nothing and
        // only the second one signals.
        web.setSearchEngine(SearchEngine::BING);
        web.setSearchEngine(SearchEngine::QWANT);
        QCOMPARE(engine.size(), 1);
        QCOMPARE(web.property("searchEngine").value<SearchEngine::Type>(), SearchEngine::QWANT);
    }

    // ---- devices
    void deviceDefaultsAndRead()
    {
        // The size is text, so its default is "0" and not a number. A new device has an object id
        // of zero or more at once, while its database id stays -1 until one is set.
        Device device;
        QCOMPARE(device.size(), QString("0"));
        QCOMPARE(device.databaseId(), -1);
        QVERIFY(device.id() >= 0);

        Device read = makeDevice("x", 5);
        QSignalSpy spy(&read, &Device::nameChanged);
        // A device does not keep values for absent keys as the sections mostly do. Reading an
        // empty object clears all of its fields, and the size becomes empty text, not the default
        // "0".
        read.read(QJsonObject {});
        QCOMPARE(read.name(), QString());
        QCOMPARE(read.size(), QString());
        QCOMPARE(read.platform(), QString());
        QCOMPARE(read.width(), 0);
        QCOMPARE(read.height(), 0);
        QCOMPARE(read.ppi(), 0);
        QCOMPARE(spy.size(), 0);

        // Qt converts a JSON number to an integer only if it is whole, so 1280.5 gives 0 while 720
        // is taken. The id is read from text into the database id, and a number in place of the
        // name gives empty text.
        read.read(QJsonObject { { "width", 1280.5 }, { "height", 720 }, { "id", "12" }, { "name", 3 } });
        QCOMPARE(read.width(), 0);
        QCOMPARE(read.height(), 720);
        QCOMPARE(read.databaseId(), 12);
        QCOMPARE(read.name(), QString());
    }

    void deviceWriteReadsBack()
    {
        Device device = makeDevice("Tab", 1280);
        device.setDatabaseId(4);
        const QJsonObject json = device.write();
        // The key id holds the database id as text, here "4".
        QCOMPARE(json, (QJsonObject { { "id", "4" },
                                      { "name", "Tab" },
                                      { "size", "10.1" },
                                      { "platform", "android" },
                                      { "width", 1280 },
                                      { "height", 800 },
                                      { "ppi", 160 } }));
        Device back;
        back.read(json);
        // The JSON does not carry the object id, so it is copied by hand before the two devices
        // are compared.
        back.setId(device.id());
        QVERIFY(back == device);
    }

    void deviceCopyCloneMerge()
    {
        // A copy is equal to its source but is not attached to a parent.
        const Device source = makeDevice("Tab", 1280);
        Device copy(source);
        QVERIFY(copy == source);
        QCOMPARE(copy.parent(), nullptr);

        Device target;
        QSignalSpy name(&target, &Device::nameChanged);
        QSignalSpy id(&target, &DatabaseObject::idChanged);
        // merge() takes a pointer to a non-const device, hence the cast. It copies the values
        // without sending nameChanged, but the object id is set in a way that sends idChanged
        // once.
        target.merge(const_cast<Device*>(&source));
        QVERIFY(target == source);
        QCOMPARE(name.size(), 0);
        QCOMPARE(id.size(), 1);

        // The clone is made on the heap without a parent, so the caller has to delete it.
        Device* clone = source.clone();
        QVERIFY(*clone == source);
        QCOMPARE(clone->parent(), nullptr);
        delete clone;

        target.setWidth(1);
        QVERIFY(target != source);
        // clean() returns to the values of a new device, with the size at "0" again, unlike
        // reading an empty object.
        target.clean();
        QCOMPARE(target.size(), QString("0"));
        QCOMPARE(target.width(), 0);
        QCOMPARE(target.databaseId(), -1);
    }

    void deviceListOperations()
    {
        // The list stores its own elements but keeps their object ids, so add() and insert()
        // return the id of the device that was passed in, and the local objects can be used for
        // lookups.
        DeviceList list;
        const Device a = makeDevice("A", 1);
        const Device b = makeDevice("B", 2);
        QCOMPARE(list.add(a), a.id());
        QCOMPARE(list.add(b), b.id());
        const Device c = makeDevice("C", 3);
        // Inserting at 0 moves the others back, which gives C, A, B; the indexes used below follow
        // from this order.
        QCOMPARE(list.insert(0, c), c.id());
        QCOMPARE(list.at(0).id(), c.id());
        QCOMPARE(list.nameList(), (QStringList { "C", "A", "B" }));
        QVERIFY(list.exists(a.id()));
        QVERIFY(!list.exists(-5));
        QCOMPARE(list.get(b.id()).name(), QString("B"));

        // The copy keeps the id of A, and the update replaces the element at index 1 without
        // moving it.
        Device changed(a);
        changed.setName("A2");
        QVERIFY(list.update(a.id(), changed));
        QCOMPARE(list.at(1).name(), QString("A2"));
        QVERIFY(!list.update(-5, changed));

        // Two copies of one device: remove takes the later one.
        Device twin(a);
        twin.setName("A3");
        // The list is now C, A2, B, A3, where A2 and A3 share an id. Removing that id takes A3 and
        // leaves the first three in order.
        list.add(twin);
        QVERIFY(list.remove(a.id()));
        QCOMPARE(list.nameList(), (QStringList { "C", "A2", "B" }));
        QVERIFY(!list.remove(-5));

        // Three elements make 0 to 2 the valid indexes. Both 3 and -1 are refused with false and
        // change nothing.
        QVERIFY(!list.removeAt(3));
        QVERIFY(!list.removeAt(-1));
        QVERIFY(list.removeAt(0));
        QCOMPARE(list.nameList(), (QStringList { "A2", "B" }));

        // The calls on an empty list must return false without reaching for an element.
        DeviceList empty;
        QVERIFY(!empty.remove(a.id()));
        QVERIFY(!empty.removeAt(0));
        QVERIFY(!empty.update(a.id(), a));
    }

    void deviceListDocument()
    {
        // Writes a list of two and reads it into another one. The order and the values of the
        // devices have to survive, not just their number.
        DeviceList list;
        list.add(makeDevice("A", 1));
        list.add(makeDevice("B", 2));
        const QByteArray text = list.toJson(QJsonDocument::Compact);
        QCOMPARE(QJsonDocument::fromJson(text).object().keys(), QStringList { "devices" });

        DeviceList back;
        QVERIFY(back.fromJson(text));
        QCOMPARE(back.nameList(), (QStringList { "A", "B" }));
        QCOMPARE(back.at(1).width(), 2);
        QCOMPARE(back.at(1).platform(), QString("android"));

        // Three cases are kept apart: valid JSON without the devices key returns true and keeps
        // the list, broken text returns false and keeps it, and an empty array returns true and
        // empties it. Broken text does not throw here, unlike in the whole configuration.
        QVERIFY(back.fromJson("{\"other\": 1}"));
        QCOMPARE(back.size(), 2);
        QVERIFY(!back.fromJson("{not json"));
        QCOMPARE(back.size(), 2);
        QVERIFY(back.fromJson("{\"devices\": []}"));
        QCOMPARE(back.size(), 0);
    }

    // ---- device section
    void deviceSection()
    {
        // The section holds the name of the chosen device next to a list of known ones. Only the
        // name is written, even while the list has entries.
        ConfigurationDevice section;
        QCOMPARE(section.device(), QString("Samsung Galaxy Tab A"));
        QCOMPARE(section.write(), (QJsonObject { { "name", "Samsung Galaxy Tab A" } }));

        const QJsonArray devices { makeDevice("A", 1).write(), makeDevice("B", 2).write() };
        // The two keys are read independently: a document with devices alone leaves the chosen
        // name as it was, and one with a name alone leaves the list. The name is not compared with
        // the list, so Mine is accepted though no device is called that.
        section.read(QJsonObject { { "devices", devices } });
        QCOMPARE(section.getDeviceList(), (QStringList { "A", "B" }));
        QCOMPARE(section.device(), QString("Samsung Galaxy Tab A"));

        section.read(QJsonObject { { "name", "Mine" } });
        QCOMPARE(section.device(), QString("Mine"));
        QCOMPARE(section.deviceList().size(), 2);

        // An empty array counts as present and clears the list, in contrast to a missing key.
        section.read(QJsonObject { { "devices", QJsonArray() } });
        QCOMPARE(section.deviceList().size(), 0);
        QCOMPARE(section.device(), QString("Mine"));
        QCOMPARE(section.write(), (QJsonObject { { "name", "Mine" } }));
    }

    void deviceSectionSettersAndQmlList()
    {
        ConfigurationDevice section;
        QSignalSpy list(&section, &ConfigurationDevice::deviceListChanged);
        QSignalSpy name(&section, &ConfigurationDevice::deviceChanged);
        DeviceList devices;
        devices.add(makeDevice("A", 1));
        // The second call passes an equal list and stays silent, so one signal is expected in
        // total.
        section.setDeviceList(devices);
        section.setDeviceList(devices);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).at(0).value<DeviceList>().size(), 1);
        // This is the default name, so the setter sees no change.
        section.setDevice("Samsung Galaxy Tab A");
        QCOMPARE(name.size(), 0);

        // QML gets access to the stored devices themselves, shown by the equal address. The append
        // and clear functions are null, which makes the list read-only for QML.
        QQmlListProperty<Device> qml = section.deviceQmlList();
        QCOMPARE(qml.count(&qml), 1);
        QCOMPARE(qml.at(&qml, 0), &section.deviceList().at(0));
        QVERIFY(!qml.append && !qml.clear);

        ConfigurationDevice other;
        QSignalSpy otherList(&other, &ConfigurationDevice::deviceListChanged);
        // Assignment copies the list without the signal that setDeviceList() would send.
        other = section;
        QCOMPARE(other.deviceList().size(), 1);
        QCOMPARE(otherList.size(), 0);
    }

    // ---- application section
    void applicationDefaults()
    {
        // The grid, volume, pitch, rate and address have defaults too, but write() leaves them
        // out: the document contains debug_mode, language and scale only.
        ConfigurationApplication app;
        QCOMPARE(app.language(), QString("en"));
        QCOMPARE(app.debugMode(), false);
        QCOMPARE(app.scale(), 1.0);
        QCOMPARE(app.loglevel(), LogLevel::LEVEL_INFO);
        QCOMPARE(app.url(), QString());
        QCOMPARE(app.gridWidth(), 3);
        QCOMPARE(app.gridHeight(), 3);
        QCOMPARE(app.volume(), 0.5);
        QCOMPARE(app.pitch(), 0.0);
        QCOMPARE(app.rate(), 0.0);
        // The voice starts as a null string, which Qt distinguishes from an empty one.
        QVERIFY(app.voice().isNull());
        QCOMPARE(QJsonDocument(app.write()).toJson(QJsonDocument::Compact),
                 QByteArray("{\"debug_mode\":false,\"language\":\"en\",\"scale\":1}"));
    }

    void applicationReadEmpty()
    {
        // The values are moved away from their defaults first, so that a reset and a kept value
        // look different.
        ConfigurationApplication app;
        app.setDebugMode(true);
        app.setVolume(0.9);
        app.setUrl("https://service");
        Language fr;
        fr.setCode("fr");
        app.languageList().append(fr);
        QSignalSpy language(&app, &ConfigurationApplication::languageChanged);
        QSignalSpy debug(&app, &ConfigurationApplication::debugModeChanged);

        // Language and debug mode are read whether or not their keys exist, so an empty object
        // resets them to empty text and false. Volume, address, scale and the language list are
        // left alone. Reading a partial document therefore needs both keys if their values are to
        // last.
        app.read(QJsonObject {});
        QCOMPARE(app.language(), QString());
        QCOMPARE(app.debugMode(), false);
        QCOMPARE(app.volume(), 0.9);
        QCOMPARE(app.url(), QString("https://service"));
        QCOMPARE(app.scale(), 1.0);
        QCOMPARE(app.languageList().size(), 1);
        QCOMPARE(language.size(), 0);
        QCOMPARE(debug.size(), 0);
    }

    void applicationReadValues()
    {
        ConfigurationApplication app;
        // Sets all eleven keys in one document. The log level is in lower case on purpose, as
        // read() accepts either case, and the negative rate has to pass unchanged.
        app.read(QJsonObject { { "language", "fr" },
                               { "debug_mode", true },
                               { "scale", 1.5 },
                               { "log_level", "level_error" },
                               { "url", "https://s" },
                               { "grid_width", 4 },
                               { "grid_height", 5 },
                               { "volume", 0.7 },
                               { "pitch", 0.1 },
                               { "rate", -0.2 },
                               { "voice", "Anna" } });
        QCOMPARE(app.language(), QString("fr"));
        QCOMPARE(app.debugMode(), true);
        QCOMPARE(app.scale(), 1.5);
        QCOMPARE(app.loglevel(), LogLevel::LEVEL_ERROR);
        QCOMPARE(app.url(), QString("https://s"));
        QCOMPARE(app.gridWidth(), 4);
        QCOMPARE(app.gridHeight(), 5);
        QCOMPARE(app.volume(), 0.7);
        QCOMPARE(app.pitch(), 0.1);
        QCOMPARE(app.rate(), -0.2);
        QCOMPARE(app.voice(), QString("Anna"));
        // Even with all values set, only three keys are written.
        QCOMPARE(app.write().size(), 3);
    }

    void applicationReadConversions_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        // The results are those of a failed conversion and not the defaults: 3.5 gives a grid
        // width of 0, not 3, an unknown log level gives LEVEL_DEBUG, not LEVEL_INFO, and a scale
        // given as text gives 0.0, not 1.0. Defaults survive only when the key is absent.
        QTest::newRow("fractional grid") << QJsonObject { { "grid_width", 3.5 } } << "gridWidth" << QVariant(0);
        QTest::newRow("text grid") << QJsonObject { { "grid_height", "4" } } << "gridHeight" << QVariant(0);
        QTest::newRow("unknown level") << QJsonObject { { "log_level", "LOUD" } } << "loglevel"
                                       << QVariant::fromValue(LogLevel::LEVEL_DEBUG);
        QTest::newRow("number level") << QJsonObject { { "log_level", 3 } } << "loglevel"
                                      << QVariant::fromValue(LogLevel::LEVEL_DEBUG);
        QTest::newRow("text scale") << QJsonObject { { "scale", "2" } } << "scale" << QVariant(0.0);
        QTest::newRow("number language") << QJsonObject { { "language", 1 } } << "language" << QVariant(QString());
        QTest::newRow("text debug") << QJsonObject { { "debug_mode", "true" } } << "debugMode" << QVariant(false);
        QTest::newRow("number voice") << QJsonObject { { "voice", 1 } } << "voice" << QVariant(QString());
    }

    void applicationReadConversions()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        ConfigurationApplication app;
        app.read(json);
        // Going through the property system lets one test body compare fields of different types
        // by name.
        QCOMPARE(app.property(qPrintable(property)), expected);
    }

    void applicationLogLevelNames()
    {
        ConfigurationApplication app;
        QSignalSpy spy(&app, &ConfigurationApplication::loglevelChanged);
        QCOMPARE(app.getLogLevelType(), QString("LEVEL_INFO"));
        QCOMPARE(app.getLogLevelList().size(), 5);
        // Unlike read(), setLoglevelType() needs the exact name, so the lower-case form leaves the
        // level at LEVEL_INFO. It also sends no signal when it succeeds, which setLoglevel() does.
        app.setLoglevelType("level_error");
        QCOMPARE(app.loglevel(), LogLevel::LEVEL_INFO);
        app.setLoglevelType("LEVEL_ERROR");
        QCOMPARE(app.loglevel(), LogLevel::LEVEL_ERROR);
        QCOMPARE(spy.size(), 0);
        QCOMPARE(app.getLogLevelDisplayName("LEVEL_WARNING"), QString("Warning"));
        QCOMPARE(app.getLogLevelDisplayName("level_warning"), QString());

        // The value 5 belongs to none of the five levels. The setter stores and announces it
        // without a range check, and its name is then empty text.
        app.setLoglevel(static_cast<LogLevel::Type>(5));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(app.getLogLevelType(), QString());
    }

    void applicationDoubleSetters()
    {
        ConfigurationApplication app;
        QSignalSpy scale(&app, &ConfigurationApplication::scaleChanged);
        app.setScale(1.0);
        // The difference from 1.0 is only about 1e-13, which the setter treats as no change. This
        // keeps rounding noise from sending signals; 1.25 is a real change.
        app.setScale(1.0000000000001);
        QCOMPARE(scale.size(), 0);
        app.setScale(1.25);
        QCOMPARE(scale.size(), 1);
        QCOMPARE(scale.at(0).at(0).toDouble(), 1.25);

        QSignalSpy volume(&app, &ConfigurationApplication::volumeChanged);
        // Going from 0.5 to 1e-30 and then to 0.0 counts as two changes. The tolerance shrinks
        // with the size of the values, so a tiny number is still different from zero, while
        // setting zero twice is no change.
        app.setVolume(1e-30);
        app.setVolume(0.0);
        QCOMPARE(volume.size(), 2);
        app.setVolume(0.0);
        QCOMPARE(volume.size(), 2);
    }

    void applicationLanguageList()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The files are empty, as only their names matter here. Each one is closed when its QFile
        // leaves the scope of the loop, before the directory is read.
        for (const char* name : { "tesyra_fr.qm", "tesyra_en.qm" }) {
            QFile file(dir.path() + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        ConfigurationApplication app;
        QSignalSpy spy(&app, &ConfigurationApplication::languageListChanged);
        // The list is filled through the reference, past the setter, so languageListChanged is not
        // sent. French was created first, but English comes first in the result.
        app.languageList().loadDirectory(dir.path());
        QCOMPARE(app.getLanguageList(), (QStringList { "English", "French" }));
        QCOMPARE(spy.size(), 0);

        QQmlListProperty<Language> qml = app.languageQmlList();
        QCOMPARE(qml.count(&qml), 2);
        QCOMPARE(qml.at(&qml, 1)->getCode(), QString("fr"));
        // An index past the end gives null, so a QML access that runs too far does not reach
        // outside the list.
        QCOMPARE(qml.at(&qml, 2), nullptr);

        LanguageList same(app.languageList());
        app.setLanguageList(same);
        QCOMPARE(spy.size(), 0);
        // Removing one language from the copy makes it differ from the stored list, so this time
        // the setter signals once, with the single remaining language as the argument.
        same.ref().removeLast();
        app.setLanguageList(same);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<LanguageList>().size(), 1);
    }

    void applicationAssignment()
    {
        ConfigurationApplication source;
        // Every value differs from its default, so a field that the assignment forgets shows up in
        // the comparison below.
        source.read(QJsonObject { { "language", "fr" },
                                  { "debug_mode", true },
                                  { "scale", 2.0 },
                                  { "log_level", "LEVEL_FATAL" },
                                  { "url", "u" },
                                  { "grid_width", 7 },
                                  { "grid_height", 8 },
                                  { "volume", 0.1 },
                                  { "pitch", 0.2 },
                                  { "rate", 0.3 },
                                  { "voice", "v" } });
        Language de;
        de.setCode("de");
        source.languageList().append(de);

        QObject parent;
        // The target gets a parent to show that assignment copies values only and leaves its place
        // in the object tree alone.
        ConfigurationApplication target(&parent);
        QList<QSignalSpy*> spies;
        const QMetaObject* meta = target.metaObject();
        // Starting at methodOffset() skips the signals inherited from the base classes. A spy is
        // attached to every signal the class itself declares, so a new one is covered without
        // being listed here.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                spies << new QSignalSpy(&target, meta->method(i));
        }
        // Guards against the loop finding nothing, in which case the silence check would pass
        // without testing anything. Adding or removing a signal in the class means changing this
        // number.
        QCOMPARE(spies.size(), 12);
        target = source;
        for (QSignalSpy* spy : spies)
            QCOMPARE(spy->size(), 0);
        // The spies are created on the heap and have no owner, so they are deleted here once their
        // counts have been read.
        qDeleteAll(spies);
        QCOMPARE(target.parent(), &parent);
        // Compares every property the class declares, so a new property that the assignment misses
        // makes the test fail.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            // The two list properties are left out of the comparison by variant; the language
            // lists are compared directly after the loop.
            if (QByteArray(p.name()) == "languageQmlList" || QByteArray(p.name()) == "languageList")
                continue;
            QCOMPARE(target.property(p.name()), source.property(p.name()));
        }
        QVERIFY(target.languageList() == source.languageList());
    }
};

QTEST_GUILESS_MAIN(TestConfigurationSections)
#include "tst_configurationsections.moc"
