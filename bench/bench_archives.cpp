// Unpacking and packing course archives with PackageReader and PackageWriter
// against the unzip and zip programs on the same files and archives: one
// course of many small files and one of large incompressible media. The
// reader also parses the course document, which unzip does not: its figure
// is given with and without that parse. The writer stores media that are
// compressed already; zip -q -r deflates them, zip -n with the same kinds
// stores them too: the goal is judged against that same work, and the
// bench checks that both archives store the same entries.
//
// bench_archives [--small-files N] [--media-mb M] [--runs R]

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

#include "core/packagereader.h"
#include "core/packagewriter.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockvideo.h"
#include "datamodel/package.h"
#include "datamodel/packagetextwriter.h"
#include "datamodel/page.h"

using tesyra::core::PackageReader;
using tesyra::core::PackageWriter;
using tesyra::datamodel::BlockImage;
using tesyra::datamodel::BlockVideo;
using tesyra::datamodel::Package;
using tesyra::datamodel::PackageTextWriter;
using tesyra::datamodel::Page;

namespace {

QTextStream out(stdout);

// xorshift64*: fast, reproducible bytes.
class Random
{
public:
    explicit Random(quint64 seed)
        : m_state(seed ? seed : 1)
    {
    }
    quint64 next()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 2685821657736338717ULL;
    }
    void fill(char* data, qint64 size)
    {
        qint64 i = 0;
        for (; i + 8 <= size; i += 8) {
            const quint64 value = next();
            memcpy(data + i, &value, 8);
        }
        const quint64 value = next();
        memcpy(data + i, &value, size_t(size - i));
    }

private:
    quint64 m_state;
};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Text-like content: words of a small vocabulary, compressible as pages are.
QByteArray smallContent(Random& random, int size)
{
    static const char* words[] = { "tree", "house", "river", "cat", "<svg>", "</path>", "42", "blue", "fill=", "the" };
    QByteArray data;
    data.reserve(size + 16);
    while (data.size() < size) {
        data.append(words[random.next() % 10]);
        data.append(char('a' + random.next() % 26));
        data.append(' ');
    }
    data.truncate(size);
    return data;
}

struct Course
{
    QString name;
    Package package;
    qint64 bytes = 0;
    int files = 0;
};

Course makeSmallCourse(const QString& folder, int count)
{
    Course course;
    course.name = QStringLiteral("%1 small files").arg(count);
    Random random(7);
    // Only media in the course's own media folders are packed.
    QDir().mkpath(folder + "/images");
    course.package.setDirectory(folder);
    const int perPage = 20;
    for (int p = 0; p * perPage < count; ++p) {
        Page page;
        for (int i = p * perPage; i < std::min(count, (p + 1) * perPage); ++i) {
            const QString path = QStringLiteral("%1/images/picture %2.svg").arg(folder).arg(i);
            const QByteArray data = smallContent(random, 500 + int(random.next() % 3500));
            writeFile(path, data);
            course.bytes += data.size();
            ++course.files;
            auto* block = new BlockImage;
            block->setImage(path);
            page.blockList().push_back(block);
        }
        course.package.pageList().push_back(page);
    }
    course.package.pageList().updateId();
    return course;
}

Course makeMediaCourse(const QString& folder, int megabytes)
{
    Course course;
    Random random(11);
    QDir().mkpath(folder + "/videos");
    course.package.setDirectory(folder);
    const qint64 fileSize = 5LL * 1024 * 1024;
    const int count = std::max(1, int((qint64(megabytes) * 1024 * 1024) / fileSize));
    course.name = QStringLiteral("%1 MB of media").arg(count * fileSize / (1024 * 1024));
    QByteArray data(int(fileSize), Qt::Uninitialized);
    Page page;
    for (int i = 0; i < count; ++i) {
        random.fill(data.data(), data.size());
        const QString path = QStringLiteral("%1/videos/clip%2.mp4").arg(folder).arg(i);
        writeFile(path, data);
        course.bytes += data.size();
        ++course.files;
        auto* block = new BlockVideo;
        block->setVideo(path);
        page.blockList().push_back(block);
    }
    course.package.pageList().push_back(page);
    course.package.pageList().updateId();
    return course;
}

