// Both staged programs, portable, driven with real mouse and key input on
// an X display, against the web service stand-in: an author builds a topic
// in the designer (a page with a text and a quiz, copied and pasted, and a
// second version), closes the window with the last paste not saved, finds
// the pages written on reopening and uploads them; then in the learner an
// adult downloads the topic and a kid picks a version, reads it and answers.
// Another author picks a picture, a page background, a video and a topic file
// through the file dialog a plain X session shows, and ends the designer with
// Ctrl+C (SIGINT) with an edit not saved. A third one narrows a page's grid
// with the fields' "-" and finds the saved blocks on cells of their own.
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <csignal>
#include <functional>

#include "app/tests/endtoend/driver.h"
#include "app/tests/helper_stagetree.h"
#include "common/testsupport.h"

using tesyra::test::readFile;
using tesyra::test::readJsonObject;

namespace {

// What the driver clicks, found by the programs' item locator.
const Item kSignInLogin = Item::named(QStringLiteral("loginTextArea"));
const Item kUpdateClose = Item::named(QStringLiteral("closeButton"));
const Item kAddAction = Item::named(QStringLiteral("addAction"));
const Item kCategoryBox = Item::named(QStringLiteral("topicCategoryBox"));
const Item kFirstCategoryRow = Item::text(QStringLiteral("Science"));
const Item kDialogOk = Item::text(QStringLiteral("OK"));
const Item kAddText = Item::text(QStringLiteral("+ Text"));
const Item kAddQuiz = Item::text(QStringLiteral("+ Quiz"));
const Item kAddInputText = Item::text(QStringLiteral("+ Input text"));
// The grid's fields; their "-" is at the left end.
const Item kColumnBox = Item::named(QStringLiteral("columnBox"));
const Item kRowBox = Item::named(QStringLiteral("rowBox"));
// The selected block's edit button.
const Item kCellEdit = Item::named(QStringLiteral("editButton"));
const Item kTextArea = Item::named(QStringLiteral("richTextArea"));
const Item kEditorOk = Item::named(QStringLiteral("applyButton"));
const Item kQuestionField = Item::named(QStringLiteral("questionField"));
const Item kFirstChoice = Item::named(QStringLiteral("choiceField_0"));
const Item kSecondChoice = Item::named(QStringLiteral("choiceField_1"));
const Item kFirstChoiceTick = Item::named(QStringLiteral("choiceRight_0"));
const Item kSecondChoiceTick = Item::named(QStringLiteral("choiceRight_1"));
const Item kCloudAction = Item::named(QStringLiteral("managerAction"));
const Item kLocalTab = Item::named(QStringLiteral("localTab"));
const Item kLocalFirstTick = Item::named(QStringLiteral("localTopic_Birds"));
const Item kUploadButton = Item::named(QStringLiteral("uploadButton"));
const Item kCopyPage = Item::named(QStringLiteral("copyPageButton"));
const Item kSaveButton = Item::named(QStringLiteral("saveButton"));
const Item kVersionButton = Item::named(QStringLiteral("versionButton"));
const Item kNewVersion = Item::text(QStringLiteral("New version"));
const Item kSecondVersionButton = Item::text(QStringLiteral("Version 2 ▾"));
// A block of the page shown in the editor (none while a course is read).
const Item kBlockArea = Item::named(QStringLiteral("editArea"));
const Item kAddImage = Item::text(QStringLiteral("+ Image"));
const Item kAddVideo = Item::text(QStringLiteral("+ Video"));
const Item kChooseImage = Item::named(QStringLiteral("chooseImageButton"));
const Item kChooseVideo = Item::text(QStringLiteral("Choose a video"));
const Item kPageImageButton = Item::named(QStringLiteral("pageImageButton"));
const Item kPageBackground = Item::named(QStringLiteral("pageBackgroundImage"));
const Item kLoadAction = Item::named(QStringLiteral("loadAction"));
// Qt's own file dialog, the one of a plain X session: its file name field
// and its buttons.
const Item kDialogFileName = Item::named(QStringLiteral("fileNameEdit"));
const Item kDialogOpen = Item::text(QStringLiteral("Open"));
const Item kDialogCancel = Item::text(QStringLiteral("Cancel"));

// Areas of the designer's window (900 x 800 at the top left of a display
// without window manager) that show what the test waits for.
const QRect kSignInTitle(340, 320, 220, 14); // "Please use your credentials to login"
const QRect kSignInArea(150, 200, 600, 400);
const QRect kDialogArea(90, 50, 720, 700);
const QRect kUpdateText(214, 382, 140, 16); // "Tesyra is up to date."
const QRect kEmptyCard(270, 470, 360, 90); // "Click to add first topic"
const QRect kDialogTitle(194, 185, 100, 16); // "Add topic"
const QRect kTextAction(376, 125, 46, 14); // "+ TEXT"
// The columns of the top-row blocks, where the selected block's buttons show.
const QPair<int, int> kFirstColumn(200, 437);
const QPair<int, int> kSecondColumn(437, 664);
const QPair<int, int> kThirdColumn(664, 891);
const QRect kTextEditorTitle(102, 198, 100, 16); // "Block text"
const QRect kQuizEditorTitle(102, 64, 100, 16); // "Block quiz"
const QRect kFirstCardTitle(29, 80, 60, 16);
const QRect kServerList(60, 147, 110, 16); // "Farm animals"
const QRect kServerSignInTitle(340, 346, 220, 14); // the service's sign-in: "Please use your credentials to login"
const QRect kLocalFirstRow(50, 118, 60, 16); // "Birds"
const QPoint kUploadButtonFace(590, 120);
const QColor kUploadBlue(0x21, 0x96, 0xf3);

// The learner's items and areas, as in its own end-to-end test.
const Item kLeaRow = Item::named(QStringLiteral("kidRow_Léa"));
const Item kDownloadAction = Item::named(QStringLiteral("downloadAction"));
const Item kLoginField = Item::named(QStringLiteral("loginTextArea"));
const Item kChosenAction = Item::named(QStringLiteral("chosenTopicsAction"));
const Item kDownloadButton = Item::named(QStringLiteral("downloadButton"));
const Item kLearnerBack = Item::named(QStringLiteral("appBarLeftButton"));
const Item kServerFirstRow = Item::named(QStringLiteral("serviceTopic_Birds"));
const Item kNewTopicRow = Item::named(QStringLiteral("topicRow_Birds"));
const Item kKidFeathers = Item::text(QStringLiteral("Feathers"));
const Item kPickerFirst = Item::text(QStringLiteral("Version 1"));
const Item kPickerSecond = Item::text(QStringLiteral("Version 2"));
const QRect kFirstTopicTitle(115, 205, 100, 20);
const QRect kListArea(0, 140, 900, 400);
const QRect kLoginTitle(340, 305, 220, 16);
const QRect kServerTopicArea(0, 100, 900, 400);
const QRect kChosenIcon(716, 8, 30, 30);
const QRect kChosenText(560, 65, 150, 30);
const QRect kServerFirstTitle(60, 108, 50, 18); // administration: "Birds"
const QRect kPageArea(0, 60, 900, 680);
const QRect kKidText(4, 150, 115, 14); // the page: "Birds have feathers."
const QRect kKidQuestion(305, 152, 125, 16); // "What covers a bird?"

const QString kTopicName = QStringLiteral("Birds");
const QString kText = QStringLiteral("Birds have feathers.");
const QString kQuestion = QStringLiteral("What covers a bird?");

// The service's current data (GET /__control/data).
QJsonObject serviceData(const QString& url)
{
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url + QStringLiteral("/__control/data"))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    delete reply;
    return answer.value(QStringLiteral("data")).toObject();
}

