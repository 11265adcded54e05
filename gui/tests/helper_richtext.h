#pragma once

// Structural dump of a text document for comparisons in the rich-text tests:
// frames, tables with spans and cell formats, blocks with their formats and
// every fragment with its text and character format.

#include <QSet>
#include <QString>

class QTextDocument;

namespace richtexttest {

// Properties listed in ignored are left out of the dump.
QString dumpDocument(const QTextDocument* document, const QSet<int>& ignored = QSet<int>());

// The html wrapped as a whole document the way both engines read it.
QString wrapBody(const QString& body);

} // namespace richtexttest
