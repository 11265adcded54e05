/*
 * Copies ranges of rich text from one document to another by replaying them on a destination
 * cursor, and keeps such copies as shared values. Capturing a selection fills a private
 * QTextDocument, and inserting a fragment selects that whole document and replays it at the
 * caller's cursor. Both directions run through the same copier, which walks frames, then blocks,
 * then runs of equal character format, clipping each to the selected range. The copier's flag for
 * reusing the destination's current block has to be set whenever the cursor enters a new, still
 * empty block. Copies of a fragment share one private document through a reference count.
 */
#include "gui/richtext/documentfragment.h"

#include <QAtomicInt>
#include <QHash>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include "gui/richtext/htmlimporter.h"

namespace tesyra {
namespace gui {

// The shared body of a fragment. It owns its document and deletes it when the last fragment lets
// go.
class QTextDocumentFragmentPrivate
{
public:
    explicit QTextDocumentFragmentPrivate(const QTextCursor& cursor = QTextCursor());
    ~QTextDocumentFragmentPrivate() { delete fragmentDocument; }

    void insert(QTextCursor& cursor) const;

    // Starts at one for the fragment that allocates it, so creators assign the pointer without
    // calling ref().
    QAtomicInt ref { 1 };
    QTextDocument* fragmentDocument = nullptr;
    // Set by fromPlainText(). It makes insert() drop the stored formats in favour of the one at
    // the target cursor.
    bool plainTextSource = false;
};

namespace {

// Copies a range of one document to a cursor of another through the public
// text API: blocks with their formats, lists, tables with their spans, text
// frames, images and character formats.
class TextCopyHelper
{
public:
    TextCopyHelper(const QTextCursor& source, const QTextCursor& destination, bool forceCharFormat,
                   const QTextCharFormat& charFormat)
        : src(source.document())
        , sourceCursor(source)
        , dst(destination)
        , forceCharFormat(forceCharFormat)
        , primaryCharFormat(clean(charFormat))
    {
    }

    void copy();

    // One entry for each image inserted, repeats included. It is complete once copy() has
    // returned.
    QStringList imageNames;

private:
    // The object index ties a format to a list, frame or table of the source document. Carried
    // over, the same number could pick an unrelated object in the destination. The format is taken
    // by value, so the source's own stays as it is.
    template <typename F>
    static F clean(F format)
    {
        format.clearProperty(QTextFormat::ObjectIndex);
        return format;
    }

    void copyFrame(const QTextFrame* frame, int from, int to);
    void copyBlock(const QTextBlock& block, int from, int to);
    void copyWholeFrame(QTextFrame* frame);
    void copyTable(const QTextTable* table, int firstRow, int rows, int firstColumn, int columns);
    void insertText(const QString& text, const QTextCharFormat& format);

