/*
 * Serialises a QTextDocument to HTML with inline styles by appending to one string in a single
 * walk over the document. The head and body tag come first, then frames are walked recursively
 * down to tables, blocks and runs of equal character format. The default character format is
 * shared state: it holds what the enclosing elements have already declared, and text writes mostly
 * what differs from it. Code that changes it for a list item or table cell must restore it before
 * going on. Several emitters write an opening piece ahead of time and chop it off again if nothing
 * followed, so nothing else may be appended in between.
 */
#include "gui/richtext/htmlexporter.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>

#include <cmath>

namespace tesyra {
namespace gui {

namespace {

// Keeps the properties of the second format whose values differ from the first. With weight 50 and
// size 12 against weight 75 and size 12, only weight 75 remains. Properties found just in the
// first format are not reported.
QTextFormat formatDifference(const QTextFormat& from, const QTextFormat& to)
{
    QTextFormat diff = to;
    const QMap<int, QVariant> props = to.properties();
    for (auto it = props.cbegin(), end = props.cend(); it != end; ++it) {
        if (it.value() == from.property(it.key()))
            diff.clearProperty(it.key());
    }
    return diff;
}

// Shortens a fixed-point number, so 1.500000 becomes 1.5 and 2.000000 becomes 2. Text without a
// point is left alone, otherwise 100 would turn into 1.
void trimZeros(QString* s)
{
    if (!s->contains(QLatin1Char('.')))
        return;
    int n = s->size();
    while (n > 0 && s->at(n - 1) == QLatin1Char('0'))
        --n;
    if (n > 0 && s->at(n - 1) == QLatin1Char('.'))
        --n;
    s->truncate(n);
}

// Picks the closing tag in emitBlock(), so it has to agree with the styles for which the switch
// there opens an ol.
bool isOrderedList(int style)
{
    return style == QTextListFormat::ListDecimal || style == QTextListFormat::ListLowerAlpha
           || style == QTextListFormat::ListUpperAlpha || style == QTextListFormat::ListUpperRoman
           || style == QTextListFormat::ListLowerRoman;
}

} // namespace

// Formats a number for attributes and styles without an exponent. 0.00001234 first reads
// 1.234e-05, and the exponent -5 asks for 5 + 5 = 10 decimals, giving 0.0000123400, which is
// trimmed to 0.00001234.
QString QTextHtmlExporter::number(qreal value)
{
    QString s = QString::number(value, 'g', 6);
    const int e = s.indexOf(QLatin1Char('e'));
    if (e < 0)
        return s;
    // Write the same six significant digits without an exponent.
    const int exponent = s.midRef(e + 1).toInt();
    s = QString::number(value, 'f', qMax(0, 5 - exponent));
    trimZeros(&s);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

// Opaque colours become #rrggbb. Partly transparent ones carry alpha as a fraction, so red with
// alpha 128 gives rgba(255,0,0,0.501961). With alpha 0 the colour channels are dropped.
QString QTextHtmlExporter::colorValue(const QColor& color)
{
    if (color.alpha() == 255)
        return color.name();
    if (color.alpha()) {
        QString alpha = QString::number(color.alphaF(), 'f', 6);
        trimZeros(&alpha);
        return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
    }
    return QStringLiteral("transparent");
}

// The document must not be null, since its font is read at once, and it must outlive the exporter,
// which keeps just the pointer. The default font is the starting point because the body tag
// declares it for an entire document.
QTextHtmlExporter::QTextHtmlExporter(const QTextDocument* document)
    : doc(document)
{
    defaultCharFormat.setFont(doc->defaultFont());
    // CSS cannot turn these off again, so they are never assumed.
    defaultCharFormat.clearProperty(QTextFormat::FontUnderline);
    defaultCharFormat.clearProperty(QTextFormat::FontOverline);
    defaultCharFormat.clearProperty(QTextFormat::FontStrikeOut);
    defaultCharFormat.clearProperty(QTextFormat::TextUnderlineStyle);
}

// Builds the complete page and returns it. The string is started afresh on each call.
QString QTextHtmlExporter::toHtml(const QByteArray& encoding, ExportMode mode)
{
    html = QLatin1String("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
                         "\"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
                         "<html><head><meta name=\"qrichtext\" content=\"1\" />");
    html.reserve(html.size() + doc->characterCount());
    fragmentMarkers = mode == ExportFragment;

    // The encoding is only named in the header. The result is still a QString, and converting it
    // to that encoding is left to the caller.
    if (!encoding.isEmpty())
        html += QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\" />")
                    .arg(QString::fromLatin1(encoding));

    const QString title = doc->metaInformation(QTextDocument::DocumentTitle);
    if (!title.isEmpty())
        html += QLatin1String("<title>") + title + QLatin1String("</title>");
    html += QLatin1String("<style type=\"text/css\">\n");
    html += QLatin1String("p, li { white-space: pre-wrap; }\n");
    html += QLatin1String("</style>");
    html += QLatin1String("</head><body");

    // An entire document declares its default font on the body, so text in that font needs no
    // style of its own.
    if (mode == ExportEntireDocument) {
        html += QLatin1String(" style=\"");
        emitFontFamily(defaultCharFormat.fontFamily());
        if (defaultCharFormat.hasProperty(QTextFormat::FontPointSize)) {
            html += QLatin1String(" font-size:");
            html += number(defaultCharFormat.fontPointSize());
            html += QLatin1String("pt;");
        } else if (defaultCharFormat.hasProperty(QTextFormat::FontPixelSize)) {
            html += QLatin1String(" font-size:");
            html += QString::number(defaultCharFormat.intProperty(QTextFormat::FontPixelSize));
            html += QLatin1String("px;");
        }
        html += QLatin1String(" font-weight:");
        // Qt's font weights are scaled to CSS ones: normal 50 gives 400 and bold 75 gives 600.
        html += QString::number(defaultCharFormat.fontWeight() * 8);
        html += QLatin1Char(';');
        html += QLatin1String(" font-style:");
        html += defaultCharFormat.fontItalic() ? QLatin1String("italic") : QLatin1String("normal");
        html += QLatin1Char(';');
        html += QLatin1Char('"');
        emitBackgroundAttribute(doc->rootFrame()->frameFormat());
    } else {
        // The body of a fragment states no font, so nothing may be assumed and text has to spell
        // out its formats. The reset stays in force for this exporter.
        defaultCharFormat = QTextCharFormat();
    }
    html += QLatin1Char('>');

    QTextFrameFormat rootFormat = doc->rootFrame()->frameFormat();
    // The root background is not part of the frame's own layout and must not count as a difference
    // in the comparison below.
    rootFormat.clearProperty(QTextFormat::BackgroundBrush);
    QTextFrameFormat defaultFormat;
    defaultFormat.setMargin(doc->documentMargin());
    // A root frame with nothing but the document margin is written as bare content. Other root
    // formats need a surrounding table to carry borders, size or margins.
    if (rootFormat == defaultFormat)
        emitFrame(doc->rootFrame()->begin());
    else
        emitTextFrame(doc->rootFrame());

    html += QLatin1String("</body></html>");
    return html;
}

// Writes a space, the name and the quoted value. The value is escaped here, so callers pass it
// raw, while the name is written as given.
void QTextHtmlExporter::emitAttribute(const char* attribute, const QString& value)
{
    html += QLatin1Char(' ');
    html += QLatin1String(attribute);
    html += QLatin1String("=\"");
    html += value.toHtmlEscaped();
    html += QLatin1Char('"');
}

void QTextHtmlExporter::emitFontFamily(const QString& family)
{
    html += QLatin1String(" font-family:");
    // The family name sits in a CSS string inside a double-quoted attribute. Single quotes are the
    // normal choice. If the name contains one, the quote is written as an entity, because a bare
    // double quote would end the attribute.
    const QLatin1String quote = family.contains(QLatin1Char('\'')) ? QLatin1String("&quot;") : QLatin1String("'");
    html += quote;
    html += family.toHtmlEscaped();
    html += quote;
    html += QLatin1Char(';');
}

// Appends bare declarations to a style attribute that the caller has already opened. The result
// tells whether anything was written, which lets emitFragment() drop a span that would be empty.
bool QTextHtmlExporter::emitCharFormatStyle(const QTextCharFormat& format)
{
    bool emitted = false;

    const QString family = format.fontFamily();
    if (!family.isEmpty() && family != defaultCharFormat.fontFamily()) {
        emitFontFamily(family);
        emitted = true;
    }

    // One size is written at most. A point size that differs from the default wins, then a
    // relative step, then a pixel size. The pixel size is written without comparing it to the
    // default.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() != defaultCharFormat.fontPointSize()) {
        html += QLatin1String(" font-size:");
        html += number(format.fontPointSize());
        html += QLatin1String("pt;");
        emitted = true;
    } else if (format.hasProperty(QTextFormat::FontSizeAdjustment)
               && format.intProperty(QTextFormat::FontSizeAdjustment) >= -1
               && format.intProperty(QTextFormat::FontSizeAdjustment) <= 3) {
        static const char sizeNames[][9] = { "small", "medium", "large", "x-large", "xx-large" };
        html += QLatin1String(" font-size:");
        // Steps run from -1 to 3 and the table starts at 0, so -1 picks small, 0 medium and 3
        // xx-large.
        html += QLatin1String(sizeNames[format.intProperty(QTextFormat::FontSizeAdjustment) + 1]);
        html += QLatin1Char(';');
        emitted = true;
    } else if (format.hasProperty(QTextFormat::FontPixelSize)) {
        html += QLatin1String(" font-size:");
        html += QString::number(format.intProperty(QTextFormat::FontPixelSize));
        html += QLatin1String("px;");
        emitted = true;
    }

