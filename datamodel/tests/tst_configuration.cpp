/*
 * Checks how a whole configuration is written to JSON, read back, layered and assigned. Most tests
 * first load the same system document, then read a second text or assign the result, and compare
 * single values as well as the compact JSON before and after. The written document holds far fewer
 * keys than the reader accepts, so values outside it have to be checked one by one. Text that
 * cannot be parsed ends in an exception, while valid JSON without known sections is accepted and
 * changes nothing.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSignalSpy>
#include <QtTest>

#include "common/exception.h"
#include "datamodel/configuration.h"

using namespace tesyra::datamodel;
using tesyra::common::Exception;
using tesyra::common::LogLevel;

namespace {

// A system copy setting every key that the readers take.
QByteArray systemCopy()
{
    // The language, debug mode and scale differ from the values that a fresh configuration writes,
    // so a test can tell a value that was read from one that was left at its default.
    const QJsonObject application { { "language", "fr" },
                                    { "debug_mode", true },
                                    { "scale", 1.5 },
                                    { "log_level", "LEVEL_WARNING" },
                                    { "url", "https://service.test" },
                                    { "grid_width", 4 },
                                    { "grid_height", 6 },
                                    { "volume", 0.8 },
                                    { "pitch", 0.2 },
                                    { "rate", 0.1 },
                                    { "voice", "Anna" } };
    const QJsonObject web { { "url", "https://web.test" }, { "search_engine", "BING" }, { "video_engine", "YOUTUBE" } };
    // The id is text while width, height and ppi are numbers, which is the form in which a device
    // writes itself.
    const QJsonObject device { { "id", "3" },     { "name", "Tab S" }, { "size", "10.5" }, { "platform", "android" },
                               { "width", 2560 }, { "height", 1600 },  { "ppi", 287 } };
    const QJsonObject section { { "name", "Tab S" }, { "devices", QJsonArray { device } } };
    // The keys other here and root_other below belong to no section. They are present so that a
    // test can show they are dropped.
    const QJsonObject configuration {
        { "application", application }, { "web", web }, { "device", section }, { "other", 1 }
    };
    return QJsonDocument(QJsonObject { { "configuration", configuration }, { "root_other", true } })
        .toJson(QJsonDocument::Indented);
}

// Builds the expected exception text by parsing the same input with Qt, so the tests do not depend
// on the wording of Qt's error messages.
QString parseMessage(const QByteArray& text)
{
    QJsonParseError error;
    QJsonDocument::fromJson(text, &error);
    return QStringLiteral("offset %1 - %2").arg(error.offset).arg(error.errorString());
}

} // namespace

class TestConfiguration : public QObject
{
    Q_OBJECT
private slots:
    // The comparison is byte for byte. QJsonObject sorts its keys, so debug_mode comes before
    // language, and a scale of 1.0 is printed as 1. An unset web section still appears as an empty
    // object, which the indented form spreads over two lines.
    void defaultDocument()
    {
        const Configuration configuration;
        QCOMPARE(
            configuration.toJson(QJsonDocument::Compact),
            QByteArray("{\"configuration\":{\"application\":{\"debug_mode\":false,\"language\":\"en\",\"scale\":1},"
                       "\"device\":{\"name\":\"Samsung Galaxy Tab A\"},\"web\":{}}}"));
        QCOMPARE(configuration.toJson(QJsonDocument::Indented),
                 QByteArray("{\n"
                            "    \"configuration\": {\n"
                            "        \"application\": {\n"
                            "            \"debug_mode\": false,\n"
                            "            \"language\": \"en\",\n"
                            "            \"scale\": 1\n"
                            "        },\n"
                            "        \"device\": {\n"
                            "            \"name\": \"Samsung Galaxy Tab A\"\n"
                            "        },\n"
                            "        \"web\": {\n"
                            "        }\n"
                            "    }\n"
                            "}\n"));
    }

    // Covers reading in all three sections, with the device list as the nested case.
    void readSystemCopy()
    {
        Configuration configuration;
        QVERIFY(configuration.fromJson(systemCopy()));
        const ConfigurationApplication& app = configuration.get_configurationApplication();
        QCOMPARE(app.language(), QString("fr"));
        QCOMPARE(app.debugMode(), true);
        QCOMPARE(app.scale(), 1.5);
        QCOMPARE(app.loglevel(), LogLevel::LEVEL_WARNING);
        QCOMPARE(app.url(), QString("https://service.test"));
        QCOMPARE(app.voice(), QString("Anna"));
        QCOMPARE(configuration.get_configurationWeb().url(), QString("https://web.test"));
        QCOMPARE(configuration.get_configurationWeb().searchEngine(), ConfigurationWeb::SearchEngine::BING);
        QCOMPARE(configuration.get_configurationDevice().device(), QString("Tab S"));
        QCOMPARE(configuration.get_configurationDevice().deviceList().size(), 1);
        QCOMPARE(configuration.get_configurationDevice().deviceList().at(0).ppi(), 287);
        // Unknown keys are never written back.
        const QJsonObject written = configuration.write();
        QCOMPARE(written.keys(), (QStringList { "application", "device", "web" }));
    }

    // The two-layer start-up: the user copy changes only the keys it holds.
    void userCopyOverSystemCopy()
    {
        // Only three values are set, but the user document also contains debug_mode because the
        // application section writes it in any case.
        Configuration user;
        user.get_configurationApplication().setLanguage("de");
        user.get_configurationApplication().setScale(2.0);
        user.get_configurationDevice().setDevice("Phone");
        const QByteArray userCopy = user.toJson(QJsonDocument::Indented);

        Configuration configuration;
        // The order matters: the system copy is read first and the user copy over it, so that the
        // later one wins.
        QVERIFY(configuration.fromJson(systemCopy()));
        QVERIFY(configuration.fromJson(userCopy));
        const ConfigurationApplication& app = configuration.get_configurationApplication();
        QCOMPARE(app.language(), QString("de"));
        // The system copy says true, and the user copy carries its own default false and so
        // replaces it. A user copy cannot leave this key open.
        QCOMPARE(app.debugMode(), false);
        QCOMPARE(app.scale(), 2.0);
        // None of the values from here to the voice are in the user copy, so they keep what the
        // system copy set.
        QCOMPARE(app.loglevel(), LogLevel::LEVEL_WARNING);
        QCOMPARE(app.url(), QString("https://service.test"));
        QCOMPARE(app.gridWidth(), 4);
        QCOMPARE(app.gridHeight(), 6);
        QCOMPARE(app.volume(), 0.8);
        QCOMPARE(app.pitch(), 0.2);
        QCOMPARE(app.rate(), 0.1);
        QCOMPARE(app.voice(), QString("Anna"));
        // The user copy holds an empty web object, and reading it leaves the address and the
        // search engine alone.
        QCOMPARE(configuration.get_configurationWeb().url(), QString("https://web.test"));
        QCOMPARE(configuration.get_configurationWeb().searchEngine(), ConfigurationWeb::SearchEngine::BING);
        QCOMPARE(configuration.get_configurationDevice().device(), QString("Phone"));
        // The user copy names a device but has no devices key, so the list from the system copy
        // remains.
        QCOMPARE(configuration.get_configurationDevice().deviceList().size(), 1);
    }

    void brokenTextThrowsAndChangesNothing_data()
    {
        // The rows fail in different places: no input at all, objects that are never closed, and
        // text that is not JSON from its first character.
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << QByteArray("{\"configuration\": {\"application\": {\"language\": \"de\"");
        QTest::newRow("garbage") << QByteArray("language=de");
    }

    void brokenTextThrowsAndChangesNothing()
    {
        QFETCH(QByteArray, text);
        Configuration configuration;
        QVERIFY(configuration.fromJson(systemCopy()));
        // The compact text covers only the keys that are written. The web address is not among
        // them, so it is compared separately after the exception.
        const QByteArray before = configuration.toJson(QJsonDocument::Compact);
        try {
            // Reaching the next line means that no exception came, and QFAIL then ends the test.
            configuration.fromJson(text);
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.description(), parseMessage(text));
            QVERIFY(e.description().startsWith("offset "));
        }
        QCOMPARE(configuration.toJson(QJsonDocument::Compact), before);
        QCOMPARE(configuration.get_configurationApplication().language(), QString("fr"));
        QCOMPARE(configuration.get_configurationWeb().url(), QString("https://web.test"));
    }

    void emptyDocumentMessageHasOffsetZero()
    {
        // Callers may show this message to the user, so the offset has to be present and zero even
        // when there was no text to point into.
        Configuration configuration;
        try {
            configuration.fromJson(QByteArray());
            QFAIL("no exception");
        } catch (const Exception& e) {
            QVERIFY2(e.description().startsWith("offset 0 - "), qPrintable(e.description()));
        }
    }

    void documentsWithoutSections_data()
    {
        // Every row is valid JSON, so none may throw, but none contains a section that the reader
        // knows: an empty object, an array as root, a number in place of the object, and an
        // unknown section.
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("object") << QByteArray("{}");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("no object") << QByteArray("{\"configuration\": 3}");
        QTest::newRow("other keys") << QByteArray("{\"configuration\": {\"other\": {}}}");
    }

    void documentsWithoutSections()
    {
        QFETCH(QByteArray, text);
        Configuration configuration;
        QVERIFY(configuration.fromJson(systemCopy()));
        const QByteArray before = configuration.toJson(QJsonDocument::Compact);
        // Reading succeeds without finding anything. The language and debug mode are the sensitive
        // values here, as an application section read as empty would reset both.
        QVERIFY(configuration.fromJson(text));
        QCOMPARE(configuration.toJson(QJsonDocument::Compact), before);
        QCOMPARE(configuration.get_configurationApplication().language(), QString("fr"));
        QCOMPARE(configuration.get_configurationApplication().debugMode(), true);
    }

    // A section key that is present but holds no object is read as an empty object, which differs
    // from an absent key. In the application section this resets the language to empty and debug
    // mode to false, while the scale stays at 1.5 and the web address is kept.
    void nullSectionReadsEmptyObject()
    {
        Configuration configuration;
        QVERIFY(configuration.fromJson(systemCopy()));
        QVERIFY(configuration.fromJson("{\"configuration\": {\"application\": null, \"web\": 1}}"));
        const ConfigurationApplication& app = configuration.get_configurationApplication();
        QCOMPARE(app.language(), QString());
        QCOMPARE(app.debugMode(), false);
        QCOMPARE(app.scale(), 1.5);
        QCOMPARE(app.url(), QString("https://service.test"));
        QCOMPARE(configuration.get_configurationWeb().url(), QString("https://web.test"));
    }

    void assignmentKeepsSectionIdentity()
    {
        Configuration source;
        QVERIFY(source.fromJson(systemCopy()));
        Configuration target;
        // The section's address is kept from before the assignment, as other code may hold such a
        // pointer or be connected to its signals.
        ConfigurationApplication* app = &target.get_configurationApplication();
        QSignalSpy spy(app, &ConfigurationApplication::languageChanged);
        // Assignment has to fill the existing section, not replace it: the address stays the same,
        // and languageChanged is not sent although the language goes from en to fr.
        target = source;
        QCOMPARE(&target.get_configurationApplication(), app);
        QCOMPARE(app->parent(), nullptr);
        QCOMPARE(spy.size(), 0);
        // Values that are not written to JSON must be copied too, so they are checked directly
        // before the two documents are compared.
        QCOMPARE(app->url(), QString("https://service.test"));
        QCOMPARE(target.get_configurationWeb().searchEngine(), ConfigurationWeb::SearchEngine::BING);
        QCOMPARE(target.get_configurationDevice().deviceList().size(), 1);
        QCOMPARE(target.toJson(QJsonDocument::Compact), source.toJson(QJsonDocument::Compact));

        Configuration moved;
        // target is not read after this line, since its content after a move is not something to
        // rely on.
        moved = std::move(target);
        QCOMPARE(moved.get_configurationApplication().voice(), QString("Anna"));

        // The section setters are used one at a time on a fresh configuration and must copy the
        // unwritten values as well, such as a grid height of 6.
        Configuration sections;
        sections.set_configurationApplication(source.get_configurationApplication());
        sections.set_configurationWeb(source.get_configurationWeb());
        sections.set_configurationDevice(source.get_configurationDevice());
        QCOMPARE(sections.get_configurationApplication().gridHeight(), 6);
        QCOMPARE(sections.get_configurationWeb().url(), QString("https://web.test"));
        QCOMPARE(sections.get_configurationDevice().device(), QString("Tab S"));
    }
};

QTEST_GUILESS_MAIN(TestConfiguration)
#include "tst_configuration.moc"
