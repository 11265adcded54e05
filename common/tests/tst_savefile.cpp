#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "common/pathtool.h"
#include "common/privatefile.h"
#include "common/savefile.h"
#include "common/testsupport.h"

using tesyra::common::PathTool;
using tesyra::common::PrivateFile;
using tesyra::common::SaveFile;
using tesyra::test::fileMode;
using tesyra::test::readFile;
using tesyra::test::writeFile;

namespace {

int utf8Size(const QString& text)
{
    return text.toUtf8().size();
}

// A name of exactly bytes UTF-8 bytes: "é" (two bytes) repeated, with one
// "a" when bytes is odd.
QString nameOfBytes(int bytes, bool multibyte)
{
    if (!multibyte)
        return QString(bytes, QLatin1Char('a'));
    QString name(bytes / 2, QChar(0x00e9));
    if (bytes % 2)
        name.prepend(QLatin1Char('a'));
    return name;
}

// The files of a folder, hidden ones included.
QStringList filesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;

private slots:
    void initTestCase() { QVERIFY(m_work.isValid()); }

    void init()
    {
        for (const QString& name : filesOf(m_work.path()))
            QFile::remove(m_work.filePath(name));
    }

    // Names around the limit: the temporary file and the stamped copies of a
    // result file "<package>.json" fit in 255 bytes, keep their form where
    // it fits, and can be written, linked and renamed on the disk.
    void namesFit_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("multibyte");
        for (int bytes : { 8, 219, 227, 228, 229, 236, 237, 244, 250 }) {
            QTest::addRow("%d bytes", bytes) << bytes << false;
            QTest::addRow("%d bytes of two-byte letters", bytes) << bytes << true;
        }
        QTest::addRow("255 bytes of two-byte letters") << 255 - 5 << true;
    }

    void namesFit()
    {
        QFETCH(int, bytes);
        QFETCH(bool, multibyte);
        const QString name = nameOfBytes(bytes, multibyte) + QStringLiteral(".json");
        QCOMPARE(utf8Size(name), bytes + 5);
        const QString file = m_work.filePath(name);

        // The temporary file's name: marked, within the limit, and as long
        // as the name allows.
        const QString pattern = SaveFile::temporaryPattern(file);
        const QString temporary = QFileInfo(pattern).fileName();
        QVERIFY(utf8Size(temporary) <= 255);
        QVERIFY(SaveFile::isTemporaryName(QString(temporary).replace(QStringLiteral("XXXXXX"), "AbC12z")));
        if (utf8Size(name) + 19 <= 255)
            QCOMPARE(temporary, "." + name + ".tesyra-tmp-XXXXXX");
        else
            QVERIFY(utf8Size(temporary) >= 250);

        // Written twice: the second replaces the first, nothing else stays.
        QString reason;
        QVERIFY2(PrivateFile::write(file, "first", &reason), qPrintable(reason));
        QVERIFY2(PrivateFile::write(file, "second", &reason), qPrintable(reason));
        QCOMPARE(readFile(file), QByteArray("second"));
        QCOMPARE(fileMode(file), 0600);

        // Copies stamped as the kept results are: the existing form where it
        // fits, else shortened, the package's start and ".json." kept.
        const QString first = PrivateFile::freeStampedName(file, QStringLiteral("before"));
        QVERIFY2(PrivateFile::copy(file, first, &reason), qPrintable(reason));
        const QString second = PrivateFile::freeStampedName(file, QStringLiteral("before"));
        QVERIFY2(PrivateFile::copy(file, second, &reason), qPrintable(reason));
        QVERIFY(first != second);
        for (int i = 0; i < 2; ++i) {
            const QString copy = i == 0 ? first : second;
            const QString copyName = QFileInfo(copy).fileName();
            QVERIFY2(utf8Size(copyName) <= 255, qPrintable(copyName));
            QCOMPARE(readFile(copy), QByteArray("second"));
            QCOMPARE(fileMode(copy), 0600);
            // ".before-<date>-<time>", and "-1" on the second within a second.
            const int full = utf8Size(name) + 23 + (copy.endsWith("-1") ? 2 : 0);
            if (full <= 255) {
                QVERIFY2(copyName.startsWith(name + ".before-"), qPrintable(copyName));
            } else {
                QVERIFY2(copyName.startsWith(name.left(8)), qPrintable(copyName));
                QVERIFY2(copyName.contains(QRegularExpression("~[0-9a-f]{8}\\.json\\.before-\\d{8}-\\d{6}")),
                         qPrintable(copyName));
            }
        }
        QCOMPARE(filesOf(m_work.path()).size(), 3);
    }

    // Two long names that share their start get different shortened names.
    void shortenedNamesDiffer()
    {
        const QString start(240, QLatin1Char('b'));
        const QString one = SaveFile::fitName(start + "1.json", QString(), ".before-20240101-101010");
        const QString two = SaveFile::fitName(start + "2.json", QString(), ".before-20240101-101010");
        QVERIFY(one != two);
        QCOMPARE(utf8Size(one), 255);
        QVERIFY(one.endsWith(".json.before-20240101-101010"));
        // A name with no room for its extension is cut as a whole.
        const QString odd = SaveFile::fitName("a." + QString(300, QLatin1Char('c')), ".", ".tesyra-tmp-XXXXXX");
        QVERIFY(utf8Size(odd) <= 255);
        // A four-byte letter is never cut in two.
        const QString emoji = SaveFile::fitName(QString::fromUtf8("\xf0\x9f\x98\x80").repeated(70) + ".json", QString(),
                                                ".before-20240101-101010");
        QVERIFY(utf8Size(emoji) <= 255);
        QVERIFY(!emoji.toUtf8().contains("\xef\xbf\xbd"));
        QCOMPARE(QString::fromUtf8(emoji.toUtf8()), emoji);
    }

    // Only the names the program makes are its temporary files.
    void temporaryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("temporary");
        QTest::newRow("model") << ".tesyra.dat.tesyra-tmp-AbCdEf" << true;
        QTest::newRow("result") << ".x.json.tesyra-tmp-A1b2C3" << true;
        QTest::newRow("kept copy") << ".x.json.before-20240101-101010.tesyra-tmp-zzzzzz" << true;
        QTest::newRow("user backup of a result") << "keep.json.backup" << false;
        QTest::newRow("user backup of an archive") << "mine.zip.backup" << false;
        QTest::newRow("Qt's save file") << "tesyra.dat.AbCdEf" << false;
        QTest::newRow("Qt's copy") << "qt_temp.AbCdEf" << false;
        QTest::newRow("not hidden") << "tesyra.dat.tesyra-tmp-AbCdEf" << false;
        QTest::newRow("five letters") << ".tesyra.dat.tesyra-tmp-AbCdE" << false;
        QTest::newRow("seven letters") << ".tesyra.dat.tesyra-tmp-AbCdEfg" << false;
        QTest::newRow("no name") << "..tesyra-tmp-AbCdEf" << false;
    }

    void temporaryNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, temporary);
        QCOMPARE(SaveFile::isTemporaryName(name), temporary);
    }

    // The file changes only on commit; cancel, a failed commit and a
    // destroyed writer leave it and no temporary file.
    void commitOrNothing()
    {
        const QString file = m_work.filePath("tesyra.dat");
        QVERIFY(writeFile(file, "old"));
        {
            SaveFile out(file);
            QVERIFY(out.open());
            QVERIFY(SaveFile::isTemporaryName(QFileInfo(out.device()->fileName()).fileName()));
            QCOMPARE(out.write(QByteArray("new")), 3);
            QCOMPARE(filesOf(m_work.path()).size(), 2);
            QCOMPARE(readFile(file), QByteArray("old"));
            out.cancelWriting();
            QVERIFY(!out.commit());
        }
        QCOMPARE(filesOf(m_work.path()), QStringList { "tesyra.dat" });
        {
            SaveFile out(file);
            QVERIFY(out.open());
            out.write(QByteArray("lost"));
        }
        QCOMPARE(filesOf(m_work.path()), QStringList { "tesyra.dat" });
        QCOMPARE(readFile(file), QByteArray("old"));
        // Not replacing: the file there stays.
        {
            SaveFile out(file);
            QVERIFY(out.open());
            out.write(QByteArray("new"));
            QVERIFY(!out.commit(false));
        }
        QCOMPARE(filesOf(m_work.path()), QStringList { "tesyra.dat" });
        QCOMPARE(readFile(file), QByteArray("old"));
        // A folder in the way.
        QVERIFY(QDir(m_work.path()).mkdir("taken"));
        QString reason;
        QVERIFY(!PrivateFile::write(m_work.filePath("taken"), "x", &reason));
        QVERIFY(!reason.isEmpty());
        QVERIFY(!PrivateFile::copy(file, m_work.filePath("taken"), &reason));
        QVERIFY(QDir(m_work.path()).rmdir("taken"));
        QCOMPARE(filesOf(m_work.path()), QStringList { "tesyra.dat" });
    }

    // The path tool's copies go the same way: no Qt temporary file.
    void pathToolCopies()
    {
        const QString source = m_work.filePath("course.zip");
        const QString target = m_work.filePath("export.zip");
        QVERIFY(writeFile(source, "zip"));
        QVERIFY(PathTool::GetInstance().copy(source, target));
        QVERIFY(!PathTool::GetInstance().copy(source, target));
        QVERIFY(writeFile(source, "zip2"));
        QVERIFY(PathTool::GetInstance().copy(source, target, true));
        QCOMPARE(readFile(target), QByteArray("zip2"));
        QCOMPARE(filesOf(m_work.path()), QStringList({ "course.zip", "export.zip" }));
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)

#include "tst_savefile.moc"