    if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() != defaultCharFormat.fontWeight()) {
        html += QLatin1String(" font-weight:");
        html += QString::number(format.fontWeight() * 8);
        html += QLatin1Char(';');
        emitted = true;
    }

    if (format.hasProperty(QTextFormat::FontItalic) && format.fontItalic() != defaultCharFormat.fontItalic()) {
        html += QLatin1String(" font-style:");
        html += format.fontItalic() ? QLatin1String("italic") : QLatin1String("normal");
        html += QLatin1Char(';');
        emitted = true;
    }

    // The property name goes out first and each line that is turned on adds its keyword, so
    // underline and strike-out together give one declaration with two values.
    const QLatin1String decorationTag(" text-decoration:");
    html += decorationTag;
    bool hasDecoration = false;
    bool decorationOn = false;
    if ((format.hasProperty(QTextFormat::FontUnderline) || format.hasProperty(QTextFormat::TextUnderlineStyle))
        && format.fontUnderline() != defaultCharFormat.fontUnderline()) {
        hasDecoration = true;
        if (format.fontUnderline()) {
            html += QLatin1String(" underline");
            decorationOn = true;
        }
    }
    if (format.hasProperty(QTextFormat::FontOverline) && format.fontOverline() != defaultCharFormat.fontOverline()) {
        hasDecoration = true;
        if (format.fontOverline()) {
            html += QLatin1String(" overline");
            decorationOn = true;
        }
    }
    if (format.hasProperty(QTextFormat::FontStrikeOut) && format.fontStrikeOut() != defaultCharFormat.fontStrikeOut()) {
        hasDecoration = true;
        if (format.fontStrikeOut()) {
            html += QLatin1String(" line-through");
            decorationOn = true;
        }
    }
    if (hasDecoration) {
        // A difference without any keyword means that decorations were turned off relative to the
        // default.
        if (!decorationOn)
            html += QLatin1String("none");
        html += QLatin1Char(';');
        emitted = true;
    } else {
        // Nothing has been appended since the property name, so chopping its length removes
        // exactly that.
        html.chop(decorationTag.size());
    }

