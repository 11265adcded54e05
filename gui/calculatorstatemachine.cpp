// Builds the generated statechart code with default visibility, so that the
// programs can register and construct CalculatorStateMachine.
#pragma GCC visibility push(default)
#include "calculatorchart.cpp"
#pragma GCC visibility pop
