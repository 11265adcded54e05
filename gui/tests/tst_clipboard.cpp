// tesyra-test: xvfb
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>

#include "common/pathtool.h"
#include "common/testsupport.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "datamodel/page.h"
#include "gui/clipboard.h"

using namespace tesyra;
using tesyra::gui::Clipboard;
using tesyra::test::writeFile;

namespace {

// When this environment variable is set, the test program runs as the second program and its value
// is the role to play.
const char* const cst_child = "TESYRA_CLIPBOARD_CHILD";

// Goes past the Clipboard class, to leave bytes there as another program could. The system
// clipboard takes ownership of data.
void putOnClipboard(const QString& mime, const QByteArray& bytes)
{
    auto* data = new QMimeData;
    data->setData(mime, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

// Waits while the event loop runs, so that this process can answer another
// one's request for its clipboard.
bool finishes(QProcess& process)
{
    // Gives false if the process still runs after 60 seconds.
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000);
}

// The second program of the cross-program cases.
int runChild(const QByteArray& role)
{
    // The roles talk to the parent through standard output. Qt::endl also flushes, without which
    // the parent could wait for a line still held in the buffer. An unknown role exits with 2.
    Clipboard clipboard;
    QTextStream out(stdout);
    if (role == "read-page") {
        datamodel::Page* page = clipboard.readPage();
        out << (page ? page->backgroundColor() + QLatin1Char('|') + QString::number(page->blockList().size())
                     : QStringLiteral("none"))
            << Qt::endl;
        return 0;
    }
    if (role == "write-blocks") {
        datamodel::BlockText text;
        text.setMarginLeft(12);
        datamodel::BlockImage image;
        // A web address, because a local path would be emptied when the parent reads the block.
        image.setImage(QStringLiteral("https://example.org/cat.png"));
        clipboard.addBlock(&text);
        clipboard.addBlock(&image);
        clipboard.setColumnCount(4);
        clipboard.writeBlockData();
        // Printed after the write, so that the parent does not look at the clipboard too early.
        out << "ready" << Qt::endl;
        // Serve the clipboard until the other side has read it.
        QSocketNotifier done(0, QSocketNotifier::Read);
        // Standard input becomes readable when the parent closes its end, and that ends the loop.
        // The timer is the limit in case this does not happen.
        QObject::connect(&done, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
        QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
        return qApp->exec();
    }
    return 2;
}

} // namespace

class TestClipboard : public QObject
{
    Q_OBJECT

private slots:
    void copiesAreSeparate()
    {
        Clipboard clipboard;
        datamodel::BlockText block;
        block.setMarginTop(3);
        clipboard.addBlock(&block);
        clipboard.addBlock(&block);
        // Changed after both copies were made. They have to keep the margin of 3 they had when
        // they were added.
        block.setMarginTop(40);
        QCOMPARE(clipboard.count(), 2);
        QVERIFY(clipboard.at(0) != clipboard.at(1));
        QVERIFY(clipboard.at(0) != &block);
        QCOMPARE(clipboard.at(0)->marginTop(), 3);
        QCOMPARE(clipboard.at(1)->marginTop(), 3);
        // A copy keeps the id of its block, so two copies of one block share an id.
        QCOMPARE(clipboard.at(0)->id(), block.id());
        // An index past the end gives null.
        QVERIFY(!clipboard.at(2));
        // Adding null is ignored and leaves the count alone.
        clipboard.addBlock(nullptr);
        QCOMPARE(clipboard.count(), 2);
        clipboard.clear();
        QCOMPARE(clipboard.count(), 0);
    }

    void blockRoundTrip()
    {
        Clipboard clipboard;
        QSignalSpy changed(&clipboard, &Clipboard::dataChanged);
        datamodel::BlockText text;
        text.setMarginLeft(7);
        datamodel::BlockQuiz quiz;
        clipboard.addBlock(&text);
        clipboard.addBlock(&quiz);
        clipboard.writeBlockData();
        // The change can be reported through the event loop, so the test waits for it instead of
        // checking right after the write.
        QVERIFY(QTest::qWaitFor([&] { return changed.count() > 0; }, 5000));
        QVERIFY(clipboard.hasBlock());
        QVERIFY(!clipboard.hasText());
        QVERIFY(!clipboard.hasPage());
        QCOMPARE(clipboard.count(), 2);

        // Empties this object's list and not the system clipboard, so the read that follows can
        // bring the blocks back from there.
        clipboard.clear();
        clipboard.readBlockData();
        QCOMPARE(clipboard.count(), 2);
        QCOMPARE(clipboard.at(0)->type(), QStringLiteral("text"));
        QCOMPARE(clipboard.at(0)->marginLeft(), 7);
        QCOMPARE(clipboard.at(1)->type(), QStringLiteral("quiz"));
        const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(Clipboard::cst_mime_block);
        // A line break followed by four spaces shows that the JSON is written indented. The
        // formats checked next show that no plain text is offered along with it.
        QVERIFY(bytes.contains("\n    "));
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(), QStringList({ "tesyra/block" }));
    }

    // The columns of the blocks' grid travel beside them; without one the
    // document is the block list's own.
    void gridTravelsWithTheBlocks()
    {
        Clipboard clipboard;
        QSignalSpy changed(&clipboard, &Clipboard::columnCountChanged);
        datamodel::BlockQuiz quiz;
        quiz.setPositionFromCorner(4, 0, 1, 1, 1);
        clipboard.addBlock(&quiz);
        clipboard.setColumnCount(4);
        // Going from 0 to 4 is one change and so one signal.
        QCOMPARE(changed.count(), 1);
        clipboard.writeBlockData();
        const QJsonObject root =
            QJsonDocument::fromJson(QGuiApplication::clipboard()->mimeData()->data(Clipboard::cst_mime_block)).object();
        QCOMPARE(root.value("columns").toInt(), 4);
        QCOMPARE(root.value("block").toArray().size(), 1);

        // clear() resets the columns together with the blocks, so the 4 checked below can come
        // only from the clipboard.
        clipboard.clear();
        QCOMPARE(clipboard.columnCount(), 0);
        clipboard.readBlockData();
        QCOMPARE(clipboard.count(), 1);
        // Counted row by row in a grid of 4 columns, cells 2 and 6 lie one under the other. In a
        // grid of 5 they would not, so the positions mean little without the number of columns.
        QCOMPARE(clipboard.at(0)->position(), QList<int>({ 2, 6 }));
        QCOMPARE(clipboard.columnCount(), 4);

        // Not known: nothing beside the blocks.
        clipboard.setColumnCount(0);
        clipboard.writeBlockData();
        // With 0 columns the written document is byte for byte the block list's own, without a
        // "columns" entry.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(Clipboard::cst_mime_block),
                 clipboard.blockList().toJson(QJsonDocument::Indented));
        // The document now on the clipboard has no columns, so reading it has to replace the 7
        // with 0 and not keep it.
        clipboard.setColumnCount(7);
        clipboard.readBlockData();
        QCOMPARE(clipboard.columnCount(), 0);
    }

