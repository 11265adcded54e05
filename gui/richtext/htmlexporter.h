#pragma once

// Writes a QTextDocument as one HTML text in the rich-text dialect that the
// HTML reader of this engine reads back (HTML 4 tags, inline CSS and the
// "-qt-" properties, plus word and letter spacing).

#include <QByteArray>
#include <QString>
#include <QTextCharFormat>
#include <QTextFrame>

#include "gui/gui_global.h"

class QTextDocument;
class QTextTable;
class QTextBlock;
class QTextFragment;

namespace tesyra {
namespace gui {

class TESYRA_GUI_EXPORT QTextHtmlExporter
{
public:
    enum ExportMode { ExportEntireDocument = 0, ExportFragment = 1 };

    explicit QTextHtmlExporter(const QTextDocument* document);

    QString toHtml(const QByteArray& encoding, ExportMode mode = ExportEntireDocument);

    // Plain decimal form, never with an exponent: up to six significant
    // digits ("1.5", "0.333333"), numbers of a million and more in full.
    static QString number(qreal value);
    static QString colorValue(const QColor& color);

private:
    enum StyleMode { EmitStyleTag, OmitStyleTag };
    enum FrameType { TextFrame = 0, TableFrame = 1, RootFrame = 2 };

    void emitFrame(const QTextFrame::Iterator& frameIt);
    void emitTextFrame(const QTextFrame* frame);
    void emitTable(const QTextTable* table);
    void emitBlock(const QTextBlock& block);
    void emitBlockAttributes(const QTextBlock& block);
    void emitFragment(const QTextFragment& fragment);
    bool emitCharFormatStyle(const QTextCharFormat& format);
    void emitFrameStyle(const QTextFrameFormat& format, FrameType frameType);
    void emitBackgroundAttribute(const QTextFormat& format);
    void emitAlignment(Qt::Alignment alignment);
    void emitFloatStyle(QTextFrameFormat::Position position, StyleMode mode = EmitStyleTag);
    void emitBorderStyle(QTextFrameFormat::BorderStyle style);
    void emitMargins(const QString& top, const QString& bottom, const QString& left, const QString& right);
    void emitPageBreakPolicy(QTextFormat::PageBreakFlags policy);
    void emitTextLength(const char* attribute, const QTextLength& length);
    void emitAttribute(const char* attribute, const QString& value);
    void emitFontFamily(const QString& family);
    QString findUrlForImage(const QTextDocument* document, qint64 cacheKey, bool isPixmap);

    QString html;
    QTextCharFormat defaultCharFormat;
    const QTextDocument* doc;
    bool fragmentMarkers = false;
};

} // namespace gui
} // namespace tesyra
