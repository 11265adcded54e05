// A large course download through ManagerPackage against curl sending the
// same request, both against the content web service stand-in on loopback:
// wall time and the peak resident memory above the process at rest. The
// client commits the file durably, so curl's figure includes a sync of the
// file it wrote.
//
// bench_download [--mb M] [--runs R]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <unistd.h>
#include <vector>

#include "common/passwordtool.h"
#include "core/managerpackage.h"
#include "core/webapimanager.h"
#include "core/webserviceprotocol.h"
#include "helper_largeseed.h"
#include "helper_residentmemory.h"

using tesyra::core::ManagerPackage;
using tesyra::core::WebApiManager;
using tesyra::core::WebServiceProtocol;

namespace {

// Shared by the whole program. Each message ends with Qt::endl, which also flushes, so the line of
// a round shows as soon as the round is over.
QTextStream out(stdout);

// Goes into the seed, the client's download and the body curl sends, so both sides ask for the one
// course the service was given.
const int cst_course = 5;
const QString cst_login = QStringLiteral("teacher@tesyra.test");
const QString cst_password = QStringLiteral("Teacher-Pass-1");

// Takes its values by copy, so the sort leaves the caller's list in run order. With an even count
// it averages the two middle values: for four, those at 1 and 2. The list must not be empty, which
// main ensures by making at least one run.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Runs an event loop until the client reports that it stopped. The loop is also the context of the
// connection, so the lambda, which holds a reference to it, is disconnected when it goes.
bool waitIdle(WebApiManager& client)
{
    QEventLoop loop;
    QObject::connect(&client, &WebApiManager::runningChanged, &loop, [&loop](bool running) {
        if (!running)
            loop.quit();
    });
    // A request that has already ended sends no further signal, and exec() would then never
    // return.
    if (client.get_running())
        loop.exec();
    return !client.get_running();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("tesyra-bench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_download"));
    qint64 megabytes = 200;
    int runs = 5;
    const QStringList args = app.arguments();
    // Stops one short of the end so that an option always has a value after it; an option given
    // last is ignored. A run count of 0 or one that is not a number becomes 1.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--mb"))
            megabytes = args.at(++i).toLongLong();
        else if (args.at(i) == QLatin1String("--runs"))
            runs = std::max(1, args.at(++i).toInt());
    }
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        out << "curl is not installed" << Qt::endl;
        return 1;
    }

    // The stand-in and the archive maker are found in the source tree.
    if (qEnvironmentVariableIsEmpty("TESYRA_SOURCE_DIR"))
        qputenv("TESYRA_SOURCE_DIR", TESYRA_SOURCE_DIR);
    // Declared before the server, so it is destroyed after it; the folder and the archive in it go
    // on the early returns too.
    QTemporaryDir work;
    const QString archivePath = work.filePath(QStringLiteral("large.zip"));
    const QString seedPath = work.filePath(QStringLiteral("seed.json"));
    if (!largeseed::makeArchive(archivePath, megabytes * 1024 * 1024)
        || !largeseed::writeSeed(seedPath, archivePath, cst_course)) {
        out << "cannot make the archive or the seed" << Qt::endl;
        return 1;
    }
    // The real size on disk, which need not be exactly the megabytes asked for. Both sides are
    // checked against it.
    const qint64 archiveSize = QFileInfo(archivePath).size();

    ServerProcess server;
    if (!largeseed::start(server, seedPath)) {
        out << "the service did not start: " << server.errorText() << Qt::endl;
        return 1;
    }
    const QString baseUrl = server.baseUrl();
    QFile::remove(seedPath);

    const QString target = work.filePath(QStringLiteral("course.zip"));
    ManagerPackage manager;
    manager.set_baseUrl(baseUrl);
    manager.set_login(cst_login);
    manager.set_password(tesyra::common::PasswordTool().encrypt(cst_password));

    // The request of the client, as curl sends it.
    const QByteArray body = QByteArrayLiteral("data=")
                            + QJsonDocument(WebServiceProtocol::coursePackage(cst_course))
                                  .toJson(QJsonDocument::Compact)
                                  .toPercentEncoding();
    const QString url = baseUrl + WebServiceProtocol::cst_course_package;

    std::vector<double> ours;
    std::vector<double> theirs;
    qint64 worstPeak = 0;
    // One round to warm up, then the measured ones, client and curl in turn.
    for (int round = 0; round <= runs; ++round) {
        // Without this, the file left by the round before would have the right size and could hide
        // a failed download.
        QFile::remove(target);
        const qint64 rest = residentmemory::restartPeak();
        QElapsedTimer timer;
        timer.start();
        manager.download(cst_course, false, target);
        // The wait has to come first: the error and the file size mean something only once the
        // client is idle.
        if (!waitIdle(manager) || !manager.get_error().isEmpty() || QFileInfo(target).size() != archiveSize) {
            out << "the download failed: " << manager.get_error() << Qt::endl;
            return 1;
        }
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        const qint64 peak = residentmemory::peak() - rest;

        QFile::remove(target);
        // The user id and token are read from the manager after its own download, so the client
        // has to go first in each round. With -f an HTTP error gives a non-zero exit code instead
        // of a saved error page.
        const QStringList curlArgs {
            QStringLiteral("-s"),
            QStringLiteral("-f"),
            QStringLiteral("-o"),
            target,
            QStringLiteral("-H"),
            QStringLiteral("Content-Type: application/x-www-form-urlencoded"),
            QStringLiteral("-H"),
            QStringLiteral("%1: %2").arg(WebApiManager::cst_header_user_id).arg(manager.get_userId()),
            QStringLiteral("-H"),
            QStringLiteral("%1: %2").arg(WebApiManager::cst_header_token, manager.get_token()),
            QStringLiteral("--data-binary"),
            QString::fromLatin1(body),
            url
        };
        // Covers the start of the curl process, the transfer and the sync below.
        timer.restart();
        const int code = QProcess::execute(curl, curlArgs);
        // ReadWrite keeps the content, where WriteOnly would truncate the file. Syncing through a
        // new handle still works, as fsync acts on the file and not on the handle that wrote it.
        QFile written(target);
        const bool synced = written.open(QIODevice::ReadWrite) && ::fsync(written.handle()) == 0;
        written.close();
        const double curlElapsed = double(timer.nsecsElapsed()) / 1e6;
        if (code != 0 || !synced || QFileInfo(target).size() != archiveSize) {
            out << "curl failed with " << code << Qt::endl;
            return 1;
        }
        // The first round's peak counts too: there nothing was allocated yet.
        worstPeak = std::max(worstPeak, peak);
        // Round 0 adds no times, so --runs 5 makes six rounds and five values a side.
        if (round == 0) {
            out << QStringLiteral("warm-up: client %1 ms, peak +%2 MB above %3 MB at rest")
                       .arg(elapsed, 0, 'f', 0)
                       .arg(double(peak) / 1048576.0, 0, 'f', 1)
                       .arg(double(rest) / 1048576.0, 0, 'f', 1)
                << Qt::endl;
            continue;
        }
        ours.push_back(elapsed);
        theirs.push_back(curlElapsed);
        out << QStringLiteral("run %1: client %2 ms, peak +%3 MB; curl + sync %4 ms")
                   .arg(round)
                   .arg(elapsed, 0, 'f', 0)
                   .arg(double(peak) / 1048576.0, 0, 'f', 1)
                   .arg(curlElapsed, 0, 'f', 0)
            << Qt::endl;
    }
    server.stop();

    const double ratio = median(ours) / median(theirs);
    const auto ourRange = std::minmax_element(ours.begin(), ours.end());
    const auto theirRange = std::minmax_element(theirs.begin(), theirs.end());
    out << QStringLiteral("Archive of %1 MB, median [min-max] of %2 runs: client %3 [%4-%5] ms, "
                          "curl + sync %6 [%7-%8] ms")
               .arg(double(archiveSize) / 1048576.0, 0, 'f', 1)
               .arg(runs)
               .arg(median(ours), 0, 'f', 0)
               .arg(*ourRange.first, 0, 'f', 0)
               .arg(*ourRange.second, 0, 'f', 0)
               .arg(median(theirs), 0, 'f', 0)
               .arg(*theirRange.first, 0, 'f', 0)
               .arg(*theirRange.second, 0, 'f', 0)
        << Qt::endl;
    out << QStringLiteral("Peak resident memory above rest: %1 MB (goal <= 16 MB)")
               .arg(double(worstPeak) / 1048576.0, 0, 'f', 1)
        << Qt::endl;
    // Compares the unrounded ratio: 1.004 is printed as 1.00 below but counts as missed.
    out << QStringLiteral("Goal (time within 1.0x curl + sync, peak within 16 MB): %1")
               .arg(ratio <= 1.0 && worstPeak <= 16LL * 1024 * 1024 ? "met" : "missed")
        << Qt::endl;
    out << QStringLiteral("ratio (client / curl + sync): %1").arg(ratio, 0, 'f', 2) << Qt::endl;
    // A missed goal still exits with 0; 1 is kept for a run that could not be completed.
    return 0;
}
