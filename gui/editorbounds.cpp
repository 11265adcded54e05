/*
 * Brings the formats of pasted rich text within the bounds of the editor's own controls.
 * boundFormat is the centre: it passes one format through helpers for numbers, lengths, fonts,
 * brushes, line height and pictures, which leave absent properties alone, so the same pass suits
 * characters, blocks, lists, frames and cells. boundPastedDocument first reads the document and
 * collects bounded formats by position, then writes them back, and last removes the pictures that
 * isAddressName picks out. The map of installed fonts is built once per call and handed down.
 */
#include "gui/editorbounds.h"

#include <QBrush>
#include <QFontDatabase>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLength>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <QVector>

#include <cmath>

namespace tesyra::gui {

namespace {

using Families = QHash<QString, QString>; // lower-cased name -> installed name

// Keys are lower-cased so that a pasted name matches whatever its case, while the value keeps the
// installed spelling. QFontDatabase needs a QGuiApplication to exist.
Families installedFamilies()
{
    Families families;
    const QStringList names = QFontDatabase().families();
    for (const QString& name : names)
        families.insert(name.toLower(), name);
    return families;
}

// A number property within [low, high]; one that is no finite number is
// removed. Integers stay integers.
void boundNumber(QTextFormat& format, int property, double low, double high)
{
    if (!format.hasProperty(property))
        return;
    const QVariant value = format.property(property);
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Tested before the clamp, which would turn an infinity into one of the bounds as if it had
    // been a real size.
    if (!ok || !std::isfinite(number)) {
        format.clearProperty(property);
        return;
    }
    const double bounded = qBound(low, number, high);
    if (bounded == number)
        return;
    if (value.type() == QVariant::Int)
        format.setProperty(property, int(bounded));
    else
        format.setProperty(property, bounded);
}

void boundLength(QTextFormat& format, int property)
{
    if (!format.hasProperty(property))
        return;
    const QTextLength length = format.lengthProperty(property);
    const double value = length.rawValue();
    // A variable length has no size of its own to clamp, so a finite one stays as it is.
    if (!std::isfinite(value) || length.type() == QTextLength::VariableLength) {
        if (!std::isfinite(value))
            format.clearProperty(property);
        return;
    }
    // A percentage is capped at 100, a fixed length at the largest pasted side: 250 percent
    // becomes 100 percent, and a fixed -5 becomes 0.
    const double high = length.type() == QTextLength::PercentageLength ? 100 : cst_maxPastedSide;
    const double bounded = qBound(0., value, high);
    if (bounded != value)
        format.setProperty(property, QTextLength(length.type(), bounded));
}

void boundFamilies(QTextFormat& format, const Families& installed)
{
    if (format.hasProperty(QTextFormat::FontFamily)) {
        // The font box offers the installed fonts only: the first of the
        // named ones that is installed, or none (the editor's own font).
        QString kept;
        const QStringList names = format.stringProperty(QTextFormat::FontFamily).split(QLatin1Char(','));
        for (QString name : names) {
            // Names in the list may be quoted. A quoted Foo Sans is ten characters long; taking
            // eight from position 1 leaves the bare name, which is then looked up as foo sans.
            name = name.trimmed();
            if (name.size() > 1 && (name.startsWith(QLatin1Char('"')) || name.startsWith(QLatin1Char('\''))))
                name = name.mid(1, name.size() - 2).trimmed();
            kept = installed.value(name.toLower());
            if (!kept.isEmpty())
                break;
        }
        if (kept.isEmpty())
            format.clearProperty(QTextFormat::FontFamily);
        else
            format.setProperty(QTextFormat::FontFamily, kept);
    }
    if (format.hasProperty(QTextFormat::FontFamilies)) {
        // Here every installed name is kept, in the order given, not just the first.
        QStringList kept;
        const QStringList names = format.property(QTextFormat::FontFamilies).toStringList();
        for (const QString& name : names) {
            const QString found = installed.value(name.trimmed().toLower());
            if (!found.isEmpty())
                kept.append(found);
        }
        if (kept.isEmpty())
            format.clearProperty(QTextFormat::FontFamilies);
        else
            format.setProperty(QTextFormat::FontFamilies, kept);
    }
    // No control names a style of a font.
    format.clearProperty(QTextFormat::FontStyleName);
}

void boundBrushes(QTextFormat& format)
{
    // The colour pickers give opaque colours, and none for the background.
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        QBrush brush = format.brushProperty(QTextFormat::ForegroundBrush);
        // Gradients, textures and empty brushes are dropped. A translucent solid colour keeps its
        // hue and gets alpha 255, so text pasted with alpha 0 becomes visible.
        if (brush.style() != Qt::SolidPattern) {
            format.clearProperty(QTextFormat::ForegroundBrush);
        } else if (brush.color().alpha() != 255) {
            QColor color = brush.color();
            color.setAlpha(255);
            format.setProperty(QTextFormat::ForegroundBrush, QBrush(color));
        }
    }
    if (format.hasProperty(QTextFormat::BackgroundBrush)
        && format.brushProperty(QTextFormat::BackgroundBrush).style() != Qt::SolidPattern)
        format.clearProperty(QTextFormat::BackgroundBrush);
    format.clearProperty(QTextFormat::BackgroundImageUrl);
}

void boundLineHeight(QTextFormat& format)
{
    if (!format.hasProperty(QTextFormat::LineHeight) && !format.hasProperty(QTextFormat::LineHeightType))
        return;
    const int type = format.intProperty(QTextFormat::LineHeightType);
    // An unset type reads as 0, which is SingleHeight. Without a height there is then nothing to
    // bound, while a height without a type goes on to be cleared below.
    if (type == QTextBlockFormat::SingleHeight && !format.hasProperty(QTextFormat::LineHeight))
        return;
    if (type != QTextBlockFormat::ProportionalHeight) {
        // The line height box sets proportional heights only.
        format.clearProperty(QTextFormat::LineHeight);
        format.clearProperty(QTextFormat::LineHeightType);
        return;
    }
    // Proportional heights are stored in percent and the bounds are factors, hence the 100: a
    // factor of 1.5 is stored as 150.
    boundNumber(format, QTextFormat::LineHeight, cst_minLineHeight * 100, cst_maxLineHeight * 100);
    // The type means nothing without a height, so it goes too when boundNumber dropped the value
    // or there was none.
    if (!format.hasProperty(QTextFormat::LineHeight))
        format.clearProperty(QTextFormat::LineHeightType);
}

void boundPicture(QTextFormat& format)
{
    // A size that is no number or below 0 is none: the picture's own.
    for (int property : { int(QTextFormat::ImageWidth), int(QTextFormat::ImageHeight) }) {
        const double value = format.doubleProperty(property);
        if (format.hasProperty(property) && (!std::isfinite(value) || value < 0))
            format.clearProperty(property);
    }
    // Shrunk with its aspect kept.
    const double width = format.doubleProperty(QTextFormat::ImageWidth);
    const double height = format.doubleProperty(QTextFormat::ImageHeight);
    // An unset side reads as 0 and stays unset. A picture twice the maximum wide and exactly the
    // maximum high gets a scale of 0.5, ending at the maximum width and half that height.
    const double side = qMax(width, height);
    if (side > cst_maxPastedSide) {
        const double scale = cst_maxPastedSide / side;
        if (width > 0)
            format.setProperty(QTextFormat::ImageWidth, width * scale);
        if (height > 0)
            format.setProperty(QTextFormat::ImageHeight, height * scale);
    }
}

void boundFormat(QTextFormat& format, const Families& installed)
{
    // Characters.
    boundNumber(format, QTextFormat::FontPointSize, cst_minFontPointSize, cst_maxFontPointSize);
    boundNumber(format, QTextFormat::FontPixelSize, cst_minFontPixelSize, cst_maxFontPixelSize);
    boundNumber(format, QTextFormat::FontSizeAdjustment, cst_minFontSizeAdjustment, cst_maxFontSizeAdjustment);
    boundNumber(format, QTextFormat::FontWordSpacing, cst_minWordSpacing, cst_maxWordSpacing);
    // A missing spacing type reads as 0, which is percentage spacing, so a spacing without a type
    // is removed too. This comes before the clamp, whose bounds are in pixels.
    if (format.hasProperty(QTextFormat::FontLetterSpacing)
        && format.intProperty(QTextFormat::FontLetterSpacingType) != QFont::AbsoluteSpacing) {
        // The letter spacing box sets pixels only.
        format.clearProperty(QTextFormat::FontLetterSpacing);
        format.clearProperty(QTextFormat::FontLetterSpacingType);
    }
    boundNumber(format, QTextFormat::FontLetterSpacing, cst_minLetterSpacing, cst_maxLetterSpacing);
    boundFamilies(format, installed);
    boundBrushes(format);
    // Blocks and lists.
    for (int property : { int(QTextFormat::BlockTopMargin), int(QTextFormat::BlockBottomMargin),
                          int(QTextFormat::BlockLeftMargin), int(QTextFormat::BlockRightMargin) })
        boundNumber(format, property, 0, cst_maxPastedMargin);
    // Negative values are allowed here, unlike for the margins, so that a hanging first line
    // survives.
    boundNumber(format, QTextFormat::TextIndent, -cst_maxPastedMargin, cst_maxPastedMargin);
    boundNumber(format, QTextFormat::BlockIndent, 0, cst_maxPastedIndent);
    boundNumber(format, QTextFormat::ListIndent, 0, cst_maxPastedIndent);
    boundLineHeight(format);
    boundLength(format, QTextFormat::BlockTrailingHorizontalRulerWidth);
    // Frames, tables and cells.
    for (int property :
         { int(QTextFormat::FrameBorder), int(QTextFormat::FrameMargin), int(QTextFormat::FramePadding),
           int(QTextFormat::FrameTopMargin), int(QTextFormat::FrameBottomMargin), int(QTextFormat::FrameLeftMargin),
           int(QTextFormat::FrameRightMargin), int(QTextFormat::TableCellSpacing), int(QTextFormat::TableCellPadding),
           int(QTextFormat::TableCellTopPadding), int(QTextFormat::TableCellBottomPadding),
           int(QTextFormat::TableCellLeftPadding), int(QTextFormat::TableCellRightPadding) })
        boundNumber(format, property, 0, cst_maxPastedMargin);
    boundLength(format, QTextFormat::FrameWidth);
    boundLength(format, QTextFormat::FrameHeight);
    if (format.hasProperty(QTextFormat::TableColumnWidthConstraints)) {
        QVector<QTextLength> widths = format.lengthVectorProperty(QTextFormat::TableColumnWidthConstraints);
        for (QTextLength& length : widths) {
            // boundLength works on a property of a format, so each column width borrows a scratch
            // format. A width it clears becomes a default, variable QTextLength, which keeps every
            // other width at its own column.
            QTextFormat one;
            one.setProperty(QTextFormat::FrameWidth, length);
            boundLength(one, QTextFormat::FrameWidth);
            length =
                one.hasProperty(QTextFormat::FrameWidth) ? one.lengthProperty(QTextFormat::FrameWidth) : QTextLength();
        }
        format.setProperty(QTextFormat::TableColumnWidthConstraints, widths);
    }
    // Pictures.
    boundPicture(format);
}

// Tables are frames too, so the recursion through childFrames also reaches tables nested in cells.
void boundFrames(QTextFrame* frame, const Families& installed)
{
    QTextFormat format = frame->frameFormat();
    boundFormat(format, installed);
    frame->setFrameFormat(format.toFrameFormat());
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                // A merged cell is returned for each grid place it covers, but reports its top
                // left place. One spanning columns 0 and 1 is handled at column 0 and skipped at
                // column 1.
                if (cell.row() != row || cell.column() != column)
                    continue;
                QTextFormat cellFormat = cell.format();
                boundFormat(cellFormat, installed);
                cell.setFormat(cellFormat.toCharFormat());
            }
        }
    }
    const QList<QTextFrame*> children = frame->childFrames();
    for (QTextFrame* child : children)
        boundFrames(child, installed);
}

} // namespace

