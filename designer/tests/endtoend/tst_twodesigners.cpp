// Two computers of one author, each a staged designer with a home of its
// own, driven with real mouse and key input against one service stand-in:
// both download a topic, both edit its version 2 in the editor, and both
// upload it, one after the other. The second upload does not replace the
// first one's version 2 unasked, and neither sends the unchanged version 1.
// A version 3 one computer adds is not deleted by the other's upload.
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include "app/tests/endtoend/driver.h"
#include "app/tests/helper_stagetree.h"

namespace {

const Item kSignInLogin = Item::named(QStringLiteral("loginTextArea"));
const Item kUpdateClose = Item::named(QStringLiteral("closeButton"));
const Item kCloudAction = Item::named(QStringLiteral("managerAction"));
const Item kLocalTab = Item::named(QStringLiteral("localTab"));
const Item kUploadButton = Item::named(QStringLiteral("uploadButton"));
const Item kDownloadButton = Item::named(QStringLiteral("downloadButton"));
const Item kCopyPage = Item::named(QStringLiteral("copyPageButton"));
const Item kSaveButton = Item::named(QStringLiteral("saveButton"));
const Item kVersionButton = Item::named(QStringLiteral("versionButton"));
const Item kSecondVersionItem = Item::named(QStringLiteral("versionItem2"));
// Matched by its label rather than by name, so finding it shows that version 2 is the selected
// one; kVersionButton is matched by name and says nothing about which version is open.
const Item kSecondVersionButton = Item::text(QStringLiteral("Version 2 ▾"));
const Item kNewVersionItem = Item::named(QStringLiteral("newVersionItem"));
const Item kThirdVersionButton = Item::text(QStringLiteral("Version 3 ▾"));
const Item kBlockArea = Item::named(QStringLiteral("editArea"));
const Item kChangedText = Item::named(QStringLiteral("changedOnServiceText"));
const Item kKeepButton = Item::named(QStringLiteral("keepServiceButton"));
const Item kReplaceButton = Item::named(QStringLiteral("replaceServiceButton"));

// The two rows and the card below repeat this name in their own strings, so a new topic name has
// to be changed in all four places.
const QString kTopic = QStringLiteral("Owls");
const Item kServiceRow = Item::named(QStringLiteral("serviceTopic_Owls"));
const Item kLocalRow = Item::named(QStringLiteral("localTopic_Owls"));
const Item kCard = Item::text(QStringLiteral("Owls"));

// These rectangles are x, y, width and height in the image that grab() returns. They are tied to
// the pages' layout: a label that moves out of its rectangle makes the ink checks time out,
// although the page itself is there.
const QRect kSignInTitle(340, 320, 220, 14);
const QRect kSignInArea(150, 200, 600, 400);
const QRect kUpdateText(214, 382, 140, 16);
const QRect kServerSignInTitle(340, 346, 220, 14);
const QRect kServerList(60, 147, 110, 16);
const QRect kLocalFirstRow(50, 118, 60, 16);
const QRect kFirstCardTitle(29, 80, 60, 16);

// The seed's dates of the topic's courses.
const QString kCreated = QStringLiteral("2025-01-05 09:00:00");
// Both seeded versions carry this date, so a version 2 whose updateDate differs from it has been
// written by an upload.
const QString kUpdated = QStringLiteral("2025-01-06 10:00:00");

// Blocks in a local event loop until the service answers or 30 seconds pass. A failed request, a
// timeout or an answer that is not a JSON object tends to end as an empty object, so callers test
// for a field or for emptiness rather than for an error.
QJsonObject control(const QString& url, const QString& what, const QByteArray& body = QByteArray())
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(url + QStringLiteral("/__control/") + what));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The test is for a null body, not an empty one: the default argument gives a GET, while a
    // non-null body, even of length zero, is posted.
    QNetworkReply* reply = body.isNull() ? network.get(request) : network.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    // The loop has returned, so no handler of the reply is still running and it can be deleted
    // directly. It also has to go before network, its parent, leaves scope.
    delete reply;
    return answer;
}