    // A foreground without a brush has no colour to state and is left out.
    if (format.foreground() != defaultCharFormat.foreground() && format.foreground().style() != Qt::NoBrush) {
        html += QLatin1String(" color:");
        html += colorValue(format.foreground().color());
        html += QLatin1Char(';');
        emitted = true;
    }

    // Gradients and textures cannot be expressed as a single colour, so only solid backgrounds are
    // written.
    if (format.background() != defaultCharFormat.background() && format.background().style() == Qt::SolidPattern) {
        html += QLatin1String(" background-color:");
        html += colorValue(format.background().color());
        html += QLatin1Char(';');
        emitted = true;
    }

    if (format.verticalAlignment() != defaultCharFormat.verticalAlignment()
        && format.verticalAlignment() != QTextCharFormat::AlignNormal) {
        html += QLatin1String(" vertical-align:");
        switch (format.verticalAlignment()) {
        case QTextCharFormat::AlignSuperScript:
            html += QLatin1String("super");
            break;
        case QTextCharFormat::AlignSubScript:
            html += QLatin1String("sub");
            break;
        case QTextCharFormat::AlignMiddle:
            html += QLatin1String("middle");
            break;
        case QTextCharFormat::AlignTop:
            html += QLatin1String("top");
            break;
        case QTextCharFormat::AlignBottom:
            html += QLatin1String("bottom");
            break;
        default:
            break;
        }
        html += QLatin1Char(';');
        emitted = true;
    }

    if (format.fontCapitalization() != QFont::MixedCase) {
        switch (format.fontCapitalization()) {
        case QFont::AllUppercase:
            html += QLatin1String(" text-transform:uppercase;");
            break;
        case QFont::AllLowercase:
            html += QLatin1String(" text-transform:lowercase;");
            break;
        case QFont::SmallCaps:
            html += QLatin1String(" font-variant:small-caps;");
            break;
        default:
            break;
        }
        emitted = true;
    }

    // Spacing is compared with zero and not with the default format, so it is written for each run
    // that has it. Negative values pass through and tighten the text.
    if (format.fontWordSpacing() != 0.0) {
        html += QLatin1String(" word-spacing:");
        html += number(format.fontWordSpacing());
        html += QLatin1String("px;");
        emitted = true;
    }

    if (format.fontLetterSpacing() != 0.0) {
        html += QLatin1String(" letter-spacing:");
        html += number(format.fontLetterSpacing());
        html += QLatin1String("px;");
        emitted = true;
    }

    return emitted;
}

// A variable length means automatic sizing and leaves the attribute out. A fixed 120 gives
// width="120" and 50 percent gives width="50%".
void QTextHtmlExporter::emitTextLength(const char* attribute, const QTextLength& length)
{
    if (length.type() == QTextLength::VariableLength)
        return;
    html += QLatin1Char(' ');
    html += QLatin1String(attribute);
    html += QLatin1String("=\"");
    html += number(length.rawValue());
    if (length.type() == QTextLength::PercentageLength)
        html += QLatin1String("%\"");
    else
        html += QLatin1Char('"');
}

// Left is the HTML default and is not written. The value is a set of flags, so single bits are
// tested, and an alignment without a horizontal flag also writes nothing.
void QTextHtmlExporter::emitAlignment(Qt::Alignment align)
{
    if (align & Qt::AlignLeft)
        return;
    if (align & Qt::AlignRight)
        html += QLatin1String(" align=\"right\"");
    else if (align & Qt::AlignHCenter)
        html += QLatin1String(" align=\"center\"");
    else if (align & Qt::AlignJustify)
        html += QLatin1String(" align=\"justify\"");
}

