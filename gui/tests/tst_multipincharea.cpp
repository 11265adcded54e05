/*
 * Drives a pinch area with wheel, mouse and touch events and checks the gesture it makes of them:
 * the started, updated and finished signals, and the scale, centre, movement and velocity it
 * reports. Each test gets a new window with an area filling it. Most events go through the window
 * as real input would, while some are sent directly to the area. main() must set the environment
 * before the application starts, because the tests read the results right after sending an event.
 */
#include <QApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <memory>

#include "gui/multipincharea.h"

using tesyra::gui::MultiPinchArea;

class TestMultiPinchArea : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QQuickWindow> m_window;
    MultiPinchArea* m_area = nullptr;
    QTouchDevice* m_device = nullptr;

    // Sends to the window, which passes the event to the item under the given point. The delta is
    // the vertical angle, 120 for one notch; the source lets a test pose as a wheel event made by
    // the system.
    void wheel(int delta, const QPointF& at = QPointF(100, 100),
               Qt::MouseEventSource source = Qt::MouseEventNotSynthesized)
    {
        QWheelEvent event(at, m_window->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false, source);
        QCoreApplication::sendEvent(m_window.get(), &event);
    }

    // A touch event straight to the area, for point states that the window's
    // delivery would drop.
    void touch(QEvent::Type type, const QList<QTouchEvent::TouchPoint>& points)
    {
        // The event needs the combined states of its points next to the points themselves, so they
        // are collected here and cannot disagree.
        Qt::TouchPointStates states;
        for (const QTouchEvent::TouchPoint& p : points)
            states |= p.state();
        QTouchEvent event(type, m_device, Qt::NoModifier, states, points);
        QCoreApplication::sendEvent(m_area, &event);
    }

    static QTouchEvent::TouchPoint point(int id, const QPointF& pos, Qt::TouchPointState state)
    {
        // One position serves for item, scene and screen. For item and scene that is right only
        // because the area sits at the window's origin; moving it in init() would break the tests
        // that use this.
        QTouchEvent::TouchPoint p(id);
        p.setState(state);
        p.setPos(pos);
        p.setScenePos(pos);
        p.setScreenPos(pos);
        return p;
    }