    const QTextDocument* src;
    QTextCursor sourceCursor;
    QTextCursor dst;
    bool forceCharFormat;
    QTextCharFormat primaryCharFormat;
    bool fresh = false; // the next block goes into the destination's current block
    // Maps a source list to its copy, so that items of one list end up in one list again. The
    // QPointer turns null if the copy is deleted, and a new list is then made.
    QHash<const QTextList*, QPointer<QTextList>> lists;
};

// Copies either a rectangle of table cells or a linear range whose end is exclusive. At position 0
// the destination's existing block takes the first copied block, which avoids an empty paragraph
// in front of it.
void TextCopyHelper::copy()
{
    if (!src || dst.isNull())
        return;
    fresh = dst.position() == 0;
    if (sourceCursor.hasComplexSelection()) {
        QTextTable* table = sourceCursor.currentTable();
        int firstRow, rows, firstColumn, columns;
        sourceCursor.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
        if (table && rows > 0 && columns > 0)
            copyTable(table, firstRow, rows, firstColumn, columns);
        return;
    }
    const int from = sourceCursor.selectionStart();
    const int to = sourceCursor.selectionEnd();
    if (from < to)
        copyFrame(src->rootFrame(), from, to);
}

void TextCopyHelper::insertText(const QString& text, const QTextCharFormat& format)
{
    if (!text.isEmpty())
        dst.insertText(text, forceCharFormat ? primaryCharFormat : clean(format));
}

// Handles the children of a frame in document order. A child frame is copied as a frame only when
// both of its marks lie in the range: with marks at 5 and 9, the range 5 to 10 copies the frame,
// while 5 to 9 copies just what is inside it.
void TextCopyHelper::copyFrame(const QTextFrame* frame, int from, int to)
{
    for (QTextFrame::Iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            const int start = child->firstPosition() - 1; // its start mark
            const int end = child->lastPosition(); // its end mark
            if (end < from || start >= to)
                continue;
            if (start >= from && end < to) {
                copyWholeFrame(child);
            } else if (const QTextTable* table = qobject_cast<const QTextTable*>(child)) {
                // Partly selected: its cells' text in order.
                for (int r = 0; r < table->rows(); ++r) {
                    for (int c = 0; c < table->columns(); ++c) {
                        const QTextTableCell cell = table->cellAt(r, c);
                        // cellAt() answers with the same cell for every position a span covers, so
                        // text is taken at the cell's own row and column and not repeated.
                        if (cell.row() != r || cell.column() != c)
                            continue;
                        for (QTextFrame::Iterator ci = cell.begin(); !ci.atEnd(); ++ci) {
                            if (QTextFrame* inner = ci.currentFrame())
                                copyFrame(inner, from, to);
                            else
                                copyBlock(ci.currentBlock(), from, to);
                        }
                    }
                }
            } else {
                copyFrame(child, from, to);
            }
        } else {
            copyBlock(it.currentBlock(), from, to);
        }
    }
}

// Copies the part of one block that lies in the range. A block at 10 with length 6 has text at 10
// to 14 and its separator at 15. A block starting exactly at the range's end still counts, because
// the separator before it was selected and has to produce a new, empty paragraph.
void TextCopyHelper::copyBlock(const QTextBlock& block, int from, int to)
{
    if (!block.isValid())
        return;
    const int start = block.position();
    const int separator = start + block.length() - 1;
    if (separator < from || start > to)
        return;
    // A new paragraph is due when the separator in front of this block is in the range. If the
    // range starts exactly at the block and the destination block is not fresh, none of the
    // branches below applies and the text joins the paragraph at the cursor.
    const bool separatorBefore = start - 1 >= from;
    if (!separatorBefore && start < from && !fresh) {
        // The selection starts inside this block: text only.
    } else if (fresh) {
        // A block entered midway brings its text but not its paragraph format.
        if (start >= from) {
            dst.setBlockFormat(clean(block.blockFormat()));
            dst.setBlockCharFormat(clean(block.charFormat()));
        }
    } else if (separatorBefore) {
        dst.insertBlock(clean(block.blockFormat()), clean(block.charFormat()));
    }
    fresh = false;

    if (QTextList* list = block.textList()) {
        // Text taken from the middle of a list item stays plain text and does not turn the
        // destination paragraph into an item.
        if (start >= from || separatorBefore) {
            QPointer<QTextList>& target = lists[list];
            if (target)
                target->add(dst.block());
            else
                target = dst.createList(clean(list->format()));
        }
    } else if (dst.block().textList() && start >= from) {
        // The source paragraph is not a list item, so its copy must not stay one. Text taken from
        // inside a block leaves the destination's list membership alone.
        dst.block().textList()->remove(dst.block());
    }
    // Qt reports -1 for a block without a state, and the destination keeps its own in that case.
    if (block.userState() != -1)
        dst.block().setUserState(block.userState());

    for (QTextBlock::Iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Clips the run to the range. A run at 10 of length 8 with the range 13 to 20 gives 13 to
        // 18, which is mid(3, 5) of its text.
        const int fs = qMax(fragment.position(), from);
        const int fe = qMin(fragment.position() + fragment.length(), to);
        if (fs >= fe)
            continue;
        const QString text = fragment.text().mid(fs - fragment.position(), fe - fs);
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat() && text.contains(QChar::ObjectReplacementCharacter) && !forceCharFormat) {
            // A floating image keeps its position in a frame object that the format points to by
            // object index. It is looked up with the uncleaned format, since clean() removes that
            // index.
            QTextFrameFormat::Position position = QTextFrameFormat::InFlow;
            if (const QTextFrame* frame = qobject_cast<const QTextFrame*>(src->objectForFormat(format)))
                position = frame->frameFormat().position();
            const QTextImageFormat image = clean(format).toImageFormat();
            // Neighbouring images of equal format share one run, so each object character inserts
            // its own image.
            for (const QChar c : text) {
                if (c == QChar::ObjectReplacementCharacter) {
                    dst.insertImage(image, position);
                    imageNames.append(image.name());
                } else {
                    insertText(QString(c), format);
                }
            }
        } else {
            insertText(text, format);
        }
    }
}

// Recreates a frame with everything in it. insertFrame() leaves the cursor inside the new frame,
// whose empty block takes the first copied block. Afterwards the cursor steps past the end mark to
// the block that follows, which is again ready for reuse.
void TextCopyHelper::copyWholeFrame(QTextFrame* frame)
{
    if (const QTextTable* table = qobject_cast<const QTextTable*>(frame)) {
        copyTable(table, 0, table->rows(), 0, table->columns());
        return;
    }
    QTextFrame* copy = dst.insertFrame(clean(frame->frameFormat()));
    fresh = true;
    copyFrame(frame, frame->firstPosition(), frame->lastPosition() + 1);
    dst.setPosition(copy->lastPosition() + 1);
    fresh = true;
}

// Copies a rectangle of cells, either a whole table or a cell selection. Row and column arguments
// refer to the source, and subtracting firstRow and firstColumn gives the position in the copy.
void TextCopyHelper::copyTable(const QTextTable* table, int firstRow, int rows, int firstColumn, int columns)
{
    QTextTableFormat format = clean(table->format());
    // Width constraints are listed by column of the full table and would land on the wrong columns
    // of a partial copy.
    if (columns != table->columns() || firstColumn != 0) {
        format.setColumns(columns);
        format.clearColumnWidthConstraints();
    }
    QTextTable* copy = dst.insertTable(rows, columns, format);
    const int lastRow = firstRow + rows;
    const int lastColumn = firstColumn + columns;
    for (int r = firstRow; r < lastRow; ++r) {
        for (int c = firstColumn; c < lastColumn; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid())
                continue;
            // A spanning cell is handled at its first row and column within the selection.
            if (cell.row() != r && r != firstRow)
                continue;
            if (cell.column() != c && c != firstColumn)
                continue;
            // Cuts the span to the selected rows. A cell at row 1 spanning 4 rows, with rows 2 and
            // 3 selected, is met at row 2 and gives min(5, 4) - 2 = 2.
            const int rowSpan = qMin(cell.row() + cell.rowSpan(), lastRow) - r;
            const int columnSpan = qMin(cell.column() + cell.columnSpan(), lastColumn) - c;
            if (rowSpan > 1 || columnSpan > 1)
                copy->mergeCells(r - firstRow, c - firstColumn, rowSpan, columnSpan);
            QTextTableCell target = copy->cellAt(r - firstRow, c - firstColumn);
            QTextCharFormat cellFormat = clean(cell.format());
            cellFormat.clearProperty(QTextFormat::TableCellRowSpan);
            cellFormat.clearProperty(QTextFormat::TableCellColumnSpan);
            target.setFormat(cellFormat);
            // An empty cell already has the one empty block it needs, so the cursor is sent only
            // into cells with text, several blocks or a nested frame.
            if (cell.firstPosition() < cell.lastPosition() || !cell.begin().currentBlock().text().isEmpty()
                || cell.begin().currentFrame()) {
                dst = target.firstCursorPosition();
                fresh = true;
                for (QTextFrame::Iterator it = cell.begin(); !it.atEnd(); ++it) {
                    if (QTextFrame* inner = it.currentFrame())
                        copyWholeFrame(inner);
                    else
                        copyBlock(it.currentBlock(), cell.firstPosition(), cell.lastPosition() + 1);
                }
            }
        }
    }
    dst.setPosition(copy->lastPosition() + 1);
    fresh = true;
}

