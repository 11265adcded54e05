#pragma once

// Qt 5.15's HTML text brought to the form of the engine's writer, for the
// differential test and the rich-text benchmark: Qt writes heading blocks as
// h1 to h6 and nests a sub-list inside the item before it, the engine's writer
// uses p for every block outside a list and writes lists one after another.

#include <QRegularExpression>
#include <QString>

namespace richtexttest {

// Qt's text with its headings written as paragraphs.
inline QString qtExportAsStated(QString html)
{
    html.replace(QRegularExpression(QStringLiteral("<h[1-6] ")), QStringLiteral("<p "));
    html.replace(QRegularExpression(QStringLiteral("</h[1-6]>")), QStringLiteral("</p>"));
    return html;
}

// Without the list end tags, whose places differ for nested lists.
inline QString withoutListEnds(QString html)
{
    html.remove(QRegularExpression(QStringLiteral("</(li|ul|ol)>")));
    return html;
}

} // namespace richtexttest
