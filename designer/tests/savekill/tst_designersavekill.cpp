// The author's model file and a course archive are saved whole or not at
// all: the process that saves them is killed (SIGKILL) at random moments,
// and each file left behind is the earlier or the later document (the model
// byte for byte, the archive as the same entries with the same contents).
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/tests/savekill/killschedule.h"
#include "common/testsupport.h"

using tesyra::test::readFile;

namespace {

// Entry name -> content; empty with a reason when the archive does not open
// or an entry does not read back whole (size and checksum).
QMap<QString, QByteArray> entries(const QString& path, QString* reason)
{
    QMap<QString, QByteArray> result;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) {
        *reason = QStringLiteral("does not open (%1)").arg(zip.getZipError());
        return {};
    }
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile entry(&zip);
        const QString name = zip.getCurrentFileName();
        if (!entry.open(QIODevice::ReadOnly)) {
            *reason = QStringLiteral("entry %1 does not open").arg(name);
            return {};
        }
        const QByteArray data = entry.readAll();
        entry.close();
        if (entry.getZipError() != UNZ_OK) {
            *reason = QStringLiteral("entry %1 reads back damaged (%2)").arg(name).arg(entry.getZipError());
            return {};
        }
        result.insert(name, data);
    }
    if (zip.getZipError() != UNZ_OK) {
        *reason = QStringLiteral("its entries do not list (%1)").arg(zip.getZipError());
        return {};
    }
    return result;
}

} // namespace

class DesignerSaveKill : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileSaving()
    {
        // Fifty kills, five writers at a time, each with a folder, a home and
        // settings of its own (the writer points its HOME, TMPDIR and XDG
        // folders at those beside its folder).
        const int cst_writers = 5;
        const int cst_waves = 10;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QStringList folders;
        for (int w = 0; w < cst_writers; ++w) {
            const QString own = folder.path() + QStringLiteral("/writer_%1").arg(w + 1);
            for (const char* dir : { "home", "tmp", "config", "data", "cache", "work" })
                QVERIFY(QDir().mkpath(own + QLatin1Char('/') + QLatin1String(dir)));
            folders << own + QStringLiteral("/work");
        }
        QRandomGenerator random(QRandomGenerator::global()->generate());
        int modelOld = 0;
        int archiveOld = 0;
        for (int wave = 0; wave < cst_waves; ++wave) {
            // The wave's writers, forked by one process.
            QProcess writers;
            writers.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writers.start(QStringLiteral(TESYRA_DESIGNER_WRITER), folders);
            QVERIFY(writers.waitForStarted(30000));
            // Each writer is killed anywhere within its next saves after
            // "ready", which take a few milliseconds each.
            const std::vector<savekill::Writer> round =
                savekill::killWithinAfterReady(writers, cst_writers, random, 200000, 120000);
            QVERIFY(writers.waitForFinished(30000));
            QCOMPARE(writers.exitStatus(), QProcess::NormalExit);
            QCOMPARE(writers.exitCode(), 0);
            QStringList models;
            std::vector<QByteArray> olderModels, newerModels;
            std::vector<QMap<QString, QByteArray>> olderArchives, newerArchives;
            for (int w = 0; w < cst_writers; ++w) {
                QVERIFY2(round.at(w).ready && !round.at(w).detail.isEmpty(), round.at(w).ended.constData());
                models << QString::fromLocal8Bit(round.at(w).detail);

                // The references of this run, written by its first saves.
                olderModels.push_back(readFile(folders.at(w) + QStringLiteral("/model.old")));
                newerModels.push_back(readFile(folders.at(w) + QStringLiteral("/model.new")));
                QVERIFY(!olderModels.back().isEmpty());
                QVERIFY(olderModels.back() != newerModels.back());
                QString reason;
                olderArchives.push_back(entries(folders.at(w) + QStringLiteral("/course.old.zip"), &reason));
                newerArchives.push_back(entries(folders.at(w) + QStringLiteral("/course.new.zip"), &reason));
                QVERIFY2(!olderArchives.back().isEmpty() && !newerArchives.back().isEmpty(), qPrintable(reason));
                QVERIFY(olderArchives.back() != newerArchives.back());
            }

            for (int w = 0; w < cst_writers; ++w) {
                const int number = wave * cst_writers + w;
                // Killed, not ended by itself.
                QCOMPARE(round.at(w).ended, QByteArray("signal 9"));

                // Both files existed before "ready": whatever the kill
                // interrupted, one whole document is there.
                const QByteArray leftModel = readFile(models.at(w));
                QVERIFY2(leftModel == olderModels.at(w) || leftModel == newerModels.at(w),
                         qPrintable(QStringLiteral("round %1: a model of %2 bytes that is neither")
                                        .arg(number)
                                        .arg(leftModel.size())));
                modelOld += leftModel == olderModels.at(w);
                const QString archive = folders.at(w) + QStringLiteral("/course.zip");
                QString reason;
                const auto leftArchive = entries(archive, &reason);
                QVERIFY2(
                    leftArchive == olderArchives.at(w) || leftArchive == newerArchives.at(w),
                    qPrintable(QStringLiteral("round %1: an archive that is neither: %2").arg(number).arg(reason)));
                archiveOld += leftArchive == olderArchives.at(w);

                // The next run starts from no file at all.
                QVERIFY(QFile::remove(models.at(w)));
                QVERIFY(QFile::remove(archive));
            }
        }
        qInfo("left the earlier model %d times of 50, the earlier archive %d times", modelOld, archiveOld);
    }
};

QTEST_GUILESS_MAIN(DesignerSaveKill)
#include "tst_designersavekill.moc"
