/*
 * Tests how StyleSelector matches selectors against an element tree and orders the resulting
 * rules. TreeSelector keeps the tree in a vector and answers the matcher's node callbacks from it,
 * so a test adds nodes, parses sheets into it and then asks for the rules or declarations of one
 * node by its index. Those answers are flattened to text, which makes the order of the rules part
 * of each comparison. The callbacks also count the handles they give out and take back, and some
 * tests check that this count returns to zero after matching.
 */
#include <QtTest>

#include "gui/richtext/cssstyleselector.h"

using namespace tesyra::gui::css;

namespace {

// A small element tree; node 0 is the root and stands for "no node".
class TreeSelector : public StyleSelector
{
public:
    // Links are indices into nodes rather than pointers, so they stay valid when the vector grows
    // and moves its elements.
    struct Node
    {
        QString name;
        // A list in insertion order; when a name occurs twice, nodeAttribute() answers with the
        // earlier entry.
        QVector<QPair<QString, QString>> attributes;
        // Is 0 both for a top-level element and for node 0 itself, so a walk upwards ends at the
        // null node and stays there.
        int parent = 0;
        QVector<int> children;
    };

    // Node 0 has to exist before the first add(), since add(0, ...) writes to its child list. It
    // also makes real elements start at index 1, which keeps 0 free as the null mark.
    TreeSelector() { nodes.append(Node()); }

    // Returns the new element's index, which the tests use as its identity. The parent must be an
    // index that already exists. Calls under one parent must be made in document order, because
    // the child list is what nodePreviousSibling() walks.
    int add(int parent, const QString& name, const QVector<QPair<QString, QString>>& attributes = {})
    {
        Node node;
        node.name = name;
        node.attributes = attributes;
        node.parent = parent;
        nodes.append(node);
        // The parent is looked up after the append, as growing the vector may move the nodes. With
        // just the root present the count becomes 2, so the first element gets index 1.
        nodes[parent].children.append(nodes.count() - 1);
        return nodes.count() - 1;
    }

    // The case argument goes to the parser alone; matching follows the selector's own nameCase,
    // which a test sets separately. When parsing fails, QVERIFY records the failure and returns
    // from this helper, so the sheet is not added and the calling test goes on.
    void addSheet(const QString& css, Qt::CaseSensitivity nameCase = Qt::CaseInsensitive)
    {
        StyleSheet sheet;
        QVERIFY(Parser(css).parse(&sheet, nameCase));
        sheets.append(sheet);
    }

    // Does not touch liveHandles, so handles made by the tests themselves need no release and
    // leave the count unaffected.
    static NodePtr handle(int i)
    {
        NodePtr node;
        node.id = i;
        return node;
    }

    // A null string means that the attribute is absent. A present attribute with a null value is
    // therefore returned as an empty, non-null string, which lets [title] match title="" but not
    // an element without a title. Names are compared case-sensitively.
    QString nodeAttribute(NodePtr node, const QString& name) const override
    {
        for (const auto& attribute : nodes.at(node.id).attributes) {
            if (attribute.first == name)
                return attribute.second.isNull() ? QLatin1String("") : attribute.second;
        }
        return QString();
    }
    bool nodeHasAttributes(NodePtr node) const override { return !nodes.at(node.id).attributes.isEmpty(); }
    // Gives exactly one name per element, in the case in which it was added.
    QStringList nodeElementNames(NodePtr node) const override { return QStringList(nodes.at(node.id).name); }
    bool nodeIsNull(NodePtr node) const override { return node.id == 0; }
    // Counts the handle even when the result is the null node, so the matcher has to release null
    // results too for the count to balance.
    NodePtr nodeParent(NodePtr node) const override
    {
        ++liveHandles;
        return handle(node.id == 0 ? 0 : nodes.at(node.id).parent);
    }
    // The sibling is found by position in the parent's child list. With children 2, 3, 4, node 4
    // sits at position 2 and yields 3, while node 2 sits at position 0 and yields the null node.
    NodePtr nodePreviousSibling(NodePtr node) const override
    {
        ++liveHandles;
        // Node 0 names itself as parent, so without this exit the lookup would search its own
        // children for it.
        if (node.id == 0)
            return handle(0);
        const QVector<int>& siblings = nodes.at(nodes.at(node.id).parent).children;
        const int at = siblings.indexOf(node.id);
        return handle(at > 0 ? siblings.at(at - 1) : 0);
    }
    // The same index serves as the copy; what matters is that the copy needs a release of its own.
    NodePtr nodeDuplicate(NodePtr node) const override
    {
        ++liveHandles;
        return node;
    }
    void nodeRelease(NodePtr) const override { --liveHandles; }

