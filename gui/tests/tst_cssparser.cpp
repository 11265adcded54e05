/*
 * Pins down what the css parser makes of given texts, including how it recovers from broken ones.
 * Most cases run through a table: a sheet is parsed, its rules are flattened to a compact string
 * by the describe helpers, and that string is compared with the expected one. The remaining tests
 * look directly at the indexes, the import, media and page rules, the token cursor and the shared
 * declaration data. The last ones parse very long or deeply nested sheets.
 */
#include <QtTest>

#include <algorithm>

#include "gui/richtext/cssparser.h"

using namespace tesyra::gui::css;

namespace {

// Gives a value as a kind letter and its content, so an expected string shows the type the parser
// chose as well as the text. For instance 50% becomes "P:50" and 2em becomes "L:2em".
QString describeValue(const Value& value)
{
    switch (value.kind) {
    case ValueNone:
        return QStringLiteral("-");
    case ValueNumber:
        // Going through double normalises the spelling, so "+2" is shown as "N:2".
        return QLatin1String("N:") + QString::number(value.data.toDouble());
    case ValuePercentage:
        return QLatin1String("P:") + value.data.toString();
    case ValueLength:
        return QLatin1String("L:") + value.data.toString();
    case ValueString:
        return QLatin1String("S:") + value.data.toString();
    case ValueIdentifier:
        return QLatin1String("I:") + value.data.toString();
    case ValueKnownIdentifier:
        // The data of a known identifier is a number, so the name has to come from toString; BOLD
        // is shown as "K:bold".
        return QLatin1String("K:") + value.toString();
    case ValueUri:
        return QLatin1String("U:") + value.data.toString();
    case ValueColor:
        return QLatin1String("C:") + value.data.value<QColor>().name();
    case ValueFunction:
        // The list holds the function name and then its argument text, giving "F:rgb|1, 2, 3 ".
        return QLatin1String("F:") + value.data.toStringList().join(QLatin1Char('|'));
    case ValueSlash:
        return QStringLiteral("/");
    case ValueComma:
        return QStringLiteral(",");
    }
    // Reached only by a kind that the switch does not list.
    return QString();
}

// Writes property(id):values, with " !" at the end for important ones. The id is the number of the
// PropertyId entry, 0 for unknown names, so renumbering that enum changes the expected strings in
// rules_data.
QString describeDeclaration(const Declaration& declaration)
{
    QStringList values;
    for (const Value& value : declaration.d->values)
        values << describeValue(value);
    QString text = declaration.d->property + QLatin1Char('(') + QString::number(int(declaration.d->propertyId))
                   + QLatin1String("):") + values.join(QLatin1Char(' '));
    if (declaration.d->important)
        text += QLatin1String(" !");
    return text;
}

// Prints the parts from left to right, and within a part the type, ids, attribute tests and
// pseudos in this fixed order, whatever order the sheet used. Classes show up as [class~=name],
// and a universal part has an empty type name.
QString describeSelector(const Selector& selector)
{
    QString text;
    for (const BasicSelector& part : selector.parts) {
        text += part.typeName;
        for (const QString& id : part.ids)
            text += QLatin1Char('#') + id;
        for (const AttributeSelector& attribute : part.attributeTests) {
            // Indexed by the match value, so the order must follow that enum.
            static const char* const ops[] = { "", "=", "~=", "|=", "^=", "$=", "*=" };
            text += QLatin1Char('[') + attribute.name + QLatin1String(ops[attribute.match]) + attribute.value
                    + QLatin1Char(']');
        }
        for (const Pseudo& pseudo : part.pseudos) {
            text += QLatin1Char(':');
            if (pseudo.negated)
                text += QLatin1Char('!');
            if (!pseudo.function.isEmpty())
                text += pseudo.function + QLatin1Char('(') + pseudo.name + QLatin1Char(')');
            else
                text += pseudo.name;
        }
        // Indexed by the relation enum. A part stores its link to the part after it, so the sign
        // is printed behind it: "a b > c" becomes "a b>c".
        static const char* const relations[] = { "", " ", ">", "+", "~" };
        text += QLatin1String(relations[part.relation]);
    }
    return text;
}

QString describeRule(const StyleRule& rule)
{
    QStringList selectors;
    for (const Selector& selector : rule.selectors)
        selectors << describeSelector(selector);
    QStringList declarations;
    for (const Declaration& declaration : rule.declarations)
        declarations << describeDeclaration(declaration);
    return selectors.join(QLatin1Char(',')) + QLatin1Char('{') + declarations.join(QLatin1String("; "))
           + QLatin1Char('}');
}

// All style rules of a sheet, indexed or not, by order.
QString describeRules(const StyleSheet& sheet)
{
    // Media and page rules are kept elsewhere in the sheet and do not appear in the result.
    QVector<StyleRule> all = sheet.rules;
    for (const StyleRule& rule : sheet.byElement)
        all << rule;
    for (const StyleRule& rule : sheet.byId)
        all << rule;
    // The indexes need not hand out rules in sheet order, so order decides first. Rules split from
    // one selector list share an order, and their text breaks the tie, which keeps the result
    // stable: "h1, h2 > b" gives h1 and then h2>b.
    std::stable_sort(all.begin(), all.end(), [](const StyleRule& a, const StyleRule& b) {
        if (a.order != b.order)
            return a.order < b.order;
        return describeRule(a) < describeRule(b);
    });
    QStringList rules;
    for (const StyleRule& rule : all)
        rules << describeRule(rule);
    return rules.join(QLatin1Char(' '));
}

} // namespace

