// tesyra-demo home <tree>             the demo home of a program in <tree>/bin
// tesyra-demo bench <tree> <pages>    a home with one course of <pages> pages
// tesyra-demo seed <file>             the web service stand-in's demo seed
// tesyra-demo url <tree> <url>        points <tree>'s configuration at url
// tesyra-demo defaults <file>         a default model with the service's categories
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

#include "democontent.h"

namespace {

int usage()
{
    std::fputs(
        "usage: tesyra-demo home <tree> | bench <tree> <pages> | seed <file> | url <tree> <url> | defaults <file>\n",
        stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Pictures are drawn with fonts: a GUI application, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    if (args.isEmpty())
        return usage();

    const QString command = args.at(0);
    QString error;
    bool done = false;
    if (command == QLatin1String("home") && args.size() == 2) {
        done = tesyra::demo::layOutHome(args.at(1), &error);
    } else if (command == QLatin1String("bench") && args.size() == 3) {
        bool ok = false;
        const int pages = args.at(2).toInt(&ok);
        if (!ok || pages < 1 || pages > 10000)
            return usage();
        done = tesyra::demo::layOutBenchHome(args.at(1), pages, &error);
    } else if (command == QLatin1String("seed") && args.size() == 2) {
        done = tesyra::demo::writeSeed(args.at(1), &error);
    } else if (command == QLatin1String("defaults") && args.size() == 2) {
        done = tesyra::demo::writeDefaultModel(args.at(1), &error);
    } else if (command == QLatin1String("url") && args.size() == 3) {
        done = tesyra::demo::setServiceUrl(args.at(1), args.at(2), &error);
    } else {
        return usage();
    }
    if (!done) {
        std::fprintf(stderr, "tesyra-demo: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
