// The package manager's own load of a course archive (unpacking in its
// reader thread, reading the data document), to compare the learner's
// opening of the same course with it.
//
//   bench_packageload <archive> [rounds]
//
// Prints the median of the rounds in milliseconds as "load <ms>".
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/managerpackage.h"
#include "datamodel/tesyrapath.h"

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() < 2) {
        std::fputs("usage: bench_packageload <archive> [rounds]\n", stderr);
        return 2;
    }
    const int rounds = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 5;
    tesyra::datamodel::TesyraPath::makePath(false);
    std::vector<qint64> times;
    for (int i = 0; i < rounds; ++i) {
        tesyra::core::ManagerPackage manager;
        QEventLoop loop;
        bool read = false;
        QObject::connect(&manager, &tesyra::core::ManagerPackage::packageRed, &loop, [&] {
            read = true;
            loop.quit();
        });
        QObject::connect(&manager, &tesyra::core::ManagerPackage::errorChanged, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        manager.load(args.at(1));
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        if (!read) {
            std::fprintf(stderr, "cannot load %s\n", qPrintable(args.at(1)));
            return 1;
        }
        times.push_back(timer.elapsed());
    }
    std::sort(times.begin(), times.end());
    std::printf("load %lld\n", static_cast<long long>(times[times.size() / 2]));
    return 0;
}
