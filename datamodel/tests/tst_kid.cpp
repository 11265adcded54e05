/*
 * Checks the default values, JSON form, change signals and list operations of Kid, KidSettings and
 * KidList. QTest runs each private slot as a separate case, and a slot with a matching _data slot
 * runs once per row of that table. The cases build their own kids and lists, compare mostly
 * through the small text helpers at the top, and share only process-wide state: the time zone set
 * up front and the LogManager singleton. Several cases attach signal spies before acting, because
 * a spy counts only what is emitted after it was created.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

#include "common/exception.h"
#include "common/logmanager.h"
#include "datamodel/kid.h"
#include "datamodel/kidlist.h"
#include "datamodel/kidsettings.h"

using namespace tesyra::datamodel;
using tesyra::common::LogManager;

namespace {

// Comparing JSON as text lets a failing QCOMPARE print both documents. QJsonObject keeps its keys
// sorted, so the order in which an expected object is listed does not matter.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The keys stand in sorted order because this text is compared byte for byte with the settings
// output. A new setting has to be inserted at its alphabetical place.
const QByteArray kAllOn =
    R"({"browser":true,"calculator":true,"dictionary":true,"image":true,"sounds":true,"textToSpeech":true,"video":true})";

// A kid's JSON carries its settings as a base64 string of the compact settings document, not as a
// nested object. Base64 is pure ASCII, so the Latin-1 conversion loses nothing.
QString base64(const QByteArray& text)
{
    return QString::fromLatin1(text.toBase64());
}

// Returning a kid by value depends on Kid's own copy constructor, since QObject cannot be copied.
Kid kidIn(const QString& name, const QString& classroom)
{
    Kid kid(name, nullptr);
    kid.setClassroom(classroom);
    return kid;
}

// Flattens the list to "classroom/name" texts, so one comparison covers both order and content. A
// kid without a classroom gives "/Eve".
QStringList rows(const KidList& list)
{
    QStringList result;
    for (int i = 0; i < list.size(); ++i)
        result << list.at(i).classroom() + "/" + list.at(i).name();
    return result;
}

} // namespace

class TestKid : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls this once before the other slots. POSIX offsets count westward, so "UTC-2" means
    // two hours ahead of UTC, and tzset makes the C library take up the changed variable.
    void initTestCase()
    {
        qputenv("TZ", "UTC-2");
        tzset();
    }

    // A new kid has -1 as both teacher and database id, while id() is a separate, non-negative
    // number that differs between two kids alive at once.
    void newKid()
    {
        Kid kid;
        QCOMPARE(kid.teacherId(), -1);
        QVERIFY(kid.name().isEmpty());
        QVERIFY(kid.classroom().isEmpty());
        QCOMPARE(kid.databaseId(), -1);
        QVERIFY(kid.id() >= 0);
        QCOMPARE(kid.settings(), KidSettings());
        const KidSettings& s = kid.settings();
        // The comparison above would pass for whatever defaults KidSettings has, so the flags are
        // also checked to be on.
        QVERIFY(s.browser() && s.dictionary() && s.image() && s.calculator() && s.sounds() && s.video()
                && s.textToSpeech());
        Kid named("Zoe", nullptr);
        QCOMPARE(named.name(), QStringLiteral("Zoe"));
        QCOMPARE(named.teacherId(), -1);
        QVERIFY(named.id() != kid.id());
    }

    void jsonOfDefaultKid()
    {
        Kid kid;
        // The "id" key holds the database id as text, while "teacherId" stays a number: -1 is
        // written as "-1" in the first and as -1 in the second.
        const QJsonObject expected {
            { "id", "-1" }, { "name", "" }, { "teacherId", -1 }, { "settings", base64(kAllOn) }, { "classroom", "" },
        };
        QCOMPARE(compact(kid.write()), compact(expected));
        QCOMPARE(kid.settings().toJson(QJsonDocument::Compact), kAllOn);

        Kid back;
        back.read(kid.write());
        // Reading does not carry over the in-memory id, so it is aligned by hand before the two
        // kids are compared.
        back.setId(kid.id());
        QVERIFY(back == kid);
    }

    void jsonOfFilledKid()
    {
        Kid kid("Adam", nullptr);
        kid.setDatabaseId(33);
        kid.setTeacherId(4);
        kid.setClassroom("B");
        // settings() gives access to the kid's own settings object, so these changes show up in
        // write() without setting anything back.
        kid.settings().setVideo(false);
        kid.settings().setBrowser(false);
        const QJsonObject expected {
            { "id", "33" },
            { "name", "Adam" },
            { "teacherId", 4 },
            { "settings",
              base64(
                  R"({"browser":false,"calculator":true,"dictionary":true,"image":true,"sounds":true,"textToSpeech":true,"video":false})") },
            { "classroom", "B" },
        };
        QCOMPARE(compact(kid.write()), compact(expected));

        Kid back;
        QSignalSpy names(&back, &Kid::nameChanged);
        QSignalSpy settings(&back, &Kid::settingsChanged);
        back.read(kid.write());
        // Loading is silent: name and settings both change here, yet neither signal fires. Code
        // that shows a kid cannot rely on these signals to notice a read.
        QCOMPARE(names.size() + settings.size(), 0);
        QVERIFY(back.id() != kid.id());
        back.setId(kid.id());
        QVERIFY(back == kid);
        QVERIFY(!back.settings().video());
        QVERIFY(back.settings().textToSpeech());
    }

    // The flags in "expected" follow the order in which readSettings collects them, which is not
    // the sorted order of the JSON keys.
    void readSettings_data()
    {
        QTest::addColumn<QJsonValue>("settings");
        QTest::addColumn<bool>("logsError");
        QTest::addColumn<QVector<bool>>("expected"); // browser .. textToSpeech in property order
        // This is the state readSettings sets up before reading: browser, image and textToSpeech
        // off, at positions 0, 2 and 6. A row expecting it says the read left every flag alone.
        const QVector<bool> kept { false, true, false, true, true, true, false };
        QTest::newRow("all on") << QJsonValue(base64(kAllOn)) << false << QVector<bool>(7, true);
        // Only keys present in the document are applied: video goes off and speech on, while
        // browser and image keep the false they started with.
        QTest::newRow("video off, speech on") << QJsonValue(base64(R"({"video":false,"textToSpeech":true})")) << false
                                              << QVector<bool> { false, true, false, true, true, false, true };
        // Only a JSON boolean counts as true, so the number 1 switches video off instead of being
        // ignored.
        QTest::newRow("number is not true") << QJsonValue(base64(R"({"video":1,"browser":true})")) << false
                                            << QVector<bool> { true, true, false, true, true, false, false };
        // The text is valid JSON, so nothing is logged, but an array has no keys to apply.
        QTest::newRow("array document changes nothing") << QJsonValue(base64("[true]")) << false << kept;
        QTest::newRow("broken json") << QJsonValue(base64(R"({"video":)")) << true << kept;
        // Bad base64 ends in the same kind of error as broken JSON, with a text that starts with
        // an offset.
        QTest::newRow("not base64 of json") << QJsonValue("%%%not base64") << true << kept;
        QTest::newRow("empty text") << QJsonValue("") << true << kept;
        // A value of the wrong type has the same outcome as the empty text: one logged error and
        // unchanged settings.
        QTest::newRow("not a string") << QJsonValue(12) << true << kept;
    }

    void readSettings()
    {
        QFETCH(QJsonValue, settings);
        QFETCH(bool, logsError);
        QFETCH(QVector<bool>, expected);
        Kid kid("Ann", nullptr);
        // Three flags start off so that "left unchanged" can be told apart from "reset to the
        // defaults", which would turn them on again.
        kid.settings().setBrowser(false);
        kid.settings().setImage(false);
        kid.settings().setTextToSpeech(false);
        QSignalSpy errors(&LogManager::GetInstance(), &LogManager::error);
        // The expected message must be announced before the read that logs it. QTest also fails a
        // case whose announced message never arrives, so this is done only for the rows that log.
        if (logsError)
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(" ERROR .* - offset \\d+ - "));
        kid.read(QJsonObject { { "settings", settings }, { "classroom", "C1" } });
        QCOMPARE(errors.size(), logsError ? 1 : 0);
        if (logsError) {
            // The signal carries the error text first and the application name second.
            QVERIFY(errors.first().at(0).toString().startsWith("offset "));
            QCOMPARE(errors.first().at(1).toString(), LogManager::cst_log_app_name);
        }
        const KidSettings& s = kid.settings();
        const QVector<bool> actual { s.browser(), s.dictionary(), s.image(),       s.calculator(),
                                     s.sounds(),  s.video(),      s.textToSpeech() };
        QCOMPARE(actual, expected);
        QCOMPARE(kid.classroom(), QStringLiteral("C1")); // reading goes on
    }

    // An absent classroom, teacherId or settings key leaves the stored value alone, but the name
    // is taken from every document. A key that is present with the wrong type overwrites its field
    // with an empty value.
    void readKeepsMissingKeys()
    {
        Kid kid("Old", nullptr);
        kid.setClassroom("A");
        kid.setTeacherId(6);
        kid.settings().setSounds(false);
        kid.read(QJsonObject { { "name", "New" } });
        QCOMPARE(kid.name(), QStringLiteral("New"));
        QCOMPARE(kid.classroom(), QStringLiteral("A"));
        QCOMPARE(kid.teacherId(), 6);
        QVERIFY(!kid.settings().sounds());
        // The number 3 is no text, so the classroom becomes empty. The name "New" is lost as well,
        // because this object has no "name" key.
        kid.read(QJsonObject { { "classroom", 3 } });
        QVERIFY(kid.name().isEmpty());
        QVERIFY(kid.classroom().isEmpty());
    }

    // The teacher id is accepted as text or as a number. Text that is no number gives -1, the
    // value of a new kid, whereas null gives 0, so the two failures stay distinguishable.
    void readTeacherId_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("text") << QJsonValue("12") << 12;
        QTest::newRow("number") << QJsonValue(12) << 12;
        QTest::newRow("letters") << QJsonValue("x") << -1;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0;
    }

    void readTeacherId()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, expected);
        Kid kid;
        kid.read(QJsonObject { { "teacherId", value } });
        QCOMPARE(kid.teacherId(), expected);
    }

    void settingsDocument()
    {
        KidSettings settings;
        settings.setCalculator(false);
        KidSettings back;
        // Indented output is read back on purpose: the white space must make no difference.
        QVERIFY(back.fromJson(settings.toJson(QJsonDocument::Indented)));
        QVERIFY(back == settings);
        try {
            back.fromJson("{\"video\": tru}");
            // Reached only if the call above did not throw. QFAIL records the failure and leaves
            // the slot.
            QFAIL("no exception");
        } catch (const tesyra::common::Exception& error) {
            QVERIFY(error.description().startsWith("offset "));
            QVERIFY(error.description().contains(" - "));
        }
        // A failed parse must change nothing, so calculator is still off here.
        QVERIFY(back == settings);

        QSignalSpy videos(&settings, &KidSettings::videoChanged);
        // Video is already on, so this call emits nothing and only the next one counts.
        settings.setVideo(true);
        settings.setVideo(false);
        QCOMPARE(videos.size(), 1);
        settings.clean();
        // clean() turned video back on without emitting, so the count stays at 1.
        QCOMPARE(videos.size(), 1);
        QVERIFY(settings == KidSettings());
        // The caller owns what clone() returns, hence the smart pointer.
        std::unique_ptr<KidSettings> copy(back.clone());
        QVERIFY(*copy == back);
    }

    void assignmentAnnouncesChanges()
    {
        Kid target("a", nullptr);
        Kid source("b", nullptr);
        source.setClassroom("A");
        source.settings().setVideo(false);
        QSignalSpy names(&target, &Kid::nameChanged);
        QSignalSpy teachers(&target, &Kid::teacherIdChanged);
        QSignalSpy classrooms(&target, &Kid::classroomChanged);
        QSignalSpy settings(&target, &Kid::settingsChanged);
        QSignalSpy ids(&target, &Kid::idChanged);
        // merge copies the source into the target and emits one signal per field that differs.
        // Name, classroom, settings and id differ; both teacher ids are -1, so that signal stays
        // silent.
        QVERIFY(target.merge(&source));
        QCOMPARE(names.size(), 1);
        QCOMPARE(teachers.size(), 0);
        QCOMPARE(classrooms.size(), 1);
        QCOMPARE(settings.size(), 1);
        QVERIFY(!settings.first().first().value<KidSettings>().video());
        QCOMPARE(ids.size(), 1);
        QVERIFY(target.compare(&source));
        QVERIFY(!target.merge(nullptr));

        target.clean();
        // clean() emptied the name "b" without a signal, so the only one counted is still that of
        // the merge.
        QCOMPARE(names.size(), 1);
        QVERIFY(target.name().isEmpty());
        QVERIFY(target.settings().video());
        QCOMPARE(target.databaseId(), -1);

        Kid copy(source);
        QVERIFY(copy.parent() == nullptr);
        QVERIFY(copy == source);
    }

    // Classrooms compare by character code, so the empty one precedes "A" and "B", and lower-case
    // "a" comes after both. For equal classrooms the kid added later comes first in these rows, in
    // both directions: Zoe before Adam and Max before Ben. Descending order is therefore not
    // simply the ascending one reversed.
    void sortByClassroom_data()
    {
        QTest::addColumn<bool>("asc");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ascending") << true << QStringList { "/Eve", "A/Zoe", "A/Adam", "B/Max", "B/Ben", "a/Kim" };
        QTest::newRow("descending") << false << QStringList { "a/Kim", "B/Max", "B/Ben", "A/Zoe", "A/Adam", "/Eve" };
    }

    void sortByClassroom()
    {
        QFETCH(bool, asc);
        QFETCH(QStringList, expected);
        KidList list;
        list.add(kidIn("Adam", "A"));
        list.add(kidIn("Ben", "B"));
        list.add(kidIn("Kim", "a"));
        list.add(kidIn("Zoe", "A"));
        list.add(kidIn("Eve", ""));
        list.add(kidIn("Max", "B"));
        list.sortByClassroom(asc);
        QCOMPARE(rows(list), expected);
    }

    // Names compare by character code and not by the rules of a language: "Z" (0x5A) precedes "a"
    // (0x61), and the accented capital (0xC9) follows both.
    void sortByName_data()
    {
        QTest::addColumn<bool>("asc");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ascending") << true << QStringList { "Adam", "Zoe", "adam", "\u00c9lise" };
        QTest::newRow("descending") << false << QStringList { "\u00c9lise", "adam", "Zoe", "Adam" };
    }

    void sortByName()
    {
        QFETCH(bool, asc);
        QFETCH(QStringList, expected);
        KidList list;
        for (const QString& name :
             { QStringLiteral("Zoe"), QStringLiteral("\u00c9lise"), QStringLiteral("adam"), QStringLiteral("Adam") })
            list.add(Kid(name, nullptr));
        list.sortByName(asc);
        QCOMPARE(list.nameList(), expected);
    }

    void listLookups()
    {
        KidList list;
        Kid zoe("Zoe", nullptr);
        zoe.setDatabaseId(8);
        Kid adam("Adam", nullptr);
        QCOMPARE(list.add(zoe), zoe.id());
        list.add(adam);
        // The list accepts the same kid twice, so two entries now share one id.
        list.add(adam);
        QVERIFY(list.exists("Zoe"));
        QVERIFY(!list.exists("zoe"));
        QCOMPARE(list.get("Zoe").databaseId(), 8);
        QVERIFY_EXCEPTION_THROWN(list.get("zoe"), tesyra::common::Exception);
        QVERIFY(list.existsFromDatabaseId(8));
        QCOMPARE(list.getFromDatabaseId(8).name(), QStringLiteral("Zoe"));
        QCOMPARE(list.get(adam.id()).name(), QStringLiteral("Adam"));
        QCOMPARE(list.nameList(), (QStringList { "Zoe", "Adam", "Adam" }));

        // Marks the second of the two equal entries. After the removal by id the entry left at
        // index 1 has no classroom, which shows that the last match was taken.
        list.at(2).setClassroom("later");
        QVERIFY(list.remove(adam.id()));
        QCOMPARE(list.size(), 2);
        QVERIFY(list.at(1).classroom().isEmpty());
        QVERIFY(!list.remove(-77));

        Kid replacement("Max", nullptr);
        // update() assigns into the stored kid instead of swapping the object, so a spy on the
        // entry sees the name change.
        QSignalSpy names(&list.at(1), &Kid::nameChanged);
        QVERIFY(list.update(adam.id(), replacement));
        QCOMPARE(names.size(), 1);
        QCOMPARE(list.at(1).id(), replacement.id());
        // The entry took over the id of the replacement, so the old id is no longer found.
        QVERIFY(!list.update(adam.id(), replacement));
        QVERIFY(!KidList().update(0, replacement));
        replacement.setName("Max 2");
        QVERIFY(list.updateFromDatabaseId(8, replacement));
        QCOMPARE(list.at(0).name(), QStringLiteral("Max 2"));
        QVERIFY(!list.updateFromDatabaseId(99, replacement));

        list.add(Kid("Tom", nullptr));
        list.at(2).setDatabaseId(-1);
        // Max and Tom both have -1 here, and Tom, who stands later in the list, is the one to go.
        QVERIFY(list.removeFromDatabaseId(-1)); // the last of those without one
        QCOMPARE(list.nameList(), (QStringList { "Max 2", "Max" }));
        QVERIFY(!list.removeFromDatabaseId(99));
    }

    void listJson()
    {
        KidList list;
        list.add(kidIn("Zoe", "A"));
        list.add(kidIn("Adam", "B"));
        KidList back;
        back.read(list.write());
        QCOMPARE(rows(back), rows(list));
        // read() takes the bare array as well as the object with the "array" key. It also replaces
        // the contents, otherwise the size would now be 4.
        back.read(list.writeArray());
        QCOMPARE(back.size(), 2);
        QCOMPARE(list.write().keys(), QStringList { "array" });
    }

    void metaTypes()
    {
        // Looking types up by name works only for registered ones. An unregistered name gives
        // UnknownType, and the name is passed along so the failure tells which one it was.
        for (const char* name : { "tesyra::datamodel::Kid", "tesyra::datamodel::Kid*", "tesyra::datamodel::KidList",
                                  "tesyra::datamodel::KidList*", "tesyra::datamodel::KidSettings" })
            QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
        Kid kid("Zoe", nullptr);
        kid.settings().setImage(false);
        const QMetaObject* meta = &Kid::staticMetaObject;
        const QVariant settings = meta->property(meta->indexOfProperty("settings")).read(&kid);
        QVERIFY(!settings.value<KidSettings>().image());
        // Writing through the meta-object returns false if the property has no setter or the value
        // cannot be converted. The default settings written here turn image back on.
        QVERIFY(meta->property(meta->indexOfProperty("settings")).write(&kid, QVariant::fromValue(KidSettings())));
        QVERIFY(kid.settings().image());
        KidList list;
        list.add(kid);
        QCOMPARE(QVariant::fromValue(list).value<KidList>().nameList(), QStringList { "Zoe" });
        QCOMPARE(QVariant::fromValue(kid).value<Kid>().name(), QStringLiteral("Zoe"));
    }
};

// The guiless main needs no display. Since the class with Q_OBJECT is declared in a .cpp, the moc
// output has to be included below it.
QTEST_GUILESS_MAIN(TestKid)
#include "tst_kid.moc"
