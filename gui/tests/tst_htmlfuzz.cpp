// Hostile and random HTML: the reader never crashes and its work stays
// proportional to the input (deep nesting, long entity runs, unterminated
// constructs, oversized spans), plus random and mutated documents.
// tesyra-test: long
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

#include <time.h>

#include "gui/richtext/htmlexporter.h"
#include "gui/richtext/htmlimporter.h"

using namespace tesyra::gui;

namespace {

class Parser : public QTextHtmlParser
{
public:
    using QTextHtmlParser::parse;
};

qint64 importMs(const QString& html, QTextDocument* doc)
{
    QElapsedTimer timer;
    timer.start();
    QTextHtmlImporter(doc, html, QTextHtmlImporter::ToDocument).import();
    return timer.elapsed();
}

// CPU time of this thread in microseconds, so that other processes on a
// busy machine do not count.
qint64 threadCpuUs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

qint64 parseUs(const QString& html)
{
    const qint64 start = threadCpuUs();
    Parser parser;
    parser.parse(html, nullptr);
    return threadCpuUs() - start;
}

} // namespace

class TestHtmlFuzz : public QObject
{
    Q_OBJECT

private slots:
    void linearInput_data();
    void linearInput();
    void oversizedSpans();
    void deepTablesAreBounded();
    void randomAndMutated();
    void hugeInputs();
};

// The sizes the reader is meant to take in stride.
void TestHtmlFuzz::hugeInputs()
{
    QTextDocument nested;
    importMs(QStringLiteral("<div>").repeated(100000) + QStringLiteral("deep"), &nested);
    QVERIFY(nested.toPlainText().contains(QLatin1String("deep")));

    QTextDocument entities;
    importMs(QStringLiteral("&amp;").repeated(200000), &entities);
    QCOMPARE(entities.toPlainText().size(), 200000);

    QTextDocument comment;
    importMs(QStringLiteral("a<!--") + QString(10 * 1024 * 1024, QLatin1Char('x')), &comment);
    QCOMPARE(comment.toPlainText(), QStringLiteral("a"));

    QTextDocument quoted;
    importMs(QStringLiteral("<a href=\"") + QString(1024 * 1024, QLatin1Char('y')), &quoted);
    QVERIFY(quoted.toPlainText().isEmpty());
}

void TestHtmlFuzz::linearInput_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("nested divs") << QStringLiteral("<div>") << QString() << QString();
    QTest::newRow("nested spans") << QStringLiteral("<span>") << QString() << QString();
    QTest::newRow("nested unknown") << QStringLiteral("<x>") << QString() << QString();
    QTest::newRow("nested lists") << QStringLiteral("<ul><li>") << QString() << QString();
    QTest::newRow("nested blockquotes") << QStringLiteral("<blockquote>") << QString() << QString();
    QTest::newRow("close tags that match nothing")
        << QStringLiteral("</nomatch>") << QString(QStringLiteral("<b>")).repeated(20000) << QString();
    QTest::newRow("paragraphs under deep inline")
        << QStringLiteral("<p></p>") << QString(QStringLiteral("<b>")).repeated(20000) << QString();
    QTest::newRow("cells without tables") << QStringLiteral("<td></table>") << QString() << QString();
    QTest::newRow("entities") << QStringLiteral("&amp;&#x41;&nosuch;") << QString() << QString();
    QTest::newRow("style rule on nested divs")
        << QStringLiteral("<div>") << QStringLiteral("<style>div { font-weight: bold }</style>") << QString();
}

// Eight times the input may take at most about eight times as long
// (quadratic work would take 64 times as long); the bound leaves room for a
// busy machine. The inputs are sized so that the small one still takes
// milliseconds, well above the clock's and the floor's resolution: a
// quadratic reader would need 64 times its time for the large one and fail
// the bound of 40 times.
void TestHtmlFuzz::linearInput()
{
    QFETCH(QString, unit);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    const int n = 3000;
    const QString small = prefix + unit.repeated(n) + suffix;
    const QString large = prefix + unit.repeated(8 * n) + suffix;
    // Warm up the allocator with a larger input, so that the large one's
    // blocks come from memory kept from it rather than fresh pages.
    parseUs(prefix + unit.repeated(16 * n) + suffix);
    parseUs(large);
    // The best of five runs at least, so that a busy machine does not
    // decide: a load only ever adds time, and more runs while the bound is
    // not met bring both figures nearer their true cost (a quadratic reader
    // stays near 64 times however often it runs).
    qint64 a = parseUs(small);
    qint64 b = parseUs(large);
    for (int i = 1; i < 5 || (i < 15 && b >= qMax<qint64>(a, 1000) * 40); ++i) {
        a = qMin(a, parseUs(small));
        b = qMin(b, parseUs(large));
    }
    // Below a millisecond a scheduler tick could decide.
    a = qMax<qint64>(a, 1000);
    QVERIFY2(b < a * 40, qPrintable(QStringLiteral("%1 us for n, %2 us for 8n").arg(a).arg(b)));
}