// Writes the float either as a style attribute of its own or, in the other mode, as a declaration
// within an attribute the caller has open. Frames in the normal flow write nothing.
void QTextHtmlExporter::emitFloatStyle(QTextFrameFormat::Position position, StyleMode mode)
{
    if (position == QTextFrameFormat::InFlow)
        return;
    if (mode == EmitStyleTag)
        html += QLatin1String(" style=\"float:");
    else
        html += QLatin1String(" float:");
    if (position == QTextFrameFormat::FloatLeft)
        html += QLatin1String(" left;");
    else if (position == QTextFrameFormat::FloatRight)
        html += QLatin1String(" right;");
    if (mode == EmitStyleTag)
        html += QLatin1Char('"');
}

void QTextHtmlExporter::emitBorderStyle(QTextFrameFormat::BorderStyle style)
{
    // Indexed by the value of Qt's border style enum, so the order must follow that enum from none
    // to outset. The longest name takes 12 characters and the terminator.
    static const char names[][13] = { "none",         "dotted", "dashed", "solid", "double", "dot-dash",
                                      "dot-dot-dash", "groove", "ridge",  "inset", "outset" };
    html += QLatin1String(" border-style:");
    if (style >= 0 && style <= QTextFrameFormat::BorderStyle_Outset)
        html += QLatin1String(names[style]);
    html += QLatin1Char(';');
}

// The two flags are independent, and a format with both writes both declarations.
void QTextHtmlExporter::emitPageBreakPolicy(QTextFormat::PageBreakFlags policy)
{
    if (policy & QTextFormat::PageBreak_AlwaysBefore)
        html += QLatin1String(" page-break-before:always;");
    if (policy & QTextFormat::PageBreak_AlwaysAfter)
        html += QLatin1String(" page-break-after:always;");
}

// Takes numbers already formatted as text. The order is top, bottom, left, right, which differs
// from the CSS shorthand, and four equal parameter types mean that a swap would go unnoticed by
// the compiler.
void QTextHtmlExporter::emitMargins(const QString& top, const QString& bottom, const QString& left,
                                    const QString& right)
{
    html += QLatin1String(" margin-top:");
    html += top;
    html += QLatin1String("px;");
    html += QLatin1String(" margin-bottom:");
    html += bottom;
    html += QLatin1String("px;");
    html += QLatin1String(" margin-left:");
    html += left;
    html += QLatin1String("px;");
    html += QLatin1String(" margin-right:");
    html += right;
    html += QLatin1String("px;");
}

// Writes one run of text or images that share a character format. The link is the outer element
// and the styled span the inner one, so they are closed in the reverse order at the end.
void QTextHtmlExporter::emitFragment(const QTextFragment& fragment)
{
    const QTextCharFormat format = fragment.charFormat();

    bool closeAnchor = false;
    if (format.isAnchor()) {
        const QString name = format.anchorName();
        // A named target is written as an empty element before the text. A link wraps the text and
        // is closed at the end, and one run can have both.
        if (!name.isEmpty()) {
            html += QLatin1String("<a name=\"");
            html += name.toHtmlEscaped();
            html += QLatin1String("\"></a>");
        }
        const QString href = format.anchorHref();
        if (!href.isEmpty()) {
            html += QLatin1String("<a href=\"");
            html += href.toHtmlEscaped();
            html += QLatin1String("\">");
            closeAnchor = true;
        }
    }

    QString text = fragment.text();
    const bool isObject = text.contains(QChar::ObjectReplacementCharacter);
    const bool isImage = isObject && format.isImageFormat();

    const QLatin1String styleTag("<span style=\"");
    html += styleTag;
    bool attributesEmitted = false;
    // Images take no text style, so their span is dropped again just below.
    if (!isImage)
        attributesEmitted = emitCharFormatStyle(format);
    if (attributesEmitted)
        html += QLatin1String("\">");
    else
        html.chop(styleTag.size());

    if (isObject) {
        // Equal neighbouring images share one run, so an img is written for each character. For
        // objects that are not images the condition fails at once and no text is written.
        for (int i = 0; isImage && i < text.length(); ++i) {
            const QTextImageFormat imageFormat = format.toImageFormat();
            html += QLatin1String("<img");
            if (imageFormat.hasProperty(QTextFormat::ImageName))
                emitAttribute("src", imageFormat.name());
            if (imageFormat.hasProperty(QTextFormat::ImageWidth))
                emitAttribute("width", number(imageFormat.width()));
            if (imageFormat.hasProperty(QTextFormat::ImageHeight))
                emitAttribute("height", number(imageFormat.height()));
            if (imageFormat.verticalAlignment() == QTextCharFormat::AlignMiddle)
                html += QLatin1String(" style=\"vertical-align: middle;\"");
            else if (imageFormat.verticalAlignment() == QTextCharFormat::AlignTop)
                html += QLatin1String(" style=\"vertical-align: top;\"");
            // A floated image keeps its position in a frame object, which is found through the
            // image's format.
            if (QTextFrame* imageFrame = qobject_cast<QTextFrame*>(doc->objectForFormat(imageFormat)))
                emitFloatStyle(imageFrame->frameFormat().position());
            html += QLatin1String(" />");
        }
    } else {
        // Escaping has to come before the line breaks are put in, or the br tags themselves would
        // be escaped.
        text = text.toHtmlEscaped();
        // Forced line breaks.
        QString out;
        out.reserve(text.size());
        for (const QChar c : qAsConst(text)) {
            // Forced breaks within a paragraph are stored as the Unicode line separator.
            if (c == QLatin1Char('\n') || c == QChar::LineSeparator)
                out += QLatin1String("<br />");
            else
                out += c;
        }
        html += out;
    }

    if (attributesEmitted)
        html += QLatin1String("</span>");
    if (closeAnchor)
        html += QLatin1String("</a>");
}

