// What the start removes of what saves left: exactly the program's own
// temporary files that are old enough, never a user's file of a look-alike
// name.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtTest>

#include <memory>
#include <vector>

#include "common/privatefile.h"
#include "common/savefile.h"
#include "common/testsupport.h"
#include "core/archivepaths.h"
#include "datamodel/tesyrapath.h"

using tesyra::common::PrivateFile;
using tesyra::common::SaveFile;
using tesyra::core::ArchivePaths;
using tesyra::datamodel::TesyraPath;
using tesyra::test::LogLines;

namespace {

const QString cst_uuid = QStringLiteral("0b6e1c1e-5d0a-4c55-9d7b-3f8b2c0e4a11");

QString home()
{
    return TesyraPath::getHomePath();
}

QString backup()
{
    return TesyraPath::getBackupPath();
}

// The temporary file name a save of file gives, with its six letters.
QString temporaryOf(const QString& file, const QString& letters = QStringLiteral("AbC12z"))
{
    return QFileInfo(SaveFile::temporaryPattern(file)).fileName().replace(QStringLiteral("XXXXXX"), letters);
}

bool writeAged(const QString& path, int age)
{
    if (!tesyra::test::writeFile(path, QByteArrayLiteral("a whole copy")))
        return false;
    QFile written(path);
    return written.open(QIODevice::ReadWrite)
           && written.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime);
}

} // namespace