QJsonObject serviceData(const QString& url)
{
    return control(url, QStringLiteral("data")).value(QStringLiteral("data")).toObject();
}

// Returns the first course that matches both numbers, or an empty object. Two missing courses
// compare equal, so a test that compares results must first make sure that one of them is not
// empty.
QJsonObject course(const QJsonObject& data, int topicId, int version)
{
    for (const QJsonValue& value : data.value(QStringLiteral("courses")).toArray()) {
        const QJsonObject c = value.toObject();
        if (c.value(QStringLiteral("topicId")).toInt() == topicId
            && c.value(QStringLiteral("version")).toInt() == version)
            return c;
    }
    return QJsonObject();
}

// The page count of a course archive's data document; -1 when unreadable.
int pageCount(QByteArray archive)
{
    // The archive is taken by value because QBuffer needs a mutable byte array to point at. The
    // buffer is declared before the zip so that it outlives it.
    QBuffer buffer(&archive);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        return -1;
    int pages = -1;
    // Without a data.json entry the count stays -1. An entry that opens but holds no "pages" array
    // counts as 0, which is why callers ask for at least one page and not merely for something
    // other than -1.
    if (zip.setCurrentFile(QStringLiteral("data.json"))) {
        QuaZipFile file(&zip);
        if (file.open(QIODevice::ReadOnly))
            pages = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("pages")).toArray().size();
    }
    zip.close();
    return pages;
}

// A file that is missing or cannot be opened gives -1, so this can be polled while the designer is
// still writing the archive: an unreadable moment just doesn't match the expected count.
int pageCountOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? pageCount(file.readAll()) : -1;
}

// More than 20 by inkIn's measure counts as painted, the same threshold openCloud uses. The
// opposite check, that a text is gone, asks for exactly 0.
bool waitForInk(Driver& driver, const QRect& area, int timeoutMs = 60000)
{
    return waitUntil([&] { return inkIn(driver.grab(), area) > 20; }, timeoutMs, 200);
}

// The result of the click is ignored on purpose: only the ink in area tells whether the page has
// changed, and a click without effect is simply made again.
bool clickUntilInk(Driver& driver, const Item& item, const QRect& area, int timeoutMs = 120000)
{
    return waitUntil(
        [&] {
            driver.clickItem(item, 15000);
            return waitForInk(driver, area, 15000);
        },
        timeoutMs, 0);
}

} // namespace

// The service is started once and shared by all cases. Each case begins with seedOwls, which posts
// a whole seed built from m_seed and not from what the case before left, and then runs one
// designer at a time per step: a step starts it, acts, and closes it, so the next step on that
// computer sees only what its home keeps on disk.
class TwoDesigners : public QObject
{
    Q_OBJECT

    QString m_tool;
    // Holds the seed file and every designer home. It is declared before m_server, so the process
    // object is destroyed first and the folder is removed after it.
    QTemporaryDir m_folder;
    QProcess m_server;
    QString m_url;
    // The demo seed, with the topic put in by each case.
    QJsonObject m_seed;
    // Stays -1 until seedOwls sets it; editSecondVersion and the lookups in the cases depend on
    // that call having come first.
    int m_topicId = -1;

    // A fresh designer home for one computer of the author.
    bool layOut(StageTree& tree, const QString& name)
    {
        // The order matters: the tree must exist before the tool is given paths inside it.
        // QProcess::execute returns a negative number when the tool cannot start or crashes, so
        // comparing with 0 covers those failures too. The name must be unique over the whole run,
        // as all homes share m_folder.
        return tree.make(m_folder.path() + QLatin1Char('/') + name, stageDir() + QStringLiteral("/bin/tesyra-designer"))
               && QProcess::execute(m_tool, { QStringLiteral("url"), tree.root, m_url }) == 0
               && QProcess::execute(
                      m_tool, { QStringLiteral("defaults"), tree.root + QStringLiteral("/data/tesyra_default.dat") })
                      == 0;
    }