private slots:
    void init()
    {
        m_device = QTest::createTouchDevice();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(400, 400);
        m_area = new MultiPinchArea(m_window->contentItem());
        m_area->setSize(QSizeF(400, 400));
        m_window->show();
        // Runs before every test. Waiting until the window is exposed makes sure it is on screen
        // before input is sent to it.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // The area is a child of the window's content item and is deleted with the window, so the
        // raw pointer is only cleared and must not be deleted.
        m_window.reset();
        m_area = nullptr;
    }

    void wheelNotch_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("scale");
        // One notch changes the scale by 1/24 times the wheel factor, so the delta is in effect
        // divided by 2880. The clamped row would come to 1 + 5760 / 2880 = 3 and is held at 2.
        QTest::newRow("up") << 120 << 1.0 << 1.0 + 1.0 / 24;
        QTest::newRow("down") << -120 << 1.0 << 1.0 - 1.0 / 24;
        QTest::newRow("clamped") << 5760 << 1.0 << 2.0;
        QTest::newRow("factor 2") << 120 << 2.0 << 1.0 + 2.0 / 24;
    }

    void wheelNotch()
    {
        QFETCH(int, delta);
        QFETCH(double, factor);
        QFETCH(double, scale);
        m_area->setWheelFactor(factor);
        QStringList order;
        double seen = 0;
        connect(m_area, &MultiPinchArea::pinchStarted, this, [&] { order << "started"; });
        // The scale is read inside the handler, while the gesture is still running; all three
        // signals are sent before wheel() returns.
        connect(m_area, &MultiPinchArea::pinchUpdated, this, [&] {
            order << "updated";
            seen = m_area->scale();
        });
        connect(m_area, &MultiPinchArea::pinchFinished, this, [&] { order << "finished"; });
        wheel(delta, QPointF(120, 80));
        QCOMPARE(order, QStringList({ "started", "updated", "finished" }));
        QVERIFY(qAbs(seen - scale) < 1e-5);
        QVERIFY(!m_area->isScaleActive());
        QCOMPARE(m_area->center(), QPointF(120, 80));
    }

    void wheelFactorSignal()
    {
        QSignalSpy spy(m_area, &MultiPinchArea::wheelFactorChanged);
        // 1.0 is already the default, so setting it must not emit the signal.
        m_area->setWheelFactor(1.0);
        QCOMPARE(spy.count(), 0);
        m_area->setWheelFactor(3.0);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toDouble(), 3.0);
    }

    void synthesisedWheelIsSwallowed()
    {
        QSignalSpy started(m_area, &MultiPinchArea::pinchStarted);
        wheel(120, QPointF(10, 10), Qt::MouseEventSynthesizedBySystem);
        QCOMPARE(started.count(), 0);
    }

    void mouseDragPans()
    {
        QSignalSpy started(m_area, &MultiPinchArea::pinchStarted);
        QSignalSpy updated(m_area, &MultiPinchArea::pinchUpdated);
        QSignalSpy finished(m_area, &MultiPinchArea::pinchFinished);
        QPointF movement;
        // The movement is relative to the previous event, so it is caught as the update arrives.
        connect(m_area, &MultiPinchArea::pinchUpdated, this, [&] { movement = m_area->relativeMovement(); });
        QTest::mousePress(m_window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QCOMPARE(started.count(), 1);
        QVERIFY(m_area->isScaleActive());
        QCOMPARE(m_area->scale(), 1.0f);
        QCOMPARE(m_area->cumulativeVelocity(), QPointF(0, 0));
        // Lets time pass between press and move, since a velocity needs a time span to divide by.
        QTest::qWait(20);
        QTest::mouseMove(m_window.get(), QPoint(130, 90));
        QCOMPARE(updated.count(), 1);
        // From (100, 100) to (130, 90) is 30 to the right and 10 up. A single pointer moves but
        // never scales, so the scale stays at 1.
        QCOMPARE(movement, QPointF(30, -10));
        QCOMPARE(m_area->scale(), 1.0f);
        QVERIFY(m_area->cumulativeVelocity().x() > 0);
        QVERIFY(m_area->cumulativeVelocity().y() < 0);
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(130, 90));
        QCOMPARE(finished.count(), 1);
        QVERIFY(!m_area->isScaleActive());
    }

    void wheelInsideMouseDragZooms()
    {
        QSignalSpy started(m_area, &MultiPinchArea::pinchStarted);
        QSignalSpy finished(m_area, &MultiPinchArea::pinchFinished);
        QTest::mousePress(m_window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        wheel(120, QPointF(50, 60));
        // The notch joins the gesture the press began: no second start, and no finish until the
        // button is released. The centre jumps from the pointer's press position to that of the
        // wheel.
        QCOMPARE(started.count(), 1);
        QCOMPARE(finished.count(), 0);
        QVERIFY(m_area->isScaleActive());
        QVERIFY(qAbs(m_area->scale() - (1.0 + 1.0 / 24)) < 1e-5);
        QCOMPARE(m_area->center(), QPointF(50, 60));
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QCOMPARE(finished.count(), 1);
    }

    void mouseFromTouchIsSwallowed()
    {
        QSignalSpy started(m_area, &MultiPinchArea::pinchStarted);
        // Sent straight to the area with a system-synthesised source, as for a mouse event derived
        // from touch, so that it cannot begin a gesture next to the touch itself.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier, Qt::MouseEventSynthesizedBySystem);
        QCoreApplication::sendEvent(m_area, &press);
        QCOMPARE(started.count(), 0);
    }

    void twoFingersStartBeyondThirty()
    {
        QSignalSpy started(m_area, &MultiPinchArea::pinchStarted);
        QSignalSpy updated(m_area, &MultiPinchArea::pinchUpdated);
        QTest::touchEvent(m_window.get(), m_device)
            .press(0, QPoint(100, 100), m_window.get())
            .press(1, QPoint(120, 100), m_window.get());
        // The fingers are 20 apart, below the threshold of 30, so no gesture starts yet. Moving
        // both by the same amount keeps the distance and sends updates, but still no start.
        QCOMPARE(started.count(), 0);
        QTest::touchEvent(m_window.get(), m_device)
            .move(0, QPoint(110, 110), m_window.get())
            .move(1, QPoint(130, 110), m_window.get());
        QCOMPARE(started.count(), 0);
        QVERIFY(updated.count() >= 1);
        QVERIFY(!m_area->isScaleActive());
        QCOMPARE(m_area->diameter(), 20.0f);

        QTest::touchEvent(m_window.get(), m_device)
            .move(0, QPoint(100, 110), m_window.get())
            .move(1, QPoint(140, 110), m_window.get());
        QCOMPARE(started.count(), 1);
        QVERIFY(m_area->isScaleActive());
        QCOMPARE(m_area->diameter(), 40.0f);
        // The distance at the moment of starting, 40, becomes the reference, not the 20 at the
        // press. The scale therefore begins at 1 without a jump.
        QCOMPARE(m_area->scale(), 1.0f);

        QTest::touchEvent(m_window.get(), m_device)
            .move(0, QPoint(80, 110), m_window.get())
            .move(1, QPoint(160, 110), m_window.get());
        // The fingers are now at 80 and 160: 80 / 40 = 2.
        QCOMPARE(m_area->scale(), 2.0f);
        QVERIFY(std::isfinite(m_area->relativeScale()));

        QSignalSpy finished(m_area, &MultiPinchArea::pinchFinished);
        QTest::touchEvent(m_window.get(), m_device)
            .release(0, QPoint(80, 110), m_window.get())
            .release(1, QPoint(160, 110), m_window.get());
        QCOMPARE(finished.count(), 1);
        QVERIFY(!m_area->isScaleActive());
    }

    void liftingOneOfThreeFingers()
    {
        touch(QEvent::TouchBegin,
              { point(0, { 100, 100 }, Qt::TouchPointPressed), point(1, { 200, 100 }, Qt::TouchPointPressed),
                point(2, { 150, 200 }, Qt::TouchPointPressed) });
        // The points are pressed far enough apart for the gesture to start at once.
        QVERIFY(m_area->isScaleActive());
        touch(QEvent::TouchUpdate,
              { point(0, { 90, 90 }, Qt::TouchPointMoved), point(1, { 210, 90 }, Qt::TouchPointMoved),
                point(2, { 150, 220 }, Qt::TouchPointMoved) });
        QVERIFY(m_area->scale() > 1.0f);
        touch(QEvent::TouchUpdate,
              { point(0, { 90, 90 }, Qt::TouchPointStationary), point(1, { 210, 90 }, Qt::TouchPointStationary),
                point(2, { 150, 220 }, Qt::TouchPointReleased) });
        QVERIFY(m_area->isScaleActive());
        // Lifting a finger changes centre and diameter abruptly, so both are measured anew from
        // the fingers that remain. The scale returns to 1 and no movement is reported. The centre
        // is halfway between (90, 90) and (210, 90), with the released point left out.
        QCOMPARE(m_area->scale(), 1.0f);
        QCOMPARE(m_area->relativeMovement(), QPointF(0, 0));
        QCOMPARE(m_area->center(), QPointF(150, 90));
    }

    void oneFingerHasFiniteScales()
    {
        QSignalSpy started(m_area, &MultiPinchArea::pinchStarted);
        QTest::touchEvent(m_window.get(), m_device).press(0, QPoint(100, 100), m_window.get());
        // A single finger starts the gesture right away; the distance threshold applies to two
        // fingers.
        QCOMPARE(started.count(), 1);
        QTest::touchEvent(m_window.get(), m_device).move(0, QPoint(120, 100), m_window.get());
        // One point has diameter 0, and a ratio of two such diameters would be 0 / 0. Both scales
        // have to be exactly 1 instead.
        QCOMPARE(m_area->diameter(), 0.0f);
        QCOMPARE(m_area->scale(), 1.0f);
        QCOMPARE(m_area->relativeScale(), 1.0f);
        QVERIFY(std::isfinite(m_area->cumulativeVelocity().x()));
        QTest::touchEvent(m_window.get(), m_device).release(0, QPoint(120, 100), m_window.get());
        QVERIFY(!m_area->isScaleActive());
    }

    void stationaryTouchIsSkipped()
    {
        touch(QEvent::TouchBegin, { point(0, { 100, 100 }, Qt::TouchPointPressed) });
        const QPointF centre = m_area->center();
        QSignalSpy updated(m_area, &MultiPinchArea::pinchUpdated);
        // The message is expected as well as silenced: the test fails if it does not appear.
        QTest::ignoreMessage(QtDebugMsg, "Skipped");
        // The position differs from the press on purpose. With the state stationary the update is
        // skipped whole, so neither the signal nor the centre may change.
        touch(QEvent::TouchUpdate, { point(0, { 150, 150 }, Qt::TouchPointStationary) });
        QCOMPARE(updated.count(), 0);
        QCOMPARE(m_area->center(), centre);
    }

    void targetMapsPositions()
    {
        auto* target = new QQuickItem(m_window->contentItem());
        target->setPosition(QPointF(50, 20));
        QSignalSpy changed(m_area, &MultiPinchArea::targetChanged);
        m_area->setTarget(target);
        // Setting the same target again must not emit the signal a second time.
        m_area->setTarget(target);
        QCOMPARE(changed.count(), 1);
        wheel(120, QPointF(100, 100));
        // The centre is given in the target's coordinates: (100 - 50, 100 - 20) = (50, 80).
        QCOMPARE(m_area->center(), QPointF(50, 80));
        m_area->resetTarget();
        QCOMPARE(m_area->target(), m_area);
        // Without a target the area stands in for it, and the last centre is mapped back at once,
        // with no new event.
        QCOMPARE(m_area->center(), QPointF(100, 100));
    }

    void disabledAreaIgnoresInput()
    {
        m_area->setEnabled(false);
        QSignalSpy started(m_area, &MultiPinchArea::pinchStarted);
        // Both kinds of input go through the window here, so its delivery to a disabled item is
        // tested too.
        wheel(120);
        QTest::mousePress(m_window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QCOMPARE(started.count(), 0);
    }
};

int main(int argc, char** argv)
{
    // Touch moves reach the items at once rather than at the next frame.
    qputenv("QML_NO_TOUCH_COMPRESSION", "1");
    // By now the variable is set, ahead of the application and of any window that could read it.
    QApplication app(argc, argv);
    TestMultiPinchArea test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_multipincharea.moc"
