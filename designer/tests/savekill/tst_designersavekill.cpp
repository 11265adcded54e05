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

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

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
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString archive = folder.path() + QStringLiteral("/course.zip");
        QRandomGenerator random(QRandomGenerator::global()->generate());
        int modelOld = 0;
        int archiveOld = 0;
        for (int round = 0; round < 50; ++round) {
            QProcess writer;
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer.start(QStringLiteral(TESYRA_DESIGNER_WRITER), { folder.path() });
            QVERIFY(writer.waitForStarted(30000));
            while (!writer.canReadLine() && writer.waitForReadyRead(120000)) {
            }
            const QByteArray line = writer.readLine().trimmed();
            QVERIFY2(line.startsWith("ready "), line.constData());
            const QString model = QString::fromLocal8Bit(line.mid(6));

            // The references of this run, written by its first saves.
            const QByteArray olderModel = readAll(folder.path() + QStringLiteral("/model.old"));
            const QByteArray newerModel = readAll(folder.path() + QStringLiteral("/model.new"));
            QVERIFY(!olderModel.isEmpty());
            QVERIFY(olderModel != newerModel);
            QString reason;
            const auto olderArchive = entries(folder.path() + QStringLiteral("/course.old.zip"), &reason);
            const auto newerArchive = entries(folder.path() + QStringLiteral("/course.new.zip"), &reason);
            QVERIFY2(!olderArchive.isEmpty() && !newerArchive.isEmpty(), qPrintable(reason));
            QVERIFY(olderArchive != newerArchive);

            // Anywhere within the next saves, which take a few milliseconds each.
            QThread::usleep(random.bounded(1, 200000));
            writer.kill();
            QVERIFY(writer.waitForFinished(30000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

            // Both files existed before "ready": whatever the kill
            // interrupted, one whole document is there.
            const QByteArray leftModel = readAll(model);
            QVERIFY2(leftModel == olderModel || leftModel == newerModel,
                     qPrintable(QStringLiteral("round %1: a model of %2 bytes that is neither")
                                    .arg(round)
                                    .arg(leftModel.size())));
            modelOld += leftModel == olderModel;
            const auto leftArchive = entries(archive, &reason);
            QVERIFY2(leftArchive == olderArchive || leftArchive == newerArchive,
                     qPrintable(QStringLiteral("round %1: an archive that is neither: %2").arg(round).arg(reason)));
            archiveOld += leftArchive == olderArchive;

            // The next run starts from no file at all.
            QVERIFY(QFile::remove(model));
            QVERIFY(QFile::remove(archive));
        }
        qInfo("left the earlier model %d times of 50, the earlier archive %d times", modelOld, archiveOld);
    }
};

QTEST_GUILESS_MAIN(DesignerSaveKill)
#include "tst_designersavekill.moc"
