// The course archives of the demo tool (the demo home, the service's seed
// and the bench home) carry the pictures and videos their pages name:
// every image block and page picture names an entry of the archive that
// decodes, every video block one that is not empty.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "core/ziparchive.h"

namespace {

using tesyra::core::ZipReader;

// The entries of the archive at path by name; false with a reason when it
// cannot be read whole.
bool unpack(const QString& path, QHash<QString, QByteArray>& entries, QString* failure)
{
    ZipReader reader(path);
    if (reader.open() != ZipReader::Status::Ok) {
        *failure = QStringLiteral("cannot open ") + path;
        return false;
    }
    ZipReader::Entry entry;
    // next() returns false both at the end of the directory and when the directory is broken, so
    // damaged() has to be asked after the loop. On any failure, entries may already hold what was
    // read so far; use it only after a true result.
    while (reader.next(entry)) {
        QByteArray data;
        // The content arrives in pieces, so each one is appended to data until the entry is
        // complete.
        const bool read = reader.read(entry, [&data](const char* piece, qint64 size) {
            data.append(piece, int(size));
            return true;
        });
        if (!read) {
            *failure = QStringLiteral("cannot read ") + entry.name;
            return false;
        }
        // If an archive holds two entries of the same name, the later one replaces the earlier.
        entries.insert(entry.name, data);
    }
    if (reader.damaged()) {
        *failure = QStringLiteral("damaged directory in ") + path;
        return false;
    }
    return true;
}

// Runs the demo tool with args; its error output on failure.
QString runTool(const QStringList& args)
{
    QProcess tool;
    // The tool prints its reason to stderr. Merging the channels puts it into what readAll()
    // returns below, and the mode has to be set before start() to apply to this run.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(TESYRA_DEMO_TOOL), args);
    // The limit is in milliseconds, so four minutes for one run. A program that could not be
    // started also ends up here.
    if (!tool.waitForFinished(240000))
        return QStringLiteral("the tool did not end");
    // The exit code means something only after a normal exit, so the exit status is checked first.
    // The suffix keeps the result non-empty when the tool fails without printing anything, since
    // callers take an empty string as success.
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QString::fromUtf8(tool.readAll()) + QStringLiteral(" (failed)");
    return QString();
}

} // namespace

// initTestCase() runs the tool three times and lays out the archives once; the data-driven test
// then only reads them, one archive per row.
class DemoContent : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the archives stay for all rows and the folder is
    // removed with it.
    QTemporaryDir m_folder;

    QString home() const { return m_folder.path() + QStringLiteral("/home/.tesyra/backup/default/"); }
    QString bench() const { return m_folder.path() + QStringLiteral("/bench/.tesyra/backup/default/"); }
    QString seeded() const { return m_folder.path() + QStringLiteral("/seeded/"); }

