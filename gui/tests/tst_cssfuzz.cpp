/*
 * Feeds intact, damaged, random and oversized sheet texts to the css engine and checks that it
 * gets through them. Seeded generators drive the helpers that build the texts, and exercise pushes
 * a text through the parser, a selector over a small fixed node tree, the value extractor and the
 * single-value readers. Few results are compared: a test mostly passes because the calls return
 * and the symbol count stays in bounds. The message handler installed before the first test stays
 * in force for the tests after it.
 */
#include <QRandomGenerator>
#include <QtTest>

#include "gui/richtext/css.h"

using namespace tesyra::gui::css;

namespace {

// Starting text for the mutations. It mixes valid rules with broken pieces such as "a:;" and
// "#zz", which the parser must drop while still accepting the sheet, because seedSheetReadsWhole
// requires parse to return true. Keep that in mind when adding syntax here. The doubled
// backslashes leave CSS escapes in the text: \63olor spells "color" and \000041 spells "A".
const char seedSheet[] =
    "@charset \"utf-8\";\n"
    "@import url(\"base.css\") screen, print;\n"
    "<!-- p, li { white-space: pre-wrap; } -->\n"
    "body { font: italic bold 12pt Times, serif; margin: 1px 2px 3px 4px; color: #336699 }\n"
    "div > p.note + ul ~ li[lang|=en] a:hover::first-line, #main .x:!focus { border: 2px solid red;"
    " border-radius: 3px 4px; background: url(a.png) no-repeat center; }\n"
    "@media screen, print { h1 { font-size: xx-large; text-decoration: underline overline } }\n"
    "@page :first { margin: 1in; }\n"
    "a:link { color: palette(link); letter-spacing: 1.5px; word-spacing: 2pt !important }\n"
    "td[title~=\"a b\"] { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgba(255, 0, 0, 0.5),"
    " stop:1 palette(highlight)); padding: 50% 1em 2ex }\n"
    "q:nth(x) { border-image: url(b.png) 10 20 round stretch; image: url(c.png) disabled on, url(d.png) }\n"
    "x { font-family: 'Comic Sans', bold; font-weight: 700; -qt-style-features: background-color; }\n"
    "y { \\63olor: \\000041; rect: rect(1 2 3 4); position: absolute; text-align: center left; }\n"
    "/* comment */ z{a:;b:c d/e,f;g:-1px +2 \"s\\\"t\" #zz;h: hsv(120, 255, 255)}";

// Weighted towards brackets, operators and quotes, so random picks often hit syntax. Users index
// it with sizeof(alphabet) - 1, which leaves out the terminating NUL.
const char alphabet[] = "{}[]()<>!@#$%^&*-+=~|;:,./\\'\" \n\tabcdefxyz0123456789";

// Applies one to eight random edits to a copy of the text. All choices come from the passed
// generator, so the same seed and the same sequence of calls give the same sheets again.
QString mutate(const QString& text, QRandomGenerator& random)
{
    QString result = text;
    const int edits = 1 + int(random.bounded(8));
    for (int e = 0; e < edits; ++e) {
        // bounded needs a limit above zero, so an empty text gets position 0. Removing and
        // truncating there do nothing, and inserting still works.
        const int at = result.isEmpty() ? 0 : int(random.bounded(result.size()));
        switch (random.bounded(6)) {
        case 0:
            result.insert(at, QLatin1Char(alphabet[random.bounded(int(sizeof(alphabet) - 1))]));
            break;
        case 1:
            // Takes out one to four characters; QString::remove stops at the end of the text if
            // fewer are left.
            result.remove(at, 1 + int(random.bounded(4)));
            break;
        case 2:
            // An earlier edit in the same loop may have emptied the text, and then there is no
            // character to overwrite.
            if (!result.isEmpty())
                result[at] = QLatin1Char(alphabet[random.bounded(int(sizeof(alphabet) - 1))]);
            break;
        case 3: {
            const int length = int(random.bounded(40));
            // Copies up to 39 characters from elsewhere in the text, which duplicates openers,
            // closers and whole declarations. qMax keeps the limit at 1 for an empty text, where
            // mid simply gives an empty string.
            result.insert(at, result.mid(int(random.bounded(qMax(1, result.size()))), length));
            break;
        }
        case 4:
            // Cuts off everything from the position on, so position 0 leaves an empty sheet.
            result.truncate(at);
            break;
        default:
            // Inserts any UTF-16 unit, including NUL and lone surrogates, which the alphabet does
            // not have.
            result.insert(at, QChar(ushort(random.bounded(0x10000))));
            break;
        }
    }
    return result;
}

// Builds 0 to 399 characters straight from the alphabet, with no valid sheet behind them, so an
// empty sheet is possible too.
QString randomSheet(QRandomGenerator& random)
{
    QString result;
    const int length = int(random.bounded(400));
    for (int i = 0; i < length; ++i)
        result += QLatin1Char(alphabet[random.bounded(int(sizeof(alphabet) - 1))]);
    return result;
}

// root > body > (div > p, p, span)
class FuzzSelector : public StyleSelector
{
public:
    // One row of the tree. parent is an index into the same table, and a null id or cls means the
    // node has no such attribute.
    struct Node
    {
        const char* name;
        int parent;
        const char* id;
        const char* cls;
    };
    // Row 0 stands for "no node" and is also the parent of body, so walks up the tree end there.
    // Rows 2, 4 and 5 are children of body, and row 3 is the p inside the div. Children must come
    // after their earlier siblings, because nodePreviousSibling searches backwards.
    static constexpr Node nodes[] = { { "", 0, nullptr, nullptr },     { "body", 0, "main", nullptr },
                                      { "div", 1, nullptr, "note x" }, { "p", 2, "i", "note" },
                                      { "p", 1, nullptr, nullptr },    { "a", 1, nullptr, "x" } };
    static constexpr int count = int(sizeof(nodes) / sizeof(nodes[0]));

