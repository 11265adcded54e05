// The shared start-up with test documents. Words on the command line choose
// the program ("designer", else the learner) and the document ("empty": an
// empty main document); main.qml reads the others (see there).
#include <cstring>

#include "app/startup/startup.h"

int main(int argc, char* argv[])
{
    bool designer = false;
    bool empty = false;
    for (int i = 1; i < argc; ++i) {
        designer = designer || std::strcmp(argv[i], "designer") == 0;
        empty = empty || std::strcmp(argv[i], "empty") == 0;
    }
    using tesyra::startup::ProgramSettings;
    ProgramSettings settings = designer ? ProgramSettings::designer() : ProgramSettings::learner();
    if (empty)
        settings.mainDocument = QUrl(QStringLiteral("qrc:/empty.qml"));
    return tesyra::startup::run(argc, argv, settings);
}
