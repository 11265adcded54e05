// Import and export of a 1 MB HTML document (text, tables, lists, styles) by
// the engine and by Qt's own QTextDocument::setHtml / toHtml, side by side.
#include "gui/richtext/htmlexporter.h"
#include "gui/richtext/htmlimporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextDocument>

#include <cstdio>

using namespace tesyra::gui;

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
        html += QStringLiteral("<table border=1 cellpadding=3 width=80%><tr><th>Name</th><th>Value</th><th>Note</th></tr>"
                               "<tr><td>alpha</td><td align=right>1.5</td><td rowspan=2>spans</td></tr>"
                               "<tr><td colspan=2 bgcolor=#eeeeee>wide cell</td></tr></table>");
        html += QStringLiteral("<pre>preformatted   text\n  second line</pre>");
        ++i;
    }
    html += QStringLiteral("</body></html>");
    return html;
}

template<typename F>
double bestOf(int runs, F f)
{
    double best = 1e18;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        f();
        best = qMin(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString html = makeDocument();
    std::printf("document: %d characters\n", html.size());
    const int runs = 5;

    const double oursImport = bestOf(runs, [&] {
        QTextDocument doc;
        QTextHtmlImporter(&doc, html, QTextHtmlImporter::ToDocument).import();
    });
    const double qtImport = bestOf(runs, [&] {
        QTextDocument doc;
        doc.setHtml(html);
    });

    QTextDocument source;
    source.setHtml(html);
    QString a, b;
    const double oursExport = bestOf(runs, [&] { a = QTextHtmlExporter(&source).toHtml(QByteArray()); });
    const double qtExport = bestOf(runs, [&] { b = source.toHtml(); });

    std::printf("import: ours %.1f ms, Qt %.1f ms\n", oursImport, qtImport);
    std::printf("export: ours %.1f ms, Qt %.1f ms (%d characters)\n", oursExport, qtExport, a.size());
    std::printf("ratio import %.2f, export %.2f\n", oursImport / qtImport, oursExport / qtExport);
    return 0;
}