    static QString home(const StageTree& tree)
    {
        // The last folder is the account that start() signs in with; the two have to stay the same
        // or editSecondVersion looks for its archive in the wrong place.
        return tree.root + QStringLiteral("/.tesyra/backup/author@demo.test");
    }

    // The author's designer on that computer, signed in, on its workspace.
    static bool start(Driver& designer, StageTree& tree)
    {
        // Input begins only when the title is painted and settled() holds for the form area, so
        // that the first click and keys do not go to a page that is still coming up.
        if (!designer.start(tree.program(), { QStringLiteral("-p") }) || !designer.waitForWindow(120000)
            || !waitForInk(designer, kSignInTitle, 120000)
            || !waitUntil([&] { return settled(designer, kSignInArea); }, 60000))
            return false;
        // A refused sign-in is tried again, three attempts in all; a wait that runs out returns
        // false at once.
        bool signedIn = false;
        for (int attempt = 0; attempt < 3 && !signedIn; ++attempt) {
            // Marks the log before typing, so that the search below sees this attempt only.
            // Without it the refusal of the first attempt would end the wait of the second.
            const int from = designer.mark();
            if (!designer.clickItem(kSignInLogin))
                return false;
            // Selects whatever the field already holds, for example from a refused attempt, so
            // that typing replaces it instead of adding to it.
            designer.key(QStringLiteral("ctrl+a"));
            designer.type(QStringLiteral("author@demo.test"));
            designer.key(QStringLiteral("Tab"));
            designer.key(QStringLiteral("ctrl+a"));
            designer.type(QStringLiteral("Demo-Author-2"));
            designer.key(QStringLiteral("Return"));
            if (!waitUntil(
                    [&] {
                        const QString log = designer.log().mid(from);
                        // User 2 is also the authorId that seedOwls gives the topic, which makes
                        // the topic this user's own.
                        signedIn = log.contains(QStringLiteral("Current user changed => 2"));
                        return signedIn || log.contains(QStringLiteral("Wrong e-mail or password"))
                               || !designer.running();
                    },
                    120000))
                return false;
        }
        // A notice comes up after signing in and has to be closed before the workspace can be
        // used. Its text must first appear and then leave no ink at all; checking only for its
        // absence could pass before it had come up.
        if (!signedIn || !waitForInk(designer, kUpdateText) || !designer.clickItem(kUpdateClose))
            return false;
        designer.moveAway();
        return waitUntil([&] { return inkIn(designer.grab(), kUpdateText) == 0; }, 30000);
    }

    // The cloud page, signed in at the service, its list shown.
    static bool openCloud(Driver& designer)
    {
        // Either page may come up: the service's sign-in form or, when no sign-in is needed, the
        // list itself. The wait accepts both.
        if (!designer.clickItem(kCloudAction)
            || !waitUntil(
                [&] {
                    const QImage shot = designer.grab();
                    return inkIn(shot, kServerSignInTitle) > 20 || inkIn(shot, kServerList) > 20;
                },
                60000))
            return false;
        // Return is sent only when the list is not there yet. Nothing is typed, so the form is
        // submitted with what it already holds.
        if (inkIn(designer.grab(), kServerList) <= 20)
            designer.key(QStringLiteral("Return"));
        return waitForInk(designer, kServerList);
    }

    // Ticks row once the list holds it (a tick that lands while the list is
    // filled again is lost): the action card then counts one topic.
    static bool choose(Driver& designer, const Item& row)
    {
        const Item chosen = Item::text(QStringLiteral("Topics chosen: 1"));
        // The card is looked for before each click, so a tick that registered late is noticed and
        // the row is not clicked a second time.
        return waitUntil(
            [&] {
                if (!designer.find(chosen).isEmpty())
                    return true;
                designer.clickItem(row, 10000);
                return !designer.waitFor(chosen, 5000).isEmpty();
            },
            120000, 0);
    }

