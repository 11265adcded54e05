#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "gui/filedialog.h"

using namespace tesyra::gui;

namespace {

// The recording dialog of the test theme, last made.
QObject* platformDialog()
{
    // Gives null if the property is not set. Fetch it again after a new item is made, since the
    // property names the last dialog.
    return QCoreApplication::instance()->property("tesyraDialogHelper").value<QObject*>();
}

void choose(const QStringList& files)
{
    // Plays the user picking these files and confirming. The method is called by name because the
    // dialog's class is not known here.
    QMetaObject::invokeMethod(platformDialog(), "choose", Q_ARG(QStringList, files));
}

int prop(const char* name)
{
    // A property that does not exist also reads as 0, which equals AnyFile and AcceptOpen, so
    // spell the names with care.
    return platformDialog()->property(name).toInt();
}

// Enumeration values of the platform file dialog options.
enum { AnyFile = 0, ExistingFile = 1, ExistingFiles = 3, AcceptOpen = 0, AcceptSave = 1 };

} // namespace

// Each test gets a new window, which is never shown. It provides the parent item for the dialogs
// and the window they must be modal to.
class TestFileDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QQuickWindow> m_window;

private slots:
    void init()
    {
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(200, 200);
    }
    void cleanup() { m_window.reset(); }

    void openAsksForWhatWasSet_data()
    {
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("flags");
        // A title adds the title hint to the window flags; the row with an empty title expects the
        // bare dialog flag.
        QTest::newRow("one file") << false << "Pick a picture" << int(ExistingFile)
                                  << int(Qt::Dialog | Qt::WindowTitleHint);
        QTest::newRow("several, no title") << true << "" << int(ExistingFiles) << int(Qt::Dialog);
    }

    void openAsksForWhatWasSet()
    {
        QFETCH(bool, multiple);
        QFETCH(QString, title);
        QFETCH(int, fileMode);
        QFETCH(int, flags);
        FileOpenDialog dialog(m_window->contentItem());
        QVERIFY(dialog.isValid());
        // The platform dialog must be there already, before open() is called.
        QVERIFY(platformDialog());
        dialog.setSelectMultiple(multiple);
        dialog.setTitle(title);
        dialog.setNameFilters({ "Images (*.png *.jpg)", "All (*)" });
        dialog.setFilename(QStringLiteral("/tmp/start.png"));
        // open() logs the name it starts from. The text must match exactly, quotes included, or
        // the test fails.
        QTest::ignoreMessage(QtDebugMsg, "Initial filename: \"/tmp/start.png\"");
        dialog.open();
        QCOMPARE(prop("shown"), 1);
        QCOMPARE(platformDialog()->property("title").toString(), title);
        QCOMPARE(prop("fileMode"), fileMode);
        QCOMPARE(prop("acceptMode"), int(AcceptOpen));
        QCOMPARE(platformDialog()->property("nameFilters").toStringList(),
                 QStringList({ "Images (*.png *.jpg)", "All (*)" }));
        // A local path is set, and the platform dialog receives it as a file URL.
        QCOMPARE(platformDialog()->property("initialFiles").toStringList(), QStringList({ "file:///tmp/start.png" }));
        QCOMPARE(prop("flags"), flags);
        QCOMPARE(prop("modality"), int(Qt::WindowModal));
        // The window is not passed in; it is found through the parent item.
        QCOMPARE(platformDialog()->property("parentWindow").value<QObject*>(), m_window.get());
        QVERIFY(platformDialog()->property("filterApplied").toBool());
    }

    // A folder given as the file name is where the dialog opens, with no
    // name offered; a file opens in its folder with its name offered.
    void startFolder_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QStringList>("files");
        // Cleaned of a trailing slash, so that the folder rows with and without one can expect the
        // same URL.
        const QString folder = QDir::cleanPath(QDir::tempPath());
        const QString url = QUrl::fromLocalFile(folder).toString();
        const QString file = folder + "/topic.zip";
        QFile zip(file);
        // Opening for writing creates the file, so this row has a real file to tell apart from a
        // folder.
        QVERIFY(zip.open(QIODevice::WriteOnly));
        QTest::newRow("open, folder") << false << folder << url << QStringList();
        QTest::newRow("open, folder with slash") << false << folder + "/" << url << QStringList();
        QTest::newRow("save, folder") << true << folder + "/" << url << QStringList();
        QTest::newRow("open, file") << false << file << url << QStringList({ url + "/topic.zip" });
        // This name is not created here: a save dialog has to offer it all the same.
        QTest::newRow("save, new file") << true << folder + "/new.zip" << url << QStringList({ url + "/new.zip" });
        // With no name there is no start folder, and the list holds one empty entry. The folder
        // rows expect a list with no entries.
        QTest::newRow("open, nothing") << false << ""
                                       << "" << QStringList({ "" });
    }

    void startFolder()
    {
        QFETCH(bool, save);
        QFETCH(QString, filename);
        QFETCH(QString, directory);
        QFETCH(QStringList, files);
        // Held through the common base class, so the name is set before the pointer is handed over
        // and open() is called by name.
        std::unique_ptr<QQuickItem> dialog;
        if (save) {
            auto* saving = new FileSaveDialog(m_window->contentItem());
            saving->setFilename(filename);
            dialog.reset(saving);
        } else {
            auto* opening = new FileOpenDialog(m_window->contentItem());
            opening->setFilename(filename);
            dialog.reset(opening);
        }
        // The log shows the name as it was set, before it is split into folder and file.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Initial filename: \"%1\"").arg(filename)));
        QVERIFY(QMetaObject::invokeMethod(dialog.get(), "open"));
        QCOMPARE(platformDialog()->property("initialDirectory").toString(), directory);
        QCOMPARE(platformDialog()->property("initialFiles").toStringList(), files);
    }

    void withoutParentItemOpensAlone()
    {
        // With no parent item there is no window to attach to; the dialog must still appear, with
        // a null parent.
        FileOpenDialog dialog;
        dialog.open();
        QCOMPARE(prop("shown"), 1);
        QCOMPARE(platformDialog()->property("parentWindow").value<QObject*>(), nullptr);
    }

    void acceptOpen_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("fileUrl");
        QTest::addColumn<int>("urlCount");
        // With several files the single URL stays empty and the list alone is filled. One file
        // fills both, even though several were allowed.
        QTest::newRow("three") << QStringList({ "/tmp/a", "/tmp/b", "/tmp/c" }) << "" << 3;
        QTest::newRow("one") << QStringList({ "/tmp/a" }) << "file:///tmp/a" << 1;
    }

    void acceptOpen()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, fileUrl);
        QFETCH(int, urlCount);
        FileOpenDialog dialog(m_window->contentItem());
        dialog.setSelectMultiple(true);
        QSignalSpy accepted(&dialog, &FileOpenDialog::accepted);
        QSignalSpy urls(&dialog, &FileOpenDialog::fileUrlsChanged);
        QSignalSpy url(&dialog, &FileOpenDialog::fileUrlChanged);
        dialog.open();
        choose(files);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(prop("hidden"), 1);
        QCOMPARE(dialog.fileUrl(), QUrl(fileUrl));
        // A URL that stays empty has not changed, so it sends no signal.
        QCOMPARE(url.count(), fileUrl.isEmpty() ? 0 : 1);
        QCOMPARE(dialog.fileUrls().size(), urlCount);
        QCOMPARE(urls.count(), 1);
        QCOMPARE(dialog.property("fileUrls").value<QList<QUrl>>().size(), urlCount);

        // Opened again, nothing chosen: accepted, both values kept.
        dialog.open();
        // An empty choice still counts as accepted, but it neither clears the earlier values nor
        // signals a change.
        choose({});
        QCOMPARE(accepted.count(), 2);
        QCOMPARE(dialog.fileUrls().size(), urlCount);
        QCOMPARE(dialog.fileUrl(), QUrl(fileUrl));
        QCOMPARE(urls.count(), 1);
    }

    void rejectKeepsValues()
    {
        FileOpenDialog dialog(m_window->contentItem());
        QSignalSpy rejected(&dialog, &FileOpenDialog::rejected);
        dialog.open();
        // Gives the item a value first, so that the cancelled second round has something to keep.
        choose({ "/tmp/x" });
        dialog.open();
        QMetaObject::invokeMethod(platformDialog(), "cancel");
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(dialog.fileUrl(), QUrl::fromLocalFile("/tmp/x"));
        QVERIFY(!platformDialog()->property("visible").toBool());
    }

    void closeHidesSilently()
    {
        FileSaveDialog dialog(m_window->contentItem());
        QSignalSpy accepted(&dialog, &FileSaveDialog::accepted);
        QSignalSpy rejected(&dialog, &FileSaveDialog::rejected);
        dialog.open();
        QVERIFY(platformDialog()->property("visible").toBool());
        // Closing from code is not an answer by the user. The sum below is 0 only if neither
        // signal was sent.
        dialog.close();
        QVERIFY(!platformDialog()->property("visible").toBool());
        QCOMPARE(accepted.count() + rejected.count(), 0);
    }

    void saveDialog()
    {
        FileSaveDialog dialog(m_window->contentItem());
        dialog.setTitle(QStringLiteral("Save the topic"));
        dialog.setFilename(QStringLiteral("/tmp/topic.zip"));
        QSignalSpy accepted(&dialog, &FileSaveDialog::accepted);
        QSignalSpy url(&dialog, &FileSaveDialog::fileUrlChanged);
        dialog.open();
        QCOMPARE(prop("fileMode"), int(AnyFile));
        QCOMPARE(prop("acceptMode"), int(AcceptSave));
        QCOMPARE(platformDialog()->property("title").toString(), QStringLiteral("Save the topic"));
        // Two files are reported although a save dialog has one target: the first is taken.
        choose({ "/tmp/one.zip", "/tmp/two.zip" });
        QCOMPARE(dialog.fileUrl(), QUrl::fromLocalFile("/tmp/one.zip"));
        QCOMPARE(url.count(), 1);
        QCOMPARE(accepted.count(), 1);
        dialog.open();
        // The same file again is accepted a second time, but the URL is unchanged and sends no
        // signal.
        choose({ "/tmp/one.zip" });
        QCOMPARE(url.count(), 1);
        QCOMPARE(accepted.count(), 2);
    }

    void settersSignalOnlyOnChange()
    {
        FileOpenDialog dialog;
        QSignalSpy filters(&dialog, &FileOpenDialog::nameFiltersChanged);
        QSignalSpy title(&dialog, &FileOpenDialog::titleChanged);
        QSignalSpy name(&dialog, &FileOpenDialog::filenameChanged);
        QSignalSpy multiple(&dialog, &FileOpenDialog::selectMultipleChanged);
        dialog.setNameFilters({ "A (*.a)", "B (*.b)" });
        dialog.setNameFilters({ "A (*.a)", "B (*.b)" });
        // The same filters in another order are a change. Of the three calls the first and this
        // one signal, which gives 2.
        dialog.setNameFilters({ "B (*.b)", "A (*.a)" });
        dialog.setTitle(QStringLiteral("t"));
        dialog.setTitle(QStringLiteral("t"));
        dialog.setFilename(QStringLiteral("f"));
        dialog.setFilename(QStringLiteral("f"));
        // False is the starting value and stays silent; the switch to true is the one signal
        // counted.
        dialog.setSelectMultiple(false);
        dialog.setSelectMultiple(true);
        QCOMPARE(filters.count(), 2);
        QCOMPARE(title.count(), 1);
        QCOMPARE(name.count(), 1);
        QCOMPARE(multiple.count(), 1);

        FileSaveDialog save;
        QSignalSpy saveFilters(&save, &FileSaveDialog::nameFiltersChanged);
        save.setNameFilters({ "Z (*.zip)" });
        save.setNameFilters({ "Z (*.zip)" });
        QCOMPARE(saveFilters.count(), 1);
    }

    void destructionHidesTheDialog()
    {
        auto dialog = std::make_unique<FileOpenDialog>(m_window->contentItem());
        dialog->open();
        // Taken while the item is alive, so the spy can watch the platform dialog go when its item
        // is destroyed.
        QObject* platform = platformDialog();
        QSignalSpy gone(platform, &QObject::destroyed);
        dialog.reset();
        QCOMPARE(gone.count(), 1);
    }
};

int main(int argc, char** argv)
{
    // Both variables are read while the application object is built, so they must be set before
    // it. That is why this test has its own main().
    qputenv("QT_QPA_PLATFORMTHEME", "tesyratest");
    // The test plugins are looked up under the build folder, so TESYRA_BINARY_DIR must be set by
    // whoever starts the test.
    qputenv("QT_PLUGIN_PATH", qgetenv("TESYRA_BINARY_DIR") + "/testplugins");
    QGuiApplication app(argc, argv);
    TestFileDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filedialog.moc"
