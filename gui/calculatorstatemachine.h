#pragma once

// The calculator's statechart, compiled from calculator.scxml into the class
// CalculatorStateMachine (global namespace). The generated class carries no
// export macro, so its declaration is given default visibility here.
#pragma GCC visibility push(default)
#include "calculatorchart.h"
#pragma GCC visibility pop
