/*
 * Lets QML format, load, save and paste rich text in a QQuickTextDocument. QML sets the document,
 * cursor position and selection; textCursor() turns these into a fresh QTextCursor, on which the
 * getters and setters work. Character setters merge a format holding only the changed property
 * into the selection or the word at the cursor, while alignment and line height go to paragraphs.
 * load() and loadText() only decode text and hand it out through loaded(). setHtml() and
 * insertHtml() check richTextFits() before they import, and insertHtml() builds the fragment in a
 * scratch document first.
 */
#include "gui/documenthandler.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QFileSelector>
#include <QQmlEngine>
#include <QQmlFile>
#include <QQmlFileSelector>
#include <QQuickTextDocument>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>

#include <cmath>

#include "datamodel/richtextbounds.h"
#include "gui/editorbounds.h"
#include "gui/richtext/cssvalues.h"
#include "gui/richtext/htmlexporter.h"
#include "gui/richtext/htmlimporter.h"

namespace tesyra {
namespace gui {

namespace {

QTextCodec* codecFor(const QByteArray& data)
{
    // A byte-order mark or a charset declaration decides; otherwise UTF-8,
    // the form the handler writes.
    return QTextCodec::codecForHtml(data, QTextCodec::codecForName("UTF-8"));
}

// Outside text is read into this document: it answers no request for a
// picture or a style sheet, so reading the text fetches and opens nothing.
class ScratchDocument : public QTextDocument
{
protected:
    // The base class is deliberately not called: its version may read a local file that the URL
    // names.
    QVariant loadResource(int type, const QUrl& name) override
    {
        Q_UNUSED(type)
        Q_UNUSED(name)
        return QVariant();
    }
};

} // namespace

DocumentHandler::DocumentHandler(QObject* parent)
    : QObject(parent)
{
}

QQuickTextDocument* DocumentHandler::document() const
{
    return m_document;
}

void DocumentHandler::setDocument(QQuickTextDocument* document)
{
    if (document == m_document)
        return;
    // The replaced document no longer reaches this handler.
    if (m_connectedDocument)
        disconnect(m_connectedDocument, nullptr, this, nullptr);
    m_connectedDocument = nullptr;
    m_document = document;
    if (QTextDocument* doc = textDocument()) {
        // A setUndoRedoEnabled() call made before there was a document takes effect here, from the
        // stored flag.
        doc->setUndoRedoEnabled(m_undoRedoEnabled);
        connect(doc, &QTextDocument::undoCommandAdded, this, &DocumentHandler::undoCommandAdded);
        connect(doc, &QTextDocument::blockCountChanged, this, &DocumentHandler::blockCountChanged);
        connect(doc, &QTextDocument::contentsChanged, this, &DocumentHandler::contentsChanged);
        // The signal is overloaded: this connection forwards the document's QTextCursor, while
        // setCursorPosition() emits the variant with an int.
        connect(doc, &QTextDocument::cursorPositionChanged, this,
                QOverload<const QTextCursor&>::of(&DocumentHandler::cursorPositionChanged));
        // Remembered so that the next setDocument() drops the connections on exactly the document
        // they were made on.
        m_connectedDocument = doc;
    }
    emit documentChanged();
}

QTextDocument* DocumentHandler::textDocument() const
{
    return m_document ? m_document->textDocument() : nullptr;
}

// Each call builds a new cursor, so moving it or selecting with it does not change what the user
// sees selected. A null cursor means that there is no document, and callers must test for it. With
// a selection, its start becomes the anchor and its end the position, and m_cursorPosition is not
// used.
QTextCursor DocumentHandler::textCursor() const
{
    QTextDocument* doc = textDocument();
    if (!doc)
        return QTextCursor();
    // Positions come from QML; out-of-range ones are brought into the text.
    const int last = doc->characterCount() - 1;
    // characterCount() includes the closing paragraph separator, so "abc" counts 4 and last is 3,
    // the place after the "c". A position of 10 becomes 3 and -1 becomes 0.
    auto bound = [last](int p) { return qBound(0, p, last); };
    QTextCursor cursor(doc);
    if (m_selectionStart != m_selectionEnd) {
        cursor.setPosition(bound(m_selectionStart));
        cursor.setPosition(bound(m_selectionEnd), QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(bound(m_cursorPosition));
    }
    return cursor;
}

QTextCharFormat DocumentHandler::currentCharFormat(bool* valid) const
{
    // The flag tells a missing document from a format that sets nothing, so each getter can pick
    // its own default.
    const QTextCursor cursor = textCursor();
    *valid = !cursor.isNull();
    return *valid ? cursor.charFormat() : QTextCharFormat();
}

// Merging changes only the properties that format sets: making a word bold leaves its colour and
// size alone. The setters therefore start from an empty format, not from the current one.
void DocumentHandler::mergeFormatOnWordOrSelection(const QTextCharFormat& format)
{
    QTextCursor cursor = textCursor();
    if (cursor.isNull())
        return;
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
}

void DocumentHandler::setCursorPosition(int position)
{
    if (position == m_cursorPosition)
        return;
    // The position is stored before the formats are announced, because the getters behind
    // announceFormats() build their cursor from it.
    m_cursorPosition = position;
    announceFormats();
    emit cursorPositionChanged(position);
}

void DocumentHandler::setSelectionStart(int position)
{
    if (position == m_selectionStart)
        return;
    m_selectionStart = position;
    emit selectionStartChanged(position);
}

void DocumentHandler::setSelectionEnd(int position)
{
    if (position == m_selectionEnd)
        return;
    m_selectionEnd = position;
    emit selectionEndChanged(position);
}

// Each value is read afresh at the current cursor and sent whether it changed or not, so receivers
// must expect repeats.
void DocumentHandler::announceFormats()
{
    emit fontFamilyChanged(fontFamily());
    emit alignmentChanged(alignment());
    emit boldChanged(bold());
    emit italicChanged(italic());
    emit underlineChanged(underline());
    emit fontSizeChanged(fontSize());
    emit textColorChanged(textColor());
    emit backgroundColorChanged(backgroundColor());
    emit lineHeightChanged(lineHeight());
    emit wordSpacingChanged(wordSpacing());
    emit letterSpacingChanged(letterSpacing());
}

QString DocumentHandler::fontFamily() const
{
    bool valid;
    const QTextCharFormat format = currentCharFormat(&valid);
    return valid ? format.font().family() : QString();
}

void DocumentHandler::setFontFamily(const QString& family)
{
    QTextCharFormat format;
    format.setFontFamily(family);
    mergeFormatOnWordOrSelection(format);
    emit fontFamilyChanged(family);
}

QColor DocumentHandler::textColor() const
{
    bool valid;
    const QTextCharFormat format = currentCharFormat(&valid);
    return valid ? format.foreground().color() : QColor(Qt::black);
}

void DocumentHandler::setTextColor(const QColor& color)
{
    QTextCharFormat format;
    format.setForeground(QBrush(color));
    mergeFormatOnWordOrSelection(format);
    emit textColorChanged(color);
}

QColor DocumentHandler::backgroundColor() const
{
    bool valid;
    const QTextCharFormat format = currentCharFormat(&valid);
    // Text with no background has a brush of style NoBrush, whose colour would read as opaque
    // black. Such text is reported as transparent instead.
    if (valid && format.background().style() != Qt::NoBrush)
        return format.background().color();
    return QColor(0, 0, 0, 0);
}

void DocumentHandler::setBackgroundColor(const QColor& color)
{
    QTextCharFormat format;
    // A fully transparent colour removes the fill. backgroundColor() finds NoBrush afterwards and
    // reports transparent, so the value survives the round trip.
    if (color.alpha() == 0)
        format.setBackground(QBrush(Qt::NoBrush));
    else
        format.setBackground(QBrush(color));
    mergeFormatOnWordOrSelection(format);
    emit backgroundColorChanged(color);
}

Qt::Alignment DocumentHandler::alignment() const
{
    const QTextCursor cursor = textCursor();
    if (cursor.isNull())
        return Qt::AlignLeft;
    const Qt::Alignment a = cursor.blockFormat().alignment();
    // Right alignment can carry AlignAbsolute, the flag against mirroring in right-to-left text.
    // It is dropped so that callers can compare with plain AlignRight.
    if (a == (Qt::AlignRight | Qt::AlignAbsolute))
        return Qt::AlignRight;
    return a;
}

void DocumentHandler::setAlignment(Qt::Alignment alignment)
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    // Block formats apply to whole paragraphs, those the selection touches or the one with the
    // cursor, so no word has to be selected first as for character formats.
    QTextCursor cursor = textCursor();
    if (!cursor.isNull())
        cursor.mergeBlockFormat(format);
    emit alignmentChanged(alignment);
}

bool DocumentHandler::bold() const
{
    bool valid;
    const QTextCharFormat format = currentCharFormat(&valid);
    // Only the exact weight counts: DemiBold or Black text reads as not bold.
    return valid && format.fontWeight() == QFont::Bold;
}

void DocumentHandler::setBold(bool bold)
{
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    mergeFormatOnWordOrSelection(format);
    emit boldChanged(bold);
}

bool DocumentHandler::italic() const
{
    bool valid;
    const QTextCharFormat format = currentCharFormat(&valid);
    return valid && format.fontItalic();
}

void DocumentHandler::setItalic(bool italic)
{
    QTextCharFormat format;
    format.setFontItalic(italic);
    mergeFormatOnWordOrSelection(format);
    emit italicChanged(italic);
}

bool DocumentHandler::underline() const
{
    bool valid;
    const QTextCharFormat format = currentCharFormat(&valid);
    return valid && format.fontUnderline();
}

void DocumentHandler::setUnderline(bool underline)
{
    QTextCharFormat format;
    format.setFontUnderline(underline);
    mergeFormatOnWordOrSelection(format);
    emit underlineChanged(underline);
}

int DocumentHandler::fontSize() const
{
    bool valid;
    const QTextCharFormat format = currentCharFormat(&valid);
    if (!valid)
        return 0;
    const int size = format.font().pointSize();
    // pointSize() is -1 for a font sized in pixels. The getter then reports 12, the size clear()
    // also sets.
    return size < 0 ? 12 : size;
}

void DocumentHandler::setFontSize(int size)
{
    if (size <= 0)
        return;
    QTextCursor cursor = textCursor();
    if (cursor.isNull())
        return;
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    // An equal size ends here, with no edit to the document and no signal. The bound comes before
    // int(), since converting a double beyond the range of int is undefined in C++.
    if (int(css::boundedLength(cursor.charFormat().property(QTextFormat::FontPointSize).toDouble())) == size)
        return;
    QTextCharFormat format;
    format.setFontPointSize(size);
    mergeFormatOnWordOrSelection(format);
    emit fontSizeChanged(size);
}

float DocumentHandler::lineHeight() const
{
    const QTextCursor cursor = textCursor();
    // Qt keeps a proportional height in percent, QML gets a factor: 150 reads as 1.5. A paragraph
    // with no height set gives 0, which the next test turns into 1.
    const float height = cursor.isNull() ? 0.f : float(cursor.blockFormat().lineHeight() / 100.);
    if (height == 0.f || std::isnan(height))
        return 1.f;
    return height;
}

void DocumentHandler::setLineHeight(float lineHeight)
{
    QTextBlockFormat format;
    // The reverse of lineHeight(): a factor of 1.5 is stored as 150 percent.
    format.setLineHeight(qreal(lineHeight) * 100, QTextBlockFormat::ProportionalHeight);
    QTextCursor cursor = textCursor();
    if (!cursor.isNull())
        cursor.mergeBlockFormat(format);
    emit lineHeightChanged(lineHeight);
}

QString DocumentHandler::anchorHref() const
{
    bool valid;
    const QTextCharFormat format = currentCharFormat(&valid);
    return valid ? format.anchorHref() : QString();
}

void DocumentHandler::setAnchorHref(const QString& anchorHref)
{
    QTextCharFormat format;
    if (!anchorHref.isEmpty()) {
        format.setAnchor(true);
        // fromUserInput() completes what was typed, for instance by adding a scheme to a bare host
        // name. The signal below still carries the text as it was passed in.
        format.setAnchorHref(QUrl::fromUserInput(anchorHref).toString());
    } else {
        // A merge keeps whatever the new format does not mention, so removing a link takes an
        // explicit false and an explicit empty address.
        format.setAnchor(false);
        format.setAnchorHref(QString());
    }
    mergeFormatOnWordOrSelection(format);
    emit anchorHrefChanged(anchorHref);
}

float DocumentHandler::wordSpacing() const
{
    bool valid;
    const QTextCharFormat format = currentCharFormat(&valid);
    const float v = valid ? float(format.fontWordSpacing()) : 0.f;
    // A NaN in the format is reported as 0, the same as with no document.
    return std::isnan(v) ? 0.f : v;
}

void DocumentHandler::setWordSpacing(float wordSpacing)
{
    QTextCharFormat format;
    format.setFontWordSpacing(wordSpacing);
    mergeFormatOnWordOrSelection(format);
    emit wordSpacingChanged(wordSpacing);
}

float DocumentHandler::letterSpacing() const
{
    bool valid;
    const QTextCharFormat format = currentCharFormat(&valid);
    const float v = valid ? float(format.fontLetterSpacing()) : 0.f;
    return std::isnan(v) ? 0.f : v;
}

void DocumentHandler::setLetterSpacing(float letterSpacing)
{
    QTextCharFormat format;
    // The type has to go with the number. Without it Qt takes letter spacing as a percentage, and
    // 2 would mean 2 percent of the normal advance instead of 2 extra pixels.
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    format.setFontLetterSpacing(letterSpacing);
    mergeFormatOnWordOrSelection(format);
    emit letterSpacingChanged(letterSpacing);
}

void DocumentHandler::setUndoRedoEnabled(bool undoRedoEnabled)
{
    m_undoRedoEnabled = undoRedoEnabled;
    if (QTextDocument* doc = textDocument())
        doc->setUndoRedoEnabled(undoRedoEnabled);
}

QString DocumentHandler::fileName() const
{
    const QString filePath = QQmlFile::urlToLocalFileOrQrc(m_fileUrl);
    const QString name = QFileInfo(filePath).fileName();
    return name.isEmpty() ? QStringLiteral("untitled.txt") : name;
}

QString DocumentHandler::fileType() const
{
    // With no file URL set, fileName() answers "untitled.txt", so the type is "txt".
    return QFileInfo(fileName()).suffix();
}

void DocumentHandler::load(const QUrl& fileUrl)
{
    if (fileUrl == m_fileUrl)
        return;
    // The engine is needed for its file selector. Returning here leaves m_fileUrl unchanged, so
    // the same URL can still be loaded later.
    QQmlEngine* engine = qmlEngine(this);
    if (!engine) {
        qWarning() << "load() called before DocumentHandler has QQmlEngine";
        return;
    }
    QUrl path = fileUrl;
    // The selector may choose a variant of the file, for example for the platform or locale. Only
    // the read uses that path; m_fileUrl keeps the URL asked for, which the test at the top
    // compares with.
    if (QQmlFileSelector* selector = QQmlFileSelector::get(engine))
        path = selector->selector()->select(fileUrl);
    const QString fileName = QQmlFile::urlToLocalFileOrQrc(path);
    if (QFile::exists(fileName)) {
        QFile file(fileName);
        if (file.open(QFile::ReadOnly)) {
            const QByteArray data = file.readAll();
            QTextCodec* codec = codecFor(data);
            if (QTextDocument* doc = textDocument())
                doc->setModified(false);
            // The document is not filled here: whoever receives loaded() has to do that. The
            // formats are announced afterwards, so that a receiver connected directly has already
            // placed the text.
            emit loaded(codec->toUnicode(data));
            announceFormats();
        }
    }
    m_fileUrl = fileUrl;
    emit fileUrlChanged();
}

void DocumentHandler::loadText(const QString& text)
{
    const QByteArray data = text.toLocal8Bit();
    QTextCodec* codec = codecFor(data);
    if (QTextDocument* doc = textDocument())
        doc->setModified(false);
    emit loaded(codec->toUnicode(data));
}

void DocumentHandler::saveAs(const QUrl& fileUrl)
{
    QTextDocument* doc = textDocument();
    if (!doc)
        return;
    const QString filePath = fileUrl.toLocalFile();
    // Any suffix containing "htm" counts, in either case: htm, HTML and xhtml are all written as
    // markup, everything else as plain text.
    const bool isHtml = QFileInfo(filePath).suffix().contains(QLatin1String("htm"), Qt::CaseInsensitive);
    QFile file(filePath);
    // Text mode writes the platform's line ends for plain text. NotOpen is 0, so for HTML it adds
    // no flag and the bytes go out as they are.
    if (!file.open(QFile::WriteOnly | QFile::Truncate | (isHtml ? QFile::NotOpen : QFile::Text))) {
        emit error(tr("Cannot save: ") + file.errorString());
        return;
    }
    // UTF-8, and the HTML says so, so that any text survives a save and load.
    file.write((isHtml ? doc->toHtml("utf-8") : doc->toPlainText()).toUtf8());
    file.close();
    if (fileUrl == m_fileUrl)
        return;
    m_fileUrl = fileUrl;
    emit fileUrlChanged();
}

void DocumentHandler::setHtml(const QString& html)
{
    QTextDocument* doc = textDocument();
    if (!doc)
        return;
    // Filling the document is no edit of the user's. Switching undo off also drops the history, so
    // undo cannot lead back to the text shown before; the former setting returns at the end.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    // Text beyond the bounds would hold the GUI thread in Qt's layout for
    // minutes: the editor shows a notice instead.
    if (datamodel::richTextFits(html)) {
        QTextHtmlImporter(doc, html, QTextHtmlImporter::ToDocument).import();
    } else {
        doc->setPlainText(tr("This text is too large to be shown."));
        emit error(tr("This text is too large to be shown."));
    }
    doc->setUndoRedoEnabled(undo);
}

bool DocumentHandler::insertHtml(const QString& html)
{
    QTextCursor cursor = textCursor();
    // False means that nothing was inserted, either for want of a document or because the markup
    // exceeds the bounds. Unlike setHtml(), this shows no notice and emits no error.
    if (cursor.isNull() || !datamodel::richTextFits(html))
        return false;
    ScratchDocument scratch;
    scratch.setUndoRedoEnabled(false);
    QTextHtmlImporter(&scratch, html, QTextHtmlImporter::ToFragment).import();
    // The bounds are applied after the import and before the insertion, while the pasted content
    // is still alone; the text already in the editor is not touched by them.
    boundPastedDocument(&scratch);
    // Grouped so that removing a selection and inserting the fragment are undone in one step.
    cursor.beginEditBlock();
    cursor.insertFragment(::QTextDocumentFragment(&scratch));
    cursor.endEditBlock();
    return true;
}

bool DocumentHandler::insertText(const QString& text)
{
    QTextCursor cursor = textCursor();
    if (cursor.isNull())
        return false;
    cursor.beginEditBlock();
    // Markup in the text is inserted literally, not interpreted. A selection is replaced.
    cursor.insertText(text);
    cursor.endEditBlock();
    return true;
}

QString DocumentHandler::toHtml(const QByteArray& encoding) const
{
    QTextDocument* doc = textDocument();
    if (!doc)
        return QString();
    // Uses QTextHtmlExporter, the counterpart of the importer in setHtml(), whereas saveAs()
    // writes the output of Qt's own toHtml().
    return QTextHtmlExporter(doc).toHtml(encoding);
}

QString DocumentHandler::toRawText() const
{
    QTextDocument* doc = textDocument();
    // Raw text keeps Qt's special characters: paragraphs are parted by U+2029 instead of a
    // newline, and non-breaking spaces stay.
    return doc ? doc->toRawText() : QString();
}

QString DocumentHandler::toOdfText() const
{
    QTemporaryFile file;
    if (!file.open())
        return QString();
    QTextDocument* doc = textDocument();
    if (!doc)
        return QString();
    QTextDocumentWriter writer(file.fileName(), "odt");
    writer.write(doc);
    file.flush();
    file.seek(0);
    return QString::fromUtf8(file.readAll());
}

QString DocumentHandler::textUnderCursor() const
{
    QTextCursor cursor = textCursor();
    if (cursor.isNull())
        return QString();
    // An existing selection gives way to the word at its end, but only on this local cursor.
    cursor.select(QTextCursor::WordUnderCursor);
    return cursor.selectedText();
}

void DocumentHandler::selectBlockUnderCursor()
{
    // On a working cursor only: neither the document nor the handler's
    // position or selection changes.
    QTextCursor cursor = textCursor();
    if (!cursor.isNull())
        cursor.select(QTextCursor::BlockUnderCursor);
}

void DocumentHandler::clear()
{
    if (!textDocument())
        return;
    // The text stays: the setters reset the formats of the selection or the word at the cursor,
    // and of its paragraphs. A line height of 1 means 100 percent. Most of them emit their signal
    // in any case, but setFontSize() keeps silent when the size is already 12.
    setFontFamily(QStringLiteral("Arial"));
    setFontSize(12);
    setTextColor(QColor(Qt::black));
    setBackgroundColor(QColor(Qt::transparent));
    setBold(false);
    setItalic(false);
    setUnderline(false);
    setAlignment(Qt::AlignLeft);
    setLineHeight(1);
    setWordSpacing(0);
    setLetterSpacing(0);
}

} // namespace gui
} // namespace tesyra
