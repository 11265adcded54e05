#pragma once

// Entry points of the rich-text and clipboard fuzz targets, shared with the
// tests that replay their fixtures.

#include <QByteArray>
#include <QString>

namespace fuzzrichtext {

// Imports html into a document, exports it, imports that export and exports
// again: false when the two exports differ (both given back).
bool roundTrip(const QString& html, QString* first, QString* second);

// Parses the style sheet and runs every value reader and extractor on every
// declaration; order rotates the order of the readers.
void readStyleSheet(const QString& sheet, unsigned char order);

// Puts bytes on the clipboard as a block list and as a page and reads both
// back through the clipboard's readers. Needs a QGuiApplication.
void readClipboard(const QByteArray& bytes);

} // namespace fuzzrichtext
