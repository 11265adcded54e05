/*
 * Turns mouse and touch input into strokes, keeps them as point lists and paints them. Both kinds
 * of input meet in pointerDown, pointerMove and pointerUp, which either grow m_current or erase at
 * the pointer. A finished stroke moves from m_current to m_strokes, and a change of that list has
 * to be followed by invalidateCache so that the next render rebuilds m_cache. Losing the grab, the
 * tool or the enabled state ends in cancelStroke.
 */
#include "strokecanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QtMath>

#include "datamodel/line.h"
#include "datamodel/linelist.h"

namespace tesyra::gui::qml {

using datamodel::Line;
using datamodel::LineList;

namespace {
// A highlighter shows what lies under it.
constexpr int cst_highlighter_alpha = 110;

// Projects p on the line through a and b; t is the position along it, clamped to 0..1 so that a
// point beyond an end is measured to that end. With a = (0,0), b = (10,0) and p = (13,4), t is
// 1.3, becomes 1, and the distance is 5.
qreal distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const qreal len2 = QPointF::dotProduct(ab, ab);
    // Equal end points would divide by zero; t = 0 measures to a instead, which touches() relies
    // on for a stroke of one point.
    qreal t = len2 > 0 ? QPointF::dotProduct(p - a, ab) / len2 : 0;
    t = qBound<qreal>(0, t, 1);
    const QPointF d = p - (a + t * ab);
    return qSqrt(QPointF::dotProduct(d, d));
}
} // namespace

StrokeCanvas::StrokeCanvas(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setOpaquePainting(false);
    connect(this, &QQuickItem::enabledChanged, this, &StrokeCanvas::updateInput);
    updateInput();
    // QQuickPaintedItem sets ItemHasContents in its own constructor; as there is no stroke yet,
    // this takes the flag off again.
    updateContents();
}

StrokeCanvas::~StrokeCanvas() = default;

void StrokeCanvas::updateInput()
{
    const bool input = isEnabled() && (m_drawEnabled || m_eraserEnabled);
    // Without a tool the blocks under the surface keep their clicks.
    setAcceptedMouseButtons(input ? Qt::LeftButton : Qt::NoButton);
    setAcceptTouchEvents(input);
    if (!input)
        cancelStroke();
}

void StrokeCanvas::setDrawEnabled(bool enable)
{
    if (m_drawEnabled == enable)
        return;
    m_drawEnabled = enable;
    updateInput();
    emit drawEnabledChanged(enable);
}

void StrokeCanvas::setEraserEnabled(bool enable)
{
    if (m_eraserEnabled == enable)
        return;
    m_eraserEnabled = enable;
    updateInput();
    emit eraserEnabledChanged(enable);
}

void StrokeCanvas::setPenType(int type)
{
    if (m_penType == type)
        return;
    m_penType = type;
    emit penStyleChanged();
}

void StrokeCanvas::setPenColor(const QString& color)
{
    if (m_penColor == color)
        return;
    m_penColor = color;
    emit penStyleChanged();
}

void StrokeCanvas::setPenWidth(int width)
{
    // Clamped before the comparison, so that setting 0 while the width is 1 emits nothing.
    width = qMax(1, width);
    if (m_penWidth == width)
        return;
    m_penWidth = width;
    emit penStyleChanged();
}

void StrokeCanvas::setEraserRadius(int radius)
{
    if (m_eraserRadius == radius)
        return;
    m_eraserRadius = radius;
    emit eraserRadiusChanged(radius);
}

QObject* StrokeCanvas::lineList() const
{
    auto* list = new LineList();
    for (const Stroke& s : m_strokes) {
        Line line;
        QList<QPoint> points;
        points.reserve(s.points.size());
        for (const QPoint& p : s.points)
            points.append(p);
        line.setPoints(points);
        line.setType(s.type);
        line.setWidth(s.width);
        // The name goes out as it came in, so a colour that QColor cannot parse, and that is
        // therefore drawn black, keeps its own name in the list.
        line.setColor(s.colorName);
        line.setScreenWidth(s.screenWidth);
        line.setScreenHeight(s.screenHeight);
        list->add(line);
    }
    return list;
}