// Completes a tag that is still open with alignment, direction and style. The caller has written
// the tag's name and adds the closing bracket afterwards.
void QTextHtmlExporter::emitBlockAttributes(const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    emitAlignment(format.alignment());

    if (block.textDirection() == Qt::RightToLeft)
        html += QLatin1String(" dir='rtl'");

    html += QLatin1String(" style=\"");
    const bool emptyBlock = block.begin().atEnd();
    // Marks a paragraph without text. emitBlock() writes a br for it, which would otherwise look
    // the same as a paragraph holding a single forced break.
    if (emptyBlock)
        html += QLatin1String("-qt-paragraph-type:empty;");

    emitMargins(number(format.topMargin()), number(format.bottomMargin()), number(format.leftMargin()),
                number(format.rightMargin()));

    html += QLatin1String(" -qt-block-indent:");
    html += QString::number(format.indent());
    html += QLatin1Char(';');

    html += QLatin1String(" text-indent:");
    html += number(format.textIndent());
    html += QLatin1String("px;");

    // Qt uses -1 for a block without a state.
    if (block.userState() != -1) {
        html += QLatin1String(" -qt-user-state:");
        html += QString::number(block.userState());
        html += QLatin1Char(';');
    }

    // Single height is the default and is skipped. The number is shared by all types and the
    // suffix tells them apart: proportional 150 ends as 150%, a minimum height gets px, and the
    // fixed and distance types add a property naming the type.
    if (format.lineHeightType() != QTextBlockFormat::SingleHeight) {
        html += QLatin1String(" line-height:");
        html += number(format.lineHeight());
        switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            html += QLatin1String("%;");
            break;
        case QTextBlockFormat::FixedHeight:
            html += QLatin1String("; -qt-line-height-type: fixed;");
            break;
        case QTextBlockFormat::MinimumHeight:
            html += QLatin1String("px;");
            break;
        case QTextBlockFormat::LineDistanceHeight:
            html += QLatin1String("; -qt-line-height-type: line-distance;");
            break;
        default:
            html += QLatin1Char(';');
            break;
        }
    }

    emitPageBreakPolicy(format.pageBreakPolicy());

    QTextCharFormat diff;
    // Text runs bring their own styles. An empty block has none, so its character format would be
    // lost unless it is written here.
    if (emptyBlock)
        diff = formatDifference(defaultCharFormat, block.charFormat()).toCharFormat();
    // The background in this style belongs to the paragraph, so that of the characters is removed
    // and the block's own brush, if it has one, is put in its place.
    diff.clearProperty(QTextFormat::BackgroundBrush);
    if (format.hasProperty(QTextFormat::BackgroundBrush)) {
        const QBrush background = format.background();
        if (background.style() != Qt::NoBrush)
            diff.setProperty(QTextFormat::BackgroundBrush, format.property(QTextFormat::BackgroundBrush));
    }
    if (!diff.properties().isEmpty())
        emitCharFormatStyle(diff);

    html += QLatin1Char('"');
}

