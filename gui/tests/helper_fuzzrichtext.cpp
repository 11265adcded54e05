/*
 * Runs HTML, style sheets and clipboard bytes through the rich-text and clipboard code. The HTML
 * path reports whether two successive exports agree, while the style sheet and clipboard paths
 * drop what they read, so a fault there shows only as a crash or a hang. Declarations of a style
 * sheet go one at a time through the value readers and then as a whole list through the
 * extractors, and an order byte decides which of them runs first.
 */
#include "helper_fuzzrichtext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextDocument>

#include <functional>
#include <vector>

#include "datamodel/page.h"
#include "gui/clipboard.h"
#include "gui/richtext/css.h"
#include "gui/richtext/htmlexporter.h"
#include "gui/richtext/htmlimporter.h"

using namespace tesyra::gui;

namespace fuzzrichtext {

namespace {

// The document is new on every call, so nothing but the HTML text carries over from one import to
// the next.
QString importExport(const QString& html)
{
    QTextDocument document;
    QTextHtmlImporter(&document, html, QTextHtmlImporter::ToDocument).import();
    return QTextHtmlExporter(&document).toHtml(QByteArrayLiteral("utf-8"));
}

// order is used twice: modulo the 18 readers it picks the first reader, and divided by 16 it picks
// the first of the 9 extractors. With order 35 the readers start at 35 % 18 = 17, the length
// reader, and wrap to the colour reader; the extractors start at 35 / 16 = 2, the border.
void readDeclarations(const QVector<css::Declaration>& declarations, unsigned char order)
{
    using Reader = std::function<void(const css::Declaration&)>;
    const QPalette palette;
    const std::vector<Reader> readers = {
        [&](const css::Declaration& d) { d.colorValue(palette); },
        [&](const css::Declaration& d) {
            QColor colors[4];
            d.colorValues(colors, palette);
        },
        [&](const css::Declaration& d) { d.brushValue(palette); },
        [&](const css::Declaration& d) {
            QBrush brushes[4];
            d.brushValues(brushes, palette);
        },
        [](const css::Declaration& d) {
            int i = 0;
            d.intValue(&i);
            d.intValue(&i, "px");
        },
        [](const css::Declaration& d) {
            qreal r = 0;
            d.realValue(&r);
            d.realValue(&r, "px");
        },
        [](const css::Declaration& d) { d.sizeValue(); },
        [](const css::Declaration& d) { d.rectValue(); },
        [](const css::Declaration& d) {
            d.styleValue();
            css::BorderStyle styles[4];
            d.styleValues(styles);
        },
        [](const css::Declaration& d) { d.alignmentValue(); },
        [](const css::Declaration& d) { d.attachmentValue(); },
        [](const css::Declaration& d) { d.originValue(); },
        [](const css::Declaration& d) { d.positionValue(); },
        [](const css::Declaration& d) { d.repeatValue(); },
        [](const css::Declaration& d) { d.styleFeaturesValue(); },
        [](const css::Declaration& d) { d.uriValue(); },
        [](const css::Declaration& d) {
            QString image;
            int cuts[4];
            css::TileMode horizontal, vertical;
            d.borderImageValue(&image, cuts, &horizontal, &vertical);
        },
        [&](const css::Declaration& d) { css::ValueExtractor({ d }, palette).lengthValue(d); },
    };
    // Image readers (iconValue, extractImage) are left out: they open the
    // files the input names.
    const int count = int(readers.size());
    for (const css::Declaration& declaration : declarations) {
        for (int i = 0; i < count; ++i)
            readers[size_t((i + order) % count)](declaration);
    }

    // The extractor gets the whole list, so properties that work together, such as the sides of a
    // border, meet here and not in the loop above.
    css::ValueExtractor extractor(declarations, palette);
    int adjustment = 0;
    QFont font;
    // The border and outline extractors share widths, brushes, styles and radii, so whichever runs
    // second writes over what the first one left.
    int margins[4], paddings[4], spacing = 0, widths[4], offsets[4];
    QBrush brushes[4];
    css::BorderStyle styles[4];
    QSize radii[4];
    QBrush brush, foreground, selectedForeground, selectedBackground, alternate;
    QString image;
    css::Repeat repeat;
    Qt::Alignment alignment, position, textAlignment;
    css::Origin origin, clip;
    css::Attachment attachment;
    css::PositionMode mode;
    int g[6], p[4];
    const std::vector<std::function<void()>> extractors = {
        [&] { extractor.extractFont(&font, &adjustment); },
        [&] { extractor.extractBox(margins, paddings, &spacing); },
        [&] { extractor.extractBorder(widths, brushes, styles, radii); },
        [&] { extractor.extractOutline(widths, brushes, styles, radii, offsets); },
        [&] { extractor.extractBackground(&brush, &image, &repeat, &alignment, &origin, &attachment, &clip); },
        [&] { extractor.extractGeometry(&g[0], &g[1], &g[2], &g[3], &g[4], &g[5]); },
        [&] { extractor.extractPosition(&p[0], &p[1], &p[2], &p[3], &origin, &position, &mode, &textAlignment); },
        [&] { extractor.extractPalette(&foreground, &selectedForeground, &selectedBackground, &alternate); },
        [&] { extractor.extractStyleFeatures(); },
    };
    const int extractorCount = int(extractors.size());
    // order / 16 runs from 0 to 15 and there are 9 extractors, so the modulo keeps the index in
    // range.
    for (int i = 0; i < extractorCount; ++i)
        extractors[size_t((i + order / 16) % extractorCount)]();
}

} // namespace

bool roundTrip(const QString& html, QString* first, QString* second)
{
    *first = importExport(html);
    *second = importExport(*first);
    // The input is not compared with the first export, as arbitrary HTML need not be in the
    // exporter's form. From the first export on the text has to stay the same.
    return *first == *second;
}

void readStyleSheet(const QString& sheet, unsigned char order)
{
    css::StyleSheet styleSheet;
    css::Parser parser(sheet);
    // Nothing checks whether parsing succeeded, so the rules it left behind are read even when the
    // input is broken.
    parser.parse(&styleSheet);
    // The plain rules are read again below with order + 1, which starts one reader later and wraps
    // from 255 to 0 in the unsigned char.
    for (const css::StyleRule& rule : qAsConst(styleSheet.rules))
        readDeclarations(rule.declarations, order);
    for (const css::MediaRule& media : qAsConst(styleSheet.mediaRules)) {
        for (const css::StyleRule& rule : media.rules)
            readDeclarations(rule.declarations, order);
    }
    for (const css::PageRule& page : qAsConst(styleSheet.pageRules))
        readDeclarations(page.declarations, order);
    // The same readers on a second pass meet every cache they filled.
    for (const css::StyleRule& rule : qAsConst(styleSheet.rules))
        readDeclarations(rule.declarations, order + 1);
    styleSheet.buildIndexes(Qt::CaseInsensitive);
}

void readClipboard(const QByteArray& bytes)
{
    QClipboard* system = QGuiApplication::clipboard();
    auto* data = new QMimeData;
    // The same bytes go under both formats, so one input reaches the block reader and the page
    // reader. The system clipboard takes ownership of data.
    data->setData(Clipboard::cst_mime_block, bytes);
    data->setData(Clipboard::cst_mime_page, bytes);
    system->setMimeData(data, QClipboard::Clipboard);
    Clipboard clipboard;
    clipboard.readBlockData();
    // Writes back whatever the first read accepted, so the second read gets the writer's own
    // output instead of the raw bytes.
    clipboard.writeBlockData();
    clipboard.readBlockData();
    system->setMimeData(new QMimeData, QClipboard::Clipboard);
    data = new QMimeData;
    data->setData(Clipboard::cst_mime_page, bytes);
    system->setMimeData(data, QClipboard::Clipboard);
    // readPage gives null for bytes it can't use. A page it does give is written again, deleted,
    // and then read a second time from the clipboard.
    if (tesyra::datamodel::Page* page = clipboard.readPage()) {
        clipboard.writePage(page);
        delete page;
        if (tesyra::datamodel::Page* again = clipboard.readPage())
            delete again;
    }
}

} // namespace fuzzrichtext
