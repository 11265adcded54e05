// Import and export of a 1 MB HTML document (text, tables, lists, styles) by
// the engine and by Qt's own QTextDocument::setHtml / toHtml, side by side in
// interleaved rounds; says whether both sides made the same document and text.
// The engine's writer differs from Qt 5.15's on purpose in two ways: every
// block outside a list is a p (Qt writes headings as h1 to h6), and a list
// nested in an item is written after that item, not inside it. The export
// texts are compared with Qt's brought to that form, and the two ways are
// counted and shown; any other difference fails.
//
//   bench_richtext [rounds]
#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/benchstats.h"
#include "gui/richtext/htmlexporter.h"
#include "gui/richtext/htmlimporter.h"
#include "helper_qtexport.h"

using bench::figure;
using bench::median;

using namespace tesyra::gui;
using richtexttest::qtExportAsStated;
using richtexttest::withoutListEnds;

namespace {

QString makeDocument()
{
    QString html = QStringLiteral("<html><head><style>p.note { color: #336699; font-style: italic }"
                                  " td { padding: 2px } h2 { color: navy }</style></head><body>");
    int i = 0;
    while (html.size() < 1024 * 1024) {
        html += QStringLiteral("<h2>Section %1</h2>").arg(i);
        html += QStringLiteral("<p>Paragraph %1 with <b>bold</b>, <i>italic</i>, <u>underlined</u> and "
                               "<span style='color:red; font-size:14pt'>styled</span> text &amp; entities "
                               "&eacute;&nbsp;&lt;tag&gt;. <a href='http://example.com/%1'>A link</a>.</p>")
                    .arg(i);
        html += QStringLiteral("<p class=note style='margin-left:20px; line-height:120%'>A note that wraps "
                               "over a line or two of text in the page.</p>");
        html += QStringLiteral("<ul><li>first item</li><li>second <b>item</b></li><li>third item"
                               "<ol><li>nested one</li><li>nested two</li></ol></li></ul>");
        html +=
            QStringLiteral("<table border=1 cellpadding=3 width=80%><tr><th>Name</th><th>Value</th><th>Note</th></tr>"
                           "<tr><td>alpha</td><td align=right>1.5</td><td rowspan=2>spans</td></tr>"
                           "<tr><td colspan=2 bgcolor=#eeeeee>wide cell</td></tr></table>");
        html += QStringLiteral("<pre>preformatted   text\n  second line</pre>");
        ++i;
    }
    html += QStringLiteral("</body></html>");
    return html;
}

template <typename F>
double timed(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// Where two texts part, with a little of each; empty when they are equal.
QString firstDifference(const QString& a, const QString& b)
{
    if (a == b)
        return QString();
    int at = 0;
    while (at < a.size() && at < b.size() && a.at(at) == b.at(at))
        ++at;
    return QStringLiteral("at %1 of %2/%3: \"%4\" / \"%5\"")
        .arg(at)
        .arg(a.size())
        .arg(b.size())
        .arg(a.mid(at, 60), b.mid(at, 60));
}

int count(const QString& html, const QString& pattern)
{
    int n = 0;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(html);
    for (; it.hasNext(); it.next())
        ++n;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString html = makeDocument();
    std::printf("document: %d characters\n", html.size());
    const int runs = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 7;

    // The two sides take turns in every round.
    std::vector<double> oursImport, qtImport, oursExport, qtExport;
    QTextDocument source;
    source.setHtml(html);
    QString plainOurs, plainQt, a, b;
    int blocksOurs = 0, blocksQt = 0;
    for (int r = 0; r < runs; ++r) {
        oursImport.push_back(timed([&] {
            QTextDocument doc;
            QTextHtmlImporter(&doc, html, QTextHtmlImporter::ToDocument).import();
            plainOurs = doc.toPlainText();
            blocksOurs = doc.blockCount();
        }));
        qtImport.push_back(timed([&] {
            QTextDocument doc;
            doc.setHtml(html);
            plainQt = doc.toPlainText();
            blocksQt = doc.blockCount();
        }));
        oursExport.push_back(timed([&] { a = QTextHtmlExporter(&source).toHtml(QByteArray()); }));
        qtExport.push_back(timed([&] { b = source.toHtml(); }));
    }

    std::printf("median [min-max] of %d interleaved rounds\n", runs);
    std::printf("import: ours %s, Qt %s\n", qPrintable(figure(oursImport)), qPrintable(figure(qtImport)));
    std::printf("export: ours %s, Qt %s (%d characters)\n", qPrintable(figure(oursExport)),
                qPrintable(figure(qtExport)), a.size());
    std::printf("ratio import %.2f, export %.2f\n", median(oursImport) / median(qtImport),
                median(oursExport) / median(qtExport));

    // The figures compare like with like only when both sides made the same.
    bool same = true;
    const QString importDifference = firstDifference(plainOurs, plainQt);
    if (!importDifference.isEmpty() || blocksOurs != blocksQt) {
        std::printf("import: the documents differ (blocks %d / %d; text %s)\n", blocksOurs, blocksQt,
                    qPrintable(importDifference.isEmpty() ? QStringLiteral("same") : importDifference));
        same = false;
    } else {
        std::printf("import: the documents are the same (%d blocks, same text)\n", blocksOurs);
    }
    // Export: Qt's text brought to the engine's form, then compared.
    const int headings = count(b, QStringLiteral("<h[1-6] "));
    const QString stated = qtExportAsStated(b);
    const bool listEndsDiffer = a != stated;
    const QString exportDifference =
        listEndsDiffer ? firstDifference(withoutListEnds(a), withoutListEnds(stated)) : QString();
    std::printf("export: stated differences: %d heading blocks written as p by ours, as h1-h6 by Qt; "
                "nested lists %s\n",
                headings, listEndsDiffer ? "written after their item by ours, inside it by Qt" : "written alike");
    if (!exportDifference.isEmpty()) {
        std::printf("export: the texts differ beyond that %s\n", qPrintable(exportDifference));
        same = false;
    } else if (a == b) {
        std::printf("export: the texts are the same\n");
    } else {
        std::printf("export: the texts are the same apart from the stated differences\n");
    }
    return same ? 0 : 1;
}
