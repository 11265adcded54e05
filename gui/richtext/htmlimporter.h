/*
 * Declares an importer that is its own parser: it derives from QTextHtmlParser, so the tree it
 * walks belongs to its base class. import() takes no arguments and returns nothing, so its input
 * comes from the constructor and the members. The private helpers share the cursor, node index,
 * open lists and tables and whitespace state, so changing one of these fields can affect several
 * steps.
 */
#pragma once

// Writes the nodes of a parsed HTML text into a QTextDocument through one
// QTextCursor: blocks, text, lists, tables, text frames, images, rules and
// named anchors.

#include <QPointer>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include "gui/gui_global.h"
#include "gui/richtext/htmlparser.h"

namespace tesyra {
namespace gui {

class TESYRA_GUI_EXPORT QTextHtmlImporter : public QTextHtmlParser
{
public:
    enum ImportMode { ToFragment = 0, ToDocument = 1 };

    QTextHtmlImporter(QTextDocument* document, const QString& html, ImportMode mode,
                      const QTextDocument* resourceDocument = nullptr);

    void import();

private:
    enum ProcessNodeResult { NextNode = 0, CurrentNode = 1, NextSibling = 2 };
    enum WhiteSpaceCompression { RemoveSpace = 0, CollapseSpace = 1, PreserveSpace = 2 };

    struct List
    {
        QTextListFormat format;
        int listNode = 0;
        // QPointer turns null by itself when the list object is deleted, so test it before use.
        QPointer<QTextList> list;
    };

    struct CellWalker
    {
        QTextTable* table = nullptr;
        int row = 0;
        int column = 0;
        // A walker without a table counts as finished, so loops on atEnd() need no separate null
        // test.
        bool atEnd() const { return !table || row >= table->rows(); }
        // Dereferences table unchecked; call it only while atEnd() is false.
        QTextTableCell cell() const { return table->cellAt(row, column); }
        void advance();
    };

    struct Table
    {
        // Becomes null if the frame is deleted while this entry still exists.
        QPointer<QTextFrame> frame;
        bool frameOnly = false;
        int rows = 0;
        int columns = 0;
        int closedRows = 0;
        CellWalker cellWalker;
        int savedIndent = 0;
    };

    struct CellSpan
    {
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
    };

    bool closeTag();
    ProcessNodeResult processSpecialNodes();
    ProcessNodeResult processBlockNode();
    bool appendNodeText();
    void appendBlock(const QTextBlockFormat& format, QTextCharFormat charFormat = QTextCharFormat());
    Table scanTable(int tableNodeIndex);

    QVector<List> openLists;
    int indent = 0;
    int currentHeading = 0;
    QStringList pendingAnchors;
    QVector<Table> openTables;
    WhiteSpaceCompression spaceCompression = PreserveSpace;
    QTextDocument* document;
    QTextCursor cursor;
    QTextHtmlParserNode::WhiteSpaceMode currentWhiteSpace = QTextHtmlParserNode::WhiteSpaceNormal;
    ImportMode mode;
    bool blockOpen = true;
    bool mergeNextBlock = false;
    bool closedBlockElement = false;
    int nodeIndex = 0;
    const QTextHtmlParserNode* activeNode = nullptr;
};

} // namespace gui
} // namespace tesyra