QJsonObject findByName(const QJsonArray& list, const QString& name)
{
    for (const QJsonValue& value : list)
        if (value.toObject().value(QStringLiteral("name")).toString() == name)
            return value.toObject();
    return QJsonObject();
}

// Every JSON document of a course archive, one after the other.
QString archiveDocuments(const QByteArray& archive)
{
    QByteArray bytes = archive;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        return QString();
    QString documents;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (!zip.getCurrentFileName().endsWith(QLatin1String(".json")))
            continue;
        QuaZipFile file(&zip);
        if (file.open(QIODevice::ReadOnly))
            documents += QString::fromUtf8(file.readAll());
    }
    zip.close();
    return documents;
}

// One file of a course archive on disk; empty when it cannot be read.
// Flips a byte in the middle of the stored bytes of the archive's
// "data.json": its checksum no longer matches what it holds.
bool damageDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const auto number = [&](int at, int size) {
        quint32 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | quint8(bytes.at(at + i));
        return value;
    };
    const QByteArray signature("PK\x03\x04");
    for (int at = bytes.indexOf(signature); at >= 0 && at + 30 <= bytes.size(); at = bytes.indexOf(signature, at + 4)) {
        const int nameLength = int(number(at + 26, 2));
        const int start = at + 30 + nameLength + int(number(at + 28, 2));
        const qint64 stored = number(at + 18, 4);
        if (bytes.mid(at + 30, nameLength) != "data.json")
            continue;
        if (stored < 1 || start + stored > bytes.size())
            return false;
        const int middle = start + int(stored / 2);
        bytes[middle] = char(bytes.at(middle) ^ 0xff);
        return file.seek(0) && file.write(bytes) == bytes.size();
    }
    return false;
}

QByteArray archiveFile(const QString& path, const QString& name)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return QByteArray();
    QByteArray bytes;
    if (zip.setCurrentFile(name)) {
        QuaZipFile file(&zip);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    zip.close();
    return bytes;
}

// The page counts of the course archives in folder, by file name.
QMap<QString, int> archivePages(const QString& folder)
{
    QMap<QString, int> pages;
    for (const QFileInfo& file : QDir(folder).entryInfoList({ QStringLiteral("*.zip") }, QDir::Files)) {
        const QJsonObject data =
            QJsonDocument::fromJson(archiveFile(file.filePath(), QStringLiteral("data.json"))).object();
        pages.insert(file.fileName(), data.value(QStringLiteral("pages")).toArray().size());
    }
    return pages;
}

QJsonObject blockOf(const QJsonObject& page, const QString& type)
{
    for (const QJsonValue& value : page.value(QStringLiteral("blocks")).toArray())
        if (value.toObject().value(QStringLiteral("type")).toString() == type)
            return value.toObject();
    return QJsonObject();
}

// The names of the files a course archive holds.
QStringList archiveEntries(const QString& path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return QStringList();
    const QStringList names = zip.getFileNameList();
    zip.close();
    return names;
}

// Whether one of names ends with "/" + file (or is file).
bool holdsFile(const QStringList& names, const QString& file)
{
    for (const QString& name : names)
        if (name == file || name.endsWith(QLatin1Char('/') + file))
            return true;
    return false;
}

// A picture of one colour, written as a PNG file.
bool writePicture(const QString& path, const QColor& colour)
{
    QImage picture(240, 180, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(path, "PNG");
}

// The first row of area whose ink reads as text, searched from the top; -1 if none.
int firstInkRow(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        if (inkIn(image, QRect(area.left(), y, area.width(), 1)) > 8)
            return y;
    return -1;
}

} // namespace

class DesignerToLearner : public QObject
{
    Q_OBJECT

private:
    QString m_tool;
    QTemporaryDir m_folder;
    QProcess m_server;
    QString m_url;
    // The learner's demo home, made once.
    QString m_demo;

    bool layOut(StageTree& tree, const QString& name, const QString& program)
    {
        return tree.make(m_folder.path() + QLatin1Char('/') + name, stageDir() + QStringLiteral("/bin/") + program)
               && QProcess::execute(m_tool, { QStringLiteral("url"), tree.root, m_url }) == 0;
    }

    // Waits until area shows ink, for a page or a dialog that comes late.
    // Waits until the selected block's pencil shows in column (its left and
    // right edges in the window): the block is there and selected.
    static bool waitForPencilIn(Driver& driver, const QPair<int, int>& column, int timeoutMs = 60000)
    {
        return waitUntil(
            [&] {
                const QRect pencil = driver.find(kCellEdit);
                return !pencil.isEmpty() && pencil.center().x() > column.first && pencil.center().x() < column.second;
            },
            timeoutMs, 200);
    }

    // Waits until the program shows item (the page's texts are drawn at the
    // learner's scale, too small to count their ink).
    static bool waitFor(Driver& driver, const Item& item, int timeoutMs = 60000)
    {
        return waitUntil([&] { return !driver.find(item).isEmpty(); }, timeoutMs, 200);
    }

    // Clicks the category box's arrow, at its right end, until its list
    // shows.
    static bool openCategoryList(Driver& driver)
    {
        return waitUntil(
            [&] {
                const QRect box = driver.waitFor(kCategoryBox, 15000);
                if (!box.isEmpty())
                    driver.click(QPoint(box.right() - box.height() / 2, box.center().y()));
                return !driver.waitFor(kFirstCategoryRow, 15000).isEmpty();
            },
            120000, 0);
    }

    // Clicks the selected block's pencil until its editor shows shown.
    static bool openBlockEditor(Driver& driver, const Item& shown)
    {
        return waitUntil(
            [&] {
                driver.clickItem(kCellEdit, 10000);
                return !driver.waitFor(shown, 10000).isEmpty();
            },
            120000, 0);
    }

    static bool waitForInk(Driver& driver, const QRect& area, int timeoutMs = 60000)
    {
        return waitUntil([&] { return inkIn(driver.grab(), area) > 20; }, timeoutMs, 200);
    }

    // Clicks at until area shows ink: a click that comes before the page
    // takes it is made again. Only for clicks that are harmless twice.
    static bool clickUntilInk(Driver& driver, const Item& item, const QRect& area, int timeoutMs = 120000)
    {
        return waitUntil(
            [&] {
                driver.clickItem(item, 15000);
                return waitForInk(driver, area, 15000);
            },
            timeoutMs, 0);
    }

    // Types the account into the sign-in view (fields emptied first) and
    // sends it; again while the service refuses what arrived, as when
    // typing starts before the opening view takes keys.
    static bool signIn(Driver& driver, const Item& loginField, const QString& mail, const QString& password,
                       const QString& signedInLine)
    {
        if (!waitUntil([&] { return settled(driver, kSignInArea); }, 60000))
            return false;
        bool signedIn = false;
        for (int attempt = 0; attempt < 3 && !signedIn; ++attempt) {
            const int from = driver.mark();
            if (!driver.clickItem(loginField))
                return false;
            driver.key(QStringLiteral("ctrl+a"));
            driver.type(mail);
            driver.key(QStringLiteral("Tab"));
            driver.key(QStringLiteral("ctrl+a"));
            driver.type(password);
            driver.key(QStringLiteral("Return"));
            if (!waitUntil(
                    [&] {
                        const QString log = driver.log().mid(from);
                        signedIn = log.contains(signedInLine);
                        return signedIn || log.contains(QStringLiteral("Wrong e-mail or password"))
                               || !driver.running();
                    },
                    120000))
                return false;
        }
        return signedIn;
    }