// Writes one paragraph, list item, preformatted block or rule. Lists have no step of their own in
// the walk: the list tag is opened before the first item and closed after the last one.
void QTextHtmlExporter::emitBlock(const QTextBlock& block)
{
    if (block.begin().atEnd()) {
        // An empty block right after a frame's start or end mark is that frame's own.
        int p = block.position();
        if (p > 0)
            --p;
        const QChar ch = doc->characterAt(p);
        // Qt marks the start and end of a frame with these two characters. For an empty block at
        // position 5 the character at 4 is tested, and if it is a mark the block is left out.
        if (ch == QChar(0xfdd0) || ch == QChar(0xfdd1))
            return;
    }

    html += QLatin1Char('\n');
    const QTextCharFormat oldDefaultCharFormat = defaultCharFormat;

    QTextList* list = block.textList();
    if (list) {
        // Only the first item opens the list, so the list's own properties are written once.
        if (list->item(0) == block) {
            const QTextListFormat format = list->format();
            switch (format.style()) {
            case QTextListFormat::ListDecimal:
                html += QLatin1String("<ol");
                break;
            case QTextListFormat::ListDisc:
                html += QLatin1String("<ul");
                break;
            case QTextListFormat::ListCircle:
                html += QLatin1String("<ul type=\"circle\"");
                break;
            case QTextListFormat::ListSquare:
                html += QLatin1String("<ul type=\"square\"");
                break;
            case QTextListFormat::ListLowerAlpha:
                html += QLatin1String("<ol type=\"a\"");
                break;
            case QTextListFormat::ListUpperAlpha:
                html += QLatin1String("<ol type=\"A\"");
                break;
            case QTextListFormat::ListLowerRoman:
                html += QLatin1String("<ol type=\"i\"");
                break;
            case QTextListFormat::ListUpperRoman:
                html += QLatin1String("<ol type=\"I\"");
                break;
            // Styles without a case here become a plain ul, which matches the closing tag chosen
            // by isOrderedList().
            default:
                html += QLatin1String("<ul");
                break;
            }
            // Zero margins cancel the spacing that browsers put around lists. The items state
            // their own margins.
            QString style = QStringLiteral("margin-top: 0px; margin-bottom: 0px; margin-left: 0px; margin-right: 0px;");
            if (format.hasProperty(QTextFormat::ListIndent)) {
                style += QLatin1String(" -qt-list-indent: ");
                style += QString::number(format.indent());
                style += QLatin1Char(';');
            }
            // Prefix and suffix go into a single-quoted CSS string within a double-quoted
            // attribute, so both kinds of quote are replaced by their CSS escapes, the hexadecimal
            // character codes 22 and 27.
            auto quoted = [](QString s) {
                s.replace(QLatin1Char('"'), QLatin1String("\\22"));
                s.replace(QLatin1Char('\''), QLatin1String("\\27"));
                return s;
            };
            if (format.hasProperty(QTextFormat::ListNumberPrefix)) {
                style += QLatin1String(" -qt-list-number-prefix: '");
                style += quoted(format.numberPrefix());
                style += QLatin1String("';");
            }
            // A full stop is the usual suffix and is not written.
            if (format.hasProperty(QTextFormat::ListNumberSuffix) && format.numberSuffix() != QLatin1String(".")) {
                style += QLatin1String(" -qt-list-number-suffix: '");
                style += quoted(format.numberSuffix());
                style += QLatin1String("';");
            }
            html += QLatin1String(" style=\"");
            html += style;
            html += QLatin1String("\">");
        }

        html += QLatin1String("<li");
        // The item carries the block's character format because the bullet or number is drawn with
        // it, not only the text.
        const QTextCharFormat blockCharFormat = formatDifference(defaultCharFormat, block.charFormat()).toCharFormat();
        if (!blockCharFormat.properties().isEmpty()) {
            html += QLatin1String(" style=\"");
            emitCharFormatStyle(blockCharFormat);
            html += QLatin1Char('"');
            // The text of the item now compares itself with the item's format and does not repeat
            // it.
            defaultCharFormat.merge(block.charFormat());
        }
    }

    const QTextBlockFormat blockFormat = block.blockFormat();
    // The presence of this property makes the block a horizontal rule, whatever its value. No text
    // is written for it.
    if (blockFormat.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        html += QLatin1String("<hr");
        const QTextLength width = blockFormat.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
        if (width.type() != QTextLength::VariableLength)
            emitTextLength("width", width);
        else
            html += QLatin1Char(' ');
        html += QLatin1String("/>");
        // This exit has to undo the list item's merge as well, or the format would carry over to
        // the following blocks.
        defaultCharFormat = oldDefaultCharFormat;
        return;
    }

    const bool pre = blockFormat.nonBreakableLines();
    if (pre) {
        // Within a list the pre becomes a child of the item, so the li tag has to be finished
        // first. Without pre the li is left open and receives the block attributes itself.
        if (list)
            html += QLatin1Char('>');
        html += QLatin1String("<pre");
    } else if (!list) {
        html += QLatin1String("<p");
    }

    emitBlockAttributes(block);

    html += QLatin1Char('>');
    // A paragraph without content would collapse in a browser, and the break gives it the height
    // of a line.
    if (block.begin().atEnd())
        html += QLatin1String("<br />");

    QTextBlock::Iterator it = block.begin();
    // The markers follow the clipboard convention for HTML, by which a reader takes what lies
    // between them. This one goes inside the first block, right before its text.
    if (fragmentMarkers && !it.atEnd() && block == doc->begin())
        html += QLatin1String("<!--StartFragment-->");

    for (; !it.atEnd(); ++it)
        emitFragment(it.fragment());

    // The last block is the one that ends at the character count. For the text ab the block starts
    // at 0 with length 3, separator included, and the count is 3.
    if (fragmentMarkers && block.position() + block.length() == doc->characterCount())
        html += QLatin1String("<!--EndFragment-->");

    if (pre)
        html += QLatin1String("</pre>");
    else if (list)
        html += QLatin1String("</li>");
    else
        html += QLatin1String("</p>");

    // The mirror of the opening above. A list with a single item opens and closes in the same
    // call.
    if (list && list->item(list->count() - 1) == block) {
        if (isOrderedList(list->format().style()))
            html += QLatin1String("</ol>");
        else
            html += QLatin1String("</ul>");
    }

    defaultCharFormat = oldDefaultCharFormat;
}

