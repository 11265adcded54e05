#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

#include "common/safename.h"
#include "common/testsupport.h"
#include "core/archivepaths.h"
#include "datamodel/tesyrapath.h"

using tesyra::core::ArchivePaths;
using tesyra::datamodel::TesyraPath;
using tesyra::test::LogLines;

namespace {

QString backup()
{
    return TesyraPath::getBackupPath();
}

// expected: below the backup folder, with no error; "" for a refused
// name, with one error.
void checkPath(const QString& path, const QString& expected, const LogLines& log)
{
    if (expected.isEmpty()) {
        QCOMPARE(path, QString());
        QCOMPARE(log.errors.size(), 1);
    } else {
        QCOMPARE(path, backup() + QDir::separator() + expected);
        QVERIFY(log.errors.isEmpty());
    }
}

} // namespace

class TestArchivePaths : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(QDir::homePath().contains(QStringLiteral("testenv")));
        TesyraPath::makePath(false);
    }

    // ----------------------------------------------- archives and result files

    void archivePaths_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // below the backup folder; "" when refused
        QTest::newRow("plain") << "alice"
                               << "pkg"
                               << "alice/pkg.zip";
        QTest::newRow("zip removed") << "alice"
                                     << "pkg.zip"
                                     << "alice/pkg.zip";
        QTest::newRow("zip twice") << "alice"
                                   << "pkg.zip.zip"
                                   << "alice/pkg.zip";
        // Only trailing suffixes go: "a.zipb" and "ab" are two archives.
        QTest::newRow("zip inside") << "alice"
                                    << "a.zipb"
                                    << "alice/a.zipb.zip";
        QTest::newRow("no zip") << "alice"
                                << "ab"
                                << "alice/ab.zip";
        QTest::newRow("capital ZIP kept") << "alice"
                                          << "pkg.ZIP"
                                          << "alice/pkg.ZIP.zip";
        QTest::newRow("mail login") << "ada@example.org"
                                    << "0f8f"
                                    << "ada@example.org/0f8f.zip";
        QTest::newRow("empty name") << "alice"
                                    << ""
                                    << "";
        QTest::newRow("only .zip") << "alice"
                                   << ".zip"
                                   << "";
        QTest::newRow("dot dot") << "alice"
                                 << ".."
                                 << "";
        QTest::newRow("dot dot after .zip") << "alice"
                                            << "...zip"
                                            << "";
        QTest::newRow("parent folder") << "alice"
                                       << "../bob/pkg"
                                       << "";
        QTest::newRow("absolute") << "alice"
                                  << "/etc/passwd"
                                  << "";
        QTest::newRow("backslash") << "alice"
                                   << "..\\pkg"
                                   << "";
        QTest::newRow("empty login") << ""
                                     << "pkg"
                                     << "";
        QTest::newRow("login dot dot") << ".."
                                       << "pkg"
                                       << "";
        QTest::newRow("login with folder") << "a/b"
                                           << "pkg"
                                           << "";
    }

    void archivePaths()
    {
        QFETCH(QString, login);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        LogLines log;
        checkPath(ArchivePaths::courseArchive(login, name), expected, log);
    }

    void resultPaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // below the backup folder; "" when refused
        QTest::newRow("plain") << "pkg"
                               << "student_42/pkg.json";
        QTest::newRow("archive name") << "pkg.zip"
                                      << "student_42/pkg.json";
        QTest::newRow("result name") << "pkg.json"
                                     << "student_42/pkg.json";
        QTest::newRow("json then zip") << "pkg.json.zip"
                                       << "student_42/pkg.json";
        QTest::newRow("zip then json") << "pkg.zip.json"
                                       << "student_42/pkg.json";
        QTest::newRow("json inside") << "a.jsonb"
                                     << "student_42/a.jsonb.json";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only suffixes") << ".json.zip"
                                       << "";
        QTest::newRow("parent folder") << "../student_7/pkg"
                                       << "";
        QTest::newRow("dot dot") << "...json"
                                 << "";
    }

    void resultPaths()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        LogLines log;
        checkPath(ArchivePaths::kidResult(42, name), expected, log);
    }

    void foldersAndNames()
    {
        QCOMPARE(ArchivePaths::packagePath(), TesyraPath::getTempPath());
        QCOMPARE(ArchivePaths::kidFolder(7), backup() + QDir::separator() + QStringLiteral("student_7"));

        const QString first = ArchivePaths::newPackageName();
        const QString second = ArchivePaths::newPackageName();
        const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
        QVERIFY2(uuid.match(first).hasMatch(), qPrintable(first));
        QVERIFY(first != second);
        QVERIFY(tesyra::common::isSafePathComponent(first));
        // A fresh name makes an archive path of its own.
        QCOMPARE(ArchivePaths::courseArchive(QStringLiteral("alice"), first),
                 backup() + QStringLiteral("/alice/") + first + QStringLiteral(".zip"));
    }

    // ------------------------------------------------- leftovers of saves

    void saveLeftovers_data()
    {
        QTest::addColumn<QString>("file");
        // Seconds since the file was last written.
        QTest::addColumn<int>("age");
        QTest::addColumn<bool>("removed");
        const QString uuid = QStringLiteral("0b6e1c1e-5d0a-4c55-9d7b-3f8b2c0e4a11");
        // Names as a save file gives them between its last write and its rename.
        QTest::newRow("archive copy") << "alice/" + uuid + ".zip.BoDujk" << 3600 << true;
        QTest::newRow("result copy") << "student_7/" + uuid + ".json.Lheg9N" << 3600 << true;
        QTest::newRow("fresh result copy") << "student_7/" + uuid + ".json.Xq0aZz" << 1 << true;
        // A save of the other program may be under way.
        QTest::newRow("fresh archive copy") << "alice/" + uuid + ".zip.BoDujk" << 1 << false;
        // Nothing else.
        QTest::newRow("archive") << "alice/" + uuid + ".zip" << 3600 << false;
        QTest::newRow("result") << "student_7/" + uuid + ".json" << 3600 << false;
        QTest::newRow("five letters") << "alice/" + uuid + ".zip.BoDuj" << 3600 << false;
        QTest::newRow("seven letters") << "alice/" + uuid + ".zip.BoDujkk" << 3600 << false;
        QTest::newRow("not a letter") << "alice/" + uuid + ".zip.BoDu-k" << 3600 << false;
        QTest::newRow("other file's copy") << "alice/notes.txt.BoDujk" << 3600 << false;
        QTest::newRow("result copy among archives") << "alice/" + uuid + ".json.BoDujk" << 3600 << false;
        QTest::newRow("archive copy among results") << "student_7/" + uuid + ".zip.BoDujk" << 3600 << false;
        QTest::newRow("in the backup folder itself") << uuid + ".zip.BoDujk" << 3600 << false;
        QTest::newRow("one folder deeper") << "alice/" + uuid + "/a.zip.BoDujk" << 3600 << false;
        QTest::newRow("outside the backup folder") << "../" + uuid + ".zip.BoDujk" << 3600 << false;
    }

    void saveLeftovers()
    {
        QFETCH(QString, file);
        QFETCH(int, age);
        QFETCH(bool, removed);
        QVERIFY(QDir(backup()).removeRecursively());
        TesyraPath::makePath(false);
        const QString path = QDir::cleanPath(backup() + QLatin1Char('/') + file);
        QVERIFY(tesyra::test::writeFile(path, QByteArrayLiteral("a whole copy")));
        const QDateTime now = QDateTime::currentDateTime();
        {
            QFile written(path);
            QVERIFY(written.open(QIODevice::ReadWrite));
            QVERIFY(written.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
        }
        // Kin of the file that are no leftovers of a save: never touched.
        const QString oddFolder = backup() + QStringLiteral("/bob.zip.AAAAAA");
        QVERIFY(QDir().mkpath(backup() + QStringLiteral("/alice/folder.zip.BBBBBB")));
        QVERIFY(QFile::link(path, backup() + QStringLiteral("/alice/link.zip.CCCCCC")));
        QVERIFY(QDir().mkpath(oddFolder));

        LogLines log;
        const int count = ArchivePaths::removeSaveLeftovers(now.addSecs(-600), now);
        QCOMPARE(count, removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(path), !removed);
        QCOMPARE(log.infos.filter(QStringLiteral("left by an interrupted save")).size(), removed ? 1 : 0);
        QVERIFY(QFileInfo(backup() + QStringLiteral("/alice/folder.zip.BBBBBB")).isDir());
        QVERIFY(QFileInfo(backup() + QStringLiteral("/alice/link.zip.CCCCCC")).isSymLink());
        QVERIFY(QFileInfo(oddFolder).isDir());
        if (file.startsWith(QLatin1String("../")))
            QFile::remove(path);
    }

    // Kids' results are left alone when the caller cannot tell that no save
    // of them runs (an invalid time).
    void resultLeftoversKeptWithoutTime()
    {
        QVERIFY(QDir(backup()).removeRecursively());
        TesyraPath::makePath(false);
        const QString path = backup() + QStringLiteral("/student_3/abc.json.Lheg9N");
        QVERIFY(tesyra::test::writeFile(path, QByteArrayLiteral("a whole copy")));
        QCOMPARE(ArchivePaths::removeSaveLeftovers(QDateTime::currentDateTime().addSecs(60), QDateTime()), 0);
        QVERIFY(QFileInfo::exists(path));
    }
};

QTEST_MAIN(TestArchivePaths)

#include "tst_archivepaths.moc"