void StrokeCanvas::setLines(const LineList& lines)
{
    // This can append the unfinished stroke to m_strokes, so it has to come before the list is
    // emptied.
    cancelStroke();
    m_strokes.clear();
    m_strokes.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const Line& line = lines.at(i);
        Stroke s;
        s.points.reserve(line.points().size());
        for (const QPoint& p : line.points())
            s.points.append(p);
        s.type = line.type();
        s.width = line.width();
        s.colorName = line.color();
        s.color = QColor(line.color());
        if (!s.color.isValid())
            s.color = Qt::black;
        s.screenWidth = line.screenWidth();
        s.screenHeight = line.screenHeight();
        // touches() rejects by these bounds first; a stroke stored without them could not be
        // erased where it is drawn.
        finishBounds(s);
        m_strokes.append(s);
    }
    invalidateCache();
}

void StrokeCanvas::setLineList(QObject* lines)
{
    if (auto* list = qobject_cast<LineList*>(lines))
        setLines(*list);
    else
        setLines(LineList());
}

void StrokeCanvas::clear()
{
    const bool had = !m_strokes.isEmpty();
    cancelStroke();
    m_strokes.clear();
    invalidateCache();
    if (had)
        emit changed();
}

bool StrokeCanvas::touches(const Stroke& stroke, const QPointF& pos, qreal radius)
{
    // Distances are measured to the centre line, so half the pen width is added: radius 12 and
    // width 5 reach 14.5.
    const qreal reach = radius + stroke.width / 2.0;
    if (!QRectF(stroke.bounds).adjusted(-reach, -reach, reach, reach).contains(pos))
        return false;
    const QPolygon& p = stroke.points;
    if (p.size() == 1)
        return distanceToSegment(pos, p.at(0), p.at(0)) <= reach;
    // A stroke without points does not enter the loop and counts as not touched.
    for (int i = 1; i < p.size(); ++i) {
        if (distanceToSegment(pos, p.at(i - 1), p.at(i)) <= reach)
            return true;
    }
    return false;
}

bool StrokeCanvas::eraseAt(qreal x, qreal y)
{
    const QPointF pos(x, y);
    bool removed = false;
    // Runs from the end, so that removeAt shifts only strokes that were already tested.
    for (int i = m_strokes.size() - 1; i >= 0; --i) {
        if (touches(m_strokes.at(i), pos, m_eraserRadius)) {
            m_strokes.removeAt(i);
            removed = true;
        }
    }
    // One rebuild and one signal, however many strokes went.
    if (removed) {
        invalidateCache();
        emit changed();
    }
    return removed;
}

void StrokeCanvas::finishBounds(Stroke& stroke) const
{
    stroke.bounds = stroke.points.boundingRect();
}

