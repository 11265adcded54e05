#pragma once

// Matches the rules of parsed style sheets against the nodes of a tree that
// a subclass reaches through node handles.

#include <QString>
#include <QStringList>
#include <QVector>

#include "gui/gui_global.h"
#include "gui/richtext/cssparser.h"

namespace tesyra::gui::css {

class TESYRA_GUI_EXPORT StyleSelector
{
public:
    // A node handle: a pointer or an integer id, as the subclass chooses.
    struct NodePtr
    {
        void* ptr = nullptr;
        int id = 0;
    };

    StyleSelector();
    StyleSelector(const StyleSelector&) = default;
    StyleSelector& operator=(const StyleSelector&) = default;
    virtual ~StyleSelector();

    virtual bool nodeNameEquals(NodePtr node, const QString& name) const;
    virtual QString nodeAttribute(NodePtr node, const QString& name) const = 0;
    virtual bool nodeHasAttributes(NodePtr node) const = 0;
    virtual QStringList nodeIds(NodePtr node) const;
    virtual QStringList nodeElementNames(NodePtr node) const = 0;
    virtual bool nodeIsNull(NodePtr node) const = 0;
    virtual NodePtr nodeParent(NodePtr node) const = 0;
    virtual NodePtr nodePreviousSibling(NodePtr node) const = 0;
    virtual NodePtr nodeDuplicate(NodePtr node) const = 0;
    virtual void nodeRelease(NodePtr node) const = 0;

    // The rules matching the node, each reduced to the selector that
    // matched, in ascending weight.
    QVector<StyleRule> styleRulesForNode(NodePtr node) const;
    // The declarations of the applicable rules, in weight order.
    QVector<Declaration> declarationsForNode(NodePtr node, const char* extraPseudo = nullptr) const;

    QVector<StyleSheet> sheets;
    QString medium;
    Qt::CaseSensitivity nameCase = Qt::CaseSensitive;

private:
    struct WeightedRule;
    void matchRule(NodePtr node, const StyleRule& rule, StyleSheetOrigin origin, int depth,
                   WeightedRule* weightedRules) const;
    bool selectorMatches(const Selector& selector, NodePtr node) const;
    bool basicSelectorMatches(const BasicSelector& part, NodePtr node) const;
};

} // namespace tesyra::gui::css
