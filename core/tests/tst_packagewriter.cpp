/*
 * Packs a Package and its media into a zip archive and checks the entries, the document inside and
 * what reading it back gives. A test lays out files in a course folder, names them in a Package
 * and runs a PackageWriter through write(), which also counts the written() signal; the archive is
 * then listed with JlCompress or unpacked by a PackageReader. Besides its own work folder the
 * program shares PathTool's private temporary folder with the writers. Several tests expect no
 * folder to be left there, so cleanup() clears it after every test.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <quazip/JlCompress.h>

#include <memory>
#include <vector>

#include "common/pathtool.h"
#include "common/testsupport.h"
#include "core/packagereader.h"
#include "core/packagewriter.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "datamodel/package.h"

using tesyra::common::PathTool;
using tesyra::core::PackageReader;
using tesyra::core::PackageWriter;
using tesyra::datamodel::BlockImage;
using tesyra::datamodel::BlockQuiz;
using tesyra::datamodel::BlockText;
using tesyra::datamodel::BlockVideo;
using tesyra::datamodel::Definition;
using tesyra::datamodel::Package;
using tesyra::datamodel::Page;
using tesyra::test::writeFile;

namespace {

// Packages that come back from the reader hold local paths with the platform's separators, so
// expected values are converted in the same way.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The file's bytes; "<missing>" without a file, so that no content compares
// equal to a file that is not there.
QByteArray content(const QString& path)
{
    // Links are followed, so a source that is a link compares by the bytes of the file it leads
    // to.
    return QFileInfo(path).isFile() ? tesyra::test::readFile(path) : QByteArray("<missing>");
}

// Gives a new block on the heap, which callers pass straight on to a page's block list.
BlockImage* imageBlock(const QString& image)
{
    auto* block = new BlockImage;
    block->setImage(image);
    return block;
}

// Folders left in the private temporary folder (staging folders).
QStringList tempFolders()
{
    // Lists folders only, hidden ones included. A loose file in the temporary folder does not
    // count, which packsOnlyTheCourseFiles relies on.
    return QDir(PathTool::GetInstance().getTempPath()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Reports a stop from the first question on, so the test does not depend on when a request
// arrives.
class StoppedWriter : public PackageWriter
{
public:
    using PackageWriter::PackageWriter;
    bool isStopped() override { return true; }
};

} // namespace

// QtTest calls init() before and cleanup() after each test, the latter even when a check has
// failed, so one failure does not spoil the folders for the next test.
class TestPackageWriter : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_work;
    // The course folder: its media folders hold what the author picked.
    QString m_course;

    // Writes on the writer's own thread and checks written() came once.
    bool write(PackageWriter& writer)
    {
        // Connected before start() so that no signal is missed. The spy counts without an event
        // loop, so the number is final once wait() has returned.
        QSignalSpy written(&writer, &PackageWriter::written);
        writer.start();
        if (!writer.wait(60000))
            return false;
        // True means only that the writer ended and reported once. A failed write reports as well,
        // so callers have to look at getResult() themselves.
        return written.count() == 1;
    }

    // Reads on the calling thread. A failed read is only printed as a warning and the reader's
    // package is returned all the same; it is left to the caller's comparisons to fail.
    Package read(const QString& archive, const QString& destination)
    {
        PackageReader reader(archive, destination);
        reader.run();
        if (!reader.getResult())
            qWarning("%s", qPrintable(reader.getError()));
        return reader.getPackage();
    }

private slots:
    void init()
    {
        QVERIFY(m_work.isValid());
        // Removes the work folder itself along with its content, hence the mkpath() that follows.
        QDir(m_work.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_work.path()));
        // Only the path is set. The folder comes into being with the first file that writeFile()
        // puts below it.
        m_course = m_work.filePath("course");
    }

    // Course folders other tests made in the private temporary folder.
    void cleanup()
    {
        // A folder left here would make the next test fail that expects tempFolders() to be empty.
        for (const QString& folder : tempFolders())
            QDir(PathTool::GetInstance().getTempPath() + "/" + folder).removeRecursively();
    }

    // Compares the package before and after a trip through the archive, then sends the result
    // through a second time: names tidied once must not change again.
    void roundTripKeepsDocumentAndMedia()
    {
        // An accent, a capital and a space in one name. The archive stores it as Ete_plage.png:
        // the accents go and the space becomes an underscore.
        QVERIFY(writeFile(m_course + "/images/Été plage.png", "beach"));
        QVERIFY(writeFile(m_course + "/images/notes", "notes"));
        QVERIFY(writeFile(m_course + "/videos/clip.mp4", "clip"));
        QVERIFY(writeFile(m_course + "/definitions/def.png", "def"));
        QVERIFY(writeFile(m_course + "/preview/prev 0.jpeg", "preview"));
        QVERIFY(writeFile(m_course + "/images/quiz.png", "quiz"));
        QVERIFY(writeFile(m_course + "/resources/extra.txt", "extra"));

        Package package;
        package.setDirectory(m_course);
        package.setDatabaseId(12);
        package.setWidth(1024);
        package.setHeight(768);
        package.resourcesList() << native(m_course + "/resources/extra.txt");
        package.definitionList().push_back(Definition("cat", "an animal", nullptr));
        package.definitionList().at(0).setImage(m_course + "/definitions/def.png");
        package.definitionList().push_back(Definition("web", "a web picture", nullptr));
        package.definitionList().at(1).setImage("http://example.org/web.png");

        Page first;
        first.setPreview(m_course + "/preview/prev 0.jpeg");
        first.setBackgroundImage(m_course + "/images/Été plage.png");
        first.blockList().push_back(imageBlock(m_course + "/images/notes"));
        auto* video = new BlockVideo;
        video->setVideo(m_course + "/videos/clip.mp4");
        first.blockList().push_back(video);
        auto* quiz = new BlockQuiz;
        // Given as a file address, unlike the plain paths around it, and must be packed just like
        // them.
        quiz->set_image(QUrl::fromLocalFile(m_course + "/images/quiz.png").toString());
        quiz->set_video("http://example.org/v.mp4");
        first.blockList().push_back(quiz);
        first.blockList().push_back(new BlockText);
        package.pageList().push_back(first);

        Page second;
        // No such file exists, and the write still succeeds. A missing resource, by contrast,
        // makes it fail, as failures() checks.
        second.setPreview(m_course + "/preview/missing.jpeg");
        // The same file twice is stored once.
        second.blockList().push_back(imageBlock(m_course + "/images/Été plage.png"));
        second.blockList().push_back(imageBlock("www.example.org/a.png"));
        package.pageList().push_back(second);
        package.pageList().updateId();

        // The folder out does not exist yet; the writer has to create it.
        const QString archive = m_work.filePath("out/course.zip");
        PackageWriter writer(archive, package);
        QVERIFY(write(writer));
        QVERIFY2(writer.getResult(), qPrintable(writer.getError()));
        QCOMPARE(writer.getError(), QString());
        // The writer collects its files in a staging folder below the temporary folder and must
        // have removed it by the time it ends.
        QCOMPARE(tempFolders(), QStringList());
        // The archive is its owner's only, as the other private files.
        QCOMPARE(QFile::permissions(archive),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

        QStringList entries = JlCompress::getFileList(archive);
        // Folder entries may or may not be in the archive; taking them out leaves only the files
        // to compare.
        entries.removeAll("resources/");
        entries.removeAll("definitions/");
        entries.removeAll("images/");
        entries.removeAll("videos/");
        entries.removeAll("preview/");
        entries.sort();
        // A file without suffix keeps its plain name.
        QCOMPARE(entries,
                 QStringList({ "data.json", "definitions/def.png", "images/Ete_plage.png", "images/notes",
                               "images/quiz.png", "preview/prev_0.jpeg", "resources/extra.txt", "videos/clip.mp4" }));

        // The caller's package is not touched.
        QCOMPARE(package.pageList().at(0).backgroundImage(), m_course + "/images/Été plage.png");
        // The document in the archive carries other paths than this package, so the writer must
        // work on its own copy.
        QCOMPARE(package.directory(), m_course);

        // The document names no folder of the author's machine.
        const QString document = JlCompress::extractFile(archive, "data.json", m_work.filePath("data.json"));
        QVERIFY(!document.isEmpty());
        const QByteArray written = content(document);
        // The work folder is the parent of the course folder, so this catches any absolute path to
        // the media. The document itself is shown when the check fails.
        QVERIFY2(!written.contains(m_work.path().toUtf8()), written.constData());
        // Checked apart from the value, because a missing key would give an empty text in the next
        // comparison too.
        QVERIFY(QJsonDocument::fromJson(written).object().contains("directory"));
        QCOMPARE(QJsonDocument::fromJson(written).object().value("directory").toString(), QString());
        // Byte for byte the text that Qt's document gives of it.
        QCOMPARE(written, QJsonDocument(QJsonDocument::fromJson(written).object()).toJson(QJsonDocument::Indented));

        const QString dest = m_work.filePath("unpack");
        const Package back = read(archive, dest);
        // Starts as a copy of the original and takes on just the changes that packing and
        // unpacking should make: name, directory and local paths. Whatever is not touched here,
        // such as web addresses, must come back unchanged.
        Package expected(package);
        expected.setName("course");
        expected.setDirectory(dest);
        expected.resourcesList() = QStringList { native(dest + "/resources/extra.txt") };
        expected.definitionList().at(0).setImage(native(dest + "/definitions/def.png"));
        Page& page0 = expected.pageList().at(0);
        page0.setPreview(native(dest + "/preview/prev_0.jpeg"));
        page0.setBackgroundImage(native(dest + "/images/Ete_plage.png"));
        page0.blockList().at(0)->asBlockImage()->setImage(native(dest + "/images/notes"));
        page0.blockList().at(1)->asBlockVideo()->setVideo(native(dest + "/videos/clip.mp4"));
        page0.blockList().at(2)->asBlockQuiz()->set_image(native(dest + "/images/quiz.png"));
        Page& page1 = expected.pageList().at(1);
        // The missing preview was not stored, so the reader falls back to the name built from the
        // page's id, which is 1.
        page1.setPreview(native(dest + "/preview/preview_1.jpeg"));
        page1.blockList().at(0)->asBlockImage()->setImage(native(dest + "/images/Ete_plage.png"));

        QCOMPARE(QString::fromUtf8(back.toJson(QJsonDocument::Indented)),
                 QString::fromUtf8(expected.toJson(QJsonDocument::Indented)));
        QCOMPARE(back.resourcesList(), expected.resourcesList());

        QCOMPARE(content(dest + "/images/Ete_plage.png"), QByteArray("beach"));
        QCOMPARE(content(dest + "/images/notes"), QByteArray("notes"));
        QCOMPARE(content(dest + "/videos/clip.mp4"), QByteArray("clip"));
        QCOMPARE(content(dest + "/definitions/def.png"), QByteArray("def"));
        QCOMPARE(content(dest + "/preview/prev_0.jpeg"), QByteArray("preview"));
        QCOMPARE(content(dest + "/images/quiz.png"), QByteArray("quiz"));
        QCOMPARE(content(dest + "/resources/extra.txt"), QByteArray("extra"));

        // Written again from what was read, the package comes back the same.
        const QString again = m_work.filePath("again/course.zip");
        // The media now lie in the unpacked folder. They may be packed again because the reader
        // has set the package's directory to that folder.
        PackageWriter second_writer(again, back);
        QVERIFY(write(second_writer));
        QVERIFY2(second_writer.getResult(), qPrintable(second_writer.getError()));
        const QString dest2 = m_work.filePath("unpack2");
        const Package back2 = read(again, dest2);
        QString text2 = QString::fromUtf8(back2.toJson(QJsonDocument::Indented));
        // The two reads should differ in their folder alone. Media paths use the platform's
        // separators and the directory uses slashes, so both spellings are replaced.
        text2.replace(native(dest2), native(dest)).replace(dest2, dest);
        QCOMPARE(text2, QString::fromUtf8(back.toJson(QJsonDocument::Indented)));
        QCOMPARE(content(dest2 + "/images/Ete_plage.png"), QByteArray("beach"));
    }

    void coincidingNamesStayDistinct()
    {
        // Media of this course and, pasted from them, of other courses in
        // the private temporary folder.
        const QString temp = PathTool::GetInstance().getTempPath();
        // With the space turned into an underscore this name meets the second one. The third
        // differs from it only in case, and a_b_1.png is a name that numbering the duplicates
        // could produce.
        QVERIFY(writeFile(m_course + "/images/a b.png", "first"));
        QVERIFY(writeFile(temp + "/two/images/a_b.png", "second"));
        QVERIFY(writeFile(temp + "/three/images/A B.png", "third"));
        QVERIFY(writeFile(temp + "/four/images/a_b_1.png", "fourth"));
        // Two resources with the same name from different folders; both must reach the archive.
        QVERIFY(writeFile(m_course + "/resources/same.txt", "r1"));
        QVERIFY(writeFile(temp + "/other/resources/same.txt", "r2"));

        // Leads out of the course folder, but into an images folder below the private temporary
        // folder, so the file it points to may be packed.
        QVERIFY(QFile::link(temp + "/two/images/a_b.png", m_course + "/images/link.png"));

        // The last two name files already stored: directly and through a link.
        const QStringList sources { m_course + "/images/a b.png",   temp + "/two/images/a_b.png",
                                    temp + "/three/images/A B.png", temp + "/four/images/a_b_1.png",
                                    m_course + "/images/a b.png",   m_course + "/images/link.png" };
        Package package;
        package.setDirectory(m_course);
        package.resourcesList() << m_course + "/resources/same.txt" << temp + "/other/resources/same.txt";
        Page page;
        for (const QString& source : sources)
            page.blockList().push_back(imageBlock(source));
        package.pageList().push_back(page);

        const QString archive = m_work.filePath("names.zip");
        PackageWriter writer(archive, package);
        QVERIFY(write(writer));
        QVERIFY2(writer.getResult(), qPrintable(writer.getError()));

        const Package back = read(archive, m_work.filePath("unpack"));
        // From here on read means this page and hides the method of the same name.
        const Page& read = back.pageList().at(0);
        QSet<QString> names;
        for (int i = 0; i < sources.size(); ++i) {
            const QString stored = read.blockList().at(i)->asBlockImage()->image();
            // Compares by content, since the test does not prescribe which names the writer picks.
            QCOMPARE(content(stored), content(sources.at(i)));
            // Only the first four sources are different files. Their names are compared in lower
            // case because, where the file system ignores case, two names differing only in case
            // would overwrite each other.
            if (i < 4)
                names.insert(stored.toLower());
        }
        QCOMPARE(names.size(), 4);
        // A file named a second time leads to the copy already stored: block 4 shares the file of
        // block 0, and block 5 comes through the link to that of block 1.
        QCOMPARE(read.blockList().at(4)->asBlockImage()->image(), read.blockList().at(0)->asBlockImage()->image());
        QCOMPARE(read.blockList().at(5)->asBlockImage()->image(), read.blockList().at(1)->asBlockImage()->image());

        // Which of the two gets the plain name is left open, so only the sorted contents are
        // compared.
        QStringList resources;
        for (const QString& resource : back.resourcesList())
            resources << content(resource);
        resources.sort();
        QCOMPARE(resources, QStringList({ "r1", "r2" }));
    }

    // Media an author picks are copied into the course's folders first: no
    // other local file reaches the archive, whatever the package names.
    void packsOnlyTheCourseFiles()
    {
        // Lies neither in the course folder nor in the temporary folder, so no reference to it may
        // bring it into the archive.
        const QString secret = m_work.filePath("home/.ssh/id_rsa");
        QVERIFY(writeFile(secret, "private key"));
        QVERIFY(writeFile(m_course + "/images/own.png", "own"));
        // Inside the course folder but in none of its media folders, which is not enough to be
        // packed.
        QVERIFY(writeFile(m_course + "/loose.png", "loose"));
        // The folder is called images, but it belongs to no course the package may take files
        // from: the name of the folder alone must not decide.
        QVERIFY(writeFile(m_work.filePath("elsewhere/images/other.png"), "other"));
        const QString temp = PathTool::GetInstance().getTempPath();
        QVERIFY(writeFile(temp + "/loose.png", "loose in temp"));
        // The link lies in the right folder while its target does not, so the target is what has
        // to count.
        QVERIFY(QFile::link(secret, m_course + "/images/link.png"));

        const QStringList refused { secret,
                                    QUrl::fromLocalFile(secret).toString(),
                                    m_course + "/loose.png",
                                    m_course + "/images/link.png",
                                    m_work.filePath("elsewhere/images/other.png"),
                                    temp + "/loose.png" };
        // The secret is also named as a resource and as a definition's image. The write is
        // expected to succeed without it, unlike with a resource that does not exist.
        Package package;
        package.setDirectory(m_course);
        package.resourcesList() << secret;
        package.definitionList().push_back(Definition("key", "a key", nullptr));
        package.definitionList().at(0).setImage(secret);
        // A file of the course's own folder comes first: the link beside it
        // is still refused.
        Page first;
        first.blockList().push_back(imageBlock(m_course + "/images/own.png"));
        package.pageList().push_back(first);
        // Puts each reference into the preview, the background, an image, both media of a quiz and
        // a video, so that no kind of field is left out.
        for (const QString& reference : refused) {
            Page page;
            page.setPreview(reference);
            page.setBackgroundImage(reference);
            page.blockList().push_back(imageBlock(reference));
            auto* quiz = new BlockQuiz;
            quiz->set_image(reference);
            quiz->set_video(reference);
            page.blockList().push_back(quiz);
            auto* video = new BlockVideo;
            video->setVideo(reference);
            page.blockList().push_back(video);
            package.pageList().push_back(page);
        }
        // Comes after the refused pages and names own.png a second time. The archive must still
        // hold that file once, and the web address must stay in the document.
        Page own;
        own.blockList().push_back(imageBlock(m_course + "/images/own.png"));
        own.blockList().push_back(imageBlock("https://example.org/a.png"));
        package.pageList().push_back(own);

        const QString archive = m_work.filePath("course.zip");
        PackageWriter writer(archive, package);
        QVERIFY(write(writer));
        QVERIFY2(writer.getResult(), qPrintable(writer.getError()));

        QStringList files;
        for (const QString& entry : JlCompress::getFileList(archive)) {
            // The listing marks folders with a slash at the end; only files matter here.
            if (!entry.endsWith('/'))
                files << entry;
        }
        // Not sorted first, so data.json is also expected ahead of the media.
        QCOMPARE(files, QStringList({ "data.json", "images/own.png" }));

        // The refused files are named nowhere in the document either.
        const QString unpacked = m_work.filePath("unpack");
        // extractFile() returns an empty name when it fails, which would otherwise show up only as
        // a document without the expected texts.
        QVERIFY(!JlCompress::extractFile(archive, "data.json", unpacked + "/data.json").isEmpty());
        const QByteArray document = content(unpacked + "/data.json");
        // Searches for parts of the bare file names, because the document stores names without
        // their folders and a search for whole paths would miss them.
        QVERIFY2(!document.contains("id_rsa") && !document.contains("loose") && !document.contains("link.png")
                     && !document.contains("other.png"),
                 document.constData());
        // The quotes belong to the check: they show that the value is the bare name, with no
        // folder in front.
        QVERIFY(document.contains("\"own.png\""));
        QVERIFY(document.contains("https://example.org/a.png"));
        QCOMPARE(
            QDir(PathTool::GetInstance().getTempPath()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");

        QTest::newRow("missing resource") << "resource"
                                          << "Cannot read file %1";
        // Only the beginning of the message. The test checks its end separately and leaves out the
        // part between, which it cannot know.
        QTest::newRow("archive path is a folder") << "folder"
                                                  << "Cannot compress directory ";
    }

    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);

        QVERIFY(writeFile(m_course + "/images/a.png", "a"));
        Package package;
        package.setDirectory(m_course);
        Page page;
        page.blockList().push_back(imageBlock(m_course + "/images/a.png"));
        package.pageList().push_back(page);

        // An archive from an earlier write stands at the target. If the new one fails over a
        // missing resource, its bytes must stay as they are.
        QString archive = m_work.filePath("old.zip");
        QVERIFY(writeFile(archive, "old archive"));
        const QString missing = m_course + "/resources/gone.txt";
        if (kind == "resource") {
            package.resourcesList() << missing;
        } else {
            // A folder already stands at the path, so packing gets as far as writing the zip and
            // fails there.
            archive = m_work.filePath("folder.zip");
            QVERIFY(QDir().mkpath(archive));
        }

        PackageWriter writer(archive, package);
        // Holds for a failed write too: written() is emitted once, and the failure shows only in
        // getResult() and getError().
        QVERIFY(write(writer));
        QVERIFY(!writer.getResult());
        // The other message has no %1, and QString::arg() would print a warning about it.
        if (error.contains("%1"))
            error = error.arg(missing);
        QVERIFY2(writer.getError().startsWith(error), qPrintable(writer.getError()));
        if (kind == "folder")
            QVERIFY2(writer.getError().endsWith(" to " + archive), qPrintable(writer.getError()));
        else
            QCOMPARE(content(archive), QByteArray("old archive"));
        QCOMPARE(tempFolders(), QStringList());
    }

    void stoppedWriterEmitsNothingAndLeavesNothing()
    {
        QVERIFY(writeFile(m_course + "/images/a.png", "a"));
        Package package;
        package.setDirectory(m_course);
        Page page;
        page.blockList().push_back(imageBlock(m_course + "/images/a.png"));
        package.pageList().push_back(page);

        const QString archive = m_work.filePath("stopped.zip");
        StoppedWriter writer(archive, package);
        // write() is of no use here, as it demands exactly one signal. A stopped writer must send
        // none.
        QSignalSpy written(&writer, &PackageWriter::written);
        writer.start();
        QVERIFY(writer.wait(30000));
        QCOMPARE(written.count(), 0);
        QVERIFY(!writer.getResult());
        QVERIFY(!QFileInfo::exists(archive));
        QCOMPARE(tempFolders(), QStringList());
    }

    // The writers share the temporary folder and use the same media name. If their staging folders
    // got mixed up, an archive would hold the picture of another course.
    void writersRunTogether()
    {
        // A QThread can be neither copied nor moved, so the vector holds pointers.
        std::vector<std::unique_ptr<PackageWriter>> writers;
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (int i = 0; i < 6; ++i) {
            const QString course = QStringLiteral("%1/w%2").arg(m_work.path()).arg(i);
            const QString media = course + "/images/picture.png";
            // The picture's content is the number of its writer, which tells later whose file
            // ended up in which archive.
            QVERIFY(writeFile(media, QByteArray::number(i)));
            Package package;
            package.setDirectory(course);
            Page page;
            page.blockList().push_back(imageBlock(media));
            package.pageList().push_back(page);
            writers.push_back(
                std::make_unique<PackageWriter>(m_work.filePath(QStringLiteral("w%1.zip").arg(i)), package));
            // Attached while no writer is running yet, so that a fast one cannot signal before its
            // spy is there.
            spies.push_back(std::make_unique<QSignalSpy>(writers.back().get(), &PackageWriter::written));
        }
        // A loop of its own, after all writers have been built, so that their runs can overlap.
        for (auto& writer : writers)
            writer->start();
        for (int i = 0; i < 6; ++i) {
            QVERIFY(writers[i]->wait(60000));
            QCOMPARE(spies[i]->count(), 1);
            QVERIFY2(writers[i]->getResult(), qPrintable(writers[i]->getError()));
        }
        // Reading starts only when all writers have ended, so each archive is complete.
        for (int i = 0; i < 6; ++i) {
            const Package back = read(m_work.filePath(QStringLiteral("w%1.zip").arg(i)),
                                      m_work.filePath(QStringLiteral("unpack%1").arg(i)));
            QCOMPARE(content(back.pageList().at(0).blockList().at(0)->asBlockImage()->image()), QByteArray::number(i));
        }
        QCOMPARE(tempFolders(), QStringList());
    }

    // Writes twice to one path. The second archive must take the place of the first and not add to
    // it, or old.png would still be listed.
    void replacesAnOlderArchive()
    {
        QVERIFY(writeFile(m_course + "/images/old.png", "old"));
        QVERIFY(writeFile(m_course + "/images/new.png", "new"));
        const QString archive = m_work.filePath("course.zip");
        for (const char* name : { "old.png", "new.png" }) {
            Package package;
            package.setDirectory(m_course);
            Page page;
            page.blockList().push_back(imageBlock(m_course + "/images/" + name));
            package.pageList().push_back(page);
            PackageWriter writer(archive, package);
            QVERIFY(write(writer));
            QVERIFY2(writer.getResult(), qPrintable(writer.getError()));
        }
        QVERIFY(JlCompress::getFileList(archive).contains("images/new.png"));
        QVERIFY(!JlCompress::getFileList(archive).contains("images/old.png"));
    }
};

// Runs the tests with a QCoreApplication and no window system. The moc file is included since the
// Q_OBJECT class is declared in this source.
QTEST_GUILESS_MAIN(TestPackageWriter)
#include "tst_packagewriter.moc"