    // Downloads the topic on that computer.
    bool download(StageTree& tree, const QString& shot)
    {
        Driver designer;
        if (!start(designer, tree) || !openCloud(designer)) {
            designer.screenshot(shot + QStringLiteral("-no-cloud"));
            return false;
        }
        if (!choose(designer, kServiceRow)) {
            designer.screenshot(shot + QStringLiteral("-not-chosen"));
            return false;
        }
        // Taken before the click, so that the log line is found even when the download ends before
        // the wait begins.
        const int at = designer.mark();
        const bool done = designer.clickItem(kDownloadButton)
                          && designer.waitForLog(QStringLiteral("Download 1 topic(s) in"), at, 120000) >= 0;
        designer.moveAway();
        designer.screenshot(shot);
        // The exit code counts as well: a download that was logged but followed by a designer that
        // did not close with 0 fails the step.
        return done && designer.close(60000) == 0;
    }

    // Version 2 opened in the editor, its first page pasted after itself
    // pastes times and saved.
    bool editSecondVersion(StageTree& tree, int pastes, const QString& shot)
    {
        Driver designer;
        if (!start(designer, tree) || !waitForInk(designer, kFirstCardTitle))
            return false;
        // The service's record gives the package name the local archive is filed under. For the
        // seeded version 2 that is "owls-v2", so the file is owls-v2.zip in the account's folder.
        const QJsonObject v2 = course(serviceData(m_url), m_topicId, 2);
        const QString archive =
            home(tree) + QLatin1Char('/') + v2.value(QStringLiteral("package")).toString() + QStringLiteral(".zip");
        const int before = pageCountOf(archive);
        const bool opened = waitUntil(
            [&] {
                designer.clickItem(kCard, 10000);
                return !designer.waitFor(kVersionButton, 10000).isEmpty();
            },
            120000, 0);
        // Selecting is repeated until the button's label names version 2. The menu entry must then
        // be gone and the edit area present, so that the clicks that follow reach the editor and
        // not an open menu.
        const bool second = opened && !designer.waitFor(kBlockArea, 60000).isEmpty()
                            && waitUntil(
                                [&] {
                                    designer.clickItem(kVersionButton, 10000);
                                    designer.clickItem(kSecondVersionItem, 10000);
                                    return !designer.waitFor(kSecondVersionButton, 10000).isEmpty();
                                },
                                120000, 0)
                            && waitUntil([&] { return designer.find(kSecondVersionItem).isEmpty(); }, 30000)
                            && !designer.waitFor(kBlockArea, 60000).isEmpty();
        // The count was read before any edit. Less than 1 means that the archive was not there,
        // was unreadable or had no pages, and then the check after saving would have nothing to
        // build on.
        if (!second || before < 1) {
            designer.screenshot(shot + QStringLiteral("-not-opened"));
            return false;
        }
        designer.moveAway();
        if (!designer.clickItem(kCopyPage))
            return false;
        // One copied page is pasted pastes times: an archive of 5 pages with pastes at 2 must end
        // up with 7.
        for (int i = 0; i < pastes; ++i)
            designer.key(QStringLiteral("ctrl+v"));
        designer.moveAway();
        // The save is confirmed from the archive on disk, not from the screen, because the file is
        // what the later upload starts from.
        if (!designer.clickItem(kSaveButton)
            || !waitUntil([&] { return pageCountOf(archive) == before + pastes; }, 60000)) {
            designer.screenshot(shot + QStringLiteral("-not-saved"));
            return false;
        }
        designer.screenshot(shot);
        return designer.close(60000) == 0;
    }