// A highlighter's alpha replaces the one of its colour, and its flat caps keep the line from
// reaching past its end points.
QPen StrokeCanvas::penFor(const Stroke& stroke)
{
    QColor color = stroke.color;
    if (stroke.type == Highlighter) {
        color.setAlpha(cst_highlighter_alpha);
        return QPen(color, stroke.width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    }
    return QPen(color, stroke.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void StrokeCanvas::drawStroke(QPainter* painter, const Stroke& stroke)
{
    if (stroke.points.isEmpty())
        return;
    painter->setPen(penFor(stroke));
    // A polyline of one point has no segment to draw, so a mere tap is drawn as a point.
    if (stroke.points.size() == 1)
        painter->drawPoint(stroke.points.first());
    else
        painter->drawPolyline(stroke.points);
}

void StrokeCanvas::invalidateCache()
{
    m_cacheValid = false;
    update();
    updateContents();
}

// A canvas without strokes is not painted and holds no picture: most pages
// have none, and each would cost a picture of the page's size per frame.
void StrokeCanvas::updateContents()
{
    const bool shown = !m_strokes.isEmpty() || m_current.active;
    if (shown == flags().testFlag(ItemHasContents))
        return;
    // Only an item with this flag is painted, so the repaint is requested after the flag is on.
    setFlag(ItemHasContents, shown);
    if (shown)
        update();
    else
        m_cache = QImage();
}

void StrokeCanvas::render(QPainter* painter, const QSize& size)
{
    // The cache is rebuilt when strokes changed or the size differs, but the image is allocated
    // anew only for another size. The stroke in progress is painted over it and does not enter it
    // until pointerUp.
    if (!m_strokes.isEmpty() && (!m_cacheValid || m_cache.size() != size)) {
        if (m_cache.size() != size)
            m_cache = QImage(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels and a reused one the old strokes, so both are wiped.
        m_cache.fill(Qt::transparent);
        // An image of empty size is null, and a QPainter cannot begin on it.
        if (!size.isEmpty()) {
            QPainter p(&m_cache);
            p.setRenderHint(QPainter::Antialiasing, true);
            for (const Stroke& s : qAsConst(m_strokes))
                drawStroke(&p, s);
        }
        m_cacheValid = true;
    }
    if (!m_strokes.isEmpty())
        painter->drawImage(0, 0, m_cache);
    if (m_current.active) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        drawStroke(painter, m_current);
    }
}

void StrokeCanvas::paint(QPainter* painter)
{
    // Rounded up so that a partly covered last pixel has its place in the image: a width of 100.4
    // gives 101.
    render(painter, QSize(qCeil(width()), qCeil(height())));
}

void StrokeCanvas::pointerDown(const QPointF& pos)
{
    // With both tools on, the eraser wins.
    if (m_drawEnabled && !m_eraserEnabled) {
        m_current = Stroke();
        m_current.active = true;
        m_current.type = m_penType;
        m_current.width = m_penWidth;
        m_current.colorName = m_penColor;
        m_current.color = QColor(m_penColor);
        if (!m_current.color.isValid())
            m_current.color = Qt::black;
        m_current.screenWidth = qRound(width());
        m_current.screenHeight = qRound(height());
        m_current.points.append(pos.toPoint());
        emit drawingChanged(true);
        updateContents();
        update();
    } else if (m_eraserEnabled) {
        m_erasing = true;
        eraseAt(pos.x(), pos.y());
    }
}

void StrokeCanvas::pointerMove(const QPointF& pos)
{
    // What pointerDown began decides here, not the tool flags: a stroke goes on as a stroke even
    // if the eraser is switched on meanwhile.
    if (m_current.active) {
        const QPoint p = pos.toPoint();
        // Moves within the same whole pixel add nothing. An active stroke has at least the point
        // from pointerDown, so last() is valid.
        if (m_current.points.last() != p) {
            m_current.points.append(p);
            const int r = m_current.width;
            // Only the surroundings of the newest segment are repainted, widened by the full pen
            // width on each side to take in caps and joins.
            update(QRect(m_current.points.at(m_current.points.size() - 2), p).normalized().adjusted(-r, -r, r, r));
        }
    } else if (m_erasing) {
        eraseAt(pos.x(), pos.y());
    }
}

void StrokeCanvas::pointerUp()
{
    if (m_current.active) {
        Stroke s = m_current;
        s.active = false;
        finishBounds(s);
        // Reset before the signals go out, so that a listener reads drawing as false and finds the
        // new stroke in count.
        m_current = Stroke();
        m_strokes.append(s);
        invalidateCache();
        emit drawingChanged(false);
        emit changed();
    }
    m_erasing = false;
}

void StrokeCanvas::cancelStroke()
{
    m_erasing = false;
    // Frees the tracked finger, or the next touch would not be taken up.
    m_touchId = -1;
    if (m_current.active) {
        // An interrupted drag still leaves what was drawn.
        pointerUp();
    }
}

void StrokeCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !(m_drawEnabled || m_eraserEnabled)) {
        event->ignore();
        return;
    }
    pointerDown(event->localPos());
    event->accept();
}

void StrokeCanvas::mouseMoveEvent(QMouseEvent* event)
{
    pointerMove(event->localPos());
    event->accept();
}

void StrokeCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    // The release position becomes the last point, unless it equals the one before.
    pointerMove(event->localPos());
    pointerUp();
    event->accept();
}

void StrokeCanvas::mouseUngrabEvent()
{
    cancelStroke();
}

void StrokeCanvas::touchEvent(QTouchEvent* event)
{
    if (!(m_drawEnabled || m_eraserEnabled)) {
        event->ignore();
        return;
    }
    // One finger draws; further fingers are ignored.
    for (const QTouchEvent::TouchPoint& tp : event->touchPoints()) {
        // -1 means that no finger is tracked; the first one pressed is followed by its id until it
        // is released.
        if (m_touchId == -1 && tp.state() == Qt::TouchPointPressed) {
            m_touchId = tp.id();
            pointerDown(tp.pos());
        } else if (tp.id() == m_touchId) {
            if (tp.state() == Qt::TouchPointMoved)
                pointerMove(tp.pos());
            else if (tp.state() == Qt::TouchPointReleased) {
                pointerMove(tp.pos());
                pointerUp();
                m_touchId = -1;
            }
        }
    }
    event->accept();
}

void StrokeCanvas::touchUngrabEvent()
{
    cancelStroke();
}

void StrokeCanvas::geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChanged(newGeometry, oldGeometry);
    // A mere move of the item keeps the cached image.
    if (newGeometry.size() != oldGeometry.size())
        invalidateCache();
}

} // namespace tesyra::gui::qml