class TestCssParser : public QObject
{
    Q_OBJECT

private slots:
    // Each row has a sheet, the result expected from parse, and the flattened rules left in the
    // sheet. A false result may still come with rules that were read before the error.
    void rules_data()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");
        QTest::newRow("simple") << "p { color: red }" << true << "p{color(2):I:red}";
        QTest::newRow("combinators") << "a b > c + d ~ e {}" << true << "a b>c+d~e{}";
        // An empty place in a selector list fails the whole sheet, whereas many bad declarations
        // below are just dropped.
        QTest::newRow("missing selector after comma") << "p, { x: y }" << false << "";
        QTest::newRow("empty declarations") << "p { ; ; color: red }" << true << "p{color(2):I:red}";
        // There is a space after the brace here, so the bad declaration goes alone and font-size
        // survives. Compare the row without that space further down.
        QTest::newRow("bad declaration dropped")
            << "p { color: ; font-size: 10pt }" << true << "p{font-size(6):L:10pt}";
        // Without a colon the rule ends early and empty, but parsing carries on with the next
        // rule.
        QTest::newRow("missing colon ends rule") << "p { color red } q { a: b }" << true << "p{} q{a(0):I:b}";
        // With the bad declaration directly behind the brace, the rest of the block is skipped as
        // well, and the rule stays with no declarations.
        QTest::newRow("bad declaration at brace drops block") << "p {color: ; font-size: 10pt}" << true << "p{}";
        // The semicolon does not end the skipping: the p rule behind it is swallowed too, and the
        // sheet still counts as parsed.
        QTest::newRow("unknown at-rule") << "@namespace x; p { color: red }" << true << "";
        // An import after a rule is treated the same way and takes the following q rule with it,
        // while r is read normally.
        QTest::newRow("late import skipped")
            << "p { a: b } @import \"x.css\"; q { c: d } r { e: f }" << true << "p{a(0):I:b} r{e(0):I:f}";
        // Slash and comma are kept as values of their own, so readers of the declaration can see
        // where they stood.
        QTest::newRow("operators") << "p { margin: -1px 2px / 3px, 4px }" << true
                                   << "p{margin(9):L:-1px L:2px / L:3px , L:4px}";
        // "-red" is one identifier token; a sign token before one fails.
        QTest::newRow("dash identifier") << "p { x: -red }" << true << "p{x(0):I:-red}";
        // A sign may stand before a number but not before a name or a string. The declaration is
        // dropped and the next one is kept.
        QTest::newRow("signed identifier") << "p { x: +red; y: z }" << true << "p{y(0):I:z}";
        QTest::newRow("minus space identifier") << "p { x: - red; y: z }" << true << "p{y(0):I:z}";
        QTest::newRow("double dash identifier") << "p { x: --red; y: z }" << true << "p{y(0):I:z}";
        QTest::newRow("signed string") << "p { x: -'s'; y: z }" << true << "p{y(0):I:z}";
        QTest::newRow("plus number") << "p { x: +2 }" << true << "p{x(0):N:2}";
        // In upper case this is an ordinary function; the lower-case form in the next row becomes
        // a Uri value with the quotes removed.
        QTest::newRow("function value") << "p { x: URL(a.png) }" << true << "p{x(0):F:URL|a.png}";
        QTest::newRow("url") << "p { x: url('a b.png') }" << true << "p{x(0):U:a b.png}";
        // Space before the first argument is dropped, but space before the closing parenthesis
        // stays in the text.
        QTest::newRow("function arguments") << "p { color: rgb( 1, 2, 3 ) }" << true << "p{color(2):F:rgb|1, 2, 3 }";
        QTest::newRow("important") << "p { color: red !important }" << true << "p{color(2):I:red !}";
        QTest::newRow("IMPORTANT") << "p { color: red !IMPORTANT }" << true << "p{color(2):I:red !}";
        QTest::newRow("spaced important") << "p { color: red ! important }" << true << "p{color(2):I:red !}";
        // An unknown priority is not a dropped declaration: parsing fails and the rule is not
        // stored.
        QTest::newRow("other priority fails rule") << "p { color: red !foo }" << false << "";
        // The exclamation mark negates the pseudo-class, a form found in Qt style sheets rather
        // than in standard CSS.
        QTest::newRow("negated pseudo") << "a:!hover {}" << true << "a:!hover{}";
        QTest::newRow("pseudo element") << "a::first-line {}" << true << "a:first-line{}";
        QTest::newRow("functional pseudo") << "a:nth(x) {}" << true << "a:nth(x){}";
        QTest::newRow("functional pseudo needs identifier") << "a:nth(1) {}" << false << "";
        QTest::newRow("classes") << "p.a.b {}" << true << "p[class~=a][class~=b]{}";
        QTest::newRow("ids") << "#x#y {}" << true << "#x#y{}";
        QTest::newRow("dot without name") << "p. {}" << false << "";
        QTest::newRow("attributes") << "[lang|=en][title][a=\"b c\"][ x ^= y ][s$=t][u*=v] {}" << true
                                    << "[lang|=en][title][a=b c][x^=y][s$=t][u*=v]{}";
        // Known values are recognised in any case and come back with their own lower-case name.
        QTest::newRow("known value") << "p { font-weight: BOLD }" << true << "p{font-weight(8):K:bold}";
        QTest::newRow("spacing names are no known values")
            << "p { font-weight: word-spacing }" << true << "p{font-weight(8):I:word-spacing}";
        QTest::newRow("kinds") << "p { x: 1 50% 'q' #f00 2em }" << true << "p{x(0):N:1 P:50 S:q C:#ff0000 L:2em}";
        // A malformed hash colour drops its declaration and prints a warning, which rules() has to
        // announce beforehand.
        QTest::newRow("bad colour") << "p { color: #zz; x: y }" << true << "p{x(0):I:y}";
        // The list is split into one rule per element, both with the same declarations.
        QTest::newRow("selector list") << "h1, h2 > b { x: y }" << true << "h1{x(0):I:y} h2>b{x(0):I:y}";
        QTest::newRow("universal") << "* { x: y }" << true << "{x(0):I:y}";
        QTest::newRow("cdo and cdc") << "<!-- p { x: y } -->" << true << "p{x(0):I:y}";
        QTest::newRow("charset") << "@charset \"utf-8\"; p {}" << true << "p{}";
        QTest::newRow("bad charset") << "@charset utf-8; p {}" << false << "";
        // The error makes parse return false, but the rule read before it stays in the sheet.
        QTest::newRow("stray symbol") << "p {} ) q {}" << false << "p{}";
        QTest::newRow("unclosed rule") << "p { x: y" << false << "";
        // The escape ends at the "o", which is no hexadecimal digit, so \63 yields "c" and the
        // property is recognised as color.
        QTest::newRow("escaped property") << "p { \\63olor: red }" << true << "p{color(2):I:red}";
        // The property keeps the spelling of the sheet. COLOR still gets the id of color, while
        // the mixed-case Letter-Spacing is expected with 0, the id that unknown names have.
        QTest::newRow("property case") << "p { COLOR: red; Letter-Spacing: 2px }" << true
                                       << "p{COLOR(2):I:red; Letter-Spacing(0):L:2px}";
        // The function is never closed, so the semicolon and both braces count as its content and
        // the text runs out before the rule ends.
        QTest::newRow("unbalanced function drops rest") << "p { a: f(; b: c } q { d: e }" << false << "";
        QTest::newRow("semicolon inside parentheses") << "p { a: ( ; b ; c: d }" << false << "";
        // The semicolon inside the brackets is nested, so recovery goes on to the one behind them
        // and finds b intact.
        QTest::newRow("bracket recovery") << "p { a: [x;y]; b: c }" << true << "p{b(0):I:c}";
    }

    void rules()
    {
        QFETCH(QString, css);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        // The expected message must be registered before parsing, and QTest fails the row if it
        // does not arrive.
        if (css.contains(QLatin1String("#zz")))
            QTest::ignoreMessage(QtWarningMsg, "QCssParser::parseHexColor: Unknown color name '#zz'");
        Parser parser(css);
        StyleSheet sheet;
        // Compares the return value and fills the sheet in the same step, so it has to come before
        // the description.
        QCOMPARE(parser.parse(&sheet, Qt::CaseInsensitive), ok);
        QCOMPARE(describeRules(sheet), expected);
    }

    void commentBeforeBrace()
    {
        Parser parser(QStringLiteral("p /* c */ { color: red }"));
        QVERIFY(parser.testRuleset());
        StyleRule rule;
        QVERIFY(parser.parseRuleset(&rule));
        QCOMPARE(rule.selectors.count(), 1);
        QCOMPARE(rule.selectors.first().parts.count(), 1);
        // The space before the comment has already been taken as an ancestor relation, yet no
        // further part follows. The selector is left with one part whose relation points to
        // nothing.
        QCOMPARE(rule.selectors.first().parts.first().relation, BasicSelector::RelationAncestor);
        QCOMPARE(rule.declarations.count(), 1);
        // Such a selector is left out of the indexes altogether.
        StyleSheet sheet;
        // Both rules end in such an open relation, one from a space and one from ">". The sheet
        // still parses, but neither rule is stored where a lookup would find it.
        QVERIFY(Parser(QStringLiteral("p /* c */ { color: red } p > { x: y }")).parse(&sheet));
        QVERIFY(sheet.rules.isEmpty());
        QVERIFY(sheet.byElement.isEmpty());
    }

    void indexes()
    {
        StyleSheet sheet;
        // The last part of a selector decides the index: "a b" is filed under b, #i goes to the id
        // index, and .c, with neither element nor id, stays in the plain list. The order counts
        // through all of them from 0, so sheet order can be restored.
        QVERIFY(Parser(QStringLiteral("p {} #i {} .c {} a b {}")).parse(&sheet));
        QCOMPARE(sheet.rules.count(), 1);
        QCOMPARE(describeSelector(sheet.rules.first().selectors.first()), QStringLiteral("[class~=c]"));
        QCOMPARE(sheet.rules.first().order, 2);
        QCOMPARE(sheet.byElement.count(), 2);
        QCOMPARE(sheet.byElement.value(QStringLiteral("p")).order, 0);
        QCOMPARE(sheet.byElement.value(QStringLiteral("b")).order, 3);
        QCOMPARE(sheet.byId.count(), 1);
        QCOMPARE(sheet.byId.value(QStringLiteral("i")).order, 1);
    }

    void indexNameCase()
    {
        StyleSheet insensitive;
        QVERIFY(Parser(QStringLiteral("P { x: y } DIV#Q { x: y } .c, Td { x: y }"))
                    .parse(&insensitive, Qt::CaseInsensitive));
        // Without case sensitivity the element keys are stored in lower case. Ids keep their case,
        // and DIV#Q is filed by its id rather than its element.
        QVERIFY(insensitive.byElement.contains(QStringLiteral("p")));
        QVERIFY(insensitive.byElement.contains(QStringLiteral("td")));
        QVERIFY(insensitive.byId.contains(QStringLiteral("Q")));
        // The rule of ".c, Td" is split: its universal part stays unindexed.
        QCOMPARE(insensitive.rules.count(), 1);
        QCOMPARE(insensitive.rules.first().selectors.count(), 1);
        QCOMPARE(insensitive.rules.first().order, 2);
        StyleSheet sensitive;
        QVERIFY(Parser(QStringLiteral("P { x: y }")).parse(&sensitive));
        QVERIFY(sensitive.byElement.contains(QStringLiteral("P")));
    }

    void failedParseKeepsRulesUnindexed()
    {
        StyleSheet sheet;
        // Indexing happens only when a parse succeeds. The stray parenthesis stops this one, so p
        // and q stay in the plain list with order still 0, and r is not read.
        QVERIFY(!Parser(QStringLiteral("p { x: y } q { z: w } ) r {}")).parse(&sheet));
        QCOMPARE(sheet.rules.count(), 2);
        QVERIFY(sheet.byElement.isEmpty());
        QCOMPARE(sheet.rules.at(1).order, 0);
    }

    void appendsToSheet()
    {
        StyleSheet sheet;
        QVERIFY(Parser(QStringLiteral(".a {}")).parse(&sheet));
        // Parsing into a sheet that already has rules adds to it and does not clear it.
        QVERIFY(Parser(QStringLiteral(".b {}")).parse(&sheet));
        QCOMPARE(sheet.rules.count(), 2);
    }

    void imports()
    {
        StyleSheet sheet;
        // The keyword works in any case, and the address may be given as a string or as url(),
        // quoted or not. The media list is optional and keeps its written order.
        QVERIFY(Parser(QStringLiteral("@IMPORT url(a.css) print, screen; @import 'b.css'; @import url(\"c.css\");"
                                      " p { x: y }"))
                    .parse(&sheet));
        QCOMPARE(sheet.importRules.count(), 3);
        QCOMPARE(sheet.importRules.at(0).href, QStringLiteral("a.css"));
        QCOMPARE(sheet.importRules.at(0).media, QStringList({ "print", "screen" }));
        QCOMPARE(sheet.importRules.at(1).href, QStringLiteral("b.css"));
        QVERIFY(sheet.importRules.at(1).media.isEmpty());
        QCOMPARE(sheet.importRules.at(2).href, QStringLiteral("c.css"));
        QCOMPARE(sheet.byElement.count(), 1);

        StyleSheet bad;
        // Neither a number in place of the address nor a missing semicolon is accepted.
        QVERIFY(!Parser(QStringLiteral("@import 12;")).parse(&bad));
        QVERIFY(!Parser(QStringLiteral("@import 'a.css'")).parse(&bad));
    }

    void mediaAndPage()
    {
        StyleSheet sheet;
        // The page rule has a stray semicolon that must not count as a declaration, so two remain.
        // Its selector is stored without the colon and is empty when none is given.
        QVERIFY(Parser(QStringLiteral("@media screen, print { p { x: y } .q { z: w } } "
                                      "@page :first { margin: 1px; ; color: red } @page { }"))
                    .parse(&sheet));
        QCOMPARE(sheet.mediaRules.count(), 1);
        QCOMPARE(sheet.mediaRules.first().media, QStringList({ "screen", "print" }));
        // Both rules stay in the media rule itself, including the one for p that would otherwise
        // be filed by element.
        QCOMPARE(sheet.mediaRules.first().rules.count(), 2);
        QCOMPARE(sheet.pageRules.count(), 2);
        QCOMPARE(sheet.pageRules.first().pageSelector, QStringLiteral("first"));
        QCOMPARE(sheet.pageRules.first().declarations.count(), 2);
        QVERIFY(sheet.pageRules.at(1).pageSelector.isEmpty());
        // The same sheet is reused because just the return values matter here: no medium, a
        // missing closing brace, and a bad declaration. In a page rule the last one fails the
        // parse, where a style rule would drop the declaration.
        QVERIFY(!Parser(QStringLiteral("@media { p {} }")).parse(&sheet));
        QVERIFY(!Parser(QStringLiteral("@media screen { p { x } ")).parse(&sheet));
        QVERIFY(!Parser(QStringLiteral("@page { x: }")).parse(&sheet));
    }

    void declarationFlags()
    {
        StyleSheet sheet;
        QVERIFY(Parser(QStringLiteral(".x { font: a; color: red; letter-spacing: 1px; white-space: pre;"
                                      " line-height: 2; margin: 0 }"))
                    .parse(&sheet));
        const QVector<Declaration> declarations = sheet.rules.first().declarations;
        QCOMPARE(declarations.count(), 6);
        // In sheet order: font, letter-spacing, white-space and line-height are marked
        // inheritable, color and margin are not.
        const bool expected[] = { true, false, true, true, true, false };
        for (int i = 0; i < 6; ++i)
            QCOMPARE(bool(declarations.at(i).d->inheritable), expected[i]);
        QCOMPARE(declarations.at(2).d->propertyId, PropertyId::LetterSpacing);
    }

    void declarationIsSharedHandle()
    {
        // A fresh declaration already has a data block, so its fields can be read without a null
        // check.
        Declaration a;
        QVERIFY(a.isEmpty());
        QCOMPARE(a.d->propertyId, PropertyId::Unknown);
        QVERIFY(!a.d->cache.isValid());
        QVERIFY(!a.d->important && !a.d->inheritable);
        // Copying shares the data block instead of duplicating it. A change made through b is
        // therefore seen through a, and code that edits a copy edits every handle to it.
        Declaration b = a;
        b.d->property = QStringLiteral("color");
        QCOMPARE(a.d->property, QStringLiteral("color"));
        QVERIFY(!a.isEmpty());
        Declaration c;
        // Either a property name or a known id is enough to make a declaration count as filled.
        c.d->propertyId = PropertyId::Color;
        QVERIFY(!c.isEmpty());
    }

    void fileBaseFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("sheet.css"));
        QFile file(path);
        QVERIFY(file.open(QFile::WriteOnly));
        file.write("p { background: url( a.png ); x: url(/abs.png) }");
        // Closing writes the buffered text to disk; the parser opens the file by path right after.
        file.close();
        // The second argument says that the first is a file path and not the sheet text.
        Parser parser(path, true);
        // The trailing slash matters, since addresses are appended to this folder without adding
        // one.
        const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
        QCOMPARE(parser.baseFolder, folder);
        StyleSheet sheet;
        QVERIFY(parser.parse(&sheet));
        const QVector<Declaration> declarations = sheet.byElement.value(QStringLiteral("p")).declarations;
        QCOMPARE(declarations.count(), 2);
        QCOMPARE(declarations.at(0).d->values.first().kind, ValueUri);
        // Relative addresses get the folder in front. The space before the name is dropped but the
        // one after it stays, as with function arguments. An absolute path is left unchanged.
        QCOMPARE(declarations.at(0).d->values.first().data.toString(), folder + QStringLiteral("a.png "));
        QCOMPARE(declarations.at(1).d->values.first().data.toString(), QStringLiteral("/abs.png"));

        // Text parsers have no base folder.
        parser.init(QStringLiteral("p { x: url(a.png) }"));
        QVERIFY(parser.baseFolder.isEmpty());
    }

    void missingFile()
    {
        const QString path = QStringLiteral("/nonexistent/folder/sheet.css");
        QTest::ignoreMessage(QtWarningMsg, "Parser - Failed to load file /nonexistent/folder/sheet.css");
        Parser parser(path, true);
        QVERIFY(parser.symbols.isEmpty());
        StyleSheet sheet;
        // A file that cannot be read leaves no symbols, and an empty sheet parses successfully.
        // The warning is the only sign of the failure, so callers cannot rely on the return value.
        QVERIFY(parser.parse(&sheet));
        QVERIFY(sheet.rules.isEmpty());
    }

    void cursor()
    {
        Parser empty;
        QVERIFY(!empty.hasNext());
        QCOMPARE(empty.position, 0);
        QCOMPARE(empty.errorPosition, -1);
        // On an empty parser the cursor functions return NO_TOKEN instead of reading outside the
        // symbol list.
        QCOMPARE(empty.lookup(), NO_TOKEN);
        QCOMPARE(empty.next(), NO_TOKEN);
        QCOMPARE(empty.errorSymbol().token, NO_TOKEN);

        // The symbols are a, space, 'b', space, semicolon, space, c, at positions 0 to 6.
        Parser parser(QStringLiteral("a 'b' ; c"));
        QVERIFY(parser.test(IDENT));
        // test moves on only when the token matches, so this failed call stays at position 1, and
        // lookup then names the symbol just taken.
        QVERIFY(!parser.test(IDENT));
        QCOMPARE(parser.lookup(), IDENT);
        parser.skipSpace();
        QVERIFY(parser.next(STRING));
        QCOMPARE(parser.lexem(), QStringLiteral("'b'"));
        QCOMPARE(parser.unquotedLexem(), QStringLiteral("b"));
        QVERIFY(!parser.next(IDENT)); // consumes the space, records an error
        // next consumed the space at 3 before failing. The error is recorded at the position after
        // it, so errorSymbol gives the semicolon and not the space.
        QCOMPARE(parser.errorPosition, 4);
        QCOMPARE(parser.errorSymbol().token, SEMICOLON);
        parser.prev();
        // Starts again at 3, collects the space and consumes the semicolon without returning it.
        // That leaves the cursor at 5, and the next call takes the last space.
        QCOMPARE(parser.lexemUntil(SEMICOLON), QStringLiteral(" "));
        QVERIFY(parser.testTokenAndEndsWith(S, QLatin1String(" ")));
        QVERIFY(!parser.testTokenAndEndsWith(IDENT, QLatin1String("x")));
        QCOMPARE(parser.position, 6);
        QVERIFY(parser.next(IDENT));
        QVERIFY(!parser.hasNext());
        QVERIFY(!parser.next(IDENT));
        QCOMPARE(parser.errorSymbol().token, NO_TOKEN); // past the last symbol
    }

    void untilCountsNesting()
    {
        Parser parser(QStringLiteral("{ a ( ; ) [ ; ] ; } ;"));
        QVERIFY(parser.test(LBRACE));
        // The brace before the start counts: the semicolons inside the block
        // are nested, the one after it is found.
        QVERIFY(parser.until(SEMICOLON));
        // The found token is consumed as well, so the cursor ends behind the last symbol.
        QCOMPARE(parser.position, parser.symbols.count());

        Parser fallsBelow(QStringLiteral("a ) ;"));
        // A closer without an opener ends the search and is left unconsumed, so the caller can
        // still handle it.
        QVERIFY(!fallsBelow.until(SEMICOLON));
        QCOMPARE(fallsBelow.symbols.at(fallsBelow.position).token, RPAREN);
        Parser twoKinds(QStringLiteral("a } b"));
        // A closer that is itself one of the wanted tokens counts as found.
        QVERIFY(twoKinds.until(SEMICOLON, RBRACE));
        QCOMPARE(twoKinds.lookup(), RBRACE);
    }

    void valueToString()
    {
        Value known;
        known.kind = ValueKnownIdentifier;
        // Known identifiers are stored as the number of their enum entry, which toString turns
        // back into the CSS spelling; other kinds hold their text directly.
        known.data = int(KnownValue::PreWrap);
        QCOMPARE(known.toString(), QStringLiteral("pre-wrap"));
        Value length;
        length.kind = ValueLength;
        length.data = QStringLiteral("12px");
        QCOMPARE(length.toString(), QStringLiteral("12px"));
    }

    // Broken sheets whose repair, done naively, rescans the rest of the sheet
    // for every bad declaration; they must parse in time linear in size.
    void brokenSheetsStayLinear_data()
    {
        QTest::addColumn<QString>("unit");
        // Serves as a switch: 1 means the unit is a whole rule to repeat, 0 means it is a
        // declaration to be repeated inside a single p rule.
        QTest::addColumn<int>("rules");
        QTest::newRow("bad declaration after brace") << "p {color: ; a: b} " << 1;
        QTest::newRow("many bad declarations") << "a: ; " << 0;
        QTest::newRow("semicolon far away") << "q {x: (} " << 1;
    }

    void brokenSheetsStayLinear()
    {
        QFETCH(QString, unit);
        QFETCH(int, rules);
        const int count = 100000;
        QString css;
        if (rules)
            css = unit.repeated(count);
        else
            css = QLatin1String("p { ") + unit.repeated(count) + QLatin1String("c: d }");
        QElapsedTimer timer;
        timer.start();
        StyleSheet sheet;
        Parser(css).parse(&sheet);
        // The time is printed and not checked; a slowdown shows up in this output or as a very
        // long run.
        qDebug() << unit << "x" << count << "parsed in" << timer.elapsed() << "ms";
        if (!rules) {
            // Just "c: d" may remain in the one rule.
            QCOMPARE(sheet.byElement.value(QStringLiteral("p")).declarations.count(), 1);
        } else if (unit.startsWith(QLatin1Char('p'))) {
            QCOMPARE(sheet.byElement.count(), count);
        }
    }

    void deepNesting()
    {
        const int depth = 100000;
        const QString functions = QStringLiteral("f(").repeated(depth) + QStringLiteral(")").repeated(depth);
        const QString blocks = QStringLiteral("{").repeated(depth) + QStringLiteral("}").repeated(depth);
        // These sheets put the nesting in a value, an unknown at-rule, a rule body, an attribute
        // selector and a colour function. Their results are not compared, only that parsing
        // returns.
        const QStringList sheets = { QStringLiteral("p { x: ") + functions + QStringLiteral(" }"),
                                     QStringLiteral("@x ") + blocks + QStringLiteral(" p { a: b }"),
                                     QStringLiteral("p ") + blocks, QStringLiteral("[").repeated(depth),
                                     QStringLiteral("p { x: rgb(") + functions + QStringLiteral(") }") };
        for (const QString& css : sheets) {
            StyleSheet sheet;
            Parser(css).parse(&sheet);
        }
        StyleSheet sheet;
        QVERIFY(Parser(QLatin1String("p { x: ") + functions + QLatin1String(" }")).parse(&sheet));
        const QStringList function =
            sheet.byElement.value(QStringLiteral("p")).declarations.first().d->values.first().data.toStringList();
        QCOMPARE(function.first(), QStringLiteral("f"));
        // The outer function's argument is all that stands inside it: depth - 1 openers of two
        // characters and as many closers of one, so 3 * (depth - 1) characters, or 299997. Nothing
        // may be lost at this depth.
        QCOMPARE(function.last().size(), 3 * depth - 3);
    }
};

// A core application is enough here, as these tests use no fonts, brushes or icons.
QTEST_GUILESS_MAIN(TestCssParser)
#include "tst_cssparser.moc"