    // Columns from outside that no page grid has are not known.
    void gridFromOutside_data()
    {
        // Whole numbers from 1 to 100 are taken as they are. Anything else, including 2.5 and a
        // number written as text, reads as 0.
        QTest::addColumn<QByteArray>("columns");
        QTest::addColumn<int>("expected");
        QTest::newRow("one") << QByteArray("1") << 1;
        QTest::newRow("largest grid") << QByteArray("100") << 100;
        QTest::newRow("larger") << QByteArray("101") << 0;
        QTest::newRow("zero") << QByteArray("0") << 0;
        QTest::newRow("negative") << QByteArray("-3") << 0;
        QTest::newRow("fraction") << QByteArray("2.5") << 0;
        QTest::newRow("text") << QByteArray("\"4\"") << 0;
        QTest::newRow("huge") << QByteArray("1e300") << 0;
    }

    void gridFromOutside()
    {
        QFETCH(QByteArray, columns);
        QFETCH(int, expected);
        // The bytes are put into the JSON as they stand, so "\"4\"" arrives as a string and not as
        // a number.
        putOnClipboard(Clipboard::cst_mime_block, "{\"block\": [{\"type\": \"text\"}], \"columns\": " + columns + "}");
        Clipboard clipboard;
        // 9 is not expected by any row, so a read that left the old value alone would show.
        clipboard.setColumnCount(9);
        clipboard.readBlockData();
        QCOMPARE(clipboard.count(), 1);
        QCOMPARE(clipboard.columnCount(), expected);
        // The setter has the same limit as the reader. expected is 0 or more, so the value here is
        // at least 101 and has to become 0.
        clipboard.setColumnCount(expected + 101);
        QCOMPARE(clipboard.columnCount(), 0);
    }

