#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QQmlParserStatus>
#include <QQuickItem>

#include "gui/gui_global.h"

namespace tesyra::gui {

// Turns touch, mouse-drag and wheel input into one pinch gesture: a centre
// that moves, a diameter that grows and shrinks and a velocity of the
// centre. Positions are kept in scene coordinates and reported in those of
// the target item. The area only measures; the QML code moves and scales.
class TESYRA_GUI_EXPORT MultiPinchArea : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget RESET resetTarget NOTIFY targetChanged)
    Q_PROPERTY(double wheelFactor READ wheelFactor WRITE setWheelFactor NOTIFY wheelFactorChanged)

public:
    explicit MultiPinchArea(QQuickItem* parent = nullptr);
    ~MultiPinchArea() override;

    QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);
    void resetTarget();
    double wheelFactor() const { return m_wheelFactor; }

    Q_INVOKABLE bool isScaleActive() const { return m_active; }
    Q_INVOKABLE QPointF center() const;
    Q_INVOKABLE QPointF previousCenter() const;
    Q_INVOKABLE QPointF relativeMovement() const;
    Q_INVOKABLE float scale() const;
    Q_INVOKABLE float relativeScale() const;
    Q_INVOKABLE float diameter() const { return m_diameter; }
    Q_INVOKABLE QPointF cumulativeVelocity() const { return QPointF(m_velocityX, m_velocityY); }
    Q_INVOKABLE qint64 msecsSinceVelocityUpdate() const;

signals:
    void targetChanged();
    void pinchStarted();
    void pinchUpdated();
    void pinchFinished();
    void wheelFactorChanged(double wheelFactor);

public slots:
    void setWheelFactor(double wheelFactor);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void touchEvent(QTouchEvent* event) override;

private:
    bool usable() const { return isEnabled() && isVisible(); }
    QPointF toTarget(const QPointF& scenePoint) const;
    void start();
    void finish();
    void update();
    void updateVelocity();
    void resetGesture();

    QQuickItem* m_target = nullptr;
    QList<int> m_touchPoints;
    QElapsedTimer m_velocityTimer;
    bool m_active = false;
    float m_startDiameter = 0;
    double m_velocityX = 0;
    double m_velocityY = 0;
    QPointF m_center;
    float m_spreadX = 0;
    float m_spreadY = 0;
    float m_diameter = 0;
    QPointF m_previousCenter;
    float m_previousDiameter = 0;
    float m_previousSpreadX = 0;
    float m_previousSpreadY = 0;
    double m_wheelFactor = 1;
};

} // namespace tesyra::gui
