/*
 * Checks the paths that ArchivePaths builds for course archives, for one student's results and for
 * new packages. Rows of logins and names go through courseArchive() or kidResult(), and
 * checkPath() compares the path and the log with what the row expects. A refused name must give
 * both an empty path and one logged error; an accepted one must give the exact path and no error.
 * The home folder is checked before the first test, as the paths lie in the user's own folders.
 */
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
    // An empty expected text marks a refusal, so a row cannot ask for the backup folder itself. A
    // QCOMPARE that fails here leaves only checkPath(), not the test that called it; the call must
    // therefore stay the last step of a test.
    if (expected.isEmpty()) {
        // A null and an empty QString compare as equal, so either one passes as a refusal.
        QCOMPARE(path, QString());
        QCOMPARE(log.errors.size(), 1);
    } else {
        QCOMPARE(path, backup() + QDir::separator() + expected);
        QVERIFY(log.errors.isEmpty());
    }
}

} // namespace

// For a test such as archivePaths, QtTest first runs archivePaths_data and then the test once per
// row. QFETCH finds a column by its name and type, so both must match the addColumn line.
class TestArchivePaths : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A failure here makes QtTest skip the tests, so makePath() below does not run on a real
        // home folder.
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
        // Suffixes go one after another until none is left: "pkg.zip.zip" becomes "pkg.zip", then
        // "pkg", and one ".zip" is added again.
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
        // The suffix is matched by case: ".ZIP" counts as part of the name and ".zip" is put after
        // it.
        QTest::newRow("capital ZIP kept") << "alice"
                                          << "pkg.ZIP"
                                          << "alice/pkg.ZIP.zip";
        QTest::newRow("mail login") << "ada@example.org"
                                    << "0f8f"
                                    << "ada@example.org/0f8f.zip";
        QTest::newRow("empty name") << "alice"
                                    << ""
                                    << "";
        // Nothing is left once the suffix is gone, so this is refused just like the empty name.
        QTest::newRow("only .zip") << "alice"
                                   << ".zip"
                                   << "";
        QTest::newRow("dot dot") << "alice"
                                 << ".."
                                 << "";
        // The name must be judged after the suffix is cut: "...zip" looks harmless as a whole, but
        // without ".zip" it is "..", the parent folder.
        QTest::newRow("dot dot after .zip") << "alice"
                                            << "...zip"
                                            << "";
        QTest::newRow("parent folder") << "alice"
                                       << "../bob/pkg"
                                       << "";
        QTest::newRow("absolute") << "alice"
                                  << "/etc/passwd"
                                  << "";
        // A backslash is refused on each platform, also where it is an ordinary character in a
        // file name.
        QTest::newRow("backslash") << "alice"
                                   << "..\\pkg"
                                   << "";
        QTest::newRow("empty login") << ""
                                     << "pkg"
                                     << "";
        QTest::newRow("login dot dot") << ".."
                                       << "pkg"
                                       << "";
        // The login becomes a folder name, so it has to be a single path component, just as the
        // name has.
        QTest::newRow("login with folder") << "a/b"
                                           << "pkg"
                                           << "";
    }

    void archivePaths()
    {
        QFETCH(QString, login);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The log has to exist before the path is asked for, so that checkPath() can count the
        // errors of that call.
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
        // Result names lose both suffixes in whatever order they stand: "pkg.json.zip" and
        // "pkg.zip.json" both end as "pkg", then get ".json".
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
        // Cutting ".json" from "...json" leaves "..", which is refused as it is for archives.
        QTest::newRow("dot dot") << "...json"
                                 << "";
    }

    void resultPaths()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        LogLines log;
        // The number 42 gives the folder "student_42" that the rows expect.
        checkPath(ArchivePaths::kidResult(42, name), expected, log);
    }

    void foldersAndNames()
    {
        QCOMPARE(ArchivePaths::packagePath(), TesyraPath::getTempPath());
        QCOMPARE(ArchivePaths::kidFolder(7), backup() + QDir::separator() + QStringLiteral("student_7"));

        const QString first = ArchivePaths::newPackageName();
        const QString second = ArchivePaths::newPackageName();
        // The name is a UUID in lower case without braces, in groups of 8, 4, 4, 4 and 12 digits;
        // the anchors rule out anything before or after it.
        const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
        QVERIFY2(uuid.match(first).hasMatch(), qPrintable(first));
        QVERIFY(first != second);
        QVERIFY(tesyra::common::isSafePathComponent(first));
        // A fresh name makes an archive path of its own.
        QCOMPARE(ArchivePaths::courseArchive(QStringLiteral("alice"), first),
                 backup() + QStringLiteral("/alice/") + first + QStringLiteral(".zip"));
    }
};

QTEST_MAIN(TestArchivePaths)

#include "tst_archivepaths.moc"
