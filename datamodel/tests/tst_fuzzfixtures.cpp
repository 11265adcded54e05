#include <QDir>
#include <QFile>
#include <QtTest>

#include "common/testsupport.h"
#include "datamodel/package.h"
#include "helper_fuzzentry.h"

using tesyra::datamodel::Package;
using tesyra::test::readFile;

namespace {

QString fixtureFolder(const QString& kind)
{
    return qEnvironmentVariable("TESYRA_SOURCE_DIR") + QStringLiteral("/datamodel/tests/data/fuzz/") + kind;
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

} // namespace

// Every input that once crashed, hung or blew memory in the document readers
// runs again through the fuzz targets' entry points (under the sanitizers
// in CI).
class TestFuzzFixtures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("tesyra-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("fixtures"));
    }

    void packages_data() { addFixtures(QStringLiteral("package")); }

    void packages()
    {
        QFETCH(QString, path);
        // A fixture that made the reader hang is caught by the run's time-out.
        fuzzentry::package(readFile(path));
    }

    void models_data() { addFixtures(QStringLiteral("model")); }

    void models()
    {
        QFETCH(QString, path);
        fuzzentry::model(readFile(path));
    }

    // What the first fixtures were about.
    void knownFixtures()
    {
        Package package;
        QVERIFY(package.fromJson(
            readFile(fixtureFolder(QStringLiteral("package")) + QStringLiteral("/line-overflow.json"))));
        QVERIFY(!package.pageList().at(0).lineList().contains(0, 0, 5));
        QString reason;
        QVERIFY(!package.fromJson(
            readFile(fixtureFolder(QStringLiteral("package")) + QStringLiteral("/million-pages.json")), &reason));
        QCOMPARE(reason, QStringLiteral("1000000 pages, more than 1000"));
    }
};

QTEST_GUILESS_MAIN(TestFuzzFixtures)
#include "tst_fuzzfixtures.moc"
