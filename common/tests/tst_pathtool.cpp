/*
 * Exercises PathTool against real folders, mainly the life of its temporary folder: where it is
 * made, what is refused in its place, who may still be using it and when it is deleted. Most tests
 * build tools on a fresh parent folder and check the disk once the last tool is gone. Where a
 * second user has to be another process, Child starts this same executable with a flag, main()
 * sends it to childMain(), and the two talk over pipes: paths come back on stdout, and a line on
 * stdin ends the child. The remaining tests cover file names, copying, path conversions and the
 * settings-backed current path.
 */
#include <QProcess>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <iostream>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/logmanager.h"
#include "common/pathtool.h"
#include "common/testsupport.h"

using tesyra::common::LogManager;
using tesyra::common::PathTool;
using tesyra::test::readFile;
using tesyra::test::writeFile;

namespace {

// Arguments that turn this executable into the helper process. main() compares the first with
// argv[1] and childMain() the second with argv[2], so their order on the command line matters.
const QString cst_child = QStringLiteral("--child");
const QString cst_staging = QStringLiteral("--staging");

// Uses lstat, so a link is reported by its own mode and not that of its target. The mask drops the
// file type bits but keeps setuid, setgid and sticky, so a comparison with 0700 also fails if one
// of those is set. A path that cannot be examined gives -1, which equals no real mode.
int modeOf(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Second choice of folder, used when the plain "tesyra" name is taken by something unacceptable.
// The effective user id is part of the name: user 1000 with parent /tmp/x gets /tmp/x/tesyra-1000.
QString ownFallback(const QString& parent)
{
    return parent + QStringLiteral("/tesyra-") + QString::number(geteuid());
}

// Runs this executable as a second process using the shared folder of parent.
struct Child
{
    // Destroying a QProcess kills a process that still runs, so a test that returns early on a
    // failed check leaves no child behind.
    QProcess process;
    // First line the child prints: the folder its own PathTool settled on. Empty when start() got
    // no answer.
    QString tempPath;

    // With staging, the child also makes a staging folder, as a package
    // writer does, and says where.
    QString stagingPath;

    // Blocks until the child has printed a whole line and returns it without the line break. A
    // null string means that 20 seconds went by without new output, or that the child ended first.
    QString line()
    {
        // Output can arrive in pieces, so one successful wait does not prove that a full line is
        // there; the check is repeated after each wait.
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(20000))
                return QString();
        }
        return QString::fromLocal8Bit(process.readLine()).trimmed();
    }

    // Returns true only after the child has reported its paths. The child writes its files before
    // it prints, so by then its folder, child.txt and, with staging, data.json have been dealt
    // with and the test needs no further waiting.
    bool start(const QString& parent, bool staging = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child uses the process-wide tool, whose folder lies under QDir::tempPath(). On Unix
        // that follows TMPDIR, which is how the child ends up in the folder of this test and not
        // in the system's.
        env.insert(QStringLiteral("TMPDIR"), parent);
        process.setProcessEnvironment(env);
        QStringList arguments { cst_child };
        if (staging)
            arguments << cst_staging;
        process.start(QCoreApplication::applicationFilePath(), arguments);
        if (!process.waitForStarted(10000))
            return false;
        tempPath = line();
        // Must be read after tempPath, in the order in which childMain() prints the two lines.
        if (staging)
            stagingPath = line();
        return !tempPath.isEmpty() && (!staging || !stagingPath.isEmpty());
    }
    // Lets the child end normally, so that its static PathTool is destroyed and cleans up;
    // process.kill() is the opposite case. True only if the child ends within 20 seconds with exit
    // code 0.
    bool quit()
    {
        // The child waits in getline() and does not look at the text. Closing the channel sends
        // the line out and then signals the end of input.
        process.write("quit\n");
        process.closeWriteChannel();
        return process.waitForFinished(20000) && process.exitCode() == 0;
    }
};

// Body of the helper process: takes the process-wide tool, leaves a file in its folder, reports
// the path and then stays alive as a user of the folder until a line or the end of input arrives
// on stdin.
int childMain(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PathTool& tool = PathTool::GetInstance();
    writeFile(tool.getTempPath() + QStringLiteral("/child.txt"), "child");
    // std::endl matters here: stdout is a pipe and buffered, so without the flush the parent would
    // wait in line() for text that is still held in this process.
    std::cout << tool.getTempPath().toLocal8Bit().constData() << std::endl;
    if (argc > 2 && QString::fromLocal8Bit(argv[2]) == cst_staging) {
        QTemporaryDir staging(tool.stagingFolderPattern());
        // The QTemporaryDir goes out of scope at the end of this block, long before the child
        // ends. Without this call it would delete the staging folder that the parent is about to
        // inspect.
        staging.setAutoRemove(false);
        writeFile(staging.filePath(QStringLiteral("data.json")), "{}");
        std::cout << staging.path().toLocal8Bit().constData() << std::endl;
    }
    std::string line;
    std::getline(std::cin, line);
    return 0; // the process-wide tool goes with the static objects
}

} // namespace