    // Uploads the topic from that computer; answer, when not empty, is the
    // button of the question about versions changed on the service, which
    // must then come.
    bool upload(StageTree& tree, const Item* answer, const QString& shot)
    {
        Driver designer;
        if (!start(designer, tree) || !openCloud(designer) || !clickUntilInk(designer, kLocalTab, kLocalFirstRow)) {
            designer.screenshot(shot + QStringLiteral("-no-local-tab"));
            return false;
        }
        if (!choose(designer, kLocalRow)) {
            designer.screenshot(shot + QStringLiteral("-not-chosen"));
            return false;
        }
        designer.screenshot(shot + QStringLiteral("-chosen"));
        const int at = designer.mark();
        if (!designer.clickItem(kUploadButton))
            return false;
        // With a null answer no question is looked for, and the upload has to reach its log line
        // without one.
        if (answer) {
            const QRect text = designer.waitFor(kChangedText, 60000);
            if (text.isEmpty()) {
                designer.screenshot(shot + QStringLiteral("-no-question"));
                return false;
            }
            // The upload must wait for the author: a finished upload in the log while the question
            // is still open fails the step.
            if (designer.log().mid(at).contains(QStringLiteral("Upload 1 topic(s) in")))
                return false;
            designer.moveAway();
            designer.screenshot(shot + QStringLiteral("-question"));
            if (!designer.clickItem(*answer))
                return false;
        }
        // The mark from before the upload click still serves here, since the check above has shown
        // that the line was not there before the answer.
        if (designer.waitForLog(QStringLiteral("Upload 1 topic(s) in"), at, 120000) < 0) {
            designer.screenshot(shot + QStringLiteral("-not-uploaded"));
            return false;
        }
        designer.moveAway();
        designer.screenshot(shot);
        return designer.close(60000) == 0;
    }

    // The service: the demo's topics and the author's "Owls" in two
    // versions, each with the first demo topic's archive; answers that
    // course, or nothing when the service refused the seed.
    QJsonObject seedOwls()
    {
        QJsonObject seed = m_seed;
        QJsonArray topics = seed.value(QStringLiteral("topics")).toArray();
        QJsonArray courses = seed.value(QStringLiteral("courses")).toArray();
        // The first demo course is the pattern for both versions. Copying it whole carries its
        // archive along, so the page count of the returned model is also the starting count of
        // versions 1 and 2.
        const QJsonObject model = courses.at(0).toObject();
        m_topicId = 90;
        topics.append(QJsonObject { { "id", m_topicId },
                                    { "name", kTopic },
                                    { "description", "Night birds" },
                                    { "categoryId", topics.at(0).toObject().value(QStringLiteral("categoryId")) },
                                    { "authorId", 2 },
                                    { "creationDate", kCreated },
                                    { "publicationState", 1 } });
        for (int version : { 1, 2 }) {
            QJsonObject c = model;
            // Course ids follow from the topic's: 90 + 1 = 91 and 90 + 2 = 92. They share the id
            // space of the demo's courses and must not meet one of those.
            c.insert(QStringLiteral("id"), m_topicId + version);
            c.insert(QStringLiteral("topicId"), m_topicId);
            c.insert(QStringLiteral("version"), version);
            c.insert(QStringLiteral("package"), QStringLiteral("owls-v%1").arg(version));
            c.insert(QStringLiteral("creationDate"), kCreated);
            c.insert(QStringLiteral("updateDate"), kUpdated);
            courses.append(c);
        }
        // topics and courses are copies taken out of the seed, so the appended entries count only
        // once they are put back. m_seed itself stays unchanged for the next case.
        seed.insert(QStringLiteral("topics"), topics);
        seed.insert(QStringLiteral("courses"), courses);
        if (!control(m_url, QStringLiteral("seed"), QJsonDocument(seed).toJson()).value("ok").toBool())
            return QJsonObject();
        return model;
    }

