/*
 * Runs the dialog items where the platform offers no file dialog, so that Qt's widget dialog
 * appears in its place. The tests open an item, look for the visible QFileDialog among the
 * top-level widgets, then accept or reject it and check what the item reports.
 */
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "gui/filedialog.h"

using namespace tesyra::gui;

namespace {

// Qt's own file dialog shown by the item, if any.
QFileDialog* shownDialog()
{
    // Hidden dialogs are passed over, so null also means that a dialog has been closed.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// Without a platform file dialog (the bare offscreen platform), Qt's own
// dialog stands in.
class TestFileDialogFallback : public QObject
{
    Q_OBJECT

private slots:
    void openDialogChoosesAFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("lesson.zip"));
        QFile out(file);
        // The file has to exist, because the dialog is in a mode that accepts existing files.
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.close();

        QQuickWindow window;
        FileOpenDialog dialog(window.contentItem());
        QVERIFY(dialog.isValid());
        dialog.setTitle(QStringLiteral("Open a lesson"));
        dialog.setNameFilters({ "Lessons (*.zip)" });
        dialog.setFilename(file);
        QSignalSpy accepted(&dialog, &FileOpenDialog::accepted);
        dialog.open();
        QFileDialog* shown = shownDialog();
        QVERIFY(shown);
        QCOMPARE(shown->windowTitle(), QStringLiteral("Open a lesson"));
        QCOMPARE(shown->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(shown->nameFilters(), QStringList({ "Lessons (*.zip)" }));
        QCOMPARE(shown->selectedFiles(), QStringList({ file }));
        // accept() is protected in QFileDialog, so it is called by name.
        QMetaObject::invokeMethod(shown, "accept");
        // The answer may come by way of the event loop, so the check waits for it.
        QTRY_COMPARE(accepted.count(), 1);
        QCOMPARE(dialog.fileUrl(), QUrl::fromLocalFile(file));
        QVERIFY(!shownDialog());
    }

    // Opened again on a folder, the dialog shows that folder and offers no
    // name, not the one typed the last time.
    void reopenedOnAFolderOffersNoName()
    {
        QTemporaryDir dir;
        QQuickWindow window;
        FileOpenDialog dialog(window.contentItem());
        // No such file is created; it is just a name left in the dialog for the second opening.
        dialog.setFilename(dir.filePath(QStringLiteral("old.png")));
        dialog.open();
        QFileDialog* shown = shownDialog();
        QVERIFY(shown);
        // Gathers the text of the line edits in the dialog, so the name field need not be known.
        // It captures shown by reference and so reads the new dialog after reopening.
        const auto names = [&] {
            QStringList texts;
            for (const QLineEdit* edit : shown->findChildren<QLineEdit*>())
                texts << edit->text();
            return texts.join(QLatin1Char('|'));
        };
        QVERIFY(names().contains(QStringLiteral("old.png")));
        shown->reject();
        QVERIFY(!shownDialog());

        dialog.setFilename(dir.path());
        dialog.open();
        shown = shownDialog();
        QVERIFY(shown);
        // Compared as canonical paths, since the temporary folder may be reached through a
        // symbolic link.
        QCOMPARE(QDir(shown->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        QVERIFY2(!names().contains(QStringLiteral("old.png")), qPrintable(names()));
        // The folder's own name must not be offered as a file name either.
        QVERIFY2(!names().contains(QFileInfo(dir.path()).fileName()), qPrintable(names()));
        shown->reject();
    }

    void saveDialogCanBeCancelled()
    {
        QQuickWindow window;
        FileSaveDialog dialog(window.contentItem());
        QSignalSpy rejected(&dialog, &FileSaveDialog::rejected);
        dialog.open();
        QFileDialog* shown = shownDialog();
        QVERIFY(shown);
        QCOMPARE(shown->acceptMode(), QFileDialog::AcceptSave);
        shown->reject();
        QTRY_COMPARE(rejected.count(), 1);
        // A cancelled dialog that had no URL still has none.
        QCOMPARE(dialog.fileUrl(), QUrl());
    }
};

QTEST_MAIN(TestFileDialogFallback)
#include "tst_filedialogfallback.moc"
