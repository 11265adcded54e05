/*
 * Tests how the values of parsed CSS declarations are turned into fonts, lengths, colours,
 * brushes, borders and other types. Small helpers parse a text into declarations, which are then
 * read one at a time through Declaration or as a group through ValueExtractor. Readers may leave
 * their result in the cache inside the declaration's shared data, so many tests read the same
 * declaration twice, with another palette or font, or with a different reader first. The extractor
 * also keeps the font it has worked out, and fontState tells whether that has happened. Output
 * variables mostly start with marker values, which shows what a reader wrote and what it left
 * alone.
 */
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

#include "gui/richtext/cssvalues.h"

using namespace tesyra::gui::css;

namespace {

// Wraps the text in a rule for any element and returns the declarations of the first rule. The
// result of parse() is ignored, so text that yields no rule shows up as an empty list.
QVector<Declaration> declarationsOf(const QString& text)
{
    StyleSheet sheet;
    Parser(QStringLiteral("* { ") + text + QStringLiteral(" }")).parse(&sheet);
    return sheet.rules.isEmpty() ? QVector<Declaration>() : sheet.rules.first().declarations;
}

// Falls back to a default-constructed declaration, which lets a row with empty text test how
// readers treat a declaration without content.
Declaration declarationOf(const QString& text)
{
    const QVector<Declaration> declarations = declarationsOf(text);
    return declarations.isEmpty() ? Declaration() : declarations.first();
}

// The size is set in points, so pixelSize() reads -1 until a px size is applied; from then on it
// is the point size that reads -1.
QFont baseFont()
{
    QFont font(QStringLiteral("Base"));
    font.setPointSizeF(10);
    return font;
}

// The font properties the extraction may change, as one text.
QString describeFont(const QFont& font, int adjustment)
{
    // Each arg() fills the lowest placeholder still open, so the calls have to follow the
    // numbering. font() edits this text by its key=value pairs, so a new field needs a key of its
    // own and a space on either side.
    return QStringLiteral(
               "style=%1 weight=%2 pt=%3 px=%4 family=%5 word=%6 letter=%7/%8 u=%9 o=%10 s=%11 caps=%12 adj=%13")
        .arg(int(font.style()))
        .arg(font.weight())
        .arg(font.pointSizeF())
        .arg(font.pixelSize())
        .arg(font.family())
        .arg(font.wordSpacing())
        .arg(font.letterSpacing())
        .arg(int(font.letterSpacingType()))
        .arg(int(font.underline()))
        .arg(int(font.overline()))
        .arg(int(font.strikeOut()))
        .arg(int(font.capitalization()))
        .arg(adjustment);
}

} // namespace

// Uses real font metrics and palettes, so expected pixel values are computed from QFontMetrics in
// the tests instead of being written as fixed numbers.
class TestCssValues : public QObject
{
    Q_OBJECT

private slots:
    // The found column tells whether a font property was present at all, not whether its value was
    // usable. That is why several rows expect true with an empty list of changes.
    void font_data()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("changes"); // "key=value" pairs that differ from the base font

