// Every input that once crashed, hung or ran slow in the rich-text and
// clipboard fuzz targets runs again through their entry points, each within
// a time bound that grows linearly with its size.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QtTest>

#include <time.h>

#include "common/sanitizers.h"
#include "common/testsupport.h"
#include "helper_fuzzrichtext.h"

using tesyra::test::readFile;

namespace {

QString fixtureFolder(const QString& kind)
{
    return qEnvironmentVariable("TESYRA_SOURCE_DIR") + QStringLiteral("/gui/tests/data/fuzz/") + kind;
}

void addFixtures(const QString& kind)
{
    QTest::addColumn<QString>("path");
    const QDir folder(fixtureFolder(kind));
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    QVERIFY2(!names.isEmpty(), qPrintable(folder.path()));
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << folder.filePath(name);
}

qint64 threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// 300 ms and 20 us a byte (ten times that under the sanitizers): linear work
// on the largest fixture fits with room to spare, quadratic work on it does not.
qint64 budgetMs(int size)
{
#if TESYRA_ASAN
    const qint64 factor = 10;
#else
    const qint64 factor = 1;
#endif
    return factor * (300 + qint64(size) / 50);
}

} // namespace

class TestRichTextFixtures : public QObject
{
    Q_OBJECT
private slots:
    void html_data() { addFixtures(QStringLiteral("html")); }

    void html()
    {
        QFETCH(QString, path);
        const QByteArray bytes = readFile(path);
        const qint64 start = threadCpuMs();
        QString first;
        QString second;
        // The whole input, NUL characters too.
        const bool same = fuzzrichtext::roundTrip(QString::fromUtf8(bytes.constData(), bytes.size()), &first, &second);
        const qint64 spent = threadCpuMs() - start;
        QVERIFY2(spent <= budgetMs(bytes.size()), qPrintable(QStringLiteral("%1 ms").arg(spent)));
        // Inputs whose export does not yet survive a second reading (see
        // their names) still must read and write without fault in time.
        if (QFileInfo(path).fileName().startsWith(QLatin1String("known-roundtrip-")))
            QEXPECT_FAIL("", "the export of this input changes on reading it again", Continue);
        QVERIFY(same);
    }

    void css_data() { addFixtures(QStringLiteral("css")); }

    void css()
    {
        QFETCH(QString, path);
        const QByteArray bytes = readFile(path);
        QVERIFY(!bytes.isEmpty());
        const qint64 start = threadCpuMs();
        fuzzrichtext::readStyleSheet(QString::fromUtf8(bytes.constData() + 1, bytes.size() - 1), uchar(bytes.at(0)));
        const qint64 spent = threadCpuMs() - start;
        QVERIFY2(spent <= budgetMs(bytes.size()), qPrintable(QStringLiteral("%1 ms").arg(spent)));
    }

    void clipboard_data() { addFixtures(QStringLiteral("clipboard")); }

    void clipboard()
    {
        QFETCH(QString, path);
        const QByteArray bytes = readFile(path);
        const qint64 start = threadCpuMs();
        fuzzrichtext::readClipboard(bytes);
        const qint64 spent = threadCpuMs() - start;
        QVERIFY2(spent <= budgetMs(bytes.size()), qPrintable(QStringLiteral("%1 ms").arg(spent)));
    }
};

QTEST_MAIN(TestRichTextFixtures)
#include "tst_richtextfixtures.moc"
