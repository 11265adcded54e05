#pragma once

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
    // Some saved answer (a text, a tick, strokes, a seen page) found no
    // place in the course.
    bool lost = false;
};

// Takes the kid's answers, strokes and seen flags of saved (the kid's result
// file) into shown (the course as read from its archive). A page goes to the
// page of the same service id or, when it has one, the same preview file;
// then pages alike in grid and block places pair in their order; the rest,
// when both have as many pages, by position. Within a page a block goes to
// the block of the same kind on the same cells of the same grid, else (as
// many blocks on both) to the block of the same kind at its index. A quiz's ticks follow
// their choice's text, else its index when the counts agree.
TESYRA_CORE_EXPORT ResultMergeReport mergeResults(datamodel::Package& shown, const datamodel::Package& saved);

} // namespace tesyra::core
