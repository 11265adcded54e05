#pragma once

#include <QString>

#include "core/core_global.h"

namespace tesyra::datamodel {
class Package;
}

namespace tesyra::core {

// How a kid's saved answers went into a course read again.
struct ResultMergeReport
{
    // Some saved page, block or choice did not find its place at the same
    // position: the course changed since the answers were saved.
    bool changed = false;
    // Some saved answer (a text, a tick, a free answer or the strokes of a
    // page) found no place in the course.
    bool lost = false;
    // How many: each block whose answer, or some tick of it, found no
    // place, and each page whose strokes found none.
    int unplaced = 0;
};

// Takes the kid's answers, strokes and seen flags of saved (the kid's result
// file) into shown (the course as read from its archive). An answer goes
// only where the same question is; where that is not certain it goes
// nowhere (reported as lost).
//
// A page is the same page when it has the same service id, else the same
// own preview file, else the same blocks (kinds and texts, wherever they
// lie; pages alike pair in their order when both courses have as many),
// else when more than half of its blocks with a text of their own are
// found (by that text) on one page, and are more than half of that page's.
// Strokes and the seen flag follow only such a page.
//
// A block is the same question when it is of the same kind with the same
// own text (a quiz's question, or its choices when it has none; an input's
// placeholder; any block's top and bottom texts) found once in each course,
// wherever it lies; else, on the same page, of the same kind and text, on
// the same cells of the same grid when several are alike, else in their
// order when both pages have as many.
// A quiz's ticks go to the choices of the same text.
TESYRA_CORE_EXPORT ResultMergeReport mergeResults(datamodel::Package& shown, const datamodel::Package& saved);

// Whether some answer of the kid's result file at resultPath finds no
// place in course (a copy of course takes them; course stays as it is).
// False when the file cannot be read.
TESYRA_CORE_EXPORT bool resultsLoseAnswers(const datamodel::Package& course, const QString& resultPath);

} // namespace tesyra::core
