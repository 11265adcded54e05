// Package documents against the bare Qt JSON work on the same bytes: reading
// a package, writing it and comparing two equal packages.
//
//   bench_package [rounds]
//
// Prints one line per figure, the ratio last. Build in Release for figures
// that mean something.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTextStream>

#include <algorithm>
#include <functional>

#include "datamodel/blockimage.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blocklink.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "datamodel/package.h"

using namespace tesyra::datamodel;

namespace {

const int cst_pages = 200;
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

Package makePackage()
{
    Package package(QStringLiteral("bench"), nullptr);
    package.setDirectory(QStringLiteral("/tmp/course"));
    for (int p = 0; p < cst_pages; ++p) {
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
        package.setDefinition(QStringLiteral("word %1").arg(d), QStringLiteral("what word %1 means").arg(d),
                              QString());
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

// Best time of rounds runs, in milliseconds.
double best(int rounds, const std::function<void()>& work)
{
    double result = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        work();
        const double ms = timer.nsecsElapsed() / 1e6;
        result = r == 0 ? ms : std::min(result, ms);
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    QTextStream out(stdout);

    const Package package = makePackage();
    const QByteArray bytes = package.toJson(cst_format);
    const QJsonDocument parsed = QJsonDocument::fromJson(bytes);
    out << "package: " << cst_pages << " pages x (" << cst_blocks << " blocks, " << cst_strokes << " strokes x "
        << cst_points << " points), " << bytes.size() << " bytes, best of " << rounds << '\n';

    const double parse = best(rounds, [&] {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        Q_UNUSED(document);
    });
    int pages = 0;
    const double read = best(rounds, [&] {
        Package result;
        result.fromJson(bytes);
        pages = result.pageCount();
    });
    const double serialise = best(rounds, [&] {
        const QByteArray text = parsed.toJson(cst_format);
        Q_UNUSED(text);
    });
    QByteArray written;
    const double write = best(rounds, [&] { written = package.toJson(cst_format); });
    // A copy shares each stroke's point storage with its source; a package
    // read from the bytes shares nothing, so every point is compared.
    const Package copy(package);
    bool equalCopy = false;
    const double compareCopy = best(rounds, [&] { equalCopy = (copy == package); });
    const Package separate = readAligned(bytes, package);
    bool equalSeparate = false;
    const double compareSeparate = best(rounds, [&] { equalSeparate = (separate == package); });

    if (pages != cst_pages || written != bytes || !equalCopy || !equalSeparate) {
        out << "error: pages " << pages << ", same bytes " << (written == bytes) << ", equal " << equalCopy
            << equalSeparate << '\n';
        return 1;
    }
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(2);
    out << "read: Package::fromJson " << read << " ms, QJsonDocument::fromJson " << parse << " ms, ratio "
        << read / parse << '\n';
    out << "write: Package::toJson " << write << " ms, QJsonDocument::toJson " << serialise << " ms, ratio "
        << write / serialise << '\n';
    out << "compare (copy): Package::operator== " << compareCopy << " ms, QJsonDocument::fromJson " << parse
        << " ms, ratio " << compareCopy / parse << '\n';
    out << "compare (read apart): Package::operator== " << compareSeparate << " ms, QJsonDocument::fromJson "
        << parse << " ms, ratio " << compareSeparate / parse << '\n';
    return 0;
}
