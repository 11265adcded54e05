#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include "datamodel/blockimage.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blocklink.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "datamodel/line.h"
#include "datamodel/package.h"
#include "datamodel/page.h"

namespace packagetest {

using namespace tesyra::datamodel;

// A quiz of three choices, the first two correct, with the given ticks.
inline BlockQuiz makeQuiz(bool a, bool b, bool c)
{
    BlockQuiz quiz;
    quiz.set_kind(BlockQuiz::MULTIPLE_ANSWER);
    quiz.set_question(QStringLiteral("Which are mammals?"));
    quiz.addChoice(QStringLiteral("cat"), true, a);
    quiz.addChoice(QStringLiteral("dog"), true, b);
    quiz.addChoice(QStringLiteral("trout"), false, c);
    quiz.setPosition(QList<int> { 1, 2 });
    return quiz;
}

inline BlockInputText makeInput(const QString& text)
{
    BlockInputText input;
    input.setText(text);
    input.setPosition(QList<int> { 3 });
    return input;
}

inline Line makeStroke(int seed, int points)
{
    Line line;
    line.setWidth(3 + seed % 4);
    line.setColor(seed % 2 ? QStringLiteral("blue") : QStringLiteral("#00ff00"));
    line.setScreenWidth(1280);
    line.setScreenHeight(720);
    for (int i = 0; i < points; ++i)
        line.addPoint((seed * 37 + i * 3) % 1280, (seed * 11 + i * 7) % 720 - 5);
    return line;
}

// A page with a text, a quiz and an input-text block and two strokes.
inline Page makePage(int seed)
{
    Page page;
    page.setBackgroundColor(QStringLiteral("#ffeedd"));
    page.setBackgroundImage(QStringLiteral("bg_%1.png").arg(seed));
    page.setPreview(QStringLiteral("/p/preview/preview_%1.jpeg").arg(seed));
    page.setRowNumber(2 + seed % 3);
    page.setColumnNumber(4);
    BlockText text;
    text.setText(QStringLiteral("<p>Page %1</p>").arg(seed));
    text.setPosition(QList<int> { 4, 5 });
    page.blockList().add(&text);
    const BlockQuiz quiz = makeQuiz(false, false, false);
    page.blockList().add(&quiz);
    const BlockInputText input = makeInput(QString());
    page.blockList().add(&input);
    page.lineList().add(makeStroke(seed, 5));
    page.lineList().add(makeStroke(seed + 1, 3));
    return page;
}

// Local ids of blocks and pages are never stored: blocks read back with
// new ones and pages with the ids the reader gives them, so documents are
// compared with the pages renumbered to their positions on both sides.
inline QByteArray document(Package& package)
{
    package.pageList().updateId();
    return package.toJson(QJsonDocument::Compact);
}

} // namespace packagetest