        QTest::newRow("colour is no font property") << "COLOR: red" << false << "";
        QTest::newRow("Letter-Spacing unknown") << "Letter-Spacing: 2px" << false << "";
        // The part after the slash is the spacing type; 1 is QFont::AbsoluteSpacing.
        QTest::newRow("letter-spacing") << "letter-spacing: 2px" << true << "letter=2/1";
        QTest::newRow("word-spacing pt") << "word-spacing: 1.5pt" << true << "word=1.5";
        QTest::newRow("word-spacing fractional px") << "word-spacing: 1.5px" << true << "word=1.5";
        QTest::newRow("letter-spacing fractional px") << "letter-spacing: 0.5px" << true << "letter=0.5/1";
        // em is not taken for spacing: the property counts as found, but the font keeps its old
        // value.
        QTest::newRow("word-spacing em") << "word-spacing: 2em" << true << "";
        QTest::newRow("word-spacing number") << "word-spacing: 2" << true << "";
        QTest::newRow("letter-spacing PX") << "letter-spacing: 3PX" << true << "letter=3/1";
        QTest::newRow("shorthand") << "font: italic bold 12pt Times, serif" << true
                                   << "style=1 weight=75 pt=12 family=Times,serif adj=-255";
        QTest::newRow("family with space") << "font-family: Comic Sans" << true << "family=Comic Sans";
        QTest::newRow("quoted family") << "font-family: 'Comic Sans', serif" << true << "family=Comic Sans,serif";
        // The shorthand resets what the earlier longhands set, so italic and bold are gone and
        // only the size differs from the base font.
        QTest::newRow("shorthand pixels")
            << "font-style: italic; font-weight: bold; font: 12px" << true << "pt=-1 px=12 adj=-255";
        QTest::newRow("weight 700") << "font-weight: 700" << true << "weight=87";
        // Weights end at 99, so 1000 is held there.
        QTest::newRow("weight 1000") << "font-weight: 1000" << true << "weight=99";
        QTest::newRow("weight bold") << "font-weight: bold" << true << "weight=75";
        QTest::newRow("weight word") << "font-weight: heavy" << true << "";
        // A size keyword leaves the point size alone and is reported as a step through the
        // adjustment: small is -1, large is 1 and xx-large is 3.
        QTest::newRow("size keyword") << "font-size: large" << true << "adj=1";
        QTest::newRow("size xx-small keyword") << "font-size: xx-large" << true << "adj=3";
        QTest::newRow("size cm") << "font-size: 10cm" << true << "";
        QTest::newRow("size pt") << "font-size: 13.5pt" << true << "pt=13.5";
        QTest::newRow("size px") << "font-size: 20px" << true << "pt=-1 px=20";
        // A font size in px has to be a whole number, unlike the spacings above, which accept
        // 0.5px and 1.5px.
        QTest::newRow("size fractional px") << "font-size: 20.5px" << true << "";
        QTest::newRow("family of known value") << "font-family: bold" << true << "family=12";
        QTest::newRow("style oblique") << "font-style: oblique" << true << "style=2";
        QTest::newRow("decorations") << "text-decoration: underline overline line-through" << true << "u=1 o=1 s=1";
        // The second declaration clears the underline set by the first, so nothing differs from
        // the base font.
        QTest::newRow("decoration none") << "text-decoration: underline; text-decoration: none" << true << "";
        QTest::newRow("small caps") << "font-variant: small-caps" << true << "caps=3";
        QTest::newRow("uppercase") << "text-transform: uppercase" << true << "caps=1";
        QTest::newRow("later wins") << "font-weight: bold; font-weight: normal" << true << "";
        QTest::newRow("shorthand size keyword") << "font: bold small serif" << true << "weight=75 family=serif adj=-1";
    }

    void font()
    {
        QFETCH(QString, css);
        QFETCH(bool, found);
        QFETCH(QString, changes);
        const QString before = describeFont(baseFont(), -255);
        // Starts as the description of the unchanged font, and the row's changes are then written
        // over it. Any property a row does not mention is thereby required to keep its base value.
        QString expected = before;
        for (const QString& change : changes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // "family=Comic Sans" is split into "family=Comic" and "Sans". The first piece
            // replaces the family, and the second has no equals sign and is appended to it with a
            // space.
            if (!change.contains(QLatin1Char('='))) {
                // a family with a space: glue it to the previous key
                expected.replace(QRegularExpression(QStringLiteral("(family=[^ ]*)")), QStringLiteral("\\1 ") + change);
                continue;
            }
            const QString key = change.section(QLatin1Char('='), 0, 0);
            // The word boundary keeps short keys apart from longer ones: without it, "s=" would
            // also match the end of "caps=". The pattern stops at the next space, which works
            // because the base family name has none.
            expected.replace(QRegularExpression(QStringLiteral("\\b%1=[^ ]*").arg(key)), change);
        }
        ValueExtractor extractor(declarationsOf(css));
        QFont font = baseFont();
        // A start value outside the keyword steps, so a row without adj also checks that the
        // adjustment was left as passed in.
        int adjustment = -255;
        QCOMPARE(extractor.extractFont(&font, &adjustment), found);
        QCOMPARE(describeFont(font, adjustment), expected);
        // The state is 1 when a font property was found and 2 when the declarations were searched
        // without finding one.
        QCOMPARE(extractor.fontState, found ? 1 : 2);

        // A second extraction hands out the stored result.
        QFont again;
        // The font and the 7 differ from the first call's input, so the comparison holds only if
        // the stored font and adjustment overwrite both, even where nothing was found.
        int againAdjustment = 7;
        QCOMPARE(extractor.extractFont(&again, &againAdjustment), found);
        QCOMPARE(describeFont(again, againAdjustment), expected);
    }

    // Sides are listed as top, right, bottom, left. The test starts each side at -1, so -1 in a
    // row means that no declaration wrote to it.
    void box_data()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<QVector<int>>("margins");
        QTest::addColumn<QVector<int>>("paddings");
        // One em is the height of the font in use, here the default font, because these rows set
        // no font property.
        const int height = QFontMetrics(QFont()).height();
        QTest::newRow("two") << "margin: 1px 2px" << QVector<int> { 1, 2, 1, 2 } << QVector<int> { -1, -1, -1, -1 };
        // With three values the left side takes the one given for the right, hence 1, 2, 3, 2.
        QTest::newRow("three") << "margin: 1px 2px 3px" << QVector<int> { 1, 2, 3, 2 }
                               << QVector<int> { -1, -1, -1, -1 };
        QTest::newRow("four") << "padding: 1px 2px 3px 4px" << QVector<int> { -1, -1, -1, -1 }
                              << QVector<int> { 1, 2, 3, 4 };
        // A number without a unit is taken as pixels.
        QTest::newRow("one") << "padding: 5" << QVector<int> { -1, -1, -1, -1 } << QVector<int> { 5, 5, 5, 5 };
        QTest::newRow("em") << "margin: 2em" << QVector<int>(4, 2 * height) << QVector<int> { -1, -1, -1, -1 };
        // Points are not converted. The sides become 0 instead of staying at -1, because the
        // property itself was recognised.
        QTest::newRow("points") << "margin: 12pt" << QVector<int> { 0, 0, 0, 0 } << QVector<int> { -1, -1, -1, -1 };
        QTest::newRow("percent") << "margin: 50%" << QVector<int> { 50, 50, 50, 50 } << QVector<int> { -1, -1, -1, -1 };
        QTest::newRow("sides") << "margin-top: 1px; margin-right: 2px; margin-bottom: 3px; margin-left: 4px;"
                                  " padding-left: 9px"
                               << QVector<int> { 1, 2, 3, 4 } << QVector<int> { -1, -1, -1, 9 };
        QTest::newRow("later wins") << "margin: 1px; margin-left: 7px" << QVector<int> { 1, 1, 1, 7 }
                                    << QVector<int> { -1, -1, -1, -1 };
        // Lengths are rounded to whole pixels, so 1.5 becomes 2.
        QTest::newRow("fraction rounds") << "margin-top: 1.5px" << QVector<int> { 2, -1, -1, -1 }
                                         << QVector<int> { -1, -1, -1, -1 };
    }

    void box()
    {
        QFETCH(QString, css);
        QFETCH(QVector<int>, margins);
        QFETCH(QVector<int>, paddings);
        ValueExtractor extractor(declarationsOf(css));
        int m[4] = { -1, -1, -1, -1 };
        int p[4] = { -1, -1, -1, -1 };
        QVERIFY(extractor.extractBox(m, p));
        QCOMPARE(QVector<int>(m, m + 4), margins);
        QCOMPARE(QVector<int>(p, p + 4), paddings);
        // Any value but 0 means the font has been looked up, which the box reader does so that em
        // and ex can be resolved.
        QVERIFY(extractor.fontState != 0);
    }

    // The em margin stands before the font size, yet it is measured with the 30px font. The font
    // is taken from the complete declaration list before any length is converted.
    void boxUsesOwnFont()
    {
        ValueExtractor extractor(declarationsOf(QStringLiteral("margin-left: 1em; font-size: 30px; spacing: 2ex")));
        int m[4] = { 0, 0, 0, 0 };
        int p[4] = { 0, 0, 0, 0 };
        int spacing = -1;
        QVERIFY(extractor.extractBox(m, p, &spacing));
        QFont font;
        font.setPixelSize(30);
        QCOMPARE(m[3], QFontMetrics(font).height());
        // ex is multiplied by the x-height first and rounded afterwards; rounding the x-height
        // first could give another result.
        QCOMPARE(spacing, qRound(2.0 * QFontMetrics(font).xHeight()));
        QCOMPARE(extractor.fontState, 1);
        // May stay unset, because the check is on the return value alone and the array is not
        // read.
        int none[4];
        QVERIFY(!ValueExtractor(declarationsOf(QStringLiteral("color: red"))).extractBox(none, none));
    }

    // The same output arrays go through several extractors in turn, so what an earlier call left
    // in them is the starting point for the next.
    void borders()
    {
        int widths[4] = { -1, -1, -1, -1 };
        QBrush brushes[4];
        BorderStyle styles[4] = {};
        QSize radii[4];
        ValueExtractor solid(declarationsOf(QStringLiteral("border: 2px solid red")));
        QVERIFY(solid.extractBorder(widths, brushes, styles, radii));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(widths[i], 2);
            QCOMPARE(styles[i], BorderStyle::Solid);
            QCOMPARE(brushes[i].color(), QColor(Qt::red));
        }
        // The arrays still hold width 2 and Solid from the call before. The shorthand writes the
        // parts it does not name as well, so the width goes to 0 and the style to None.
        ValueExtractor colourOnly(declarationsOf(QStringLiteral("border: red")));
        QVERIFY(colourOnly.extractBorder(widths, brushes, styles, radii));
        QCOMPARE(widths[1], 0);
        QCOMPARE(styles[1], BorderStyle::None);
        QCOMPARE(brushes[1].color(), QColor(Qt::red));

        // Later declarations override single sides of earlier ones. The style pair gives top and
        // bottom dotted, right and left dashed; border-top then turns the top into a double blue
        // line of 3 pixels, and the right width becomes 4.
        ValueExtractor sides(declarationsOf(
            QStringLiteral("border-style: dotted dashed; border-top: 3px double blue; border-left-color: green;"
                           " border-right-width: 4px; border-radius: 3px 4px; border-bottom-left-radius: 5px")));
        QVERIFY(sides.extractBorder(widths, brushes, styles, radii));
        QCOMPARE(styles[0], BorderStyle::Double);
        QCOMPARE(styles[1], BorderStyle::Dashed);
        QCOMPARE(styles[2], BorderStyle::Dotted);
        QCOMPARE(styles[3], BorderStyle::Dashed);
        QCOMPARE(widths[0], 3);
        QCOMPARE(widths[1], 4);
        QCOMPARE(brushes[0].color(), QColor(Qt::blue));
        QCOMPARE(brushes[3].color(), QColor("green"));
        // Two values are the horizontal and the vertical radius of a corner, and they apply to
        // each corner the shorthand covers.
        QCOMPARE(radii[0], QSize(3, 4));
        // Corners are not stored clockwise as sides are: index 2 is bottom left. A single value
        // fills both directions.
        QCOMPARE(radii[2], QSize(5, 5));

        // The shorthand's reading is cached and gives the same answer again.
        const QVector<Declaration> declarations = declarationsOf(QStringLiteral("border-bottom: 1px groove #00f"));
        // Each pass builds a new extractor over the same declarations, so the second can answer
        // from what the first stored in their shared data.
        for (int pass = 0; pass < 2; ++pass) {
            ValueExtractor extractor(declarations);
            QVERIFY(extractor.extractBorder(widths, brushes, styles, radii));
            QCOMPARE(widths[2], 1);
            QCOMPARE(styles[2], BorderStyle::Groove);
            QCOMPARE(brushes[2].color(), QColor(Qt::blue));
            // The whole shorthand is cached as one BorderData value, not as separate width, style
            // and colour.
            QCOMPARE(declarations.first().d->cache.userType(), qMetaTypeId<BorderData>());
        }
    }

    void outline()
    {
        int widths[4] = {};
        QBrush brushes[4];
        BorderStyle styles[4] = {};
        QSize radii[4];
        int offsets[4] = {};
        // A pair of offsets is spread like a pair of margins: 2 for top and bottom, 3 for right
        // and left. The corner longhand then replaces one radius of the four.
        ValueExtractor extractor(declarationsOf(QStringLiteral(
            "outline: 1px dotted red; outline-offset: 2px 3px; outline-radius: 4px; outline-top-right-radius: 6px")));
        QVERIFY(extractor.extractOutline(widths, brushes, styles, radii, offsets));
        QCOMPARE(widths[0], 1);
        QCOMPARE(styles[2], BorderStyle::Dotted);
        QCOMPARE(brushes[1].color(), QColor(Qt::red));
        QCOMPARE(offsets[0], 2);
        QCOMPARE(offsets[3], 3);
        QCOMPARE(radii[0], QSize(4, 4));
        QCOMPARE(radii[1], QSize(6, 6));
    }

    // The output variables are reused from one extractor to the next, so a value left over from an
    // earlier case must be overwritten for the later checks to hold.
    void background()
    {
        QBrush brush;
        QString image;
        Repeat repeat = Repeat::Unknown;
        Qt::Alignment alignment;
        Origin origin = Origin::Unknown;
        Attachment attachment = Attachment::Unknown;
        Origin clip = Origin::Unknown;
        ValueExtractor shorthand(declarationsOf(QStringLiteral("background: url(a.png) no-repeat center")));
        QVERIFY(shorthand.extractBackground(&brush, &image, &repeat, &alignment, &origin, &attachment, &clip));
        QCOMPARE(image, QStringLiteral("a.png"));
        QCOMPARE(repeat, Repeat::NoRepeat);
        // 132 is Qt::AlignCenter, 4 for the horizontal and 128 for the vertical centre.
        QCOMPARE(int(alignment), 132);
        // The shorthand names no colour, so the brush is left without a pattern.
        QCOMPARE(brush.style(), Qt::NoBrush);
        QCOMPARE(shorthand.fontState, 0); // the font is not extracted for backgrounds

        // "none" resets the image, the repeat mode and the position that the previous case had
        // set, giving an empty image, repetition in both directions and the top left corner.
        ValueExtractor none(declarationsOf(QStringLiteral("background: none")));
        QVERIFY(none.extractBackground(&brush, &image, &repeat, &alignment, &origin, &attachment, &clip));
        QVERIFY(image.isEmpty());
        QCOMPARE(repeat, Repeat::RepeatXY);
        QCOMPARE(alignment, Qt::AlignLeft | Qt::AlignTop);

        ValueExtractor colour(declarationsOf(QStringLiteral("background: #ff0000 repeat-y left bottom")));
        QVERIFY(colour.extractBackground(&brush, &image, &repeat, &alignment, &origin, &attachment, &clip));
        QCOMPARE(brush.color(), QColor(Qt::red));
        QCOMPARE(repeat, Repeat::RepeatY);
        QCOMPARE(alignment, Qt::AlignLeft | Qt::AlignBottom);

        ValueExtractor role(declarationsOf(QStringLiteral("background-color: palette(highlight)")));
        QVERIFY(role.extractBackground(&brush, &image, &repeat, &alignment, &origin, &attachment, &clip));
        QCOMPARE(brush.color(), QPalette().color(QPalette::Highlight));

        ValueExtractor longhands(declarationsOf(
            QStringLiteral("background-image: url(b.png); background-repeat: repeat-x; background-position: top;"
                           " background-origin: content; background-attachment: fixed; background-clip: border;"
                           " background-color: blue")));
        QVERIFY(longhands.extractBackground(&brush, &image, &repeat, &alignment, &origin, &attachment, &clip));
        QCOMPARE(image, QStringLiteral("b.png"));
        QCOMPARE(repeat, Repeat::RepeatX);
        // One keyword fixes its own axis, and the other axis is centred.
        QCOMPARE(alignment, Qt::AlignTop | Qt::AlignHCenter);
        QCOMPARE(origin, Origin::Content);
        QCOMPARE(attachment, Attachment::Fixed);
        QCOMPARE(clip, Origin::Border);
        QCOMPARE(brush.color(), QColor(Qt::blue));

        // Declarations without any background property make the call return false.
        ValueExtractor nothing(declarationsOf(QStringLiteral("color: red")));
        QVERIFY(!nothing.extractBackground(&brush, &image, &repeat, &alignment, &origin, &attachment, &clip));
    }

    // An invalid QColor in the second column means that the value cannot be read as a colour.
    void colors_data()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<QColor>("color");
        QTest::newRow("named") << "color: red" << QColor(Qt::red);
        QTest::newRow("named string") << "color: 'blue'" << QColor(Qt::blue);
        QTest::newRow("hash") << "color: #00ff00" << QColor(Qt::green);
        QTest::newRow("short hash") << "color: #f00" << QColor(Qt::red);
        QTest::newRow("transparent") << "color: transparent" << QColor(Qt::transparent);
        // A fractional alpha is scaled to 255 and cut off: 0.5 * 255 = 127.5 gives 127.
        QTest::newRow("rgba half") << "color: rgba(255, 0, 0, 0.5)" << QColor(255, 0, 0, 127);
        QTest::newRow("rgba one") << "color: rgba(1, 2, 3, 1)" << QColor(1, 2, 3, 255);
        // In rgb() a fourth component is taken as it stands, from 0 to 255, whereas an alpha of 1
        // in rgba() in the row above means fully opaque.
        QTest::newRow("rgb with alpha") << "color: rgb(1, 2, 3, 4)" << QColor(1, 2, 3, 4);
        QTest::newRow("percentages") << "color: rgb(100%, 0%, 0%)" << QColor(255, 0, 0);
        QTest::newRow("too few") << "color: rgb(1, 2)" << QColor();
        QTest::newRow("words") << "color: rgb(a, b, c)" << QColor();
        // A component above 255 makes the whole colour invalid; it is not clamped.
        QTest::newRow("out of range") << "color: rgb(300, 0, 0)" << QColor();
        QTest::newRow("hsv") << "color: hsv(120, 255, 255)" << QColor::fromHsv(120, 255, 255);
        // Role names are matched without regard to case, and the next row allows spaces inside the
        // parentheses.
        QTest::newRow("palette") << "color: palette(HIGHLIGHT)" << QPalette().color(QPalette::Highlight);
        QTest::newRow("palette base") << "color: palette( base )" << QPalette().color(QPalette::Base);
        // bold is a keyword the parser knows, but it names no palette role, so being a known value
        // is not enough.
        QTest::newRow("palette not a role") << "color: palette(bold)" << QColor();
        QTest::newRow("unknown name") << "color: nosuchcolour" << QColor();
        QTest::newRow("length") << "color: 12px" << QColor();
        QTest::newRow("other known value") << "color: bold" << QColor();
        QTest::newRow("two values") << "color: red blue" << QColor();
        QTest::newRow("nested function") << "color: rgb(rgb(1, 2, 3), 2, 3)" << QColor();
    }

    void colors()
    {
        QFETCH(QString, css);
        QFETCH(QColor, color);
        const Declaration declaration = declarationOf(css);
        QCOMPARE(declaration.colorValue(), color);
        QCOMPARE(declaration.colorValue(), color); // from the cache
        // The brush is read from the declaration whose cache the colour reader has just used, so
        // this also checks that the two readers agree. For an invalid colour there is no brush
        // colour worth comparing.
        if (color.isValid()) {
            QCOMPARE(declaration.brushValue().color(), color);
        }
    }

    void colorRolesResolvePerPalette()
    {
        const Declaration declaration = declarationOf(QStringLiteral("color: palette(highlight)"));
        QPalette red;
        red.setColor(QPalette::Highlight, Qt::red);
        QPalette blue;
        blue.setColor(QPalette::Highlight, Qt::blue);
        QCOMPARE(declaration.colorValue(red), QColor(Qt::red));
        // The cache holds the number of the role, not the resolved colour; otherwise the read with
        // the blue palette below would still return red.
        QCOMPARE(declaration.d->cache.toInt(), int(QPalette::Highlight));
        QCOMPARE(declaration.colorValue(blue), QColor(Qt::blue));
        QCOMPARE(declaration.brushValue(blue).color(), QColor(Qt::blue));

        QColor four[4];
        // With two values the second goes to the right and left sides. The red palette resolves it
        // to red, so the checked slots are equal.
        declarationOf(QStringLiteral("border-color: red palette(highlight)")).colorValues(four, red);
        QCOMPARE(four[0], QColor(Qt::red));
        QCOMPARE(four[1], QColor(Qt::red));
        QCOMPARE(four[3], QColor(Qt::red));
        // Three values put green on top, the role on the right and left, and blue at the bottom.
        const Declaration brushes = declarationOf(QStringLiteral("border-color: green palette(highlight) blue"));
        QBrush b[4];
        brushes.brushValues(b, blue);
        QCOMPARE(b[1].color(), QColor(Qt::blue));
        QCOMPARE(b[3].color(), QColor(Qt::blue));
        // A second read with another palette may change the role's slots only; green and blue were
        // fixed colours from the start.
        brushes.brushValues(b, red);
        QCOMPARE(b[0].color(), QColor("green"));
        QCOMPARE(b[1].color(), QColor(Qt::red));
        QCOMPARE(b[2].color(), QColor(Qt::blue));
    }

    void gradients()
    {
        const Declaration linear = declarationOf(
            QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 red, stop:1 blue)"));
        const QBrush brush = linear.brushValue();
        QCOMPARE(brush.style(), Qt::LinearGradientPattern);
        // The cast relies on the style check just above, which leaves the test on a mismatch. The
        // pointer belongs to the brush, so the brush has to outlive it.
        const QLinearGradient* gradient = static_cast<const QLinearGradient*>(brush.gradient());
        // Coordinates run from 0 to 1 across the painted object, so the points below are fractions
        // and not pixels.
        QCOMPARE(gradient->coordinateMode(), QGradient::ObjectBoundingMode);
        QCOMPARE(gradient->start(), QPointF(0, 0));
        QCOMPARE(gradient->finalStop(), QPointF(1, 0));
        QCOMPARE(gradient->stops().count(), 2);
        QCOMPARE(gradient->stops().at(1).second, QColor(Qt::blue));
        // Both stops have fixed colours, so the finished brush can be cached and reused with any
        // palette.
        QCOMPARE(linear.d->cache.userType(), int(QMetaType::QBrush));

        // The function name is matched without regard to case, and the property name plays no part
        // in reading a brush.
        const QBrush radial = declarationOf(QStringLiteral("x: QRadialGradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.2, "
                                                           "fy: 0.3, spread: reflect, stop: 0 white)"))
                                  .brushValue();
        QCOMPARE(radial.style(), Qt::RadialGradientPattern);
        QCOMPARE(radial.gradient()->spread(), QGradient::ReflectSpread);
        QCOMPARE(static_cast<const QRadialGradient*>(radial.gradient())->focalPoint(), QPointF(0.2, 0.3));

        const QBrush conical = declarationOf(QStringLiteral("x: qconicalgradient(cx: 1, angle: 90)")).brushValue();
        QCOMPARE(conical.style(), Qt::ConicalGradientPattern);
        QCOMPARE(static_cast<const QConicalGradient*>(conical.gradient())->angle(), 90.0);

        // The four malformed or unknown functions here each give a brush without a pattern: no
        // gradient type, an argument without a colon, a stop without a colour, and a name that is
        // no gradient.
        QCOMPARE(declarationOf(QStringLiteral("x: qgradient(stop: 0 red)")).brushValue().style(), Qt::NoBrush);
        QCOMPARE(declarationOf(QStringLiteral("x: qlineargradient(x1 0)")).brushValue().style(), Qt::NoBrush);
        QCOMPARE(declarationOf(QStringLiteral("x: qlineargradient(stop: 0)")).brushValue().style(), Qt::NoBrush);
        QCOMPARE(declarationOf(QStringLiteral("x: somefunction(1)")).brushValue().style(), Qt::NoBrush);

        // Stops coloured by a palette role are resolved on every read.
        const Declaration themed =
            declarationOf(QStringLiteral("x: qlineargradient(x2: 1, stop: 0 palette(highlight), stop: 1 white)"));
        QPalette red;
        red.setColor(QPalette::Highlight, Qt::red);
        QCOMPARE(themed.brushValue(red).gradient()->stops().first().second, QColor(Qt::red));
        // Nothing may be cached for this gradient. A stored brush would carry the red stop into
        // the read with the blue palette below.
        QVERIFY(!themed.d->cache.isValid());
        QPalette blue;
        blue.setColor(QPalette::Highlight, Qt::blue);
        QCOMPARE(themed.brushValue(blue).gradient()->stops().first().second, QColor(Qt::blue));
    }

    // A single keyword settles one axis and the other is centred vertically or horizontally.
    void alignment_data()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<int>("alignment");
        QTest::newRow("center") << "text-align: center" << int(Qt::AlignCenter);
        QTest::newRow("right") << "text-align: right" << int(Qt::AlignRight | Qt::AlignVCenter);
        QTest::newRow("left") << "text-align: left" << int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("top") << "text-align: top" << int(Qt::AlignTop | Qt::AlignHCenter);
        // Here center stands for the axis that the other word leaves open: left is horizontal, so
        // center becomes vertical.
        QTest::newRow("center left") << "x: center left" << int(Qt::AlignVCenter | Qt::AlignLeft);
        QTest::newRow("bottom right") << "x: bottom right" << int(Qt::AlignBottom | Qt::AlignRight);
        QTest::newRow("center center") << "x: center center" << int(Qt::AlignCenter);
        // More than two values are not interpreted, and the result is the same as for a
        // declaration without a value.
        QTest::newRow("three values") << "x: top left center" << int(Qt::AlignLeft | Qt::AlignTop);
        // Empty text makes declarationOf() return a default declaration, which reads as the top
        // left corner.
        QTest::newRow("no value") << "" << int(Qt::AlignLeft | Qt::AlignTop);
    }

    void alignment()
    {
        QFETCH(QString, css);
        QFETCH(int, alignment);
        QCOMPARE(int(declarationOf(css).alignmentValue()), alignment);
    }

    // Offsets, alignments and sizes are read by two extractor calls. The numbers in each group
    // differ, so a mix-up between two outputs would show.
    void position()
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        Origin origin = Origin::Unknown;
        Qt::Alignment position;
        PositionMode mode = PositionMode::Unknown;
        Qt::Alignment textAlignment;
        ValueExtractor extractor(
            declarationsOf(QStringLiteral("left: 1px; top: 2px; right: 3px; bottom: 4px; subcontrol-origin: margin;"
                                          " subcontrol-position: bottom; position: absolute; text-align: center")));
        QVERIFY(extractor.extractPosition(&left, &top, &right, &bottom, &origin, &position, &mode, &textAlignment));
        QCOMPARE(QVector<int>({ left, top, right, bottom }), QVector<int>({ 1, 2, 3, 4 }));
        QCOMPARE(origin, Origin::Margin);
        // subcontrol-position follows the one-keyword rule as well: bottom, centred horizontally.
        QCOMPARE(position, Qt::AlignBottom | Qt::AlignHCenter);
        QCOMPARE(mode, PositionMode::Absolute);
        QCOMPARE(textAlignment, Qt::AlignCenter);

        int w = 0, h = 0, minW = 0, minH = 0, maxW = 0, maxH = 0;
        // The height has no unit and still reads as 20 pixels.
        ValueExtractor geometry(declarationsOf(QStringLiteral(
            "width: 10px; height: 20; min-width: 1px; min-height: 2px; max-width: 30px; max-height: 40px")));
        QVERIFY(geometry.extractGeometry(&w, &h, &minW, &minH, &maxW, &maxH));
        QCOMPARE(QVector<int>({ w, h, minW, minH, maxW, maxH }), QVector<int>({ 10, 20, 1, 2, 30, 40 }));
    }

    void paletteAndFeatures()
    {
        QBrush fg, sfg, sbg, abg;
        ValueExtractor extractor(declarationsOf(
            QStringLiteral("color: red; selection-color: blue; selection-background-color: green;"
                           " alternate-background-color: palette(base); -qt-style-features: background-color;"
                           " -qt-style-features: background-color background-gradient")));
        QVERIFY(extractor.extractPalette(&fg, &sfg, &sbg, &abg));
        QCOMPARE(fg.color(), QColor(Qt::red));
        QCOMPARE(sfg.color(), QColor(Qt::blue));
        QCOMPARE(sbg.color(), QColor("green"));
        // The extractor was given no palette, so the role is compared with the one from a default
        // QPalette.
        QCOMPARE(abg.color(), QPalette().color(QPalette::Base));
        // Features are combined as bit flags, so the list of two names gives both bits.
        QCOMPARE(extractor.extractStyleFeatures(), int(StyleFeatureBackgroundColor | StyleFeatureBackgroundGradient));
        // Without a features declaration the answer is 0, meaning no flag set.
        QCOMPARE(ValueExtractor(declarationsOf(QStringLiteral("color: red"))).extractStyleFeatures(), 0);
    }

    // The numeric readers return false when the value does not fit, while the readers for
    // keywords, sizes and rectangles signal it through a default or an Unknown result.
    void singleReaders()
    {
        int i = 0;
        qreal r = 0;
        QVERIFY(declarationOf(QStringLiteral("-qt-user-state: 3")).intValue(&i));
        QCOMPARE(i, 3);
        // The unit is compared without regard to case and removed before the number is read.
        QVERIFY(declarationOf(QStringLiteral("x: 12PX")).intValue(&i, "px"));
        QCOMPARE(i, 12);
        // When a unit is asked for, another unit or a bare number is refused instead of being
        // converted.
        QVERIFY(!declarationOf(QStringLiteral("x: 12pt")).intValue(&i, "px"));
        QVERIFY(!declarationOf(QStringLiteral("x: 12")).intValue(&i, "px"));
        QVERIFY(!declarationOf(QStringLiteral("x: 1.5")).intValue(&i));
        QVERIFY(!declarationOf(QStringLiteral("x: 1 2")).intValue(&i));
        // Still the 12 from the earlier successful read: the refused reads in between must not
        // write to the output.
        QCOMPARE(i, 12);
        QVERIFY(declarationOf(QStringLiteral("text-indent: 10.5px")).realValue(&r, "px"));
        QCOMPARE(r, 10.5);
        QVERIFY(declarationOf(QStringLiteral("x: 1.5")).realValue(&r));
        QCOMPARE(r, 1.5);
        QVERIFY(!declarationOf(QStringLiteral("x: bold")).realValue(&r));

        QCOMPARE(declarationOf(QStringLiteral("x: 3px 4px")).sizeValue(), QSize(3, 4));
        // A single length serves as both width and height.
        QCOMPARE(declarationOf(QStringLiteral("x: 3px")).sizeValue(), QSize(3, 3));
        QCOMPARE(declarationOf(QStringLiteral("x: 3pt")).sizeValue(), QSize(0, 0));

        // Extra spaces between the numbers are accepted, but the function name is case-sensitive
        // and exactly four numbers are needed. Otherwise the result is a null rectangle.
        QCOMPARE(declarationOf(QStringLiteral("x: rect(1 2  3 4)")).rectValue(), QRect(1, 2, 3, 4));
        QCOMPARE(declarationOf(QStringLiteral("x: Rect(1 2 3 4)")).rectValue(), QRect());
        QCOMPARE(declarationOf(QStringLiteral("x: rect(1 2 3)")).rectValue(), QRect());

        QCOMPARE(declarationOf(QStringLiteral("border-style: groove")).styleValue(), BorderStyle::Groove);
        QCOMPARE(declarationOf(QStringLiteral("border-style: native")).styleValue(), BorderStyle::Native);
        QCOMPARE(declarationOf(QStringLiteral("border-style: wavy")).styleValue(), BorderStyle::Unknown);
        // A single unknown word gives Unknown, while more than one value gives None to the reader
        // for a single style.
        QCOMPARE(declarationOf(QStringLiteral("border-style: solid dotted")).styleValue(), BorderStyle::None);
        BorderStyle styles[4];
        declarationOf(QStringLiteral("border-style: inset outset ridge")).styleValues(styles);
        // Three values leave the left side to the second one, as with margins.
        QCOMPARE(styles[3], BorderStyle::Outset);
        QCOMPARE(styles[2], BorderStyle::Ridge);
        // A declaration without content still writes to the array, replacing the styles of the
        // line before with None.
        Declaration().styleValues(styles);
        QCOMPARE(styles[0], BorderStyle::None);

        QCOMPARE(declarationOf(QStringLiteral("x: fixed")).attachmentValue(), Attachment::Fixed);
        QCOMPARE(declarationOf(QStringLiteral("x: padding")).originValue(), Origin::Padding);
        QCOMPARE(declarationOf(QStringLiteral("x: relative")).positionValue(), PositionMode::Relative);
        QCOMPARE(declarationOf(QStringLiteral("x: repeat-xy")).repeatValue(), Repeat::RepeatXY);
        QCOMPARE(declarationOf(QStringLiteral("x: sideways")).repeatValue(), Repeat::Unknown);
        // Takes the url() value and ignores what follows it. A bare file name, as in the next
        // check, is no url and gives an empty string.
        QCOMPARE(declarationOf(QStringLiteral("x: url(u.png) 1")).uriValue(), QStringLiteral("u.png"));
        QVERIFY(declarationOf(QStringLiteral("x: u.png")).uriValue().isEmpty());
    }

    // The output variables are shared by the three cases, so each call has to write the image, the
    // cuts and both tile modes even where the text leaves them out.
    void borderImage()
    {
        QString image;
        int cuts[4];
        TileMode horizontal = TileMode::Unknown;
        TileMode vertical = TileMode::Unknown;
        // Two cuts are repeated for the opposite sides, giving 10, 20, 10, 20. The first mode word
        // is horizontal, the second vertical.
        declarationOf(QStringLiteral("border-image: url(b.png) 10 20 round stretch"))
            .borderImageValue(&image, cuts, &horizontal, &vertical);
        QCOMPARE(image, QStringLiteral("b.png"));
        QCOMPARE(QVector<int>(cuts, cuts + 4), QVector<int>({ 10, 20, 10, 20 }));
        QCOMPARE(horizontal, TileMode::Round);
        QCOMPARE(vertical, TileMode::Stretch);

        // One mode word applies to both directions.
        declarationOf(QStringLiteral("border-image: url(c.png) 1 2 3 4 repeat"))
            .borderImageValue(&image, cuts, &horizontal, &vertical);
        QCOMPARE(QVector<int>(cuts, cuts + 4), QVector<int>({ 1, 2, 3, 4 }));
        QCOMPARE(horizontal, TileMode::Repeat);
        QCOMPARE(vertical, TileMode::Repeat);

        // Without numbers the cuts read -1, and without a mode word the image is stretched.
        declarationOf(QStringLiteral("border-image: url(d.png)"))
            .borderImageValue(&image, cuts, &horizontal, &vertical);
        QCOMPARE(QVector<int>(cuts, cuts + 4), QVector<int>({ -1, -1, -1, -1 }));
        QCOMPARE(horizontal, TileMode::Stretch);
    }

    void images()
    {
        // The pictures are written to disk because url() is resolved to files. The directory is
        // removed when this goes out of scope, so it has to live until the icon has been examined.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString first = dir.filePath(QStringLiteral("a.png"));
        const QString second = dir.filePath(QStringLiteral("b.png"));
        QImage picture(7, 5, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(first));
        // Twice the size of the first picture, so that the sizes alone tell which file ended up in
        // which icon mode.
        QVERIFY(picture.scaled(14, 10).save(second));
        // Commas separate the pictures, and the words after a url choose the icon mode and state
        // for that picture.
        const QString css =
            QStringLiteral("image: url(%1), url(%2) disabled on; image-position: right").arg(first, second);
        QIcon icon;
        Qt::Alignment alignment;
        QSize size;
        ValueExtractor extractor(declarationsOf(css));
        QVERIFY(extractor.extractImage(&icon, &alignment, &size));
        QVERIFY(!icon.isNull());
        // The size is that of the first picture, not of the larger second one.
        QCOMPARE(size, QSize(7, 5));
        QCOMPARE(alignment, Qt::AlignRight | Qt::AlignVCenter);
        // Shows that the second file was stored under the mode and state named after its url.
        QVERIFY(icon.availableSizes(QIcon::Disabled, QIcon::On).contains(QSize(14, 10)));
    }

    // Lengths far beyond an int are held at a million pixels (or points)
    // either way before any rounding; NaN reads as nothing.
    void hugeLengthsAreClamped_data()
    {
        // The letter before the equals sign in the expected text selects which output is compared:
        // p paddings, m margins, w border widths, r the first radius, g geometry.
        QTest::addColumn<QString>("declarations");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padding") << QStringLiteral("padding: 1e10px")
                                 << QStringLiteral("p=1000000,1000000,1000000,1000000");
        QTest::newRow("padding side") << QStringLiteral("padding-left: -1e300px") << QStringLiteral("p=0,0,0,-1000000");
        // em values are multiplied by the font height, so the limit has to hold for the product as
        // well. The 2px beside it must come through unchanged.
        QTest::newRow("margin em") << QStringLiteral("margin: 1e10em 2px") << QStringLiteral("m=1000000,2,1000000,2");
        QTest::newRow("margin ex") << QStringLiteral("margin-top: 1e200ex") << QStringLiteral("m=1000000,0,0,0");
        QTest::newRow("border width") << QStringLiteral("border-width: 1e10px")
                                      << QStringLiteral("w=1000000,1000000,1000000,1000000");
        QTest::newRow("border shorthand")
            << QStringLiteral("border: 1e12px solid red") << QStringLiteral("w=1000000,1000000,1000000,1000000");
        // The number is far above the largest int, 2147483647, while the 4px next to it stays
        // exact.
        QTest::newRow("radius") << QStringLiteral("border-radius: 1111111111113px 4px")
                                << QStringLiteral("r=1000000x4");
        QTest::newRow("radius em") << QStringLiteral("border-top-left-radius: 1e10em -1e10em")
                                   << QStringLiteral("r=1000000x-1000000");
        // The first value meets the upper limit and the second the lower one.
        QTest::newRow("geometry") << QStringLiteral("width: 1e10px; max-height: -1e10px")
                                  << QStringLiteral("g=1000000,-1000000");
        QTest::newRow("position") << QStringLiteral("left: 1e10px") << QStringLiteral("left=1000000");
    }

    void hugeLengthsAreClamped()
    {
        QFETCH(QString, declarations);
        QFETCH(QString, expected);
        ValueExtractor extractor(declarationsOf(declarations));
        int margins[4] = { 0, 0, 0, 0 };
        int paddings[4] = { 0, 0, 0, 0 };
        int widths[4] = { 0, 0, 0, 0 };
        QBrush brushes[4];
        BorderStyle styles[4];
        QSize radii[4];
        int width = 0, height = 0, minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
        int left = 0, top = 0, right = 0, bottom = 0;
        Origin origin = Origin::Unknown;
        Qt::Alignment position;
        PositionMode mode = PositionMode::Unknown;
        Qt::Alignment textAlignment;
        // All four extractors run on each row, whichever output is compared, so a huge value also
        // passes through the readers that have no use for it. Outputs they do not set remain 0.
        extractor.extractBox(margins, paddings);
        extractor.extractBorder(widths, brushes, styles, radii);
        extractor.extractGeometry(&width, &height, &minWidth, &minHeight, &maxWidth, &maxHeight);
        extractor.extractPosition(&left, &top, &right, &bottom, &origin, &position, &mode, &textAlignment);
        const auto four = [](const int* v) {
            return QStringLiteral("%1,%2,%3,%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
        };
        QString got;
        // Picks the output by the prefix of the expected text and formats it the same way. A new
        // kind of row needs a branch here, or it falls through to the left offset.
        if (expected.startsWith(QLatin1String("p=")))
            got = QStringLiteral("p=") + four(paddings);
        else if (expected.startsWith(QLatin1String("m=")))
            got = QStringLiteral("m=") + four(margins);
        else if (expected.startsWith(QLatin1String("w=")))
            got = QStringLiteral("w=") + four(widths);
        else if (expected.startsWith(QLatin1String("r=")))
            got = QStringLiteral("r=%1x%2").arg(radii[0].width()).arg(radii[0].height());
        else if (expected.startsWith(QLatin1String("g=")))
            got = QStringLiteral("g=%1,%2").arg(width).arg(maxHeight);
        else
            got = QStringLiteral("left=%1").arg(left);
        QCOMPARE(got, expected);
    }

    // Covers readers with limits of their own besides box lengths: plain reals, font sizes and
    // spacings, font weights, colour components and the two bounding helpers.
    void hugeNumbersInOtherReaders()
    {
        qreal r = 0;
        QVERIFY(declarationOf(QStringLiteral("text-indent: 1e300px")).realValue(&r, "px"));
        // The limit applies to the real-number reader too, in both directions, although a qreal
        // could hold the value.
        QCOMPARE(r, cst_maxLength);
        QVERIFY(declarationOf(QStringLiteral("x: -1e300")).realValue(&r));
        QCOMPARE(r, -cst_maxLength);

        QFont font = baseFont();
        int adjustment = 0;
        ValueExtractor spacing(declarationsOf(QStringLiteral(
            "letter-spacing: 1e10px; word-spacing: -1e10pt; font-size: 1e30pt; font-weight: 99999999999999999999999")));
        spacing.extractFont(&font, &adjustment);
        QCOMPARE(font.letterSpacing(), cst_maxLength);
        QCOMPARE(font.wordSpacing(), -cst_maxLength);
        QCOMPARE(font.pointSizeF(), cst_maxLength);
        // A weight too large for any integer type still ends at the top of the scale.
        QCOMPARE(font.weight(), 99);

        // Colour components beyond an int are refused, not wrapped.
        QVERIFY(!declarationOf(QStringLiteral("color: rgb(1e300, 0, 0)")).colorValue().isValid());
        QVERIFY(!declarationOf(QStringLiteral("color: rgba(0, 0, 0, 1e300)")).colorValue().isValid());
        QVERIFY(!declarationOf(QStringLiteral("color: rgba(0, 0, 0, -1e12)")).colorValue().isValid());
        // An ordinary alpha must go on working next to the refused ones, cut to 127 as before.
        QCOMPARE(declarationOf(QStringLiteral("color: rgba(0, 0, 0, 0.5)")).colorValue().alpha(), 127);

        // Values outside the range of int saturate at its ends, and NaN becomes 0, so no
        // out-of-range conversion to int takes place.
        QCOMPARE(boundedInt(1e300), std::numeric_limits<int>::max());
        QCOMPARE(boundedInt(-1e300), std::numeric_limits<int>::min());
        QCOMPARE(boundedInt(std::nan("")), 0);
        // A fraction is rounded to the nearest integer, 2.5 to 3, and a variant holding an integer
        // passes through as it is.
        QCOMPARE(boundedInt(QVariant(2.5)), 3);
        QCOMPARE(boundedInt(QVariant(7)), 7);
        QCOMPARE(boundedLength(std::nan("")), 0.0);
    }

    // Every reader caches its reading in the declaration; a later reader of
    // another kind must answer what it answers on a fresh declaration, for
    // every pair of readers and every kind of value.
    void cachesAreKeptApartPerReader_data()
    {
        QTest::addColumn<QString>("value");
        // Each value suits some readers and means nothing to others, which is where a cache entry
        // left by the wrong reader would show. The text serves as the row's name too.
        for (const char* value : { "center",
                                   "left top",
                                   "right bottom",
                                   "fixed",
                                   "scroll",
                                   "repeat-x",
                                   "no-repeat",
                                   "padding",
                                   "content",
                                   "relative",
                                   "absolute",
                                   "palette(highlight)",
                                   "palette(base)",
                                   "red",
                                   "red palette(highlight) blue",
                                   "background-color",
                                   "background-color background-gradient",
                                   "1px 2px",
                                   "3px",
                                   "2em",
                                   "solid",
                                   "10px solid blue",
                                   "rect(1 2 3 4)",
                                   "12",
                                   "url(a.png) no-repeat",
                                   "transparent" })
            QTest::newRow(value) << QString::fromLatin1(value);
    }

    void cachesAreKeptApartPerReader()
    {
        QFETCH(QString, value);
        QPalette palette;
        // Two unusual colours, so that a resolved role can be told from the default palette and
        // one role from the other.
        palette.setColor(QPalette::Highlight, QColor(1, 2, 3));
        palette.setColor(QPalette::Base, QColor(4, 5, 6));
        // Includes the brush style and the alpha channel, because two brushes can share a colour
        // name and still differ in these.
        const auto brushText = [](const QBrush& b) {
            return QStringLiteral("%1:%2").arg(int(b.style())).arg(b.color().name(QColor::HexArgb));
        };
        // The extractor's readers, run on the declaration as the property named.
        const auto asProperty = [](const Declaration& d, PropertyId id,
                                   const std::function<QString(ValueExtractor&)>& read) {
            // The id is changed in the data that copies of the declaration share, so the extractor
            // sees the new property. It has to be put back, because the same declaration may go
            // through another reader afterwards.
            const PropertyId own = d.d->propertyId;
            d.d->propertyId = id;
            // Built after the id has been changed, so that the list it gets already carries the
            // property to be read.
            ValueExtractor extractor(QVector<Declaration> { d });
            const QString text = read(extractor);
            d.d->propertyId = own;
            return text;
        };
        using Reader = std::function<QString(const Declaration&)>;
        // Each reader reduces its answer to text, so results of different types can go through one
        // comparison. A new reader on Declaration should be added here to be covered against the
        // others.
        const QVector<QPair<const char*, Reader>> readers = {
            { "color", [&](const Declaration& d) { return d.colorValue(palette).name(QColor::HexArgb); } },
            { "brush", [&](const Declaration& d) { return brushText(d.brushValue(palette)); } },
            { "colors",
              [&](const Declaration& d) {
                  QColor c[4];
                  d.colorValues(c, palette);
                  QString t;
                  for (const QColor& one : c)
                      t += one.name(QColor::HexArgb) + QLatin1Char(' ');
                  return t;
              } },
            { "brushes",
              [&](const Declaration& d) {
                  QBrush b[4];
                  d.brushValues(b, palette);
                  QString t;
                  for (const QBrush& one : b)
                      t += brushText(one) + QLatin1Char(' ');
                  return t;
              } },
            { "int",
              [](const Declaration& d) {
                  // The start value appears in the text, so a refused read that still writes to
                  // the output is noticed.
                  int i = -7;
                  return QString::number(d.intValue(&i, "px")) + QString::number(i);
              } },
            { "real",
              [](const Declaration& d) {
                  // Here the number is read without a unit, while the reader above asks for px, so
                  // the two interpret the same value differently.
                  qreal r = -7;
                  return QString::number(d.realValue(&r)) + QString::number(r);
              } },
            { "size",
              [](const Declaration& d) {
                  const QSize s = d.sizeValue();
                  return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
              } },
            { "rect",
              [](const Declaration& d) {
                  const QRect r = d.rectValue();
                  return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
              } },
            { "style", [](const Declaration& d) { return QString::number(int(d.styleValue())); } },
            { "alignment", [](const Declaration& d) { return QString::number(int(d.alignmentValue())); } },
            { "attachment", [](const Declaration& d) { return QString::number(int(d.attachmentValue())); } },
            { "origin", [](const Declaration& d) { return QString::number(int(d.originValue())); } },
            { "position", [](const Declaration& d) { return QString::number(int(d.positionValue())); } },
            { "repeat", [](const Declaration& d) { return QString::number(int(d.repeatValue())); } },
            { "features", [](const Declaration& d) { return QString::number(d.styleFeaturesValue()); } },
            { "icon", [](const Declaration& d) { return QString::number(d.iconValue().isNull()); } },
            { "length", [](const Declaration& d) { return QString::number(ValueExtractor({ d }).lengthValue(d)); } },
            { "background-repeat",
              [&](const Declaration& d) {
                  // Reads one longhand through the extractor; the full shorthand below stores a
                  // reading of a different type for the same declaration.
                  return asProperty(d, PropertyId::BackgroundRepeat, [](ValueExtractor& e) {
                      QBrush brush;
                      QString image;
                      Repeat repeat = Repeat::Unknown;
                      Qt::Alignment alignment;
                      Origin origin = Origin::Unknown, clip = Origin::Unknown;
                      Attachment attachment = Attachment::Unknown;
                      e.extractBackground(&brush, &image, &repeat, &alignment, &origin, &attachment, &clip);
                      return QString::number(int(repeat));
                  });
              } },
            { "background",
              [&](const Declaration& d) {
                  return asProperty(d, PropertyId::Background, [&](ValueExtractor& e) {
                      QBrush brush;
                      QString image;
                      Repeat repeat = Repeat::Unknown;
                      Qt::Alignment alignment;
                      Origin origin = Origin::Unknown, clip = Origin::Unknown;
                      Attachment attachment = Attachment::Unknown;
                      // Set before extracting, so that roles resolve to the two test colours and
                      // not to the default palette.
                      e.palette = palette;
                      e.extractBackground(&brush, &image, &repeat, &alignment, &origin, &attachment, &clip);
                      return brushText(brush) + image + QString::number(int(repeat)) + QString::number(int(alignment));
                  });
              } },
            { "border",
              [&](const Declaration& d) {
                  return asProperty(d, PropertyId::Border, [&](ValueExtractor& e) {
                      // Starts at zero, so a shorthand without a width gives the same text on a
                      // fresh and on a used declaration.
                      int widths[4] = { 0, 0, 0, 0 };
                      QBrush brushes[4];
                      BorderStyle styles[4];
                      QSize radii[4];
                      e.palette = palette;
                      e.extractBorder(widths, brushes, styles, radii);
                      return QString::number(widths[0]) + brushText(brushes[0]) + QString::number(int(styles[0]));
                  });
              } },
            { "padding",
              [&](const Declaration& d) {
                  return asProperty(d, PropertyId::Padding, [](ValueExtractor& e) {
                      int margins[4] = { 0, 0, 0, 0 };
                      int paddings[4] = { 0, 0, 0, 0 };
                      e.extractBox(margins, paddings);
                      return QStringLiteral("%1 %2 %3 %4")
                          .arg(paddings[0])
                          .arg(paddings[1])
                          .arg(paddings[2])
                          .arg(paddings[3]);
                  });
              } },
            { "radius",
              [&](const Declaration& d) {
                  return asProperty(d, PropertyId::BorderRadius, [](ValueExtractor& e) {
                      // Uses the border extractor again but under the radius property, so its
                      // reading is a size and not the border shorthand.
                      int widths[4] = { 0, 0, 0, 0 };
                      QBrush brushes[4];
                      BorderStyle styles[4];
                      QSize radii[4];
                      e.extractBorder(widths, brushes, styles, radii);
                      return QStringLiteral("%1x%2").arg(radii[0].width()).arg(radii[0].height());
                  });
              } },
        };
        // Goes through each ordered pair, including a reader followed by itself, which checks a
        // plain repeated read.
        for (const auto& first : readers) {
            for (const auto& second : readers) {
                // Parsed anew for both sides of the comparison. A copy would share its cache with
                // the original, and the expected answer would then no longer come from an
                // untouched declaration.
                const Declaration fresh = declarationOf(QStringLiteral("x: ") + value);
                const QString expected = second.second(fresh);
                const Declaration used = declarationOf(QStringLiteral("x: ") + value);
                // The answer is dropped; the call is made for what it leaves in the cache.
                first.second(used);
                const QString got = second.second(used);
                // The message names both readers in the order they ran, since the fault may lie in
                // what the first stored or in how the second reads it. The first mismatch ends the
                // row.
                if (got != expected)
                    QFAIL(qPrintable(QStringLiteral("%1 after %2: %3, fresh %4")
                                         .arg(QLatin1String(second.first), QLatin1String(first.first), got, expected)));
            }
        }
    }

    // Checks that a cached length is independent of the font: what is stored is the number with
    // its unit, and pixels are computed on each read.
    void lengthCaching()
    {
        const Declaration declaration = declarationOf(QStringLiteral("margin-left: 2em"));
        ValueExtractor small(QVector<Declaration> { declaration });
        const int fromSmall = small.lengthValue(declaration);
        QCOMPARE(declaration.d->cache.userType(), qMetaTypeId<LengthData>());
        // The types are registered under their fully qualified names, and a change of namespace or
        // registration would show here.
        QCOMPARE(QByteArray(QMetaType::typeName(qMetaTypeId<LengthData>())),
                 QByteArray("tesyra::gui::css::LengthData"));
        QCOMPARE(QByteArray(QMetaType::typeName(qMetaTypeId<BorderData>())),
                 QByteArray("tesyra::gui::css::BorderData"));
        QCOMPARE(QByteArray(QMetaType::typeName(qMetaTypeId<BackgroundData>())),
                 QByteArray("tesyra::gui::css::BackgroundData"));
        // The cached length keeps its unit: another font gives other pixels.
        QFont big;
        big.setPixelSize(40);
        ValueExtractor large(QVector<Declaration> { declaration });
        large.font = big;
        // Marks the font as already looked up, so that lengthValue() uses the font assigned above
        // and does not work one out from the declarations.
        large.fontState = 2;
        // The cache was filled by an extractor with another font, yet 2em has to come out as twice
        // the height of the 40px font.
        QCOMPARE(large.lengthValue(declaration), 2 * QFontMetrics(big).height());
        QVERIFY(fromSmall != large.lengthValue(declaration));
        // A declaration without content reads as length 0.
        QCOMPARE(ValueExtractor({}).lengthValue(Declaration()), 0);
    }
};

// Creates a full GUI application, which the fonts, palettes and icons used here depend on.
QTEST_MAIN(TestCssValues)
#include "tst_cssvalues.moc"