    // Version 3 made in the editor on that computer, as a copy of version 1.
    bool addThirdVersion(StageTree& tree, const QString& shot)
    {
        Driver designer;
        if (!start(designer, tree) || !waitForInk(designer, kFirstCardTitle))
            return false;
        const bool opened = waitUntil(
            [&] {
                designer.clickItem(kCard, 10000);
                return !designer.waitFor(kVersionButton, 10000).isEmpty();
            },
            120000, 0);
        // The menu is opened until its entry shows; the entry is chosen once.
        const bool menu = opened && !designer.waitFor(kBlockArea, 60000).isEmpty()
                          && waitUntil(
                              [&] {
                                  designer.clickItem(kVersionButton, 10000);
                                  return !designer.waitFor(kNewVersionItem, 10000).isEmpty();
                              },
                              120000, 0);
        // The new entry is clicked outside the retry loop, because a repeated click could add a
        // further version. The label "Version 3" follows from the two seeded versions.
        if (!menu || !designer.clickItem(kNewVersionItem) || designer.waitFor(kThirdVersionButton, 60000).isEmpty()) {
            designer.screenshot(shot + QStringLiteral("-not-added"));
            return false;
        }
        // Unlike editSecondVersion, nothing is saved by hand here. That the new version outlasts
        // closing the designer shows when the later upload brings it to the service.
        designer.moveAway();
        designer.screenshot(shot);
        return designer.close(60000) == 0;
    }

private slots:
    void initTestCase()
    {
        m_tool = QStringLiteral(TESYRA_DEMO_TOOL);
        QVERIFY(QFileInfo(m_tool).isExecutable());
        Driver::setShotFolder(qEnvironmentVariable("TESYRA_BINARY_DIR") + QStringLiteral("/test-shots/twodesigners"));
        QVERIFY(m_folder.isValid());
        const QString seed = m_folder.path() + QStringLiteral("/seed.json");
        QCOMPARE(QProcess::execute(m_tool, { QStringLiteral("seed"), seed }), 0);
        m_url = startDemoService(m_server, seed);
        QVERIFY(m_url.startsWith(QLatin1String("http://127.0.0.1:")));
        // Read back from the running service rather than from the file, so later seeds are built
        // from the data as the service itself gives it.
        m_seed = serviceData(m_url);
        // seedOwls takes the first course as its pattern and would have none in an empty list.
        QVERIFY(!m_seed.value(QStringLiteral("courses")).toArray().isEmpty());
    }

    void cleanupTestCase() { stopDemoService(m_server); }