private slots:
    // Qt Test calls this before the other slots. A failed check here ends the run, so no row is
    // tested against a half-made folder.
    void initTestCase()
    {
        QVERIFY(QFileInfo(QStringLiteral(TESYRA_DEMO_TOOL)).isExecutable());
        QVERIFY(m_folder.isValid());
        const QString root = m_folder.path();
        QVERIFY(QDir().mkpath(root + QStringLiteral("/home")));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/bench")));
        QVERIFY(QDir().mkpath(seeded()));
        QString failure = runTool({ QStringLiteral("home"), root + QStringLiteral("/home") });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The page count given here fixes the numbers expected in the bench row below.
        failure = runTool({ QStringLiteral("bench"), root + QStringLiteral("/bench"), QStringLiteral("3") });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QString seed = root + QStringLiteral("/seed.json");
        failure = runTool({ QStringLiteral("seed"), seed });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // The seed's archives, as the service hands them out.
        QFile in(seed);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // Unreadable JSON gives an empty array rather than an error, and the size check that
        // follows reports it.
        const QJsonArray courses =
            QJsonDocument::fromJson(in.readAll()).object().value(QStringLiteral("courses")).toArray();
        QCOMPARE(courses.size(), 3);
        for (const QJsonValue& value : courses) {
            const QJsonObject course = value.toObject();
            // The package name becomes the file name, so the seed rows below must use the same
            // names, such as demo-shapes.zip for the package demo-shapes.
            QFile out(seeded() + course.value(QStringLiteral("package")).toString() + QStringLiteral(".zip"));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray::fromBase64(course.value(QStringLiteral("archiveBase64")).toString().toLatin1()));
        }
    }

    void archivesCarryTheirMedia_data()
    {
        QTest::addColumn<QString>("archive");
        // Image and video blocks, and pages with a background picture.
        QTest::addColumn<int>("mediaBlocks");
        QTest::addColumn<int>("pagePictures");
        QTest::newRow("home, farm animals") << home() + QStringLiteral("demo-farm-animals.zip") << 3 << 1;
        QTest::newRow("home, shapes") << home() + QStringLiteral("demo-shapes.zip") << 2 << 0;
        QTest::newRow("seed, farm animals") << seeded() + QStringLiteral("demo-farm-animals.zip") << 3 << 1;
        QTest::newRow("seed, shapes") << seeded() + QStringLiteral("demo-shapes.zip") << 2 << 0;
        QTest::newRow("seed, first words") << seeded() + QStringLiteral("demo-first-words.zip") << 1 << 0;
        // One picture on each of the three pages makes 3 media blocks; changing the page count in
        // initTestCase() changes this number too.
        QTest::newRow("bench, three pages") << bench() + QStringLiteral("bench-pages.zip") << 3 << 0;
    }

    void archivesCarryTheirMedia()
    {
        QFETCH(QString, archive);
        QFETCH(int, mediaBlocks);
        QFETCH(int, pagePictures);

        QHash<QString, QByteArray> entries;
        QString failure;
        QVERIFY2(unpack(archive, entries, &failure), qPrintable(failure));
        QJsonParseError error;
        // A missing data.json yields empty bytes, which do not parse to an object, so the next
        // check covers that case as well.
        const QJsonDocument document = QJsonDocument::fromJson(entries.value(QStringLiteral("data.json")), &error);
        QVERIFY2(document.isObject(), qPrintable(error.errorString()));
        const QJsonArray pages = document.object().value(QStringLiteral("pages")).toArray();
        QVERIFY(!pages.isEmpty());

        // A picture named by the course: a plain file name, the entry of
        // that name in images/ there and decoding.
        auto checkPicture = [&entries](const QString& name, const QString& where) {
            // The folder is added below, so a name that already carried one, such as
            // images/cow.png, would be looked up as images/images/cow.png.
            if (name.isEmpty() || name.contains(QLatin1Char('/')))
                return where + QStringLiteral(": no plain picture name but \"") + name + QLatin1Char('"');
            const QString entry = QStringLiteral("images/") + name;
            if (!entries.contains(entry))
                return where + QStringLiteral(": no entry ") + entry;
            if (QImage::fromData(entries.value(entry)).isNull())
                return where + QStringLiteral(": ") + entry + QStringLiteral(" does not decode");
            return QString();
        };

        int blocks = 0;
        int backgrounds = 0;
        for (int i = 0; i < pages.size(); ++i) {
            const QJsonObject page = pages.at(i).toObject();
            const QString where = QStringLiteral("page %1").arg(i + 1);
            const QString background = page.value(QStringLiteral("image")).toString();
            // A background is optional and is skipped when empty, whereas an image block without a
            // file name fails in checkPicture().
            if (!background.isEmpty()) {
                ++backgrounds;
                const QString wrong = checkPicture(background, where);
                QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            }
            for (const QJsonValue& value : page.value(QStringLiteral("blocks")).toArray()) {
                const QJsonObject block = value.toObject();
                const QString type = block.value(QStringLiteral("type")).toString();
                const QString file = block.value(QStringLiteral("file")).toString();
                if (type == QLatin1String("image")) {
                    ++blocks;
                    const QString wrong = checkPicture(file, where);
                    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
                } else if (type == QLatin1String("video")) {
                    ++blocks;
                    const QString entry = QStringLiteral("videos/") + file;
                    QVERIFY2(!file.isEmpty() && !file.contains(QLatin1Char('/')),
                             qPrintable(where + QStringLiteral(": no plain video name but ") + file));
                    // value() gives empty bytes for an unknown name, so this one check catches
                    // both a missing entry and one of zero length. The video itself is not
                    // decoded.
                    QVERIFY2(!entries.value(entry).isEmpty(),
                             qPrintable(where + QStringLiteral(": no entry ") + entry));
                }
            }
        }
        // Blocks of other types are passed over above, so a course that lost its media would get
        // through the loop unnoticed. The totals catch that: a bench course with a picture on only
        // two of its pages would give 2 instead of 3.
        QCOMPARE(blocks, mediaBlocks);
        QCOMPARE(backgrounds, pagePictures);
    }
};

// Supplies main() and runs the private slots. The class with Q_OBJECT is defined in this source
// file, so the moc output has to be included after it.
QTEST_MAIN(DemoContent)
#include "tst_democontent.moc"
