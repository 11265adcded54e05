/*
 * Turns a text document into indented text, so that two documents can be compared as strings.
 * dumpDocument stores the ignored property ids and starts at the root frame; frames and tables
 * then call each other for nested content, and both hand their paragraphs to dumpBlock. Formats
 * become text through formatText and their values through valueText.
 */
#include "helper_richtext.h"

#include <QBrush>
#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace richtexttest {

namespace {

// Replaced at the start of each dump and read by formatText, which saves passing it down the
// recursion. Two dumps running at once in different threads would share it.
QSet<int> ignoredProperties;

QString valueText(const QVariant& v)
{
    switch (v.userType()) {
    case QMetaType::QBrush: {
        // Style and colour are all that is kept, so gradients that differ in their stops give the
        // same text. HexArgb keeps the alpha: opaque red is #ffff0000.
        const QBrush b = v.value<QBrush>();
        return QStringLiteral("brush(%1,%2)").arg(int(b.style())).arg(b.color().name(QColor::HexArgb));
    }
    case QMetaType::QColor:
        return v.value<QColor>().name(QColor::HexArgb);
    case QMetaType::QPen: {
        const QPen p = v.value<QPen>();
        return QStringLiteral("pen(%1,%2)").arg(int(p.style())).arg(p.color().name(QColor::HexArgb));
    }
    default:
        break;
    }
    if (v.userType() == qMetaTypeId<QTextLength>()) {
        const QTextLength l = v.value<QTextLength>();
        return QStringLiteral("len(%1,%2)").arg(int(l.type())).arg(l.rawValue());
    }
    // A vector of lengths has no built-in type id and gets one at run time, so it can't be a case
    // label in the switch above.
    if (v.userType() == qMetaTypeId<QVector<QTextLength>>()) {
        QStringList parts;
        for (const QTextLength& l : v.value<QVector<QTextLength>>())
            parts << QStringLiteral("len(%1,%2)").arg(int(l.type())).arg(l.rawValue());
        return parts.join(QLatin1Char(','));
    }
    if (v.userType() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char('|'));
    // Types without a string conversion give an empty text, so two different values of such a type
    // look equal in the dump, though the property's id is still shown.
    return v.toString();
}

QString formatText(const QTextFormat& format)
{
    QStringList parts;
    // The map is sorted by property id, so the order in which properties were set does not show.
    const QMap<int, QVariant> props = format.properties();
    for (auto it = props.cbegin(); it != props.cend(); ++it) {
        // ObjectIndex numbers the list, frame or table within its own document, so it can differ
        // between documents of the same structure.
        if (it.key() == QTextFormat::ObjectIndex || ignoredProperties.contains(it.key()))
            continue;
        // The id is in hex: a format with just bold set reads {2003=75}, from
        // QTextFormat::FontWeight and Qt 5's QFont::Bold. Passing both strings to one arg call
        // keeps a %1 inside a value from being replaced.
        parts << QStringLiteral("%1=%2").arg(QString::number(it.key(), 16), valueText(it.value()));
    }
    return QLatin1Char('{') + parts.join(QLatin1Char(' ')) + QLatin1Char('}');
}

// Declared ahead because dumpTable and dumpFrame call each other.
void dumpFrame(const QTextFrame* frame, int depth, QString* out);

void dumpBlock(const QTextBlock& block, int depth, QString* out)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    *out += indent + QStringLiteral("block ") + formatText(block.blockFormat()) + QStringLiteral(" char ")
            + formatText(block.charFormat());
    if (QTextList* list = block.textList())
        *out += QStringLiteral(" list ") + formatText(list->format())
                + QStringLiteral(" item %1").arg(list->itemNumber(block));
    // -1 is Qt's state for a block on which none was set.
    if (block.userState() != -1)
        *out += QStringLiteral(" state %1").arg(block.userState());
    *out += QLatin1Char('\n');
    for (QTextBlock::Iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        QString text = f.text();
        // These characters are invisible or look like a space, so they are spelled out to make a
        // difference readable. Images show up as <OBJ>.
        text.replace(QChar::LineSeparator, QLatin1String("<LS>"));
        text.replace(QChar::ObjectReplacementCharacter, QLatin1String("<OBJ>"));
        text.replace(QChar::Nbsp, QLatin1String("<NBSP>"));
        *out += indent + QStringLiteral("  \"") + text + QStringLiteral("\" ") + formatText(f.charFormat())
                + QLatin1Char('\n');
    }
}

void dumpTable(const QTextTable* table, int depth, QString* out)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    *out += indent + QStringLiteral("table %1x%2 ").arg(table->rows()).arg(table->columns())
            + formatText(table->format()) + QLatin1Char('\n');
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt gives a spanning cell for each grid place it covers, so it is written at its
            // top left place alone. A cell at 0,0 two columns wide comes back for 0,1 too, with
            // column 0, and is skipped there.
            if (cell.row() != r || cell.column() != c)
                continue;
            *out += indent
                    + QStringLiteral(" cell %1,%2 span %3x%4 ").arg(r).arg(c).arg(cell.rowSpan()).arg(cell.columnSpan())
                    + formatText(cell.format()) + QLatin1Char('\n');
            for (QTextFrame::Iterator it = cell.begin(); !it.atEnd(); ++it) {
                if (QTextFrame* f = it.currentFrame()) {
                    // A table is also a frame, so it has to be tried first, or its rows, columns
                    // and spans would be missing from the dump.
                    if (QTextTable* t = qobject_cast<QTextTable*>(f))
                        dumpTable(t, depth + 2, out);
                    else
                        dumpFrame(f, depth + 2, out);
                } else {
                    dumpBlock(it.currentBlock(), depth + 2, out);
                }
            }
        }
    }
}

void dumpFrame(const QTextFrame* frame, int depth, QString* out)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    *out += indent + QStringLiteral("frame ") + formatText(frame->frameFormat()) + QLatin1Char('\n');
    for (QTextFrame::Iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* f = it.currentFrame()) {
            if (QTextTable* t = qobject_cast<QTextTable*>(f))
                dumpTable(t, depth + 1, out);
            else
                dumpFrame(f, depth + 1, out);
        } else {
            dumpBlock(it.currentBlock(), depth + 1, out);
        }
    }
}

} // namespace

QString dumpDocument(const QTextDocument* document, const QSet<int>& ignored)
{
    ignoredProperties = ignored;
    QString out;
    const QString title = document->metaInformation(QTextDocument::DocumentTitle);
    if (!title.isEmpty())
        out += QStringLiteral("title ") + title + QLatin1Char('\n');
    dumpFrame(document->rootFrame(), 0, &out);
    return out;
}

QString wrapBody(const QString& body)
{
    return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
}

} // namespace richtexttest
