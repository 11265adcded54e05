// Saves a kid's result file over and over through the package manager, as
// the topic reader does on every page turn, alternating between two
// documents: <file>.old and <file>.new hold them once, then "ready <index>"
// is printed and the saves go on until the process is killed. One writer
// process is forked for each file named (see forkwriters.h).
#include <QCoreApplication>
#include <QList>

#include <cstdio>
#include <string>
#include <vector>

#include "app/tests/savekill/forkwriters.h"
#include "core/managerpackage.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/line.h"
#include "datamodel/package.h"
#include "datamodel/page.h"

using namespace tesyra;

namespace {

// A course of many pages, answered in one of two ways.
void fill(datamodel::Package& package, int variant)
{
    package.setName(QStringLiteral("results"));
    for (int i = 0; i < 40; ++i) {
        datamodel::Page page;
        page.setSeen(variant == 1 || i % 2 == 0);
        datamodel::BlockText text;
        text.setText(QStringLiteral("<p>Page %1 of a long course, with some text to read.</p>").arg(i));
        text.setPosition(QList<int> { 0 });
        page.blockList().add(&text);
        datamodel::BlockQuiz quiz;
        quiz.set_kind(datamodel::BlockQuiz::MULTIPLE_ANSWER);
        quiz.set_question(QStringLiteral("Question %1").arg(i));
        quiz.addChoice(QStringLiteral("one"), true, variant == 1);
        quiz.addChoice(QStringLiteral("two"), false, variant == 0);
        quiz.setPosition(QList<int> { 1 });
        page.blockList().add(&quiz);
        datamodel::BlockInputText input;
        input.setText(variant == 0 ? QStringLiteral("first answer %1").arg(i) : QStringLiteral("second %1").arg(i));
        input.setPosition(QList<int> { 2 });
        page.blockList().add(&input);
        datamodel::Line line;
        line.setWidth(5);
        line.setColor(variant == 0 ? QStringLiteral("black") : QStringLiteral("red"));
        line.setScreenWidth(1280);
        line.setScreenHeight(720);
        for (int p = 0; p < 40 + variant * 7; ++p)
            line.addPoint(i + p * 3, p * 5 + variant);
        page.lineList().add(line);
        package.pageList().add(page);
    }
}

// Writes the references for file, then saves until killed.
int saveUntilKilled(int argc, char** argv, int index, const QString& file)
{
    QCoreApplication application(argc, argv);
    // No plugins: the saves need none, and the network manager's bearer
    // plugins would start their threads and bus connections in every writer.
    QCoreApplication::setLibraryPaths({});
    datamodel::Package documents[2];
    fill(documents[0], 0);
    fill(documents[1], 1);
    core::ManagerPackage manager;
    if (!manager.saveJson(file + QStringLiteral(".old"), &documents[0])
        || !manager.saveJson(file + QStringLiteral(".new"), &documents[1])) {
        std::fputs("cannot write the reference documents\n", stderr);
        return 1;
    }
    std::printf("ready %d\n", index);
    std::fflush(stdout);
    for (unsigned long n = 0;; ++n) {
        if (!manager.saveJson(file, &documents[n % 2]))
            return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: tesyra_resultwriter <result file>...\n", stderr);
        return 2;
    }
    const std::vector<std::string> files(argv + 1, argv + argc);
    return savekill::forkWriters(files, [argc, argv](int index, const std::string& file) {
        return saveUntilKilled(argc, argv, index, QString::fromLocal8Bit(file.c_str()));
    });
}