    void unknownBlockKindsAreSkipped()
    {
        // Six entries, of which two are usable. The unknown kind, the number, the null and the
        // type that isn't text are dropped, and the rest keep their order.
        putOnClipboard(Clipboard::cst_mime_block,
                       "{\"block\": [{\"type\": \"text\", \"marginTop\": 1}, {\"type\": \"hologram\"}, 5, null, "
                       "{\"type\": 7}, {\"type\": \"image\", \"file\": \"https://example.org/dog.png\"}]}");
        Clipboard clipboard;
        clipboard.readBlockData();
        QCOMPARE(clipboard.count(), 2);
        QCOMPARE(clipboard.at(0)->type(), QStringLiteral("text"));
        QCOMPARE(clipboard.at(1)->type(), QStringLiteral("image"));
        QCOMPARE(clipboard.at(1)->asBlockImage()->image(), QStringLiteral("https://example.org/dog.png"));
    }

    void foreignDataKeepsTheList_data()
    {
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text only") << "text/plain" << QByteArray("hello");
        // The JSON breaks off in the middle, as after an incomplete transfer.
        QTest::newRow("not json") << "tesyra/block" << QByteArray("{\"block\": [ {\"type\": ");
        // The length is given because the data starts with a zero byte, at which the constructor
        // would otherwise stop.
        QTest::newRow("binary") << "tesyra/block" << QByteArray("\x00\xff\xfe garbage", 11);
    }

    void foreignDataKeepsTheList()
    {
        QFETCH(QString, mime);
        QFETCH(QByteArray, bytes);
        Clipboard clipboard;
        datamodel::BlockText block;
        clipboard.addBlock(&block);
        clipboard.setColumnCount(5);
        putOnClipboard(mime, bytes);
        clipboard.readBlockData();
        // Data that can't be read leaves both the blocks and the columns as they were. This
        // differs from a readable document without columns, which sets them to 0.
        QCOMPARE(clipboard.count(), 1);
        QCOMPARE(clipboard.at(0)->id(), block.id());
        QCOMPARE(clipboard.columnCount(), 5);
    }