    // Turns each matched rule into one string and keeps the order in which the matcher returned
    // them. A rule with a: 1 and b: 2 becomes "a:1,b:2". Only the first value of a declaration is
    // shown, and there must be one.
    QStringList matchedSelectors(int node) const
    {
        QStringList result;
        for (const StyleRule& rule : styleRulesForNode(handle(node))) {
            QStringList declarations;
            for (const Declaration& declaration : rule.declarations)
                declarations << declaration.d->property + QLatin1Char(':') + declaration.d->values.first().toString();
            result << declarations.join(QLatin1Char(','));
        }
        return result;
    }

    // Unlike matchedSelectors(), this goes through declarationsForNode(), so rules are also
    // filtered by pseudo-class and pseudo-element, and the boundaries between rules are lost in
    // the joined text.
    QString declarations(int node, const char* extraPseudo = nullptr) const
    {
        QStringList result;
        for (const Declaration& declaration : declarationsForNode(handle(node), extraPseudo))
            result << declaration.d->property + QLatin1Char(':') + declaration.d->values.first().toString();
        return result.join(QLatin1Char(' '));
    }

    QVector<Node> nodes;
    // Mutable because the callbacks that adjust it are const. Zero after a match means each handle
    // given out was released once.
    mutable int liveHandles = 0;
};

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot named before that suffix and is run ahead of it.
class TestCssStyleSelector : public QObject
{
    Q_OBJECT

private slots:
    // The stronger selector comes last although it stands first in the sheet: #x weighs 256 and p
    // weighs 1, so a:1 precedes a:2.
    void weights()
    {
        TreeSelector selector;
        const int p = selector.add(0, QStringLiteral("p"), { { "id", "x" } });
        selector.addSheet(QStringLiteral("#x { a: 2 } p { a: 1 }"));
        QCOMPARE(selector.matchedSelectors(p), QStringList({ "a:1", "a:2" }));
        QCOMPARE(selector.declarations(p), QStringLiteral("a:1 a:2"));
        // Covers the handles taken by both matching calls above.
        QCOMPARE(selector.liveHandles, 0);
    }

    // The weights are 1 for an element name, 16 for a class, pseudo-class or attribute test, and
    // 256 for an id.
    void specificity_data()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<int>("specificity");
        QTest::newRow("element") << "p {}" << 1;
        QTest::newRow("id") << "#x {}" << 256;
        // One element plus three tests of weight 16 makes 49.
        QTest::newRow("classes and pseudo") << "a.b:hover[c] {}" << 1 + 16 * 3;
        // Two elements, one class and one id give 274; the combinator adds nothing.
        QTest::newRow("descendants") << "div > p#i.c {}" << 1 + 1 + 16 + 256;
        QTest::newRow("universal") << "* {}" << 0;
    }

    // Compares the first selector alone, so a row with a comma list would leave the others
    // unchecked.
    void specificity()
    {
        QFETCH(QString, css);
        QFETCH(int, specificity);
        Parser parser(css);
        QVERIFY(parser.testRuleset());
        StyleRule rule;
        QVERIFY(parser.parseRuleset(&rule));
        QCOMPARE(rule.selectors.first().specificity(), specificity);
    }