QString QTextHtmlExporter::findUrlForImage(const QTextDocument*, qint64, bool)
{
    // Images are not looked up among the document's resources.
    return QString();
}

// An image URL takes precedence over the brush. A solid brush becomes bgcolor, and other brushes
// end up without an attribute, as the URL lookup for textures returns an empty string.
void QTextHtmlExporter::emitBackgroundAttribute(const QTextFormat& format)
{
    if (format.hasProperty(QTextFormat::BackgroundImageUrl)) {
        emitAttribute("background", format.property(QTextFormat::BackgroundImageUrl).toString());
        return;
    }
    const QBrush brush = format.background();
    if (brush.style() == Qt::SolidPattern) {
        emitAttribute("bgcolor", colorValue(brush.color()));
    } else if (brush.style() == Qt::TexturePattern) {
        const QString url = findUrlForImage(doc, 0, true);
        if (!url.isEmpty())
            emitAttribute("background", url);
    }
}

// Writes a table with its cells, whose contents go back through emitFrame(), so tables can be
// nested. Border, spacing and padding are written only if set in the format.
void QTextHtmlExporter::emitTable(const QTextTable* table)
{
    const QTextTableFormat format = table->format();

    html += QLatin1String("\n<table");
    if (format.hasProperty(QTextFormat::FrameBorder))
        emitAttribute("border", number(format.border()));
    emitFrameStyle(format, TableFrame);
    emitAlignment(format.alignment());
    emitTextLength("width", format.width());
    if (format.hasProperty(QTextFormat::TableCellSpacing))
        emitAttribute("cellspacing", number(format.cellSpacing()));
    if (format.hasProperty(QTextFormat::TableCellPadding))
        emitAttribute("cellpadding", number(format.cellPadding()));
    emitBackgroundAttribute(format);
    html += QLatin1Char('>');

    const int rows = table->rows();
    const int columns = table->columns();

    QVector<QTextLength> columnWidths = format.columnWidthConstraints();
    // Constraints may be absent or fewer than the columns. The list is filled up with variable
    // lengths, for which emitTextLength() writes nothing, so the lookup by column below stays in
    // range.
    if (columnWidths.isEmpty())
        columnWidths.fill(QTextLength(), columns);
    if (columnWidths.size() < columns)
        columnWidths.resize(columns);
    // A column's width is stated once, on the first cell that covers just that column. A cell
    // spanning several columns cannot speak for one of them.
    QVector<bool> widthEmitted(columns, false);

    // Limiting the count to the rows that exist makes sure the thead opened here is also closed in
    // the loop.
    const int headerRows = qMin(format.headerRowCount(), rows);
    if (headerRows > 0)
        html += QLatin1String("<thead>");

    for (int row = 0; row < rows; ++row) {
        html += QLatin1String("\n<tr>");
        for (int col = 0; col < columns; ++col) {
            const QTextTableCell cell = table->cellAt(row, col);
            // A spanning cell is returned for all positions it covers and is written at its top
            // left one.
            if (cell.row() != row || cell.column() != col)
                continue;

            html += QLatin1String("\n<td");
            if (!widthEmitted[col] && cell.columnSpan() == 1) {
                emitTextLength("width", columnWidths.at(col));
                widthEmitted[col] = true;
            }
            if (cell.columnSpan() > 1)
                emitAttribute("colspan", QString::number(cell.columnSpan()));
            if (cell.rowSpan() > 1)
                emitAttribute("rowspan", QString::number(cell.rowSpan()));

            const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            emitBackgroundAttribute(cellFormat);

            // Saved for each cell, since the vertical alignment below is merged into the default
            // for the contents of this cell alone.
            const QTextCharFormat oldDefaultCharFormat = defaultCharFormat;
            const QTextCharFormat::VerticalAlignment valign = cellFormat.verticalAlignment();
            QString style;
            // Middle, top and bottom are neighbours in Qt's enum, so the range picks these three
            // and leaves out superscript and subscript, which have no meaning for a cell.
            if (valign >= QTextCharFormat::AlignMiddle && valign <= QTextCharFormat::AlignBottom) {
                style += QLatin1String(" vertical-align:");
                switch (valign) {
                case QTextCharFormat::AlignMiddle:
                    style += QLatin1String("middle");
                    break;
                case QTextCharFormat::AlignTop:
                    style += QLatin1String("top");
                    break;
                case QTextCharFormat::AlignBottom:
                    style += QLatin1String("bottom");
                    break;
                default:
                    break;
                }
                style += QLatin1Char(';');
                // With the alignment in the default format, the text in the cell does not state it
                // a second time.
                QTextCharFormat temp;
                temp.setVerticalAlignment(valign);
                defaultCharFormat.merge(temp);
            }
            if (cellFormat.hasProperty(QTextFormat::TableCellLeftPadding))
                style += QLatin1String(" padding-left:") + number(cellFormat.leftPadding()) + QLatin1Char(';');
            if (cellFormat.hasProperty(QTextFormat::TableCellRightPadding))
                style += QLatin1String(" padding-right:") + number(cellFormat.rightPadding()) + QLatin1Char(';');
            if (cellFormat.hasProperty(QTextFormat::TableCellTopPadding))
                style += QLatin1String(" padding-top:") + number(cellFormat.topPadding()) + QLatin1Char(';');
            if (cellFormat.hasProperty(QTextFormat::TableCellBottomPadding))
                style += QLatin1String(" padding-bottom:") + number(cellFormat.bottomPadding()) + QLatin1Char(';');
            if (!style.isEmpty())
                html += QLatin1String(" style=\"") + style + QLatin1Char('"');

            html += QLatin1Char('>');
            emitFrame(cell.begin());
            html += QLatin1String("</td>");
            defaultCharFormat = oldDefaultCharFormat;
        }
        html += QLatin1String("</tr>");
        if (headerRows > 0 && row == headerRows - 1)
            html += QLatin1String("</thead>");
    }
    html += QLatin1String("</table>");
}

