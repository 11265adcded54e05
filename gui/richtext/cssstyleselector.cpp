/*
 * Finds the style rules that apply to one node and puts their declarations in cascade order.
 * declarationsForNode asks styleRulesForNode, which offers the candidate rules of each sheet to
 * matchRule; that tests every selector of a rule and files each hit in a sorted map under a
 * weight. Matching walks a selector from its last part to its first and moves through the tree by
 * the subclass's node methods. Pseudo-classes and pseudo-elements play no part in the matching
 * itself; declarationsForNode filters on them afterwards.
 */
#include "gui/richtext/cssstyleselector.h"

#include <QMultiMap>

namespace tesyra::gui::css {

// ---------------------------------------------------------------- selectors

int Selector::specificity() const
{
    // A part with a type name, one attribute test and one id scores 1 + 16 + 256 = 273. The scores
    // are plain sums over all parts, so sixteen attribute tests weigh as much as one id.
    int result = 0;
    for (const BasicSelector& part : parts) {
        if (!part.typeName.isEmpty())
            result += 1;
        result += 16 * (part.pseudos.count() + part.attributeTests.count());
        result += 256 * part.ids.count();
    }
    return result;
}

// Only the last part is asked, as it is the one that describes the node itself. A first pseudo
// whose bits are 0 counts as the pseudo-element.
QString Selector::pseudoElement() const
{
    if (parts.isEmpty())
        return QString();
    const BasicSelector& last = parts.last();
    if (!last.pseudos.isEmpty() && last.pseudos.first().bits == 0)
        return last.pseudos.first().name;
    return QString();
}

// Plain pseudo-classes of the last part go into the result. Negated ones are or-ed into *negated,
// which is not cleared here, so the caller has to initialise it.
quint64 Selector::pseudoClass(quint64* negated) const
{
    if (parts.isEmpty())
        return PseudoClass::Unspecified;
    const BasicSelector& last = parts.last();
    if (last.pseudos.isEmpty())
        return PseudoClass::Unspecified;
    quint64 result = 0;
    // A pseudo-element stands first; the pseudo-classes follow it.
    const int first = pseudoElement().isEmpty() ? 0 : 1;
    for (int i = first; i < last.pseudos.count(); ++i) {
        const Pseudo& pseudo = last.pseudos.at(i);
        // A pseudo without bits after the pseudo-element's place voids the whole result, even if
        // earlier ones had set bits.
        if (pseudo.bits == 0)
            return 0;
        if (pseudo.negated) {
            if (negated)
                *negated |= pseudo.bits;
        } else {
            result |= pseudo.bits;
        }
    }
    return result;
}

// ---------------------------------------------------------------- selector

struct StyleSelector::WeightedRule
{
    // Iterating a QMultiMap yields ascending keys, so inserting under the weight is all the
    // sorting there is, and rules of equal weight can coexist.
    QMultiMap<uint, StyleRule> rules;
};

StyleSelector::StyleSelector() = default;

StyleSelector::~StyleSelector() = default;

bool StyleSelector::nodeNameEquals(NodePtr node, const QString& name) const
{
    return nodeElementNames(node).contains(name, nameCase);
}

QStringList StyleSelector::nodeIds(NodePtr node) const
{
    return QStringList(nodeAttribute(node, QStringLiteral("id")));
}

QVector<StyleRule> StyleSelector::styleRulesForNode(NodePtr node) const
{
    QVector<StyleRule> result;
    if (sheets.isEmpty())
        return result;
    WeightedRule weighted;
    // The plain rules are tried on each node, while byId and byElement narrow the candidates to
    // the node's own ids and names. An index hit is only a candidate: matchRule still checks the
    // whole selector.
    for (const StyleSheet& sheet : sheets) {
        for (const StyleRule& rule : sheet.rules)
            matchRule(node, rule, sheet.origin, sheet.depth, &weighted);
        if (!sheet.byId.isEmpty()) {
            const QStringList ids = nodeIds(node);
            for (const QString& id : ids) {
                for (auto it = sheet.byId.constFind(id); it != sheet.byId.constEnd() && it.key() == id; ++it)
                    matchRule(node, it.value(), sheet.origin, sheet.depth, &weighted);
            }
        }
        if (!sheet.byElement.isEmpty()) {
            const QStringList names = nodeElementNames(node);
            for (const QString& written : names) {
                // The index is searched by exact key, so with case-insensitive names its keys must
                // be in lower case to be found.
                const QString name = nameCase == Qt::CaseInsensitive ? written.toLower() : written;
                for (auto it = sheet.byElement.constFind(name); it != sheet.byElement.constEnd() && it.key() == name;
                     ++it)
                    matchRule(node, it.value(), sheet.origin, sheet.depth, &weighted);
            }
        }
        if (!medium.isEmpty()) {
            for (const MediaRule& mediaRule : sheet.mediaRules) {
                if (!mediaRule.media.contains(medium, Qt::CaseInsensitive))
                    continue;
                for (const StyleRule& rule : mediaRule.rules)
                    matchRule(node, rule, sheet.origin, sheet.depth, &weighted);
            }
        }
    }
    result.reserve(weighted.rules.size());
    for (auto it = weighted.rules.constBegin(); it != weighted.rules.constEnd(); ++it)
        result.append(it.value());
    return result;
}

QVector<Declaration> StyleSelector::declarationsForNode(NodePtr node, const char* extraPseudo) const
{
    QVector<Declaration> result;
    const QVector<StyleRule> rules = styleRulesForNode(node);
    for (const StyleRule& rule : rules) {
        // matchRule reduces each rule to the one selector that matched, so first() is that
        // selector and never one that failed.
        const Selector& selector = rule.selectors.first();
        const QString pseudoElement = selector.pseudoElement();
        // Rules for the requested pseudo-element are taken whatever their pseudo-classes are;
        // rules for other pseudo-elements are dropped.
        if (extraPseudo && pseudoElement == QLatin1String(extraPseudo)) {
            result += rule.declarations;
            continue;
        }
        if (!pseudoElement.isEmpty())
            continue;
        const quint64 pseudoClass = selector.pseudoClass();
        if (pseudoClass == PseudoClass::Enabled || pseudoClass == PseudoClass::Unspecified)
            result += rule.declarations;
    }
    return result;
}

void StyleSelector::matchRule(NodePtr node, const StyleRule& rule, StyleSheetOrigin origin, int depth,
                              WeightedRule* weightedRules) const
{
    for (const Selector& selector : rule.selectors) {
        if (!selectorMatches(selector, node))
            continue;
        // Origin and depth outrank specificity, which outranks the order in the sheet. Order 5,
        // specificity 17 and origin plus depth 2 give 5 + 4352 + 2097152 = 2101509. The three
        // fields stay apart while the order is below 256 and the specificity below 4096.
        const uint weight =
            uint(rule.order) + uint(selector.specificity()) * 0x100u + uint(int(origin) + depth) * 0x100000u;
        if (rule.selectors.count() == 1) {
            weightedRules->rules.insert(weight, rule);
        } else {
            // Each matching selector of a list has its own specificity, so the rule is entered
            // once per match with that selector alone.
            StyleRule single;
            single.selectors.append(selector);
            single.declarations = rule.declarations;
            single.order = rule.order;
            weightedRules->rules.insert(weight, single);
        }
    }
}

bool StyleSelector::selectorMatches(const Selector& selector, NodePtr node) const
{
    const QVector<BasicSelector>& parts = selector.parts;
    if (parts.isEmpty())
        return false;
    if (parts.first().relation == BasicSelector::RelationNone) {
        if (parts.count() != 1)
            return false;
        return basicSelectorMatches(parts.first(), node);
    }
    if (parts.count() < 2)
        return false;

    int i = parts.count() - 1;
    // The walk owns its handle: it starts from a duplicate, each step releases the handle it
    // leaves, and every exit below releases the last one.
    NodePtr current = nodeDuplicate(node);
    bool matched = basicSelectorMatches(parts.at(i), current);
    if (!matched) {
        nodeRelease(current);
        return false;
    }
    // Walk right to left; each part's relation says how to reach the node
    // the part must match from the node its right neighbour matched.
    const auto step = [this, &current](BasicSelector::Relation relation) {
        // The next handle must be fetched before the current one is released, since it is derived
        // from it. Past the edge of the tree, current is the null handle, and the closing
        // nodeRelease receives it.
        const NodePtr moved =
            (relation == BasicSelector::RelationAdjacent || relation == BasicSelector::RelationSibling)
                ? nodePreviousSibling(current)
                : nodeParent(current);
        nodeRelease(current);
        current = moved;
        return !nodeIsNull(current);
    };
    while (i > 0) {
        --i;
        const BasicSelector& part = parts.at(i);
        if (!step(part.relation)) {
            matched = false;
            break;
        }
        matched = basicSelectorMatches(part, current);
        // Ancestor and sibling relations keep moving until a node matches or the tree ends; other
        // relations get a single try. For "ul li" with a div between the two, the div fails and
        // the ul above it matches.
        while (
            !matched
            && (part.relation == BasicSelector::RelationAncestor || part.relation == BasicSelector::RelationSibling)) {
            if (!step(part.relation))
                break;
            matched = basicSelectorMatches(part, current);
        }
        if (!matched)
            break;
    }
    nodeRelease(current);
    return matched;
}

bool StyleSelector::basicSelectorMatches(const BasicSelector& part, NodePtr node) const
{
    if (!part.attributeTests.isEmpty()) {
        if (!nodeHasAttributes(node))
            return false;
        for (const AttributeSelector& test : part.attributeTests) {
            const QString value = nodeAttribute(node, test.name);
            // A null string means that the attribute is missing, so a subclass must return an
            // empty but non-null string for an attribute without text.
            if (value.isNull())
                return false;
            switch (test.match) {
            case AttributeSelector::AttrExists:
                break;
            case AttributeSelector::AttrEquals:
                if (value != test.value)
                    return false;
                break;
            case AttributeSelector::AttrIncludesWord:
                if (!value.split(QLatin1Char(' ')).contains(test.value))
                    return false;
                break;
            // The test value "en" accepts "en" and "en-US" but not "english".
            case AttributeSelector::AttrDashPrefix:
                if (value != test.value && !value.startsWith(test.value + QLatin1Char('-')))
                    return false;
                break;
            case AttributeSelector::AttrBeginsWith:
                if (!value.startsWith(test.value))
                    return false;
                break;
            case AttributeSelector::AttrEndsWith:
                if (!value.endsWith(test.value))
                    return false;
                break;
            case AttributeSelector::AttrContains:
                if (!value.contains(test.value))
                    return false;
                break;
            }
        }
    }
    if (!part.typeName.isEmpty() && !nodeNameEquals(node, part.typeName))
        return false;
    // The lists are compared whole, so the node's ids must equal the part's in number and order.
    if (!part.ids.isEmpty() && part.ids != nodeIds(node))
        return false;
    return true;
}

} // namespace tesyra::gui::css
