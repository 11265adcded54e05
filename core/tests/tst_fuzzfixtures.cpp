#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "common/testsupport.h"
#include "core/packagereader.h"
#include "helper_fuzzarchive.h"

using tesyra::core::PackageReader;
using tesyra::test::readFile;

namespace {

QString fixtureFolder()
{
    return qEnvironmentVariable("TESYRA_SOURCE_DIR") + QStringLiteral("/core/tests/data/fuzz/archive");
}

qint64 treeSize(const QString& folder)
{
    qint64 size = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        size += QFileInfo(it.next()).size();
    return size;
}

} // namespace

// Every archive that once crashed, hung or filled the disk runs again
// through the archive fuzz target's entry point (under the sanitizers in CI).
class TestFuzzFixtures : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("fixtures"));
        QVERIFY(m_work.isValid());
    }

    void archives_data()
    {
        QTest::addColumn<QString>("path");
        const QDir folder(fixtureFolder());
        const QStringList names = folder.entryList(QDir::Files, QDir::Name);
        QVERIFY2(!names.isEmpty(), qPrintable(folder.path()));
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << folder.filePath(name);
    }

    void archives()
    {
        QFETCH(QString, path);
        fuzzentry::archive(readFile(path), m_work.path());
        QCOMPARE(QDir(m_work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // 1 GiB of zeros in 1 MB is refused after a few MB, and leaves nothing.
    void zipBombStopsEarly()
    {
        const QString unpack = m_work.filePath(QStringLiteral("bomb"));
        PackageReader reader(fixtureFolder() + QStringLiteral("/gigabyte-of-zeros.zip"), unpack);
        reader.run();
        QVERIFY(!reader.getResult());
        QVERIFY2(reader.getError().contains(QStringLiteral("expands more than 200 times")),
                 qPrintable(reader.getError()));
        QCOMPARE(treeSize(unpack), qint64(0));
        QDir(unpack).removeRecursively();
    }

    // A name written twice, then a damaged entry: nothing is left behind.
    void duplicateThenDamage()
    {
        const QString unpack = m_work.filePath(QStringLiteral("duplicate"));
        PackageReader reader(fixtureFolder() + QStringLiteral("/duplicate-then-bad-crc.zip"), unpack);
        reader.run();
        QVERIFY(!reader.getResult());
        QCOMPARE(QDir(unpack).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QDir(unpack).removeRecursively();
    }
};

QTEST_GUILESS_MAIN(TestFuzzFixtures)
#include "tst_fuzzfixtures.moc"
