// A kid's result file is saved whole or not at all: the process that saves
// it is killed (SIGKILL) at random moments, and the file left behind is
// always the earlier or the later document, byte for byte.
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/tests/savekill/killschedule.h"
#include "common/testsupport.h"

using tesyra::test::readFile;

class SaveKill : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileSaving()
    {
        // Fifty kills, five writers at a time, each on a file of its own.
        const int cst_writers = 5;
        const int cst_waves = 10;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QStringList files;
        for (int w = 0; w < cst_writers; ++w) {
            const QString student = folder.path() + QStringLiteral("/student_%1").arg(w + 1);
            QVERIFY(QDir().mkpath(student));
            files << student + QStringLiteral("/results.json");
        }
        QRandomGenerator random(QRandomGenerator::global()->generate());
        QByteArray older;
        QByteArray newer;
        int killedOld = 0;
        int killedNew = 0;
        for (int wave = 0; wave < cst_waves; ++wave) {
            // The wave's writers, forked by one process.
            QProcess writers;
            writers.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writers.start(QStringLiteral(TESYRA_RESULT_WRITER), files);
            QVERIFY(writers.waitForStarted(30000));
            // Each writer is killed anywhere within its first saves after
            // "ready", which take a few milliseconds each.
            const std::vector<savekill::Writer> round =
                savekill::killWithinAfterReady(writers, cst_writers, random, 150000, 60000);
            QVERIFY(writers.waitForFinished(30000));
            QCOMPARE(writers.exitStatus(), QProcess::NormalExit);
            QCOMPARE(writers.exitCode(), 0);
            for (int w = 0; w < cst_writers; ++w) {
                QVERIFY2(round.at(w).ready, round.at(w).ended.constData());
                if (older.isEmpty()) {
                    older = readFile(files.at(w) + QStringLiteral(".old"));
                    newer = readFile(files.at(w) + QStringLiteral(".new"));
                    QVERIFY(!older.isEmpty());
                    QVERIFY(older != newer);
                }
            }
            for (int w = 0; w < cst_writers; ++w) {
                // Killed, not ended by itself.
                QCOMPARE(round.at(w).ended, QByteArray("signal 9"));
                // The same two documents in every writer's references.
                QCOMPARE(readFile(files.at(w) + QStringLiteral(".old")), older);
                QCOMPARE(readFile(files.at(w) + QStringLiteral(".new")), newer);

                if (!QFile::exists(files.at(w)))
                    continue; // killed before its first save ended: nothing replaced
                const QByteArray left = readFile(files.at(w));
                QVERIFY2(left == older || left == newer,
                         qPrintable(QStringLiteral("round %1: a document of %2 bytes that is neither")
                                        .arg(wave * cst_writers + w)
                                        .arg(left.size())));
                ++(left == older ? killedOld : killedNew);
            }
        }
        // The kills landed at different points of the alternation.
        qInfo("left the earlier document %d times, the later %d times", killedOld, killedNew);
        QVERIFY(killedOld + killedNew > 0);
    }
};

QTEST_GUILESS_MAIN(SaveKill)
#include "tst_savekill.moc"
