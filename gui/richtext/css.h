#pragma once

// The whole CSS engine in one include.

#include "gui/richtext/cssnames.h"
#include "gui/richtext/cssparser.h"
#include "gui/richtext/cssscanner.h"
#include "gui/richtext/cssstyleselector.h"
#include "gui/richtext/cssvalues.h"