// Walks the children of a frame or table cell and hands each to its emitter, which may call back
// here for nested content. The iterator is passed in because a cell has no frame of its own to
// start from.
void QTextHtmlExporter::emitFrame(const QTextFrame::Iterator& frameIt)
{
    if (!frameIt.atEnd()) {
        // A single empty block is what a blank cell or frame consists of and is left out. The root
        // frame is exempt, so a blank document still gets its paragraph.
        QTextFrame::Iterator next = frameIt;
        ++next;
        if (next.atEnd() && frameIt.currentFrame() == nullptr && frameIt.parentFrame() != doc->rootFrame()
            && frameIt.currentBlock().begin().atEnd())
            return;
    }
    for (QTextFrame::Iterator it = frameIt; !it.atEnd(); ++it) {
        if (QTextFrame* f = it.currentFrame()) {
            // Tables are frames too, so the cast has to be tried before the general case.
            if (QTextTable* table = qobject_cast<QTextTable*>(f))
                emitTable(table);
            else
                emitTextFrame(f);
        } else if (it.currentBlock().isValid()) {
            emitBlock(it.currentBlock());
        }
    }
}

// HTML of this kind has no element for a text frame, so it is written as a table with one cell. A
// frame without a parent is the root.
void QTextHtmlExporter::emitTextFrame(const QTextFrame* f)
{
    const FrameType frameType = f->parentFrame() ? TextFrame : RootFrame;

    html += QLatin1String("\n<table");
    const QTextFrameFormat format = f->frameFormat();
    if (format.hasProperty(QTextFormat::FrameBorder))
        emitAttribute("border", number(format.border()));
    emitFrameStyle(format, frameType);
    emitTextLength("width", format.width());
    emitTextLength("height", format.height());
    // The root's background belongs on the body tag and is not repeated here.
    if (frameType != RootFrame)
        emitBackgroundAttribute(format);
    html += QLatin1Char('>');
    // Keeps the frame's border on the table and off the single cell inside it.
    html += QLatin1String("\n<tr>\n<td style=\"border: none;\">");
    emitFrame(f->begin());
    html += QLatin1String("</td></tr></table>");
}

// Writes the style attribute of a table, text frame or root frame. The two latter are stored as
// tables as well, and the type entry tells them from real ones.
void QTextHtmlExporter::emitFrameStyle(const QTextFrameFormat& format, FrameType frameType)
{
    const QLatin1String styleAttribute(" style=\"");
    html += styleAttribute;
    // Taken after the attribute has been opened. If the length is unchanged at the end, nothing
    // was written and the opening is removed again.
    const int originalLength = html.length();

    if (frameType == TextFrame)
        html += QLatin1String("-qt-table-type: frame;");
    else if (frameType == RootFrame)
        html += QLatin1String("-qt-table-type: root;");

    const QTextFrameFormat defaultFormat;
    // The style attribute is already open here, so only the declaration is wanted.
    emitFloatStyle(format.position(), OmitStyleTag);
    emitPageBreakPolicy(format.pageBreakPolicy());

    if (format.borderBrush() != defaultFormat.borderBrush()) {
        html += QLatin1String(" border-color:");
        html += colorValue(format.borderBrush().color());
        html += QLatin1Char(';');
    }
    if (format.borderStyle() != defaultFormat.borderStyle())
        emitBorderStyle(format.borderStyle());

    // One margin property is enough for all four to be written. In Qt a side that is not set reads
    // as the common margin, so a common margin of 12 gives 12 on each side.
    if (format.hasProperty(QTextFormat::FrameMargin) || format.hasProperty(QTextFormat::FrameLeftMargin)
        || format.hasProperty(QTextFormat::FrameRightMargin) || format.hasProperty(QTextFormat::FrameTopMargin)
        || format.hasProperty(QTextFormat::FrameBottomMargin))
        emitMargins(number(format.topMargin()), number(format.bottomMargin()), number(format.leftMargin()),
                    number(format.rightMargin()));

    if (html.length() == originalLength)
        html.chop(styleAttribute.size());
    else
        html += QLatin1Char('"');
}

} // namespace gui
} // namespace tesyra