// The kinds of file the writer stores as they are (compressed already),
// for zip -n: zip then does the same work.
const char* const cst_stored_kinds = ".jpg:.jpeg:.png:.gif:.webp:.mp4:.m4v:.mov:.ogv:.webm:.mkv:.mp3:.ogg:.oga:.opus:"
                                     ".m4a:.aac:.flac:.zip:.gz";

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Processor milliseconds (user and system) of this thread or of the
// finished child processes.
double cpuMs(int who)
{
    struct rusage usage;
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The wall and processor milliseconds of every round of one side.
struct Time
{
    std::vector<double> walls;
    std::vector<double> cpus;
    double wall() const { return median(walls); }
    double cpu() const { return median(cpus); }
};

// Runs work once, prepare untimed before it. Our work runs in this process,
// the programs as children: who says whose processor time counts.
void measure(Time& time, int who, const std::function<void()>& prepare, const std::function<bool()>& work, bool& ok)
{
    prepare();
    const double cpu = cpuMs(who);
    QElapsedTimer timer;
    timer.start();
    ok = work() && ok;
    time.walls.push_back(double(timer.nsecsElapsed()) / 1e6);
    time.cpus.push_back(cpuMs(who) - cpu);
}

bool runProgram(const QString& program, const QStringList& arguments, const QString& folder = QString())
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The names of the file entries an archive stores as they are, as unzip -v
// lists them; false when it cannot be listed.
bool storedEntries(const QString& unzipProgram, const QString& archive, QStringList& names)
{
    QProcess process;
    process.start(unzipProgram, { "-v", archive });
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    // " Length  Method  Size  Cmpr  Date  Time  CRC-32  Name"
    const QRegularExpression line(
        QStringLiteral("^\\s*\\d+\\s+(\\S+)\\s+\\d+\\s+\\S+\\s+\\S+\\s+\\S+\\s+[0-9a-f]{8}\\s+(.+)$"));
    names.clear();
    for (const QString& text : QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch() && match.captured(1) == QLatin1String("Stored") && !match.captured(2).endsWith('/'))
            names << match.captured(2);
    }
    names.sort();
    return true;
}

void removeAll(const QString& path)
{
    QDir(path).removeRecursively();
    QFile::remove(path);
}

struct Figures
{
    Time pack, json, qtJson, zip, zipStored, unpack, document, bare, unzip;
    bool ok = true;
    // Both archives store the same entries: zip -n did the writer's work.
    bool sameWork = false;
};