    void mediaReferencesFromOutside()
    {
        QTemporaryDir dir;
        // The file exists, so it is refused for where it lies and not because it is missing.
        const QString outside = dir.filePath(QStringLiteral("real.png"));
        QVERIFY(writeFile(outside, "png"));
        // Media of a course unpacked in the private temporary folder.
        const QString temp = common::PathTool::GetInstance().getTempPath();
        const QString course = temp + QStringLiteral("/course-a");
        const QString media = course + QStringLiteral("/images/cat.png");
        QVERIFY(writeFile(media, "png"));
        // The content is the same for all these files, so it is the place that decides.
        QVERIFY(writeFile(course + QStringLiteral("/videos/clip.mp4"), "png"));
        QVERIFY(writeFile(course + QStringLiteral("/notes.png"), "png"));
        QVERIFY(writeFile(temp + QStringLiteral("/.staging-1-2-abcdef/images/cat.png"), "png"));
        QVERIFY(writeFile(temp + QStringLiteral("/loose.png"), "png"));
        // The link lies in the course's images folder but leads out of it. The target counts, so
        // it is refused like the file itself.
        QVERIFY(QFile::link(outside, course + QStringLiteral("/images/link.png")));
        struct Case
        {
            QString reference;
            bool kept;
        };
        // Kept are the web address and files that exist in the images or videos folder of an
        // unpacked course. A kept reference comes back exactly as it was written, even with ".."
        // in it or as a file URL.
        const QList<Case> cases = {
            { QStringLiteral("https://example.org/a.png"), true },
            { media, true },
            { QUrl::fromLocalFile(media).toString(), true },
            { course + QStringLiteral("/videos/clip.mp4"), true },
            { course + QStringLiteral("/images/../images/cat.png"), true },
            // Any other local file would be packed into the course.
            { outside, false },
            { QUrl::fromLocalFile(outside).toString(), false },
            { QStringLiteral("/etc/hostname"), false },
            { QStringLiteral("file:///etc/os-release"), false },
            { course + QStringLiteral("/images/link.png"), false },
            { course + QStringLiteral("/notes.png"), false },
            { temp + QStringLiteral("/.staging-1-2-abcdef/images/cat.png"), false },
            { temp + QStringLiteral("/loose.png"), false },
            { course + QStringLiteral("/images"), false },
            { QStringLiteral("cat.png"), false },
            { QStringLiteral("ftp://example.org/a.png"), false },
            { QStringLiteral("../../secret.png"), false },
            { QStringLiteral("/no/such/file.png"), false },
            { dir.path(), false },
            { QStringLiteral("file:///no/such.png"), false },
            { QStringLiteral("sub/cat.png"), false },
            { QStringLiteral(".."), false },
        };
        for (const Case& c : cases) {
            // One reference is tried in four fields: the file of an image, the file of a video,
            // and both media fields of a quiz.
            QJsonObject image { { "type", "image" }, { "file", c.reference } };
            QJsonObject video { { "type", "video" }, { "file", c.reference } };
            QJsonObject quiz { { "type", "quiz" }, { "image", c.reference }, { "video", c.reference } };
            putOnClipboard(Clipboard::cst_mime_block,
                           QJsonDocument(QJsonObject { { "block", QJsonArray { image, video, quiz } } }).toJson());
            Clipboard clipboard;
            clipboard.readBlockData();
            // A refused reference empties its field but does not remove the block, so there are
            // three blocks in either case.
            QCOMPARE(clipboard.count(), 3);
            const QString expected = c.kept ? c.reference : QString();
            QVERIFY2(clipboard.at(0)->asBlockImage()->image() == expected, qPrintable(c.reference));
            QCOMPARE(clipboard.at(1)->asBlockVideo()->video(), expected);
            QCOMPARE(clipboard.at(2)->asBlockQuiz()->get_image(), expected);
            QCOMPARE(clipboard.at(2)->asBlockQuiz()->get_video(), expected);

            // The same rule holds for a page: its background, its preview and the image in a block
            // on it.
            datamodel::Page page;
            page.setBackgroundImage(c.reference);
            page.setPreview(c.reference);
            datamodel::BlockImage inner;
            inner.setImage(c.reference);
            page.addBlock(&inner);
            clipboard.writePage(&page);
            // The page is a child of clipboard, which is made anew for each case, so it is freed
            // at the end of the round.
            datamodel::Page* read = clipboard.readPage();
            QVERIFY(read);
            QCOMPARE(read->backgroundImage(), expected);
            QCOMPARE(read->preview(), expected);
            QCOMPARE(read->blockList().at(0)->asBlockImage()->image(), expected);
        }
    }

    void pageRoundTrip()
    {
        Clipboard clipboard;
        datamodel::Page page;
        page.setBackgroundColor(QStringLiteral("#123456"));
        page.setColumnNumber(5);
        datamodel::BlockText text;
        page.addBlock(&text);
        clipboard.writePage(&page);
        // A page is offered as a page alone. Its blocks do not make hasBlock() true.
        QVERIFY(clipboard.hasPage());
        QVERIFY(!clipboard.hasBlock());
        QVERIFY(!clipboard.hasText());
        datamodel::Page* read = clipboard.readPage();
        QVERIFY(read);
        // The clipboard object owns the page as its parent. Deleting it earlier, as done below, is
        // allowed, since a QObject takes itself off its parent's list.
        QCOMPARE(read->parent(), &clipboard);
        QCOMPARE(read->backgroundColor(), QStringLiteral("#123456"));
        QCOMPARE(read->columnNumber(), 5);
        QCOMPARE(read->blockList().size(), 1);
        QVERIFY(read != &page);
        delete read;
    }

    void unreadablePage_data()
    {
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("nothing of ours") << "text/plain" << QByteArray("page");
        QTest::newRow("not json") << "tesyra/page" << QByteArray("{\"page\": {\"name\": ");
        QTest::newRow("binary") << "tesyra/page" << QByteArray("\xde\xad\xbe\xef", 4);
    }

    void unreadablePage()
    {
        QFETCH(QString, mime);
        QFETCH(QByteArray, bytes);
        Clipboard clipboard;
        putOnClipboard(mime, bytes);
        QCOMPARE(clipboard.readPage(), nullptr);
        // No half-built page may stay behind as a child when reading fails.
        QCOMPARE(clipboard.children().size(), 0);
    }