    // Node names in the second column may stand in any order, since the test sorts them. An empty
    // text means that no node matches.
    void combinators_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("matching"); // names of the matching nodes
        QTest::newRow("descendant") << "div p"
                                    << "p1 p2 p3";
        QTest::newRow("child") << "div > p"
                               << "p1 p3";
        // p3 is left out because its direct predecessor is section, not h1.
        QTest::newRow("adjacent") << "h1 + p"
                                  << "p1";
        // p1 and p3 both follow h1 under div, while p2 has section as its parent and is no sibling
        // of h1.
        QTest::newRow("sibling") << "h1 ~ p"
                                 << "p1 p3";
        QTest::newRow("nested descendant") << "section p"
                                           << "p2";
        QTest::newRow("two ancestors") << "div section p"
                                       << "p2";
        QTest::newRow("child of child") << "div > section > p"
                                        << "p2";
        QTest::newRow("no such ancestor") << "ul p"
                                          << "";
        QTest::newRow("sibling of section") << "section ~ p"
                                            << "p3";
        QTest::newRow("adjacent to section") << "section + p"
                                             << "p3";
        QTest::newRow("pseudo on ancestor ignored") << "div:hover p"
                                                    << "p1 p2 p3";
        QTest::newRow("universal child") << "div > *"
                                         << "h1 p1 section p3";
        // The sheet still has to parse, because addSheet() checks that, but a selector with
        // nothing after its combinator matches no node.
        QTest::newRow("ancestor ending in combinator") << "p >"
                                                       << "";
        QTest::newRow("class descendant") << ".k p"
                                          << "p2";
    }

    void combinators()
    {
        QFETCH(QString, selector);
        QFETCH(QString, matching);
        // root > div > (h1, p1, section.k > p2, p3)
        TreeSelector tree;
        const int div = tree.add(0, QStringLiteral("div"));
        // The entries of a braced list are evaluated from left to right, so h1, p1 and section
        // become children of div in that order. The sibling rows depend on it.
        const QMap<QString, int> nodes = {
            { "div", div },
            { "h1", tree.add(div, QStringLiteral("h1")) },
            { "p1", tree.add(div, QStringLiteral("p")) },
            { "section", tree.add(div, QStringLiteral("section"), { { "class", "k" } }) },
        };
        QMap<QString, int> all = nodes;
        all.insert(QStringLiteral("p2"), tree.add(all.value("section"), QStringLiteral("p")));
        // Has to be added after section, so that section is its direct predecessor and "section +
        // p" finds p3.
        all.insert(QStringLiteral("p3"), tree.add(div, QStringLiteral("p")));
        tree.addSheet(selector + QStringLiteral(" { x: y }"));
        QStringList matched;
        // QMap iterates in ascending key order, so the matched names come out sorted and can be
        // compared with the sorted expectation.
        for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
            if (!tree.styleRulesForNode(TreeSelector::handle(it.value())).isEmpty())
                matched << it.key();
        }
        QStringList expected = matching.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        std::sort(expected.begin(), expected.end());
        QCOMPARE(matched, expected);
        // Checked for failed matches as well, where the matcher gives up partway through the tree.
        QCOMPARE(tree.liveHandles, 0);
    }

    // The element under test is named q. The rows cover exact, word, prefix, suffix and substring
    // tests, with pairs that differ in case or by one character to fix the limits of each
    // operator.
    void attributes_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("value"); // a null value: no such attribute
        QTest::addColumn<bool>("matches");
        QTest::newRow("dash prefix exact") << "[lang|=en]"
                                           << "lang"
                                           << "en" << true;
        QTest::newRow("dash prefix region") << "[lang|=en]"
                                            << "lang"
                                            << "en-US" << true;
        QTest::newRow("dash prefix case") << "[lang|=en]"
                                          << "lang"
                                          << "EN" << false;
        // The value has to equal "en" or go on with a dash, so "eng" fails although it begins with
        // "en".
        QTest::newRow("dash prefix longer") << "[lang|=en]"
                                            << "lang"
                                            << "eng" << false;
        QTest::newRow("class word") << ".a"
                                    << "class"
                                    << "b a" << true;
        QTest::newRow("class prefix") << ".a"
                                      << "class"
                                      << "ab" << false;
        // The empty word between the two spaces must not upset the search for "a".
        QTest::newRow("class double space") << ".a"
                                            << "class"
                                            << "b  a" << true;
        QTest::newRow("exists empty") << "[title]"
                                      << "title"
                                      << "" << true;
        QTest::newRow("exists missing") << "[title]"
                                        << "title" << QString() << false;
        QTest::newRow("equals") << "[a=b]"
                                << "a"
                                << "b" << true;
        QTest::newRow("equals case") << "[a=b]"
                                     << "a"
                                     << "B" << false;
        QTest::newRow("begins") << "[a^=x]"
                                << "a"
                                << "xyz" << true;
        QTest::newRow("ends") << "[a$=z]"
                              << "a"
                              << "xyz" << true;
        QTest::newRow("ends not") << "[a$=y]"
                                  << "a"
                                  << "xyz" << false;
        QTest::newRow("contains") << "[a*=y]"
                                  << "a"
                                  << "xyz" << true;
        QTest::newRow("includes") << "[a~=y]"
                                  << "a"
                                  << "x y" << true;
        QTest::newRow("id") << "#i"
                            << "id"
                            << "i" << true;
        QTest::newRow("id case") << "#i"
                                 << "id"
                                 << "I" << false;
        // Both id tests apply to the same attribute, so one value cannot satisfy the two.
        QTest::newRow("two ids") << "#a#b"
                                 << "id"
                                 << "a" << false;
        // An id is compared as a whole, not word by word as a class is, so "a b" equals neither
        // "a" nor "b".
        QTest::newRow("two ids against two words") << "#a#b"
                                                   << "id"
                                                   << "a b" << false;
        QTest::newRow("element and class") << "q.a"
                                           << "class"
                                           << "a" << true;
        QTest::newRow("other element") << "r.a"
                                       << "class"
                                       << "a" << false;
    }

    void attributes()
    {
        QFETCH(QString, selector);
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        QFETCH(bool, matches);
        TreeSelector tree;
        QVector<QPair<QString, QString>> attributes;
        // QString() leaves the element without attributes, whereas "" adds one that is present but
        // empty. The two [title] rows rest on this difference.
        if (!value.isNull())
            attributes.append({ attribute, value });
        const int node = tree.add(0, QStringLiteral("q"), attributes);
        tree.addSheet(selector + QStringLiteral(" { x: y }"));
        QCOMPARE(!tree.styleRulesForNode(TreeSelector::handle(node)).isEmpty(), matches);
    }

    // Both rules weigh 1, and at equal weight the rule collected later is listed ahead of the
    // earlier one.
    void laterSheetWinsTies()
    {
        TreeSelector tree;
        const int p = tree.add(0, QStringLiteral("p"));
        tree.addSheet(QStringLiteral("p { a: first }"));
        tree.addSheet(QStringLiteral("p { a: second }"));
        QCOMPARE(tree.matchedSelectors(p), QStringList({ "a:second", "a:first" }));
    }

    void originOutweighs()
    {
        TreeSelector tree;
        const int p = tree.add(0, QStringLiteral("p"), { { "id", "x" } });
        tree.addSheet(QStringLiteral("p { a: author }"));
        // Must run before the next addSheet(), while the sheet just parsed is still the last one.
        // With this origin its p rule of weight 1 is listed after #x with 256, so origin counts
        // before specificity.
        tree.sheets.last().origin = StyleSheetOriginAuthor;
        tree.addSheet(QStringLiteral("#x { a: id } * { a: any }"));
        QCOMPARE(tree.matchedSelectors(p), QStringList({ "a:any", "a:id", "a:author" }));
    }

    // A rule with a selector list is returned once per matching selector, reduced to that
    // selector. The element has the classes a and b, so .a and .b give two rules and .c gives
    // none.
    void reducedToMatchingSelector()
    {
        TreeSelector tree;
        const int q = tree.add(0, QStringLiteral("q"), { { "class", "a b" } });
        tree.addSheet(QStringLiteral(".a, .b, .c { x: y }"));
        const QVector<StyleRule> rules = tree.styleRulesForNode(TreeSelector::handle(q));
        QCOMPARE(rules.count(), 2);
        // Equal weights: the selector added later comes first.
        QCOMPARE(rules.at(0).selectors.count(), 1);
        // A class selector is stored as an attribute test whose value is the class name.
        QCOMPARE(rules.at(0).selectors.first().parts.first().attributeTests.first().value, QStringLiteral("b"));
        QCOMPARE(rules.at(1).selectors.first().parts.first().attributeTests.first().value, QStringLiteral("a"));
    }

    // An empty second column means that no extra pseudo is passed. The expected text lists the
    // declarations that survive the filter.
    void pseudoFilter_data()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("expected");
        QTest::newRow("hover") << "a:hover { x: 1 }"
                               << ""
                               << "";
        // enabled counts as given for a plain element, so this rule stays, while its negated form
        // in the next row is dropped.
        QTest::newRow("enabled") << "a:enabled { x: 1 }"
                                 << ""
                                 << "x:1";
        QTest::newRow("negated enabled") << "a:!enabled { x: 1 }"
                                         << ""
                                         << "";
        QTest::newRow("link without extra") << "a:link { x: 1 }"
                                            << ""
                                            << "";
        QTest::newRow("link with extra") << "a:link { x: 1 }"
                                         << "link"
                                         << "x:1";
        QTest::newRow("first-line") << "a::first-line { x: 1 }"
                                    << ""
                                    << "";
        QTest::newRow("first-line passed") << "a::first-line { x: 1 }"
                                           << "first-line"
                                           << "x:1";
        QTest::newRow("plain with extra") << "a { x: 1 }"
                                          << "link"
                                          << "x:1";
        // The plain rule and the link rule stay in sheet order; a:focus goes, because focus is
        // neither given by default nor passed as the extra.
        QTest::newRow("order") << "a { x: 1; y: 2 } a:link { z: 3 } a:focus { w: 4 }"
                               << "link"
                               << "x:1 y:2 z:3";
        QTest::newRow("functional") << "a:nth(x) { x: 1 }"
                                    << ""
                                    << "";
    }

    void pseudoFilter()
    {
        QFETCH(QString, css);
        QFETCH(QString, extra);
        QFETCH(QString, expected);
        TreeSelector tree;
        const int a = tree.add(0, QStringLiteral("a"));
        tree.addSheet(css);
        // Kept in a variable because constData() points into it and has to stay valid during the
        // call below.
        const QByteArray pseudo = extra.toLatin1();
        QCOMPARE(tree.declarations(a, extra.isEmpty() ? nullptr : pseudo.constData()), expected);
    }

    void pseudoClassBits()
    {
        // Returns the selector by value, since the rule it comes from ends with the lambda.
        const auto selectorOf = [](const QString& css) {
            Parser parser(css);
            parser.testRuleset();
            StyleRule rule;
            parser.parseRuleset(&rule);
            return rule.selectors.first();
        };
        // A selector without any pseudo-class gives Unspecified, which differs from the 0 that an
        // unknown name gives two checks further down.
        QCOMPARE(selectorOf(QStringLiteral("a {}")).pseudoClass(), PseudoClass::Unspecified);
        QCOMPARE(selectorOf(QStringLiteral("a:hover:focus {}")).pseudoClass(), PseudoClass::Hover | PseudoClass::Focus);
        // One unknown name makes the whole result 0, even though hover is known.
        QCOMPARE(selectorOf(QStringLiteral("a:hover:unknown {}")).pseudoClass(), quint64(0));
        quint64 negated = 0;
        // Negated classes are left out of the result and reported through the pointer instead.
        QCOMPARE(selectorOf(QStringLiteral("a:!hover:focus {}")).pseudoClass(&negated), PseudoClass::Focus);
        QCOMPARE(negated, PseudoClass::Hover);
        QCOMPARE(selectorOf(QStringLiteral("a::first-line:hover {}")).pseudoClass(), PseudoClass::Hover);
        QCOMPARE(selectorOf(QStringLiteral("a::first-line:hover {}")).pseudoElement(), QStringLiteral("first-line"));
        QVERIFY(selectorOf(QStringLiteral("a:hover {}")).pseudoElement().isEmpty());
        // The last part of the selector alone is read, so hover on the ancestor does not count for
        // b.
        QCOMPARE(selectorOf(QStringLiteral("a:hover b {}")).pseudoClass(), PseudoClass::Unspecified);
    }

    void media()
    {
        TreeSelector tree;
        const int p = tree.add(0, QStringLiteral("p"));
        tree.addSheet(QStringLiteral("@media SCREEN { p { a: screen } } @media print { p { a: print } } p { a: all }"));
        // No medium is set yet, so the rules in both @media blocks are left out.
        QCOMPARE(tree.declarations(p), QStringLiteral("a:all"));
        // Matches the SCREEN block too, so media names are compared without regard to case.
        tree.medium = QStringLiteral("screen");
        // Media rules keep order 0: at equal weight the one collected later
        // (the media rule) comes first.
        QCOMPARE(tree.declarations(p), QStringLiteral("a:screen a:all"));
    }

    void nameCase()
    {
        TreeSelector tree;
        const int p = tree.add(0, QStringLiteral("p"));
        const int div = tree.add(0, QStringLiteral("DIV"));
        // The third rule needs an ancestor, and both elements sit directly under the null node, so
        // c:3 must not appear for either of them.
        tree.addSheet(QStringLiteral("P { a: 1 } div { b: 2 } * P, *.x DIV { c: 3 }"));
        QCOMPARE(tree.declarations(p), QString()); // names compared case-sensitively by default
        tree.nameCase = Qt::CaseInsensitive;
        QCOMPARE(tree.declarations(p), QStringLiteral("a:1"));
        QCOMPARE(tree.declarations(div), QStringLiteral("b:2"));
    }

    void noSheets()
    {
        TreeSelector tree;
        const int p = tree.add(0, QStringLiteral("p"));
        QVERIFY(tree.styleRulesForNode(TreeSelector::handle(p)).isEmpty());
        QVERIFY(tree.declarationsForNode(TreeSelector::handle(p)).isEmpty());
    }

    // Two separate matches hand out the same declaration data, not copies of it. A reading cached
    // in that data is therefore there for the next match as well.
    void copiesShareDeclarations()
    {
        TreeSelector tree;
        const int p = tree.add(0, QStringLiteral("p"));
        tree.addSheet(QStringLiteral("p { a: 1 }"));
        const QVector<Declaration> first = tree.declarationsForNode(TreeSelector::handle(p));
        const QVector<Declaration> second = tree.declarationsForNode(TreeSelector::handle(p));
        QCOMPARE(first.first().d.data(), second.first().d.data());
    }
};

// Runs with a core application alone, so tests added here must not need fonts, pixmaps or a
// screen.
QTEST_GUILESS_MAIN(TestCssStyleSelector)
#include "tst_cssstyleselector.moc"
