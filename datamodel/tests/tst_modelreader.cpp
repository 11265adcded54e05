/*
 * Checks that ModelReader::read turns a JSON text into the same model as Qt's parser followed by
 * TesyraModel::read, or declines it with false and leaves the model as it was. Models are compared
 * by their indented JSON, after both readings start from the same prefilled content. Small helpers
 * wrap fragments into whole documents, and a table of rows says for each text whether the direct
 * reader must take it. A ReadClock has to live across both readings of a text, or entities that
 * take the current time could differ. Further tests look at entity ids, duplicate keys and a
 * folder of stored inputs.
 */
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

#include "common/exception.h"
#include "datamodel/entityjson.h"
#include "datamodel/kidsettings.h"
#include "datamodel/modelreader.h"
#include "datamodel/tesyramodel.h"

using namespace tesyra::datamodel;

namespace {

// One topic, category and kid, so that what a text leaves in place shows.
void fill(TesyraModel& model)
{
    // The entities go straight into the three lists, and version and description get a value too.
    // If one reading clears a part that the other leaves alone, "Kept topic" or "kept" appears in
    // just one of the two outputs.
    Topic topic;
    topic.setName(QStringLiteral("Kept topic"));
    topic.setDatabaseId(1);
    model.get_topicModel().topicList().add(topic);
    Category category;
    category.set_name(QStringLiteral("Kept category"));
    model.get_categoryModel().categoryList().add(category);
    Kid kid;
    kid.setName(QStringLiteral("Kept kid"));
    model.get_kidModel().kidList().add(kid);
    model.setVersion(QStringLiteral("kept"));
    model.setDescription(QStringLiteral("kept"));
}

// Everything a model keeps of a document.
QByteArray written(const TesyraModel& model)
{
    return model.toJson(QJsonDocument::Indented);
}

// The reading through Qt's parser, which the direct one must match.
QByteArray qtReading(const QByteArray& text)
{
    TesyraModel model;
    fill(model);
    // When "tesyra" is absent or is no object, value() and toObject() give an empty object, and
    // read still runs on it. The direct reader must therefore match what an empty object does to a
    // filled model, as the rows "empty object" and "tesyra not an object" require.
    model.read(QJsonDocument::fromJson(text).object().value(QStringLiteral("tesyra")).toObject());
    return written(model);
}

QByteArray wrapped(const QByteArray& inner)
{
    // The argument is a list of members without braces of its own, so several can be joined with
    // commas. Nothing is checked or escaped here, which lets rows pass in broken JSON and stray
    // bytes.
    return "{\"tesyra\": {" + inner + "}}";
}

QByteArray topics(const QByteArray& elements)
{
    // Takes the elements of the array, not the array itself: topics("{}, {}") gives two topics
    // without keys.
    return wrapped("\"model_topic\": {\"topics\": {\"array\": [" + elements + "]}}");
}

QByteArray categories(const QByteArray& elements)
{
    return wrapped("\"model_category\": {\"categorys\": {\"array\": [" + elements + "]}}");
}

QByteArray kids(const QByteArray& elements)
{
    return wrapped("\"model_kid\": {\"kids\": {\"array\": [" + elements + "]}}");
}

QString settingsText(bool browser, bool video)
{
    KidSettings settings;
    settings.setBrowser(browser);
    settings.setVideo(video);
    // A kid's settings are a JSON document held as base64 inside a JSON text. The base64 alphabet
    // has no quote or backslash, so the result can be placed between quotes without escaping.
    return QString::fromLatin1(settings.toJson(QJsonDocument::Compact).toBase64());
}

// A model of every kind of entity, with texts beyond ASCII and escapes.
QByteArray fullModel()
{
    TesyraModel model;
    const QDateTime date(QDate(2021, 3, 14), QTime(9, 26, 53), Qt::UTC);
    for (int t = 0; t < 3; ++t) {
        Topic topic;
        topic.setName(QStringLiteral("Les volcans d'Auvergne n\u00b0%1 \u2014 \"lave\"\n\t\\").arg(t));
        topic.setDescription(QStringLiteral("O\u00f9 est la lave ? \U0001F30B"));
        topic.setCategory(QStringLiteral("G\u00e9ographie"));
        // Topics 0 and 1 point to categories 40 and 41, which are added below; topic 2 points to
        // 42, which this model does not have.
        topic.setCategoryId(40 + t);
        topic.setAuthorId(7);
        topic.setAuthorName(QStringLiteral("Mme Fran\u00e7oise"));
        topic.setAuthorMail(QStringLiteral("f@\u00e9cole.example"));
        topic.setLangId(QStringLiteral("fr"));
        // One topic has a null comment and another an invalid update date, so absent values are
        // covered beside present ones.
        topic.setComment(t == 1 ? QString() : QStringLiteral("vu"));
        topic.setCreationDateTime(date.addSecs(t * 3607));
        topic.setUpdateDateTime(t == 2 ? QDateTime() : date.addDays(t));
        topic.setPublicationState(t);
        topic.setDatabaseId(5000 + t);
        // The versions are added out of order on purpose of the later check: freshEntities expects
        // getVersionList() to give 1, 2, 3 after the reading.
        for (int v : { 3, 1, 2 }) {
            Course course;
            course.setVersion(v);
            course.setPackage(QStringLiteral("topic-%1-v%2").arg(t).arg(v));
            course.setTopicId(5000 + t);
            course.setCreationDateTime(date.addSecs(v * 601));
            course.setUpdateDateTime(v == 2 ? QDateTime() : date.addSecs(v * 601 + 3600));
            // Three ids per topic keep them distinct: topic 0 has 20001 to 20003, topic 1 has
            // 20004 to 20006, topic 2 has 20007 to 20009.
            course.setDatabaseId(20000 + t * 3 + v);
            if (v != 2)
                course.setServiceDateTime(date.addSecs(v * 601 + 3600));
            topic.courseList().append(course);
        }
        // Three cases of service courses: topic 0 names its versions 1 and 3 plus an id 99 that no
        // course has, with a date for 20003 alone; topic 1 sets an empty list; topic 2 never sets
        // one.
        if (t == 0)
            topic.setServiceCourseIds({ 20001, 20003, 99 }, { { 20003, date.addSecs(7) } });
        else if (t == 1)
            topic.setServiceCourseIds({});
        model.get_topicModel().addTopic(&topic);
    }
    Category parent;
    parent.set_name(QStringLiteral("Sciences"));
    parent.set_languageId(QStringLiteral("fr"));
    parent.set_languageName(QStringLiteral("Fran\u00e7ais"));
    parent.setDatabaseId(40);
    Category child;
    child.set_name(QStringLiteral("G\u00e9ologie"));
    child.set_parentId(40);
    child.setDatabaseId(41);
    Topic inner;
    inner.setName(QStringLiteral("Roches"));
    inner.setDatabaseId(77);
    child.get_topicList().add(inner);
    parent.addCategory(child);
    model.get_categoryModel().addCategory(&parent);
    for (int k = 0; k < 2; ++k) {
        Kid kid;
        kid.setName(QStringLiteral("Zo\u00e9 %1").arg(k));
        kid.setClassroom(QStringLiteral("CM%1").arg(k + 1));
        kid.setTeacherId(7);
        kid.setDatabaseId(300 + k);
        // The two kids differ in this setting, so settings given to the wrong kid would show;
        // freshEntities expects it on for the second.
        kid.settings().setVideo(k == 1);
        model.get_kidModel().addKid(&kid);
    }
    model.setDescription(QStringLiteral("d\u00e9mo"));
    return model.toJson(QJsonDocument::Indented);
}

} // namespace