// Stores each image under the same URL as in the source, so the copied image formats find it by
// name. Names the source cannot resolve are skipped.
void copyResources(const QTextDocument* source, QTextDocument* destination, const QStringList& names)
{
    for (const QString& name : names) {
        const QUrl url(name);
        const QVariant resource = source->resource(QTextDocument::ImageResource, url);
        if (resource.isValid())
            destination->addResource(QTextDocument::ImageResource, url, resource);
    }
}

} // namespace

// Without a selection the document stays empty, ready for fromPlainText() or fromHtml() to fill.
// Undo is off because the copy needs no history. Resources come last, as the names are gathered
// during the copy.
QTextDocumentFragmentPrivate::QTextDocumentFragmentPrivate(const QTextCursor& cursor)
    : fragmentDocument(new QTextDocument)
{
    fragmentDocument->setUndoRedoEnabled(false);
    if (!cursor.hasSelection())
        return;
    QTextCursor destination(fragmentDocument);
    destination.beginEditBlock();
    TextCopyHelper helper(cursor, destination, false, QTextCharFormat());
    helper.copy();
    destination.endEditBlock();
    copyResources(cursor.document(), fragmentDocument, helper.imageNames);
}

// The edit block makes the whole insertion one undo step. The selection starts at position 0, so
// away from the start of the target document the first paragraph's text joins the paragraph at the
// cursor.
void QTextDocumentFragmentPrivate::insert(QTextCursor& cursor) const
{
    if (cursor.isNull())
        return;
    cursor.beginEditBlock();
    QTextCursor source(fragmentDocument);
    source.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    TextCopyHelper helper(source, cursor, plainTextSource, cursor.charFormat());
    helper.copy();
    cursor.endEditBlock();
}

