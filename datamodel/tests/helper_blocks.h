#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tesyra::datamodel {
class Block;
}

namespace blocktest {

// The kind texts of the six block kinds.
QStringList kinds();

// A new block of the kind, with every stored field given a value that is
// not its default; variant 1 gives other values than variant 0.
tesyra::datamodel::Block* makeFilled(const QString& kind, int variant = 0);

// A new, default block of the kind.
tesyra::datamodel::Block* makeNew(const QString& kind);

// The class name the meta-object gives each kind.
QString className(const QString& kind);

// How many of the six typed casts (const and non-const, and the QML ones)
// give an object; each must give the block itself.
int castCount(tesyra::datamodel::Block* block);

} // namespace blocktest