// Qt Test calls init() and cleanup() around every test function and around every row of a
// data-driven one, so no test sees files that another left in m_parent.
class TestPathTool : public QObject
{
    Q_OBJECT
private:
    // Owns the folder on disk; resetting it deletes the folder with whatever the test left inside.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of m_dir, passed to PathTool as the place in which to make its folder. Valid only
    // between init() and cleanup().
    QString m_parent;

private slots:
    void initTestCase()
    {
        // QSettings builds its storage location from these two names, so currentPath() writes to a
        // store of its own.
        QCoreApplication::setOrganizationName(QStringLiteral("TesyraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_pathtool"));
    }

    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        m_parent = m_dir->path();
    }

    // Runs after a failed test too, so leftovers do not pile up.
    void cleanup() { m_dir.reset(); }

    void privateFolderCreatedAndRemoved()
    {
        // Held by pointer so that the destructor, which does the removal under test, can be run in
        // the middle of the function.
        auto tool = std::make_unique<PathTool>(m_parent);
        const QString temp = tool->getTempPath();
        QCOMPARE(temp, m_parent + QStringLiteral("/tesyra"));
        QVERIFY(QFileInfo(temp).isDir());
        QCOMPARE(modeOf(temp), 0700);
        QCOMPARE(QFileInfo(temp).ownerId(), uint(geteuid()));
        // A nested folder with a file in it makes sure that removal is recursive; deleting an
        // empty folder would not be enough.
        QVERIFY(QDir(temp).mkpath(QStringLiteral("package/images")));
        QVERIFY(writeFile(temp + QStringLiteral("/package/images/a.png"), "png"));
        tool.reset();
        QVERIFY(!QFileInfo::exists(temp));
    }

    void existingPrivateFolderIsReused()
    {
        const QString temp = m_parent + QStringLiteral("/tesyra");
        QVERIFY(QDir().mkdir(temp));
        // Exactly 0700, owned by this user: the state in which a folder that is already there is
        // accepted. Anything wider belongs to the "open mode" row of unsafeSharedFolder().
        QVERIFY(QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        PathTool tool(m_parent);
        QCOMPARE(tool.getTempPath(), temp);
    }

    void unsafeSharedFolder_data()
    {
        // Each row puts a different unacceptable thing at the shared path. The expected outcome is
        // the same for all of them, so unsafeSharedFolder() branches on the kind only while
        // setting up.
        QTest::addColumn<QString>("kind");
        QTest::newRow("other owner") << "owner";
        QTest::newRow("open mode") << "mode";
        QTest::newRow("link to a folder") << "link";
        QTest::newRow("regular file") << "file";
    }
    void unsafeSharedFolder()
    {
        QFETCH(QString, kind);
        const QString shared = m_parent + QStringLiteral("/tesyra");
        const QString target = m_parent + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkdir(target));
        QVERIFY(writeFile(target + QStringLiteral("/keep.txt"), "keep"));
        if (kind == QLatin1String("owner")) {
            // Only root may give a folder away, so for an ordinary user this row is skipped and
            // not failed.
            if (geteuid() != 0)
                QSKIP("changing the owner of a folder needs root");
            QVERIFY(QDir().mkdir(shared));
            // The mode is made correct first, so the foreign owner is the one thing left to object
            // to.
            QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0700) == 0);
            QVERIFY(::chown(QFile::encodeName(shared).constData(), 65534, 65534) == 0);
        } else if (kind == QLatin1String("mode")) {
            QVERIFY(QDir().mkdir(shared));
            // An explicit chmod is needed because mkdir is subject to the umask: with 022 the
            // folder would come out as 0755 and not 0777.
            QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0777) == 0);
        } else if (kind == QLatin1String("link")) {
            // The target has the right owner and mode, so a check that looked through the link
            // would accept it. The tool has to notice the link itself.
            QVERIFY(::chmod(QFile::encodeName(target).constData(), 0700) == 0);
            QVERIFY(QFile::link(target, shared));
        } else {
            QVERIFY(writeFile(shared, "planted"));
        }

        // The spy must exist before the tool, since the warning is raised while the tool picks its
        // folder.
        QSignalSpy warnings(&LogManager::GetInstance(), &LogManager::warning);
        auto tool = std::make_unique<PathTool>(m_parent);
        const QString temp = tool->getTempPath();
        // The tool neither repairs nor replaces what it found; it moves on to the name with the
        // user id, and that folder is again made with mode 0700.
        QCOMPARE(temp, ownFallback(m_parent));
        QCOMPARE(modeOf(temp), 0700);
        QCOMPARE(warnings.count(), 1);
        QVERIFY(warnings.first().first().toString().contains(shared));
        QVERIFY(writeFile(temp + QStringLiteral("/ours.txt"), "ours"));
        tool.reset();

        // Only our own folder goes; what was planted stays as it was.
        QVERIFY(!QFileInfo::exists(temp));
        // QFileInfo::exists() follows links, so the second half asks about the link itself.
        QVERIFY(QFileInfo::exists(shared) || QFileInfo(shared).isSymLink());
        QCOMPARE(readFile(target + QStringLiteral("/keep.txt")), QByteArray("keep"));
        if (kind == QLatin1String("file"))
            QCOMPARE(readFile(shared), QByteArray("planted"));
    }

    // Blocks both fixed names, the shared one with a file and the one with the user id with a
    // link, to force the third choice.
    void bothFoldersUnsafe()
    {
        const QString shared = m_parent + QStringLiteral("/tesyra");
        const QString target = m_parent + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkdir(target));
        QVERIFY(writeFile(shared, "planted"));
        QVERIFY(QFile::link(target, ownFallback(m_parent)));
        auto tool = std::make_unique<PathTool>(m_parent);
        const QString temp = tool->getTempPath();
        // The third choice adds a dash and a further part to the second name. For user 1000 it
        // starts with "tesyra-1000-", so it cannot be mistaken for the blocked "tesyra-1000".
        QVERIFY2(temp.startsWith(ownFallback(m_parent) + QLatin1Char('-')), qPrintable(temp));
        QVERIFY(QFileInfo(temp).isDir() && !QFileInfo(temp).isSymLink());
        QCOMPARE(modeOf(temp), 0700);
        tool.reset();
        QVERIFY(!QFileInfo::exists(temp));
        // The link at the second name led here, and removing the tool's folder must not have
        // touched it.
        QVERIFY(QFileInfo(target).isDir());
    }

    void makePrivateFolder()
    {
        QVERIFY(PathTool::makePrivateFolder(m_parent + QStringLiteral("/a")));
        // The same call again succeeds, because a folder that already meets the conditions counts
        // as made.
        QVERIFY(PathTool::makePrivateFolder(m_parent + QStringLiteral("/a")));
        // Only the last component is created; a missing parent is a failure.
        QVERIFY(!PathTool::makePrivateFolder(m_parent + QStringLiteral("/missing/b")));
        QVERIFY(writeFile(m_parent + QStringLiteral("/file"), "x"));
        QVERIFY(!PathTool::makePrivateFolder(m_parent + QStringLiteral("/file")));
        QVERIFY(!PathTool::makePrivateFolder(QString()));
        // The umask does not weaken a folder we make.
        const mode_t old = ::umask(0277);
        // mkdir clears the bits in the umask, so 0700 under 0277 would give 0500, a folder its
        // owner cannot write to. Getting 0700 shows that the mode is also set explicitly.
        const bool made = PathTool::makePrivateFolder(m_parent + QStringLiteral("/c"));
        ::umask(old);
        // Checked only after the umask is back: QVERIFY returns from the function on failure, and
        // the umask applies to the whole process, so later tests would inherit 0277.
        QVERIFY(made);
        QCOMPARE(modeOf(m_parent + QStringLiteral("/c")), 0700);
    }

    // With a missing parent none of the candidate names can be created. The tool reports one error
    // and still hands out paths under the usual name, so callers get an ordinary failure when they
    // open a file.
    void noFolderCanBeMade()
    {
        const QString parent = m_parent + QStringLiteral("/missing");
        QSignalSpy errors(&LogManager::GetInstance(), &LogManager::error);
        auto tool = std::make_unique<PathTool>(parent);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(tool->getTempPath(), parent + QStringLiteral("/tesyra"));
        QVERIFY(tool->getTempFilePath(QStringLiteral("zip")).startsWith(parent + QStringLiteral("/tesyra/")));
        // Made by the test after the tool gave up. The tool must remember that it never had a
        // folder and leave this one alone, although the path equals its own getTempPath().
        QVERIFY(QDir().mkpath(parent + QStringLiteral("/tesyra")));
        tool.reset();
        // Not ours to remove.
        QVERIFY(QFileInfo(parent + QStringLiteral("/tesyra")).isDir());
    }

    void removalDoesNotFollowLinks()
    {
        const QString outside = m_parent + QStringLiteral("/outside");
        QVERIFY(QDir().mkdir(outside));
        QVERIFY(writeFile(outside + QStringLiteral("/precious.txt"), "precious"));
        auto tool = std::make_unique<PathTool>(m_parent);
        const QString temp = tool->getTempPath();
        // One link to a folder and one to a file, as removal may treat them differently:
        // descending into the first would delete precious.txt.
        QVERIFY(QFile::link(outside, temp + QStringLiteral("/link-to-folder")));
        QVERIFY(QFile::link(outside + QStringLiteral("/precious.txt"), temp + QStringLiteral("/link-to-file")));
        tool.reset();
        QVERIFY(!QFileInfo::exists(temp));
        QCOMPARE(readFile(outside + QStringLiteral("/precious.txt")), QByteArray("precious"));
    }

    void lastUserRemovesTheFolder()
    {
        // Two tools in one process share a folder, so being the last user has to be decided per
        // tool and not just per process.
        auto learner = std::make_unique<PathTool>(m_parent);
        auto designer = std::make_unique<PathTool>(m_parent);
        const QString temp = learner->getTempPath();
        QCOMPARE(designer->getTempPath(), temp);
        QVERIFY(writeFile(temp + QStringLiteral("/designer.zip"), "zip"));
        learner.reset();
        // The first tool to go must leave the other's file in place.
        QCOMPARE(readFile(temp + QStringLiteral("/designer.zip")), QByteArray("zip"));
        designer.reset();
        QVERIFY(!QFileInfo::exists(temp));
    }

    void staleLockDoesNotKeepTheFolder()
    {
        auto tool = std::make_unique<PathTool>(m_parent);
        const QString temp = tool->getTempPath();
        // Left behind by a process that ended without cleaning up.
        QVERIFY(writeFile(temp + QStringLiteral("/.lock-99999-0"), ""));
        tool.reset();
        QVERIFY(!QFileInfo::exists(temp));
    }

    void otherProcessKeepsTheFolder()
    {
        Child child;
        QVERIFY(child.start(m_parent));
        const QString temp = m_parent + QStringLiteral("/tesyra");
        QCOMPARE(child.tempPath, temp);

        auto tool = std::make_unique<PathTool>(m_parent);
        QCOMPARE(tool->getTempPath(), temp);
        // This is the last tool of this process on the folder, but the child still uses it, so the
        // removal has to be left to the child.
        tool.reset();
        QCOMPARE(readFile(temp + QStringLiteral("/child.txt")), QByteArray("child"));

        // The child's normal exit destroys its tool, which is now the last user, so the folder is
        // gone by the time quit() returns.
        QVERIFY(child.quit());
        QVERIFY(!QFileInfo::exists(temp));
    }

    void killedProcessLeavesAStaleLock()
    {
        Child child;
        QVERIFY(child.start(m_parent));
        const QString temp = child.tempPath;
        // kill() sends SIGKILL on Unix: no destructor runs in the child, so its folder, file and
        // lock stay behind.
        child.process.kill();
        QVERIFY(child.process.waitForFinished(20000));
        QVERIFY(QFileInfo::exists(temp + QStringLiteral("/child.txt")));

        // The new tool takes over the same folder although a dead process left it, and removes it
        // when it goes.
        auto tool = std::make_unique<PathTool>(m_parent);
        QCOMPARE(tool->getTempPath(), temp);
        tool.reset();
        QVERIFY(!QFileInfo::exists(temp));
    }

    // A save killed halfway leaves its staging folder and its lock: both go
    // when the next tool starts, while a running process keeps its own.
    void stagingOfEndedProcessesGoesAtStart()
    {
        const QString outside = m_parent + QStringLiteral("/outside");
        QVERIFY(QDir().mkdir(outside));
        QVERIFY(writeFile(outside + QStringLiteral("/precious.txt"), "precious"));

        // Both children work in one folder: the first will be killed, the second stays alive, so
        // the later cleanup has to tell their leftovers apart.
        Child killed;
        QVERIFY(killed.start(m_parent, true));
        Child running;
        QVERIFY(running.start(m_parent, true));
        const QString temp = killed.tempPath;
        QCOMPARE(running.tempPath, temp);
        // A link inside the folder to be swept: cleaning up must delete the link and not enter its
        // target.
        QVERIFY(QFile::link(outside, killed.stagingPath + QStringLiteral("/link")));
        // Lock names carry the process id, so a child's lock can be found by pattern. The ids have
        // to be read now, because processId() gives 0 once the process has ended.
        const QString killedLocks = QStringLiteral(".lock-%1-*").arg(killed.process.processId());
        const QString runningLocks = QStringLiteral(".lock-%1-*").arg(running.process.processId());
        killed.process.kill();
        QVERIFY(killed.process.waitForFinished(20000));
        QVERIFY(QFileInfo(killed.stagingPath).isDir());
        // QDir::Hidden is needed since the names begin with a dot; without it the list would be
        // empty whatever is on disk.
        QCOMPARE(QDir(temp).entryList({ killedLocks }, QDir::Files | QDir::Hidden).size(), 1);

        // Starting a tool is what triggers the sweep. The checks that follow expect the killed
        // child's staging folder and lock to be gone and the running child's to be intact.
        auto tool = std::make_unique<PathTool>(m_parent);
        QCOMPARE(tool->getTempPath(), temp);
        QVERIFY(!QFileInfo::exists(killed.stagingPath));
        QCOMPARE(QDir(temp).entryList({ killedLocks }, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(readFile(outside + QStringLiteral("/precious.txt")), QByteArray("precious"));
        QCOMPARE(readFile(running.stagingPath + QStringLiteral("/data.json")), QByteArray("{}"));
        QCOMPARE(QDir(temp).entryList({ runningLocks }, QDir::Files | QDir::Hidden).size(), 1);
        // This process's own staging folders are not stale either.
        QTemporaryDir own(tool->stagingFolderPattern());
        QVERIFY(own.isValid());
        QVERIFY(QFileInfo(own.path()).fileName().startsWith(QStringLiteral(".staging-")));
        // Starting another tool in this process sweeps again, and must recognise the folder above
        // as belonging to a live process.
        auto second = std::make_unique<PathTool>(m_parent);
        QVERIFY(QFileInfo(own.path()).isDir());
        second.reset();

        // From here on this process is the only user, which is what allows tool.reset() to delete
        // the whole folder.
        QVERIFY(running.quit());
        own.remove();
        tool.reset();
        QVERIFY(!QFileInfo::exists(temp));
    }

    // A session killed with its courses unpacked leaves them behind: they
    // go when the next tool starts and no other process uses the folder,
    // without following links out of it. While one does, nothing of it goes.
    void workingCopiesOfEndedProcessesGoAtStart()
    {
        const QString outside = m_parent + QStringLiteral("/outside");
        QVERIFY(QDir().mkdir(outside));
        QVERIFY(writeFile(outside + QStringLiteral("/precious.txt"), "precious"));

        // Started before the child that will be killed, and kept alive so that the folder has a
        // user during the first part of the test.
        Child running;
        QVERIFY(running.start(m_parent));
        Child killed;
        QVERIFY(killed.start(m_parent));
        const QString temp = killed.tempPath;
        QCOMPARE(running.tempPath, temp);
        const QString course = temp + QStringLiteral("/course_1");
        QVERIFY(QDir().mkpath(course + QStringLiteral("/images")));
        QVERIFY(writeFile(course + QStringLiteral("/images/big.png"), "big"));
        QVERIFY(QFile::link(outside, course + QStringLiteral("/link")));
        // One link lies inside the course and one directly in the temporary folder, as the sweep
        // meets them at different depths.
        QVERIFY(QFile::link(outside, temp + QStringLiteral("/toplink")));
        killed.process.kill();
        QVERIFY(killed.process.waitForFinished(20000));

        // Another session still running keeps everything.
        {
            // Checked while this tool lives and again after the block: neither starting a tool nor
            // destroying it may delete anything while the other child runs.
            auto tool = std::make_unique<PathTool>(m_parent);
            QCOMPARE(readFile(course + QStringLiteral("/images/big.png")), QByteArray("big"));
            QCOMPARE(readFile(temp + QStringLiteral("/child.txt")), QByteArray("child"));
        }
        QCOMPARE(readFile(course + QStringLiteral("/images/big.png")), QByteArray("big"));
        // Killed and not asked to quit, since a normal exit would remove the folder and leave
        // nothing for the next tool to find.
        running.process.kill();
        QVERIFY(running.process.waitForFinished(20000));

        auto tool = std::make_unique<PathTool>(m_parent);
        QCOMPARE(tool->getTempPath(), temp);
        // The folder itself is kept and only emptied, as the new tool is going to use it.
        QVERIFY(QFileInfo(temp).isDir());
        QVERIFY(!QFileInfo::exists(course));
        QVERIFY(!QFileInfo::exists(temp + QStringLiteral("/child.txt")));
        QVERIFY(!QFileInfo(temp + QStringLiteral("/toplink")).isSymLink());
        // The count takes in hidden entries. The single one allowed is what the new tool adds for
        // itself; everything from the two dead processes has to be gone.
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 1);
        QCOMPARE(readFile(outside + QStringLiteral("/precious.txt")), QByteArray("precious"));

        // What this process makes afterwards is its own and stays.
        QVERIFY(writeFile(temp + QStringLiteral("/mine.txt"), "mine"));
        // A further start in the same process finds the first tool still using the folder, so this
        // time it must not empty it.
        auto second = std::make_unique<PathTool>(m_parent);
        QCOMPARE(readFile(temp + QStringLiteral("/mine.txt")), QByteArray("mine"));
        second.reset();
        tool.reset();
        QVERIFY(!QFileInfo::exists(temp));
    }

    void processInstance()
    {
        PathTool& tool = PathTool::GetInstance();
        // Compares addresses: both calls must return the same object.
        QCOMPARE(&PathTool::GetInstance(), &tool);
        QCOMPARE(tool.getTempPath(), QFileInfo(QDir::tempPath() + QStringLiteral("/tesyra")).absoluteFilePath());
        auto* engine = new QQmlEngine;
        QObject* fromQml = PathTool::qmlInstance(engine, engine);
        QCOMPARE(fromQml, static_cast<QObject*>(&tool));
        // Without C++ ownership the engine could delete the object it was handed, although C++
        // code goes on using the process-wide tool.
        QCOMPARE(QQmlEngine::objectOwnership(fromQml), QQmlEngine::CppOwnership);
        // A QPointer turns null when its object is destroyed, so it can be tested after the engine
        // is gone without touching freed memory.
        QPointer<QObject> guard(fromQml);
        delete engine;
        QVERIFY(guard);
    }

    void invokables()
    {
        // Pins down the names QML can call. Counting starts at methodOffset() to leave out what
        // QObject itself declares.
        const QMetaObject* meta = PathTool::GetInstance().metaObject();
        QStringList names;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            names << QString::fromLatin1(meta->method(i).name());
        // The comparison is exact, including order and repeats, so adding, removing or moving an
        // invokable means updating this list. A name appears twice for an overload or for a
        // default argument, which moc lists as a method of its own: copy() can be called with two
        // or three arguments.
        const QStringList expected { "isFile",
                                     "canWrite",
                                     "getFileName",
                                     "getFileName",
                                     "getAbsolutePath",
                                     "getAbsolutePath",
                                     "toUrl",
                                     "toLocalUrl",
                                     "getSuffix",
                                     "getSuffix",
                                     "getTempPath",
                                     "getTempFilePath",
                                     "getTempImagePath",
                                     "getCurrentPath",
                                     "getCurrentPath",
                                     "setCurrentPath",
                                     "setCurrentPath",
                                     "copy",
                                     "copy",
                                     "getSeparator",
                                     "removeAccents",
                                     "exists",
                                     "exists" };
        QCOMPARE(names, expected);
    }

    void tempFileNames()
    {
        PathTool tool(m_parent);
        const QString temp = tool.getTempPath();
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // The folder is escaped because a path may contain characters with a meaning in a regular
        // expression. The name itself has to be digits followed by the suffix.
        const QRegularExpression pattern(QStringLiteral("^%1/([0-9]+)\\.zip$").arg(QRegularExpression::escape(temp)));
        QSet<QString> seen;
        qint64 previous = 0;
        for (int i = 0; i < 2000; ++i) {
            // Tools share one counter: alternate between two of them.
            PathTool& user = i % 2 ? tool : PathTool::GetInstance();
            // The two tools have different folders, so only the file name is taken and then
            // matched behind the folder of the local tool.
            const QString name = QFileInfo(user.getTempFilePath(QStringLiteral("zip"))).fileName();
            const QRegularExpressionMatch match = pattern.match(temp + QLatin1Char('/') + name);
            QVERIFY2(match.hasMatch(), qPrintable(name));
            const qint64 stamp = match.captured(1).toLongLong();
            // Strictly greater, across both tools: the numbers follow the clock in milliseconds,
            // but a call in the same millisecond as the previous one still has to move on by at
            // least one.
            QVERIFY(stamp > previous);
            QVERIFY(stamp >= before);
            previous = stamp;
            seen.insert(name);
        }
        QVERIFY(pattern.match(tool.getTempFilePath(QStringLiteral("zip"))).hasMatch());
        // Same-millisecond calls still get different names.
        QCOMPARE(seen.size(), 2000);
        // The call only hands out a name; creating the file is up to the caller.
        QVERIFY(!QFileInfo::exists(tool.getTempFilePath(QStringLiteral("png"))));
        const QString image = tool.getTempImagePath();
        QCOMPARE(QFileInfo(image).suffix(), QStringLiteral("png"));
        QCOMPARE(QFileInfo(image).absolutePath(), temp);
        // Image names draw on the same numbers, so even with the suffix exchanged the name must
        // not match an earlier one.
        QVERIFY(!seen.contains(QFileInfo(image).completeBaseName() + QStringLiteral(".zip")));
    }

    void copy()
    {
        PathTool& tool = PathTool::GetInstance();
        const QString source = m_parent + QStringLiteral("/source.txt");
        const QString destination = m_parent + QStringLiteral("/destination.txt");
        QVERIFY(writeFile(source, "new content"));

        QVERIFY(tool.copy(source, destination));
        QCOMPARE(readFile(destination), QByteArray("new content"));

        QVERIFY(writeFile(destination, "old"));
        // Overwriting has to be asked for: leaving out the third argument acts like false, and the
        // old content stays.
        QVERIFY(!tool.copy(source, destination));
        QVERIFY(!tool.copy(source, destination, false));
        QCOMPARE(readFile(destination), QByteArray("old"));

        QVERIFY(tool.copy(source, destination, true));
        QCOMPARE(readFile(destination), QByteArray("new content"));
        QCOMPARE(readFile(source), QByteArray("new content"));

        // Never lose the destination to a copy that cannot happen.
        QVERIFY(writeFile(destination, "old"));
        // Overwriting is allowed here, so deleting the destination before looking at the source
        // would lose it. The same goes for a folder given as source.
        QVERIFY(!tool.copy(m_parent + QStringLiteral("/missing.txt"), destination, true));
        QCOMPARE(readFile(destination), QByteArray("old"));
        QVERIFY(!tool.copy(m_parent, destination, true));
        QCOMPARE(readFile(destination), QByteArray("old"));

        // Onto itself, directly or through a link.
        QVERIFY(!tool.copy(source, source, true));
        QCOMPARE(readFile(source), QByteArray("new content"));
        const QString link = m_parent + QStringLiteral("/link.txt");
        QVERIFY(QFile::link(source, link));
        // The paths differ but lead to one file, so comparing the strings would not be enough.
        // Both directions are tried, as the link can be on either side.
        QVERIFY(!tool.copy(source, link, true));
        QVERIFY(!tool.copy(link, source, true));
        QCOMPARE(readFile(source), QByteArray("new content"));

        // A folder in place of the destination stays.
        const QString folder = m_parent + QStringLiteral("/folder");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(!tool.copy(source, folder, true));
        QVERIFY(QFileInfo(folder).isDir());

        // Nothing is left behind in the destination's folder.
        const QStringList entries = QDir(m_parent).entryList(QDir::Files | QDir::Hidden);
        // entryList() sorts by name, hence the fixed order. Hidden files are included so that a
        // forgotten temporary copy would show, and link.txt is listed because it leads to a file.
        QCOMPARE(entries, QStringList({ "destination.txt", "link.txt", "source.txt" }));
    }

    void removeAccents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The rows show that filtering depends on an accent being present. With one, "Émile 2020"
        // also loses its zeros and becomes "Emile 22"; without one, "Photo 2010.png" comes back
        // untouched.
        QTest::newRow("accent and zeros") << QString::fromUtf8("Émile 2020") << "Emile 22";
        QTest::newRow("no accent keeps everything") << "Photo 2010.png"
                                                    << "Photo 2010.png";
        QTest::newRow("media name") << QString::fromUtf8("Été plage") << "Ete plage";
        // The underscore stays while the hyphen and the exclamation mark go.
        QTest::newRow("punctuation goes") << QString::fromUtf8("ça_va-bien!") << "ca_vabien";
        QTest::newRow("tab kept") << QString::fromUtf8("é\tx") << "e\tx";
        QTest::newRow("empty") << ""
                               << "";
    }
    void removeAccents()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(PathTool::GetInstance().removeAccents(text), expected);
    }

    void currentPath()
    {
        PathTool& tool = PathTool::GetInstance();
        // A key without a stored value gives an empty string and not some default folder.
        QCOMPARE(tool.getCurrentPath(QStringLiteral("never_written")), QString());
        // What is stored is the folder, cut after the last slash: "C:/docs/topics/a.zip" becomes
        // "C:/docs/topics/".
        tool.setCurrentPath(QStringLiteral("C:/docs/topics/a.zip"));
        QCOMPARE(tool.getCurrentPath(), QStringLiteral("C:/docs/topics/"));
        QCOMPARE(QSettings().value(QStringLiteral("path")).toString(), QStringLiteral("C:/docs/topics/"));
        // Here the last component also occurs earlier in the path. Removing it by its text would
        // hit both places and leave "//", so the cut has to go by position.
        tool.setCurrentPath(QStringLiteral("/data/data"));
        // Only the last component goes.
        QCOMPARE(tool.getCurrentPath(), QStringLiteral("/data/"));
        tool.setCurrentPath(QStringLiteral("/topics/a/topics"));
        QCOMPARE(tool.getCurrentPath(), QStringLiteral("/topics/a/"));
        // The second argument selects another settings key, so different kinds of files can each
        // remember their own folder.
        tool.setCurrentPath(QStringLiteral("/home/kid/topics/set.zip"), QStringLiteral("topic_archive_path"));
        QCOMPARE(tool.getCurrentPath(QStringLiteral("topic_archive_path")), QStringLiteral("/home/kid/topics/"));
    }

    void conversions()
    {
        PathTool& tool = PathTool::GetInstance();
        const QString file = m_parent + QStringLiteral("/My File.png");
        QVERIFY(writeFile(file, "x"));

        // The ".." is resolved in the text alone: the folder "sub" does not exist, and the result
        // is still the clean path.
        QCOMPARE(tool.getAbsolutePath(QUrl::fromLocalFile(m_parent + QStringLiteral("/sub/../My File.png"))),
                 QDir::toNativeSeparators(file));
        QCOMPARE(tool.getAbsolutePath(QUrl::fromLocalFile(file).toString()), QDir::toNativeSeparators(file));
        QCOMPARE(tool.getAbsolutePath(QStringLiteral("file:///a/b.txt")), QDir::toNativeSeparators("/a/b.txt"));
        QCOMPARE(tool.getAbsolutePath(QStringLiteral("rel/c.txt")),
                 QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/rel/c.txt")));
        // An empty URL stays empty; it must not be resolved to the current folder as a relative
        // path would be.
        QCOMPARE(tool.getAbsolutePath(QUrl()), QString());

        // A plain path becomes a file URL, while text that already has a scheme, such as qrc or
        // https, keeps it.
        QCOMPARE(tool.toUrl(file), QUrl::fromLocalFile(file));
        QCOMPARE(tool.toUrl(QStringLiteral("qrc:/main.qml")), QUrl(QStringLiteral("qrc:/main.qml")));
        QCOMPARE(tool.toUrl(QStringLiteral("https://example.org/a b")),
                 QUrl(QStringLiteral("https://example.org/a b"), QUrl::TolerantMode));
        QCOMPARE(tool.toLocalUrl(file), QUrl::fromLocalFile(file));
        QCOMPARE(tool.toLocalUrl(m_parent), QUrl::fromLocalFile(m_parent));
        // Unlike toUrl(), this one looks at the disk and gives an empty URL when nothing is there.
        QVERIFY(tool.toLocalUrl(m_parent + QStringLiteral("/missing.png")).isEmpty());

        // The name comes out decoded, with %20 turned into a space, and getSuffix() below takes
        // only the part after the last dot: "gz" and not "tar.gz".
        QCOMPARE(tool.getFileName(QUrl(QStringLiteral("file:///a/My%20File.png"))), QStringLiteral("My File.png"));
        QCOMPARE(tool.getFileName(QStringLiteral("dir/archive.tar.gz")), QStringLiteral("archive.tar.gz"));
        QCOMPARE(tool.getSuffix(QStringLiteral("dir/archive.tar.gz")), QStringLiteral("gz"));
        QCOMPARE(tool.getSuffix(QUrl::fromLocalFile(file)), QStringLiteral("png"));

        QVERIFY(tool.isFile(file));
        QVERIFY(!tool.isFile(m_parent));
        QVERIFY(tool.exists(m_parent));
        QVERIFY(tool.exists(QUrl::fromLocalFile(file)));
        QVERIFY(!tool.exists(QUrl()));
        QVERIFY(!tool.exists(m_parent + QStringLiteral("/missing")));
        // The file does not exist yet: what counts is whether it could be created, so the same
        // question under a missing folder gives false.
        QVERIFY(tool.canWrite(m_parent + QStringLiteral("/new.txt")));
        QVERIFY(!tool.canWrite(m_parent + QStringLiteral("/missing/new.txt")));
        QCOMPARE(tool.getSeparator(), QString(QDir::separator()));
    }
};

int main(int argc, char** argv)
{
    // Has to come before the application object and the test run: childMain() makes its own
    // QCoreApplication, and its stdout must carry nothing but the paths that Child::line() reads.
    if (argc > 1 && cst_child == QLatin1String(argv[1]))
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestPathTool test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pathtool.moc"
