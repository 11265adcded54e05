/*
 * Drives ApplicationInterface and checks both what its calls return and what they leave on disk.
 * Plain services are compared with a delegate's answer or a fixed value through a table of
 * lambdas. Archive, import and cleanup calls work on real files below the backup folder, and many
 * of them list a whole folder tree before and after the call so that a stray file shows up. The
 * tests share one home folder, one settings store and one backup tree, so they use logins of their
 * own or clear what they depend on first. initTestCase() guards the run, and the last test sends
 * usage hits to a local collector process.
 */
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include "common/logmanager.h"
#include "common/pathtool.h"
#include "common/testsupport.h"
#include "core/applicationinterface.h"
#include "core/colourhelper.h"
#include "core/datehelper.h"
#include "core/devicehelper.h"
#include "core/googleanalytics.h"
#include "core/mediafiles.h"
#include "core/settingskeys.h"
#include "core/webaddress.h"
#include "datamodel/category.h"
#include "datamodel/configurationweb.h"
#include "datamodel/item.h"
#include "datamodel/kid.h"
#include "datamodel/kidlist.h"
#include "datamodel/tesyramodelkid.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/topic.h"
#include "helper_serverprocess.h"

using tesyra::common::LogManager;
using tesyra::core::ApplicationInterface;
using tesyra::core::ColourHelper;
using tesyra::core::DateHelper;
using tesyra::core::DeviceHelper;
using tesyra::core::GoogleAnalytics;
using tesyra::core::MediaFiles;
using tesyra::core::WebAddress;
using tesyra::datamodel::ConfigurationWeb;
using tesyra::datamodel::Course;
using tesyra::datamodel::Item;
using tesyra::datamodel::Kid;
using tesyra::datamodel::TesyraPath;
using tesyra::datamodel::Topic;
using tesyra::test::LogLines;
using tesyra::test::readFile;
using tesyra::test::writeFile;

using F = ApplicationInterface;
// A call of the facade and what its delegate answers for it.
using Call = std::function<QVariant(ApplicationInterface&)>;
using Delegate = std::function<QVariant()>;
// QTest::addColumn() and QFETCH carry values as metatypes, so these std::function types have to be
// declared as such. The macro must stand at global scope, which is why the aliases are outside the
// unnamed namespace. The signatures have to differ too: two aliases of one type would define the
// same metatype twice.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Delegate)
// A reload of the model's kid list.
using Reload = std::function<void(tesyra::datamodel::TesyraModelKid&)>;
Q_DECLARE_METATYPE(Reload)

namespace {

// Expected paths are built on this folder: <login>/<package>.zip for a course archive and
// student_<database id>/<package>.json for a result file.
QString backup()
{
    return TesyraPath::getBackupPath();
}

// Every file and folder below the home folder, as relative paths.
QStringList treeOf(const QString& folder)
{
    QStringList entries;
    // The Hidden flag matters, because the program keeps its data below .tesyra in the home folder
    // and the listing would otherwise miss the very files under test. Links are listed but not
    // followed, so what a linked folder contains is not counted.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order, and the lists are compared element by element.
    entries.sort();
    return entries;
}

// Returns the local id, which is what the facade takes as argument, while the database id is what
// shows up in paths: a kid added with database id 42 is asked for by the returned id and found in
// student_42. The model's kid keeps the id of this short-lived object, so the id stays usable
// after the return.
int addKid(ApplicationInterface& facade, const QString& name, int databaseId)
{
    Kid kid;
    kid.setName(name);
    kid.setDatabaseId(databaseId);
    facade.get_tesyraModel().get_kidModel().addKid(&kid);
    return kid.id();
}

// Sets ids, dates and a publication state that differ from what a fresh duplicate has, so that a
// value wrongly carried over is noticed. For the packages p1 and p2 the courses get versions 1 and
// 2 and database ids 100 and 101, both with topic id 12. An empty list gives a topic without
// courses.
Topic makeTopic(const QStringList& packages)
{
    Topic topic;
    topic.setName(QStringLiteral("Planets"));
    topic.setDescription(QStringLiteral("The solar system"));
    topic.setDatabaseId(12);
    topic.setAuthorName(QStringLiteral("Ada"));
    topic.setCreationDateTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
    topic.setUpdateDateTime(QDateTime(QDate(2021, 1, 2), QTime(3, 4, 5), Qt::UTC));
    for (int i = 0; i < packages.size(); ++i) {
        Course course;
        course.setVersion(i + 1);
        course.setPackage(packages.at(i));
        course.setDatabaseId(100 + i);
        course.setTopicId(12);
        course.setPublicationState(3);
        course.setUpdateDateTime(QDateTime(QDate(2021, 5, 6), QTime(7, 8, 9), Qt::UTC));
        topic.courseList().push_back(course);
    }
    return topic;
}

} // namespace

