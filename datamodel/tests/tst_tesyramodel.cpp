/*
 * Checks how a TesyraModel is written to JSON, read back, cleaned and assigned. Each test fills a
 * model with fill() or starts from a new one, and counts() folds the sizes of the three lists into
 * one number to compare. Two rules run through the tests: the filename never enters or leaves the
 * JSON, and loading, cleaning and assigning change the model without the signals its setters send.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSignalSpy>
#include <QtTest>

#include "common/exception.h"
#include "datamodel/tesyramodel.h"
#include "datamodel/version.h"

using namespace tesyra::datamodel;
using tesyra::common::Exception;

namespace {

// A model with one topic, one category and one kid.
void fill(TesyraModel& model)
{
    // Adds to what the lists already hold, so a second call leaves two of each, which sections()
    // uses. The three local objects end with this function, so the lists have to keep copies.
    Topic topic;
    topic.setName("Maths");
    topic.setDatabaseId(50);
    model.get_topicModel().topicList().add(topic);
    Category category;
    category.set_name("Science");
    category.setDatabaseId(5);
    model.get_categoryModel().categoryList().add(category);
    Kid kid;
    kid.setName("Zoe");
    kid.setDatabaseId(10);
    model.get_kidModel().kidList().add(kid);
    model.setDescription("mine");
    model.setFilename("/home/u/.tesyra/backup/default/tesyra.dat");
}

// One decimal digit per list: topics are the hundreds, categories the tens, kids the units. Two
// topics, no category and two kids give 202. Reading the digits this way needs fewer than ten
// categories and kids.
int counts(const TesyraModel& model)
{
    return model.get_topicModel().topicCount() * 100 + model.get_categoryModel().categoryCount() * 10
           + model.get_kidModel().kidCount();
}

} // namespace

class TestTesyraModel : public QObject
{
    Q_OBJECT
private slots:
    void newModelDocument()
    {
        const TesyraModel model;
        QCOMPARE(model.version(), Version::cst_version);
        // Compared byte for byte, which works because QJsonObject keeps its keys sorted. The
        // version is spelled out here, so a new cst_version needs a change in this text and in
        // roundTrip(). The key "categorys" is part of the format, odd spelling included.
        QCOMPARE(model.toJson(QJsonDocument::Compact),
                 QByteArray("{\"tesyra\":{\"description\":\"\",\"model_category\":{\"categorys\":{\"array\":[]}},"
                            "\"model_kid\":{\"kids\":{\"array\":[]}},\"model_topic\":{\"topics\":{\"array\":[]}},"
                            "\"version\":\"1.1.1\"}}"));
    }

    void roundTrip()
    {
        TesyraModel model;
        fill(model);
        const QByteArray text = model.toJson(QJsonDocument::Indented);
        QVERIFY(!text.contains("filename"));

        TesyraModel back;
        // The spies are attached before the load, so they would catch a signal sent during it.
        QSignalSpy version(&back, &TesyraModel::versionChanged);
        QSignalSpy description(&back, &TesyraModel::descriptionChanged);
        QVERIFY(back.fromJson(text));
        QCOMPARE(counts(back), 111);
        QCOMPARE(back.description(), QString("mine"));
        QCOMPARE(back.version(), QString("1.1.1"));
        QCOMPARE(back.filename(), QString());
        QCOMPARE(back.get_topicModel().topicList().at(0).databaseId(), 50);
        QCOMPARE(back.get_categoryModel().categoryList().at(0).get_name(), QString("Science"));
        QCOMPARE(back.get_kidModel().kidList().at(0).name(), QString("Zoe"));
        QCOMPARE(version.size(), 0);
        // The description went from empty to "mine", yet no signal came: whoever shows a model has
        // to refresh it after fromJson().
        QCOMPARE(description.size(), 0);
        QCOMPARE(back.toJson(QJsonDocument::Indented), text);
    }

    void filenameKeyIgnored()
    {
        TesyraModel model;
        model.setFilename("/x/tesyra.dat");
        // A path found in the document is dropped and the model keeps its own, while the version
        // beside it is taken over.
        QVERIFY(model.fromJson("{\"tesyra\": {\"filename\": \"/evil\", \"version\": \"2\"}}"));
        QCOMPARE(model.filename(), QString("/x/tesyra.dat"));
        QCOMPARE(model.version(), QString("2"));
        QVERIFY(!model.toJson(QJsonDocument::Compact).contains("filename"));
    }

    void emptyDocumentBlanksTextsKeepsCollections()
    {
        TesyraModel model;
        fill(model);
        // Without a "tesyra" object the texts read as empty, but the lists stay, since a list is
        // replaced only when its key is present.
        QVERIFY(model.fromJson("{}"));
        QCOMPARE(model.version(), QString());
        QCOMPARE(model.description(), QString());
        QCOMPARE(counts(model), 111);
        QCOMPARE(model.filename(), QString("/home/u/.tesyra/backup/default/tesyra.dat"));

        fill(model);
        // An array is valid JSON, so it is read like an object without keys and does not throw.
        QVERIFY(model.fromJson("[]"));
        QCOMPARE(model.version(), QString());
    }

    void sections_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("expected");
        // The numbers are counts() after loading into a model that starts at 222. Here the section
        // is present but its "kids" key is not, so nothing changes.
        QTest::newRow("kid section without key") << QByteArray("{\"tesyra\": {\"model_kid\": {}}}") << 222;
        // A "kids" object without an "array" counts as an empty list: 222 becomes 220.
        QTest::newRow("kids emptied") << QByteArray("{\"tesyra\": {\"model_kid\": {\"kids\": {}}}}") << 220;
        QTest::newRow("topics emptied") << QByteArray("{\"tesyra\": {\"model_topic\": {\"topics\": {}}}}") << 22;
        QTest::newRow("categories emptied")
            << QByteArray("{\"tesyra\": {\"model_category\": {\"categorys\": {\"array\": []}}}}") << 202;
        // Only the key "categorys" is read. The correct spelling leaves both categories in place.
        QTest::newRow("other spelling ignored")
            << QByteArray("{\"tesyra\": {\"model_category\": {\"categories\": {}}}}") << 222;
        QTest::newRow("section not an object") << QByteArray("{\"tesyra\": {\"model_kid\": 3}}") << 222;
    }

    void sections()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, expected);
        TesyraModel model;
        fill(model);
        // Filled twice, so that a list that was kept (2) differs from one that was emptied (0) and
        // from one filled once (1).
        fill(model);
        QCOMPARE(counts(model), 222);
        QVERIFY(model.fromJson(text));
        QCOMPARE(counts(model), expected);
    }

    void brokenDocumentThrowsAndChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << QByteArray("{\"tesyra\": {\"version\": \"2\", ");
        QTest::newRow("garbage") << QByteArray("tesyra");
    }

    void brokenDocumentThrowsAndChangesNothing()
    {
        QFETCH(QByteArray, text);
        TesyraModel model;
        fill(model);
        const QByteArray before = model.toJson(QJsonDocument::Compact);
        // Caught by hand because the message is compared as well. QFAIL returns from the function,
        // so a missing exception ends the test there.
        try {
            model.fromJson(text);
            QFAIL("no exception");
        } catch (const Exception& e) {
            QJsonParseError error;
            // The same text is parsed again to learn the offset and wording from Qt itself, so the
            // test does not depend on the exact phrases of one Qt version.
            QJsonDocument::fromJson(text, &error);
            QCOMPARE(e.description(), QStringLiteral("offset %1 - %2").arg(error.offset).arg(error.errorString()));
        }
        // The document has to be parsed in full before the first field is touched, or a broken one
        // would leave a half-loaded model.
        QCOMPARE(model.toJson(QJsonDocument::Compact), before);
        QCOMPARE(model.filename(), QString("/home/u/.tesyra/backup/default/tesyra.dat"));
    }

    void cleanKeepsCategories()
    {
        TesyraModel model;
        fill(model);
        // Differs from the default, so that the reset to cst_version shows.
        model.setVersion("0.9");
        QSignalSpy filename(&model, &TesyraModel::filenameChanged);
        QSignalSpy version(&model, &TesyraModel::versionChanged);
        model.clean();
        // Ten means no topic, one category and no kid: clean() spares the categories.
        QCOMPARE(counts(model), 10);
        QCOMPARE(model.version(), Version::cst_version);
        QCOMPARE(model.filename(), QString());
        QCOMPARE(model.description(), QString());
        QCOMPARE(filename.size(), 0);
        QCOMPARE(version.size(), 0);
    }

    void assignmentAndSetters()
    {
        TesyraModel source;
        fill(source);
        TesyraModel target;
        QSignalSpy filename(&target, &TesyraModel::filenameChanged);
        // Watches the topic model inside the target, which the assignment below overwrites without
        // a signal.
        QSignalSpy topics(&target.get_topicModel(), &TesyraModelTopic::topicListChanged);
        target = source;
        QCOMPARE(counts(target), 111);
        QCOMPARE(target.filename(), source.filename());
        QCOMPARE(target.description(), QString("mine"));
        QCOMPARE(filename.size(), 0);
        QCOMPARE(topics.size(), 0);
        // Copies: changing the target leaves the source alone.
        target.get_topicModel().topicList().at(0).setName("Art");
        QCOMPARE(source.get_topicModel().topicList().at(0).name(), QString("Maths"));

        // Setting the value already held is silent. The different path after it sends exactly one
        // signal.
        target.setFilename(source.filename());
        QCOMPARE(filename.size(), 0);
        target.setFilename("/other");
        QCOMPARE(filename.size(), 1);

        TesyraModel sections;
        sections.set_topicModel(source.get_topicModel());
        sections.set_categoryModel(source.get_categoryModel());
        sections.set_kidModel(source.get_kidModel());
        QCOMPARE(counts(sections), 111);
    }
};

QTEST_GUILESS_MAIN(TestTesyraModel)
#include "tst_tesyramodel.moc"
