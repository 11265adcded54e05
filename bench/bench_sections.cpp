// The grouping of the learner's topic list by category (Sections.js) at one,
// four and sixteen times a list of 500 topics in 20 categories; topics and
// categories grow together. Linear work takes four times as long per step.
//
//   bench_sections [rounds] [Sections.js]
//
// rounds is the number of timed calls per size (at least 5), of which the
// median and the min-max are shown. Build in Release for figures that mean
// something.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTextStream>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const int cst_topics = 500;
const int cst_categories = 20;

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = std::max(5, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 21);
    const QString script = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                    : QStringLiteral(TESYRA_SOURCE_DIR "/learner/qml/Sections.js");
    if (!QFileInfo::exists(script)) {
        out() << "error: no " << script << Qt::endl;
        return 1;
    }

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQml 2.12\nimport \"")
                          + QUrl::fromLocalFile(QFileInfo(script).absoluteFilePath()).toEncoded()
                          + "\" as Sections\n"
                            "QtObject {\n"
                            "    property var rows: []\n"
                            "    function make(topics, categories) {\n"
                            "        var list = [];\n"
                            "        for (var i = 0; i < topics; ++i)\n"
                            "            list.push({ \"id\": i, \"name\": \"Topic \" + i,\n"
                            "                        \"category\": \"Category \" + ((i * 7) % categories) });\n"
                            "        rows = list;\n"
                            "    }\n"
                            "    function run() {\n"
                            "        var result = Sections.grouped(rows, \"category\");\n"
                            "        if (result.length !== rows.length) return -1;\n"
                            "        return result.length;\n"
                            "    }\n"
                            "}\n",
                      QUrl(QStringLiteral("file:///bench_sections.qml")));
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        out() << "error: " << component.errorString() << Qt::endl;
        return 1;
    }

    double previous = 0;
    for (int scale : { 1, 4, 16 }) {
        QMetaObject::invokeMethod(root.get(), "make", Q_ARG(QVariant, cst_topics * scale),
                                  Q_ARG(QVariant, cst_categories * scale));
        std::vector<double> times;
        for (int r = 0; r < rounds + 1; ++r) {
            QVariant length;
            engine.collectGarbage(); // untimed, so that a collection falls between the calls
            QElapsedTimer timer;
            timer.start();
            QMetaObject::invokeMethod(root.get(), "run", Q_RETURN_ARG(QVariant, length));
            const double ms = timer.nsecsElapsed() / 1e6;
            if (length.toInt() != cst_topics * scale) {
                out() << "error: the grouping lost rows" << Qt::endl;
                return 1;
            }
            if (r > 0) // the first call warms the engine up
                times.push_back(ms);
        }
        std::sort(times.begin(), times.end());
        const double med = times[times.size() / 2];
        out() << QStringLiteral("sections %1x (%2 topics, %3 categories): %4 ms (min %5, max %6)")
                     .arg(scale)
                     .arg(cst_topics * scale)
                     .arg(cst_categories * scale)
                     .arg(med, 0, 'f', 3)
                     .arg(times.front(), 0, 'f', 3)
                     .arg(times.back(), 0, 'f', 3);
        if (previous > 0)
            out() << QStringLiteral("; %1x the previous size (linear: 4)").arg(med / previous, 0, 'f', 1);
        out() << Qt::endl;
        previous = med;
    }
    return 0;
}