    void systemFormats()
    {
        Clipboard clipboard;
        clipboard.setText(QStringLiteral("plain words"));
        QVERIFY(clipboard.hasText());
        QCOMPARE(clipboard.text(), QStringLiteral("plain words"));
        QVERIFY(!clipboard.hasBlock());

        auto* data = new QMimeData;
        data->setHtml(QStringLiteral("<b>bold</b>"));
        QImage image(4, 3, QImage::Format_ARGB32);
        // A new QImage has undefined pixels until it is filled.
        image.fill(Qt::red);
        data->setImageData(image);
        QGuiApplication::clipboard()->setMimeData(data);
        QVERIFY(clipboard.hasHtml());
        // Checks for the fragment and not the exact text, so markup around it does not matter.
        QVERIFY(clipboard.html().contains(QStringLiteral("<b>bold</b>")));
        QVERIFY(clipboard.hasImage());
        QCOMPARE(clipboard.imageData().value<QImage>().size(), QSize(4, 3));
    }

    void urls_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<bool>("has");
        QTest::newRow("two") << QList<QUrl>({ QUrl("https://example.org/"), QUrl::fromLocalFile("/tmp/a.txt") })
                             << true;
        // A single empty URL makes hasUrls() false for the whole list, even though the other one
        // is valid.
        QTest::newRow("one empty") << QList<QUrl>({ QUrl("https://example.org/"), QUrl() }) << false;
    }

    void urls()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(bool, has);
        auto* data = new QMimeData;
        data->setUrls(urls);
        QGuiApplication::clipboard()->setMimeData(data);
        Clipboard clipboard;
        QCOMPARE(clipboard.hasUrls(), has);
        if (has)
            QCOMPARE(clipboard.urls(), urls);
    }

    void qmlInstanceIsNewEachTime()
    {
        std::unique_ptr<QObject> a(Clipboard::qmlInstance(nullptr, nullptr));
        // Both objects are alive at the same time, so different addresses prove different objects.
        std::unique_ptr<QObject> b(Clipboard::qmlInstance(nullptr, nullptr));
        QVERIFY(a && b && a != b);
        // Without a parent nobody else deletes the instance. Here the unique_ptr does it.
        QVERIFY(!a->parent());
        QVERIFY(a->property("blockQmlList").isValid());
    }

    // Two programs --------------------------------------------------------

    void anotherProgramReadsOurPage()
    {
        Clipboard clipboard;
        datamodel::Page page;
        // Not a colour at all: the page keeps the text as it is, which makes it an easy mark to
        // find in the child's output.
        page.setBackgroundColor(QStringLiteral("Rivers"));
        datamodel::BlockText one;
        datamodel::BlockText two;
        page.addBlock(&one);
        page.addBlock(&two);
        clipboard.writePage(&page);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child is this same program, and the variable makes main() call runChild() instead of
        // the tests.
        env.insert(QLatin1String(cst_child), QStringLiteral("read-page"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        // The child asks this process for the clipboard's data, so the event loop has to run while
        // waiting. A blocking wait would leave the request unanswered.
        QVERIFY(finishes(child));
        QCOMPARE(child.exitCode(), 0);
        // The mark, then the number of blocks on the page.
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), QStringLiteral("Rivers|2"));
    }

    void weReadAnotherProgramsBlocks()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(cst_child), QStringLiteral("write-blocks"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        // Also ends when the child stops early, so a crash there fails at the next line instead of
        // using up the whole minute.
        QVERIFY(QTest::qWaitFor([&] { return child.canReadLine() || child.state() == QProcess::NotRunning; }, 60000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));

        Clipboard clipboard;
        // That the clipboard has a new owner reaches this process as an event, so it may not be
        // known yet when the child says it is ready.
        QVERIFY(QTest::qWaitFor([&] { return clipboard.hasBlock(); }, 10000));
        clipboard.readBlockData();
        // Has to come after the read: it makes the child quit, and the child is what serves the
        // data.
        child.closeWriteChannel();
        QVERIFY(finishes(child));
        QCOMPARE(clipboard.count(), 2);
        QCOMPARE(clipboard.at(0)->type(), QStringLiteral("text"));
        QCOMPARE(clipboard.at(0)->marginLeft(), 12);
        QCOMPARE(clipboard.at(1)->asBlockImage()->image(), QStringLiteral("https://example.org/cat.png"));
        QCOMPARE(clipboard.columnCount(), 4);
    }
};

int main(int argc, char** argv)
{
    // Created before the role is looked at, because the child needs the clipboard and the event
    // loop too.
    QApplication app(argc, argv);
    const QByteArray role = qgetenv(cst_child);
    if (!role.isEmpty())
        return runChild(role);
    TestClipboard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clipboard.moc"
