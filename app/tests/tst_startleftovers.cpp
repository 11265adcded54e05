// The staged programs' start on a home where killed saves left their
// temporary files beside a user's files of look-alike names: exactly the
// program's own old leftovers go.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include "app/tests/helper_stagetree.h"
#include "common/testsupport.h"

using tesyra::test::writeFile;

namespace {

QString home()
{
    return qEnvironmentVariable("HOME") + QStringLiteral("/.tesyra");
}

bool plant(const QString& file, int age)
{
    const QString path = home() + QLatin1Char('/') + file;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !writeFile(path, QByteArrayLiteral("a copy")))
        return false;
    QFile written(path);
    return written.open(QIODevice::ReadWrite)
           && written.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime);
}

} // namespace

class TestStartLeftovers : public QObject
{
    Q_OBJECT

    QScopedPointer<QTemporaryDir> m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY2(isolatedRun(), "run through ctest: HOME and XDG_CONFIG_HOME must be the isolated run's folders");
    }

    void init()
    {
        QDir(home()).removeRecursively();
        m_dir.reset(new QTemporaryDir());
        QVERIFY(m_dir->isValid());
    }

    void start_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("learner") << QStringLiteral("tesyra");
        QTest::newRow("designer") << QStringLiteral("tesyra-designer");
    }

    void start()
    {
        QFETCH(QString, program);
        const bool learner = program == QLatin1String("tesyra");
        struct Planted
        {
            QString file;
            int age;
            bool removed;
        };
        const QList<Planted> planted {
            // The program's own, old enough: a model, an archive and the
            // configuration written by either program.
            { "backup/default/.tesyra.dat.tesyra-tmp-AbC12z", 3600, true },
            { "backup/alice/.0b6e1c1e-5d0a-4c55-9d7b-3f8b2c0e4a11.zip.tesyra-tmp-Qw3rTy", 3600, true },
            { ".tesyra.json.tesyra-tmp-Zx9Cv8", 3600, true },
            // Another program may be writing these now.
            { "backup/alice/.tesyra.dat.tesyra-tmp-NeWoNe", 5, false },
            // A kid's results and their kept copy: the learner alone writes them.
            { "backup/student_7/.kept_1.json.tesyra-tmp-Rt5Yu6", 5, learner },
            { "backup/student_7/.kept_1.json.before-20240101-101010.tesyra-tmp-Op0Lk9", 3600, learner },
            // A user's files, however old, and the older version's names.
            { "backup/student_7/keep.json.backup", 3600, false },
            { "backup/alice/mine.zip.backup", 3600, false },
            { "backup/alice/lesson.zip.backup", 3600, false },
            { "backup/default/tesyra.dat.backup", 3600, false },
            { "tesyra.json.backup", 3600, false },
            { "backup/default/tesyra.dat.BoDujk", 3600, false },
        };
        for (const Planted& p : planted)
            QVERIFY(plant(p.file, p.age));

        StageTree t;
        QVERIFY(t.make(m_dir->path() + QStringLiteral("/tree"), stageDir() + QStringLiteral("/bin/") + program));
        const int code = t.run({}, true);
        if (code != 0)
            std::fprintf(stderr, "%s\n", qPrintable(t.err.right(3000)));
        QCOMPARE(code, 0);
        for (const Planted& p : planted) {
            QVERIFY2(QFileInfo::exists(home() + QLatin1Char('/') + p.file) == !p.removed, qPrintable(p.file));
            QCOMPARE(t.err.count(QStringLiteral("Removed ") + home() + QLatin1Char('/') + p.file
                                 + QStringLiteral(", left by an interrupted save")),
                     p.removed ? 1 : 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestStartLeftovers)

#include "tst_startleftovers.moc"
