/*
 * Runs the startup code with the learner's settings and returns its result as the exit code.
 */
#include "app/startup/startup.h"

int main(int argc, char* argv[])
{
    return tesyra::startup::run(argc, argv, tesyra::startup::ProgramSettings::learner());
}