class TestSaveLeftovers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(QDir::homePath().contains(QStringLiteral("testenv")));
        TesyraPath::makePath(false);
    }

    // One file at a time, among kin that are never touched (a folder and a
    // link of a temporary name).
    void removed_data()
    {
        QTest::addColumn<QString>("file"); // below the home folder
        QTest::addColumn<int>("age"); // seconds since it was last written
        QTest::addColumn<bool>("removed");
        const QString kid = QStringLiteral("backup/student_7/");
        const QString login = QStringLiteral("backup/alice/");
        const QString result = backup() + "/student_7/" + cst_uuid + ".json";
        const QString longResult = backup() + "/student_7/" + QString(250, QLatin1Char('p')) + ".json";
        const QString model = backup() + "/alice/tesyra.dat";
        const QString archive = backup() + "/alice/" + cst_uuid + ".zip";
        const QString kept = result + ".before-20240101-101010";

        // The program's own, old enough.
        QTest::newRow("model's") << login + temporaryOf(model) << 3600 << true;
        QTest::newRow("archive's") << login + temporaryOf(archive) << 3600 << true;
        QTest::newRow("result's") << kid + temporaryOf(result) << 3600 << true;
        QTest::newRow("long result's") << kid + temporaryOf(longResult) << 3600 << true;
        QTest::newRow("kept copy's") << kid + temporaryOf(kept) << 3600 << true;
        QTest::newRow("configuration's") << temporaryOf(home() + "/tesyra.json") << 3600 << true;
        QTest::newRow("in the backup folder") << "backup/" + temporaryOf(backup() + "/x") << 3600 << true;
        // Results are written by this learner alone: any age.
        QTest::newRow("fresh result's") << kid + temporaryOf(result) << 1 << true;
        // Another program may be saving them now.
        QTest::newRow("fresh model's") << login + temporaryOf(model) << 1 << false;
        QTest::newRow("fresh archive's") << login + temporaryOf(archive) << 1 << false;
        QTest::newRow("fresh configuration's") << temporaryOf(home() + "/tesyra.json") << 1 << false;

        // A user's files of look-alike names, however old.
        QTest::newRow("keep.json.backup") << kid + "keep.json.backup" << 3600 << false;
        QTest::newRow("mine.zip.backup") << login + "mine.zip.backup" << 3600 << false;
        QTest::newRow("lesson.zip.backup") << login + "lesson.zip.backup" << 3600 << false;
        QTest::newRow("tesyra.dat.backup") << login + "tesyra.dat.backup" << 3600 << false;
        QTest::newRow("tesyra.json.backup at home") << "tesyra.json.backup" << 3600 << false;
        QTest::newRow("marker not hidden") << login + "tesyra.dat.tesyra-tmp-AbC12z" << 3600 << false;
        // The older version's names cannot be told from a user's.
        QTest::newRow("Qt save file of the model") << login + "tesyra.dat.BoDujk" << 3600 << false;
        QTest::newRow("Qt save file of an archive") << login + cst_uuid + ".zip.BoDujk" << 3600 << false;
        QTest::newRow("Qt save file of a result") << kid + cst_uuid + ".json.Lheg9N" << 3600 << false;
        QTest::newRow("Qt copy") << kid + "qt_temp.Lheg9N" << 3600 << false;
        // Nothing outside the program's folders.
        QTest::newRow("one folder deeper") << login + "deeper/" + temporaryOf(model) << 3600 << false;
        QTest::newRow("beside the home folder") << "../" + temporaryOf(model) << 3600 << false;
    }

    void removed()
    {
        QFETCH(QString, file);
        QFETCH(int, age);
        QFETCH(bool, removed);
        QVERIFY(QDir(backup()).removeRecursively());
        TesyraPath::makePath(false);
        const QString path = QDir::cleanPath(home() + QLatin1Char('/') + file);
        QVERIFY(writeAged(path, age));
        const QString folder = backup() + QStringLiteral("/alice/") + temporaryOf(backup() + "/alice/f");
        const QString link = backup() + QStringLiteral("/alice/") + temporaryOf(backup() + "/alice/l");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(path, link));

        LogLines log;
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(ArchivePaths::removeSaveLeftovers(now.addSecs(-600), now), removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(path), !removed);
        QCOMPARE(log.infos.filter(QStringLiteral("left by an interrupted save")).size(), removed ? 1 : 0);
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QFileInfo(link).isSymLink());
        QFile::remove(path);
        QFile::remove(link);
    }

    // Kids' results are left alone when the caller cannot tell that no save
    // of them runs (an invalid time).
    void resultLeftoversKeptWithoutTime()
    {
        QVERIFY(QDir(backup()).removeRecursively());
        TesyraPath::makePath(false);
        const QString path = backup() + QStringLiteral("/student_3/") + temporaryOf(backup() + "/student_3/a.json");
        QVERIFY(writeAged(path, 3600));
        QCOMPARE(ArchivePaths::removeSaveLeftovers(QDateTime::currentDateTime().addSecs(60), QDateTime()), 0);
        QVERIFY(QFileInfo::exists(path));
    }

    // Every way the program writes through a temporary file names it so
    // that the start finds it: a model, result or configuration write, a
    // kept copy and a path tool copy, each stopped before its end.
    void everyWriterIsFound()
    {
        QVERIFY(QDir(backup()).removeRecursively());
        TesyraPath::makePath(false);
        const QStringList files { backup() + "/alice/tesyra.dat", backup() + "/student_7/" + cst_uuid + ".json",
                                  backup() + "/student_7/" + QString(251, QChar(0x00e9)).left(125) + ".json",
                                  home() + "/tesyra.json", backup() + "/alice/" + cst_uuid + ".zip" };
        std::vector<std::unique_ptr<SaveFile>> open;
        for (const QString& file : files) {
            QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
            open.push_back(std::make_unique<SaveFile>(file));
            QVERIFY2(open.back()->open(), qPrintable(open.back()->errorString()));
            QVERIFY(open.back()->write(QByteArray("part")) == 4 && open.back()->flush());
            // As if killed once the file has its name, before the rename (a
            // file system without unnamed files names it at once): the file
            // stays after the writer.
            auto* temporary = qobject_cast<QTemporaryFile*>(open.back()->device());
            QVERIFY(SaveFile::isTemporaryName(QFileInfo(temporary->fileName()).fileName()));
            temporary->setAutoRemove(false);
            QVERIFY(open.back()->device()->setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                                       QFileDevice::FileModificationTime));
        }
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(ArchivePaths::removeSaveLeftovers(now.addSecs(-600), now), files.size());
        for (const QString& file : files)
            QVERIFY(!QFileInfo::exists(file));
    }

    // The names a download takes beside an archive while it checks the
    // answer and keeps the archive it replaces: left by a run that ended
    // there, the start takes them, and only when old enough.
    void downloadNamesAreFound()
    {
        QVERIFY(QDir(backup()).removeRecursively());
        TesyraPath::makePath(false);
        const QString archive = backup() + "/alice/" + cst_uuid + ".zip";
        QVERIFY(QDir().mkpath(QFileInfo(archive).absolutePath()));
        QVERIFY(writeAged(archive, 3600));
        const QStringList names { ArchivePaths::incomingArchive(archive), ArchivePaths::keptArchive(archive) };
        for (const QString& name : names) {
            QVERIFY2(SaveFile::isTemporaryName(QFileInfo(name).fileName()), qPrintable(name));
            QCOMPARE(QFileInfo(name).absolutePath(), QFileInfo(archive).absolutePath());
            QVERIFY(writeAged(name, 3600));
        }
        QVERIFY(names.at(0) != names.at(1));
        const QString fresh = ArchivePaths::incomingArchive(archive);
        QVERIFY(!names.contains(fresh));
        QVERIFY(writeAged(fresh, 0));
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(ArchivePaths::removeSaveLeftovers(now.addSecs(-600), now), 2);
        QVERIFY(QFileInfo::exists(archive));
        QVERIFY(QFileInfo::exists(fresh));
    }
};

QTEST_GUILESS_MAIN(TestSaveLeftovers)

#include "tst_saveleftovers.moc"
