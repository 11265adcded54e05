/*
 * Checks where the application folders lie and that makePath() creates them. The functions share
 * the static state of TesyraPath and the folders on disk, so their order matters: the first
 * expects that no home folder exists yet, the second creates the folders, the next two work on
 * them, and the last switches to portable mode and back.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>

#include "datamodel/tesyrapath.h"

using namespace tesyra::datamodel;

namespace {

// Uses lstat(), so a link standing in for a folder is reported with its own mode, not that of its
// target. The mask drops the file type bits, so a private folder compares equal to 0700. A missing
// path gives -1, which no mode equals.
int modeOf(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return st.st_mode & 07777;
}

} // namespace

// Runs under its own HOME and TMPDIR (see cmake/run-isolated.sh).
class TestTesyraPath : public QObject
{
    Q_OBJECT
private slots:
    void pathsBeforeMakePath()
    {
        QVERIFY(!TesyraPath::isPortable());
        const QString sep = QDir::separator();
        QCOMPARE(TesyraPath::getHomePath(), QDir::home().absolutePath() + sep + ".tesyra");
        QCOMPARE(TesyraPath::getBackupPath(), TesyraPath::getHomePath() + sep + "backup");
        QCOMPARE(TesyraPath::getDataPath(), QCoreApplication::applicationDirPath() + "/../data");
        const QString translations = TesyraPath::getTranslationPath();
        QVERIFY(!translations.contains(".."));
        // For a program in /a/b/bin this is /a/b/resources/translations. The data path above keeps
        // its "..", this one must not.
        QCOMPARE(translations, QDir::cleanPath(QFileInfo(QCoreApplication::applicationDirPath()).absolutePath()
                                               + "/resources/translations"));
        // Asking for the paths has created nothing so far.
        QVERIFY(!QFileInfo::exists(TesyraPath::getHomePath()));
    }

    void makePathCreatesFolders()
    {
        // Must come before makePath(): the call creates the temporary folder by itself, but not
        // the preview folder in it.
        const QString temp = TesyraPath::getTempPath();
        QCOMPARE(temp, QDir::tempPath() + QDir::separator() + "tesyra");
        // The path tool made its folder; preview is still missing.
        QVERIFY(QFileInfo(temp).isDir());
        QVERIFY(!QFileInfo::exists(temp + "/preview"));

        TesyraPath::makePath(false);
        QVERIFY(!TesyraPath::isPortable());
        QVERIFY(QFileInfo(TesyraPath::getHomePath()).isDir());
        QVERIFY(QFileInfo(TesyraPath::getBackupPath()).isDir());
        QVERIFY(QFileInfo(temp + "/preview").isDir());
        QCOMPARE(modeOf(temp), 0700);
        QCOMPARE(modeOf(temp + "/preview"), 0700);
    }

    void secondMakePathKeepsEverything()
    {
        QFile marker(TesyraPath::getBackupPath() + "/tesyra.dat");
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write("{}");
        marker.close();
        // With one file in the backup and one in the preview folder, a makePath() that cleared
        // either would be noticed.
        QFile staged(TesyraPath::getTempPath() + "/preview/page.png");
        QVERIFY(staged.open(QIODevice::WriteOnly));
        staged.close();

        TesyraPath::makePath(false);
        QVERIFY(QFileInfo::exists(marker.fileName()));
        QVERIFY(QFileInfo::exists(staged.fileName()));
    }

    void recreatesMissingPreview()
    {
        const QString preview = TesyraPath::getTempPath() + "/preview";
        // Only the inner folder goes. makePath() has to restore it, with its private mode,
        // although it already ran in this process.
        QVERIFY(QDir(preview).removeRecursively());
        TesyraPath::makePath(false);
        QVERIFY(QFileInfo(preview).isDir());
        QCOMPARE(modeOf(preview), 0700);
    }

    void portableHomeBesideTheExecutable()
    {
        const QString parent = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/..");
        const QString home = parent + QDir::separator() + ".tesyra";
        // This folder lies beside the program's own, outside the isolated HOME, so it is removed
        // below only if this test created it.
        const bool existed = QFileInfo::exists(home);

        TesyraPath::makePath(true);
        QVERIFY(TesyraPath::isPortable());
        QCOMPARE(TesyraPath::getHomePath(), home);
        QCOMPARE(TesyraPath::getBackupPath(), home + QDir::separator() + "backup");
        QVERIFY(QFileInfo(TesyraPath::getBackupPath()).isDir());
        QCOMPARE(TesyraPath::getDataPath(), QCoreApplication::applicationDirPath() + "/../data");
        if (!existed)
            QVERIFY(QDir(home).removeRecursively());

        // The mode is static and outlives this function, so it is set back and the home path is
        // checked again.
        TesyraPath::makePath(false);
        QVERIFY(!TesyraPath::isPortable());
        QCOMPARE(TesyraPath::getHomePath(), QDir::home().absolutePath() + QDir::separator() + ".tesyra");
    }
};

QTEST_GUILESS_MAIN(TestTesyraPath)
#include "tst_tesyrapath.moc"
