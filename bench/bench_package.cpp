// Package documents against the bare Qt JSON work on the same bytes: reading
// a package, writing it and comparing two equal packages, and the peak memory
// of a read beside that of the bare parse.
//
//   bench_package [size] [rounds]
//
// size multiplies the number of pages (1: 200 pages, 34 MB of text; 5 for a
// package five times larger; 0.1 for a quick run under a profiler); rounds
// is the number of timed runs of each figure (at least 5), of which the
// median and min-max are shown; a figure and its baseline are timed in turn. Sizes beyond
// the reader's page limit raise it through its setting. Prints one
// line per figure, then the processor time of the read and write rounds
// (this thread's, which a busy machine stretches less than the wall time),
// the read and write ratios last. Build in Release for figures that mean
// something.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <malloc.h>
#include <time.h>
#include <utility>
#include <vector>

#include "datamodel/blockimage.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blocklink.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "datamodel/package.h"

using namespace tesyra::datamodel;

namespace {

const int cst_pagesPerSize = 200;
const int cst_blocks = 10;
const int cst_strokes = 20;
const int cst_points = 200;
const QJsonDocument::JsonFormat cst_format = QJsonDocument::Indented;

Block* makeBlock(int page, int index)
{
    const QList<int> cells { index + 1 };
    switch (index % 6) {
    case 0: {
        auto* block = new BlockText;
        block->setText(QStringLiteral("<p>Page %1, block %2: lava flows downhill.</p>").arg(page).arg(index));
        block->setPosition(cells);
        return block;
    }
    case 1: {
        auto* block = new BlockImage;
        block->setImage(QStringLiteral("/tmp/course/images/img_%1_%2.png").arg(page).arg(index));
        block->setPosition(cells);
        return block;
    }
    case 2: {
        auto* block = new BlockQuiz;
        block->set_kind(BlockQuiz::MULTIPLE_ANSWER);
        block->set_question(QStringLiteral("Question %1?").arg(page));
        for (int c = 0; c < 4; ++c)
            block->addChoice(QStringLiteral("choice %1").arg(c), c % 2 == 0, c == page % 4);
        block->setPosition(cells);
        return block;
    }
    case 3: {
        auto* block = new BlockInputText;
        block->setText(QStringLiteral("answer typed on page %1").arg(page));
        block->setPosition(cells);
        return block;
    }
    case 4: {
        auto* block = new BlockVideo;
        block->setVideo(QStringLiteral("https://video.example/watch?v=%1").arg(page * 10 + index));
        block->setPosition(cells);
        return block;
    }
    default: {
        auto* block = new BlockLink;
        block->setPosition(cells);
        return block;
    }
    }
}

Package makePackage(int pages)
{
    Package package(QStringLiteral("bench"), nullptr);
    package.setDirectory(QStringLiteral("/tmp/course"));
    for (int p = 0; p < pages; ++p) {
        Page page;
        page.setPreview(QStringLiteral("/tmp/course/preview/preview_%1.jpeg").arg(p));
        page.setSeen(p % 3 == 0);
        for (int b = 0; b < cst_blocks; ++b) {
            Block* block = makeBlock(p, b);
            page.blockList().push_back(block);
        }
        for (int s = 0; s < cst_strokes; ++s) {
            Line line;
            line.setWidth(4);
            line.setColor(QStringLiteral("#3366ff"));
            line.setScreenWidth(1280);
            line.setScreenHeight(720);
            for (int i = 0; i < cst_points; ++i)
                line.addPoint((s * 53 + i * 5) % 1280, (p * 7 + s * 31 + i * 3) % 720);
            page.lineList().add(line);
        }
        package.pageList().add(page);
    }
    package.pageList().updateId();
    for (int d = 0; d < 50; ++d)
        package.setDefinition(QStringLiteral("word %1").arg(d), QStringLiteral("what word %1 means").arg(d), QString());
    return package;
}

// The package read from bytes, with the ids that documents do not carry
// (the package's and its blocks') taken from source, so that it equals it.
Package readAligned(const QByteArray& bytes, const Package& source)
{
    Package package;
    package.fromJson(bytes);
    package.pageList().updateId();
    package.setId(source.id());
    for (int p = 0; p < package.pageCount() && p < source.pageList().size(); ++p) {
        BlockList& blocks = package.pageList().at(p).blockList();
        const BlockList& sourceBlocks = source.pageList().at(p).blockList();
        for (int b = 0; b < blocks.size() && b < sourceBlocks.size(); ++b)
            blocks.at(b)->setId(sourceBlocks.at(b)->id());
    }
    return package;
}

// Processor time of this thread, in milliseconds.
double processorTime()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Median time of rounds runs, in milliseconds; each run's processor time
// goes to cpu when given.
double median(int rounds, const std::function<void()>& work, std::vector<double>* cpu = nullptr)
{
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        const double start = processorTime();
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (cpu)
            cpu->push_back(processorTime() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The median, fastest and slowest of a work's rounds, in milliseconds.
struct Timing
{
    double median = 0;
    double min = 0;
    double max = 0;
};

QTextStream& operator<<(QTextStream& out, const Timing& timing)
{
    return out << timing.median << " ms [" << timing.min << "-" << timing.max << "]";
}

Timing timingOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return { times[times.size() / 2], times.front(), times.back() };
}

// Wall and processor timings of two works timed in turn, round after
// round, so that a change in the machine's load weighs on both alike.
struct Pair
{
    Timing first;
    Timing second;
    Timing firstCpu;
    Timing secondCpu;
};

Pair medians(int rounds, const std::function<void()>& first, const std::function<void()>& second)
{
    std::vector<double> firstTimes;
    std::vector<double> secondTimes;
    std::vector<double> firstCpu;
    std::vector<double> secondCpu;
    for (int r = 0; r < rounds; ++r) {
        firstTimes.push_back(median(1, first, &firstCpu));
        secondTimes.push_back(median(1, second, &secondCpu));
    }
    return { timingOf(firstTimes), timingOf(secondTimes), timingOf(firstCpu), timingOf(secondCpu) };
}

// Resident and peak resident memory of this process, in bytes.
qint64 statusField(const char* name)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// Peak resident memory that work adds to the process, in bytes.
qint64 peakOf(const std::function<void()>& work)
{
    malloc_trim(0);
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
    reset.close();
    const qint64 before = statusField("VmRSS");
    work();
    const qint64 peak = statusField("VmHWM") - before;
    malloc_trim(0);
    return peak;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double size = argc > 1 ? std::max(0.01, QByteArray(argv[1]).toDouble()) : 1.0;
    const int rounds = argc > 2 ? std::max(5, QByteArray(argv[2]).toInt()) : 5;
    const int cst_pages = std::max(1, int(size * cst_pagesPerSize));
    QTextStream out(stdout);

    // A package beyond the reader's page limit raises it through its
    // setting, kept in a settings folder of this run alone.
    QTemporaryDir settingsDir;
    QCoreApplication::setOrganizationName(QStringLiteral("tesyra-bench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench-package"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    if (cst_pages > Package::cst_default_limits.maxPages) {
        QSettings().setValue(Package::cst_setting_max_pages, cst_pages);
        out << "page limit raised to " << cst_pages << '\n';
    }

    const Package package = makePackage(cst_pages);
    const QByteArray bytes = package.toJson(cst_format);
    out << "package: " << cst_pages << " pages x (" << cst_blocks << " blocks, " << cst_strokes << " strokes x "
        << cst_points << " points), " << bytes.size() << " bytes, median of " << rounds << '\n';

    // Memory first, while the process holds nothing else of size.
    const qint64 parsePeak = peakOf([&] {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        Q_UNUSED(document);
    });
    const qint64 readPeak = peakOf([&] {
        Package result;
        result.fromJson(bytes);
    });
    const QJsonDocument parsed = QJsonDocument::fromJson(bytes);

    int pages = 0;
    const auto [parse, read, parseCpu, readCpu] = medians(
        rounds,
        [&] {
            const QJsonDocument document = QJsonDocument::fromJson(bytes);
            Q_UNUSED(document);
        },
        [&] {
            Package result;
            result.fromJson(bytes);
            pages = result.pageCount();
        });
    QByteArray written;
    const auto [serialise, write, serialiseCpu, writeCpu] = medians(
        rounds,
        [&] {
            const QByteArray text = parsed.toJson(cst_format);
            Q_UNUSED(text);
        },
        [&] { written = package.toJson(cst_format); });
    // A copy shares each stroke's point storage with its source; a package
    // read from the bytes shares nothing, so every point is compared.
    const Package copy(package);
    bool equalCopy = false;
    const double compareCopy = median(rounds, [&] { equalCopy = (copy == package); });
    const Package separate = readAligned(bytes, package);
    bool equalSeparate = false;
    const double compareSeparate = median(rounds, [&] { equalSeparate = (separate == package); });

    // Qt's own text of the parsed document is the reference for the written one.
    if (pages != cst_pages || written != bytes || parsed.toJson(cst_format) != bytes || !equalCopy || !equalSeparate) {
        out << "error: pages " << pages << ", same bytes " << (written == bytes) << ", equal " << equalCopy
            << equalSeparate << '\n';
        return 1;
    }
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(2);
    out << "read: Package::fromJson " << read << ", QJsonDocument::fromJson " << parse << ", ratio "
        << read.median / parse.median << '\n';
    out << "compare (copy): Package::operator== " << compareCopy << " ms, QJsonDocument::fromJson " << parse.median
        << " ms, ratio " << compareCopy / parse.median << '\n';
    out << "compare (read apart): Package::operator== " << compareSeparate << " ms, QJsonDocument::fromJson "
        << parse.median << " ms, ratio " << compareSeparate / parse.median << '\n';
    out << "read peak memory: " << readPeak / 1048576.0 << " MiB, parse alone " << parsePeak / 1048576.0
        << " MiB, beyond the parse " << double(readPeak - parsePeak) / bytes.size() << "x the file size\n";
    out << "processor time: read: Package::fromJson " << readCpu << ", QJsonDocument::fromJson " << parseCpu
        << ", ratio " << readCpu.median / parseCpu.median << '\n';
    out << "processor time: write: Package::toJson " << writeCpu << ", QJsonDocument::toJson " << serialiseCpu
        << ", ratio " << writeCpu.median / serialiseCpu.median << '\n';
    out << "read: ratio " << read.median / parse.median << '\n';
    out << "write: Package::toJson " << write << ", QJsonDocument::toJson " << serialise << ", ratio "
        << write.median / serialise.median << '\n';
    return 0;
}
