// The worst texts within the rich-text bounds lay out quickly in both
// engines: Qt's own (the learner's text views) and the program's importer
// (the designer's block editor). Just past the bounds they are refused.
// tesyra-test: long
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextFrame>
#include <QtTest>

#include <time.h>

#include "common/sanitizers.h"
#include "datamodel/richtextbounds.h"
#include "gui/richtext/htmlimporter.h"

using namespace tesyra;

namespace {

// Counts the processor time of this thread only, so a busy machine or time spent waiting does not
// fail a test. Just the difference of two calls has a meaning; 2 s and 345678901 ns give 2345.
qint64 threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Fills the longest text of units within the length bound, prefix and
// suffix included.
QString filled(const QString& prefix, const QString& unit, const QString& suffix)
{
    // The division rounds down, so the result never passes the bound and falls short of it by less
    // than one unit. For the rows case prefix and suffix take 15 characters and a unit 19, which
    // leaves at most 18 unused. The unit must not be empty.
    const int room = datamodel::cst_maxRichTextLength - prefix.size() - suffix.size();
    return prefix + unit.repeated(room / unit.size()) + suffix;
}

qint64 layoutMs(QTextDocument* document)
{
    const qint64 start = threadCpuMs();
    document->setTextWidth(600);
    // documentSize() needs the height of the whole text, so the layout has to run to the end and
    // cannot stop at the visible part.
    document->documentLayout()->documentSize();
    return threadCpuMs() - start;
}

} // namespace