QTextDocumentFragment::QTextDocumentFragment()
    : d(nullptr)
{
}

QTextDocumentFragment::QTextDocumentFragment(const QTextDocument* document)
    : d(nullptr)
{
    if (!document)
        return;
    // QTextCursor accepts only a non-const document. The cursor here just selects and reads.
    QTextCursor cursor(const_cast<QTextDocument*>(document));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    d = new QTextDocumentFragmentPrivate(cursor);
}

QTextDocumentFragment::QTextDocumentFragment(const QTextCursor& cursor)
    : d(nullptr)
{
    if (!cursor.hasSelection())
        return;
    d = new QTextDocumentFragmentPrivate(cursor);
}

QTextDocumentFragment::QTextDocumentFragment(const QTextDocumentFragment& other)
    : d(other.d)
{
    if (d)
        d->ref.ref();
}

QTextDocumentFragment& QTextDocumentFragment::operator=(const QTextDocumentFragment& other)
{
    // The new body is counted before the old one is released. On self-assignment the count goes
    // from 1 to 2 and back to 1, so nothing is deleted.
    if (other.d)
        other.d->ref.ref();
    if (d && !d->ref.deref())
        delete d;
    d = other.d;
    return *this;
}

QTextDocumentFragment::~QTextDocumentFragment()
{
    if (d && !d->ref.deref())
        delete d;
}

bool QTextDocumentFragment::isEmpty() const
{
    // Qt counts the final block's separator, so a document without text has one character.
    return !d || !d->fragmentDocument || d->fragmentDocument->characterCount() <= 1;
}

QString QTextDocumentFragment::toPlainText() const
{
    if (!d)
        return QString();
    return d->fragmentDocument->toPlainText();
}

void QTextDocumentFragment::insert(QTextCursor& cursor) const
{
    if (d)
        d->insert(cursor);
}

const QTextDocument* QTextDocumentFragment::document() const
{
    // The pointer is borrowed and stays valid while some fragment still shares this body.
    return d ? d->fragmentDocument : nullptr;
}

QTextDocumentFragment QTextDocumentFragment::fromPlainText(const QString& plainText)
{
    QTextDocumentFragment fragment;
    fragment.d = new QTextDocumentFragmentPrivate;
    fragment.d->plainTextSource = true;
    QTextCursor cursor(fragment.d->fragmentDocument);
    cursor.insertText(plainText);
    return fragment;
}

QTextDocumentFragment QTextDocumentFragment::fromHtml(const QString& html)
{
    return fromHtml(html, nullptr);
}

QTextDocumentFragment QTextDocumentFragment::fromHtml(const QString& html, const QTextDocument* resourceDocument)
{
    QTextDocumentFragment fragment;
    fragment.d = new QTextDocumentFragmentPrivate;
    // The importer writes straight into the fragment's document. The plain text flag stays false,
    // so insert() keeps the formats that came from the HTML.
    QTextHtmlImporter(fragment.d->fragmentDocument, html, QTextHtmlImporter::ToFragment, resourceDocument).import();
    return fragment;
}

} // namespace gui
} // namespace tesyra
