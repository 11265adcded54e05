// Opening a kid's topic list in the learner's own window (its compiled-in
// main.qml), with 500 and 8,000 topics in 20 and 320 categories: the first
// open of a process against the warm re-opens after it (goal: first at most
// twice the warm median). An open is what the home page does for a chosen
// kid: the facade's loadKidSettings, then the window's showTopicListPage and
// selectKid, up to the "Open student in" line; back on the home page the
// list page is gone, as after the kid's Back.
//
//   bench_topiclist [rounds]
//
// Every round is a new process (the first open is a process's first), for
// each size in turn. Run under Xvfb (or QT_QPA_PLATFORM=offscreen) with HOME
// pointing at a scratch folder; build in Release. Prints each round, then the
// median and min-max of the first and the warm opens per size and the load
// (uptime) before and after. The processor time of the open is the figure
// to trust on a loaded machine.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <time.h>
#include <vector>

#include "app/startup/qmltypes.h"
#include "bench/benchstats.h"
#include "core/applicationinterface.h"
#include "datamodel/course.h"
#include "datamodel/kid.h"
#include "datamodel/topic.h"

using bench::figure;
using bench::load;
using bench::median;
using bench::out;
using bench::threadMs;

using namespace tesyra;

namespace {

const int cst_warm = 5;
const int cst_timeout = 60000;

bool waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > cst_timeout)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

QObject* pageStack(QObject* window)
{
    return window->property("pageStack").value<QObject*>();
}

bool atRest(QObject* window, int depth)
{
    QObject* stack = pageStack(window);
    return stack->property("depth").toInt() == depth && !stack->property("busy").toBool();
}