void TestHtmlFuzz::oversizedSpans()
{
    QTextDocument doc;
    importMs(QStringLiteral("<table><tr><td colspan=99999999 rowspan=99999999>x</td><td colspan=2000000000>y</td></tr>"
                            "<tr><td>z</td></tr></table>"),
             &doc);
    QTextTable* table = nullptr;
    for (QTextFrame::Iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if ((table = qobject_cast<QTextTable*>(it.currentFrame())))
            break;
    }
    QVERIFY(table);
    QVERIFY(table->columns() <= cst_maxColumns);
    QVERIFY(qint64(table->rows()) * table->columns() <= cst_maxCells);
    QVERIFY(doc.toPlainText().contains(QLatin1Char('x')));

    // Many wide rows: the cell count stays bounded.
    QTextDocument wide;
    importMs(QStringLiteral("<table>") + QStringLiteral("<tr><td colspan=1024>a</td></tr>").repeated(3000)
                 + QStringLiteral("</table>"),
             &wide);
    QVERIFY(wide.characterCount() < 3 * cst_maxCells);
}

void TestHtmlFuzz::deepTablesAreBounded()
{
    const int depth = 2000;
    QString html;
    for (int i = 0; i < depth; ++i)
        html += QStringLiteral("<table><tr><td>");
    html += QStringLiteral("core");
    QTextDocument doc;
    importMs(html, &doc);
    QVERIFY(doc.toPlainText().contains(QLatin1String("core")));
    int nesting = 0;
    for (QTextFrame* f = doc.rootFrame(); f;) {
        QTextFrame* child = nullptr;
        for (QTextFrame* c : f->childFrames()) {
            child = c;
            break;
        }
        if (!child)
            break;
        ++nesting;
        f = child;
    }
    QVERIFY(nesting <= cst_maxTableDepth);
    // The writer handles what the reader made.
    QVERIFY(QTextHtmlExporter(&doc).toHtml(QByteArray()).contains(QLatin1String("core")));
}

void TestHtmlFuzz::randomAndMutated()
{
    const QStringList pieces = {
        QStringLiteral("<p>"),
        QStringLiteral("</p>"),
        QStringLiteral("<b>"),
        QStringLiteral("</b>"),
        QStringLiteral("<table>"),
        QStringLiteral("</table>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td rowspan=3>"),
        QStringLiteral("<td colspan=2>"),
        QStringLiteral("</td>"),
        QStringLiteral("<th>"),
        QStringLiteral("<ul>"),
        QStringLiteral("<ol type=I>"),
        QStringLiteral("<li>"),
        QStringLiteral("</ul>"),
        QStringLiteral("<pre>"),
        QStringLiteral("</pre>"),
        QStringLiteral("<br>"),
        QStringLiteral("<hr width=10%>"),
        QStringLiteral("<img src=x width=3>"),
        QStringLiteral("<a href=u name=n>"),
        QStringLiteral("</a>"),
        QStringLiteral("&amp;"),
        QStringLiteral("&#"),
        QStringLiteral("&#x1F600;"),
        QStringLiteral("<!--"),
        QStringLiteral("-->"),
        QStringLiteral("<style>p{color:red}"),
        QStringLiteral("</style>"),
        QStringLiteral("<span style='font-size:12pt; line-height:1.5'>"),
        QStringLiteral("<div style='-qt-table-type: frame'>"),
        QStringLiteral("<table style='-qt-table-type: root'>"),
        QStringLiteral("<p style='-qt-paragraph-type:empty'>"),
        QStringLiteral("text "),
        QStringLiteral("\n"),
        QStringLiteral("<caption>"),
        QStringLiteral("<thead>"),
        QStringLiteral("<dl><dt>"),
        QStringLiteral("<dd>"),
        QStringLiteral("<font size=+9 color=nosuch>"),
        QStringLiteral("\""),
        QStringLiteral("'"),
        QStringLiteral("<"),
        QStringLiteral(">"),
        QStringLiteral("<meta name=qrichtext content=1>"),
        QStringLiteral("<title>t</title>"),
    };
    QRandomGenerator rng(151515);
    QElapsedTimer budget;
    budget.start();
    int runs = 0;
    for (int round = 0; round < 400 && budget.elapsed() < 60000; ++round, ++runs) {
        QString html;
        const int n = 1 + rng.bounded(80);
        for (int i = 0; i < n; ++i)
            html += pieces.at(rng.bounded(pieces.size()));
        // Mutations: cut, duplicate or replace characters.
        for (int m = rng.bounded(4); m > 0 && !html.isEmpty(); --m) {
            const int at = rng.bounded(html.size());
            switch (rng.bounded(3)) {
            case 0:
                html.remove(at, rng.bounded(5));
                break;
            case 1:
                html.insert(at, html.mid(at, rng.bounded(20)));
                break;
            default:
                html[at] = QChar(ushort(rng.bounded(128)));
                break;
            }
        }
        QTextDocument doc;
        importMs(html, &doc);
        const QString written = QTextHtmlExporter(&doc).toHtml(QByteArray());
        QTextDocument again;
        importMs(written, &again);
        QCOMPARE(again.toPlainText().size() > 0 || doc.toPlainText().isEmpty(), true);
    }
    QVERIFY(runs > 0);
}

QTEST_MAIN(TestHtmlFuzz)
#include "tst_htmlfuzz.moc"
