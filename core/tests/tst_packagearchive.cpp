/*
 * Tests the reading and writing of packages as zip archives by running a reader or writer on its
 * own thread in a fresh temporary folder and then checking the files, references, error text and
 * signals it leaves. Read tests build their archives with a Python script, so odd, damaged or
 * hostile entries can be made without the writer under test. Write tests pack real files and,
 * where the write should succeed, read the archive back to compare contents. Results are looked at
 * after the wait has returned. Benchmark messages from all runs collect in one shared list, which
 * a test clears before the run whose messages it counts.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip/JlCompress.h>

#include "common/logmanager.h"
#include "common/pathtool.h"
#include "core/packagereader.h"
#include "core/packagewriter.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "datamodel/definition.h"
#include "datamodel/package.h"
#include "datamodel/page.h"
#include "helper_serverprocess.h"

using tesyra::common::LogManager;
using tesyra::common::PathTool;
using tesyra::core::PackageReader;
using tesyra::core::PackageWriter;
namespace dm = tesyra::datamodel;

namespace {

// Describes one zip entry as JSON for the script behind makeZip. Tests that need a link or a
// damaged entry build the object by hand with a "symlink" or "corrupt" key.
QJsonObject file(const QString& name, const QString& text)
{
    return QJsonObject { { "name", name }, { "text", text } };
}

// Passes the entries to the script through a temporary JSON file, which is deleted when this
// function returns. A script that fails, crashes or cannot be started gives a non-zero code and so
// false.
bool makeZip(const QString& path, const QJsonArray& entries)
{
    QTemporaryFile spec;
    if (!spec.open())
        return false;
    spec.write(QJsonDocument(entries).toJson());
    // The script is another process and opens the file by name, so bytes still in this process's
    // buffer would be missing from what it reads.
    spec.flush();
    const QString script = QDir(ServerProcess::sourceDir()).filePath("core/tests/make_zip.py");
    // The -B switch stops Python from writing bytecode cache files into the source tree.
    return QProcess::execute("python3", { "-B", script, path, spec.fileName() }) == 0;
}

// Creates the parent folders first, so tests can name nested paths directly. A short write counts
// as failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

// A missing file and an empty one both give an empty array, so tests compare against non-empty
// contents to prove that a file exists.
QByteArray readFile(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// A package with one reference of each media kind.
dm::Package samplePackage(const QMap<QString, QString>& refs)
{
    // A key absent from refs yields an empty string, so callers name just the references they care
    // about. Tests address the result by position: on page one, block 0 is the image, 1 the video,
    // 2 the quiz and 3 the text; page two holds a single image block.
    dm::Package package;
    dm::Definition definition(QStringLiteral("planet"), QStringLiteral("A round body"), nullptr);
    definition.setImage(refs.value("definition"));
    package.definitionList().push_back(definition);

    dm::Page first;
    first.setName(QStringLiteral("one"));
    first.setPreview(refs.value("preview0"));
    first.setBackgroundImage(refs.value("background"));
    auto* image = new dm::BlockImage();
    image->setImage(refs.value("image"));
    first.blockList().push_back(image);
    auto* video = new dm::BlockVideo();
    video->setVideo(refs.value("video"));
    first.blockList().push_back(video);
    auto* quiz = new dm::BlockQuiz();
    quiz->set_image(refs.value("quizImage"));
    quiz->set_video(refs.value("quizVideo"));
    first.blockList().push_back(quiz);
    // Carries no media reference. It brings page one to the four blocks that the round trip
    // counts.
    first.blockList().push_back(new dm::BlockText());
    package.pageList().push_back(first);

    dm::Page second;
    second.setName(QStringLiteral("two"));
    second.setPreview(refs.value("preview1"));
    auto* web = new dm::BlockImage();
    web->setImage(refs.value("image2"));
    second.blockList().push_back(web);
    package.pageList().push_back(second);
    return package;
}

// True means the run ended within 60 seconds, not that the read worked; callers must still ask
// getResult, and the failure tests expect true here and false there.
bool runReader(PackageReader& reader)
{
    reader.start();
    return reader.wait(60000);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Qt Test runs the private slots, with initTestCase first. A slot ending in _data fills the rows
// for the slot of the same name, which then runs once per row.
class TestPackageArchive : public QObject
{
    Q_OBJECT

    QStringList m_bench;

private slots:
    void initTestCase()
    {
        PathTool::GetInstance();
        LogManager::GetInstance().setBenchmarkEnabled(true);
        // The connection names no receiver object, so the lambda runs directly in the thread that
        // emits. Messages sent during a run are therefore in m_bench when the wait returns,
        // without an event loop.
        connect(&LogManager::GetInstance(), &LogManager::benchmark,
                [this](const QString& message, const QString&) { m_bench << message; });
    }

    void readResolvesMediaReferences()
    {
        QTemporaryDir dir;
        // Covers the forms a reference can take: bare name, absolute path, climbing path, address
        // without a scheme and inline data. "preview0" is left out on purpose, to see what page
        // one gets without a preview.
        const dm::Package source = samplePackage({ { "definition", "def.png" },
                                                   { "preview1", "p1.jpeg" },
                                                   { "background", "bg.png" },
                                                   { "image", "C:/pictures/cat.png" },
                                                   { "video", "clip.mp4" },
                                                   { "quizImage", "../../../etc/passwd" },
                                                   { "quizVideo", "www.example.org/v" },
                                                   { "image2", "data:image/png;base64,AAAA" } });
        const QString archive = dir.filePath("course.v2.zip");
        // Of the media named above, only cat.png is in the archive. The other local references
        // must still resolve to paths, so a missing media file does not make the read fail.
        QVERIFY(makeZip(archive, { file("data.json", QString::fromUtf8(source.toJson(QJsonDocument::Indented))),
                                   file("images/cat.png", "cat"), file("resources/notes.txt", "n"),
                                   file("resources/more.txt", "m") }));
        const QString dest = dir.filePath("out");
        m_bench.clear();
        PackageReader reader(archive, dest);
        QVERIFY(runReader(reader));
        QVERIFY2(reader.getResult(), qPrintable(reader.getError()));
        QCOMPARE(reader.getError(), QString());

        const dm::Package package = reader.getPackage();
        const QString root = QDir(dest).absolutePath();
        // The package name stops at the first dot, giving "course" from course.v2.zip, while the
        // benchmark message checked below drops only the last suffix and says "course.v2".
        QCOMPARE(package.name(), QStringLiteral("course"));
        QCOMPARE(package.directory(), root);
        QCOMPARE(package.pageList().size(), 2);
        QCOMPARE(package.pageList().at(0).id(), 0);
        QCOMPARE(package.pageList().at(1).id(), 1);
        QCOMPARE(package.definitionList().at(0).image(), native(root + "/definitions/def.png"));
        const dm::Page& first = package.pageList().at(0);
        // Page one had no preview, so its path is built from the page number: 0 gives
        // preview_0.jpeg. Page two named p1.jpeg and keeps it.
        QCOMPARE(first.preview(), native(root + "/preview/preview_0.jpeg"));
        QCOMPARE(first.backgroundImage(), native(root + "/images/bg.png"));
        QCOMPARE(first.blockList().at(0)->asBlockImage()->image(), native(root + "/images/cat.png"));
        QCOMPARE(first.blockList().at(1)->asBlockVideo()->video(), native(root + "/videos/clip.mp4"));
        // Only the file name survives from a local path: "../../../etc/passwd" becomes
        // images/passwd under the unpack folder, just as "C:/pictures/cat.png" became
        // images/cat.png.
        QCOMPARE(first.blockList().at(2)->asBlockQuiz()->get_image(), native(root + "/images/passwd"));
        QCOMPARE(first.blockList().at(2)->asBlockQuiz()->get_video(), QStringLiteral("www.example.org/v"));
        const dm::Page& second = package.pageList().at(1);
        QCOMPARE(second.preview(), native(root + "/preview/p1.jpeg"));
        QCOMPARE(second.blockList().at(0)->asBlockImage()->image(), QStringLiteral("data:image/png;base64,AAAA"));

        QStringList resources = package.resourcesList();
        // The order of the resources is not part of the check, so both lists are compared sorted.
        resources.sort();
        QCOMPARE(resources, (QStringList { native(root + "/resources/more.txt"), native(root + "/resources/notes.txt") }));
        // The four media folders must exist even though the archive had entries for images alone.
        for (const char* media : { "definitions", "images", "videos", "preview" })
            QVERIFY(QFileInfo(root + "/" + media).isDir());
        QCOMPARE(readFile(root + "/images/cat.png"), QByteArray("cat"));
        QCOMPARE(m_bench.size(), 1);
        QVERIFY(QRegularExpression("^Read course\\.v2 in \\d+ ms$").match(m_bench.first()).hasMatch());
    }

    void entriesOutsideTheFolderAreNotWritten_data()
    {
        // "outside" is a name under the temporary folder that must not appear; it is empty for the
        // link rows, which the walk over the unpacked tree covers. %ROOT% stands for the temporary
        // folder, whose path is unknown when the rows are built.
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("outside");

        QTest::newRow("parent folder") << file("../evil.txt", "x") << "evil.txt";
        QTest::newRow("parent folder inside a path") << file("images/../../evil2.txt", "x") << "evil2.txt";
        // Windows treats the backslash as a folder separator, so there this name climbs out just
        // as "../" does.
        QTest::newRow("backslash parent") << file("..\\evil3.txt", "x") << "evil3.txt";
        QTest::newRow("absolute") << file("%ROOT%/abs.txt", "x") << "abs.txt";
        QTest::newRow("symbolic link") << QJsonObject { { "name", "images/link.png" }, { "symlink", "/etc/passwd" } }
                                       << QString();
        // The archive also holds videos/after.mp4. If this link were created, that entry would be
        // written through it into the temporary folder itself.
        QTest::newRow("symbolic link to a folder")
            << QJsonObject { { "name", "videos" }, { "symlink", "%ROOT%" } } << QString();
    }

    void entriesOutsideTheFolderAreNotWritten()
    {
        QFETCH(QJsonObject, entry);
        QFETCH(QString, outside);

        QTemporaryDir dir;
        const QString root = QDir(dir.path()).absolutePath();
        entry["name"] = entry.value("name").toString().replace("%ROOT%", root);
        if (entry.contains("symlink"))
            entry["symlink"] = entry.value("symlink").toString().replace("%ROOT%", root);
        const QString archive = root + "/archive.zip";
        // Ordinary entries accompany the odd one, so the test also shows that the reader carries
        // on with the rest of the archive.
        QVERIFY(makeZip(archive, { file("data.json", "{}"), entry, file("videos/after.mp4", "v"),
                                   file("images/kept.png", "k") }));
        // The unpack folder lies three levels down, so an entry that climbs one level still lands
        // inside the temporary folder, where the listings below can see it.
        const QString dest = root + "/a/b/out";
        PackageReader reader(archive, dest);
        QVERIFY(runReader(reader));
        // An entry that is refused is no error: the read as a whole must still succeed.
        QVERIFY2(reader.getResult(), qPrintable(reader.getError()));
        QCOMPARE(readFile(dest + "/images/kept.png"), QByteArray("k"));

        // Nothing beside the archive, the unpack folder's parents hold nothing else.
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList { "a", "archive.zip" }));
        QCOMPARE(QDir(root + "/a").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "b" });
        // Seen from a/b/out, "../evil.txt" and "images/../../evil2.txt" both point into a/b, so
        // this listing is the one that would show them.
        QCOMPARE(QDir(root + "/a/b").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "out" });
        if (!outside.isEmpty())
            QVERIFY(!QFileInfo::exists(root + "/" + outside));
        // No symbolic link is ever made.
        QDirIterator it(dest, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                        QDirIterator::Subdirectories);
        // The System flag in the filter makes the walk list links whose target does not exist,
        // which it would otherwise pass over.
        while (it.hasNext()) {
            it.next();
            QVERIFY2(!it.fileInfo().isSymLink(), qPrintable(it.filePath()));
        }
        QVERIFY(QFileInfo(dest + "/videos").isDir());
    }

    void readFailures_data()
    {
        // In "error", %1 stands for the archive path and %2 for the unpack folder. "left" names
        // the files that remain afterwards, relative to that folder and in sorted order.
        QTest::addColumn<QJsonArray>("entries");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("left");

        // When the data document is absent or unreadable, the files already unpacked stay in
        // place.
        QTest::newRow("no data document") << QJsonArray { file("images/a.png", "a") }
                                          << "Cannot find 'data.json' in archive %1"
                                          << QStringList { "images/a.png" };
        // The message ends in a space and is compared exactly, so the space matters.
        QTest::newRow("unreadable data document") << QJsonArray { file("data.json", "{not json"), file("images/a.png", "a") }
                                                  << "Cannot read 'data.json' in archive %1 : invalid format "
                                                  << QStringList { "data.json", "images/a.png" };
        QTest::newRow("empty archive") << QJsonArray() << "Archive %1 is empty" << QStringList();
        // The damaged entry comes second, after a good one. Nothing may remain, not even a.png,
        // unlike in the rows above where the fault lies in the data document.
        QTest::newRow("damaged entry")
            << QJsonArray { file("images/a.png", "a"),
                            QJsonObject { { "name", "images/b.png" }, { "text", "unique-content-of-b" }, { "corrupt", true } },
                            file("data.json", "{}") }
            << "Cannot extract %2/images/b.png" << QStringList();
    }

    void readFailures()
    {
        QFETCH(QJsonArray, entries);
        QFETCH(QString, error);
        QFETCH(QStringList, left);

        QTemporaryDir dir;
        const QString archive = dir.filePath("broken.zip");
        QVERIFY(makeZip(archive, entries));
        const QString dest = QDir(dir.filePath("out")).absolutePath();
        PackageReader reader(archive, dest);
        QVERIFY(runReader(reader));
        QVERIFY(!reader.getResult());
        // Uses replace rather than arg because rows differ in the markers they hold: "Cannot
        // extract" has no %1 and the others no %2, and arg warns about a value without a marker.
        QCOMPARE(reader.getError(), QString(error).replace("%1", archive).replace("%2", dest));
        QStringList files;
        // If the unpack folder was never created, the iterator simply finds nothing, which matches
        // an empty "left".
        QDirIterator it(dest, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(dest).relativeFilePath(it.next());
        // Directory iteration has no promised order, so the names are sorted to match the rows.
        files.sort();
        QCOMPARE(files, left);
    }

    void archiveThatCannotBeOpened()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("fake.zip"), "this is not a zip archive"));
        // A file that is no zip and a path with no file must give the same message. Each failed
        // read still reports exactly one benchmark.
        for (const QString& path : { dir.filePath("fake.zip"), dir.filePath("missing.zip") }) {
            m_bench.clear();
            PackageReader reader(path, dir.filePath("out"));
            QVERIFY(runReader(reader));
            QVERIFY(!reader.getResult());
            QCOMPARE(reader.getError(), QStringLiteral("Cannot open archive file %1").arg(path));
            QCOMPARE(m_bench.size(), 1);
        }
    }

    void stoppedReadLeavesNothing()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath("course.zip");
        QVERIFY(makeZip(archive, { file("data.json", "{}"), file("images/a.png", "a"), file("images/b.png", "b") }));
        PackageReader reader(archive, dir.filePath("out"));
        // Stopping comes before starting, so the request must survive start() for the run to leave
        // no files. Only files are checked; an empty folder would pass.
        reader.stop();
        QVERIFY(reader.isStopped());
        QVERIFY(runReader(reader));
        QDirIterator it(dir.filePath("out"), QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(!it.hasNext());
    }

    void writeGathersMediaAndReadsBack()
    {
        QTemporaryDir dir;
        const QString src = dir.filePath("src");
        QVERIFY(writeFile(src + "/Été plage.png", "beach"));
        QVERIFY(writeFile(src + "/notes", "video without suffix"));
        QVERIFY(writeFile(src + "/a/photo.png", "photo A"));
        QVERIFY(writeFile(src + "/b/photo.png", "photo B"));
        QVERIFY(writeFile(src + "/def.png", "definition"));
        QVERIFY(writeFile(src + "/prev.jpeg", "preview"));
        QVERIFY(writeFile(src + "/r1/readme.txt", "first readme"));
        QVERIFY(writeFile(src + "/r2/readme.txt", "second readme"));

        // Mixes the cases the writer must tell apart: two different files both called photo.png,
        // one of them used twice, a file URL without a suffix, a web address, and a preview that
        // does not exist.
        dm::Package package = samplePackage({ { "definition", src + "/def.png" },
                                              { "preview0", src + "/prev.jpeg" },
                                              { "preview1", src + "/missing.jpeg" },
                                              { "background", src + "/a/photo.png" },
                                              { "image", src + "/Été plage.png" },
                                              { "video", QUrl::fromLocalFile(src + "/notes").toString() },
                                              { "quizImage", src + "/b/photo.png" },
                                              { "quizVideo", "http://example.org/v.mp4" },
                                              { "image2", src + "/a/photo.png" } });
        package.resourcesList() = QStringList { native(src + "/r1/readme.txt"), native(src + "/r2/readme.txt") };

        const QString archive = dir.filePath("lesson.zip");
        // Taken before the writer starts, so that the equal listing afterwards shows its temporary
        // files are gone.
        const QStringList tempBefore = QDir(PathTool::GetInstance().getTempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        m_bench.clear();
        PackageWriter writer(archive, package);
        QSignalSpy written(&writer, &PackageWriter::written);
        writer.start();
        QVERIFY(writer.wait(60000));
        QVERIFY2(writer.getResult(), qPrintable(writer.getError()));
        // QTRY_COMPARE runs the event loop while it waits, so a signal delivered only after the
        // thread ended is counted too.
        QTRY_COMPARE(written.size(), 1);
        QCOMPARE(QDir(PathTool::GetInstance().getTempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), tempBefore);
        QCOMPARE(m_bench.size(), 1);
        QVERIFY(QRegularExpression("^Write lesson in \\d+ ms$").match(m_bench.first()).hasMatch());
        // Only files are listed, so the src folder does not show; a partial archive left beside
        // the finished one would.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList { "lesson.zip" }));

        QStringList entries = JlCompress::getFileList(archive);
        // Names are made plain and unique per folder: "Été plage.png" loses its accents and gets
        // an underscore, the second photo.png becomes photo_1.png, and "notes" without a suffix is
        // stored as "notes." with the dot.
        for (const char* expected : { "data.json", "images/Ete_plage.png", "images/photo.png", "images/photo_1.png",
                                      "videos/notes.", "definitions/def.png", "preview/prev.jpeg",
                                      "resources/readme.txt", "resources/readme_1.txt" })
            QVERIFY2(entries.contains(expected), qPrintable(expected + (" not in " + entries.join(", "))));

        // The writer's package holds bare archive names in place of source paths. Web addresses
        // stay as they were, and the preview whose file is missing becomes empty.
        const dm::Package plain = writer.getPackage();
        const dm::Page& page = plain.pageList().at(0);
        QCOMPARE(page.blockList().at(0)->asBlockImage()->image(), QStringLiteral("Ete_plage.png"));
        QCOMPARE(page.backgroundImage(), QStringLiteral("photo.png"));
        QCOMPARE(page.blockList().at(2)->asBlockQuiz()->get_image(), QStringLiteral("photo_1.png"));
        QCOMPARE(page.blockList().at(2)->asBlockQuiz()->get_video(), QStringLiteral("http://example.org/v.mp4"));
        QCOMPARE(plain.pageList().at(1).preview(), QString());
        // Page two uses the same source file as page one's background, so both share photo.png
        // instead of a second copy being stored.
        QCOMPARE(plain.pageList().at(1).blockList().at(0)->asBlockImage()->image(), QStringLiteral("photo.png"));
        // Unlike the media references, the resource list keeps its original paths.
        QCOMPARE(plain.resourcesList(), package.resourcesList());

        // Reading the archive back gives every reference its own file.
        PackageReader reader(archive, dir.filePath("back"));
        QVERIFY(runReader(reader));
        QVERIFY2(reader.getResult(), qPrintable(reader.getError()));
        const dm::Package back = reader.getPackage();
        const dm::Page& readPage = back.pageList().at(0);
        // Every source file has its own text, so comparing contents catches a swap, such as photo
        // A and photo B, that names alone could hide.
        QCOMPARE(readFile(readPage.blockList().at(0)->asBlockImage()->image()), QByteArray("beach"));
        QCOMPARE(readFile(readPage.backgroundImage()), QByteArray("photo A"));
        QCOMPARE(readFile(readPage.blockList().at(2)->asBlockQuiz()->get_image()), QByteArray("photo B"));
        QCOMPARE(readFile(readPage.blockList().at(1)->asBlockVideo()->video()), QByteArray("video without suffix"));
        QCOMPARE(readFile(back.definitionList().at(0).image()), QByteArray("definition"));
        QCOMPARE(readFile(readPage.preview()), QByteArray("preview"));
        QCOMPARE(back.resourcesList().size(), 2);
        QCOMPARE(readPage.blockList().size(), 4);
    }

    void writersRunSideBySide()
    {
        QTemporaryDir dir;
        QList<PackageWriter*> writers;
        // All four sources are called pic.png and differ only in content, the digit i, so writers
        // that shared a working folder would mix them up.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(writeFile(dir.filePath(QStringLiteral("m%1/pic.png").arg(i)), QByteArray::number(i)));
            // This package is gone before the writer starts in the next loop, so the writer cannot
            // rely on the object staying alive.
            dm::Package package = samplePackage({ { "image", dir.filePath(QStringLiteral("m%1/pic.png").arg(i)) } });
            writers << new PackageWriter(dir.filePath(QStringLiteral("p%1.zip").arg(i)), package);
        }
        // Starting them in a loop of their own, before any wait, lets the runs overlap.
        for (PackageWriter* writer : qAsConst(writers))
            writer->start();
        for (int i = 0; i < writers.size(); ++i) {
            QVERIFY(writers.at(i)->wait(60000));
            QVERIFY2(writers.at(i)->getResult(), qPrintable(writers.at(i)->getError()));
            PackageReader reader(dir.filePath(QStringLiteral("p%1.zip").arg(i)), dir.filePath(QStringLiteral("out%1").arg(i)));
            QVERIFY(runReader(reader));
            QVERIFY(reader.getResult());
            QCOMPARE(readFile(reader.getPackage().pageList().at(0).blockList().at(0)->asBlockImage()->image()),
                     QByteArray::number(i));
        }
        // Comes after the loop that waits for each writer, so none is deleted while still running.
        qDeleteAll(writers);
    }

    void writeFailures()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("pic.png"), "p"));
        const dm::Package package = samplePackage({ { "image", dir.filePath("pic.png") } });

        // An archive folder that does not exist: reported, still signalled.
        const QString archive = dir.filePath("missing/out.zip");
        PackageWriter writer(archive, package);
        QSignalSpy written(&writer, &PackageWriter::written);
        writer.start();
        QVERIFY(writer.wait(60000));
        QVERIFY(!writer.getResult());
        // The message names the folder being compressed, which the test does not know, so only its
        // start and end are compared.
        QVERIFY2(writer.getError().startsWith("Cannot compress directory "), qPrintable(writer.getError()));
        QVERIFY(writer.getError().endsWith(" to " + archive));
        QTRY_COMPARE(written.size(), 1);

        // A stopped writer signals nothing and leaves no staging folder.
        const QStringList tempBefore = QDir(PathTool::GetInstance().getTempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        PackageWriter stopped(dir.filePath("stopped.zip"), package);
        QSignalSpy stoppedWritten(&stopped, &PackageWriter::written);
        stopped.stop();
        stopped.start();
        QVERIFY(stopped.wait(60000));
        // Runs the event loop for 50 ms, so that a signal still on its way would arrive before the
        // count is checked for zero.
        QTest::qWait(50);
        QCOMPARE(stoppedWritten.size(), 0);
        QVERIFY(!QFileInfo::exists(dir.filePath("stopped.zip")));
        QCOMPARE(QDir(PathTool::GetInstance().getTempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), tempBefore);
    }

    void failedWriteKeepsTheOldArchive()
    {
        // The old archive is replaced only by a complete new one: here the
        // target is a folder that cannot be replaced.
        QTemporaryDir dir;
        // Creating a file below old.zip makes old.zip a folder that is not empty, which a finished
        // archive cannot simply take the place of.
        QVERIFY(writeFile(dir.filePath("old.zip/keep.txt"), "kept"));
        PackageWriter writer(dir.filePath("old.zip"), samplePackage({}));
        writer.start();
        QVERIFY(writer.wait(60000));
        QVERIFY(!writer.getResult());
        QCOMPARE(readFile(dir.filePath("old.zip/keep.txt")), QByteArray("kept"));
        // Hidden entries are listed as well, so a temporary archive left beside the target would
        // show even under a dotted name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList { "old.zip" });
    }
};

// Supplies a main with a core application, which gives the event loop the signal checks need
// without a display. The .moc include below is needed because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(TestPackageArchive)
#include "tst_packagearchive.moc"
