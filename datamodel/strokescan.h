#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>

#include <vector>

namespace tesyra::datamodel {

class PageList;

// Reads the stroke points of a package document straight from its text.
//
// Every "points" array of a stroke (at "pages"[i] "lines" "array"[j]) whose
// elements are all "x;y" texts in their plain form (an optional minus and
// one to nine digits each side, no escapes) is read here and emptied in a
// copy of the text; the copy then goes to Qt's parser, and apply() hands
// the points to the strokes read from it. An emptied array is a whole JSON
// value that only held such texts, so the copy parses exactly when the
// text does, to the same values but for those arrays. A text the scan is
// not sure of (a syntax error, a key met twice on the way to the points,
// deep nesting, such an array elsewhere than a stroke's points) is left to
// the caller to parse whole.
class StrokeScan
{
public:
    // Scans text; true when arrays were read, with rest() the text without them.
    // Points beyond maxPoints in one stroke are counted but not kept.
    bool run(const QByteArray& text, int maxPoints);
    void clear();

    const QByteArray& rest() const { return m_rest; }
    // Points read for stroke line of page page, 0 when none were.
    int count(int page, int line) const;
    // Gives the points read to the strokes of pages read from rest().
    void apply(PageList& pages) const;

    struct Stroke
    {
        int page;
        int line;
        int count;
        QList<QPoint> points;
        int begin; // the array's text [begin, end) without its brackets
        int end;
    };

private:
    QByteArray m_rest;
    std::vector<Stroke> m_strokes;
};

} // namespace tesyra::datamodel
