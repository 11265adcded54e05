/*
 * Reads zip course archives into a fresh folder and checks what comes out: the parsed Package, the
 * error text and the exact tree of files left on disk. Test archives are described as JSON lists
 * of entries, which archivemaker turns into a zip; a PackageReader then works on it, either on its
 * own thread with start() and wait() or on the test's thread with run(). All tests share one
 * temporary folder that init() empties, so a test must create whatever it expects to find there.
 * The reader's limits come from QSettings, which is why the application's names are set before any
 * test runs.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <quazip/JlCompress.h>

#include "common/testsupport.h"
#include "core/packagereader.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "datamodel/package.h"
#include "helper_archivemaker.h"

using tesyra::core::PackageReader;
using tesyra::datamodel::BlockImage;
using tesyra::datamodel::BlockList;
using tesyra::datamodel::BlockQuiz;
using tesyra::datamodel::BlockText;
using tesyra::datamodel::BlockVideo;
using tesyra::datamodel::Definition;
using tesyra::datamodel::Package;
using tesyra::datamodel::Page;

namespace {

// The reader hands out local media paths with the platform's separators, so expected paths take
// the same conversion. On Unix the text stays as it is.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A valid data.json without pages. Tests compare the width of the package they get with 1024, to
// see that the document was parsed and not only that the read reported success.
QString minimalDocument()
{
    Package package;
    package.setWidth(1024);
    return QString::fromUtf8(package.toJson(QJsonDocument::Indented));
}

// Every file, folder and link below folder, relative, sorted.
QStringList tree(const QString& folder)
{
    // A folder that does not exist also gives an empty list, so a test that needs the folder
    // itself gone has to check for that separately.
    QStringList entries;
    // Hidden brings in dot files and System brings in dangling links, which Qt leaves out
    // otherwise. Without them something left behind could go unnoticed.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    // The iterator follows the order of the file system, which differs between machines; only the
    // sorted list can be compared with a fixed one.
    entries.sort();
    return entries;
}

// Looks at the entries themselves and not at their targets, so a dangling link counts too. Linked
// folders are not entered, since FollowSymlinks is not set.
bool hasLink(const QString& folder)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (QFileInfo(it.next()).isSymLink())
            return true;
    }
    return false;
}

// The file's bytes; "<missing>" without a file, so that no content compares
// equal to a file that is not there.
QByteArray content(const QString& path)
{
    // isFile() follows links, so a link to a file gives the bytes of its target. Tests that must
    // rule out a link call hasLink() as well.
    return QFileInfo(path).isFile() ? tesyra::test::readFile(path) : QByteArray("<missing>");
}

// Answers a stop request as soon as it is asked: the read ends after the
// first extracted entry.
class StoppedReader : public PackageReader
{
public:
    using PackageReader::PackageReader;
    // The constant answer takes timing out of the test: no second thread has to ask for the stop
    // at the right moment.
    bool isStopped() override { return true; }
};

} // namespace

// QtTest calls a method ending in _data first and then runs the method without that ending once
// for each row, with init() before every run.
class TestPackageReader : public QObject
{
    Q_OBJECT
private:
    // One folder for the whole run. It is emptied between tests, and Qt deletes it when the test
    // object goes away.
    QTemporaryDir m_work;
    // Lies beside the destination, so that ../outside, seen from the destination, leads here.
    // Tests check that the reader changes nothing in it.
    QString m_outside;
    // Only a path: init() does not create the folder, so its existence after a read tells
    // something about the reader. Tests that need it beforehand make it themselves.
    QString m_destination;

private slots:
    // A QSettings object made without arguments finds its storage through these two names. They
    // keep the clear() calls of the limit tests within the settings of this test program.
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("reader"));
    }

    void init()
    {
        QVERIFY(m_work.isValid());
        // This deletes the work folder together with its content, so it has to be made again
        // before anything is put in it.
        QDir(m_work.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_work.path()));
        m_outside = m_work.filePath("outside");
        m_destination = m_work.filePath("unpack");
        QVERIFY(QDir().mkpath(m_outside));
    }

    // A row adds its entries to a sound archive. unsafeName is the name the archive must list
    // unchanged, and inside is what the destination holds afterwards beyond the usual content; an
    // empty list means that the entry is dropped while the read still succeeds.
    void unsafeEntriesStayInside_data()
    {
        QTest::addColumn<QJsonArray>("entries");
        QTest::addColumn<QString>("unsafeName");
        QTest::addColumn<QStringList>("inside");

        // Filled in with the test's folders at run time.
        QTest::newRow("parent folder") << QJsonArray { archivemaker::file("../outside/evil.txt", "x") }
                                       << "../outside/evil.txt" << QStringList();
        // The first .. only cancels images and the second one leaves the destination, so the path
        // comes down to ../outside/evil.txt. Looking at the start of the name alone would miss it.
        QTest::newRow("parent inside a path") << QJsonArray { archivemaker::file("images/../../outside/evil.txt", "x") }
                                              << "images/../../outside/evil.txt" << QStringList();
        // Backslashes separate folders on Windows and are ordinary characters on Unix. The row
        // expects the entry to be dropped on both.
        QTest::newRow("parent with backslashes") << QJsonArray { archivemaker::file("..\\outside\\evil.txt", "x") }
                                                 << "..\\outside\\evil.txt" << QStringList();
        // QtTest runs this method before init(), so m_outside may still be unset here. The marker
        // stands in for it until the test itself runs.
        QTest::newRow("absolute") << QJsonArray { archivemaker::file("@OUTSIDE@/evil.txt", "x") }
                                  << "@OUTSIDE@/evil.txt" << QStringList();
        // Such a name is absolute on Windows but relative on Unix, where it could become a folder
        // called C: in the destination. It is expected to be dropped either way.
        QTest::newRow("drive letter") << QJsonArray { archivemaker::file("C:/outside/evil.txt", "x") }
                                      << "C:/outside/evil.txt" << QStringList();
        // The link is left out, and images is one of the folders the reader provides, so the file
        // lands in a real images folder inside the destination.
        QTest::newRow("link to an outside folder, then a file through it")
            << QJsonArray { archivemaker::symlink("images", "@OUTSIDE@"), archivemaker::file("images/evil.txt", "x") }
            << "images" << QStringList { "images/evil.txt" };
        // Nothing else creates a folder called up. It is expected as a real folder, made for
        // up/evil.txt once the link has been left out, so the row lists both.
        QTest::newRow("relative link, then a file through it")
            << QJsonArray { archivemaker::symlink("up", "../outside"), archivemaker::file("up/evil.txt", "x") } << "up"
            << QStringList { "up", "up/evil.txt" };
        // No later entry goes through this link, so nothing is added: videos is there in any case
        // and clip.mp4 must be absent.
        QTest::newRow("link to an outside file")
            << QJsonArray { archivemaker::symlink("videos/clip.mp4", "@OUTSIDE@/secret.txt") } << "videos/clip.mp4"
            << QStringList();
    }

    // An unsafe entry is no error: the read succeeds, the other entries are unpacked, and only the
    // place or the absence of the unsafe one is checked.
    void unsafeEntriesStayInside()
    {
        QFETCH(QJsonArray, entries);
        QFETCH(QString, unsafeName);
        QFETCH(QStringList, inside);
        unsafeName.replace("@OUTSIDE@", m_outside);

        // The sound part of the archive, the same for all rows. It shows that dropping one entry
        // does not cost the others.
        QJsonArray all { archivemaker::file("data.json", minimalDocument()),
                         archivemaker::file("resources/good.txt", "good") };
        for (const QJsonValue& entry : entries) {
            QJsonObject object = entry.toObject();
            // Both the name and the target of a link can hold the marker. With it replaced,
            // @OUTSIDE@/evil.txt becomes an absolute path into m_outside.
            object["name"] = object["name"].toString().replace("@OUTSIDE@", m_outside);
            if (object.contains("symlink"))
                object["symlink"] = object["symlink"].toString().replace("@OUTSIDE@", m_outside);
            all.append(object);
        }
        // The file that the link rows aim at. Afterwards it must be the only thing in the outside
        // folder and still hold the same bytes.
        QFile secret(m_outside + "/secret.txt");
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("secret");
        secret.close();

        const QString archive = m_work.filePath("course.zip");
        QVERIFY(archivemaker::make(archive, all));
        // Guards the test itself: if the zip stored a tidied name, the reader would never meet the
        // unsafe one and the row would pass without testing it.
        QVERIFY2(JlCompress::getFileList(archive).contains(unsafeName), "the archive holds the entry as named");

        PackageReader reader(archive, m_destination);
        reader.start();
        // Result, error and package are read only after wait() has returned true, when the
        // reader's thread can no longer change them.
        QVERIFY(reader.wait(30000));

        QVERIFY2(reader.getResult(), qPrintable(reader.getError()));
        QCOMPARE(reader.getError(), QString());
        QCOMPARE(tree(m_outside), QStringList { "secret.txt" });
        QCOMPARE(content(m_outside + "/secret.txt"), QByteArray("secret"));
        QVERIFY(!hasLink(m_destination));
        // definitions, images, preview and videos appear even if the archive has no entry for
        // them; resources is here because of good.txt.
        QStringList expected =
            QStringList { "data.json", "definitions", "images", "preview", "resources", "resources/good.txt", "videos" }
            + inside;
        // Lets a row name a folder that the base list already has. The sort matches the order that
        // tree() returns.
        expected.removeDuplicates();
        expected.sort();
        QCOMPARE(tree(m_destination), expected);
        QCOMPARE(content(m_destination + "/resources/good.txt"), QByteArray("good"));
        // Beside the destination, which is where ../evil.txt would end up if only part of an
        // unsafe path were stripped.
        QVERIFY(!QFileInfo::exists(m_work.filePath("evil.txt")));
        QCOMPARE(reader.getPackage().width(), 1024);
    }

    // Texts the learner's page could not lay out in time are replaced by a
    // notice when the course is read; the other texts stay as they are. A
    // reader for the editor, which writes the course back, keeps them all.
    void oversizedTextsAreReplaced_data()
    {
        // True is the reader's default. With false the same archive must come back with its texts
        // unchanged.
        QTest::addColumn<bool>("bound");
        QTest::newRow("shown") << true;
        QTest::newRow("kept for the editor") << false;
    }

    void oversizedTextsAreReplaced()
    {
        QFETCH(bool, bound);
        // Short but deep: 15 characters repeated 20 times and one letter make 301 characters, so a
        // check of the length alone would let this text through.
        const QString nested = QStringLiteral("<table><tr><td>").repeated(20) + QStringLiteral("x");
        // The same idea with inline tags: 901 characters that open 300 levels.
        const QString deep = QStringLiteral("<b>").repeated(300) + QStringLiteral("x");
        // One paragraph of letters that do not compress too well for the archive limits.
        QString long_;
        // The fixed seed gives the same letters on every run, so a failure can be repeated. Random
        // letters shrink only to about 60 percent, whereas one repeated letter would run into the
        // limit on the compression ratio.
        QRandomGenerator random(7);
        for (int i = 0; i < 200000; ++i)
            long_ += QLatin1Char(char('a' + random.bounded(26)));
        // Holds a table and bold text as well, but at a small depth, and must survive in both
        // rows. Markup as such is no reason for the notice.
        const QString fine = QStringLiteral("<p><b>Hello</b> <table><tr><td>a</td></tr></table></p>");
        Package source;
        source.definitionList().push_back(Definition("cat", nested, nullptr));
        source.definitionList().push_back(Definition("dog", fine, nullptr));
        Page page;
        // The order of this list gives the block indexes 0 to 3 used in the checks below; the quiz
        // added after it is block 4.
        for (const QString& text : { nested, fine, deep, long_ }) {
            auto* block = new BlockText;
            block->setText(text);
            page.blockList().push_back(block);
        }
        // Mixes fitting and oversized texts in one block, to show that each field is judged on its
        // own and not the block as a whole.
        auto* quiz = new BlockQuiz;
        quiz->set_question(deep);
        quiz->set_description(fine);
        quiz->set_choices({ fine, nested });
        page.blockList().push_back(quiz);
        source.pageList().push_back(page);

        const QString archive = m_work.filePath("course.zip");
        QVERIFY(
            archivemaker::make(archive, { archivemaker::file("data.json", source.toJson(QJsonDocument::Compact)) }));
        PackageReader reader(archive, m_destination);
        // Bounding is on unless it is switched off, so a caller that writes the course back has to
        // call setBoundTexts(false) before start().
        QVERIFY(reader.boundTexts());
        reader.setBoundTexts(bound);
        reader.start();
        QVERIFY(reader.wait(120000));
        QVERIFY2(reader.getResult(), qPrintable(reader.getError()));
        const Package package = reader.getPackage();
        const QString notice = QStringLiteral("This text is too large to be shown.");
        // The value expected for an oversized text in the current row: the notice if texts are
        // bounded, otherwise the text itself.
        const auto shown = [&](const QString& text) { return bound ? notice : text; };
        QCOMPARE(package.definitionList().at(0).description(), shown(nested));
        QCOMPARE(package.definitionList().at(1).description(), fine);
        const BlockList& blocks = package.pageList().at(0).blockList();
        QCOMPARE(blocks.at(0)->asBlockText()->text(), shown(nested));
        QCOMPARE(blocks.at(1)->asBlockText()->text(), fine);
        QCOMPARE(blocks.at(2)->asBlockText()->text(), shown(deep));
        QCOMPARE(blocks.at(3)->asBlockText()->text(), shown(long_));
        const BlockQuiz* read = blocks.at(4)->asBlockQuiz();
        QCOMPARE(read->get_question(), shown(deep));
        QCOMPARE(read->get_description(), fine);
        // Only the oversized choice gives way. The number and order of the choices stay the same.
        QCOMPARE(read->get_choices(), QStringList({ fine, shown(nested) }));
    }

    // Follows the values of a document through a read. Some are kept, such as the database id and
    // web addresses; others are set anew from the archive's name, the destination and the position
    // of the page.
    void readsDocumentAndResolvesMedia()
    {
        Package source;
        // Kept by the read, unlike the name and the directory set next: those are replaced by
        // values taken from the archive's file name and from the destination.
        source.setDatabaseId(42);
        source.setName("ignored");
        source.setDirectory("C:/elsewhere");
        source.definitionList().push_back(Definition("cat", "an animal", nullptr));
        source.definitionList().at(0).setImage("def.png");
        source.definitionList().push_back(Definition("dog", "no picture", nullptr));

        Page first;
        // Ids 7 and 3 match neither the position nor the order of the two pages. After the read
        // they must be 0 and 1.
        first.setId(7);
        first.setBackgroundImage("bg.png");
        auto* image = new BlockImage;
        // A path from another machine. Only cat.png is kept and placed under the destination's
        // images folder, although the archive holds no such file: a reference is resolved without
        // its file being there.
        image->setImage("C:/pictures/cat.png");
        first.blockList().push_back(image);
        auto* video = new BlockVideo;
        video->setVideo("clip.mp4");
        first.blockList().push_back(video);
        auto* quiz = new BlockQuiz;
        // Web and data addresses name no local file and come back unchanged. The video field takes
        // a data address of an image just the same, as the kind of content is not compared with
        // the field.
        quiz->set_image("http://example.org/q.png");
        quiz->set_video("data:image/png;base64,AAAA");
        first.blockList().push_back(quiz);
        // A block without media among the others, which the resolving has to pass over.
        auto* text = new BlockText;
        first.blockList().push_back(text);
        source.pageList().push_back(first);

        Page second;
        second.setId(3);
        second.setPreview("p1.jpeg");
        for (const QString& reference : { QStringLiteral("../../etc/passwd"), QStringLiteral("file:///etc/hosts"),
                                          QStringLiteral("www.example.org/a.png"), QStringLiteral("a/b/c.png"),
                                          QStringLiteral("C:\\Users\\kid\\dog.png"), QStringLiteral("..") }) {
            auto* block = new BlockImage;
            block->setImage(reference);
            second.blockList().push_back(block);
        }
        source.pageList().push_back(second);

        // The second dot matters: the package is named after the part before the first one, so
        // course.v2.zip gives course.
        const QString archive = m_work.filePath("course.v2.zip");
        // r2 is stored before r1 and a folder lies among the resources. The resource list must
        // still come out sorted and hold files only.
        QVERIFY(archivemaker::make(
            archive, { archivemaker::file("data.json", source.toJson(QJsonDocument::Indented)),
                       archivemaker::file("resources/r2.bin", "2"), archivemaker::file("resources/r1.txt", "1"),
                       archivemaker::folder("resources/sub/"), archivemaker::file("images/bg.png", "bg") }));

        // The extra /./ must not show up in the package: the directory and the media paths are
        // expected in their cleaned form.
        PackageReader reader(archive, m_destination + "/./");
        reader.start();
        QVERIFY(reader.wait(30000));
        QVERIFY2(reader.getResult(), qPrintable(reader.getError()));

        const QString dest = QDir::cleanPath(QFileInfo(m_destination).absoluteFilePath());
        const Package package = reader.getPackage();
        QCOMPARE(package.name(), QString("course"));
        QCOMPARE(package.directory(), dest);
        QCOMPARE(package.databaseId(), 42);
        QCOMPARE(package.resourcesList(),
                 QStringList({ native(dest + "/resources/r1.txt"), native(dest + "/resources/r2.bin") }));
        for (const char* folder : { "definitions", "images", "videos", "preview" })
            QVERIFY2(QFileInfo(dest + "/" + folder).isDir(), folder);
        // Unpacked media are their owner's only, as the other private files.
        for (const char* file : { "/images/bg.png", "/resources/r1.txt", "/data.json" })
            QVERIFY2(QFile::permissions(dest + file)
                         == (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                             | QFileDevice::WriteUser),
                     file);

        QCOMPARE(package.definitionList().at(0).image(), native(dest + "/definitions/def.png"));
        // A missing image stays empty and does not turn into the path of the definitions folder.
        QCOMPARE(package.definitionList().at(1).image(), QString());

        QCOMPARE(package.pageList().size(), 2);
        const Page& page0 = package.pageList().at(0);
        QCOMPARE(page0.id(), 0);
        // The page had no preview, so it gets a name built from its new id.
        QCOMPARE(page0.preview(), native(dest + "/preview/preview_0.jpeg"));
        QCOMPARE(page0.backgroundImage(), native(dest + "/images/bg.png"));
        QCOMPARE(page0.blockList().at(0)->asBlockImage()->image(), native(dest + "/images/cat.png"));
        QCOMPARE(page0.blockList().at(1)->asBlockVideo()->video(), native(dest + "/videos/clip.mp4"));
        QCOMPARE(page0.blockList().at(2)->asBlockQuiz()->get_image(), QString("http://example.org/q.png"));
        QCOMPARE(page0.blockList().at(2)->asBlockQuiz()->get_video(), QString("data:image/png;base64,AAAA"));

        const Page& page1 = package.pageList().at(1);
        QCOMPARE(page1.id(), 1);
        QCOMPARE(page1.preview(), native(dest + "/preview/p1.jpeg"));
        // Matches the references of the second page index by index, so both lists have to change
        // together.
        const QStringList expected { native(dest + "/images/passwd"),  native(dest + "/images/hosts"),
                                     "www.example.org/a.png",          native(dest + "/images/c.png"),
                                     native(dest + "/images/dog.png"), QString() };
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(page1.blockList().at(i)->asBlockImage()->image(), expected.at(i));
    }

    // kind tells how the file is made: by archivemaker, as plain garbage, or not at all. In error,
    // %1 stands for the archive's path and @DEST@ for the destination; left is the tree expected
    // after the failure.
    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QJsonArray>("entries");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("left");

        const QJsonArray none;
        QTest::newRow("missing archive") << "missing" << none << "Cannot open archive file %1" << QStringList();
        QTest::newRow("not an archive") << "garbage" << none << "Cannot open archive file %1" << QStringList();
        QTest::newRow("empty archive") << "zip" << none << "Archive %1 is empty" << QStringList();
        // Extraction has succeeded here and only the document is lacking, so the unpacked files
        // stay. In the rows with a damaged entry the extraction itself fails and everything is
        // removed.
        QTest::newRow("no data.json") << "zip" << QJsonArray { archivemaker::file("images/a.png", "a") }
                                      << "Cannot find 'data.json' in archive %1"
                                      << QStringList { "definitions", "images", "images/a.png", "preview", "videos" };
        // The error is compared exactly, including the space at its end.
        QTest::newRow("data.json not JSON")
            << "zip" << QJsonArray { archivemaker::file("data.json", "{ not json") }
            << "Cannot read 'data.json' in archive %1 : invalid format "
            << QStringList { "data.json", "definitions", "images", "preview", "videos" };
        // The name is found in the archive, so the error is that it cannot be opened, not that it
        // cannot be found.
        QTest::newRow("data.json is a folder")
            << "zip" << QJsonArray { archivemaker::folder("data.json/") } << "Cannot open 'data.json' in archive %1"
            << QStringList { "data.json", "definitions", "images", "preview", "videos" };
        // The damaged entry lies between two good ones. data.json, unpacked before it, is removed
        // again, and b.png after it must not appear.
        QTest::newRow("damaged entry") << "zip"
                                       << QJsonArray { archivemaker::file("data.json", minimalDocument()),
                                                       archivemaker::corrupt("images/a.png", "abcdef"),
                                                       archivemaker::file("images/b.png", "b") }
                                       << "Cannot extract @DEST@/images/a.png" << QStringList();
        // A file written twice, then a damaged one: everything goes.
        QTest::newRow("duplicated entry then damage")
            << "zip"
            << QJsonArray { archivemaker::file("data.json", minimalDocument()), archivemaker::file("images/a.png", "a"),
                            archivemaker::file("images/a.png", "b"), archivemaker::corrupt("images/c.png", "cdef") }
            << "Cannot extract @DEST@/images/c.png" << QStringList();
        // The file called images is accepted; the error names the next entry, which then has no
        // folder to go into.
        QTest::newRow("file in place of a folder")
            << "zip"
            << QJsonArray { archivemaker::file("data.json", minimalDocument()), archivemaker::file("images", "i"),
                            archivemaker::file("images/a.png", "a") }
            << "Cannot extract @DEST@/images/a.png" << QStringList();
    }

    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(QJsonArray, entries);
        QFETCH(QString, error);
        QFETCH(QStringList, left);

        const QString archive = m_work.filePath("broken.zip");
        if (kind == "zip") {
            QVERIFY(archivemaker::make(archive, entries));
        } else if (kind == "garbage") {
            // The block's end closes the file and flushes it to disk before the reader opens it.
            QFile file(archive);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'z'));
        }

        PackageReader reader(archive, m_destination);
        // Connected before start(), so that a reader that fails at once is counted too. The spy
        // needs no event loop, and its count is final when wait() returns.
        QSignalSpy finished(&reader, &QThread::finished);
        reader.start();
        QVERIFY(reader.wait(30000));

        QVERIFY(!reader.getResult());
        // Rows about damaged entries have no %1, and QString::arg() prints a warning when it finds
        // no place to fill.
        if (error.contains("%1"))
            error = error.arg(archive);
        QCOMPARE(reader.getError(), error.replace("@DEST@", m_destination));
        QCOMPARE(tree(m_destination), left);
        // A refused archive leaves no empty course folder behind.
        if (left.isEmpty())
            QVERIFY(!QFileInfo::exists(m_destination));
        QCOMPARE(tree(m_outside), QStringList());
        QCOMPARE(finished.count(), 1);
    }

    // What already stands where an entry goes: a file is overwritten, a
    // link is replaced by the entry's file and its target is left alone,
    // a folder fails the read.
    void entriesOverWhatIsInPlace_data()
    {
        // Names what the test puts at the path of resources/good.txt before the read.
        QTest::addColumn<QString>("inPlace");
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("file") << "file";
        QTest::newRow("link to an outside file") << "link";
        // Opening such a link for writing would create gone.txt in the outside folder, so a check
        // that the target exists would not be enough to notice the link.
        QTest::newRow("dangling link") << "dangling";
        QTest::newRow("folder") << "folder";
    }

    void entriesOverWhatIsInPlace()
    {
        QFETCH(QString, inPlace);
        const QString archive = m_work.filePath("course.zip");
        QVERIFY(archivemaker::make(archive, { archivemaker::file("data.json", minimalDocument()),
                                              archivemaker::file("resources/good.txt", "good") }));
        QFile secret(m_outside + "/secret.txt");
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("secret");
        secret.close();
        const QString target = m_destination + "/resources/good.txt";
        // Made in every row, so that the rows differ only in what stands at the target itself.
        QVERIFY(QDir().mkpath(m_destination + "/resources"));
        if (inPlace == "file") {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // Longer than the new content on purpose. If the file were not cut, writing good over
            // its start would leave "goodlder and longer content".
            old.write("an older and longer content");
        } else if (inPlace == "link") {
            // The first argument is what the link points to, the second is the link's own path.
            QVERIFY(QFile::link(m_outside + "/secret.txt", target));
        } else if (inPlace == "dangling") {
            QVERIFY(QFile::link(m_outside + "/gone.txt", target));
        } else if (inPlace == "folder") {
            QVERIFY(QDir().mkpath(target));
        }

        PackageReader reader(archive, m_destination);
        reader.start();
        QVERIFY(reader.wait(30000));

        // Checked before the rows part ways, so it also holds for the read that fails.
        QCOMPARE(content(m_outside + "/secret.txt"), QByteArray("secret"));
        QCOMPARE(tree(m_outside), QStringList { "secret.txt" });
        // The failed read removes what it unpacked, but not the folder that was there before it.
        if (inPlace == "folder") {
            QVERIFY(!reader.getResult());
            QCOMPARE(reader.getError(), QStringLiteral("Cannot extract %1").arg(target));
            QVERIFY(QFileInfo(target).isDir());
            return;
        }
        QVERIFY2(reader.getResult(), qPrintable(reader.getError()));
        QCOMPARE(reader.getError(), QString());
        QVERIFY(!hasLink(m_destination));
        QCOMPARE(content(target), QByteArray("good"));
        // Owner, group and others: readable and writable by its owner only.
        QCOMPARE(QFile::permissions(target) & QFileDevice::Permissions(0x7077),
                 QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(reader.getPackage().width(), 1024);
    }

    // Archives over a limit fail with a clear error and leave nothing.
    void limits_data()
    {
        QTest::addColumn<QJsonArray>("entries");
        // Empty for a row that runs with the default limits; value is then ignored.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("error");

        const QJsonObject document = archivemaker::file("data.json", minimalDocument());
        // 20 MB of zeros compress a thousand times: refused by the default ratio.
        QTest::newRow("ratio") << QJsonArray { document, archivemaker::zeros("videos/zeros.mp4", 20 << 20) }
                               << QString() << 0
                               << "Cannot extract %1 : entry videos/zeros.mp4 expands more than 200 times";
        // Each image stays below the limit and only their sum of 600000 bytes exceeds it, so sizes
        // have to be added up across entries. Random bytes keep the ratio limit out of play.
        QTest::newRow("total size") << QJsonArray { document, archivemaker::randomBytes("images/a.png", 300000),
                                                    archivemaker::randomBytes("images/b.png", 300000) }
                                    << PackageReader::cst_setting_max_total_size << 500000
                                    << "Cannot extract %1 : the archive unpacks to more than 500000 bytes";
        // Together with the document this makes 31 entries against a limit of 20.
        QJsonArray many { document };
        for (int i = 0; i < 30; ++i)
            many.append(archivemaker::file(QStringLiteral("images/%1.png").arg(i), "x"));
        QTest::newRow("entries") << many << PackageReader::cst_setting_max_entries << 20
                                 << "Cannot extract %1 : the archive holds more than 20 entries";
        // Spaces after the document are valid JSON, so the content is no reason to fail; only the
        // size, more than 5000 bytes against 4096, is.
        QTest::newRow("document size") << QJsonArray { archivemaker::file("data.json",
                                                                          minimalDocument() + QString(5000, ' ')) }
                                       << PackageReader::cst_setting_max_document_size << 4096
                                       << "Cannot extract %1 : 'data.json' is larger than 4096 bytes";
    }

    void limits()
    {
        QFETCH(QJsonArray, entries);
        QFETCH(QString, setting);
        QFETCH(int, value);
        QFETCH(QString, error);

        const QString archive = m_work.filePath("hostile.zip");
        QVERIFY(archivemaker::make(archive, entries));
        QSettings settings;
        // Starts from the defaults, so that a value left by an earlier row or run cannot decide
        // the outcome.
        settings.clear();
        if (!setting.isEmpty())
            settings.setValue(setting, value);
        PackageReader reader(archive, m_destination);
        // The reader takes its limits when it is constructed. Clearing the settings before run()
        // proves that, since the limit of the row must still apply.
        settings.clear();
        // Called directly, run() works on the test's own thread and returns when the read is over.
        reader.run();
        QVERIFY(!reader.getResult());
        QCOMPARE(reader.getError(), error.arg(archive));
        QCOMPARE(tree(m_destination), QStringList());
        QVERIFY(!QFileInfo::exists(m_destination));
    }

    // Real media (incompressible, over 1 MB) pass the default limits.
    void mediaPassTheDefaultLimits()
    {
        QSettings().clear();
        const QString archive = m_work.filePath("media.zip");
        // Half a megabyte of zeros also packs far tighter than 200 times and must still pass, so
        // the ratio alone does not refuse an entry.
        QVERIFY(archivemaker::make(archive, { archivemaker::file("data.json", minimalDocument()),
                                              archivemaker::randomBytes("videos/clip.mp4", 3 << 20),
                                              archivemaker::zeros("images/blank.bmp", 512 * 1024) }));
        PackageReader reader(archive, m_destination);
        // The default is 4 GiB. The LL is needed, since the shifted value does not fit into a
        // 32-bit int.
        QCOMPARE(reader.limits().maxTotalSize, 4LL << 30);
        QCOMPARE(reader.limits().maxEntries, qint64(100000));
        QCOMPARE(reader.limits().maxDocumentSize, 256LL << 20);
        QCOMPARE(reader.limits().maxRatio, qint64(200));
        reader.run();
        QVERIFY2(reader.getResult(), qPrintable(reader.getError()));
        QCOMPARE(QFileInfo(m_destination + "/videos/clip.mp4").size(), qint64(3 << 20));
    }

    void stopRemovesWhatWasUnpacked()
    {
        const QString archive = m_work.filePath("course.zip");
        QVERIFY(archivemaker::make(archive, { archivemaker::file("data.json", minimalDocument()),
                                              archivemaker::file("images/a.png", "a"),
                                              archivemaker::file("images/deep/b.png", "b") }));
        // Gives the clean-up a folder it did not make itself. It must tell this one from
        // images/deep, which belongs to the archive.
        QVERIFY(QDir().mkpath(m_destination + "/images"));

        StoppedReader reader(archive, m_destination);
        reader.run();

        QVERIFY(!reader.getResult());
        // The folder that was there before stays; nothing of the archive does.
        QCOMPARE(tree(m_destination), QStringList { "images" });
        QCOMPARE(reader.getPackage().pageList().size(), 0);
    }

    void manyEntriesInOrder()
    {
        QJsonArray entries { archivemaker::file("data.json", minimalDocument()) };
        // The number is padded to four digits, as in f0123.txt, so that sorting by name equals
        // sorting by number. Each file holds its own number, so position 123 of the resource list
        // must read 123.
        for (int i = 0; i < 500; ++i)
            entries.append(
                archivemaker::file(QStringLiteral("resources/f%1.txt").arg(i, 4, 10, QChar('0')), QString::number(i)));
        const QString archive = m_work.filePath("many.zip");
        QVERIFY(archivemaker::make(archive, entries));

        PackageReader reader(archive, m_destination);
        reader.run();
        QVERIFY2(reader.getResult(), qPrintable(reader.getError()));
        const QStringList resources = reader.getPackage().resourcesList();
        QCOMPARE(resources.size(), 500);
        QCOMPARE(content(resources.at(123)), QByteArray("123"));
    }
};

// Creates a QCoreApplication, which is enough as no test opens a window. The moc file is included
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPackageReader)
#include "tst_packagereader.moc"