// A slot named x_data() fills the table for slot x(), which QtTest then runs once for each row. A
// failing QVERIFY or QCOMPARE returns from the function or lambda it stands in, not from its
// caller, so a check placed in a helper does not stop the test by itself.
class TestFacadeServices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // These two names decide which file a default QSettings object uses, so they have to be
        // set before the first one is made.
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("services"));
        // When initTestCase() fails, QtTest runs none of the test functions. This check therefore
        // keeps the suite from writing and removing files in a real home folder.
        QVERIFY(QDir::homePath().contains(QStringLiteral("testenv")));
        TesyraPath::makePath(false);
    }

    // ---------------------------------------------------------------- logins

    void knownLogins_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QStringList() << QStringList();
        QTest::newRow("one") << QStringList { "alice@example.org" } << QStringList { "alice@example.org" };
        QTest::newRow("in order, no repeats")
            << QStringList { "bob", "alice", "bob" } << QStringList { "bob", "alice" };
        QTest::newRow("case-sensitive") << QStringList { "alice", "Alice" } << QStringList { "alice", "Alice" };
        QTest::newRow("empty ignored") << QStringList { "", "carol", "" } << QStringList { "carol" };
    }

    void knownLogins()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, expected);
        // The store outlives a row, so the logins of the row before would otherwise stand at the
        // head of the list.
        QSettings().remove(tesyra::core::settings::cst_user_list);

        ApplicationInterface facade;
        for (const QString& user : added)
            facade.addUser(user);
        QCOMPARE(facade.getUserList(), expected);
        // A second facade shares nothing with the first but the stored settings, so this fails if
        // addUser() keeps the login in memory alone.
        QCOMPARE(ApplicationInterface().getUserList(), expected);
    }

    void settingsFileIsPrivate()
    {
        QSettings settings;
        // The file has to exist before its permissions can be widened, so a value is written and
        // synced first. Opening it to group and others then gives addUser() something to take
        // back; a file that was private from the start would prove nothing.
        settings.setValue(QStringLiteral("probe"), 1);
        settings.sync();
        const QString file = settings.fileName();
        QVERIFY(
            QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadGroup | QFileDevice::ReadOther));

        ApplicationInterface().addUser(QStringLiteral("dave"));
        const QFileDevice::Permissions others =
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        // permissions() gives no flags for a file that does not exist, and the check after this
        // one would then pass without a file. Asking for the owner's read flag rules that out.
        QVERIFY(QFile::permissions(file) & QFileDevice::ReadOwner);
        QVERIFY(!(QFile::permissions(file) & others));

        // Later writes of the store keep the file private.
        settings.setValue(QStringLiteral("probe"), 2);
        // The settings object dates from before addUser(), and a sync may replace the file instead
        // of writing into it. Both make this second write a real trial of whether the restriction
        // lasts.
        settings.sync();
        QCOMPARE(QSettings().value(QStringLiteral("probe")).toInt(), 2);
        QVERIFY(!(QFile::permissions(file) & others));
    }

    // ------------------------------------------------------------- delegates

    // Each service of the pages answers what its delegate answers.
    void servicesAreTheDelegates_data()
    {
        // The two columns hold functions, not results, so both sides are worked out when the row
        // runs, one right after the other. Where the delegate is a constant, the row fixes the
        // answer itself; where it calls a helper class, the row only shows that the facade passes
        // the question on unchanged.
        QTest::addColumn<Call>("facade");
        QTest::addColumn<Delegate>("delegate");
        const QString web = QStringLiteral("https://www.example.org/Docs/a%20b?x=1");
        const QString definition = QStringLiteral("tesyra://definition/comet");
        const QString local = QDir::homePath() + QStringLiteral("/a b.png");
        const QColor colour(0x12, 0x80, 0xEF, 0x40);
        const QDateTime moment(QDate(2020, 2, 3), QTime(4, 5, 6), Qt::UTC);
        // The lambdas of the rows capture by value because they run after this function has
        // returned; a reference to web, local or colour would then be dangling.
        const auto row = [](const char* name, Call facade, Delegate delegate) {
            QTest::newRow(name) << facade << delegate;
        };
        row(
            "isUrl", [=](F& f) { return QVariant(f.isUrl(web)); }, [=] { return QVariant(WebAddress::isUrl(web)); });
        row(
            "isUrl words", [](F& f) { return QVariant(f.isUrl(QStringLiteral("moon"))); },
            [] { return QVariant(false); });
        row(
            "isLocalUrl", [=](F& f) { return QVariant(f.isLocalUrl(QStringLiteral("file:///a"))); },
            [] { return QVariant(true); });
        row(
            "isTesyraUrl", [=](F& f) { return QVariant(f.isTesyraUrl(definition)); }, [] { return QVariant(true); });
        row(
            "isTesyraDefinitionUrl", [=](F& f) { return QVariant(f.isTesyraDefinitionUrl(definition)); },
            [] { return QVariant(true); });
        row(
            "getTesyraDefinitionUrl", [=](F& f) { return QVariant(f.getTesyraDefinitionUrl(definition)); },
            [] { return QVariant(QStringLiteral("comet")); });
        row(
            "toUrl", [=](F& f) { return QVariant(f.toUrl(web)); }, [=] { return QVariant(WebAddress::toUrl(web)); });
        row(
            "urlVideoFromUserInput", [](F& f) { return QVariant(f.urlVideoFromUserInput(QStringLiteral("abc"))); },
            [] { return QVariant(WebAddress::videoFromUserInput(QStringLiteral("abc"))); });
        row(
            "getURLHost", [=](F& f) { return QVariant(f.getURLHost(web)); },
            [] { return QVariant(QStringLiteral("www.example.org")); });
        // The two addresses differ in scheme, host, query and letter case and are still expected
        // to be equal. What they share is the path: /Docs/a%20b and /docs/A B are the same once
        // decoded and compared without regard to case.
        row(
            "compareUrl", [=](F& f) { return QVariant(f.compareUrl(web, QStringLiteral("http://x/docs/A B"))); },
            [] { return QVariant(true); });
        row(
            "getLocalFile", [=](F& f) { return QVariant(f.getLocalFile(QUrl::fromLocalFile(local))); },
            [=] { return QVariant(local); });
        row(
            "getURL", [=](F& f) { return QVariant(f.getURL(local)); },
            [=] { return QVariant(QUrl::fromLocalFile(local)); });
        row(
            "isImage", [=](F& f) { return QVariant(f.isImage(local)); },
            [=] { return QVariant(MediaFiles::isImage(local)); });
        row(
            "isImageFromUrl", [](F& f) { return QVariant(f.isImageFromUrl(QUrl(QStringLiteral("https://x/a.svg")))); },
            [] { return QVariant(true); });
        row(
            "isVideo", [](F& f) { return QVariant(f.isVideo(QStringLiteral("a.WebM"))); },
            [] { return QVariant(true); });
        row(
            "isVideoFromUrl",
            [](F& f) { return QVariant(f.isVideoFromUrl(QUrl::fromLocalFile(QStringLiteral("/v/a.ogv")))); },
            [] { return QVariant(true); });
        // An invalid QVariant holds no image, and the call answers with an empty path. The row
        // compares isEmpty(), so its expected value is true.
        row(
            "writeImageToTempPath", [](F& f) { return QVariant(f.writeImageToTempPath(QVariant()).isEmpty()); },
            [] { return QVariant(true); });
        // The colour has an alpha of 0x40, which is left out of the code: 12, 80 and ef are red,
        // green and blue alone, in lower case.
        row(
            "getHTMLCode", [=](F& f) { return QVariant(f.getHTMLCode(colour)); },
            [] { return QVariant(QStringLiteral("#1280ef")); });
        row(
            "getComplementaryColor", [=](F& f) { return QVariant(f.getComplementaryColor(colour)); },
            [=] { return QVariant(ColourHelper::complementary(colour)); });
        // Five hex digits fit none of the forms QColor accepts after the #, so the name is refused
        // although each character is a valid digit.
        row(
            "isColorValid name", [](F& f) { return QVariant(f.isColorValid(QStringLiteral("#12345"))); },
            [] { return QVariant(false); });
        row(
            "isColorValid colour", [](F& f) { return QVariant(f.isColorValid(QColor())); },
            [] { return QVariant(false); });
        row(
            "compareColor", [=](F& f) { return QVariant(f.compareColor(colour, QColor(Qt::red))); },
            [] { return QVariant(false); });
        row(
            "getH", [=](F& f) { return QVariant(f.getH(colour)); }, [=] { return QVariant(colour.hueF()); });
        row(
            "getS", [=](F& f) { return QVariant(f.getS(colour)); }, [=] { return QVariant(colour.saturationF()); });
        row(
            "getL", [=](F& f) { return QVariant(f.getL(colour)); }, [=] { return QVariant(colour.lightnessF()); });
        row(
            "getDateTime", [=](F& f) { return QVariant(f.getDateTime(moment)); },
            [=] { return QVariant(DateHelper::text(moment)); });
        // Two readings of the clock would differ, so only the time zone of the answer is compared.
        row(
            "getCurrentDateTime", [](F& f) { return QVariant(f.getCurrentDateTime().timeSpec() == Qt::UTC); },
            [] { return QVariant(true); });
        // The second moment is one second earlier, so 1 stands for a first argument that is later.
        row(
            "compareDateTime", [=](F& f) { return QVariant(f.compareDateTime(moment, moment.addSecs(-1))); },
            [] { return QVariant(1); });
        row(
            "getBuildDate", [](F& f) { return QVariant(f.getBuildDate()); },
            [] { return QVariant(DateHelper::buildDate()); });
        // A literal, so this row has to be changed together with the program's version number.
        row(
            "getCurrentVersion", [](F& f) { return QVariant(f.getCurrentVersion()); }, [] { return QVariant(111); });
        row(
            "isVersionDev", [](F& f) { return QVariant(f.isVersionDev()); }, [] { return QVariant(false); });
        row(
            "getVersionName", [](F& f) { return QVariant(f.getVersionName(QStringLiteral("4"))); },
            [] { return QVariant(QStringLiteral("Version 4")); });
        row(
            "getVersionIcon", [](F& f) { return QVariant(f.getVersionIcon(QStringLiteral("4"))); },
            [] { return QVariant(QStringLiteral("qrc:/images/alphabet/4_circle-48.svg")); });
        row(
            "getCourseItemName", [](F& f) { return QVariant(f.getCourseItemName(Item::TEXT)); },
            [] { return QVariant(QStringLiteral("Text")); });
        row(
            "getCourseItemIcon", [](F& f) { return QVariant(f.getCourseItemIcon(Item::TEXT)); },
            [] { return QVariant(QStringLiteral("qrc:/images/action/description.svg")); });
        row(
            "getUserIcon", [](F& f) { return QVariant(f.getUserIcon(0)); },
            [] { return QVariant(QStringLiteral("qrc:/images/user/administrator_male-48.svg")); });
        row(
            "isMobile", [](F& f) { return QVariant(f.isMobile()); }, [] { return QVariant(DeviceHelper::isMobile()); });
        row(
            "isPhone", [](F& f) { return QVariant(f.isPhone()); }, [] { return QVariant(DeviceHelper::isPhone()); });
        // The position is read twice, once by the facade and once by the delegate, so the pointer
        // must not move between the two.
        row(
            "getPos", [](F& f) { return QVariant(f.getPos()); }, [] { return QVariant(QCursor::pos()); });
        row(
            "getActiveScreenIndex", [](F& f) { return QVariant(f.getActiveScreenIndex()); },
            [] { return QVariant(0); });
        row(
            "getRawText", [](F& f) { return QVariant(f.getRawText(QStringLiteral("<b>a</b> &amp; b"))); },
            [] { return QVariant(QStringLiteral("a & b")); });
        row(
            "getPackagePath", [](F& f) { return QVariant(f.getPackagePath()); },
            [] { return QVariant(TesyraPath::getTempPath()); });
    }

    void servicesAreTheDelegates()
    {
        QFETCH(Call, facade);
        QFETCH(Delegate, delegate);
        ApplicationInterface object;
        QCOMPARE(facade(object), delegate());
    }

    // The search engine is the one of the configuration.
    void searchUsesTheConfiguredEngine_data()
    {
        // The number is cast to SearchEngine::Type in the test, which ties the rows to the numeric
        // values of that enumeration: renumbering it breaks them even if the engines still work.
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("address");
        QTest::newRow("google") << 0 << "https://www.google.com/search?q=moon";
        QTest::newRow("duckduckgo") << 2 << "https://duckduckgo.com/?q=moon";
        QTest::newRow("qwant") << 3 << "https://www.qwant.com/?q=moon";
    }

    void searchUsesTheConfiguredEngine()
    {
        QFETCH(int, engine);
        QFETCH(QString, address);
        ApplicationInterface facade;
        facade.get_configuration().get_configurationWeb().setSearchEngine(
            static_cast<ConfigurationWeb::SearchEngine::Type>(engine));
        QCOMPARE(facade.urlFromUserInput(QStringLiteral("moon")).toString(), address);
        QCOMPARE(facade.urlFromUserInput(QStringLiteral("www.example.org")).toString(),
                 QStringLiteral("http://www.example.org"));
    }

    // ----------------------------------------------- archives and result files

    // Archive paths are made with the current login, result paths with the
    // database id of a kid of the model.
    void archiveAndResultPaths()
    {
        ApplicationInterface facade;
        LogLines log;
        // Without a login there is no author's folder, so the path is empty and an error is
        // logged. The name ../pkg further down is refused in the same way because it would leave
        // the folder, which makes the two errors counted below.
        QCOMPARE(facade.getCourseOutputArchivePath(QStringLiteral("pkg")), QString());
        facade.setLogin(QStringLiteral("alice"));
        QCOMPARE(facade.getCourseOutputArchivePath(QStringLiteral("pkg.zip")),
                 backup() + QStringLiteral("/alice/pkg.zip"));
        QCOMPARE(facade.getCourseOutputArchivePath(QStringLiteral("../pkg")), QString());
        QCOMPARE(log.errors.size(), 2);

        // The login plays no part in result files.
        const int kid = addKid(facade, QStringLiteral("Alice"), 42);
        // The given suffix is replaced and not extended: pkg.zip leads to pkg.json here, and a
        // bare pkg leads to the same file in the reload test. For a course archive, pkg.zip stays
        // pkg.zip and does not become pkg.zip.zip.
        QCOMPARE(facade.getKidPackagePath(kid, QStringLiteral("pkg.zip")),
                 backup() + QStringLiteral("/student_42/pkg.json"));
        QCOMPARE(facade.getKidPackagePath(kid, QStringLiteral("..")), QString());
        // No kid has this local id, so there is no database id to build a folder name from. The
        // error count rises from 2 to 3 over the last two calls, so just one of these two refusals
        // is logged.
        QCOMPARE(facade.getKidPackagePath(kid + 1000, QStringLiteral("pkg")), QString());
        QCOMPARE(log.errors.size(), 3);
    }

    // The file written last among those given; a missing one, a folder and
    // an empty path are no candidates.
    void lastWrittenIndex_data()
    {
        // The columns files and ages run in parallel, and expected is an index into files, or -1
        // when nothing qualifies. With ages 3600, 10 and 7200 the second file was written last, so
        // the answer is 1.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<int>>("ages");
        QTest::addColumn<int>("expected");
        // ages: seconds before now of each file, -1 for none written.
        QTest::newRow("none") << QStringList { "a", "b" } << QList<int> { -1, -1 } << -1;
        QTest::newRow("no paths") << QStringList {} << QList<int> {} << -1;
        QTest::newRow("only the first") << QStringList { "a", "b" } << QList<int> { 60, -1 } << 0;
        QTest::newRow("only the second") << QStringList { "a", "b" } << QList<int> { -1, 60 } << 1;
        QTest::newRow("the first newer") << QStringList { "a", "b", "c" } << QList<int> { 10, 3600, -1 } << 0;
        QTest::newRow("the middle newer") << QStringList { "a", "b", "c" } << QList<int> { 3600, 10, 7200 } << 1;
        // Equal times go to the later entry, so the search has to let a file of the same time
        // replace the one found before.
        QTest::newRow("a tie") << QStringList { "a", "b" } << QList<int> { 60, 60 } << 1;
        // The age of 0 is a placeholder in this row and the next, since the test writes no file
        // for an empty path or for the folder. The folder is created moments before the call and
        // is newer than the file of 60 seconds ago, so it would win with index 1 if folders
        // counted.
        QTest::newRow("empty path") << QStringList { "a", "" } << QList<int> { 60, 0 } << 0;
        QTest::newRow("a folder") << QStringList { "a", "folder" } << QList<int> { 60, 0 } << 0;
    }

    void lastWrittenIndex()
    {
        QFETCH(QStringList, files);
        QFETCH(QList<int>, ages);
        QFETCH(int, expected);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder")));
        // Read once for all files: with a reading for each of them, the two files of the tie row
        // would differ by some milliseconds.
        const QDateTime now = QDateTime::currentDateTime();
        QStringList paths;
        for (int i = 0; i < files.size(); ++i) {
            // filePath() of an empty name would give the temporary folder itself, so the empty
            // path has to be made separately.
            const QString path = files.at(i).isEmpty() ? QString() : folder.filePath(files.at(i));
            paths << path;
            if (ages.at(i) < 0 || files.at(i).isEmpty() || files.at(i) == QLatin1String("folder"))
                continue;
            QVERIFY(writeFile(path, "{}"));
            // setFileTime() works on an open file only. ReadWrite keeps the content, and nothing
            // is written after the time is set, so the closing does not bring it up to date again.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(now.addSecs(-ages.at(i)), QFileDevice::FileModificationTime));
        }
        ApplicationInterface facade;
        QCOMPARE(facade.getLastWrittenIndex(paths), expected);
    }

    void packageNamesAndCurrentKid()
    {
        ApplicationInterface facade;
        QCOMPARE(facade.getPackagePath(), TesyraPath::getTempPath());

        const QString first = facade.getNewPackageName();
        const QString second = facade.getNewPackageName();
        // Lower-case hex digits in groups of 8, 4, 4, 4 and 12, without the braces QUuid adds by
        // default. removeUnnamedCourseArchives() goes by this same form when it decides which
        // archives it may remove, so a change here affects that cleanup as well.
        const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
        QVERIFY2(uuid.match(first).hasMatch(), qPrintable(first));
        QVERIFY(first != second);
        QVERIFY(ApplicationInterface::isSafeName(first));

        // With no kid loaded the name is an empty string. loadKidSettings() below makes the given
        // kid the current one.
        QCOMPARE(facade.getCurrentKid(), QString());
        const int kid = addKid(facade, QStringLiteral("Bea"), 5);
        facade.loadKidSettings(kid);
        QCOMPARE(facade.getCurrentKidId(), kid);
        QCOMPARE(facade.getCurrentKid(), QStringLiteral("Bea"));
    }

    // The kid list is filled again as the students page and the model file
    // give it: each kid comes back as a new copy with a new local id.
    void currentKidThroughReloads_data()
    {
        QTest::addColumn<Reload>("reload");
        // A QVERIFY in this lambda leaves the lambda only, so the test asks currentTestFailed()
        // after calling it.
        QTest::newRow("updated from the service's kids") << Reload([](tesyra::datamodel::TesyraModelKid& kids) {
            for (int databaseId : { 1, 2 }) {
                // The copy starts with the local id of the kid it was made from. resetId() gives
                // it a new one, so the replacement is found by its database id and no longer by
                // the id the facade remembers.
                Kid fresh(*kids.getKidFromDatabaseId(databaseId));
                fresh.resetId();
                QVERIFY(kids.updateKidFromDatabaseId(databaseId, &fresh));
            }
        });
        QTest::newRow("list set anew") << Reload([](tesyra::datamodel::TesyraModelKid& kids) {
            tesyra::datamodel::KidList list;
            // The local ids do not survive being written and read again, while the database ids
            // do. That is what makes this list, and the document of the next row, a reload in the
            // sense of the test.
            list.read(kids.kidList().write());
            kids.setKidList(list);
        });
        QTest::newRow("read from the model document")
            << Reload([](tesyra::datamodel::TesyraModelKid& kids) { kids.read(kids.write()); });
    }

    void currentKidThroughReloads()
    {
        QFETCH(Reload, reload);
        ApplicationInterface facade;
        tesyra::datamodel::TesyraModelKid& kids = facade.get_tesyraModel().get_kidModel();
        const int lea = addKid(facade, QStringLiteral("Léa"), 1);
        const int tom = addKid(facade, QStringLiteral("Tom"), 2);
        const QString leaResult = backup() + QStringLiteral("/student_1/pkg.json");
        facade.loadKidSettings(lea);

        reload(kids);
        // Stops here if a check inside the reload has failed; the checks below would otherwise run
        // on a half-replaced list.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!kids.existsKid(lea));
        QVERIFY(!kids.existsKid(tom));
        // The database id is the one handle that stays the same over a reload, so Léa's new local
        // id is looked up through it.
        const int leaNow = kids.kidList().getFromDatabaseId(1).id();
        QCOMPARE(facade.getCurrentKidId(), leaNow);
        QCOMPARE(facade.getCurrentKid(), QStringLiteral("Léa"));
        // Under the id the pages were given and under the new one.
        QCOMPARE(facade.getKidPackagePath(lea, QStringLiteral("pkg")), leaResult);
        QCOMPARE(facade.getKidPackagePath(leaNow, QStringLiteral("pkg")), leaResult);
        // Only the current kid is followed: another kid's old id finds nobody.
        QCOMPARE(facade.getKidPackagePath(tom, QStringLiteral("pkg")), QString());

        // A second reload, and the kid is still found.
        reload(kids);
        // The id in lea is now two reloads old. The facade has to lead it to the present kid and
        // not just to the one of the reload before, so remembering a single former id would not be
        // enough.
        QCOMPARE(facade.getKidPackagePath(facade.getCurrentKidId(), QStringLiteral("pkg")), leaResult);
        QCOMPARE(facade.getKidPackagePath(lea, QStringLiteral("pkg")), leaResult);

        // A kid gone from the list has no result path.
        QVERIFY(kids.removeKid(facade.getCurrentKidId()));
        // The current id may remain set after the removal, but it must no longer give a name or a
        // path, neither as the first id nor as the latest one.
        QCOMPARE(facade.getCurrentKid(), QString());
        QCOMPARE(facade.getKidPackagePath(lea, QStringLiteral("pkg")), QString());
        QCOMPARE(facade.getKidPackagePath(facade.getCurrentKidId(), QStringLiteral("pkg")), QString());
    }

    // --------------------------------------------------------------- topics

    void duplicateTopic_data()
    {
        QTest::addColumn<QStringList>("packages");
        // Says whether the archive is written before the call. A course whose archive is missing
        // is left out of the copy. The rows use different package names because they share the
        // author's folder, where an archive of an earlier row would make a missing one present.
        QTest::addColumn<QList<bool>>("present");
        QTest::newRow("all archives") << QStringList { "p1", "p2" } << QList<bool> { true, true };
        QTest::newRow("missing archives") << QStringList { "p3", "p4" } << QList<bool> { false, false };
        QTest::newRow("one missing") << QStringList { "p5", "p6.zip" } << QList<bool> { false, true };
        // This name has no archive path at all, so its flag has to be false. Its course is dropped
        // like one whose archive is missing, and the rest of the topic is still copied.
        QTest::newRow("unsafe package name") << QStringList { "../../escape", "p7" } << QList<bool> { false, true };
    }

    void duplicateTopic()
    {
        QFETCH(QStringList, packages);
        QFETCH(QList<bool>, present);
        ApplicationInterface facade;
        facade.setLogin(QStringLiteral("author"));
        for (int i = 0; i < packages.size(); ++i) {
            if (present.at(i))
                QVERIFY(writeFile(facade.getCourseOutputArchivePath(packages.at(i)), packages.at(i).toUtf8()));
        }
        // Taken once the source archives are in place, so that later differences come from
        // duplicateTopic() alone.
        const QStringList homeBefore = treeOf(QDir::homePath());
        const QStringList tempBefore = treeOf(QDir::tempPath());

        Topic original = makeTopic(packages);
        const QDateTime before = QDateTime::currentDateTimeUtc();
        LogLines errors;
        // The caller owns the returned topic. It has no QObject parent that would delete it, which
        // is checked next, so the unique_ptr has to.
        std::unique_ptr<Topic> copy(facade.duplicateTopic(&original));
        QVERIFY(copy);
        QVERIFY(!copy->parent());
        QVERIFY(copy->id() != original.id());
        QCOMPARE(copy->databaseId(), -1);
        QCOMPARE(copy->name(), original.name());
        QCOMPARE(copy->description(), original.description());
        QCOMPARE(copy->authorName(), original.authorName());
        QVERIFY(copy->creationDateTime() >= before);
        QCOMPARE(copy->creationDateTime().timeSpec(), Qt::UTC);
        QVERIFY(copy->updateDateTime().isNull());

        // Dropped courses leave no gap in the copy, so its index advances separately from i. For
        // p5 missing and p6.zip present, the course at index 1 of the original is compared with
        // the one at index 0 of the copy, which still has version 2.
        int copied = 0;
        int missing = 0;
        for (int i = 0; i < packages.size(); ++i) {
            if (!present.at(i)) {
                ++missing;
                continue;
            }
            const Course& course = copy->courseList().at(copied++);
            const Course& source = original.courseList().at(i);
            QCOMPARE(course.version(), source.version());
            QVERIFY(course.id() != source.id());
            QCOMPARE(course.databaseId(), -1);
            QCOMPARE(course.topicId(), -1);
            // The original has state 3. State, database id, topic id and dates start anew in the
            // copy, while the version is kept.
            QCOMPARE(course.publicationState(), 1);
            QVERIFY(course.creationDateTime() >= before);
            QVERIFY(course.updateDateTime().isNull());
            QVERIFY(course.package() != source.package());
            // Each source archive holds its own package name as bytes, so a mix-up between courses
            // would show here. The copy is a separate file under a new package name, and the
            // source has to be there unchanged beside it.
            QCOMPARE(readFile(facade.getCourseOutputArchivePath(course.package())), packages.at(i).toUtf8());
            QCOMPARE(readFile(facade.getCourseOutputArchivePath(source.package())), packages.at(i).toUtf8());
        }
        QCOMPARE(copy->courseList().size(), copied);
        // One error is logged for each course left out.
        QCOMPARE(errors.errors.filter(QStringLiteral("Cannt copy ")).size(), missing);
        // The original is untouched and nothing else appeared anywhere.
        QCOMPARE(original.courseList().size(), packages.size());
        QCOMPARE(original.databaseId(), 12);
        QStringList homeAfter = treeOf(QDir::homePath());
        // The new archives are the one permitted change. With their paths taken out, the two
        // listings of the home folder have to be the same, so a partial file or a wrongly placed
        // archive fails the comparison.
        for (int i = 0; i < copy->courseList().size(); ++i)
            homeAfter.removeAll(QStringLiteral(".tesyra/backup/author/%1.zip").arg(copy->courseList().at(i).package()));
        QCOMPARE(homeAfter, homeBefore);
        QCOMPARE(treeOf(QDir::tempPath()), tempBefore);
    }

    void duplicateTopicWithoutCourses()
    {
        ApplicationInterface facade;
        facade.setLogin(QStringLiteral("author"));
        Topic empty = makeTopic({});
        // No courses means no copy, and so does a null topic. This differs from a topic whose
        // archives are all missing: it has courses, and the row "missing archives" expects a copy
        // with an empty course list.
        QCOMPARE(facade.duplicateTopic(&empty), nullptr);
        QCOMPARE(facade.duplicateTopic(nullptr), nullptr);
    }

    // Where the archive of a topic loaded from a file ends up: never a file
    // overwritten, never one archive for two topics.
    void importCourseArchive_data()
    {
        QTest::addColumn<QString>("login");
        // Where the chosen archive is: "outside" or "inside" the author's
        // folder, "missing" there (no such file) or "none" (no path).
        QTest::addColumn<QString>("source");
        // The author's folder: "present", "absent" or "a file".
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("clash"); // a file of the archive's name in the folder
        QTest::addColumn<bool>("used"); // a course of the model has the archive's name
        // "in place", "base name", "new name" or "refused".
        QTest::addColumn<QString>("expected");

        // Nearly every row has a login of its own, because the folder one row leaves behind would
        // spoil the "absent" or clash condition of another.
        QTest::newRow("outside") << "i1"
                                 << "outside"
                                 << "present" << false << false << "base name";
        QTest::newRow("outside, no folder yet") << "i2"
                                                << "outside"
                                                << "absent" << false << false << "base name";
        QTest::newRow("outside, a file has the name") << "i3"
                                                      << "outside"
                                                      << "present" << true << false << "new name";
        // No file stands in the way here, but a course of the model already has the package name.
        // Taking lesson.zip would give two topics one archive, so the name has to change just as
        // when a file exists.
        QTest::newRow("outside, a course has the name") << "i4"
                                                        << "outside"
                                                        << "present" << false << true << "new name";
        QTest::newRow("in the folder") << "i5"
                                       << "inside"
                                       << "present" << false << false << "in place";
        // The archive is already where it belongs, yet another topic uses it, so it has to be
        // copied under a new name and not taken over in place.
        QTest::newRow("in the folder, used by a topic") << "i6"
                                                        << "inside"
                                                        << "present" << false << true << "new name";
        QTest::newRow("missing outside") << "i7"
                                         << "missing outside"
                                         << "present" << false << false << "refused";
        QTest::newRow("missing in the folder") << "i10"
                                               << "missing inside"
                                               << "present" << false << false << "refused";
        QTest::newRow("no path") << "i8"
                                 << "none"
                                 << "present" << false << false << "refused";
        QTest::newRow("refused login") << ""
                                       << "outside"
                                       << "absent" << false << false << "refused";
        // A file stands where the author's folder should be, so the folder cannot be made. The
        // import has to be refused with that file left as it is, which the listing afterwards
        // covers.
        QTest::newRow("folder is a file") << "i9"
                                          << "outside"
                                          << "a file" << false << false << "refused";
    }

    void importCourseArchive()
    {
        QFETCH(QString, login);
        QFETCH(QString, source);
        QFETCH(QString, folder);
        QFETCH(bool, clash);
        QFETCH(bool, used);
        QFETCH(QString, expected);
        ApplicationInterface facade;
        facade.setLogin(login);
        const QString authorFolder = backup() + QLatin1Char('/') + login;
        const QString named = authorFolder + QStringLiteral("/lesson.zip");
        // The row's tag is part of the content, so bytes left by another row cannot be taken for
        // this one's.
        const QByteArray bytes = QByteArray("archive of ") + QTest::currentDataTag();
        const QByteArray other("the archive of another topic");

        if (folder == QLatin1String("present"))
            QVERIFY(QDir().mkpath(authorFolder));
        else if (folder == QLatin1String("a file"))
            QVERIFY(writeFile(authorFolder, "not a folder"));
        QString path;
        // endsWith() also takes in "missing inside", and the else branch "missing outside". Both
        // get a path like their counterparts, but no file is written for them below, as that asks
        // for the exact words.
        if (source.endsWith(QLatin1String("inside")))
            path = named;
        else if (source != QLatin1String("none"))
            path = QDir::tempPath() + QStringLiteral("/import-%1/lesson.zip").arg(login);
        if (source == QLatin1String("outside") || source == QLatin1String("inside"))
            QVERIFY(writeFile(path, bytes));
        if (clash)
            QVERIFY(writeFile(named, other));
        // The package name lesson matches the base name of lesson.zip, which makes that name count
        // as used.
        if (used) {
            Topic owner = makeTopic({ QStringLiteral("lesson") });
            QVERIFY(facade.get_tesyraModel().get_topicModel().addTopic(&owner));
        }
        const QStringList homeBefore = treeOf(QDir::homePath());
        const QStringList tempBefore = treeOf(QDir::tempPath());

        LogLines log;
        const QString result = facade.importCourseArchive(path);
        // A refusal logs exactly one such error, and a successful import logs none.
        QCOMPARE(log.errors.filter(QStringLiteral("Cannot copy topic archive ")).size(),
                 expected == QLatin1String("refused") ? 1 : 0);

        QStringList homeAfter = treeOf(QDir::homePath());
        if (expected == QLatin1String("refused")) {
            QCOMPARE(result, QString());
        } else if (expected == QLatin1String("in place")) {
            QCOMPARE(result, path);
        } else {
            QCOMPARE(QFileInfo(result).absolutePath(), authorFolder);
            QCOMPARE(QFileInfo(result).suffix(), QStringLiteral("zip"));
            const QString base = QFileInfo(result).completeBaseName();
            QVERIFY(ApplicationInterface::isSafeName(base));
            // Compares two conditions: the file may be called lesson exactly when the row expects
            // the base name, and has to be called something else when it expects a new one.
            QCOMPARE(base == QLatin1String("lesson"), expected == QLatin1String("base name"));
            QCOMPARE(readFile(result), bytes);
            // The new archive and, for an author without one, the folder.
            homeAfter.removeAll(QDir::home().relativeFilePath(result));
            // treeOf() lists folders as entries too, so an author's folder made by the import has
            // to be taken out along with the archive in it.
            if (folder == QLatin1String("absent"))
                homeAfter.removeAll(QDir::home().relativeFilePath(authorFolder));
        }
        // Nothing else appeared or went; the chosen and the other archive
        // keep their bytes.
        QCOMPARE(homeAfter, homeBefore);
        QCOMPARE(treeOf(QDir::tempPath()), tempBefore);
        if (!path.isEmpty() && !source.startsWith(QLatin1String("missing")))
            QCOMPARE(readFile(path), bytes);
        if (clash)
            QCOMPARE(readFile(named), other);
    }

    // The course archives no topic names any more are removed: only those
    // of the author's folder named as the program names new archives, never
    // while the model's topics are not known.
    void removeUnnamedCourseArchives_data()
    {
        // How the model came: "read" from its file, "not read" (never
        // loaded), "read for another login", read "with an unreadable model
        // set aside" in the folder, or read "without topics".
        QTest::addColumn<QString>("model");
        // True in a single row: the model has to be read for the current login, hold topics, and
        // have no unreadable model file beside it. If one of these fails, the program cannot tell
        // which archives are still needed, and all of them stay.
        QTest::addColumn<bool>("removed"); // the unnamed archives go
        QTest::newRow("read") << "read" << true;
        QTest::newRow("not read") << "not read" << false;
        QTest::newRow("read for another login") << "read for another login" << false;
        QTest::newRow("unreadable model set aside") << "with an unreadable model set aside" << false;
        QTest::newRow("model without topics") << "without topics" << false;
    }

    void removeUnnamedCourseArchives()
    {
        QFETCH(QString, model);
        QFETCH(bool, removed);
        // Made from the row's tag without its spaces, so each row sweeps a folder of its own, such
        // as sweepnotread.
        const QString login = QStringLiteral("sweep%1").arg(QTest::currentDataTag()).remove(QLatin1Char(' '));
        const QString folder = backup() + QLatin1Char('/') + login;
        const QStringList ids = { "0c4e1f6a-3b2d-4e5f-8a9b-1c2d3e4f5a6b", "1d5f2a7b-4c3e-4f6a-9b0c-2d3e4f5a6b7c",
                                  "2e6a3b8c-5d4f-4a7b-8c1d-3e4f5a6b7c8d", "3f7b4c9d-6e5a-4b8c-9d2e-4f5a6b7c8d9e" };
        // Named by a topic, by a topic of a category, and by nothing.
        const QString named = ids[0], inCategory = ids[1], unnamed = ids[2], alsoUnnamed = ids[3];
        // Besides the two archives in use, these are near misses of a generated name: a plain
        // word, the id in upper case, the id in braces, and the right id with another ending. A
        // file may go only if it has the exact lower-case form followed by .zip.
        const QStringList kept = { named + ".zip",         inCategory + ".zip",
                                   "lesson.zip",           ids[2].toUpper() + ".zip",
                                   "{" + ids[3] + "}.zip", ids[2] + ".zip.part",
                                   ids[2] + ".json" };
        // Each file holds its own name, so the check at the end can tell that a kept file is still
        // the same one.
        for (const QString& name : kept + QStringList { unnamed + ".zip", alsoUnnamed + ".zip" })
            QVERIFY(writeFile(folder + QLatin1Char('/') + name, name.toUtf8()));
        // A folder and a link of an archive's name, the link to an archive
        // outside.
        const QString outside = QDir::tempPath() + QStringLiteral("/sweep-outside/") + unnamed + ".zip";
        QVERIFY(writeFile(outside, "outside"));
        // The names fit the form of a generated archive and no topic uses them, but neither is a
        // plain file. Both have to stay, and the archive the link points to must not be removed
        // through it.
        QVERIFY(QDir().mkpath(folder + "/5a9d6e1f-8a7c-4d0e-9f4a-6b7c8d9e0f1a.zip"));
        QVERIFY(QFile::link(outside, folder + "/6b0e7f2a-9b8d-4e1f-8a5b-7c8d9e0f1a2b.zip"));

        ApplicationInterface facade;
        facade.setLogin(login);
        Topic topic = makeTopic({ named });
        // In the row without topics nothing is added here, so the model that is saved and read
        // back has an empty topic list.
        if (model != QLatin1String("without topics"))
            QVERIFY(facade.get_tesyraModel().get_topicModel().addTopic(&topic));
        // Saving and loading happen under a second login in this row, and the first is set again
        // afterwards. The model in memory then belongs to someone else than the folder to be
        // swept.
        const bool another = model == QLatin1String("read for another login");
        if (another)
            facade.setLogin(login + QStringLiteral("other"));
        // The model is saved in each row, but the row "not read" skips the load. Its topics are in
        // memory all the same, which shows that having topics is not enough and the model must
        // have come from its file.
        QVERIFY(facade.saveTesyraModel(false));
        if (model != QLatin1String("not read"))
            QVERIFY(facade.loadTesyraModel(false));
        facade.setLogin(login);
        // Put in place after the load, so the load itself succeeds and the presence of this file
        // is what stops the removal.
        if (model.startsWith(QLatin1String("with an unreadable")))
            QVERIFY(writeFile(folder + "/tesyra.dat.unreadable-20240101-101010", "?"));
        // Added after the load, straight to the model in memory, and named in no topic of the
        // topic list. Its archive survives only if the categories are searched as well. In the row
        // without topics this category is present too, and still nothing may be removed.
        tesyra::datamodel::Category category;
        category.set_name(QStringLiteral("Sciences"));
        Topic listed = makeTopic({ inCategory });
        QVERIFY(category.addTopic(&listed));
        facade.get_tesyraModel().get_categoryModel().categoryList().push_back(category);
        // Taken after the save and the load, so files these may write do not count as changes.
        const QStringList before = treeOf(folder);

        // The answer is the number of archives removed: 2 for the two unnamed ids, and 0 in the
        // rows where the removal must not happen.
        QCOMPARE(facade.removeUnnamedCourseArchives(), removed ? 2 : 0);
        QStringList expected = before;
        if (removed) {
            expected.removeAll(unnamed + ".zip");
            expected.removeAll(alsoUnnamed + ".zip");
        }
        QCOMPARE(treeOf(folder), expected);
        for (const QString& name : kept)
            QCOMPARE(readFile(folder + QLatin1Char('/') + name), name.toUtf8());
        QCOMPARE(readFile(outside), QByteArray("outside"));
    }

    // At a topic's removal the archives of its courses go, when no other
    // course names them; other files stay.
    void removeCourseArchives()
    {
        const QString login = QStringLiteral("removal");
        const QString folder = backup() + QLatin1Char('/') + login;
        const QString gone = QStringLiteral("7c1f8a3b-0c9e-4f2a-9b6c-8d9e0f1a2b3c");
        const QString shared = QStringLiteral("8d2a9b4c-1d0f-4a3b-8c7d-9e0f1a2b3c4d");
        const QString other = QStringLiteral("9e3b0c5d-2e1a-4b4c-9d8e-0f1a2b3c4d5e");
        for (const QString& name : { gone, shared, other, QStringLiteral("lesson") })
            QVERIFY(writeFile(folder + QLatin1Char('/') + name + ".zip", name.toUtf8()));
        // Reached through ../ from the author's folder, this is the file that would be lost if the
        // name were joined to the folder unchecked.
        QVERIFY(writeFile(backup() + QLatin1Char('/') + other + ".zip", "beside the folder"));
        ApplicationInterface facade;
        facade.setLogin(login);
        Topic owner = makeTopic({ shared });
        QVERIFY(facade.get_tesyraModel().get_topicModel().addTopic(&owner));

        // Of the five names just the first goes. A topic of the model still uses shared, lesson is
        // not a generated name, the fourth leads out of the folder, and the last is empty. Unlike
        // removeUnnamedCourseArchives(), this call works on a model that was not read from a file,
        // since the caller names the archives itself.
        QCOMPARE(facade.removeCourseArchives({ gone, shared, QStringLiteral("lesson"), "../" + other, QString() }), 1);
        QVERIFY(!QFileInfo::exists(folder + QLatin1Char('/') + gone + ".zip"));
        for (const QString& name : { shared, other, QStringLiteral("lesson") })
            QCOMPARE(readFile(folder + QLatin1Char('/') + name + ".zip"), name.toUtf8());
        QCOMPARE(readFile(backup() + QLatin1Char('/') + other + ".zip"), QByteArray("beside the folder"));
        // Nothing while an unreadable model is set aside.
        QVERIFY(writeFile(folder + QLatin1Char('/') + gone + ".zip", "again"));
        QVERIFY(writeFile(folder + "/tesyra.dat.unreadable-20240101-101010", "?"));
        QCOMPARE(facade.removeCourseArchives({ gone }), 0);
        QCOMPARE(readFile(folder + QLatin1Char('/') + gone + ".zip"), QByteArray("again"));
    }

    void updateTopicData()
    {
        ApplicationInterface facade;
        Topic local = makeTopic({ "a", "b" });
        // A topic with database id -1 and courses that still carry topic id 12, so the values
        // given by the answer can be told from the old ones.
        local.setDatabaseId(-1);
        facade.get_tesyraModel().get_topicModel().addTopic(&local);

        Topic answer;
        answer.setDatabaseId(555);
        answer.setAuthorId(9);
        answer.setAuthorMail(QStringLiteral("ada@example.org"));
        answer.setAuthorName(QStringLiteral("Ada L."));
        // Must not reach the stored topic: the answer supplies ids, author and dates, while the
        // name stays the local one, Planets.
        answer.setName(QStringLiteral("Ignored"));
        answer.setCreationDateTime(QDateTime(QDate(2023, 1, 1), QTime(1, 1), Qt::UTC));
        answer.setUpdateDateTime(QDateTime(QDate(2023, 2, 2), QTime(2, 2), Qt::UTC));

        // An unknown local id is reported with false. It is tried first, while the topic still has
        // its old values.
        QVERIFY(!facade.updateTopicData(local.id() + 1000, &answer));
        QVERIFY(facade.updateTopicData(local.id(), &answer));
        const Topic& stored = facade.get_tesyraModel().get_topicModel().topicList().get(local.id());
        QCOMPARE(stored.databaseId(), 555);
        QCOMPARE(stored.authorId(), 9);
        QCOMPARE(stored.authorMail(), QStringLiteral("ada@example.org"));
        QCOMPARE(stored.authorName(), QStringLiteral("Ada L."));
        QCOMPARE(stored.name(), QStringLiteral("Planets"));
        QCOMPARE(stored.creationDateTime(), answer.creationDateTime());
        QCOMPARE(stored.updateDateTime(), answer.updateDateTime());
        // The new database id has to be passed on to the courses as well, or they would still
        // refer to topic 12.
        QCOMPARE(stored.courseList().at(0).topicId(), 555);
        QCOMPARE(stored.courseList().at(1).topicId(), 555);
    }

    void updateCourseData_data()
    {
        // The column expected is the return value, which tells whether the package was renamed.
        // The ids and dates of the answer are stored in all four rows, so false does not mean that
        // nothing was changed.
        QTest::addColumn<QString>("answerPackage");
        QTest::addColumn<bool>("archive");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("storedPackage");
        QTest::addColumn<QString>("error");
        QTest::newRow("renamed") << "server-name" << true << true << "server-name"
                                 << "";
        // The answer has the package name the course already has, so there is nothing to rename:
        // false, but without an error.
        QTest::newRow("same name") << "local" << true << false << "local"
                                   << "";
        QTest::newRow("archive missing") << "server-name" << false << false << "local"
                                         << "Cannot rename package local to server-name";
        // The refused name does not appear in the message, which ends right after "to ". The list
        // is compared exactly, so the trailing space counts.
        QTest::newRow("unsafe answer") << "../../escape" << true << false << "local"
                                       << "Cannot rename package local to ";
    }

    void updateCourseData()
    {
        QFETCH(QString, answerPackage);
        QFETCH(bool, archive);
        QFETCH(bool, expected);
        QFETCH(QString, storedPackage);
        QFETCH(QString, error);

        ApplicationInterface facade;
        facade.setLogin(QStringLiteral("uploader"));
        Topic local = makeTopic({ "local" });
        facade.get_tesyraModel().get_topicModel().addTopic(&local);
        const int courseId = local.courseList().at(0).id();
        const QString oldPath = facade.getCourseOutputArchivePath(QStringLiteral("local"));
        // The rows share one login and one package name. The row before "archive missing" leaves
        // its archive in place, and without this removal that row would find a file to rename.
        QFile::remove(oldPath);
        if (archive)
            QVERIFY(writeFile(oldPath, "zip bytes"));
        const QStringList homeBefore = treeOf(QDir::homePath());

        Course answer;
        answer.setDatabaseId(901);
        answer.setPackage(answerPackage);
        answer.setCreationDateTime(QDateTime(QDate(2024, 3, 3), QTime(3, 3), Qt::UTC));
        answer.setUpdateDateTime(QDateTime(QDate(2024, 4, 4), QTime(4, 4), Qt::UTC));

        LogLines errors;
        QCOMPARE(facade.updateCourseData(local.id(), courseId, &answer), expected);
        const Course& stored =
            facade.get_tesyraModel().get_topicModel().topicList().get(local.id()).courseList().get(courseId);
        QCOMPARE(stored.databaseId(), 901);
        QCOMPARE(stored.creationDateTime(), answer.creationDateTime());
        QCOMPARE(stored.updateDateTime(), answer.updateDateTime());
        // The stored name follows the file: it changes only in the row where the archive is
        // renamed too. A course naming a package without an archive would lose its content.
        QCOMPARE(stored.package(), storedPackage);
        if (error.isEmpty())
            QVERIFY(errors.errors.filter(QStringLiteral("Cannot rename")).isEmpty());
        else
            QCOMPARE(errors.errors.filter(QStringLiteral("Cannot rename")), QStringList { error });

        if (expected) {
            QVERIFY(!QFileInfo::exists(oldPath));
            QCOMPARE(readFile(facade.getCourseOutputArchivePath(answerPackage)), QByteArray("zip bytes"));
        } else {
            QCOMPARE(treeOf(QDir::homePath()), homeBefore);
        }
    }

    void updateCourseDataOfUnknownCourse()
    {
        ApplicationInterface facade;
        facade.setLogin(QStringLiteral("uploader"));
        Topic local = makeTopic({ "local" });
        facade.get_tesyraModel().get_topicModel().addTopic(&local);
        Course answer;
        answer.setDatabaseId(5);
        // Each call has one valid id and one unknown id, so both lookups are tried separately. The
        // 100 expected afterwards is the database id makeTopic() gives the first course; a 5 would
        // mean the answer was stored despite the refusal.
        QVERIFY(!facade.updateCourseData(local.id() + 1000, local.courseList().at(0).id(), &answer));
        QVERIFY(!facade.updateCourseData(local.id(), local.courseList().at(0).id() + 1000, &answer));
        QCOMPARE(facade.get_tesyraModel().get_topicModel().topicList().get(local.id()).courseList().at(0).databaseId(),
                 100);
    }

    // ------------------------------------------------------------ usage hits

    void hitsReachTheTracker()
    {
        ServerProcess collector;
        QVERIFY2(collector.start(QStringLiteral("core/tests/analytics_collector.py")),
                 qPrintable(collector.errorText()));
        // Written before the facade is made, so the address is in place whenever it is read. It
        // lives in the shared settings store and is taken out again at the end.
        QSettings().setValue(GoogleAnalytics::cst_setting_collect_url,
                             collector.baseUrl() + QStringLiteral("/collect"));

        {
            // Ten calls follow, three of them with an empty first argument. Those three must
            // produce no hit, which leaves the seven waited for below. The inner block ends the
            // facade while the collector is still running.
            ApplicationInterface facade;
            facade.sendScreenView(QString());
            facade.sendScreenView(QStringLiteral("Tesyra/Home"));
            facade.sendScreenView(QStringLiteral("https://www.example.org/page?x=1"));
            facade.sendAppView(QStringLiteral("Designer/Home"));
            facade.sendEvent(QString(), QStringLiteral("Open"));
            facade.sendEvent(QStringLiteral("http://site.example/a"), QStringLiteral("Open"), QStringLiteral("link"),
                             3);
            facade.sendEvent(QStringLiteral("Quiz"), QStringLiteral("Answer"));
            facade.sendException(QString());
            facade.sendException(QStringLiteral("boom"));
            facade.sendException(QStringLiteral("minor"), false);
            // Called after the hits have been made, and all seven still have to arrive, in the
            // order of the calls.
            facade.getGoogleAnalytics()->startSending();

            QJsonArray hits;
            QElapsedTimer timer;
            timer.start();
            // Asks every 50 ms for at most 10 seconds. qWait() keeps the event loop going between
            // the questions, which network requests of this process need; a plain sleep would hold
            // them up.
            while (timer.elapsed() < 10000) {
                hits = QJsonDocument::fromJson(collector.get(QStringLiteral("/control/hits")).body).array();
                if (hits.size() >= 7)
                    break;
                QTest::qWait(50);
            }
            // The loop stops at the seventh hit. This extra wait gives a surplus one, such as a
            // hit for an empty name, the time to arrive and fail the comparison.
            QTest::qWait(200);
            hits = QJsonDocument::fromJson(collector.get(QStringLiteral("/control/hits")).body).array();

            // The collector gives the parameters of a hit as a list of key and value pairs, so
            // they are searched in turn. The marker for a missing key keeps a parameter that was
            // not sent apart from one sent empty.
            const auto value = [](const QJsonValue& hit, const QString& key) {
                for (const QJsonValue& pair : hit.toObject().value("params").toArray()) {
                    if (pair.toArray().at(0).toString() == key)
                        return pair.toArray().at(1).toString();
                }
                return QStringLiteral("<absent>");
            };
            QStringList seen;
            for (const QJsonValue& hit : hits) {
                const QString type = value(hit, "t");
                if (type == QLatin1String("event"))
                    seen << QStringLiteral("event %1 %2 %3 %4")
                                .arg(value(hit, "ec"), value(hit, "ea"), value(hit, "el"), value(hit, "ev"));
                else if (type == QLatin1String("exception"))
                    seen << QStringLiteral("exception %1 %2").arg(value(hit, "exd"), value(hit, "exf"));
                else
                    seen << QStringLiteral("%1 %2").arg(type, value(hit, "cd"));
            }
            QCOMPARE(seen,
                     (QStringList { "screenview Tesyra/Home", "screenview www.example.org", "screenview Designer/Home",
                                    "event site.example Open link 3", "event Quiz Answer <absent> <absent>",
                                    "exception boom 1", "exception minor 0" }));
        }
        QSettings().remove(GoogleAnalytics::cst_setting_collect_url);
    }
};

// The rows on cursor and screen need a GUI application object, which this macro creates when Qt
// Gui is linked in. The class is declared in a .cpp file, so its moc output has to be included
// after it.
QTEST_MAIN(TestFacadeServices)

#include "tst_facadeservices.moc"
