// A kid's result file and the copies kept of it before a changed course
// replaces it: every name fits a file name, and a copy that cannot be made
// never stops the saves.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include "common/privatefile.h"
#include "common/testsupport.h"
#include "core/archivepaths.h"
#include "core/managerpackage.h"
#include "datamodel/package.h"
#include "datamodel/tesyrapath.h"

using tesyra::common::PrivateFile;
using tesyra::core::ArchivePaths;
using tesyra::core::ManagerPackage;
using tesyra::datamodel::Package;
using tesyra::datamodel::TesyraPath;
using tesyra::test::LogLines;
using tesyra::test::readFile;

namespace {

int utf8Size(const QString& text)
{
    return text.toUtf8().size();
}

// A package name of exactly bytes UTF-8 bytes.
QString nameOfBytes(int bytes, bool multibyte)
{
    if (!multibyte)
        return QString(bytes, QLatin1Char('k'));
    // "é" is two bytes, "€" three.
    QString name(bytes / 3, QChar(0x20ac));
    name += QString((bytes % 3) / 2, QChar(0x00e9)) + QString((bytes % 3) % 2, QLatin1Char('k'));
    return name;
}

QStringList filesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Folders on every name a copy of path may take within the next seconds.
bool takeCopyNames(const QString& path, int seconds, QStringList* taken)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < seconds; ++s) {
        const QString suffix = QStringLiteral(".before-") + now.addSecs(s).toString(QStringLiteral("yyyyMMdd-hhmmss"));
        for (int i = 0; i < 100; ++i) {
            const QString name = PrivateFile::withSuffix(path, i == 0 ? suffix : suffix + QStringLiteral("-%1").arg(i));
            if (!QDir().mkpath(name))
                return false;
            taken->append(name);
        }
    }
    return true;
}

} // namespace

class TestKeptResults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(QDir::homePath().contains(QStringLiteral("testenv")));
        TesyraPath::makePath(false);
    }

    void init() { QDir(ArchivePaths::kidFolder(7)).removeRecursively(); }

    void keptAndSaved_data()
    {
        QTest::addColumn<int>("bytes"); // of the package name
        QTest::addColumn<bool>("multibyte");
        QTest::addColumn<bool>("copyBlocked");
        for (bool blocked : { false, true }) {
            const char* how = blocked ? ", copy blocked" : "";
            QTest::addRow("short%s", how) << 5 << false << blocked;
            for (int bytes : { 228, 229, 244, 250 })
                QTest::addRow("%d bytes%s", bytes, how) << bytes << false << blocked;
            QTest::addRow("250 bytes of multibyte letters%s", how) << 250 << true << blocked;
            QTest::addRow("251 bytes of multibyte letters%s", how) << 251 << true << blocked;
            QTest::addRow("255 bytes of multibyte letters%s", how) << 255 << true << blocked;
        }
    }

    // Saved, kept and saved again twice, as the reader does after a
    // changed course.
    void keptAndSaved()
    {
        QFETCH(int, bytes);
        QFETCH(bool, multibyte);
        QFETCH(bool, copyBlocked);
        const QString name = nameOfBytes(bytes, multibyte);
        QCOMPARE(utf8Size(name), bytes);
        const QString path = ArchivePaths::kidResult(7, name);
        QVERIFY(!path.isEmpty());
        const QString fileName = QFileInfo(path).fileName();
        QVERIFY(utf8Size(fileName) <= 255);
        // The existing form where it fits.
        if (bytes + 5 <= 255)
            QCOMPARE(fileName, name + ".json");
        QVERIFY(QDir().mkpath(ArchivePaths::kidFolder(7)));

        ManagerPackage manager;
        Package package;
        package.setName(name);
        package.setWidth(100);
        QVERIFY(manager.saveJson(path, &package));
        const QByteArray first = readFile(path);
        QVERIFY(!first.isEmpty());

        QStringList taken;
        if (copyBlocked)
            QVERIFY(takeCopyNames(path, 3, &taken));
        LogLines log;
        for (int round = 0; round < 2; ++round) {
            const QByteArray before = readFile(path);
            QCOMPARE(manager.keepResultCopy(path), !copyBlocked);
            // The save goes on, whatever became of the copy.
            package.setWidth(200 + round);
            QVERIFY(manager.saveJson(path, &package));
            QVERIFY(readFile(path) != before);
            QVERIFY(manager.get_error().isEmpty());
        }
        // Each copy that failed said so once, in the log.
        QCOMPARE(log.errors.filter(QStringLiteral("Cannot keep a copy of")).size(), copyBlocked ? 2 : 0);
        QCOMPARE(log.infos.filter(QStringLiteral("kept as")).size(), copyBlocked ? 0 : 2);

        // The copies: of the file before each save, every name within the
        // limit, nothing else left.
        for (const QString& folder : qAsConst(taken))
            QVERIFY(QDir(folder).removeRecursively());
        QStringList copies = filesOf(ArchivePaths::kidFolder(7));
        QVERIFY(copies.removeOne(fileName));
        QCOMPARE(copies.size(), copyBlocked ? 0 : 2);
        for (const QString& copy : qAsConst(copies)) {
            QVERIFY2(utf8Size(copy) <= 255, qPrintable(copy));
            QVERIFY2(copy.contains(QStringLiteral(".json.before-")), qPrintable(copy));
            QVERIFY2(copy.startsWith(name.left(20)), qPrintable(copy));
        }
        if (!copyBlocked) {
            QStringList contents;
            for (const QString& copy : qAsConst(copies))
                contents << QString::fromUtf8(readFile(ArchivePaths::kidFolder(7) + "/" + copy));
            QVERIFY(contents.contains(QString::fromUtf8(first)));
        }
    }

    // Earlier results that cannot be read are set aside under a name that
    // fits, however long the package's, and the save goes on.
    void unreadableSetAside_data()
    {
        QTest::addColumn<int>("bytes");
        for (int bytes : { 5, 224, 225, 244, 250 })
            QTest::addRow("%d bytes", bytes) << bytes;
    }

    void unreadableSetAside()
    {
        QFETCH(int, bytes);
        const QString name = nameOfBytes(bytes, true);
        const QString path = ArchivePaths::kidResult(7, name);
        QVERIFY(tesyra::test::writeFile(path, QByteArrayLiteral("{ not json")));
        ManagerPackage manager;
        Package package;
        package.setName(name);
        QVERIFY(manager.saveJson(path, &package));
        QStringList aside = filesOf(ArchivePaths::kidFolder(7));
        QVERIFY(aside.removeOne(QFileInfo(path).fileName()));
        QCOMPARE(aside.size(), 1);
        QVERIFY2(utf8Size(aside.first()) <= 255, qPrintable(aside.first()));
        QVERIFY(aside.first().contains(QStringLiteral(".json.unreadable-")));
        QCOMPARE(readFile(ArchivePaths::kidFolder(7) + "/" + aside.first()), QByteArray("{ not json"));
    }
};

QTEST_GUILESS_MAIN(TestKeptResults)

#include "tst_keptresults.moc"
