#include <QDir>
#include <QFile>
#include <QtTest>

#include "common/testsupport.h"
#include "datamodel/imagebounds.h"
#include "datamodel/package.h"
#include "helper_fuzzentry.h"

using tesyra::datamodel::ImageVerdict;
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
Q_DECLARE_METATYPE(tesyra::datamodel::ImageVerdict)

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

    void images_data() { addFixtures(QStringLiteral("imagebounds")); }

    void images()
    {
        QFETCH(QString, path);
        QVERIFY(fuzzentry::imageBounds(readFile(path)));
    }

    // The sound pictures fit; the ones that once overflowed the pixel count,
    // sent the icon reader past the end or nested svgz texts for hours of
    // reading are refused.
    void knownImages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ImageVerdict>("verdict");
        for (const char* name :
             { "small.png", "small.jpg", "small.gif", "small.bmp", "icon-png-entry.ico", "icon-bmp-entry.ico",
               "cursor-png-entry.cur", "small.svg", "small.svgz", "svg-with-png.svg" })
            QTest::newRow(name) << QString::fromLatin1(name) << ImageVerdict::Fits;
        QTest::newRow("png-largest-sides.png") << QStringLiteral("png-largest-sides.png") << ImageVerdict::Large;
        QTest::newRow("cursor-png-largest-sides.cur")
            << QStringLiteral("cursor-png-largest-sides.cur") << ImageVerdict::Large;
        QTest::newRow("slow-svgz-nested-in-svgz.svg")
            << QStringLiteral("slow-svgz-nested-in-svgz.svg") << ImageVerdict::Large;
        QTest::newRow("icon-offset-past-end.ico") << QStringLiteral("icon-offset-past-end.ico") << ImageVerdict::Large;
    }

    void knownImages()
    {
        QFETCH(QString, name);
        QFETCH(ImageVerdict, verdict);
        const QString path = fixtureFolder(QStringLiteral("imagebounds")) + QLatin1Char('/') + name;
        QCOMPARE(tesyra::datamodel::checkImageData(readFile(path)), verdict);
        QCOMPARE(tesyra::datamodel::checkImageFile(path), verdict);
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