    // Knows just id and class, and gives a null string for other names or for an attribute the
    // node lacks. The class text may hold several names, as in "note x".
    QString nodeAttribute(NodePtr node, const QString& name) const override
    {
        if (name == QLatin1String("id") && nodes[node.id].id)
            return QLatin1String(nodes[node.id].id);
        if (name == QLatin1String("class") && nodes[node.id].cls)
            return QLatin1String(nodes[node.id].cls);
        return QString();
    }
    bool nodeHasAttributes(NodePtr node) const override { return nodes[node.id].id || nodes[node.id].cls; }
    QStringList nodeElementNames(NodePtr node) const override { return { QLatin1String(nodes[node.id].name) }; }
    bool nodeIsNull(NodePtr node) const override { return node.id == 0; }
    NodePtr nodeParent(NodePtr node) const override { return at(nodes[node.id].parent); }
    NodePtr nodePreviousSibling(NodePtr node) const override
    {
        // Looks backwards for the nearest row with the same parent. From row 4 it passes row 3,
        // whose parent is 2, and returns row 2. Row 2 finds nothing above it with parent 1 and
        // yields the null node.
        for (int i = node.id - 1; i > 0; --i) {
            if (nodes[i].parent == nodes[node.id].parent)
                return at(i);
        }
        return at(0);
    }
    // A node is a plain index into a static table, so duplicating it returns the same index and
    // releasing it has nothing to free.
    NodePtr nodeDuplicate(NodePtr node) const override { return node; }
    void nodeRelease(NodePtr) const override { }

    static NodePtr at(int i)
    {
        NodePtr node;
        node.id = i;
        return node;
    }
};

// Runs every reader of the engine over one sheet text.
void exercise(const QString& css)
{
    Parser parser(css);
    // The scanner may produce at most one symbol per character, plus one. A failure here returns
    // from exercise alone, so a caller that wants to stop has to ask QTest::currentTestFailed.
    QVERIFY(parser.symbols.count() <= css.size() + 1);
    StyleSheet sheet;
    // The result is ignored, since a damaged sheet may rightly be refused; whatever rules were
    // stored by then are still used below.
    parser.parse(&sheet, Qt::CaseInsensitive);

    FuzzSelector selector;
    selector.sheets.append(sheet);
    selector.medium = QStringLiteral("screen");
    selector.nameCase = Qt::CaseInsensitive;
    QVector<Declaration> all;
    // Starts at 1 to leave out the null node. The "link" argument goes with selectors such as
    // a:link in the seed sheet.
    for (int i = 1; i < FuzzSelector::count; ++i) {
        all += selector.declarationsForNode(FuzzSelector::at(i), "link");
        selector.styleRulesForNode(FuzzSelector::at(i));
    }
    // Adds the declarations of unindexed rules and page rules directly, so they are read even when
    // no node of the tree matches them.
    for (const StyleRule& rule : qAsConst(sheet.rules))
        all += rule.declarations;
    for (const PageRule& rule : qAsConst(sheet.pageRules))
        all += rule.declarations;

    // From here on the outputs are discarded and the same variables are passed again and again;
    // what matters is that the readers cope with any declaration they are given.
    ValueExtractor extractor(all);
    QFont font;
    int adjustment = -255;
    int a[4], b[4], c[4];
    QBrush brushes[4];
    BorderStyle styles[4];
    QSize radii[4];
    QString text;
    Repeat repeat;
    Qt::Alignment alignment, alignment2;
    Origin origin, origin2;
    Attachment attachment;
    PositionMode mode;
    QBrush brush, brush2, brush3, brush4;
    QIcon icon;
    QSize size;
    int w, h, x, y;
    extractor.extractBox(a, b, &w);
    extractor.extractFont(&font, &adjustment);
    extractor.extractBorder(a, brushes, styles, radii);
    extractor.extractOutline(a, brushes, styles, radii, c);
    extractor.extractBackground(&brush, &text, &repeat, &alignment, &origin, &attachment, &origin2);
    extractor.extractGeometry(&w, &h, &x, &y, &a[0], &a[1]);
    extractor.extractPosition(&w, &h, &x, &y, &origin, &alignment, &mode, &alignment2);
    extractor.extractPalette(&brush, &brush2, &brush3, &brush4);
    extractor.extractImage(&icon, &alignment, &size);
    extractor.extractStyleFeatures();
    // Asks every declaration for every kind of value, whatever its property, so readers also meet
    // values of the wrong type and count.
    for (const Declaration& declaration : qAsConst(all)) {
        extractor.lengthValue(declaration);
        declaration.colorValue();
        QColor colors[4];
        declaration.colorValues(colors);
        declaration.brushValue();
        declaration.brushValues(brushes);
        qreal real;
        // Here w just receives the integer; its earlier geometry result is no longer needed.
        declaration.intValue(&w, "px");
        declaration.realValue(&real);
        declaration.sizeValue();
        declaration.rectValue();
        declaration.styleValue();
        declaration.styleValues(styles);
        declaration.alignmentValue();
        declaration.attachmentValue();
        declaration.originValue();
        declaration.positionValue();
        declaration.repeatValue();
        declaration.styleFeaturesValue();
        declaration.uriValue();
        TileMode horizontal, vertical;
        declaration.borderImageValue(&text, a, &horizontal, &vertical);
        for (const Value& value : declaration.d->values)
            value.toString();
    }
}

} // namespace