class TestModelReader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt derives the default places for settings and application data from these names, so
        // they are set before any test runs.
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("modelreader"));
    }

    // Every text is read as Qt's parse of it reads, or left to Qt's parser.
    void readsAsQtDoes_data()
    {
        // A true in the second column means the direct reader must take the text, even where
        // values have the wrong type. False means it must decline, which says nothing about
        // whether the text is valid JSON.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("taken");

        const QByteArray full = fullModel();
        QTest::newRow("full model") << full << true;
        QTest::newRow("full model, compact") << QJsonDocument::fromJson(full).toJson(QJsonDocument::Compact) << true;
        QTest::newRow("full model, trailing line break as encrypted files have") << full + "\n" << true;
        QTest::newRow("blanks around eight")
            << QByteArray("  \t      \r\n       {\"tesyra\"        :{}}        ") << true;

        // Sections and collections.
        QTest::newRow("empty object") << QByteArray("{}") << true;
        QTest::newRow("no sections") << wrapped("\"version\": \"2\"") << true;
        QTest::newRow("tesyra not an object") << QByteArray("{\"tesyra\": 5}") << true;
        QTest::newRow("section not an object") << wrapped("\"model_kid\": [1]") << true;
        QTest::newRow("section without its key") << wrapped("\"model_topic\": {}") << true;
        QTest::newRow("list key not an object") << wrapped("\"model_topic\": {\"topics\": 5}") << true;
        QTest::newRow("array not an array") << wrapped("\"model_kid\": {\"kids\": {\"array\": {}}}") << true;
        // Four entries that are no objects stand before a real topic. The row fixes no count of
        // topics; it demands that both readings make the same of them.
        QTest::newRow("entries that are no objects") << topics("1, null, \"x\", [], {\"name\": \"t\"}") << true;
        QTest::newRow("unknown keys") << wrapped("\"other\": {\"a\": [1.5, -0, 1e300, {}]}, \"version\": \"3\"")
                                      << true;
        QTest::newRow("version and description not texts") << wrapped("\"version\": 2, \"description\": null") << true;
        QTest::newRow("escaped key") << wrapped("\"vers\\u0069on\": \"4\"") << true;

        // Topics: missing keys, wrong types, odd identifiers and dates.
        QTest::newRow("topic without keys") << topics("{}") << true;
        QTest::newRow("topic of wrong types")
            << topics("{\"id\": true, \"name\": 5, \"description\": [], \"categoryId\": {}, \"category\": null,"
                      " \"languageId\": false, \"author\": 3, \"courses\": {}, \"comment\": 1,"
                      " \"creationDate\": 12, \"updateDate\": null, \"publicationState\": []}")
            << true;
        QTest::newRow("identifiers as numbers")
            << topics("{\"id\": 12, \"categoryId\": -3, \"author\": {\"id\": 0}, \"publicationState\": 4}") << true;
        // These rows state no expected numbers. They demand that blanks, signs, leading zeros and
        // letters lead to the same identifier in both readings.
        QTest::newRow("identifiers as odd texts")
            << topics("{\"id\": \" 12\", \"categoryId\": \"+5\", \"author\": {\"id\": \"0012\"},"
                      " \"publicationState\": \"x\"}")
            << true;
        // 1234567890 still fits a 32-bit int, whose largest value is 2147483647, while 99999999999
        // does not. Both are texts here, unlike the bare 3000000000 further down, which must be
        // declined.
        QTest::newRow("identifiers as long texts")
            << topics("{\"id\": \"1234567890\", \"categoryId\": \"99999999999\", \"author\": {\"id\": \"-\"},"
                      " \"publicationState\": \"-0\"}")
            << true;
        QTest::newRow("empty identifier texts")
            << topics("{\"id\": \"\", \"categoryId\": \"\", \"author\": {\"id\": \"\"}, \"publicationState\": \"\"}")
            << true;
        // Covers a day that does not exist, parts without leading zeros, an empty text, a time
        // that clocks in much of Europe skipped that night, and a T as separator. The last date
        // begins with an escaped 2, so it has the usual form only after decoding.
        QTest::newRow("dates of other forms")
            << topics("{\"creationDate\": \"2021-02-30 10:00:00\", \"updateDate\": \"2021-2-3 1:02:03\"},"
                      " {\"creationDate\": \"\", \"updateDate\": \"2021-03-28 02:30:00\"},"
                      " {\"creationDate\": \"2021-03-14T09:26:53\", \"updateDate\": \"\\u0032021-03-14 09:26:53\"}")
            << true;
        QTest::newRow("courses of odd forms")
            << topics("{\"courses\": [{\"version\": \"x\"}, {\"version\": \"\"}, {\"version\": 4, \"topicId\": null},"
                      " 7, {\"version\": \"2\", \"package\": 3, \"publicationState\": \"9\"}]}")
            << true;
        QTest::newRow("service courses of odd forms")
            << topics("{\"serviceCourses\": [\"12\", 7, \"x\", \"\", null, true, {}, {\"id\": 3},"
                      " {\"id\": \"4\", \"serviceDate\": 5}, {\"serviceDate\": \"x\", \"other\": 1}]},"
                      " {\"serviceCourses\": {}},"
                      " {\"serviceCourses\": null}, {\"serviceCourses\": []}, {\"serviceCourses\": \"3\"}")
            << true;
        QTest::newRow("author of odd forms")
            << topics("{\"author\": {\"name\": 1, \"mail\": \"m\"}}, {\"author\": []}, {\"author\": {\"id\": \"a\"}}")
            << true;
        // The name decodes to three characters with a nul in the middle, so its length must be
        // carried along instead of being found by a search for the nul. The surrogate pair in the
        // comment is the single character U+1F30B.
        QTest::newRow("texts with nul and escapes")
            << topics("{\"name\": \"a\\u0000b\", \"comment\": \"\\ud83c\\udf0b \\/ \\b\\f\\r\"}") << true;

        // Categories and kids.
        QTest::newRow("categories of odd forms")
            << categories("{\"lang\": 5, \"childs\": {}, \"topics\": 3}, {\"lang\": {\"id\": 1}},"
                          " {\"parentId\": \"7\", \"childs\": [1, {\"name\": \"c\", \"childs\": [{}]}]},"
                          " {\"name\": \"no lang\"}")
            << true;
        QTest::newRow("kids of odd forms") << kids(
            "{\"teacherId\": \"3\", \"classroom\": 4}, {\"settings\": 5}, {\"settings\": \"not base64 \\u00e9\"},"
            " {\"settings\": \""
            + settingsText(true, false).toLatin1() + "\", \"name\": \"k\"}, {}")
                                           << true;

        // Left to Qt's parser.
        QTest::newRow("duplicate top key") << QByteArray("{\"tesyra\": {}, \"tesyra\": {\"version\": \"2\"}}") << false;
        // Duplicates are tried at each of several levels, since a key repeated deep inside an
        // author or a service course must make the whole text be declined, not just that object.
        QTest::newRow("duplicate model key") << wrapped("\"version\": \"1\", \"version\": \"2\"") << false;
        QTest::newRow("duplicate topic key") << topics("{\"name\": \"a\", \"name\": \"b\"}") << false;
        QTest::newRow("duplicate course key") << topics("{\"courses\": [{\"version\": 1, \"version\": 2}]}") << false;
        QTest::newRow("duplicate service course key")
            << topics("{\"serviceCourses\": [{\"id\": \"1\", \"id\": \"2\"}]}") << false;
        QTest::newRow("duplicate service courses key")
            << topics("{\"serviceCourses\": [], \"serviceCourses\": [\"1\"]}") << false;
        QTest::newRow("duplicate author key") << topics("{\"author\": {\"id\": \"1\", \"id\": \"2\"}}") << false;
        QTest::newRow("duplicate array key")
            << wrapped("\"model_kid\": {\"kids\": {\"array\": [], \"array\": [{}]}}") << false;
        QTest::newRow("duplicate lang key") << categories("{\"lang\": {\"id\": \"a\", \"id\": \"b\"}}") << false;
        QTest::newRow("duplicate kid key") << kids("{\"classroom\": \"a\", \"classroom\": \"b\"}") << false;
        // The largest double is about 1.8e308, so 2e400 has no finite value. It stands under a key
        // the model does not use, which shows that skipped values count too; 1e300 in the row
        // "unknown keys" is accepted.
        QTest::newRow("number beyond doubles anywhere") << wrapped("\"other\": 2e400") << false;
        // Even a whole value such as 1.0 is declined when written as a fraction in an integer
        // field, whereas 1.5 under an unknown key is taken.
        QTest::newRow("fraction for a number") << topics("{\"publicationState\": 1.0}") << false;
        QTest::newRow("big number for a number") << topics("{\"id\": 3000000000}") << false;
        QTest::newRow("top level array") << QByteArray("[{\"tesyra\": {}}]") << false;
        // The arrays are balanced, so it is their depth of 200 that matters here and not a missing
        // bracket.
        QTest::newRow("deep nesting") << wrapped("\"x\": " + QByteArray(200, '[') + QByteArray(200, ']')) << false;
        QTest::newRow("raw control character") << wrapped("\"version\": \"a\tb\"") << false;
        QTest::newRow("lone surrogate escape") << wrapped("\"version\": \"\\ud800\"") << false;
        QTest::newRow("byte order mark") << "\xef\xbb\xbf" + wrapped("\"version\": \"2\"") << false;
        QTest::newRow("truncated") << full.left(full.size() / 2) << false;
        // The byte C3 opens a two-byte UTF-8 sequence, but the closing quote follows it. In the
        // next row, ED A0 80 has the shape of a three-byte sequence yet stands for U+D800, a
        // surrogate, which UTF-8 does not allow.
        QTest::newRow("invalid UTF-8") << wrapped("\"version\": \"\xc3\"") << false;
        QTest::newRow("encoded surrogate") << wrapped("\"version\": \"\xed\xa0\x80\"") << false;
        QTest::newRow("empty") << QByteArray() << false;
        // A nul byte ends RapidJSON's memory stream, not Qt's text.
        QTest::newRow("nul after the document") << wrapped("\"version\": \"2\"") + QByteArray(1, '\0') << false;
        // The nul is appended as a QByteArray with a size, because a string literal passed as
        // const char* would end at it and the bytes would never reach the reader.
        QTest::newRow("nul and more after the document")
            << wrapped("\"version\": \"2\"") + QByteArray(1, '\0') + "{\"tesyra\": {}}" << false;
        QTest::newRow("blanks and nul after the document")
            << wrapped("\"version\": \"2\"") + "  \n" + QByteArray(3, '\0') << false;
    }

    void readsAsQtDoes()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, taken);
        // New entities take the current time: one for both readings.
        const EntityJson::ReadClock clock;
        TesyraModel model;
        fill(model);
        // Kept to prove that a declined text changes nothing. The reader may find the obstacle
        // late, as in the half document of "truncated", and must not leave the entities met before
        // it in the model.
        const QByteArray before = written(model);
        QCOMPARE(ModelReader::read(text, model), taken);
        if (taken)
            QCOMPARE(written(model), qtReading(text));
        else
            QCOMPARE(written(model), before);

        // Through the model's own reader, whichever way the text goes.
        TesyraModel viaModel;
        fill(viaModel);
        // Qt's own verdict decides what fromJson must do, not the taken column. "duplicate topic
        // key" is declined by the direct reader yet valid for Qt, so fromJson must succeed and
        // match; "truncated" is an error for both.
        QJsonParseError error;
        QJsonDocument::fromJson(text, &error);
        if (error.error == QJsonParseError::NoError) {
            QVERIFY(viaModel.fromJson(text));
            QCOMPARE(written(viaModel), qtReading(text));
        } else {
            // A text that Qt rejects must raise the program's exception, and the filled model must
            // come out of it unchanged.
            QVERIFY_EXCEPTION_THROWN(viaModel.fromJson(text), tesyra::common::Exception);
            QCOMPARE(written(viaModel), before);
        }
    }

    // The entities read fresh: each takes a local id of its own, and the
    // texts outside the entities' documents stay.
    void freshEntities()
    {
        TesyraModel model;
        // The file name is not part of the document, so it must survive the reading, while the
        // description is replaced by the one in the text.
        model.setFilename(QStringLiteral("/x/tesyra.dat"));
        QVERIFY(ModelReader::read(fullModel(), model));
        QCOMPARE(model.filename(), QStringLiteral("/x/tesyra.dat"));
        QCOMPARE(model.description(), QStringLiteral("d\u00e9mo"));
        QSet<int> ids;
        int count = 0;
        for (const Topic& topic : model.get_topicModel().topicList().ref()) {
            ids.insert(topic.id());
            ++count;
            for (const Course& course : topic.courseList().ref()) {
                ids.insert(course.id());
                ++count;
            }
            QCOMPARE(topic.getVersionList(), QList<int>({ 1, 2, 3 }));
        }
        // Three topics with three courses each make 3 + 3 * 3 = 12. The set drops repeated values,
        // so an equal size proves that no id was given twice. The topic "Roches" is not counted,
        // as it sits in a category.
        QCOMPARE(count, 12);
        QCOMPARE(ids.size(), count);
        const Kid& kid = model.get_kidModel().kidList().at(1);
        QCOMPARE(kid.name(), QStringLiteral("Zo\u00e9 1"));
        QVERIFY(kid.settings().video());
        const Category& category = model.get_categoryModel().categoryList().at(0);
        QCOMPARE(category.children().size(), 1);
        QCOMPARE(category.children().ref().at(0)->get_topicList().at(0).name(), QStringLiteral("Roches"));
    }

    // A key met twice goes through Qt's parser, which keeps the last value.
    void duplicateKeysReadAsQtDoes()
    {
        TesyraModel model;
        // The direct reader declines this same text in the row "duplicate model key", so the value
        // checked here comes by way of fromJson.
        QVERIFY(model.fromJson(wrapped("\"version\": \"1\", \"version\": \"2\"")));
        QCOMPARE(model.version(), QStringLiteral("2"));
    }

    // The inputs that once broke the readers.
    void fuzzFixtures()
    {
        // The folder is found through an environment variable. If that is unset or the folder is
        // missing, entryList gives no names and the test fails at the final count instead of
        // passing without having read anything.
        const QDir folder(qEnvironmentVariable("TESYRA_SOURCE_DIR") + QStringLiteral("/datamodel/tests/data/fuzz"));
        const QStringList kinds { QStringLiteral("model"), QStringLiteral("package") };
        int read = 0;
        for (const QString& kind : kinds) {
            const QDir files(folder.filePath(kind));
            for (const QString& name : files.entryList(QDir::Files, QDir::Name)) {
                // A new clock for each file covers both readings of that file, the direct one and
                // the one in qtReading.
                const EntityJson::ReadClock clock;
                QFile file(files.filePath(name));
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QByteArray text = file.readAll();
                TesyraModel model;
                fill(model);
                // A declined file passes without a comparison; for it, the test only asks that the
                // reader returns. The package inputs go through the model reader as well, whatever
                // they hold.
                if (ModelReader::read(text, model)) {
                    QCOMPARE(written(model), qtReading(text));
                    ++read;
                }
            }
        }
        // At least one file must have been taken, or the comparison above never ran.
        QVERIFY(read > 0);
    }
};

QTEST_GUILESS_MAIN(TestModelReader)
#include "tst_modelreader.moc"
