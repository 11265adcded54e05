/*
 * Checks that PrivateFile keeps files and folders readable by their owner only, and that a write
 * which fails leaves the previous content in place. The tests work on real files in one temporary
 * folder under a permissive umask, so a narrow mode has to come from PrivateFile itself. One test
 * lowers the file-size limit of the process to make writes fail, and another works on the real
 * QSettings store of the test application.
 */
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "common/privatefile.h"
#include "common/testsupport.h"

using tesyra::common::PrivateFile;
using tesyra::test::fileMode;
using tesyra::test::readFile;

// The work folder lives as long as the test object and is shared by all tests, so each test uses
// file names of its own.
class TestPrivateFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;
    // The umask found at the start. It belongs to the whole process, so cleanupTestCase() puts it
    // back.
    mode_t m_umask = 0;

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("private"));
        QVERIFY(m_work.isValid());
        // A common umask that lets others read new files.
        m_umask = ::umask(022);
    }

    void cleanupTestCase() { ::umask(m_umask); }

    void writeIsOwnerOnly()
    {
        const QString path = m_work.filePath("answers.json");
        // Under the umask 022 an ordinary new file would come out as 0644.
        QVERIFY(PrivateFile::write(path, "first"));
        QCOMPARE(fileMode(path), 0600);
        QCOMPARE(readFile(path), QByteArray("first"));
        // An older, readable file is narrowed by the next write.
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther));
        QVERIFY(PrivateFile::write(path, "second"));
        QCOMPARE(fileMode(path), 0600);
        QCOMPARE(readFile(path), QByteArray("second"));
    }

    void failedWriteKeepsTheOldContent()
    {
        // A folder at the destination makes the write impossible. The call has to say why and
        // leave the folder alone.
        const QString folder = m_work.filePath("folder.json");
        QVERIFY(QDir().mkpath(folder));
        QString reason;
        QVERIFY(!PrivateFile::write(folder, "x", &reason));
        QVERIFY(!reason.isEmpty());
        QVERIFY(QFileInfo(folder).isDir());
        // A missing parent folder is not created on the way.
        QVERIFY(!PrivateFile::write(m_work.filePath("missing/a.json"), "x", &reason));
    }

    // A disk that fills up while the file is written: a file-size limit
    // with its signal ignored makes writes fail as on a full disk.
    void fullDiskKeepsTheOldContent_data()
    {
        QTest::addColumn<int>("size");
        // Both sizes exceed the 4096 byte limit set below but fail at different moments: the small
        // one only when the buffer is flushed, the large one already while data is being written.
        QTest::newRow("held in the write buffer") << 6000;
        QTest::newRow("larger than the write buffer") << 200000;
    }

    void fullDiskKeepsTheOldContent()
    {
        QFETCH(int, size);
        const QString path = m_work.filePath("model.json");
        QVERIFY(PrivateFile::write(path, "old content"));

        struct rlimit saved;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write return an error instead.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = saved;
        // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
        // without privileges.
        limited.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        QString reason;
        const bool written = PrivateFile::write(path, QByteArray(size, 'x'), &reason);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        // Checks wait until the limit and the signal handler are restored, because a failing
        // QVERIFY returns at once and the limit would then hit later tests.
        QVERIFY(!written);
        QVERIFY(!reason.isEmpty());
        QCOMPARE(readFile(path), QByteArray("old content"));
        // Nothing is left beside it.
        QCOMPARE(QDir(m_work.path()).entryList({ QStringLiteral("model.json*") }, QDir::Files | QDir::Hidden),
                 QStringList { QStringLiteral("model.json") });
    }

    void folders()
    {
        const QString folder = m_work.filePath("student_1");
        QVERIFY(PrivateFile::makeFolder(folder));
        QCOMPARE(fileMode(folder), 0700);
        QVERIFY(PrivateFile::makeFolder(folder));
        // A file or a link in its place is no folder.
        const QString file = m_work.filePath("plain");
        QVERIFY(PrivateFile::write(file, "x"));
        QVERIFY(!PrivateFile::makeFolder(file));
        const QString link = m_work.filePath("link");
        // The link leads nowhere, so a test for existence alone would report the name as free.
        QVERIFY(QFile::link(m_work.filePath("nowhere"), link));
        QVERIFY(!PrivateFile::makeFolder(link));
    }

    void settingsStoreIsOwnerOnlyFromTheStart()
    {
        const QString store = QSettings().fileName();
        // Removes what an earlier run may have left, so that the first call below has to create
        // the file.
        QFile::remove(store);
        PrivateFile::prepareSettingsFile();
        QCOMPARE(fileMode(store), 0600);
        QCOMPARE(QFileInfo(store).size(), qint64(0));
        {
            QSettings settings;
            settings.setValue(QStringLiteral("secret"), QStringLiteral("scrambled"));
            settings.sync();
        }
        // QSettings has rewritten the store by now, and the narrow mode must have survived that.
        QCOMPARE(fileMode(store), 0600);
        QVERIFY(readFile(store).contains("scrambled"));
        // An existing store keeps its content and is narrowed when others
        // could read it.
        PrivateFile::prepareSettingsFile();
        QVERIFY(readFile(store).contains("scrambled"));
        // Widens the store to 0644, so the next call has something to narrow.
        QVERIFY(QFile::setPermissions(store, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                 | QFileDevice::ReadOther));
        PrivateFile::prepareSettingsFile();
        QCOMPARE(fileMode(store), 0600);
        QVERIFY(readFile(store).contains("scrambled"));
    }

    void setAside()
    {
        const QString path = m_work.filePath("broken.json");
        QVERIFY(PrivateFile::write(path, "{ broken"));
        const QString first = PrivateFile::setAside(path);
        QVERIFY(first.startsWith(path + QStringLiteral(".unreadable-")));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(readFile(first), QByteArray("{ broken"));
        QVERIFY(PrivateFile::write(path, "{ again"));
        // Follows the first call closely on the same path, so the new name must differ even then,
        // or the first copy would be overwritten.
        const QString second = PrivateFile::setAside(path);
        QVERIFY(!second.isEmpty());
        QVERIFY(second != first);
        // With nothing to move the result is an empty string, which is how a caller can tell.
        QCOMPARE(PrivateFile::setAside(m_work.filePath("missing.json")), QString());
    }
};

// Generates a main() with a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestPrivateFile)
#include "tst_privatefile.moc"
