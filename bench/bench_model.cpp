// Loading the learner's model at start-up against the bare parse of the same
// text: a model of 100 kids, 500 topics of 3 courses and 20 categories,
// saved plain and encrypted, then loaded through the facade; last, a save
// with nothing changed against one with a change.
//
//   bench_model [rounds] [scale]
//
// rounds is the number of timed loads of each kind (at least 5), of which
// the median and min-max are shown; scale multiplies the numbers of kids
// and topics (1 by default), to see how the loads grow. The baseline of both loads is
// QJsonDocument::fromJson of the plain text, timed in turn with each load.
// Prints one line per figure, then the processor time of the same rounds
// (this thread's, which a busy machine stretches less than the wall time),
// the encrypted ratio last.
// Runs in a private home folder of its own. Build in Release for figures
// that mean something.

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>
#include <time.h>
#include <utility>
#include <vector>

#include "common/logmanager.h"
#include "core/application.h"
#include "core/applicationinterface.h"
#include "core/modelstore.h"
#include "datamodel/category.h"
#include "datamodel/course.h"
#include "datamodel/kid.h"
#include "datamodel/tesyramodel.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/topic.h"

using namespace tesyra;
using namespace tesyra::datamodel;

namespace {

int s_kids = 100;
int s_topics = 500;
const int cst_courses = 3;
const int cst_categories = 20;
const QString cst_login = QStringLiteral("bench");

void fillModel(TesyraModel& model)
{
    const QDateTime base(QDate(2021, 3, 14), QTime(9, 26, 53), Qt::UTC);
    for (int c = 0; c < cst_categories; ++c) {
        Category category;
        category.set_name(QStringLiteral("Category %1").arg(c));
        category.set_languageId(QStringLiteral("en"));
        category.set_languageName(QStringLiteral("English"));
        category.setDatabaseId(1000 + c);
        model.get_categoryModel().addCategory(&category);
    }
    for (int t = 0; t < s_topics; ++t) {
        Topic topic;
        topic.setName(QStringLiteral("Topic %1: volcanoes and where they are").arg(t));
        topic.setDescription(QStringLiteral("What lava is, how a volcano grows, and the %1 largest ones").arg(t));
        topic.setCategory(QStringLiteral("Category %1").arg(t % cst_categories));
        topic.setCategoryId(1000 + t % cst_categories);
        topic.setAuthorId(7);
        topic.setAuthorName(QStringLiteral("Ms Teacher"));
        topic.setAuthorMail(QStringLiteral("teacher@school.example"));
        topic.setLangId(QStringLiteral("en"));
        topic.setComment(QStringLiteral("Checked in class %1").arg(t % 12));
        topic.setCreationDateTime(base.addSecs(t * 3607));
        topic.setUpdateDateTime(base.addSecs(t * 3607 + 86400));
        topic.setDatabaseId(5000 + t);
        for (int v = 1; v <= cst_courses; ++v) {
            Course course;
            course.setVersion(v);
            course.setPackage(QStringLiteral("topic-%1-v%2").arg(t).arg(v));
            course.setTopicId(5000 + t);
            course.setUserId(7);
            course.setCreationDateTime(base.addSecs(t * 3607 + v * 601));
            course.setUpdateDateTime(base.addSecs(t * 3607 + v * 601 + 3600));
            course.setDatabaseId(20000 + t * cst_courses + v);
            topic.courseList().push_back(course);
        }
        model.get_topicModel().addTopic(&topic);
    }
    for (int k = 0; k < s_kids; ++k) {
        Kid kid;
        kid.setName(QStringLiteral("Kid number %1").arg(k));
        kid.setClassroom(QStringLiteral("Class %1").arg(k % 4));
        kid.setTeacherId(7);
        kid.setDatabaseId(300 + k);
        model.get_kidModel().addKid(&kid);
    }
    model.setDescription(QStringLiteral("bench"));
}

// Processor time of this thread, in milliseconds.
double processorTime()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Wall time of work, in milliseconds; its processor time goes to cpu.
double timed(const std::function<void()>& work, std::vector<double>& cpu)
{
    QElapsedTimer timer;
    const double start = processorTime();
    timer.start();
    work();
    const double wall = timer.nsecsElapsed() / 1e6;
    cpu.push_back(processorTime() - start);
    return wall;
}

std::vector<double> sorted(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

// "median ms [min-max]" of the rounds.
QString figure(const std::vector<double>& values)
{
    const std::vector<double> s = sorted(values);
    return QStringLiteral("%1 ms [%2-%3]")
        .arg(s[s.size() / 2], 0, 'f', 2)
        .arg(s.front(), 0, 'f', 2)
        .arg(s.back(), 0, 'f', 2);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    // Every path the facade touches lies in a home of our own.
    auto home = std::make_unique<QTemporaryDir>();
    if (!home->isValid())
        return 1;
    qputenv("HOME", home->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home->path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home->path() + "/data").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home->path() + "/cache").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    core::Application app(argc, argv);
    common::LogManager::GetInstance().setBenchmarkEnabled(false);
    const int rounds = argc > 1 ? std::max(5, QByteArray(argv[1]).toInt()) : 5;
    const double scale = argc > 2 ? std::max(0.01, QByteArray(argv[2]).toDouble()) : 1.0;
    s_kids = std::max(1, int(s_kids * scale));
    s_topics = std::max(1, int(s_topics * scale));
    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(2);

    TesyraPath::makePath(false);
    core::ApplicationInterface writer;
    writer.setLogin(cst_login);
    fillModel(writer.get_tesyraModel());
    const QByteArray plain = writer.get_tesyraModel().toJson(QJsonDocument::Indented);
    out << "model: " << s_kids << " kids, " << s_topics << " topics x " << cst_courses << " courses, " << cst_categories
        << " categories, " << plain.size() << " bytes, median of " << rounds << '\n';

    // The bare parse and each load take turns in every round.
    const auto parseOnce = [&] {
        const QJsonDocument document = QJsonDocument::fromJson(plain);
        Q_UNUSED(document);
    };
    std::vector<double> parses[2];
    std::vector<double> loads[2];
    std::vector<double> parsesCpu[2];
    std::vector<double> loadsCpu[2];
    // The decryption of the encrypted file alone, in the same rounds.
    std::vector<double> decryptsCpu;
    for (const bool encrypted : { false, true }) {
        if (!writer.saveTesyraModel(encrypted)) {
            out << "error: cannot save the model\n";
            return 1;
        }
        // The facade's own file: the backup folder, the login, "tesyra.dat".
        const QByteArray stored = readFile(TesyraPath::getBackupPath() + "/" + cst_login + "/tesyra.dat");
        const qint64 size = stored.size();
        bool ok = true;
        for (int r = 0; r < rounds; ++r) {
            if (encrypted) {
                // A text of its own, as the load reads it from the file.
                QByteArray text(stored.constData(), stored.size());
                // A text of whole cipher blocks was saved with a blank after it.
                const int expected = plain.size() + (plain.size() % 16 == 0 ? 1 : 0);
                timed([&] { ok = ok && core::ModelStore::decrypt(std::move(text)).size() == expected; }, decryptsCpu);
            }
            parses[encrypted].push_back(timed(parseOnce, parsesCpu[encrypted]));
            loads[encrypted].push_back(timed(
                [&] {
                    core::ApplicationInterface reader;
                    reader.setLogin(cst_login);
                    ok = ok && reader.loadTesyraModel(encrypted)
                         && reader.get_tesyraModel().get_topicModel().topicCount() == s_topics
                         && reader.get_tesyraModel().get_kidModel().kidCount() == s_kids;
                },
                loadsCpu[encrypted]));
        }
        if (!ok) {
            out << "error: the " << (encrypted ? "encrypted" : "plain") << " model did not load whole\n";
            return 1;
        }
        out << (encrypted ? "encrypted" : "plain") << " file: " << size << " bytes\n";
    }
    for (const bool encrypted : { false, true }) {
        const char* kind = encrypted ? "encrypted" : "plain";
        out << kind << ": processor time: QJsonDocument::fromJson " << figure(parsesCpu[encrypted])
            << ", loadTesyraModel " << figure(loadsCpu[encrypted]) << ", ratio "
            << sorted(loadsCpu[encrypted]).at(rounds / 2) / sorted(parsesCpu[encrypted]).at(rounds / 2) << '\n';
    }
    out << "encrypted: processor time: ModelStore::decrypt alone " << figure(decryptsCpu) << '\n';
    for (const bool encrypted : { false, true }) {
        const char* kind = encrypted ? "encrypted" : "plain";
        out << kind << ": QJsonDocument::fromJson of the plain text " << figure(parses[encrypted]) << '\n';
        out << kind << ": loadTesyraModel " << figure(loads[encrypted]) << ", ratio "
            << sorted(loads[encrypted]).at(rounds / 2) / sorted(parses[encrypted]).at(rounds / 2) << '\n';
    }

    // A save as at a quit: nothing changed (the file is left alone), and
    // with one change (the whole file written).
    std::vector<double> unchanged;
    std::vector<double> changed;
    std::vector<double> cpu;
    bool saved = writer.saveTesyraModel(false);
    for (int r = 0; r < rounds && saved; ++r) {
        unchanged.push_back(timed([&] { saved = saved && writer.saveTesyraModel(false); }, cpu));
        writer.get_tesyraModel().setDescription(QStringLiteral("bench %1").arg(r));
        changed.push_back(timed([&] { saved = saved && writer.saveTesyraModel(false); }, cpu));
    }
    if (!saved) {
        out << "error: cannot save the model\n";
        return 1;
    }
    out << "plain: saveTesyraModel, nothing changed " << figure(unchanged) << '\n';
    out << "plain: saveTesyraModel, one change " << figure(changed) << '\n';
    return 0;
}
