/*
 * Turns touches, left-button drags and wheel turns into one kind of pinch, described by a centre,
 * a spread and a diameter. Each event handler sets the current values, then updateVelocity() and
 * update() compare them with the previous ones, which update() afterwards replaces. Points are
 * stored in scene coordinates and mapped to the target only when read. Mouse and wheel input is
 * ignored while touch points are down, so that the sources do not mix.
 */
#include "gui/multipincharea.h"

#include <QTouchEvent>
#include <QWheelEvent>
#include <QtDebug>

#include <cmath>

namespace tesyra::gui {

namespace {

// diameter / reference, 1 when the reference cannot divide (zero or not a
// finite number), so that no scale is ever NaN or infinite.
float ratio(float value, float reference)
{
    if (!std::isfinite(value) || !std::isfinite(reference) || std::fabs(reference) < 1e-6f)
        return 1.0f;
    // The quotient can still overflow: 1e35 / 1e-5 exceeds the range of float and gives 1.
    const float r = value / reference;
    return std::isfinite(r) ? r : 1.0f;
}

} // namespace

MultiPinchArea::MultiPinchArea(QQuickItem* parent)
    : QQuickItem(parent)
    , m_target(this)
{
    // A QQuickItem accepts no mouse buttons by default, so without this call no press would
    // arrive.
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
}

MultiPinchArea::~MultiPinchArea() = default;

void MultiPinchArea::setTarget(QQuickItem* target)
{
    if (m_target == target)
        return;
    m_target = target;
    emit targetChanged();
}

void MultiPinchArea::resetTarget()
{
    setTarget(this);
}

void MultiPinchArea::setWheelFactor(double wheelFactor)
{
    if (qFuzzyCompare(m_wheelFactor, wheelFactor))
        return;
    m_wheelFactor = wheelFactor;
    emit wheelFactorChanged(m_wheelFactor);
}

QPointF MultiPinchArea::toTarget(const QPointF& scenePoint) const
{
    // A null target falls back to this item.
    const QQuickItem* item = m_target ? m_target : this;
    return item->mapFromScene(scenePoint);
}

QPointF MultiPinchArea::center() const
{
    return toTarget(m_center);
}

QPointF MultiPinchArea::previousCenter() const
{
    return toTarget(m_previousCenter);
}

QPointF MultiPinchArea::relativeMovement() const
{
    return center() - previousCenter();
}

// Change since the gesture began or since a finger was last added or lifted, whereas
// relativeScale() covers only the step since the last update.
float MultiPinchArea::scale() const
{
    return ratio(m_diameter, m_startDiameter);
}

float MultiPinchArea::relativeScale() const
{
    return ratio(m_diameter, m_previousDiameter);
}

qint64 MultiPinchArea::msecsSinceVelocityUpdate() const
{
    return m_velocityTimer.isValid() ? m_velocityTimer.elapsed() : 0;
}

void MultiPinchArea::start()
{
    m_velocityX = 0;
    m_velocityY = 0;
    m_velocityTimer.start();
    m_active = true;
    emit pinchStarted();
}

void MultiPinchArea::finish()
{
    if (!m_active)
        return;
    // Emitted while the pinch still counts as active, so handlers can still read the time since
    // the last velocity update.
    emit pinchFinished();
    m_active = false;
    m_velocityTimer.invalidate();
}

// Hides QQuickItem::update(): within this class the call reports a pinch step and does not request
// a repaint. The signal comes before the copying, so handlers see the step in relativeMovement()
// and relativeScale(); afterwards these read as no movement and 1.
void MultiPinchArea::update()
{
    emit pinchUpdated();
    m_previousCenter = m_center;
    m_previousSpreadX = m_spreadX;
    m_previousSpreadY = m_spreadY;
    m_previousDiameter = m_diameter;
}

void MultiPinchArea::updateVelocity()
{
    // Without a running timer (a move that came while no pinch runs) there
    // is no elapsed time to divide by: the velocity stays as it is.
    if (!m_velocityTimer.isValid())
        return;
    const qint64 elapsed = m_velocityTimer.restart();
    if (elapsed <= 0)
        return;
    const QPointF p0 = toTarget(m_previousCenter);
    const QPointF p1 = toTarget(m_center);
    // Half of the old velocity is carried over to smooth the result. A move of 10 units in 20 ms
    // with an old value of 200 gives 500 + 100 = 600 units per second.
    m_velocityX = (p1.x() - p0.x()) * 1000.0 / elapsed + 0.5 * m_velocityX;
    m_velocityY = (p1.y() - p0.y()) * 1000.0 / elapsed + 0.5 * m_velocityY;
}

void MultiPinchArea::resetGesture()
{
    m_spreadX = m_spreadY = 0;
    m_previousSpreadX = m_previousSpreadY = 0;
    // A diameter of 1 instead of 0 gives the wheel a value to multiply and makes scale() start at
    // 1.
    m_diameter = m_previousDiameter = m_startDiameter = 1;
}

void MultiPinchArea::mousePressEvent(QMouseEvent* event)
{
    if (!usable()) {
        QQuickItem::mousePressEvent(event);
        return;
    }
    // Mouse events synthesized from touch are skipped, as touchEvent() already handles those
    // fingers.
    if (event->source() != Qt::MouseEventNotSynthesized || !m_touchPoints.isEmpty())
        return;
    if (m_active)
        return;
    m_previousCenter = event->windowPos();
    resetGesture();
    start();
}

void MultiPinchArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!usable()) {
        QQuickItem::mouseMoveEvent(event);
        return;
    }
    if (event->source() != Qt::MouseEventNotSynthesized || !m_touchPoints.isEmpty())
        return;
    m_center = event->windowPos();
    m_spreadX = m_spreadY = 0;
    updateVelocity();
    update();
}

void MultiPinchArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (!usable()) {
        QQuickItem::mouseReleaseEvent(event);
        return;
    }
    if (event->source() != Qt::MouseEventNotSynthesized || !m_touchPoints.isEmpty())
        return;
    finish();
}

void MultiPinchArea::wheelEvent(QWheelEvent* event)
{
    if (!usable()) {
        QQuickItem::wheelEvent(event);
        return;
    }
    if (event->source() != Qt::MouseEventNotSynthesized || !m_touchPoints.isEmpty())
        return;
    // With a wheel factor of 1, an angle delta of 120 gives 120 / 2880, about 0.042, so the
    // diameter grows by some 4 percent. The bounds keep a step between removing the diameter and
    // doubling it.
    const double step = qBound(-1.0, event->angleDelta().y() * m_wheelFactor / 2880.0, 1.0);
    m_center = mapToScene(event->position());
    const bool wasActive = m_active;
    // Outside a running pinch, each wheel event is a complete gesture of its own: started, updated
    // and finished. During one it only changes the diameter.
    if (!wasActive) {
        m_previousCenter = m_center;
        resetGesture();
        start();
    }
    m_diameter = m_diameter * float(1.0 + step);
    m_spreadX = m_spreadY = 0;
    updateVelocity();
    update();
    if (!wasActive)
        finish();
}

void MultiPinchArea::touchEvent(QTouchEvent* event)
{
    if (!usable()) {
        QQuickItem::touchEvent(event);
        return;
    }
    // Structural means that a finger was added or lifted, which shifts the centre and spread
    // without any real movement.
    bool structural = false;
    bool moved = false;
    const QList<QTouchEvent::TouchPoint>& points = event->touchPoints();
    for (const QTouchEvent::TouchPoint& point : points) {
        if (point.state() & Qt::TouchPointReleased) {
            m_touchPoints.removeAll(point.id());
            structural = true;
        } else {
            if (!m_touchPoints.contains(point.id())) {
                m_touchPoints.append(point.id());
                structural = true;
            }
            if (point.state() & Qt::TouchPointMoved)
                moved = true;
        }
    }
    if (!moved && !structural) {
        qDebug() << "Skipped";
        QQuickItem::touchEvent(event);
        return;
    }

    int n = 0;
    double cx = 0;
    double cy = 0;
    for (const QTouchEvent::TouchPoint& point : points) {
        // A lifted finger is still listed in this event but must no longer pull on the centre.
        if (point.state() & Qt::TouchPointReleased)
            continue;
        cx += point.scenePos().x();
        cy += point.scenePos().y();
        ++n;
    }
    if (n == 0) {
        finish();
        QQuickItem::touchEvent(event);
        return;
    }
    cx /= n;
    cy /= n;
    double sx = 0;
    double sy = 0;
    for (const QTouchEvent::TouchPoint& point : points) {
        if (point.state() & Qt::TouchPointReleased)
            continue;
        sx += std::fabs(point.scenePos().x() - cx);
        sy += std::fabs(point.scenePos().y() - cy);
    }
    // Twice the mean distance from the centre, which for two fingers is their distance: at x = 100
    // and 300 the centre is 200 and the spread 2 * 200 / 2 = 200.
    m_spreadX = float(2.0 * sx / n);
    m_spreadY = float(2.0 * sy / n);
    m_diameter = std::sqrt(m_spreadX * m_spreadX + m_spreadY * m_spreadY);
    m_center = QPointF(cx, cy);

    // One finger starts at once; several must be spread by more than 30, as ratios of a small
    // diameter would jump at slight movements.
    const bool starting = !m_active && (n < 2 || m_diameter > 30);
    if (structural || starting) {
        // Making the current values the baseline keeps the picture from jumping when the set of
        // fingers changes; scale() begins again at 1.
        m_previousCenter = m_center;
        m_previousSpreadX = m_spreadX;
        m_previousSpreadY = m_spreadY;
        m_previousDiameter = m_diameter;
        m_startDiameter = m_diameter;
        if (starting)
            start();
        else
            updateVelocity();
    }
    if (!structural && !starting)
        updateVelocity();
    if (moved)
        update();
    event->accept();
}

} // namespace tesyra::gui