    // Computer "first" sends its edit of version 2; "second", whose copy
    // came before it, uploads its own edit after. Its author is asked and
    // keeps or replaces the service's version 2; version 1, never edited,
    // keeps its bytes and date on the service throughout.
    void crossingUploads_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("replace");
        // The first six characters of the tag become part of the home names, so a new row needs a
        // different beginning.
        QTest::newRow("B then A, A keeps") << QStringLiteral("b") << QStringLiteral("a") << false;
        QTest::newRow("A then B, B replaces") << QStringLiteral("a") << QStringLiteral("b") << true;
    }

    void crossingUploads()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, replace);
        // "B then A, A keeps" gives "B then" and, without the space, "Bthen"; the homes are then
        // "Bthenb" and "Bthena", apart from the other row's "Athena" and "Athenb".
        const QString row = QString::fromLatin1(QTest::currentDataTag()).left(6).remove(QLatin1Char(' '));

        const QJsonObject model = seedOwls();
        QVERIFY(!model.isEmpty());
        // The whole record is kept, archive and dates included, so the comparisons below notice
        // any change to version 1 on the service.
        const QJsonObject v1 = course(serviceData(m_url), m_topicId, 1);
        const int pages = pageCount(QByteArray::fromBase64(model.value("archiveBase64").toString().toLatin1()));
        QVERIFY(pages > 0);

        StageTree firstTree;
        StageTree secondTree;
        QVERIFY(layOut(firstTree, row + first));
        QVERIFY(layOut(secondTree, row + second));
        // Both downloads come before either edit. Only so does the second computer hold a version
        // 2 that is older than the one the first computer sends.
        QVERIFY(download(firstTree, row + first + QStringLiteral("-01-downloaded")));
        QVERIFY(download(secondTree, row + second + QStringLiteral("-01-downloaded")));

        // The first computer's edit: one page more, sent alone.
        QVERIFY(editSecondVersion(firstTree, 1, row + first + QStringLiteral("-02-edited")));
        // No question is expected: the service has not changed since this computer's download.
        QVERIFY(upload(firstTree, nullptr, row + first + QStringLiteral("-03-uploaded")));
        QJsonObject data = serviceData(m_url);
        QCOMPARE(
            pageCount(QByteArray::fromBase64(course(data, m_topicId, 2).value("archiveBase64").toString().toLatin1())),
            pages + 1);
        QCOMPARE(course(data, m_topicId, 1), v1);
        const QString firstDate = course(data, m_topicId, 2).value(QStringLiteral("updateDate")).toString();
        // The upload must have given version 2 a new date; this date is then what the "keeps" row
        // expects to find untouched.
        QVERIFY(firstDate != kUpdated);

        // The second computer's edit, two pages more, on the older copy.
        QVERIFY(editSecondVersion(secondTree, 2, row + second + QStringLiteral("-02-edited")));
        // The two edits differ in size so that the count tells whose version is on the service.
        // Starting from 4 pages, the first edit makes 5 and the second 6; replacing gives 6, not
        // 7, because the second computer added its pages to its own older copy.
        QVERIFY(upload(secondTree, replace ? &kReplaceButton : &kKeepButton,
                       row + second + QStringLiteral("-03-uploaded")));
        data = serviceData(m_url);
        const QJsonObject v2 = course(data, m_topicId, 2);
        QCOMPARE(pageCount(QByteArray::fromBase64(v2.value("archiveBase64").toString().toLatin1())),
                 pages + (replace ? 2 : 1));
        if (!replace)
            QCOMPARE(v2.value(QStringLiteral("updateDate")).toString(), firstDate);
        QCOMPARE(course(data, m_topicId, 1), v1);
    }

    // B adds version 3 and sends it; A, whose copy never had it, uploads
    // the topic after: its author is asked and keeps it on the service.
    void versionAddedByTheOther()
    {
        const QString row = QStringLiteral("added");
        QVERIFY(!seedOwls().isEmpty());
        // Taken after seeding and before any upload, as the reference for versions 1 and 2 at the
        // end.
        const QJsonObject before = serviceData(m_url);
        StageTree aTree;
        StageTree bTree;
        QVERIFY(layOut(aTree, row + QStringLiteral("a")));
        QVERIFY(layOut(bTree, row + QStringLiteral("b")));
        QVERIFY(download(aTree, row + QStringLiteral("a-01-downloaded")));
        QVERIFY(download(bTree, row + QStringLiteral("b-01-downloaded")));

        QVERIFY(addThirdVersion(bTree, row + QStringLiteral("b-02-added")));
        QVERIFY(upload(bTree, nullptr, row + QStringLiteral("b-03-uploaded")));
        const QJsonObject v3 = course(serviceData(m_url), m_topicId, 3);
        // Without this check the comparison below would also pass if version 3 had never arrived,
        // since two empty objects are equal.
        QVERIFY(!v3.isEmpty());

        // A has edited nothing, yet the question must come, because the service now holds a
        // version that A's copy lacks.
        QVERIFY(upload(aTree, &kKeepButton, row + QStringLiteral("a-03-uploaded")));
        const QJsonObject data = serviceData(m_url);
        QCOMPARE(course(data, m_topicId, 3), v3);
        QCOMPARE(course(data, m_topicId, 1), course(before, m_topicId, 1));
        QCOMPARE(course(data, m_topicId, 2), course(before, m_topicId, 2));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so moc's output has
// to be included here, after the class.
QTEST_MAIN(TwoDesigners)
#include "tst_twodesigners.moc"