class TestCssFuzz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Broken colours are reported on the warning channel; keep the log short.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }

    void seedSheetReadsWhole()
    {
        StyleSheet sheet;
        // Unlike the mutated texts, the untouched seed must be accepted and must leave rules in
        // the element index.
        QVERIFY(Parser(QString::fromUtf8(seedSheet)).parse(&sheet));
        QVERIFY(!sheet.byElement.isEmpty());
        exercise(QString::fromUtf8(seedSheet));
    }

    void mutatedSheets_data()
    {
        QTest::addColumn<quint32>("seed");
        // Fixed seeds make a failing run repeatable, and the row name shows which seed it was.
        for (quint32 seed : { 1u, 7u, 42u, 2024u })
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }

    void mutatedSheets()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const QString base = QString::fromUtf8(seedSheet);
        QString current = base;
        for (int i = 0; i < 600; ++i) {
            // Edits pile up from round to round, with a one in four chance of starting over from
            // the intact sheet, so both lightly and heavily damaged texts occur.
            current = mutate(random.bounded(4) == 0 ? base : current, random);
            // Inserted copies can make the text grow over many rounds; beyond 20000 characters it
            // goes back to the base to keep the rounds short.
            if (current.size() > 20000)
                current = base;
            exercise(current);
            // A failed check inside exercise does not leave this loop by itself, so it is tested
            // here, while the text that caused it can still be printed.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("failed on: ") + current));
        }
    }

    void randomSheets()
    {
        // One fixed seed for all 1500 sheets, so the sequence is the same in each run.
        QRandomGenerator random(99);
        for (int i = 0; i < 1500; ++i)
            exercise(randomSheet(random));
    }

    void hugeAndDeepInput()
    {
        // Two megabytes of repeated rules (about forty thousand), and deep
        // nesting of blocks, brackets and functions: all end, without deep
        // recursion.
        const QString unit = QStringLiteral("p.c > a[b=c] { color: red; margin: 1px 2px; bad: ; } ");
        // Integer division keeps whole units: the unit has 53 characters, so 2097152 / 53 gives
        // 39568 copies.
        const QString big = unit.repeated(2 * 1024 * 1024 / unit.size());
        StyleSheet sheet;
        QVERIFY(Parser(big).parse(&sheet));
        // Every rule ends in the element a, so they all share one key and the index has to keep
        // duplicates. The bad declaration in the unit must not cost the rule.
        QCOMPARE(sheet.byElement.count(), big.size() / unit.size());

        const int depth = 100000;
        for (const QString& open : { QStringLiteral("{"), QStringLiteral("("), QStringLiteral("["),
                                     QStringLiteral("f("), QStringLiteral("rgb("), QStringLiteral("/*") }) {
            // The openers have no matching closers, so the reader meets the end of the text while
            // still deep inside. They are tried as a property value, inside a gradient and as the
            // whole sheet.
            const QString nested = open.repeated(depth);
            exercise(QStringLiteral("p { x: ") + nested + QStringLiteral(" }"));
            exercise(QStringLiteral("p { background: qlineargradient(stop: 0 ") + nested + QStringLiteral(") }"));
            exercise(nested);
        }
        // The balanced case: each of the 100000 colour functions is closed again.
        exercise(QStringLiteral("p { color: ") + QStringLiteral("rgb(").repeated(depth)
                 + QStringLiteral(")").repeated(depth) + QStringLiteral(" }"));
        // Every later quote is escaped, so the string that opens here runs to the end of the text
        // without closing.
        exercise(QStringLiteral("p { x: \"") + QStringLiteral("\\\"").repeated(depth) + QStringLiteral(" }"));
    }
};

// The GUI variant of the main macro is needed because exercise works with fonts, brushes and
// icons.
QTEST_MAIN(TestCssFuzz)
#include "tst_cssfuzz.moc"
