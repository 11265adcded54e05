/*
 * Builds a QTextDocument from parsed HTML by visiting the parser's nodes in index order and
 * replaying them through one text cursor. The constructor trims and parses the text; import() then
 * does the building, so it relies on the nodes being there. For each node, closeTag() first ends
 * the elements that no longer enclose it, processSpecialNodes() handles lists, tables, images and
 * rulers, processBlockNode() opens or reuses a paragraph, and appendNodeText() adds the text.
 * These steps share the cursor, the stacks of open tables and lists, the indent, the whitespace
 * state and blockOpen, which tells whether the block at the cursor may still be reused.
 */
#include "gui/richtext/htmlimporter.h"

#include <QTextDocument>

#include <cmath>

namespace tesyra {
namespace gui {

namespace {

// Relative comparison with a tolerance of one part in 10^12 of the smaller magnitude. Two zeros
// compare equal (0 <= 0), but zero and any other number do not, because the right side is then 0.
bool fuzzyEqual(qreal a, qreal b)
{
    return std::abs(a - b) * 1000000000000. <= qMin(std::abs(a), std::abs(b));
}

// A brush property that is present but has the style NoBrush counts as no background.
bool hasBackground(const QTextCharFormat& format)
{
    return format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush;
}

} // namespace

// Moves to the next cell in row order that starts in its own row. Positions covered by a cell
// spanning down from above are stepped over: in a 2x2 table whose cell (0,0) spans both rows,
// going on from (0,1) wraps to (1,0), where cellAt() reports row 0, so the loop continues to
// (1,1). Past the last cell it stops with row equal to rows.
void QTextHtmlImporter::CellWalker::advance()
{
    const int rows = table->rows();
    const int columns = table->columns();
    do {
        const QTextTableCell c = table->cellAt(row, column);
        // A walker already past the end gets an invalid cell here and stays where it is.
        if (!c.isValid())
            break;
        // At least one column is added per step, so the loop is sure to make progress.
        column += qMax(1, c.columnSpan());
        if (column >= columns) {
            column = 0;
            ++row;
        }
    } while (row < rows && table->cellAt(row, column).row() != row);
}

// Parses the text at once; the document is not filled until import() is called. Text with a start
// marker is cut down to the marked fragment first.
QTextHtmlImporter::QTextHtmlImporter(QTextDocument* doc, const QString& text, ImportMode importMode,
                                     const QTextDocument* resourceDoc)
    : document(doc)
    , cursor(doc)
    , mode(importMode)
{
    QString html = text;
    const int startFragment = html.indexOf(QLatin1String("<!--StartFragment-->"));
    if (startFragment != -1) {
        const QLatin1String richTextMeta("<meta name=\"qrichtext\" content=\"1\" />");
        // Looked up before the cut, because the tag normally stands in the head, ahead of the
        // fragment, and would be lost with it. It is put back in front so that the parser still
        // sees it.
        const bool hasMeta = html.contains(richTextMeta);
        const int endFragment = html.indexOf(QLatin1String("<!--EndFragment-->"));
        // Also false when the end marker is missing (-1) or stands before the start marker; the
        // fragment then runs to the end of the text.
        if (startFragment < endFragment)
            html = html.mid(startFragment, endFragment - startFragment);
        else
            html = html.mid(startFragment);
        if (hasMeta)
            html.prepend(richTextMeta);
    }
    // Without a separate resource document, the target document takes that role.
    parse(html, resourceDoc ? resourceDoc : doc);
}

// The loop relies on the parser's node order: a node whose parent is the node just before it goes
// one level deeper, and any other parent means that elements have ended in between. The whole
// import is one edit block, so it is undone as one step.
void QTextHtmlImporter::import()
{
    cursor.beginEditBlock();
    // The block the cursor stands in already exists, so the first block element can take it over
    // instead of leaving an empty paragraph ahead of it.
    blockOpen = true;
    mergeNextBlock = false;
    spaceCompression = RemoveSpace;
    closedBlockElement = false;

    for (nodeIndex = 0; nodeIndex < count(); ++nodeIndex) {
        activeNode = &at(nodeIndex);
        // In an editor document this overrides the node's own mode; spaces are then kept as
        // written.
        currentWhiteSpace = editorDocument ? QTextHtmlParserNode::WhiteSpacePreWrap : activeNode->whiteSpace;

        if (nodeIndex > 0 && activeNode->parent != nodeIndex - 1) {
            closedBlockElement = closeTag();
            // Inline content after a closed block must not run on in that block. In "<p>a</p>b"
            // the end of the paragraph clears blockOpen here, and the check further down then
            // starts a new block for "b".
            if (closedBlockElement && !activeNode->isBlock() && activeNode->element != Html_unknown) {
                blockOpen = false;
            } else if (closedBlockElement && blockOpen) {
                // The closed element left its block unused, so the current node inherits it and
                // replaces the format.
                QTextBlockFormat format = activeNode->blockFormat;
                format.setIndent(indent);
                const QTextBlockFormat current = cursor.blockFormat();
                // setBlockFormat() replaces the whole format, so the page break policy has to be
                // carried over by hand. A break after the empty block becomes a break before it,
                // since the block now holds the content that follows.
                if (current.hasProperty(QTextFormat::PageBreakPolicy)) {
                    QTextFormat::PageBreakFlags policy = current.pageBreakPolicy();
                    if (policy == QTextFormat::PageBreak_AlwaysAfter)
                        policy = QTextFormat::PageBreak_AlwaysBefore;
                    format.setPageBreakPolicy(policy);
                }
                cursor.setBlockFormat(format);
            }
        }

        // Hidden nodes add nothing to the text, but the title is kept as document metadata.
        if (activeNode->displayMode == DisplayNone) {
            if (activeNode->element == Html_title)
                document->setMetaInformation(QTextDocument::DocumentTitle, activeNode->text);
            continue;
        }

        if (processSpecialNodes() == NextNode)
            continue;

        // Whitespace alone opens no block, so line breaks between two block tags in the source do
        // not show up as empty paragraphs.
        if (closedBlockElement && !blockOpen && activeNode->displayMode == DisplayInline && !activeNode->text.isEmpty()
            && !activeNode->hasOnlyWhitespace()) {
            QTextBlockFormat format = activeNode->blockFormat;
            format.setIndent(indent);
            appendBlock(format, activeNode->charFormat);
            blockOpen = true;
        }

        if (activeNode->isBlock()) {
            const ProcessNodeResult result = processBlockNode();
            if (result == NextNode)
                continue;
            if (result == NextSibling) {
                // Moves past the direct children of an empty paragraph; the loop's own increment
                // then leads to the node after them.
                nodeIndex += activeNode->children.size();
                continue;
            }
        }

        // Names are only collected here. They are attached to the next character that
        // appendNodeText() inserts or to the next block from appendBlock(), whichever comes first.
        if (activeNode->charFormat.isAnchor() && !activeNode->charFormat.anchorName().isEmpty())
            pendingAnchors.append(activeNode->charFormat.anchorName());

        // Once text has been added, the next block element needs a block of its own.
        if (appendNodeText())
            blockOpen = false;
    }

    cursor.endEditBlock();
}

// Ends the elements between the previous node and the parent of the current one, innermost first,
// and undoes the state each had set. With the previous node at depth 5 and the current one at
// depth 3, endDepth is 2 and three elements are closed. The result tells import() whether the
// content that follows belongs in a new block.
bool QTextHtmlImporter::closeTag()
{
    const QTextHtmlParserNode* closed = &at(nodeIndex - 1);
    const int endDepth = depth(nodeIndex) - 1;
    int d = depth(nodeIndex - 1);
    bool blockClosed = false;

    while (d > endDepth) {
        // Fetched anew in each round, because closing a table changes the top of the stack.
        Table* t = openTables.isEmpty() ? nullptr : &openTables.last();
        switch (closed->element) {
        case Html_tr:
            if (t && !t->frameOnly) {
                // A row may have fewer cells than the table has columns. With two cells in a row
                // of three columns the walker stands at (0,2) and is moved on to (1,0), so that
                // the next row does not fill the gap.
                ++t->closedRows;
                while (!t->cellWalker.atEnd() && t->cellWalker.row < t->closedRows)
                    t->cellWalker.advance();
            }
            blockClosed = true;
            break;
        case Html_table:
            if (!t)
                break;
            // Has to be read before removeLast(), which destroys the entry t points to.
            // scanTable() had set the indent to 0 for the table's contents.
            indent = t->savedIndent;
            openTables.removeLast();
            t = nullptr;
            if (openTables.isEmpty()) {
                // Leaves the table: the cursor goes to the end of whatever encloses it, which is
                // the root frame, an outer text frame or the current cell of an outer table.
                cursor = document->rootFrame()->lastCursorPosition();
            } else {
                t = &openTables.last();
                if (t->frameOnly) {
                    if (t->frame)
                        cursor = t->frame->lastCursorPosition();
                } else if (!t->cellWalker.atEnd()) {
                    cursor = t->cellWalker.cell().lastCursorPosition();
                }
            }
            // Cells and rows closed in earlier rounds have set this flag. The cursor now stands in
            // the block that follows the table, so inline text right after it can go there without
            // a new block. An enclosing block element closed in a later round sets the flag again.
            blockClosed = false;
            spaceCompression = RemoveSpace;
            break;
        case Html_td:
        case Html_th:
            // Selects the next cell but leaves the cursor alone; processBlockNode() moves it when
            // that cell's node arrives.
            if (t && !t->frameOnly && !t->cellWalker.atEnd())
                t->cellWalker.advance();
            blockClosed = true;
            spaceCompression = RemoveSpace;
            break;
        case Html_ol:
        case Html_ul:
            if (openLists.isEmpty())
                break;
            // Undoes the list entry and the indent step that processSpecialNodes() added for this
            // list.
            openLists.removeLast();
            --indent;
            blockClosed = true;
            break;
        case Html_br:
            spaceCompression = RemoveSpace;
            break;
        case Html_div:
            // A div counts as a closed block only if it has children, the cursor is past the
            // document start and the last character is not a line separator. Otherwise empty divs
            // and divs ending in a line break would produce an extra paragraph.
            if (cursor.position() > 0 && !closed->children.isEmpty()
                && document->characterAt(cursor.position() - 1) != QChar::LineSeparator)
                blockClosed = true;
            break;
        case Html_h1:
        case Html_h2:
        case Html_h3:
        case Html_h4:
        case Html_h5:
        case Html_h6:
            currentHeading = 0;
            blockClosed = true;
            break;
        default:
            if (closed->isBlock())
                blockClosed = true;
            break;
        }
        closed = &at(closed->parent);
        --d;
    }
    return blockClosed;
}

// Does the work that depends on the kind of element. NextNode means the node is finished and
// import() goes on with the next one; CurrentNode lets the block and text steps run as well.
QTextHtmlImporter::ProcessNodeResult QTextHtmlImporter::processSpecialNodes()
{
    switch (activeNode->element) {
    case Html_body:
        // The page background belongs to the root frame. It is then removed from the node, or
        // processBlockNode() would paint it on the first paragraph too.
        if (hasBackground(activeNode->charFormat)) {
            QTextFrameFormat format = document->rootFrame()->frameFormat();
            format.setBackground(activeNode->charFormat.background());
            document->rootFrame()->setFrameFormat(format);
            (*this)[nodeIndex].charFormat.clearProperty(QTextFormat::BackgroundBrush);
        }
        spaceCompression = RemoveSpace;
        break;
    case Html_h1:
    case Html_h2:
    case Html_h3:
    case Html_h4:
    case Html_h5:
    case Html_h6:
        // Relies on the six heading elements having consecutive values: Html_h3 - Html_h1 + 1
        // gives level 3. closeTag() sets the level back to 0.
        currentHeading = activeNode->element - Html_h1 + 1;
        break;
    case Html_ol:
    case Html_ul: {
        QTextListFormat format;
        format.setStyle(activeNode->listStyle);
        if (!activeNode->listNumberPrefix.isNull())
            format.setNumberPrefix(activeNode->listNumberPrefix);
        if (!activeNode->listNumberSuffix.isNull())
            format.setNumberSuffix(activeNode->listNumberSuffix);
        // Raised once per nesting level and lowered again in closeTag(). An indent given in the
        // node takes precedence for the list format, but the counter still moves so that both stay
        // paired.
        ++indent;
        format.setIndent(activeNode->listIndentGiven ? activeNode->listIndent : indent);
        // Only the format and the node index are stored. The list itself is created by
        // processBlockNode() at the first item, as a list needs a block to hold.
        List list;
        list.format = format;
        list.listNode = nodeIndex;
        openLists.append(list);
        spaceCompression = RemoveSpace;
        if (activeNode->hasOnlyWhitespace())
            return NextNode;
        break;
    }
    case Html_table: {
        // The whole grid is created before any cell content is read, since the number of rows and
        // columns and the spans must be known first. The entry is pushed even if no table was
        // created, so that closeTag() has one to remove.
        openTables.append(scanTable(nodeIndex));
        blockOpen = false;
        spaceCompression = RemoveSpace;
        return NextNode;
    }
    case Html_tr:
        return NextNode;
    case Html_img: {
        QTextImageFormat format;
        format.setName(activeNode->imageSource);
        format.merge(activeNode->charFormat);
        // A size of -1 means that the node gives none, and the format's own value stays.
        if (activeNode->imageWidth != -1)
            format.setWidth(activeNode->imageWidth);
        if (activeNode->imageHeight != -1)
            format.setHeight(activeNode->imageHeight);
        cursor.insertImage(format, QTextFrameFormat::Position(activeNode->floatPosition));
        // The inserted image is a single character. It is selected to merge the node's character
        // format into it, and the next move steps past it and drops the selection.
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(activeNode->charFormat);
        cursor.movePosition(QTextCursor::NextCharacter);
        // One space after the image is kept and further ones are dropped.
        spaceCompression = CollapseSpace;
        blockOpen = false;
        return NextNode;
    }
    case Html_hr: {
        QTextBlockFormat format = activeNode->blockFormat;
        format.setTopMargin(topMargin(nodeIndex));
        format.setBottomMargin(bottomMargin(nodeIndex));
        // A ruler is a property of a block, so an open block is used for it when importing to a
        // document, and a new block is added otherwise. Clearing blockOpen afterwards keeps later
        // content out of the ruler's block.
        format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, activeNode->width);
        if (blockOpen && mode == ToDocument)
            cursor.mergeBlockFormat(format);
        else
            appendBlock(format);
        blockOpen = false;
        spaceCompression = RemoveSpace;
        return NextNode;
    }
    default:
        break;
    }
    return CurrentNode;
}

// Works out the formats for a block element, then either writes them to the open block or appends
// a new one. An open block's formats are the starting point, so nested elements such as a
// paragraph inside a list item add to what the outer one has set. The modified flags avoid writing
// formats that have not changed.
QTextHtmlImporter::ProcessNodeResult QTextHtmlImporter::processBlockNode()
{
    QTextBlockFormat block;
    QTextCharFormat charFormat;
    bool modifiedBlock = true;
    bool modifiedChar = true;

    if (activeNode->isTableCell() && !openTables.isEmpty()) {
        Table& t = openTables.last();
        if (!t.frameOnly && !t.cellWalker.atEnd()) {
            QTextTableCell cell = t.cellWalker.cell();
            if (cell.isValid()) {
                QTextTableCellFormat format = cell.format().toTableCellFormat();
                // A negative padding means not given, and the cell keeps the value it has.
                if (topPadding(nodeIndex) >= 0)
                    format.setTopPadding(topPadding(nodeIndex));
                if (bottomPadding(nodeIndex) >= 0)
                    format.setBottomPadding(bottomPadding(nodeIndex));
                if (leftPadding(nodeIndex) >= 0)
                    format.setLeftPadding(leftPadding(nodeIndex));
                if (rightPadding(nodeIndex) >= 0)
                    format.setRightPadding(rightPadding(nodeIndex));
                cell.setFormat(format);
                // Must come before the block formats are read below, or they would be those of the
                // block the cursor was in before.
                cursor.setPosition(cell.firstPosition());
            }
        }
        // A new cell already contains an empty block, which its first content takes over.
        blockOpen = true;
        spaceCompression = RemoveSpace;
        if (hasBackground(activeNode->charFormat)) {
            // Merged into the block before its formats are read back below, so the background is
            // still there when they are written again. The paragraph background further down
            // leaves cells out.
            charFormat.setBackground(activeNode->charFormat.background());
            cursor.mergeBlockCharFormat(charFormat);
        }
    }

    if (blockOpen) {
        block = cursor.blockFormat();
        charFormat = cursor.blockCharFormat();
        modifiedBlock = false;
        modifiedChar = false;
    }

    {
        const qreal top = topMargin(nodeIndex);
        // The top margin can only grow: when a div with 12 opens a block and a paragraph with 6
        // reuses it, the block keeps 12. The other three margins take the value of the innermost
        // element.
        if (top > block.topMargin()) {
            block.setTopMargin(top);
            modifiedBlock = true;
        }
    }

    int bottom = bottomMargin(nodeIndex);
    // The last item also stands for the end of its list, which has no block of its own. With 0 on
    // the item and 12 on the list, the block gets 12.
    if (activeNode->element == Html_li || activeNode->element == Html_dt || activeNode->element == Html_dd) {
        const QTextHtmlParserNode& parent = at(activeNode->parent);
        if ((parent.isListStart() || parent.element == Html_dl) && !parent.children.isEmpty()
            && parent.children.last() == nodeIndex)
            bottom = qMax(bottom, bottomMargin(activeNode->parent));
    }
    if (block.bottomMargin() != bottom) {
        block.setBottomMargin(bottom);
        modifiedBlock = true;
    }

    const int left = leftMargin(nodeIndex);
    const int right = rightMargin(nodeIndex);
    if (block.leftMargin() != left) {
        block.setLeftMargin(left);
        modifiedBlock = true;
    }
    if (block.rightMargin() != right) {
        block.setRightMargin(right);
        modifiedBlock = true;
    }

    // List items are left out because the list format carries their indent. The same goes for a
    // block that is already in the innermost list, such as a paragraph opening a list item, which
    // would otherwise be indented twice.
    if (activeNode->element != Html_li && indent != 0
        && (openLists.isEmpty() || !blockOpen || !openLists.last().list
            || cursor.block().textList() != openLists.last().list.data())) {
        block.setIndent(indent);
        modifiedBlock = true;
    }

    if (currentHeading) {
        block.setHeadingLevel(currentHeading);
        modifiedBlock = true;
    }

    // Merged after the computed margins and indent, so properties set on the node itself win over
    // them.
    if (activeNode->blockFormat.propertyCount() > 0) {
        block.merge(activeNode->blockFormat);
        modifiedBlock = true;
    }
    if (activeNode->charFormat.propertyCount() > 0) {
        charFormat.merge(activeNode->charFormat);
        modifiedChar = true;
    }

    // The node's own mode counts too: in an editor document every node reads
    // as pre-wrap, and a written "pre" block would lose its unbroken lines.
    if (currentWhiteSpace == QTextHtmlParserNode::WhiteSpacePre
        || currentWhiteSpace == QTextHtmlParserNode::WhiteSpaceNoWrap
        || activeNode->whiteSpace == QTextHtmlParserNode::WhiteSpacePre
        || activeNode->whiteSpace == QTextHtmlParserNode::WhiteSpaceNoWrap) {
        block.setNonBreakableLines(true);
        modifiedBlock = true;
    }

    if (hasBackground(activeNode->charFormat) && !activeNode->isTableCell()) {
        block.setBackground(activeNode->charFormat.background());
        modifiedBlock = true;
    }

    // An empty paragraph normally gets a new block even if one is open, since it stands for a
    // blank line. Directly after the html or body element it takes the open block instead, and as
    // node 1 at position 0 it takes the document's initial block; otherwise the text would begin
    // with one blank line too many.
    if (blockOpen && (!activeNode->emptyParagraph || mergeNextBlock)) {
        if (modifiedBlock)
            cursor.setBlockFormat(block);
        if (modifiedChar)
            cursor.setBlockCharFormat(charFormat);
    } else if (nodeIndex == 1 && cursor.position() == 0 && activeNode->emptyParagraph) {
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(charFormat);
    } else {
        appendBlock(block, charFormat);
    }

    if (activeNode->userState != -1)
        cursor.block().setUserState(activeNode->userState);

    if (activeNode->element == Html_li && !openLists.isEmpty()) {
        List& list = openLists.last();
        if (list.list) {
            list.list->add(cursor.block());
        } else {
            // The first item creates the list from its stored format and takes over the list's top
            // margin if that is larger. Later items join the same list.
            list.list = cursor.createList(list.format);
            const qreal listTop = topMargin(list.listNode);
            if (listTop > block.topMargin()) {
                block.setTopMargin(listTop);
                cursor.mergeBlockFormat(block);
            }
        }
        // blockOpen still has its value from before this node. A reused block may carry an indent
        // from outside the list, so it is set back to the node's own.
        if (blockOpen) {
            QTextBlockFormat format;
            format.setIndent(activeNode->blockFormat.indent());
            cursor.mergeBlockFormat(format);
        }
    }

    // Read when the next block node arrives, to let an empty paragraph use the block opened here.
    mergeNextBlock = activeNode->element == Html_body || activeNode->element == Html_html;

    if (activeNode->emptyParagraph) {
        blockOpen = false;
        return NextSibling;
    }
    blockOpen = true;
    // The closing has been dealt with by opening this block; if the flag stayed set, inline text
    // inside could be taken for text after a closed element.
    closedBlockElement = false;
    return CurrentNode;
}

// Adds the node's text under its whitespace mode and returns whether the cursor moved. Characters
// gather in pending and are inserted in runs, which must be flushed before a new block or a change
// of format.
bool QTextHtmlImporter::appendNodeText()
{
    const int initialPosition = cursor.position();
    QTextCharFormat format = activeNode->charFormat;

    using WS = QTextHtmlParserNode;
    if (currentWhiteSpace == WS::WhiteSpacePre || currentWhiteSpace == WS::WhiteSpacePreWrap)
        spaceCompression = PreserveSpace;

    const QString& text = activeNode->text;
    QString pending;
    pending.reserve(text.size());

    for (QChar ch : text) {
        // isSpace() is also true for the no-break space and the paragraph separator. Both are
        // excluded, as they count as content and must not be collapsed.
        if (ch.isSpace() && ch != QChar::Nbsp && ch != QChar::ParagraphSeparator) {
            // The state carries over from one node to the next, so spaces collapse across tags as
            // well. In "a  b" the first space passes and sets RemoveSpace, the second is skipped,
            // and "b" sets PreserveSpace again.
            if (spaceCompression == CollapseSpace)
                spaceCompression = RemoveSpace;
            else if (spaceCompression == RemoveSpace)
                continue;

            if (currentWhiteSpace == WS::WhiteSpacePre || editorDocument) {
                // A line feed in a "pre" text goes on to split the block below, while the carriage
                // return is dropped, so that "\r\n" gives one break. In an editor document both
                // are dropped.
                if (ch == QLatin1Char('\n')) {
                    if (editorDocument)
                        continue;
                } else if (ch == QLatin1Char('\r')) {
                    continue;
                }
            } else if (currentWhiteSpace != WS::WhiteSpacePreWrap) {
                spaceCompression = RemoveSpace;
                // Line feeds and tabs become plain spaces here as well; with nowrap a no-break
                // space keeps the line from being broken at that point.
                ch = currentWhiteSpace == WS::WhiteSpaceNoWrap ? QChar(QChar::Nbsp) : QChar(QLatin1Char(' '));
            }
        } else {
            spaceCompression = PreserveSpace;
        }

        if (ch == QLatin1Char('\n') || ch == QChar::ParagraphSeparator) {
            if (!pending.isEmpty()) {
                cursor.insertText(pending, format);
                pending.clear();
            }
            QTextBlockFormat blockFormat = cursor.blockFormat();
            // The lines of one element are separate blocks but should look like one paragraph.
            // With margins of 12, "a\nb" keeps the top margin on the first block and the bottom
            // margin on the last, with no gap between them.
            if (blockFormat.hasProperty(QTextFormat::BlockBottomMargin)) {
                QTextBlockFormat withoutBottom = blockFormat;
                withoutBottom.clearProperty(QTextFormat::BlockBottomMargin);
                cursor.setBlockFormat(withoutBottom);
            }
            blockFormat.clearProperty(QTextFormat::BlockTopMargin);
            appendBlock(blockFormat, cursor.charFormat());
        } else if (!pendingAnchors.isEmpty()) {
            // The names go on one character only. Text gathered so far is inserted first to keep
            // it out of the anchor, and the format is cleared afterwards for the rest.
            if (!pending.isEmpty()) {
                cursor.insertText(pending, format);
                pending.clear();
            }
            format.setAnchor(true);
            format.setAnchorNames(pendingAnchors);
            cursor.insertText(QString(ch), format);
            pendingAnchors.clear();
            format.clearProperty(QTextFormat::IsAnchor);
            format.clearProperty(QTextFormat::AnchorName);
        } else {
            pending += ch;
        }
    }
    if (!pending.isEmpty())
        cursor.insertText(pending, format);
    return cursor.position() != initialPosition;
}

// Names still waiting when a block starts before any text go on the block's character format.
// Whitespace at the start of the new block is dropped unless the mode preserves it.
void QTextHtmlImporter::appendBlock(const QTextBlockFormat& format, QTextCharFormat charFormat)
{
    if (!pendingAnchors.isEmpty()) {
        charFormat.setAnchor(true);
        charFormat.setAnchorNames(pendingAnchors);
        pendingAnchors.clear();
    }
    cursor.insertBlock(format, charFormat);
    if (currentWhiteSpace != QTextHtmlParserNode::WhiteSpacePre
        && currentWhiteSpace != QTextHtmlParserNode::WhiteSpacePreWrap)
        spaceCompression = RemoveSpace;
}

// Works in two passes: the rows are read to find the grid size, spans and column widths, then the
// frame or table is inserted at the cursor. The caller pushes the result on openTables, and the
// cells are filled later as their nodes come up.
QTextHtmlImporter::Table QTextHtmlImporter::scanTable(int tableNodeIndex)
{
    Table table;
    QVector<QTextLength> columnWidths;
    int headerRows = 0;

    QVector<int> rowNodes;
    for (int child : at(tableNodeIndex).children) {
        const QTextHtmlParserNode& n = at(child);
        // Rows count whether they stand directly in the table or in a section, and they stay in
        // source order. Those in a head section set the number of header rows.
        if (n.element == Html_tr) {
            rowNodes += child;
        } else if (n.element == Html_thead || n.element == Html_tbody || n.element == Html_tfoot) {
            for (int row : n.children) {
                if (at(row).element == Html_tr) {
                    rowNodes += row;
                    if (n.element == Html_thead)
                        ++headerRows;
                }
            }
        }
    }

    QVector<CellSpan> spans;
    // Holds, for each column, the cell that last occupied it, which shows whether a cell from an
    // earlier row still reaches into this one.
    QVector<CellSpan> spanForColumn;
    int effectiveRow = 0;
    for (int row : rowNodes) {
        int column = 0;
        for (int cellIndex : at(row).children) {
            const QTextHtmlParserNode& cell = at(cellIndex);
            if (!cell.isTableCell())
                continue;
            while (column < spanForColumn.size()) {
                const CellSpan& s = spanForColumn.at(column);
                // With a cell at (0,0) spanning two rows, 0 + 2 > 1 holds in row 1, so that row's
                // first cell starts at column 1.
                if (s.row + s.rowSpan > effectiveRow)
                    column += qMax(1, s.columnSpan);
                else
                    break;
            }
            const int start = column;
            column += cell.columnSpan;
            const CellSpan span { effectiveRow, start, cell.rowSpan, cell.columnSpan };
            if (span.rowSpan > 1 || span.columnSpan > 1)
                spans += span;
            // Columns past the limit get no width or span entry, which bounds both vectors even
            // for a huge column span.
            const int end = qMin(column, cst_maxColumns);
            if (columnWidths.size() < end) {
                columnWidths.resize(end);
                spanForColumn.resize(end);
            }
            for (int c = start; c < end; ++c) {
                // The first row that gives a column a width decides it. The width of a spanning
                // cell is divided evenly: 100 over two columns gives 50 each.
                if (columnWidths.at(c).type() == QTextLength::VariableLength) {
                    QTextLength width = cell.width;
                    if (cell.columnSpan > 1 && width.type() != QTextLength::VariableLength)
                        width = QTextLength(width.type(), width.rawValue() / cell.columnSpan);
                    columnWidths[c] = width;
                }
                spanForColumn[c] = span;
            }
        }
        table.columns = qMax(table.columns, qMin(column, cst_maxColumns));
        ++effectiveRow;
    }
    table.rows = effectiveRow;

    // Done ahead of the early return, because closeTag() restores the indent for tables that were
    // not created too. The contents start at 0; the outer indent goes into the table's left margin
    // instead.
    table.savedIndent = indent;
    indent = 0;

    if (table.rows == 0 || table.columns == 0 || openTables.size() >= cst_maxTableDepth)
        return table;

    // Bound the number of cells; the cells past it flow into the following ones.
    if (qint64(table.rows) * table.columns > cst_maxCells) {
        // The product is taken in 64 bits because it could overflow an int. Rows are limited first
        // and columns get what is left, at least one; the widths must then match the new column
        // count.
        table.rows = qMin(table.rows, cst_maxCells);
        table.columns = qMax(1, cst_maxCells / table.rows);
        columnWidths.resize(table.columns);
    }

    const QTextHtmlParserNode& node = at(tableNodeIndex);
    QTextFrameFormat format;
    if (!node.textFrame) {
        QTextTableFormat tableFormat;
        tableFormat.setCellSpacing(node.cellSpacing);
        tableFormat.setCellPadding(node.cellPadding);
        if (node.blockFormat.hasProperty(QTextFormat::BlockAlignment))
            tableFormat.setAlignment(node.blockFormat.alignment());
        tableFormat.setColumns(table.columns);
        tableFormat.setColumnWidthConstraints(columnWidths);
        tableFormat.setHeaderRowCount(headerRows);
        format = tableFormat;
    }

    format.setTopMargin(topMargin(tableNodeIndex));
    format.setBottomMargin(bottomMargin(tableNodeIndex));
    // Each outer indent level adds 40 to the margin: two levels and a left margin of 5 give 85.
    format.setLeftMargin(leftMargin(tableNodeIndex) + table.savedIndent * 40);
    format.setRightMargin(rightMargin(tableNodeIndex));
    // Equal margins are also recorded as the single frame margin; setting the property directly
    // leaves the four separate values in place.
    if (fuzzyEqual(format.leftMargin(), format.rightMargin()) && fuzzyEqual(format.leftMargin(), format.topMargin())
        && fuzzyEqual(format.leftMargin(), format.bottomMargin()))
        format.setProperty(QTextFormat::FrameMargin, format.leftMargin());

    format.setBorderStyle(node.borderStyle);
    format.setBorderBrush(node.borderBrush);
    format.setBorder(node.tableBorder);
    format.setWidth(node.width);
    format.setHeight(node.height);
    if (node.blockFormat.hasProperty(QTextFormat::PageBreakPolicy))
        format.setPageBreakPolicy(node.blockFormat.pageBreakPolicy());
    if (node.blockFormat.hasProperty(QTextFormat::LayoutDirection))
        format.setLayoutDirection(node.blockFormat.layoutDirection());
    if (hasBackground(node.charFormat))
        format.setBackground(node.charFormat.background());
    format.setPosition(QTextFrameFormat::Position(node.floatPosition));

    if (node.textFrame) {
        // The root frame already exists and is only given the new format; any other text frame is
        // inserted, which puts the cursor inside it.
        if (node.rootFrame) {
            table.frame = cursor.currentFrame();
            table.frame->setFrameFormat(format);
        } else {
            table.frame = cursor.insertFrame(format);
        }
        table.frameOnly = true;
    } else {
        const int oldPosition = cursor.position();
        QTextTable* textTable = cursor.insertTable(table.rows, table.columns, format.toTableFormat());
        table.frame = textTable;
        for (const CellSpan& s : spans) {
            // The limit on cells may have cut the grid after the spans were collected, and a span
            // may reach past the last row. A row span of 5 in row 3 of 4 is cut to 1.
            if (s.row >= table.rows || s.column >= table.columns)
                continue;
            textTable->mergeCells(s.row, s.column, qMin(s.rowSpan, table.rows - s.row),
                                  qMin(s.columnSpan, table.columns - s.column));
        }
        table.cellWalker.table = textTable;
        // insertTable() moves the cursor into the first cell. It goes back in front of the table,
        // and processBlockNode() enters each cell when its node is reached.
        cursor.setPosition(oldPosition);
    }
    return table;
}

} // namespace gui
} // namespace tesyra
