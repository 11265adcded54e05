/*
 * Checks DeviceHelper against values taken straight from Qt on the running machine, which has to
 * be a desktop with a primary screen at index 0.
 */
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <cmath>

#include "core/devicehelper.h"

using tesyra::core::DeviceHelper;

class TestDeviceHelper : public QObject
{
    Q_OBJECT
private slots:
    void device()
    {
        QCOMPARE(DeviceHelper::isMobile(), false);
        const QSizeF size = QGuiApplication::primaryScreen()->physicalSize();
        // physicalSize() is in millimetres, hence 25.4 to the inch.
        const double inches = std::sqrt(size.width() * size.width() + size.height() * size.height()) / 25.4;
        QCOMPARE(DeviceHelper::isPhone(), inches < 7.0);
        QCOMPARE(DeviceHelper::activeScreenIndex(), 0);
        QCOMPARE(DeviceHelper::cursorPos(), QCursor::pos());
    }
};

QTEST_MAIN(TestDeviceHelper)

#include "tst_devicehelper.moc"