// One process: the first open and the warm ones, in milliseconds.
int runRound(int topics)
{
    core::ApplicationInterface facade;
    facade.setLogin(QStringLiteral("default"));
    datamodel::TesyraModel& model = facade.get_tesyraModel();
    datamodel::Kid kid;
    kid.setName(QStringLiteral("Zoé"));
    model.get_kidModel().kidList().add(kid);
    const int kidId = model.get_kidModel().kidList().at(0).id();
    for (int i = 0; i < topics; ++i) {
        datamodel::Topic topic;
        topic.setName(QStringLiteral("Topic %1").arg(i));
        topic.setCategory(QStringLiteral("Category %1").arg((i * 7) % (topics / 25)));
        topic.setDescription(QStringLiteral("About topic %1\nin two lines").arg(i));
        topic.setAuthorName(QStringLiteral("Author %1").arg(i % 13));
        datamodel::Course course;
        course.setVersion(1);
        course.setPackage(QStringLiteral("bench_%1").arg(i));
        topic.addCourse(&course);
        model.get_topicModel().topicList().add(topic);
    }

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(TESYRA_STAGE_QML_DIR));
    startup::publishToEngine(engine, facade, startup::Program::Learner);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/main.qml")));
    std::unique_ptr<QObject> window(component.create());
    if (!window) {
        out() << "error: " << component.errorString() << Qt::endl;
        return 1;
    }
    // The welcome page moves on to the home page by itself.
    if (!waitUntil([&] { return atRest(window.get(), 2); })) {
        out() << "error: no home page" << Qt::endl;
        return 1;
    }

    auto* quick = qobject_cast<QQuickWindow*>(window.get());
    if (!quick) {
        out() << "error: no window" << Qt::endl;
        return 1;
    }
    std::vector<double> times;
    std::vector<double> frameTimes;
    std::vector<double> cpuTimes;
    for (int i = 0; i < 1 + cst_warm; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadMs();
        facade.loadKidSettings(kidId);
        QMetaObject::invokeMethod(window.get(), "showTopicListPage", Q_ARG(QVariant, QVariant()));
        QMetaObject::invokeMethod(window.get(), "selectKid", Q_ARG(QVariant, kidId));
        times.push_back(timer.nsecsElapsed() / 1e6);
        cpuTimes.push_back(threadMs() - cpuStart);
        // The first frame that shows the list page.
        int frames = 0;
        auto connection = QObject::connect(quick, &QQuickWindow::frameSwapped, [&] { ++frames; });
        const bool shown = waitUntil([&] { return frames > 0; });
        QObject::disconnect(connection);
        if (!shown) {
            out() << "error: no frame" << Qt::endl;
            return 1;
        }
        frameTimes.push_back(timer.nsecsElapsed() / 1e6);
        QObject* stack = pageStack(window.get());
        if (!waitUntil([&] { return atRest(window.get(), 3); })) {
            out() << "error: no topic list" << Qt::endl;
            return 1;
        }
        const int rows = stack->property("currentItem")
                             .value<QObject*>()
                             ->findChild<QObject*>(QStringLiteral("topicListView"))
                             ->property("count")
                             .toInt();
        if (rows != topics) {
            out() << "error: " << rows << " rows shown" << Qt::endl;
            return 1;
        }
        QMetaObject::invokeMethod(window.get(), "back");
        if (!waitUntil([&] { return atRest(window.get(), 2); })) {
            out() << "error: not back home" << Qt::endl;
            return 1;
        }
    }
    out() << "cpu";
    for (double t : cpuTimes)
        out() << ' ' << QString::number(t, 'f', 1);
    out() << Qt::endl;
    out() << "frame";
    for (double t : frameTimes)
        out() << ' ' << QString::number(t, 'f', 1);
    out() << Qt::endl;
    out() << "round";
    for (double t : times)
        out() << ' ' << QString::number(t, 'f', 1);
    out() << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("tesyra"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tesyra.invalid"));
    QCoreApplication::setApplicationName(QStringLiteral("tesyra"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--round"))
        return runRound(args.at(2).toInt());

    const int rounds = std::max(3, args.size() > 1 ? args.at(1).toInt() : 5);
    out() << "load before: " << load() << Qt::endl;
    for (int topics : { 500, 8000 }) {
        // The call up to the "Open student in" line, the main thread's
        // processor time in it, and up to the first frame.
        std::vector<double> first[3];
        std::vector<double> warm[3];
        for (int r = 0; r < rounds; ++r) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        { QStringLiteral("--round"), QString::number(topics) });
            if (!child.waitForFinished(300000) || child.exitCode() != 0) {
                out() << "error: round of " << topics << " topics: " << child.readAllStandardOutput() << Qt::endl;
                return 1;
            }
            const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
            int found = 0;
            for (const QString& line : lines) {
                const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                const QString name = fields.value(0);
                const int kind = name == QLatin1String("round")   ? 0
                                 : name == QLatin1String("cpu")   ? 1
                                 : name == QLatin1String("frame") ? 2
                                                                  : -1;
                if (kind < 0 || fields.size() != 2 + cst_warm)
                    continue;
                ++found;
                first[kind].push_back(fields.at(1).toDouble());
                std::vector<double> own;
                for (int i = 2; i < fields.size(); ++i)
                    own.push_back(fields.at(i).toDouble());
                warm[kind].push_back(median(own));
                out() << topics << " topics, " << line << Qt::endl;
            }
            if (found != 3) {
                out() << "error: no figures from the round" << Qt::endl;
                return 1;
            }
        }
        const char* names[3] = { "open", "open (processor)", "to frame" };
        for (int kind = 0; kind < 3; ++kind)
            out() << QStringLiteral("%1 topics, %2: first %3, warm %4, first / warm %5")
                         .arg(topics)
                         .arg(QLatin1String(names[kind]), figure(first[kind]), figure(warm[kind]))
                         .arg(median(first[kind]) / median(warm[kind]), 0, 'f', 2)
                  << Qt::endl;
    }
    out() << "load after: " << load() << Qt::endl;
    return 0;
}