// Each row pairs a text that the bounds still accept with one they refuse, which ties the time
// limit to the bounds: raising a bound makes the accepted texts heavier.
class TestRichTextLayout : public QObject
{
    Q_OBJECT
private slots:
    void worstInputsLayOutQuickly_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("pastTheBound");
        const int nesting = datamodel::cst_maxRichTextNesting;
        const int tables = datamodel::cst_maxRichTextTables;
        // The length bound is inclusive: a text of exactly that many characters fits, and one more
        // does not.
        QTest::newRow("one unbreakable paragraph") << QString(datamodel::cst_maxRichTextLength, QLatin1Char('x'))
                                                   << QString(datamodel::cst_maxRichTextLength + 1, QLatin1Char('x'));
        QTest::newRow("words") << filled(QString(), QStringLiteral("word "), QString())
                               << QStringLiteral("word ").repeated(datamodel::cst_maxRichTextLength);
        // The tags are never closed, so the number of repeats is also the depth.
        QTest::newRow("nested divs") << QStringLiteral("<div>").repeated(nesting) + QStringLiteral("x")
                                     << QStringLiteral("<div>").repeated(100000) + QStringLiteral("x");
        QTest::newRow("nested bold") << QStringLiteral("<b>").repeated(nesting) + QStringLiteral("x")
                                     << QStringLiteral("<b>").repeated(100000) + QStringLiteral("x");
        // Every unit opens two elements, so half as many repeats reach the nesting bound and the
        // full number goes to twice its depth.
        QTest::newRow("nested lists") << QStringLiteral("<ul><li>").repeated(nesting / 2) + QStringLiteral("x")
                                      << QStringLiteral("<ul><li>").repeated(nesting) + QStringLiteral("x");
        QTest::newRow("nested tables") << QStringLiteral("<table><tr><td>").repeated(tables) + QStringLiteral("x")
                                       << QStringLiteral("<table><tr><td>").repeated(3000) + QStringLiteral("x");
        // A second cell beside each inner table makes every level lay out columns. The pair
        // differs by a single table, so it also pins the table bound exactly.
        QTest::newRow("nested tables of two cells")
            << QStringLiteral("<table><tr><td>a</td><td>").repeated(tables) + QStringLiteral("x")
            << QStringLiteral("<table><tr><td>a</td><td>").repeated(tables + 1) + QStringLiteral("x");
        QTest::newRow("bold runs") << filled(QString(), QStringLiteral("<b>x</b>"), QString())
                                   << QStringLiteral("<b>x</b>").repeated(100000);
        QTest::newRow("paragraphs") << filled(QString(), QStringLiteral("<p>x</p>"), QString())
                                    << QStringLiteral("<p>x</p>").repeated(100000);
        // The whole length goes into a single row, which gives the table as many columns as the
        // bound allows. The next case puts it into rows instead.
        QTest::newRow("cells of one row")
            << filled(QStringLiteral("<table><tr>"), QStringLiteral("<td>x</td>"), QStringLiteral("</tr></table>"))
            << QStringLiteral("<table><tr>") + QStringLiteral("<td>x</td>").repeated(5000);
        QTest::newRow("rows") << filled(QStringLiteral("<table>"), QStringLiteral("<tr><td>x</td></tr>"),
                                        QStringLiteral("</table>"))
                              << QStringLiteral("<table>") + QStringLiteral("<tr><td>x</td></tr>").repeated(5000);
    }

    void worstInputsLayOutQuickly()
    {
        QFETCH(QString, html);
        QFETCH(QString, pastTheBound);
        // Checked before any timing, as the time limit is only promised for texts that fit.
        QVERIFY(datamodel::richTextFits(html));
        QVERIFY(!datamodel::richTextFits(pastTheBound));

        QTextDocument qt;
        qint64 start = threadCpuMs();
        qt.setHtml(html);
        const qint64 qtMs = threadCpuMs() - start + layoutMs(&qt);

        QTextDocument own;
        start = threadCpuMs();
        // The same html read by the program's importer as a whole document, not as a fragment.
        // Both documents are then laid out by the same helper.
        gui::QTextHtmlImporter(&own, html, gui::QTextHtmlImporter::ToDocument).import();
        const qint64 ownMs = threadCpuMs() - start + layoutMs(&own);

        // Printed for passing rows as well, so a slow drift towards the limit can be seen before
        // it fails.
        qInfo("Qt %lld ms, importer %lld ms", qtMs, ownMs);
        QVERIFY2(qtMs < 1000 * sanitizerFactor(), qPrintable(QStringLiteral("Qt's engine %1 ms").arg(qtMs)));
        QVERIFY2(ownMs < 1000 * sanitizerFactor(), qPrintable(QStringLiteral("importer %1 ms").arg(ownMs)));
    }

    // The importer itself keeps tables 8 deep, whatever the text: 20 levels
    // in 300 bytes would cost Qt's layout half a minute.
    void importerCapsTableNesting()
    {
        // This text does not go through richTextFits(), so the importer has to limit the depth by
        // itself.
        QTextDocument own;
        const qint64 start = threadCpuMs();
        gui::QTextHtmlImporter(&own, QStringLiteral("<table><tr><td>").repeated(20) + QStringLiteral("core"),
                               gui::QTextHtmlImporter::ToDocument)
            .import();
        const qint64 ms = threadCpuMs() - start + layoutMs(&own);
        QVERIFY2(ms < 1000 * sanitizerFactor(), qPrintable(QStringLiteral("%1 ms").arg(ms)));
        // The text sits in the innermost of the 20 tables and must survive even though the levels
        // around it are cut.
        QVERIFY(own.toPlainText().contains(QLatin1String("core")));
        int nesting = 0;
        // Goes down through the first child frame at each level. Every table here has one cell and
        // holds at most one other table, so this is the only path. The root frame is not counted,
        // so 8 means 8 tables.
        for (QTextFrame* frame = own.rootFrame(); !frame->childFrames().isEmpty(); frame = frame->childFrames().first())
            ++nesting;
        QCOMPARE(nesting, 8);
    }

private:
    // Instrumented code runs slower, so the limit of 1000 ms becomes 5000 ms under the address
    // sanitizer.
    static int sanitizerFactor()
    {
#if TESYRA_ASAN
        return 5;
#else
        return 1;
#endif
    }
};

QTEST_MAIN(TestRichTextLayout)
#include "tst_richtextlayout.moc"