Figures benchCourse(const QString& work, Course& course, int runs, const QString& zipProgram,
                    const QString& unzipProgram)
{
    Figures figures;
    const QString archive = work + "/course.zip";
    const QString reference = work + "/reference.zip";
    const QString storedReference = work + "/reference-stored.zip";
    const QString layout = work + "/layout";
    const QString ours = work + "/unpack";
    const QString theirs = work + "/unzipped";

    // The reader and writer run on this thread so that their processor time
    // can be told apart from the rest of the process; the writer deflates on
    // threads of its own too, so its time is the whole process's. The sides
    // take turns in every round, so that a change of the machine's load hits
    // both.
    const auto pack = [&] {
        measure(
            figures.pack, RUSAGE_SELF, [&] { QFile::remove(archive); },
            [&] {
                PackageWriter writer(archive, course.package);
                writer.run();
                if (!writer.getResult())
                    out << "  writer: " << writer.getError() << Qt::endl;
                return writer.getResult();
            },
            figures.ok);
    };
    pack();
    // zip packs exactly the folder the writer packed.
    removeAll(layout);
    figures.ok = runProgram(unzipProgram, { "-q", archive, "-d", layout }) && figures.ok;
    // Every file of the course went into the archive.
    int packed = 0;
    for (QDirIterator it(layout, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++packed;
    if (packed != course.files + 1) {
        out << "  the archive holds " << packed << " files, not " << course.files + 1 << Qt::endl;
        figures.ok = false;
    }
    for (int r = 0; r < runs; ++r) {
        if (r > 0)
            pack();
        measure(
            figures.zip, RUSAGE_CHILDREN, [&] { QFile::remove(reference); },
            [&] {
                return runProgram(zipProgram, { "-q", "-r", reference, "." }, layout);
            },
            figures.ok);
        measure(
            figures.zipStored, RUSAGE_CHILDREN, [&] { QFile::remove(storedReference); },
            [&] {
                return runProgram(zipProgram, { "-q", "-r", "-n", cst_stored_kinds, storedReference, "." }, layout);
            },
            figures.ok);
        measure(
            figures.unpack, RUSAGE_THREAD, [&] { removeAll(ours); },
            [&] {
                PackageReader reader(archive, ours);
                reader.run();
                if (!reader.getResult())
                    out << "  reader: " << reader.getError() << Qt::endl;
                return reader.getResult() && reader.getPackage().pageList().size() == course.package.pageList().size();
            },
            figures.ok);
        // The writer's text of the course document, the same call as the
        // writer's, on this thread.
        measure(
            figures.json, RUSAGE_THREAD, [] {}, [&] { return !PackageTextWriter::write(course.package).isEmpty(); },
            figures.ok);
        // The same text through Qt's document, as packing wrote it before.
        measure(
            figures.qtJson, RUSAGE_THREAD, [] {},
            [&] { return !course.package.toJson(QJsonDocument::Indented).isEmpty(); }, figures.ok);
        // The reader's parse of the course document, which unzip does not
        // do: the same bytes through the same parser.
        QFile data(ours + "/data.json");
        const QByteArray bytes = data.open(QIODevice::ReadOnly) ? data.readAll() : QByteArray();
        measure(
            figures.document, RUSAGE_THREAD, [] {},
            [&] {
                Package package;
                return package.fromJson(bytes) && package.pageList().size() == course.package.pageList().size();
            },
            figures.ok);
        figures.bare.walls.push_back(std::max(0.0, figures.unpack.walls.back() - figures.document.walls.back()));
        figures.bare.cpus.push_back(std::max(0.0, figures.unpack.cpus.back() - figures.document.cpus.back()));
        measure(
            figures.unzip, RUSAGE_CHILDREN, [&] { removeAll(theirs); },
            [&] {
                return runProgram(unzipProgram, { "-q", archive, "-d", theirs });
            },
            figures.ok);
    }

    QStringList ourStored, theirStored;
    if (storedEntries(unzipProgram, archive, ourStored) && storedEntries(unzipProgram, storedReference, theirStored)) {
        figures.sameWork = ourStored == theirStored;
        out << QStringLiteral("  entries stored as they are: ours %1, zip -n's %2%3")
                   .arg(ourStored.size())
                   .arg(theirStored.size())
                   .arg(figures.sameWork ? QString() : QStringLiteral(" (not the same entries)"))
            << Qt::endl;
    } else {
        out << "  the archives could not be listed" << Qt::endl;
    }
    out << QStringLiteral("  archive %1 MB, zip's %2 MB, zip -n's %3 MB")
               .arg(QFileInfo(archive).size() / 1048576.0, 0, 'f', 1)
               .arg(QFileInfo(reference).size() / 1048576.0, 0, 'f', 1)
               .arg(QFileInfo(storedReference).size() / 1048576.0, 0, 'f', 1)
        << Qt::endl;
    for (const QString& path : { archive, reference, storedReference, layout, ours, theirs })
        removeAll(path);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int smallFiles = 2000;
    int mediaMb = 200;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--small-files")
            smallFiles = args[i + 1].toInt();
        else if (args[i] == "--media-mb")
            mediaMb = args[i + 1].toInt();
        else if (args[i] == "--runs")
            runs = std::max(1, args[i + 1].toInt());
    }

    const QString zipProgram = QStandardPaths::findExecutable("zip");
    const QString unzipProgram = QStandardPaths::findExecutable("unzip");
    if (zipProgram.isEmpty() || unzipProgram.isEmpty()) {
        out << "zip and unzip are needed" << Qt::endl;
        return 2;
    }

    QTemporaryDir work;
    if (!work.isValid()) {
        out << "no temporary folder" << Qt::endl;
        return 2;
    }
    out << "Course archives in " << work.path() << Qt::endl;

    struct Row
    {
        QString name;
        Figures figures;
    };
    std::vector<Row> rows;
    bool ok = true;
    for (int kind = 0; kind < 2; ++kind) {
        const QString folder = work.path() + (kind == 0 ? "/small" : "/media");
        Course course =
            kind == 0 ? makeSmallCourse(folder + "/source", smallFiles) : makeMediaCourse(folder + "/source", mediaMb);
        out << course.name << ": " << course.files << " files, " << course.bytes / 1048576.0 << " MB" << Qt::endl;
        rows.push_back({ course.name, benchCourse(folder, course, runs, zipProgram, unzipProgram) });
        ok = ok && rows.back().figures.ok;
        removeAll(folder);
    }

    out << Qt::endl
        << "Milliseconds, median [min-max] of " << runs
        << " interleaved runs: wall time (processor time); ratios of the medians" << Qt::endl;
    const auto cell = [](const Time& time) {
        const auto walls = std::minmax_element(time.walls.begin(), time.walls.end());
        return QStringLiteral("%1 [%2-%3] (%4)")
            .arg(time.wall(), 0, 'f', 1)
            .arg(*walls.first, 0, 'f', 1)
            .arg(*walls.second, 0, 'f', 1)
            .arg(time.cpu(), 0, 'f', 1);
    };
    const auto ratio = [](const Time& ours, const Time& theirs) {
        return QStringLiteral("%1 (%2)")
            .arg(ours.wall() / theirs.wall(), 0, 'f', 2)
            .arg(ours.cpu() / theirs.cpu(), 0, 'f', 2);
    };
    bool goal = true;
    bool sameWork = true;
    for (const Row& row : rows) {
        const Figures& f = row.figures;
        // Judged against zip doing the same work: storing what ours stores.
        goal = goal && f.bare.wall() <= f.unzip.wall() && f.pack.wall() <= f.zipStored.wall();
        sameWork = sameWork && f.sameWork;
        out << row.name << Qt::endl;
        out << "  unpack, ours:                       " << cell(f.unpack) << Qt::endl;
        out << "    of which the course document:     " << cell(f.document) << Qt::endl;
        out << "  unpack, ours without the document:  " << cell(f.bare) << Qt::endl;
        out << "  unzip -q:                           " << cell(f.unzip) << Qt::endl;
        out << "  ratio ours / unzip:                 " << ratio(f.unpack, f.unzip) << Qt::endl;
        out << "  ratio ours without document / unzip: " << ratio(f.bare, f.unzip) << Qt::endl;
        out << "  pack, ours:                         " << cell(f.pack) << Qt::endl;
        out << "    of which the course document:     " << cell(f.json) << Qt::endl;
        out << "    the document through Qt's:        " << cell(f.qtJson) << Qt::endl;
        out << "  zip -q -r (deflates media too):     " << cell(f.zip) << Qt::endl;
        out << "  zip -q -r -n <stored kinds>:        " << cell(f.zipStored) << Qt::endl;
        out << "  ratio ours / zip -q -r:             " << ratio(f.pack, f.zip) << Qt::endl;
        out << "  ratio ours / zip -n (same work):    " << ratio(f.pack, f.zipStored) << Qt::endl;
    }
    out << "zip -n stores the kinds " << cst_stored_kinds << Qt::endl;
    // The figures of a failed run say nothing about the goal.
    if (!ok) {
        out << "Some runs failed: no goal" << Qt::endl;
        return 1;
    }
    // Nor do those of archives that do not store the same entries.
    if (!sameWork) {
        out << "zip -n did not store what ours stores: no goal" << Qt::endl;
        return 1;
    }
    out << "Goal (wall-time ratios of ours without the document to unzip within 1.0, of pack to zip -n, the same "
        << "work, within 1.0): " << (goal ? "met" : "missed") << Qt::endl;
    return 0;
}
