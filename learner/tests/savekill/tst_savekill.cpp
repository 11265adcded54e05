// A kid's result file is saved whole or not at all: the process that saves
// it is killed (SIGKILL) at random moments, and the file left behind is
// always the earlier or the later document, byte for byte.
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

class SaveKill : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileSaving()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.path() + QStringLiteral("/student_1/results.json");
        QVERIFY(QDir().mkpath(folder.path() + QStringLiteral("/student_1")));
        QRandomGenerator random(QRandomGenerator::global()->generate());
        QByteArray older;
        QByteArray newer;
        int killedOld = 0;
        int killedNew = 0;
        for (int round = 0; round < 50; ++round) {
            QProcess writer;
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer.start(QStringLiteral(TESYRA_RESULT_WRITER), { file });
            QVERIFY(writer.waitForStarted(30000));
            while (!writer.canReadLine() && writer.waitForReadyRead(60000)) {
            }
            QCOMPARE(writer.readLine().trimmed(), QByteArray("ready"));
            if (older.isEmpty()) {
                older = readAll(file + QStringLiteral(".old"));
                newer = readAll(file + QStringLiteral(".new"));
                QVERIFY(!older.isEmpty());
                QVERIFY(older != newer);
            }
            // Anywhere within the first saves, which take a few milliseconds each.
            QThread::usleep(random.bounded(1, 150000));
            writer.kill();
            QVERIFY(writer.waitForFinished(30000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

            if (!QFile::exists(file))
                continue; // killed before its first save ended: nothing replaced
            const QByteArray left = readAll(file);
            QVERIFY2(left == older || left == newer,
                     qPrintable(QStringLiteral("round %1: a document of %2 bytes that is neither")
                                    .arg(round)
                                    .arg(left.size())));
            ++(left == older ? killedOld : killedNew);
        }
        // The kills landed at different points of the alternation.
        qInfo("left the earlier document %d times, the later %d times", killedOld, killedNew);
        QVERIFY(killedOld + killedNew > 0);
    }
};

QTEST_GUILESS_MAIN(SaveKill)
#include "tst_savekill.moc"