// Tells names that are addresses from plain local ones. A leading double slash or double backslash
// counts as an address, as does a scheme other than file. A bare pic.png has no scheme and gives
// false; a file URL gives true only when it names a host.
bool isAddressName(const QString& name)
{
    const QString value = name.trimmed();
    if (value.startsWith(QLatin1String("//")) || value.startsWith(QLatin1String("\\\\")))
        return true;
    const QUrl url(value);
    if (url.scheme().isEmpty())
        return false;
    return url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0 || !url.host().isEmpty();
}

void boundPastedFormat(QTextFormat& format)
{
    boundFormat(format, installedFamilies());
}

void boundPastedDocument(QTextDocument* document)
{
    if (!document)
        return;
    const Families installed = installedFamilies();
    struct Run
    {
        int position;
        int length;
        QTextCharFormat format;
    };
    // Everything is gathered before anything is written, because setting a character format can
    // split or join the fragments being walked. Format changes move no characters, so these
    // positions hold until the removals.
    QVector<Run> runs;
    QVector<Run> removed;
    QVector<QPair<int, QTextBlockFormat>> blocks;
    QVector<QPair<int, QTextCharFormat>> blockCharacters;
    QSet<QTextList*> lists;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextFormat blockFormat = block.blockFormat();
        boundFormat(blockFormat, installed);
        blocks.append({ block.position(), blockFormat.toBlockFormat() });
        QTextFormat blockCharacter = block.charFormat();
        boundFormat(blockCharacter, installed);
        blockCharacters.append({ block.position(), blockCharacter.toCharFormat() });
        if (QTextList* list = block.textList())
            lists.insert(list);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextFormat format = fragment.charFormat();
            if (format.isImageFormat() && isAddressName(format.toImageFormat().name())) {
                // Only the position and length of a removed run are used, so its format stays
                // empty.
                removed.append({ fragment.position(), fragment.length(), QTextCharFormat() });
                continue;
            }
            boundFormat(format, installed);
            runs.append({ fragment.position(), fragment.length(), format.toCharFormat() });
        }
    }
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const auto& block : qAsConst(blocks)) {
        cursor.setPosition(block.first);
        cursor.setBlockFormat(block.second);
    }
    // This format belongs to the block itself, so empty paragraphs, which have no fragments, are
    // covered as well.
    for (const auto& block : qAsConst(blockCharacters)) {
        cursor.setPosition(block.first);
        cursor.setBlockCharFormat(block.second);
    }
    for (QTextList* list : qAsConst(lists)) {
        QTextFormat format = list->format();
        boundFormat(format, installed);
        list->setFormat(format.toListFormat());
    }
    for (const Run& run : qAsConst(runs)) {
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        // Sets the whole format instead of merging it: a merge would leave in place the properties
        // that the bounds cleared.
        cursor.setCharFormat(run.format);
    }
    boundFrames(document->rootFrame(), installed);
    // Last first, so that the earlier positions stay where they were.
    for (int i = removed.size() - 1; i >= 0; --i) {
        // With one-character pictures at 3 and 10, removing 10 first leaves 3 valid; the other way
        // round, the second would have moved to 9.
        cursor.setPosition(removed.at(i).position);
        cursor.setPosition(removed.at(i).position + removed.at(i).length, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
}

} // namespace tesyra::gui