    // A fresh author's designer, signed in, on its workspace.
    bool startSignedIn(Driver& designer, StageTree& author)
    {
        if (!designer.start(author.program(), { QStringLiteral("-p") }) || !designer.waitForWindow(120000)
            || !waitForInk(designer, kSignInTitle, 120000))
            return false;
        const int at = designer.mark();
        if (!signIn(designer, kSignInLogin, QStringLiteral("author@demo.test"), QStringLiteral("Demo-Author-2"),
                    QStringLiteral("Current user changed => 2"))
            || designer.waitForLog(QStringLiteral("Refresh home page in"), at, 60000) < 0)
            return false;
        // Every sign-in checks for an update; the answer is a dialog.
        if (!waitForInk(designer, kUpdateText) || !designer.clickItem(kUpdateClose))
            return false;
        designer.moveAway();
        return waitUntil([&] { return inkIn(designer.grab(), kUpdateText) == 0; }, 30000);
    }

    // Picks file in the file dialog that open() shows, as an author does:
    // first closed with Cancel, then the path typed into its file name field
    // and Open pressed. Neither close ends the designer. False, with a
    // screenshot named after shot, when a step does not come.
    static bool pickInDialog(Driver& designer, const std::function<void()>& open, const QString& file,
                             const QString& shot)
    {
        for (const bool cancel : { true, false }) {
            open();
            if (designer.waitFor(kDialogFileName, 60000).isEmpty()) {
                designer.screenshot(shot + QStringLiteral("-no-dialog"));
                return false;
            }
            if (!cancel) {
                designer.clickItem(kDialogFileName);
                designer.keyToFocus(QStringLiteral("ctrl+a"));
                designer.type(file);
                designer.screenshot(shot);
            }
            // A click that only closes the name field's completion list is
            // made again.
            const bool closed = waitUntil(
                [&] {
                    designer.clickItem(cancel ? kDialogCancel : kDialogOpen, 10000);
                    return waitUntil([&] { return designer.find(kDialogFileName).isEmpty(); }, 5000);
                },
                60000, 0);
            if (!closed || !designer.running()) {
                designer.screenshot(shot + QStringLiteral("-not-closed"));
                return false;
            }
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        // A plain X session: no desktop whose theme brings a file dialog of
        // its own, so Qt's file dialog shows, as for most users of such a
        // session.
        qunsetenv("QT_QPA_PLATFORMTHEME");
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");
        m_tool = QStringLiteral(TESYRA_DEMO_TOOL);
        QVERIFY(QFileInfo(m_tool).isExecutable());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool is not installed");
        Driver::setShotFolder(qEnvironmentVariable("TESYRA_BINARY_DIR")
                              + QStringLiteral("/test-shots/designertolearner"));
        QVERIFY(m_folder.isValid());

        // The service's seed and the school's demo home are made side by
        // side; the school's tree gets a copy of the home.
        const QString seed = m_folder.path() + QStringLiteral("/seed.json");
        m_demo = m_folder.path() + QStringLiteral("/demo");
        QVERIFY(QDir().mkpath(m_demo));
        QProcess seeding;
        QProcess home;
        seeding.setProcessChannelMode(QProcess::ForwardedChannels);
        home.setProcessChannelMode(QProcess::ForwardedChannels);
        seeding.start(m_tool, { QStringLiteral("seed"), seed });
        home.start(m_tool, { QStringLiteral("home"), m_demo });
        QVERIFY(seeding.waitForFinished(240000));
        QVERIFY(home.waitForFinished(240000));
        QCOMPARE(seeding.exitStatus(), QProcess::NormalExit);
        QCOMPARE(seeding.exitCode(), 0);
        QCOMPARE(home.exitStatus(), QProcess::NormalExit);
        QCOMPARE(home.exitCode(), 0);
        m_url = startDemoService(m_server, seed);
        QVERIFY(m_url.startsWith(QLatin1String("http://127.0.0.1:")));
    }

    void cleanupTestCase() { stopDemoService(m_server); }

    void authorBuildsTopicKidAnswers()
    {
        // The author's designer: a fresh portable home, the default model
        // with the service's categories.
        StageTree author;
        QVERIFY(layOut(author, QStringLiteral("author"), QStringLiteral("tesyra-designer")));
        QCOMPARE(QProcess::execute(
                     m_tool, { QStringLiteral("defaults"), author.root + QStringLiteral("/data/tesyra_default.dat") }),
                 0);

        Driver designer;
        QVERIFY(designer.start(author.program(), { QStringLiteral("-p") }));
        QVERIFY2(designer.waitForWindow(120000), qPrintable(designer.log()));
        VERIFY_OR_SHOT(waitForInk(designer, kSignInTitle, 120000), designer, "author-no-signin");
        designer.screenshot(QStringLiteral("author-01-signin"));

        int at = designer.mark();
        QVERIFY2(signIn(designer, kSignInLogin, QStringLiteral("author@demo.test"), QStringLiteral("Demo-Author-2"),
                        QStringLiteral("Current user changed => 2")),
                 qPrintable(designer.log()));
        QVERIFY2(designer.waitForLog(QStringLiteral("Refresh home page in"), at, 60000) >= 0,
                 qPrintable(designer.log()));
        // Every sign-in checks for an update; the answer is a dialog.
        VERIFY_OR_SHOT(waitForInk(designer, kUpdateText), designer, "author-no-update-answer");
        VERIFY_OR_SHOT(designer.clickItem(kUpdateClose), designer, "author-no-update-close");
        designer.moveAway();
        VERIFY_OR_SHOT(waitUntil([&] { return inkIn(designer.grab(), kUpdateText) == 0; }, 30000), designer,
                       "author-update-stays");
        designer.screenshot(QStringLiteral("author-02-workspace"));

        // A new topic, filed under one of the categories on offer.
        VERIFY_OR_SHOT(clickUntilInk(designer, kAddAction, kDialogTitle), designer, "author-no-topic-dialog");
        VERIFY_OR_SHOT(waitUntil([&] { return settled(designer, kDialogArea); }, 60000), designer,
                       "author-dialog-moving");
        designer.type(kTopicName);
        // The box takes text; its arrow, at the right end, opens the list.
        VERIFY_OR_SHOT(openCategoryList(designer), designer, "author-no-categories");
        designer.screenshot(QStringLiteral("author-03-categories"));
        VERIFY_OR_SHOT(designer.clickItem(kFirstCategoryRow), designer, "author-no-category-row");
        designer.screenshot(QStringLiteral("author-04-topic-dialog"));
        VERIFY_OR_SHOT(clickUntilInk(designer, kDialogOk, kTextAction), designer, "author-no-editor");
        designer.screenshot(QStringLiteral("author-05-editor"));

        // A text block, written in its editor.
        VERIFY_OR_SHOT(designer.clickItem(kAddText), designer, "author-no-add-text");
        VERIFY_OR_SHOT(waitForPencilIn(designer, kFirstColumn), designer, "author-no-text-block");
        VERIFY_OR_SHOT(clickUntilInk(designer, kCellEdit, kTextEditorTitle), designer, "author-no-text-editor");
        VERIFY_OR_SHOT(waitUntil([&] { return settled(designer, kDialogArea); }, 60000), designer,
                       "author-editor-moving");
        VERIFY_OR_SHOT(designer.clickItem(kTextArea), designer, "author-no-text-area");
        designer.type(kText);
        designer.screenshot(QStringLiteral("author-06-text-editor"));
        VERIFY_OR_SHOT(designer.clickItem(kEditorOk), designer, "author-no-text-ok");
        designer.moveAway();
        VERIFY_OR_SHOT(waitFor(designer, Item::containing(kText)), designer, "author-no-text");

        // A quiz block: question, two choices, the second one right.
        VERIFY_OR_SHOT(designer.clickItem(kAddQuiz), designer, "author-no-add-quiz");
        VERIFY_OR_SHOT(waitForPencilIn(designer, kSecondColumn), designer, "author-no-quiz-block");
        VERIFY_OR_SHOT(clickUntilInk(designer, kCellEdit, kQuizEditorTitle), designer, "author-no-quiz-editor");
        VERIFY_OR_SHOT(waitUntil([&] { return settled(designer, kDialogArea); }, 60000), designer,
                       "author-quiz-moving");
        for (const auto& field :
             { std::make_pair(kQuestionField, kQuestion), std::make_pair(kFirstChoice, QStringLiteral("Fur")),
               std::make_pair(kSecondChoice, QStringLiteral("Feathers")) }) {
            QVERIFY(designer.clickItem(field.first));
            designer.key(QStringLiteral("ctrl+a"));
            designer.type(field.second);
        }
        VERIFY_OR_SHOT(designer.clickItem(kFirstChoiceTick), designer, "author-no-first-tick");
        VERIFY_OR_SHOT(designer.clickItem(kSecondChoiceTick), designer, "author-no-second-tick");
        designer.screenshot(QStringLiteral("author-07-quiz-editor"));
        VERIFY_OR_SHOT(designer.clickItem(kEditorOk), designer, "author-no-quiz-ok");
        designer.moveAway();
        VERIFY_OR_SHOT(waitFor(designer, Item::containing(QStringLiteral("Feathers"))), designer, "author-no-quiz");
        designer.screenshot(QStringLiteral("author-08-page"));

        // The page copied with its button and pasted with the keys: two
        // pages, both in the archive once saved.
        const QString authorHome = author.root + QStringLiteral("/.tesyra/backup/author@demo.test");
        VERIFY_OR_SHOT(designer.clickItem(kCopyPage), designer, "author-no-copy-page");
        designer.key(QStringLiteral("ctrl+v"));
        designer.moveAway();
        designer.screenshot(QStringLiteral("author-08b-pasted"));
        VERIFY_OR_SHOT(designer.clickItem(kSaveButton), designer, "author-no-save");
        VERIFY_OR_SHOT(waitUntil([&] { return archivePages(authorHome).values() == QList<int> { 2 }; }, 60000),
                       designer, "author-not-two-pages");
        // Each page has a picture of its own, drawn as a kid sees it: the
        // pasted page does not take the copied page's file, and an empty cell
        // of a page without colour is white.
        {
            const QString archive = authorHome + QLatin1Char('/') + archivePages(authorHome).firstKey();
            const QJsonArray pages = QJsonDocument::fromJson(archiveFile(archive, QStringLiteral("data.json")))
                                         .object()
                                         .value(QStringLiteral("pages"))
                                         .toArray();
            QStringList names;
            for (const QJsonValue& page : pages) {
                const QString name = page.toObject().value(QStringLiteral("preview")).toString();
                const QImage picture = QImage::fromData(archiveFile(archive, QStringLiteral("preview/") + name));
                QVERIFY2(!picture.isNull(), qPrintable(QStringLiteral("no picture ") + name));
                const QColor cell = picture.pixelColor(picture.width() * 5 / 6, picture.height() * 5 / 6);
                QVERIFY2(qMin(cell.red(), qMin(cell.green(), cell.blue())) > 240, qPrintable(cell.name()));
                names.append(name);
            }
            QCOMPARE(names.size(), 2);
            QVERIFY2(names.at(0) != names.at(1), qPrintable(names.join(QLatin1Char(' '))));
        }

        // A second version, a copy of the first, saved.
        QString firstArchive = archivePages(authorHome).firstKey();
        VERIFY_OR_SHOT(designer.clickItem(kVersionButton), designer, "author-no-version-button");
        designer.screenshot(QStringLiteral("author-08c-version-menu"));
        VERIFY_OR_SHOT(designer.clickItem(kNewVersion), designer, "author-no-new-version");
        VERIFY_OR_SHOT(!designer.waitFor(kSecondVersionButton, 60000).isEmpty(), designer, "author-no-second-version");
        // The keys go to the editor once the menu is gone and the course
        // read: its first page's blocks are back.
        VERIFY_OR_SHOT(waitUntil([&] { return designer.find(kNewVersion).isEmpty(); }, 30000), designer,
                       "author-version-menu-not-closed");
        VERIFY_OR_SHOT(!designer.waitFor(kBlockArea, 60000).isEmpty(), designer, "author-second-version-not-shown");
        designer.moveAway();
        designer.screenshot(QStringLiteral("author-08d-second-version"));
        VERIFY_OR_SHOT(waitUntil([&] { return archivePages(authorHome).size() == 2; }, 60000), designer,
                       "author-no-second-archive");
        QCOMPARE(archivePages(authorHome).values(), (QList<int> { 2, 2 }));
        QVERIFY(archivePages(authorHome).contains(firstArchive));

        // The page pasted again in the second version, and the window
        // closed with it not saved: the designer writes the course archive
        // and the author's model before it ends.
        designer.key(QStringLiteral("ctrl+v"));
        VERIFY_OR_SHOT(!designer.waitFor(Item::containing(QStringLiteral("Birds *")), 30000).isEmpty(), designer,
                       "author-second-paste-not-modified");
        COMPARE_CLOSED(designer);
        QMap<QString, int> expected = { { firstArchive, 2 } };
        for (const QString& name : archivePages(authorHome).keys())
            if (name != firstArchive)
                expected.insert(name, 3);
        QCOMPARE(archivePages(authorHome), expected);
        QString written;
        for (const QFileInfo& file : QDir(authorHome).entryInfoList({ QStringLiteral("*.zip") }, QDir::Files)) {
            QFile archive(file.filePath());
            if (archive.open(QIODevice::ReadOnly))
                written += archiveDocuments(archive.readAll());
        }
        QVERIFY2(written.contains(kText) && written.contains(kQuestion), qPrintable(written.left(2000)));
        QVERIFY(readFile(authorHome + QStringLiteral("/tesyra.dat")).contains(kTopicName.toUtf8()));

        // Reopened: the topic is on the workspace, and is uploaded from the
        // server topic manager's "On this computer" tab.
        Driver reopened;
        QVERIFY(reopened.start(author.program(), { QStringLiteral("-p") }));
        QVERIFY2(reopened.waitForWindow(120000), qPrintable(reopened.log()));
        VERIFY_OR_SHOT(waitForInk(reopened, kSignInTitle, 120000), reopened, "author-no-second-signin");
        at = reopened.mark();
        QVERIFY2(signIn(reopened, kSignInLogin, QStringLiteral("author@demo.test"), QStringLiteral("Demo-Author-2"),
                        QStringLiteral("Current user changed => 2")),
                 qPrintable(reopened.log()));
        QVERIFY2(reopened.waitForLog(QStringLiteral("Refresh home page in"), at, 60000) >= 0,
                 qPrintable(reopened.log()));
        VERIFY_OR_SHOT(waitForInk(reopened, kUpdateText), reopened, "author-no-second-update-answer");
        VERIFY_OR_SHOT(reopened.clickItem(kUpdateClose), reopened, "author-no-update-close");
        reopened.moveAway();
        VERIFY_OR_SHOT(waitUntil([&] { return inkIn(reopened.grab(), kUpdateText) == 0; }, 30000), reopened,
                       "author-second-update-stays");
        VERIFY_OR_SHOT(waitForInk(reopened, kFirstCardTitle), reopened, "author-no-topic-card");
        reopened.screenshot(QStringLiteral("author-09-workspace"));

        // Signed in on this computer only, the author is asked for the
        // service's sign-in, the password still in its field.
        VERIFY_OR_SHOT(reopened.clickItem(kCloudAction), reopened, "author-no-cloud-action");
        VERIFY_OR_SHOT(waitUntil(
                           [&] {
                               const QImage shot = reopened.grab();
                               return inkIn(shot, kServerSignInTitle) > 20 || inkIn(shot, kServerList) > 20;
                           },
                           60000),
                       reopened, "author-no-cloud-signin");
        if (inkIn(reopened.grab(), kServerList) <= 20) {
            reopened.screenshot(QStringLiteral("author-09b-cloud-signin"));
            at = reopened.mark();
            reopened.key(QStringLiteral("Return"));
            // The sign-in checks for an update again, without saying once
            // more that there is none.
            QVERIFY2(reopened.waitForLog(QStringLiteral("Current version is"), at, 60000) >= 0,
                     qPrintable(reopened.log()));
            VERIFY_OR_SHOT(waitForInk(reopened, kServerList), reopened, "author-no-server-list");
            VERIFY_OR_SHOT(inkIn(reopened.grab(), kUpdateText) == 0, reopened, "author-third-update-answer");
        }
        VERIFY_OR_SHOT(waitForInk(reopened, kServerList), reopened, "author-no-cloud");
        VERIFY_OR_SHOT(clickUntilInk(reopened, kLocalTab, kLocalFirstRow), reopened, "author-no-local-topics");
        VERIFY_OR_SHOT(reopened.clickItem(kLocalFirstTick), reopened, "author-no-local-row");
        VERIFY_OR_SHOT(waitUntil([&] { return colourNear(reopened.grab(), kUploadButtonFace, kUploadBlue); }, 30000),
                       reopened, "author-no-upload-button");
        reopened.screenshot(QStringLiteral("author-10-upload"));
        at = reopened.mark();
        VERIFY_OR_SHOT(reopened.clickItem(kUploadButton), reopened, "author-no-upload");
        QVERIFY2(reopened.waitForLog(QStringLiteral("Upload 1 topic(s) in"), at, 60000) >= 0,
                 qPrintable(reopened.log()));
        reopened.moveAway();
        reopened.screenshot(QStringLiteral("author-11-uploaded"));
        COMPARE_CLOSED(reopened);

        // On the service: the topic, by the author, in the chosen category,
        // with two courses whose archives hold the page.
        const QJsonObject data = serviceData(m_url);
        const QJsonObject topic = findByName(data.value(QStringLiteral("topics")).toArray(), kTopicName);
        QVERIFY2(!topic.isEmpty(), QJsonDocument(data.value(QStringLiteral("topics")).toArray()).toJson().constData());
        QCOMPARE(topic.value(QStringLiteral("categoryId")).toInt(), 1);
        QCOMPARE(topic.value(QStringLiteral("authorId")).toInt(), 2);
        QMap<int, QString> packages;
        for (const QJsonValue& value : data.value(QStringLiteral("courses")).toArray()) {
            const QJsonObject course = value.toObject();
            if (course.value(QStringLiteral("topicId")).toInt() != topic.value(QStringLiteral("id")).toInt())
                continue;
            const QString documents = archiveDocuments(
                QByteArray::fromBase64(course.value(QStringLiteral("archiveBase64")).toString().toLatin1()));
            QVERIFY2(documents.contains(kText), qPrintable(documents.left(2000)));
            QVERIFY(documents.contains(kQuestion));
            packages.insert(course.value(QStringLiteral("version")).toInt(),
                            course.value(QStringLiteral("package")).toString());
        }
        QCOMPARE(packages.keys(), (QList<int> { 1, 2 }));
        QVERIFY(!packages.value(1).isEmpty() && packages.value(1) != packages.value(2));
        const QString package = packages.value(1);

        // The learner: an adult downloads the topic for the kids.
        StageTree school;
        QVERIFY(layOut(school, QStringLiteral("school"), QStringLiteral("tesyra")));
        // cp -a keeps the private modes of the home's folders and files.
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-a"), m_demo + QStringLiteral("/.tesyra"),
                                                           school.root + QStringLiteral("/.tesyra") }),
                 0);
        QCOMPARE(QProcess::execute(m_tool, { QStringLiteral("url"), school.root, m_url }), 0);
        Driver learner;
        QVERIFY(learner.start(school.program(), { QStringLiteral("-p") }));
        QVERIFY2(learner.waitForWindow(120000), qPrintable(learner.log()));
        VERIFY_OR_SHOT(!learner.waitFor(kLeaRow, 120000).isEmpty(), learner, "learner-no-home");
        at = learner.mark();
        VERIFY_OR_SHOT(learner.retryUntilLog([&] { learner.clickItem(kLeaRow, 10000); },
                                             QStringLiteral("Open student in"), at, 10000, 60000)
                           >= 0,
                       learner, "learner-no-kid-opened");
        learner.moveAway();
        VERIFY_OR_SHOT(
            waitUntil([&] { return inkIn(learner.grab(), kFirstTopicTitle) > 30 && settled(learner, kListArea); },
                      60000),
            learner, "learner-no-topics");
        VERIFY_OR_SHOT(clickUntilInk(learner, kDownloadAction, kLoginTitle), learner, "learner-no-signin");
        QVERIFY2(signIn(learner, kLoginField, QStringLiteral("teacher@demo.test"), QStringLiteral("Demo-Teacher-1"),
                        QStringLiteral("Current user changed => 1")),
                 qPrintable(learner.log()));
        learner.moveAway();
        // The topics not on the machine yet: "First words" and the new one,
        // once the sign-in view has closed (its transition, drawn slowly
        // on a busy machine, may look at rest over the page).
        VERIFY_OR_SHOT(waitUntil(
                           [&] {
                               return learner.find(kLoginField).isEmpty()
                                      && firstInkRow(learner.grab(), kServerTopicArea) >= 0
                                      && settled(learner, kServerTopicArea);
                           },
                           60000),
                       learner, "learner-no-service-topics");
        learner.screenshot(QStringLiteral("learner-01-admin"));

        // The newest topic comes first: click until it is chosen (the list
        // may be filled again when the first click comes).
        const auto chosen = [&] { return limeIn(learner.grab(), kChosenIcon) > 10; };
        VERIFY_OR_SHOT(inkIn(learner.grab(), kServerFirstTitle) > 20, learner, "learner-no-new-topic");
        VERIFY_OR_SHOT(waitUntil(
                           [&] {
                               learner.clickItem(kServerFirstRow, 8000);
                               return waitUntil(chosen, 8000, 200);
                           },
                           60000, 0),
                       learner, "learner-not-chosen");
        VERIFY_OR_SHOT(learner.clickItem(kChosenAction), learner, "learner-no-chosen-action");
        VERIFY_OR_SHOT(waitForInk(learner, kChosenText, 30000), learner, "learner-nothing-chosen");
        at = learner.mark();
        VERIFY_OR_SHOT(learner.clickItem(kDownloadButton), learner, "learner-no-download-button");
        const QString home = school.root + QStringLiteral("/.tesyra/backup/default");
        for (const QString& each : packages) {
            QVERIFY2(learner.waitForLog(QStringLiteral("Download package %1 in").arg(each), at, 120000) >= 0,
                     qPrintable(learner.log()));
            QVERIFY(waitUntil(
                [&] { return QFileInfo(home + QLatin1Char('/') + each + QStringLiteral(".zip")).size() > 0; }, 30000));
        }
        QVERIFY(waitUntil([&] { return readFile(home + QStringLiteral("/tesyra.dat")).contains(kTopicName.toUtf8()); },
                          30000));
        learner.screenshot(QStringLiteral("learner-02-downloaded"));

        // The kid opens it from the topic list, reads, ticks the right choice
        // and leaves.
        VERIFY_OR_SHOT(learner.clickItem(kLearnerBack), learner, "learner-no-back");
        learner.moveAway();
        VERIFY_OR_SHOT(
            waitUntil([&] { return inkIn(learner.grab(), kFirstTopicTitle) > 30 && settled(learner, kListArea); },
                      60000),
            learner, "learner-no-topic-list");
        learner.screenshot(QStringLiteral("learner-03-topics"));
        // Two versions: the kid is asked which one, and takes the first.
        VERIFY_OR_SHOT(waitUntil(
                           [&] {
                               learner.clickItem(kNewTopicRow, 8000);
                               return !learner.waitFor(kPickerFirst, 8000).isEmpty();
                           },
                           60000, 0),
                       learner, "learner-no-version-picker");
        VERIFY_OR_SHOT(!learner.waitFor(kPickerSecond, 30000).isEmpty(), learner, "learner-no-second-version");
        QVERIFY(learner.find(Item::text(QStringLiteral("Version 3"))).isEmpty());
        learner.moveAway();
        learner.screenshot(QStringLiteral("learner-03b-versions"));
        at = learner.mark();
        VERIFY_OR_SHOT(learner.clickItem(kPickerFirst), learner, "learner-no-version-row");
        // The course and its first page, in either order.
        QVERIFY2(learner.waitForLog(QStringLiteral("Load %1 in").arg(package), at, 120000) >= 0,
                 qPrintable(learner.log()));
        VERIFY_OR_SHOT(learner.waitForLog(QStringLiteral("Load page "), at, 60000) >= 0, learner,
                       "learner-page-not-loaded");
        learner.moveAway();
        // The picker closes with a transition, which a busy machine may
        // draw slowly enough to look at rest: the page once it is gone.
        VERIFY_OR_SHOT(waitUntil(
                           [&] {
                               return learner.find(kPickerFirst).isEmpty() && settled(learner, kPageArea)
                                      && inkIn(learner.grab(), kPageArea) > 200;
                           },
                           60000),
                       learner, "learner-no-page");
        learner.screenshot(QStringLiteral("learner-04-page"));
        QVERIFY(inkIn(learner.grab(), kKidText) > 30);
        QVERIFY(inkIn(learner.grab(), kKidQuestion) > 30);

        VERIFY_OR_SHOT(learner.clickItem(kKidFeathers), learner, "learner-no-feathers");
        learner.screenshot(QStringLiteral("learner-05-ticked"));
        at = learner.mark();
        VERIFY_OR_SHOT(learner.clickItem(kLearnerBack), learner, "learner-no-back-from-page");
        QVERIFY2(learner.waitForLog(QStringLiteral("Save package json in"), at, 60000) >= 0, qPrintable(learner.log()));
        learner.moveAway();
        learner.screenshot(QStringLiteral("learner-06-back"));
        COMPARE_CLOSED(learner);

        // The kid's result file holds the tick on the right choice.
        const QJsonObject results = readJsonObject(school.root + QStringLiteral("/.tesyra/backup/student_1/") + package
                                                   + QStringLiteral(".json"));
        const QJsonArray pages = results.value(QStringLiteral("pages")).toArray();
        QCOMPARE(pages.size(), 2);
        const QJsonObject page = pages.at(0).toObject();
        QVERIFY(page.value(QStringLiteral("seen")).toBool());
        const QJsonObject quiz = blockOf(page, QStringLiteral("quiz"));
        const QJsonArray ticks = quiz.value(QStringLiteral("checked")).toArray();
        QCOMPARE(ticks.size(), 2);
        QCOMPARE(ticks.at(0).toBool(), false);
        QCOMPARE(ticks.at(1).toBool(), true);
        QVERIFY(blockOf(page, QStringLiteral("text")).value(QStringLiteral("text")).toString().contains(kText));
    }

    // A picture, a page background, a video and a topic file chosen through
    // the file dialog: the designer stays after each close of the dialog
    // (Cancel or Open), the block and the page show the pictures, the saved
    // archive holds them; the video, not saved yet, is written at Ctrl+C;
    // a topic file loaded is named by the model at once.
    void authorPicksMediaThroughTheDialog()
    {
        StageTree author;
        QVERIFY(layOut(author, QStringLiteral("media"), QStringLiteral("tesyra-designer")));
        QCOMPARE(QProcess::execute(
                     m_tool, { QStringLiteral("defaults"), author.root + QStringLiteral("/data/tesyra_default.dat") }),
                 0);
        const QString media = m_folder.path() + QStringLiteral("/media");
        QVERIFY(QDir().mkpath(media));
        const QColor lava(0xff, 0x98, 0x00);
        const QColor sky(0x03, 0xa9, 0xf4);
        QVERIFY(writePicture(media + QStringLiteral("/lava.png"), lava));
        QVERIFY(writePicture(media + QStringLiteral("/sky.png"), sky));
        QVERIFY(QFile::copy(qEnvironmentVariable("TESYRA_SOURCE_DIR")
                                + QStringLiteral("/platform/qml/Tesyra/Gui/tests/data/videos/clip.ogv"),
                            media + QStringLiteral("/eruption.ogv")));
        // Random bytes named like a video.
        QVERIFY(QFile::copy(qEnvironmentVariable("TESYRA_SOURCE_DIR")
                                + QStringLiteral("/platform/qml/Tesyra/Gui/tests/data/refused/noise.ogv"),
                            media + QStringLiteral("/noise.ogv")));
        const QString authorHome = author.root + QStringLiteral("/.tesyra/backup/author@demo.test");

        Driver designer;
        QVERIFY2(startSignedIn(designer, author), qPrintable(designer.log()));
        VERIFY_OR_SHOT(clickUntilInk(designer, kAddAction, kDialogTitle), designer, "media-no-topic-dialog");
        VERIFY_OR_SHOT(waitUntil([&] { return settled(designer, kDialogArea); }, 60000), designer,
                       "media-dialog-moving");
        designer.type(QStringLiteral("Volcanoes"));
        VERIFY_OR_SHOT(openCategoryList(designer), designer, "media-no-categories");
        VERIFY_OR_SHOT(designer.clickItem(kFirstCategoryRow), designer, "media-no-category-row");
        VERIFY_OR_SHOT(clickUntilInk(designer, kDialogOk, kTextAction), designer, "media-no-editor");

        // An image block, its picture chosen in the dialog.
        VERIFY_OR_SHOT(designer.clickItem(kAddImage), designer, "media-no-add-image");
        VERIFY_OR_SHOT(waitForPencilIn(designer, kFirstColumn), designer, "media-no-image-block");
        VERIFY_OR_SHOT(openBlockEditor(designer, kChooseImage), designer, "media-no-image-editor");
        QVERIFY(pickInDialog(
            designer, [&] { designer.clickItem(kChooseImage); }, media + QStringLiteral("/lava.png"),
            QStringLiteral("media-01-image-dialog")));
        VERIFY_OR_SHOT(!designer.waitFor(Item::text(QStringLiteral("lava.png")), 30000).isEmpty(), designer,
                       "media-no-image-chosen");
        designer.screenshot(QStringLiteral("media-02-image-editor"));
        VERIFY_OR_SHOT(designer.clickItem(kEditorOk), designer, "media-no-image-ok");
        designer.moveAway();
        // The block shows the picture.
        VERIFY_OR_SHOT(waitUntil(
                           [&] {
                               const QRect block = designer.find(kBlockArea);
                               return !block.isEmpty() && colourNear(designer.grab(), block.center(), lava);
                           },
                           60000),
                       designer, "media-block-without-picture");
        designer.screenshot(QStringLiteral("media-03-image-block"));

        // The page background, chosen in the dialog.
        QVERIFY(pickInDialog(
            designer, [&] { designer.clickItem(kPageImageButton); }, media + QStringLiteral("/sky.png"),
            QStringLiteral("media-04-background-dialog")));
        designer.moveAway();
        VERIFY_OR_SHOT(
            waitUntil(
                [&] {
                    const QRect page = designer.find(kPageBackground);
                    return !page.isEmpty()
                           && colourNear(designer.grab(),
                                         QPoint(page.left() + page.width() * 5 / 6, page.top() + page.height() * 5 / 6),
                                         sky);
                },
                60000),
            designer, "media-page-without-background");
        designer.screenshot(QStringLiteral("media-05-background"));

        // Saved: the archive holds both pictures, and its pages name them.
        VERIFY_OR_SHOT(designer.clickItem(kSaveButton), designer, "media-no-save");
        VERIFY_OR_SHOT(waitUntil([&] { return archivePages(authorHome).values() == QList<int> { 1 }; }, 60000),
                       designer, "media-no-archive");
        const QString archive = authorHome + QLatin1Char('/') + archivePages(authorHome).firstKey();
        QVERIFY(waitUntil(
            [&] {
                const QStringList names = archiveEntries(archive);
                return holdsFile(names, QStringLiteral("lava.png")) && holdsFile(names, QStringLiteral("sky.png"));
            },
            30000));
        {
            const QByteArray data = archiveFile(archive, QStringLiteral("data.json"));
            QVERIFY2(data.contains("lava.png") && data.contains("sky.png"), data.left(3000).constData());
        }

        // A video block, its file chosen in the dialog and not saved.
        VERIFY_OR_SHOT(designer.clickItem(kAddVideo), designer, "media-no-add-video");
        VERIFY_OR_SHOT(!designer.waitFor(Item::text(QStringLiteral("No video"))).isEmpty(), designer,
                       "media-no-video-block");
        VERIFY_OR_SHOT(openBlockEditor(designer, kChooseVideo), designer, "media-no-video-editor");
        // A file that holds no video is refused with its path and why.
        QVERIFY(pickInDialog(
            designer, [&] { designer.clickItem(kChooseVideo); }, media + QStringLiteral("/noise.ogv"),
            QStringLiteral("media-06-noise-dialog")));
        VERIFY_OR_SHOT(!designer
                            .waitFor(Item::containing(media
                                                      + QStringLiteral("/noise.ogv cannot be added: it is not a "
                                                                       "video that can be played")),
                                     30000)
                            .isEmpty(),
                       designer, "media-noise-not-refused");
        designer.screenshot(QStringLiteral("media-06-noise-refused"));
        QVERIFY(pickInDialog(
            designer, [&] { designer.clickItem(kChooseVideo); }, media + QStringLiteral("/eruption.ogv"),
            QStringLiteral("media-06-video-dialog")));
        VERIFY_OR_SHOT(!designer.waitFor(Item::containing(QStringLiteral("eruption.ogv")), 30000).isEmpty(), designer,
                       "media-no-video-chosen");
        VERIFY_OR_SHOT(designer.clickItem(kEditorOk), designer, "media-no-video-ok");
        designer.moveAway();
        VERIFY_OR_SHOT(!designer.waitFor(Item::containing(QStringLiteral("Volcanoes *")), 30000).isEmpty(), designer,
                       "media-video-not-modified");
        designer.screenshot(QStringLiteral("media-07-video-block"));
        QVERIFY(!holdsFile(archiveEntries(archive), QStringLiteral("eruption.ogv")));
        QVERIFY2(!designer.log().contains(QStringLiteral("Write user configuration")), qPrintable(designer.log()));

        // Ctrl+C in the terminal: the designer writes the course and ends.
        QCOMPARE(::kill(pid_t(designer.pid()), SIGINT), 0);
        const int code = designer.waitForEnd(60000);
        QVERIFY2(code == 0, qPrintable(QStringLiteral("exit %1\n%2").arg(code).arg(designer.log().right(6000))));
        QVERIFY(holdsFile(archiveEntries(archive), QStringLiteral("eruption.ogv")));
        QVERIFY(archiveFile(archive, QStringLiteral("data.json")).contains("eruption.ogv"));
        const QString model = authorHome + QStringLiteral("/tesyra.dat");
        QVERIFY(readFile(model).contains("Volcanoes"));

        // Reopened, a copy of the archive loaded as a topic: the model names
        // it at once, before any other save.
        const QString copy = m_folder.path() + QStringLiteral("/import/Eruptions.zip");
        QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
        QVERIFY(QFile::copy(archive, copy));
        // A damaged copy (its data's checksum no longer matches) is read
        // first and refused with the reason: no topic, nothing copied.
        const QString damaged = m_folder.path() + QStringLiteral("/import/Damaged.zip");
        QVERIFY(QFile::copy(archive, damaged));
        QVERIFY(damageDocument(damaged));
        Driver reopened;
        QVERIFY2(startSignedIn(reopened, author), qPrintable(reopened.log()));
        VERIFY_OR_SHOT(waitForInk(reopened, kFirstCardTitle), reopened, "media-no-topic-card");
        QVERIFY(pickInDialog(
            reopened, [&] { reopened.clickItem(kLoadAction); }, damaged, QStringLiteral("media-08-damaged-dialog")));
        reopened.moveAway();
        VERIFY_OR_SHOT(!reopened.waitFor(Item::containing(QStringLiteral("cannot be loaded")), 60000).isEmpty(),
                       reopened, "media-damaged-not-refused");
        reopened.screenshot(QStringLiteral("media-09-damaged-refused"));
        VERIFY_OR_SHOT(reopened.clickItem(Item::named(QStringLiteral("errorOverlayClose"))), reopened,
                       "media-no-refusal-close");
        const auto archiveCount = [&] {
            return QDir(authorHome).entryList({ QStringLiteral("*.zip") }, QDir::Files).size();
        };
        QCOMPARE(archiveCount(), 1);

        // The whole copy: read, then its details asked for, named after
        // the file; OK adds it.
        QVERIFY(pickInDialog(
            reopened, [&] { reopened.clickItem(kLoadAction); }, copy, QStringLiteral("media-10-topic-dialog")));
        reopened.moveAway();
        VERIFY_OR_SHOT(!reopened.waitFor(Item::text(QStringLiteral("Load topic from file")), 60000).isEmpty(), reopened,
                       "media-no-details-dialog");
        VERIFY_OR_SHOT(!reopened.waitFor(Item::text(QStringLiteral("Eruptions")), 30000).isEmpty(), reopened,
                       "media-details-not-named");
        reopened.screenshot(QStringLiteral("media-11-details"));
        VERIFY_OR_SHOT(reopened.clickItem(kDialogOk), reopened, "media-no-details-ok");
        reopened.moveAway();
        VERIFY_OR_SHOT(
            waitUntil([&] { return reopened.find(Item::text(QStringLiteral("Load topic from file"))).isEmpty(); },
                      30000),
            reopened, "media-details-not-closed");
        VERIFY_OR_SHOT(!reopened.waitFor(Item::text(QStringLiteral("Eruptions")), 60000).isEmpty(), reopened,
                       "media-no-loaded-topic");
        reopened.screenshot(QStringLiteral("media-12-loaded-topic"));
        VERIFY_OR_SHOT(waitUntil([&] { return readFile(model).contains("Eruptions"); }, 30000), reopened,
                       "media-loaded-topic-not-in-model");
        QVERIFY(reopened.running());
        COMPARE_CLOSED(reopened);
        const QByteArray named = readFile(model);
        for (const QFileInfo& file : QDir(authorHome).entryInfoList({ QStringLiteral("*.zip") }, QDir::Files))
            QVERIFY2(named.contains(file.baseName().toUtf8()), qPrintable(file.fileName()));
        QCOMPARE(archivePages(authorHome).size(), 2);
    }

    // The grid changed by hand with its fields' "-": blocks of the last
    // column move to free cells and never share one, a change with no room
    // is refused, and the saved archive holds the grid as the editor shows
    // it.
    void authorShrinksTheGrid()
    {
        StageTree author;
        QVERIFY(layOut(author, QStringLiteral("grid"), QStringLiteral("tesyra-designer")));
        QCOMPARE(QProcess::execute(
                     m_tool, { QStringLiteral("defaults"), author.root + QStringLiteral("/data/tesyra_default.dat") }),
                 0);
        const QString authorHome = author.root + QStringLiteral("/.tesyra/backup/author@demo.test");
        Driver designer;
        QVERIFY2(startSignedIn(designer, author), qPrintable(designer.log()));
        VERIFY_OR_SHOT(clickUntilInk(designer, kAddAction, kDialogTitle), designer, "grid-no-topic-dialog");
        VERIFY_OR_SHOT(waitUntil([&] { return settled(designer, kDialogArea); }, 60000), designer,
                       "grid-dialog-moving");
        designer.type(QStringLiteral("Grids"));
        VERIFY_OR_SHOT(openCategoryList(designer), designer, "grid-no-categories");
        VERIFY_OR_SHOT(designer.clickItem(kFirstCategoryRow), designer, "grid-no-category-row");
        VERIFY_OR_SHOT(clickUntilInk(designer, kDialogOk, kTextAction), designer, "grid-no-editor");

        // The first row of the 3 x 3 page: a text, a quiz, an input text.
        const std::pair<Item, QPair<int, int>> blocks[] = { { kAddText, kFirstColumn },
                                                            { kAddQuiz, kSecondColumn },
                                                            { kAddInputText, kThirdColumn } };
        for (const auto& block : blocks) {
            VERIFY_OR_SHOT(designer.clickItem(block.first), designer, "grid-no-add-block");
            VERIFY_OR_SHOT(waitForPencilIn(designer, block.second), designer, "grid-no-block");
        }
        designer.moveAway();
        designer.screenshot(QStringLiteral("grid-01-three-columns"));

        const auto minus = [&](const Item& field) {
            const QRect box = designer.waitFor(field, 30000);
            if (box.isEmpty())
                return false;
            designer.click(QPoint(box.left() + box.height() / 2, box.center().y()));
            return true;
        };
        // Two columns, then one: the blocks go down the single column.
        VERIFY_OR_SHOT(minus(kColumnBox), designer, "grid-no-column-box");
        VERIFY_OR_SHOT(minus(kColumnBox), designer, "grid-no-column-box-again");
        designer.moveAway();
        designer.screenshot(QStringLiteral("grid-02-one-column"));
        // Two rows cannot hold the three blocks: the author is told.
        VERIFY_OR_SHOT(minus(kRowBox), designer, "grid-no-row-box");
        VERIFY_OR_SHOT(
            !designer.waitFor(Item::containing(QStringLiteral("There is no room for every block")), 30000).isEmpty(),
            designer, "grid-refusal-not-told");
        designer.screenshot(QStringLiteral("grid-03-refused"));

        VERIFY_OR_SHOT(designer.clickItem(kSaveButton), designer, "grid-no-save");
        VERIFY_OR_SHOT(waitUntil([&] { return archivePages(authorHome).values() == QList<int> { 1 }; }, 60000),
                       designer, "grid-no-archive");
        const QString archive = authorHome + QLatin1Char('/') + archivePages(authorHome).firstKey();
        const QJsonObject page = QJsonDocument::fromJson(archiveFile(archive, QStringLiteral("data.json")))
                                     .object()
                                     .value(QStringLiteral("pages"))
                                     .toArray()
                                     .at(0)
                                     .toObject();
        QCOMPARE(page.value(QStringLiteral("columnNumber")).toInt(), 1);
        QCOMPARE(page.value(QStringLiteral("rowNumber")).toInt(), 3);
        QStringList kinds;
        QList<int> cells;
        for (const QJsonValue& value : page.value(QStringLiteral("blocks")).toArray()) {
            const QJsonObject block = value.toObject();
            kinds.append(block.value(QStringLiteral("type")).toString());
            for (const QJsonValue& cell : block.value(QStringLiteral("position")).toArray())
                cells.append(cell.toInt());
        }
        QCOMPARE(kinds, QStringList({ "text", "quiz", "input_text" }));
        QCOMPARE(cells, QList<int>({ 1, 2, 3 }));
        COMPARE_CLOSED(designer);
    }
};

QTEST_GUILESS_MAIN(DesignerToLearner)
#include "tst_designertolearner.moc"
