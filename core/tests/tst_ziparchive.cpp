/*
 * Tests a ZIP writer and a ZIP reader by packing folders of known content and comparing the result
 * with the source files, with the bytes QuaZip writes and, where they are installed, with
 * Info-ZIP's tools. Content made from fixed seeds goes to disk through makeFolder(), into an
 * archive through pack() and back through readAll(). The reference from packWithQuaZip() takes its
 * choice of methods from the archive under test, so that archive must exist first. Writing follows
 * one order: add entries, finish() the writer, then commit() the device. Reading goes open(),
 * next(), read(), and damaged() tells a clean end from a broken directory.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <quazip/JlCompress.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <functional>

#include "common/testsupport.h"
#include "core/ziparchive.h"

using tesyra::core::ZipReader;
using tesyra::core::ZipWriter;
using tesyra::test::readFile;
using tesyra::test::writeFile;

namespace {

// The same size and seed give the same bytes on each call, so a test can ask for its expected
// content again instead of keeping it, and a failure repeats on the next run. The array starts
// uninitialized, which is fine because the loop writes every byte. Such bytes also serve as data
// that deflate cannot shrink.
QByteArray randomBytes(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// A folder of the kinds of files a course holds: an empty one, text that
// compresses, media that does not and spans several read pieces, a name
// with an accent.
QMap<QString, QByteArray> courseFiles()
{
    QByteArray text;
    for (int i = 0; i < 3000; ++i)
        text += "{\"block\": " + QByteArray::number(i) + ", \"text\": \"tree house river\"},\n";
    // Folders are not listed: images/, resources/ and videos/ come from the paths of the files in
    // them, and get entries of their own when the folder is packed. A QMap iterates by key, so
    // tests that walk it see the files in a fixed order whatever the order here.
    return { { "data.json", text },
             { "resources/empty.txt", QByteArray() },
             { "images/été.png", randomBytes(3000, 1) },
             { "videos/clip.mp4", randomBytes(700 * 1024, 2) },
             { "images/zeros.bmp", QByteArray(600 * 1024, '\0') } };
}

// What an archive gave back. names keeps the archive's order and includes folder entries, while
// files leaves them out, so that it can be compared directly with the map a folder was made from.
struct Unpacked
{
    QStringList names;
    QMap<QString, QByteArray> files;
    bool ok = true;
};

// Keeps going after an entry that fails to read, so the result still shows which names follow it;
// ok then stays false. An archive that does not open gives ok false with nothing in names or
// files.
Unpacked readAll(const QString& archive)
{
    Unpacked result;
    ZipReader reader(archive);
    if (reader.open() != ZipReader::Status::Ok) {
        result.ok = false;
        return result;
    }
    ZipReader::Entry entry;
    while (reader.next(entry)) {
        result.names << entry.name;
        QByteArray data;
        // Folder entries are read too, so an error in one of them also clears ok. The sink is
        // called once per piece, hence the append, and returns true to ask for the next piece.
        const bool read = reader.read(entry, [&](const char* bytes, qint64 size) {
            data.append(bytes, int(size));
            return true;
        });
        result.ok = result.ok && read;
        if (!entry.name.endsWith('/'))
            result.files.insert(entry.name, data);
    }
    // next() returns false both at the end of the directory and at a broken record; damaged()
    // tells the two apart. Without this check a directory cut short would pass as a smaller
    // archive.
    result.ok = result.ok && !reader.damaged();
    return result;
}

// Gives true only for a program that started, ended normally within 60 seconds and returned 0. Its
// error output is merged into the text, so a failed run is logged together with the tool's own
// message.
bool runTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished() is false both on a timeout and when the program could not start. The exit
    // code means nothing in those cases, which is why it is looked at only after done.
    const bool done = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    const QByteArray text = process.readAll();
    if (output)
        *output = text;
    if (!done || process.exitCode() != 0)
        qWarning().noquote() << program << arguments.join(' ') << text;
    return done && process.exitCode() == 0;
}

// Little-endian field of an archive's bytes.
void patch32(QByteArray& bytes, int at, quint32 value)
{
    // The lowest byte goes first: 0x06054b50 is written as 50 4b 05 06. Four bytes are overwritten
    // in place, so the caller must pass an offset with at least four bytes left.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

quint32 field32(const QByteArray& bytes, int at)
{
    quint32 value = 0;
    // Goes from the highest byte down, shifting what it has by eight bits each time, which undoes
    // patch32(). The cast to quint8 matters where char is signed: a byte of 0xff would otherwise
    // widen to -1 and set all the upper bits.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

quint16 field16(const QByteArray& bytes, int at)
{
    // The shift binds tighter than the or, so the second byte becomes the high one: bytes 05 00
    // give 5, and 05 ff give 0xff05.
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

// A device that takes its first limit bytes only.
class LimitedBuffer : public QBuffer
{
public:
    explicit LimitedBuffer(qint64 limit)
        : m_limit(limit)
    {
    }

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        // A write is taken whole or refused whole. With a limit of 100 and the position at 50, 60
        // bytes are refused and nothing is stored, yet a later write of 50 still fits. A writer
        // must therefore remember the failure itself, because the device may accept bytes again.
        return pos() + size > m_limit ? -1 : QBuffer::writeData(data, size);
    }

private:
    qint64 m_limit;
};

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the test of the same name. The helpers sit in the plain private section so that they are not
// run as tests.
class TestZipArchive : public QObject
{
    Q_OBJECT
private:
    // Shared by all tests and deleted with its content when the test object goes. Tests therefore
    // keep to file and folder names of their own, and rows of one test that reuse a name have to
    // replace what the previous row left.
    QTemporaryDir m_work;

    // Gives the folder's full path, or an empty string when a file could not be written; callers
    // check for that before they pack. Only files can be asked for, so a folder without files
    // cannot be made this way.
    QString makeFolder(const QString& name, const QMap<QString, QByteArray>& files)
    {
        const QString root = m_work.filePath(name);
        // Rows of a data-driven test use the same name again, and a file left from an earlier row
        // would end up in the next archive.
        QDir(root).removeRecursively();
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (!writeFile(root + "/" + it.key(), it.value()))
                return QString();
        }
        return root;
    }

    // The folder packed as the writer's callers pack it: every folder, then
    // the files, by name; threads as ZipWriter takes them.
    bool pack(const QString& archive, const QString& root, int threads = 0)
    {
        QSaveFile file(archive);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        ZipWriter writer(&file, threads);
        // A std::function rather than a plain lambda because walk calls itself through the
        // captured name. The first false from any level ends the whole walk.
        const std::function<bool(const QString&)> walk = [&](const QString& folder) {
            const QDir dir(folder);
            // The root itself gets no entry, since its relative name would be "." and the other
            // names are relative to it. The trailing slash is what marks an entry as a folder,
            // here and in the tests that filter on it.
            if (folder != root && !writer.addFolder(QDir(root).relativeFilePath(folder) + "/", folder))
                return false;
            // Subfolders come before the files of the same folder, so data.json at the top is
            // packed after everything in videos/. The reference packers must use the same order,
            // or the byte comparisons fail.
            for (const QFileInfo& sub : dir.entryInfoList(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
                if (!walk(sub.absoluteFilePath()))
                    return false;
            }
            for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
                if (!writer.addFile(QDir(root).relativeFilePath(entry.absoluteFilePath()), entry.absoluteFilePath()))
                    return false;
            }
            return true;
        };
        // Each step runs only if the one before it succeeded. Leaving without commit() discards
        // what was written, so a failed pack does not replace an archive that was already at this
        // path.
        return walk(root) && writer.finish() && file.commit();
    }

    // The folder packed by QuaZip's own compressor, every file deflated:
    // the bytes ours must match for a folder of files that deflate shrinks.
    bool packWithJlCompress(const QString& archive, const QString& root)
    {
        QSaveFile file(archive);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        QuaZip zip(&file);
        // The device has to stay open after zip.close(), because commit() is still to be called on
        // it.
        zip.setAutoClose(false);
        if (!zip.open(QuaZip::mdCreate) || !JlCompress::compressSubDir(&zip, root, root, true, QDir::Hidden))
            return false;
        // close() writes the central directory but returns nothing, so its outcome has to be
        // fetched with getZipError() before the file is committed.
        zip.close();
        return zip.getZipError() == ZIP_OK && file.commit();
    }

    // The folder packed by QuaZip's own file writer, walked as its
    // compressor walks it: the files that ours stored in methodsOf are
    // stored, the others deflated. The bytes ours must match.
    bool packWithQuaZip(const QString& archive, const QString& root, const QString& methodsOf)
    {
        // The names to store come from the archive under test, so the later comparison checks the
        // bytes for those methods but not whether the methods were well chosen. That choice is
        // checked against a fixed table in storesWhatDeflateDoesNotShrink().
        QSet<QString> stored;
        ZipReader reader(methodsOf);
        if (reader.open() != ZipReader::Status::Ok)
            return false;
        ZipReader::Entry entry;
        while (reader.next(entry)) {
            if (entry.method == 0 && !entry.name.endsWith('/'))
                stored.insert(entry.name);
        }
        QSaveFile file(archive);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        QuaZip zip(&file);
        zip.setAutoClose(false);
        if (!zip.open(QuaZip::mdCreate))
            return false;
        const QDir top(root);
        const std::function<bool(const QString&)> walk = [&](const QString& folder) {
            const QDir dir(folder);
            if (folder != root) {
                // Folder entries are opened with method 0 and level 0 and closed without data.
                // They need no place in the set above, which holds file names only.
                QuaZipFile entry(&zip);
                if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(top.relativeFilePath(folder) + "/", folder),
                                nullptr, 0, 0))
                    return false;
                entry.close();
            }
            for (const QFileInfo& sub : dir.entryInfoList(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
                if (!walk(sub.absoluteFilePath()))
                    return false;
            }
            for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
                const QString name = top.relativeFilePath(info.absoluteFilePath());
                const bool store = stored.contains(name);
                QuaZipFile entry(&zip);
                // Method and level go together: 0 and 0 for a stored file, Z_DEFLATED and the
                // default level for the others. Another level could give different deflate output
                // and break the comparison byte for byte.
                if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name, info.absoluteFilePath()), nullptr, 0,
                                store ? 0 : Z_DEFLATED, store ? 0 : Z_DEFAULT_COMPRESSION))
                    return false;
                const QByteArray data = readFile(info.absoluteFilePath());
                const bool written = entry.write(data) == data.size();
                // Closing ends the entry and can fail by itself, so the error is read after it.
                // The write's result is kept from before, and both have to be good.
                entry.close();
                if (!written || entry.getZipError() != ZIP_OK)
                    return false;
            }
            return true;
        };
        if (!walk(root))
            return false;
        zip.close();
        return zip.getZipError() == ZIP_OK && file.commit();
    }

private slots:
    // Qt Test runs this before the other tests and runs none of them if it fails, so they can rely
    // on the folder being there.
    void initTestCase() { QVERIFY(m_work.isValid()); }

    // What the writer packs is the folder's exact bytes for this reader,
    // for QuaZip and for Info-ZIP, and byte for byte what QuaZip's file
    // writer writes for the same folder with the same methods.
    void roundTrip()
    {
        const QMap<QString, QByteArray> files = courseFiles();
        const QString root = makeFolder("course", files);
        QVERIFY(!root.isEmpty());
        const QString archive = m_work.filePath("course.zip");
        QVERIFY(pack(archive, root));

        const Unpacked ours = readAll(archive);
        QVERIFY(ours.ok);
        // The expected order shows the walk: inside a folder the subfolders come first, then its
        // files by name, with "zeros" before "été". data.json is last because it lies in the root
        // beside three folders.
        QCOMPARE(ours.names, QStringList({ "images/", "images/zeros.bmp", "images/été.png", "resources/",
                                           "resources/empty.txt", "videos/", "videos/clip.mp4", "data.json" }));
        QCOMPARE(ours.files, files);

        const QString quazipFolder = m_work.filePath("quazip");
        // extractDir() returns the paths it extracted, so an empty list means that it failed.
        QVERIFY(!JlCompress::extractDir(archive, quazipFolder).isEmpty());
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QCOMPARE(readFile(quazipFolder + "/" + it.key()), it.value());

        const QString reference = m_work.filePath("reference.zip");
        QVERIFY(packWithQuaZip(reference, root, archive));
        QCOMPARE(readFile(archive).toHex(), readFile(reference).toHex());

        const QString unzip = QStandardPaths::findExecutable("unzip");
        // The checks above have already run at this point; a skip here leaves out only the
        // Info-ZIP part, although the test is then reported as skipped.
        if (unzip.isEmpty())
            QSKIP("Info-ZIP unzip is not installed");
        QVERIFY(runTool(unzip, { "-t", "-q", archive }));
        const QString infoZipFolder = m_work.filePath("infozip");
        QVERIFY(runTool(unzip, { "-q", archive, "-d", infoZipFolder }));
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QCOMPARE(readFile(infoZipFolder + "/" + it.key()), it.value());
    }

    // Files of a kind that is compressed already are stored, whatever
    // their bytes, and so is any file that deflate does not shrink (one of
    // several pieces: by its first); the others are deflated. The archive
    // reads back for this reader and Info-ZIP, and is what QuaZip writes
    // with the same methods.
    void storesWhatDeflateDoesNotShrink()
    {
        const QByteArray text = QByteArray("The river runs by the tree house. ").repeated(300);
        // The expected method for each name. photo.JPG shows that the case of the extension does
        // not matter, and clip.mp4.txt that only the last extension counts. The files under
        // resources/ have no compressed kind by name except bundle.zip, so their method depends on
        // their bytes.
        const QMap<QString, int> methods {
            { "data.json", Z_DEFLATED },
            { "pages/page.html", Z_DEFLATED },
            { "images/zeros.bmp", Z_DEFLATED },
            { "notes/clip.mp4.txt", Z_DEFLATED },
            { "images/photo.JPG", 0 },
            { "images/p.png", 0 },
            { "images/a.gif", 0 },
            { "images/w.webp", 0 },
            { "videos/clip.mp4", 0 },
            { "videos/film.webm", 0 },
            { "videos/o.ogv", 0 },
            { "videos/m.m4v", 0 },
            { "sounds/a.ogg", 0 },
            { "sounds/b.mp3", 0 },
            { "sounds/c.opus", 0 },
            { "sounds/d.oga", 0 },
            { "sounds/e.m4a", 0 },
            { "resources/bundle.zip", 0 },
            { "resources/noise.bin", 0 },
            { "resources/noise.dat", 0 },
            { "resources/empty.txt", 0 },
            { "resources/short.txt", 0 },
        };
        QMap<QString, QByteArray> files;
        quint32 seed = 40;
        // Gives every name 3000 random bytes with a seed of its own, 41 for the first. The lines
        // below then replace those that need other content; noise.bin keeps its random bytes and
        // is stored because they do not shrink.
        for (auto it = methods.cbegin(); it != methods.cend(); ++it)
            files.insert(it.key(), randomBytes(3000, ++seed));
        files["data.json"] = courseFiles().value("data.json");
        files["pages/page.html"] = text;
        files["images/zeros.bmp"] = QByteArray(600 * 1024, '\0');
        files["notes/clip.mp4.txt"] = text;
        // Compressible, but of a compressed kind: stored all the same, in
        // one piece and in several.
        files["images/photo.JPG"] = text;
        files["videos/film.webm"] = QByteArray(700 * 1024, '\0');
        files["videos/clip.mp4"] = randomBytes(700 * 1024, 3);
        files["resources/noise.dat"] = randomBytes(900 * 1024, 4);
        files["resources/empty.txt"] = QByteArray();
        // Two bytes grow under deflate: 3 bits of block header, 8 for each letter and 7 for the
        // end mark make 26 bits, which take 4 bytes. The empty file grows too, from 0 bytes to 2,
        // so both are expected to be stored.
        files["resources/short.txt"] = "ab";
        const QString root = makeFolder("methods", files);
        QVERIFY(!root.isEmpty());

        // One thread and four must choose the same methods and both match their reference. The
        // thread count is part of the file names, so the second round does not meet files of the
        // first.
        for (const int threads : { 1, 4 }) {
            const QString archive = m_work.filePath(QStringLiteral("methods-%1.zip").arg(threads));
            QVERIFY(pack(archive, root, threads));
            ZipReader reader(archive);
            QCOMPARE(reader.open(), ZipReader::Status::Ok);
            ZipReader::Entry entry;
            QMap<QString, int> written;
            while (reader.next(entry)) {
                // Folder entries stay out of written, since the table holds files only, but their
                // sizes are checked below like those of any stored entry.
                if (!entry.name.endsWith('/'))
                    written.insert(entry.name, entry.method);
                // Stored data has exactly its own size. Deflated data must be strictly smaller, so
                // an entry that only breaks even counts as a failure here.
                if (entry.method == 0)
                    QCOMPARE(entry.compressedSize, entry.size);
                else
                    QVERIFY2(entry.compressedSize < entry.size, qPrintable(entry.name));
            }
            QVERIFY(!reader.damaged());
            QCOMPARE(written, methods);
            const Unpacked ours = readAll(archive);
            QVERIFY(ours.ok);
            QCOMPARE(ours.files, files);

            const QString reference = m_work.filePath(QStringLiteral("methods-reference-%1.zip").arg(threads));
            QVERIFY(packWithQuaZip(reference, root, archive));
            QVERIFY(readFile(archive) == readFile(reference));

            const QString unzip = QStandardPaths::findExecutable("unzip");
            if (unzip.isEmpty())
                QSKIP("Info-ZIP unzip is not installed");
            QVERIFY(runTool(unzip, { "-t", "-q", archive }));
            const QString infoZipFolder = m_work.filePath(QStringLiteral("methods-infozip-%1").arg(threads));
            QVERIFY(runTool(unzip, { "-q", archive, "-d", infoZipFolder }));
            for (auto it = files.cbegin(); it != files.cend(); ++it)
                QCOMPARE(readFile(infoZipFolder + "/" + it.key()), it.value());
        }
    }

    // A folder of files that deflate shrinks is packed byte for byte as
    // QuaZip's own compressor packs it.
    void deflatedAsQuaZipCompressorDoes()
    {
        QMap<QString, QByteArray> files = courseFiles();
        // The compressor used as reference deflates every file, so the three files that ours would
        // store are taken out. resources/ and videos/ go with them, as each held just one file.
        files.remove("resources/empty.txt");
        files.remove("images/été.png");
        files.remove("videos/clip.mp4");
        // Keeps a name with an accent in the comparison now that the image with one is gone, this
        // time with text that shrinks.
        files.insert("pages/été.html", QByteArray("<p>Un arbre.</p>").repeated(400));
        const QString root = makeFolder("deflated", files);
        QVERIFY(!root.isEmpty());
        const QString archive = m_work.filePath("deflated.zip");
        QVERIFY(pack(archive, root));
        const QString reference = m_work.filePath("deflated-reference.zip");
        QVERIFY(packWithJlCompress(reference, root));
        QCOMPARE(readFile(archive).toHex(), readFile(reference).toHex());
    }

    // Archives of Info-ZIP's zip, stored and deflated, without and with
    // the sizes after the data (a stream packed from a pipe).
    void readsInfoZipArchives_data()
    {
        // The last option also tells the test how to start zip: "-" sends the archive to standard
        // output, anything else means that the archive's path is passed as an argument.
        QTest::addColumn<QStringList>("options");
        QTest::newRow("deflated") << QStringList { "-q", "-r" };
        QTest::newRow("stored") << QStringList { "-q", "-r", "-0" };
        // Written to a pipe: the sizes follow the data.
        QTest::newRow("streamed") << QStringList { "-q", "-r", "-" };
    }

    void readsInfoZipArchives()
    {
        QFETCH(QStringList, options);
        const QString zip = QStandardPaths::findExecutable("zip");
        if (zip.isEmpty())
            QSKIP("Info-ZIP zip is not installed");
        const QMap<QString, QByteArray> files = courseFiles();
        const QString root = makeFolder("infozip-source", files);
        const QString archive = m_work.filePath("infozip.zip");
        // zip adds to an archive that already exists, so the one from the previous row has to go
        // first.
        QFile::remove(archive);
        QProcess process;
        // Run from inside the folder and given ".", zip records names relative to it, which is the
        // form the keys of files have.
        process.setWorkingDirectory(root);
        if (options.last() == "-") {
            process.setStandardOutputFile(archive);
            process.start(zip, options + QStringList { "." });
        } else {
            process.start(zip, options + QStringList { archive, "." });
        }
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);

        const Unpacked ours = readAll(archive);
        QVERIFY(ours.ok);
        // Only the files are compared, not the order of the names, because the order in which zip
        // walks a folder is its own.
        QCOMPARE(ours.files, files);
    }

    // Past 65535 entries the writer adds the zip64 records, which this
    // reader, QuaZip and Info-ZIP follow.
    void manyEntries()
    {
        const QString folder = m_work.filePath("one-folder");
        QVERIFY(QDir().mkpath(folder));
        const QString archive = m_work.filePath("many.zip");
        // The plain end record counts entries in 16 bits, at most 65535, so 70000 cannot be
        // expressed without the zip64 records.
        const int count = 70000;
        {
            // The inner block ends the writer and the file before the reader opens the same path.
            QSaveFile file(archive);
            QVERIFY(file.open(QIODevice::WriteOnly));
            ZipWriter writer(&file);
            // Folder entries carry no data, so the archive stays small, and one real folder can
            // stand behind all 70000 names. The number in the name lets the loop below check order
            // and completeness together: entry 2 must be "f2/".
            for (int i = 0; i < count; ++i)
                QVERIFY(writer.addFolder(QStringLiteral("f%1/").arg(i), folder));
            QVERIFY(writer.finish());
            QVERIFY(file.commit());
        }
        ZipReader reader(archive);
        QCOMPARE(reader.open(), ZipReader::Status::Ok);
        QCOMPARE(reader.entryCount(), quint64(count));
        ZipReader::Entry entry;
        int read = 0;
        while (reader.next(entry)) {
            QCOMPARE(entry.name, QStringLiteral("f%1/").arg(read));
            ++read;
        }
        QVERIFY(!reader.damaged());
        QCOMPARE(read, count);
        QCOMPARE(JlCompress::getFileList(archive).size(), count);
        const QString unzip = QStandardPaths::findExecutable("unzip");
        // Info-ZIP is an extra check here: without it the test still counts as passed on what the
        // reader and QuaZip found.
        if (!unzip.isEmpty())
            QVERIFY(runTool(unzip, { "-t", "-q", archive }));
    }

    // Damaged and hostile archives: every case is refused at the step that
    // meets the damage, never read past the archive's end.
    void damage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        // Entries read before the damage, and the entry whose data fails.
        QTest::addColumn<int>("goodEntries");
        // Counted from 0, so 1 means b.txt; -1 means that no entry fails. Damage to the
        // directory's structure ends the walk early, while damage to one entry's values leaves all
        // three entries listed and fails that one read.
        QTest::addColumn<int>("failingEntry");

        // The status travels as a plain int, a column type that Qt Test knows without registering
        // the enum.
        const int ok = int(ZipReader::Status::Ok);
        const int cannotOpen = int(ZipReader::Status::CannotOpen);
        QTest::newRow("not an archive") << "garbage" << cannotOpen << 0 << -1;
        QTest::newRow("too short") << "short" << cannotOpen << 0 << -1;
        QTest::newRow("no entries") << "empty" << int(ZipReader::Status::Empty) << 0 << -1;
        // The offset is patched to the position of the end record itself, so any directory that
        // starts there would overlap the end record.
        QTest::newRow("directory past its end record") << "directory offset" << cannotOpen << 0 << -1;
        // The central records are cut out and the end record is moved up behind the file data. The
        // offset it holds then points at the end record instead of at a directory.
        QTest::newRow("cut in the middle") << "truncated" << cannotOpen << 0 << -1;
        // The second record is the broken one, so a.txt is still listed and read before the walk
        // stops: one good entry.
        QTest::newRow("a record's signature") << "central signature" << ok << 1 << -1;
        // The high byte of the length becomes 0xff, which turns the 5 of "b.txt" into 0xff05, or
        // 65285, far more than the directory holds.
        QTest::newRow("a name past the directory") << "name length" << ok << 1 << -1;
        QTest::newRow("data checksum") << "crc" << ok << 3 << 1;
        // b.txt holds 200 times five bytes, so its declared size goes from 1000 to 999 here and to
        // 1001 in the next row. A read that merely stopped at the declared size would miss the
        // first case, and one that ignored the size would miss both.
        QTest::newRow("declared size too small") << "size small" << ok << 3 << 1;
        QTest::newRow("declared size too large") << "size large" << ok << 3 << 1;
        // The length is set to that of the whole archive. Since the data starts behind a local
        // header, that many bytes from there must run past the end.
        QTest::newRow("compressed size past the archive") << "compressed size" << ok << 3 << 1;
        // The header is said to start ten bytes before the archive's end, while the fixed part of
        // a local header alone takes 30.
        QTest::newRow("local header past the archive") << "offset" << ok << 3 << 1;
        QTest::newRow("local signature") << "local signature" << ok << 3 << 1;
        QTest::newRow("encrypted") << "encrypted" << ok << 3 << 1;
        QTest::newRow("unknown method") << "method" << ok << 3 << 1;
    }

    void damage()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(int, goodEntries);
        QFETCH(int, failingEntry);

        // Three files: "a.txt", "b.txt" (deflated text), "c.bin".
        const QString root = makeFolder("damage-source", { { "a.txt", "alpha alpha alpha alpha" },
                                                           { "b.txt", QByteArray("beta ").repeated(200) },
                                                           { "c.bin", randomBytes(500, 3) } });
        const QString good = m_work.filePath("good.zip");
        QVERIFY(pack(good, root));
        QByteArray bytes = readFile(good);
        // An end record without a comment is 22 bytes long, so it starts at that distance from the
        // end. The signature check on the next line fails the test early if the writer ever puts
        // something behind it.
        const int end = bytes.size() - 22;
        QCOMPARE(field32(bytes, end), quint32(0x06054b50));
        const int directory = int(field32(bytes, end + 16));
        // The second central record: after the first one and its name.
        const int second = directory + 46 + field16(bytes, directory + 28);
        const int secondLocal = int(field32(bytes, second + 42));

        // The changes to a record are made in the central directory, so for the checksum and the
        // sizes the local header keeps the true values. Offsets in the second record: 8 flags, 10
        // method, 16 checksum, 20 compressed size, 24 size, 28 name length, 42 local header. For
        // the method, 12 is neither the 0 nor the 8 that the writer uses.
        if (kind == "garbage")
            bytes = QByteArray(4096, 'z');
        else if (kind == "short")
            bytes = bytes.left(10);
        else if (kind == "empty")
            bytes = QByteArray::fromHex("504b0506") + QByteArray(18, '\0');
        else if (kind == "directory offset")
            patch32(bytes, end + 16, quint32(end));
        else if (kind == "truncated")
            bytes = bytes.left(directory) + bytes.right(22);
        else if (kind == "central signature")
            bytes[second] = 'X';
        else if (kind == "name length")
            bytes[second + 29] = char(0xff);
        else if (kind == "crc")
            patch32(bytes, second + 16, field32(bytes, second + 16) ^ 1);
        else if (kind == "size small")
            patch32(bytes, second + 24, field32(bytes, second + 24) - 1);
        else if (kind == "size large")
            patch32(bytes, second + 24, field32(bytes, second + 24) + 1);
        else if (kind == "compressed size")
            patch32(bytes, second + 20, quint32(bytes.size()));
        else if (kind == "offset")
            patch32(bytes, second + 42, quint32(bytes.size() - 10));
        else if (kind == "local signature")
            bytes[secondLocal] = 'X';
        else if (kind == "encrypted")
            bytes[second + 8] = char(bytes[second + 8] | 1);
        else if (kind == "method")
            bytes[second + 10] = 12;

        const QString archive = m_work.filePath("damaged.zip");
        QVERIFY(writeFile(archive, bytes));
        ZipReader reader(archive);
        QCOMPARE(int(reader.open()), status);
        // Where the archive must not open there are no entries to walk, so the test ends here.
        if (status != int(ZipReader::Status::Ok))
            return;
        ZipReader::Entry entry;
        int entries = 0;
        while (reader.next(entry)) {
            QByteArray data;
            const bool read = reader.read(entry, [&](const char* piece, qint64 size) {
                data.append(piece, int(size));
                return true;
            });
            // Reading goes on after the entry that fails: with failingEntry 1, a.txt and c.bin
            // must still read in full, which shows that one bad entry does not spoil the next.
            QCOMPARE(read, entries != failingEntry);
            // The sink above returns true each time, so a failed read must be put down to the
            // archive and not to a refusal.
            QVERIFY(!reader.refused());
            if (read)
                QCOMPARE(data, readFile(root + "/" + entry.name));
            ++entries;
        }
        QCOMPARE(entries, goodEntries);
        // damaged() is about the walk through the directory. It must be set when fewer than the
        // three entries were listed, and stay clear when only one entry's data was bad.
        QCOMPARE(reader.damaged(), goodEntries < 3);
    }

    // A sink that refuses stops the entry at once, and the next entry reads
    // as usual with the same stream.
    void refusedPieceStopsTheEntry()
    {
        const QString root =
            makeFolder("refuse-source", { { "a.bin", QByteArray(2 << 20, 'a') }, { "b.txt", "bravo" } });
        // a.bin is 2 << 20 bytes, or 2 MiB, and must reach the sink in at least two pieces for the
        // refusal below to happen at all.
        const QString archive = m_work.filePath("refuse.zip");
        QVERIFY(pack(archive, root));
        ZipReader reader(archive);
        QCOMPARE(reader.open(), ZipReader::Status::Ok);
        ZipReader::Entry entry;
        QVERIFY(reader.next(entry));
        QCOMPARE(entry.name, QString("a.bin"));
        int pieces = 0;
        // The sink accepts the first piece and refuses the second. The count must then be exactly
        // 2: a third call would mean that the reader went on after the refusal.
        QVERIFY(!reader.read(entry, [&](const char*, qint64) { return ++pieces < 2; }));
        QVERIFY(reader.refused());
        QCOMPARE(pieces, 2);
        QVERIFY(reader.next(entry));
        QByteArray data;
        QVERIFY(reader.read(entry, [&](const char* piece, qint64 size) {
            data.append(piece, int(size));
            return true;
        }));
        // The flag belongs to the latest read, so a successful one has to clear it.
        QVERIFY(!reader.refused());
        QCOMPARE(data, QByteArray("bravo"));
    }

    // An archive several times the writer's buffer: many small files,
    // large ones between them, odd permissions and times. Byte for byte
    // what QuaZip's compressor writes, and every entry reads back in any
    // order.
    void largeArchiveInAnyOrder()
    {
        // Sizes vary with the number: file 100 has 300 + 3700 % 3000, or 1000 bytes. Numbers are
        // padded to three digits, and p300.txt sorts right after p300.bin, which puts a text among
        // the random files.
        QMap<QString, QByteArray> files;
        for (int i = 0; i < 600; ++i)
            files.insert(QStringLiteral("images/p%1.bin").arg(i, 3, 10, QLatin1Char('0')),
                         randomBytes(300 + (i * 37) % 3000, quint32(100 + i)));
        files.insert("images/p300.txt", QByteArray("text text text ").repeated(100));
        files.insert("videos/a.mp4", randomBytes(900 * 1024, 7));
        files.insert("videos/b.mp4", randomBytes(300 * 1024, 8));
        files.insert("data.json", courseFiles().value("data.json"));
        const QString root = makeFolder("large", files);
        QVERIFY(!root.isEmpty());
        // Both files keep the owner's right to read, without which packing them could fail.
        // Permissions and times are set before either archive is made, so that both packers see
        // the same values.
        QVERIFY(QFile::setPermissions(root + "/images/p001.bin", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                     | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                                     | QFileDevice::ExeGroup));
        QVERIFY(QFile::setPermissions(root + "/images/p002.bin", QFileDevice::ReadOwner | QFileDevice::ReadOther));
        // The times have odd seconds, which the two-second steps of a ZIP entry's DOS time cannot
        // hold, and 1980 is the first year it can express. The byte comparison then needs both
        // writers to treat them alike.
        const QList<QPair<QString, QDateTime>> times {
            { "images/p003.bin", QDateTime(QDate(1980, 1, 1), QTime(0, 0, 1)) },
            { "images/p004.bin", QDateTime(QDate(2031, 3, 4), QTime(5, 6, 7)) },
            { "videos/b.mp4", QDateTime(QDate(2001, 12, 31), QTime(23, 59, 59)) },
        };
        for (const auto& time : times) {
            QFile file(root + "/" + time.first);
            // Opened for reading and writing because that does not truncate the file;
            // setFileTime() needs it open.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(time.second, QFileDevice::FileModificationTime));
        }

        const QString archive = m_work.filePath("large.zip");
        QVERIFY(pack(archive, root));
        const QString reference = m_work.filePath("large-reference.zip");
        QVERIFY(packWithQuaZip(reference, root, archive));
        const QByteArray bytes = readFile(archive);
        // Makes sure that the archive is over 1 MiB; the two videos, 1200 KiB of random bytes,
        // already guarantee it.
        QVERIFY(bytes.size() > 4 * 256 * 1024);
        QVERIFY(bytes == readFile(reference));

        // Last to first, then every other one: each read moves the reader
        // to another part of the archive.
        ZipReader reader(archive);
        QCOMPARE(reader.open(), ZipReader::Status::Ok);
        QVector<ZipReader::Entry> entries;
        ZipReader::Entry entry;
        // All entries are collected before any is read, so the reads below depend on what an Entry
        // holds and not on where next() stands.
        while (reader.next(entry))
            entries.append(entry);
        QVERIFY(!reader.damaged());
        // The two extra entries are the folders images/ and videos/: 604 files make 606 entries.
        QCOMPARE(entries.size(), files.size() + 2);
        QVector<int> order;
        for (int i = entries.size() - 1; i >= 0; --i)
            order.append(i);
        // Entries with an even index are read a second time, which shows that reading one does not
        // use it up. read still ends with one item per name, as the second read replaces the
        // first.
        for (int i = 0; i < entries.size(); i += 2)
            order.append(i);
        QMap<QString, QByteArray> read;
        for (const int i : order) {
            QByteArray data;
            QVERIFY(reader.read(entries.at(i), [&](const char* piece, qint64 size) {
                data.append(piece, int(size));
                return true;
            }));
            if (entries.at(i).name.endsWith('/'))
                QCOMPARE(data, QByteArray());
            else
                QCOMPARE(data, files.value(entries.at(i).name));
            read.insert(entries.at(i).name, data);
        }
        QCOMPARE(read.size(), files.size() + 2);
    }

    // A device that stops taking bytes fails the writer, whether that shows
    // in the middle of the archive or only at its end.
    void deviceFailures_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("limit");
        // Far more than the device takes, so that a file fails on the way.
        QTest::addColumn<bool>("large");
        // Three files of 20 KiB against 100 bytes. Only finish() has to fail here; whether an
        // earlier addFile() already does is left open.
        QTest::newRow("at the end") << 3 << 100 << false;
        // Forty files of 20 KiB make 800 KiB, four times the limit, and random bytes do not shrink
        // under it.
        QTest::newRow("in the middle") << 40 << 200 * 1024 << true;
    }

    void deviceFailures()
    {
        QFETCH(int, files);
        QFETCH(int, limit);
        QFETCH(bool, large);
        QMap<QString, QByteArray> content;
        for (int i = 0; i < files; ++i)
            content.insert(QStringLiteral("f%1.bin").arg(i), randomBytes(20 * 1024, quint32(i)));
        const QString root = makeFolder(QStringLiteral("limited-%1").arg(files), content);
        QVERIFY(!root.isEmpty());
        LimitedBuffer device(limit);
        QVERIFY(device.open(QIODevice::WriteOnly));
        ZipWriter writer(&device);
        bool added = true;
        for (auto it = content.cbegin(); it != content.cend(); ++it)
            added = writer.addFile(it.key(), root + "/" + it.key()) && added;
        QVERIFY(!writer.finish());
        QVERIFY(device.data().size() <= limit);
        if (large) {
            // Once failed, it stays failed.
            QVERIFY(!added);
            QVERIFY(!writer.addFile("again.bin", root + "/f0.bin"));
        }
    }

    // However many threads deflate, the entries come out in the order they
    // were added and the archive is byte for byte the same, and QuaZip's:
    // small files deflated ahead, files of several pieces (text, whose
    // header says so, and not) written while they are read between queued
    // entries, and one past 16 MB.
    void threadsWriteTheSameArchive()
    {
        QMap<QString, QByteArray> files;
        // Names with "a" sort before large.txt, m.bin and medium.txt and those with "z" after
        // them, so small files are queued on both sides of the big ones. Every third file is
        // random and the others are digits that shrink, which mixes stored and deflated entries.
        for (int i = 0; i < 150; ++i) {
            const QString name =
                QStringLiteral("images/%1%2.svg").arg(i < 75 ? "a" : "z").arg(i, 3, 10, QLatin1Char('0'));
            files.insert(name, i % 3 ? QByteArray("<path d=\"") + QByteArray::number(i).repeated(20 + i * 7) + "\"/>"
                                     : randomBytes(100 + i * 40, quint32(500 + i)));
        }
        files.insert("images/m.bin", randomBytes(600 * 1024, 9));
        QByteArray large;
        // Appends lines until the text is over 17 MiB, so its exact size depends on the last line.
        // medium.txt below is its first 700 KiB.
        for (int i = 0; large.size() <= 17 * 1024 * 1024; ++i)
            large += "line " + QByteArray::number(i) + " of the long text\n";
        files.insert("images/large.txt", large);
        files.insert("images/medium.txt", large.left(700 * 1024));
        const QString root = makeFolder("threads", files);
        QVERIFY(!root.isEmpty());

        const QString reference = m_work.filePath("threads-reference.zip");
        // The methods come from an archive packed with one thread. A thread count that led to
        // another choice for some file would therefore show as a difference below.
        QVERIFY(pack(m_work.filePath("threads-methods.zip"), root, 1));
        QVERIFY(packWithQuaZip(reference, root, m_work.filePath("threads-methods.zip")));
        const QByteArray expected = readFile(reference);
        for (const int threads : { 1, 2, 4, 0 }) {
            const QString archive = m_work.filePath(QStringLiteral("threads-%1.zip").arg(threads));
            QVERIFY(pack(archive, root, threads));
            QVERIFY2(readFile(archive) == expected, qPrintable(QString::number(threads)));
        }
        const Unpacked ours = readAll(m_work.filePath("threads-4.zip"));
        QVERIFY(ours.ok);
        QCOMPARE(ours.names.first(), QString("images/"));
        // All files lie in one folder, so after its entry the names must follow the sorted keys of
        // the map exactly.
        QCOMPARE(ours.names.mid(1), files.keys());
        QCOMPARE(ours.files, files);
    }

    // A file that opens but fails to read half-way through the queue fails
    // the pack, whichever thread reads it: the later calls fail, and the
    // archive it would have replaced stays as it was.
    void unreadableFileFailsThePack_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("four threads") << 4;
    }

    void unreadableFileFailsThePack()
    {
        QFETCH(int, threads);
        // Opens, then every read of it fails.
        const QString unreadable = "/proc/self/mem";
        // The path belongs to Linux's /proc, so the test is skipped on systems without it.
        if (!QFile::exists(unreadable))
            QSKIP("no file that opens and cannot be read");
        QMap<QString, QByteArray> files;
        for (int i = 0; i < 40; ++i)
            files.insert(QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')),
                         QByteArray("text ").repeated(50 + i));
        const QString root = makeFolder(QStringLiteral("unreadable-%1").arg(threads), files);
        QVERIFY(!root.isEmpty());
        const QString archive = m_work.filePath(QStringLiteral("unreadable-%1.zip").arg(threads));
        QVERIFY(writeFile(archive, "old archive"));
        {
            QSaveFile file(archive);
            QVERIFY(file.open(QIODevice::WriteOnly));
            ZipWriter writer(&file, threads);
            bool added = true;
            int i = 0;
            for (auto it = files.cbegin(); it != files.cend(); ++it, ++i) {
                // Ten good files go in before the unreadable one and thirty after it, so it is met
                // with work queued on both sides.
                if (i == 10)
                    added = writer.addFile("memory.bin", unreadable) && added;
                added = writer.addFile(it.key(), root + "/" + it.key()) && added;
            }
            // commit() is not called after this, so leaving the block discards the temporary file
            // and the old archive must survive.
            QVERIFY(!writer.finish());
            QVERIFY(!writer.addFile("again.txt", root + "/f00.txt"));
            // With one thread the failure must already show in one of the addFile() calls. With
            // more it may come to light only in finish(), so nothing is asked of added there.
            if (threads == 1)
                QVERIFY(!added);
        }
        QCOMPARE(readFile(archive), QByteArray("old archive"));
        // The pattern also matches hidden files and names with something after ".zip", so a
        // temporary file left beside the archive would appear in the list.
        QCOMPARE(QDir(m_work.path())
                     .entryList({ QStringLiteral("unreadable-%1.zip*").arg(threads) }, QDir::Files | QDir::Hidden),
                 QStringList({ QStringLiteral("unreadable-%1.zip").arg(threads) }));
    }

    // A file that cannot be read fails the writer, and every later call.
    void writerFailures()
    {
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        ZipWriter writer(&buffer);
        QVERIFY(!writer.addFile("missing.txt", m_work.filePath("missing.txt")));
        const QString present = m_work.filePath("present.txt");
        QVERIFY(writeFile(present, "here"));
        // This file exists and could be packed by itself, so the refusal shows that the earlier
        // failure has stuck to the writer.
        QVERIFY(!writer.addFile("present.txt", present));
        QVERIFY(!writer.finish());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestZipArchive)
#include "tst_ziparchive.moc"
