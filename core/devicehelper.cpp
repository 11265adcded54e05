/*
 * Answers questions about the system, screen and cursor from Qt, with fallback values in the
 * screen queries when the kind of application they need is not running.
 */
#include "core/devicehelper.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

#include <cmath>

namespace tesyra::core {

bool DeviceHelper::isMobile()
{
    const QString product = QSysInfo::productType().toLower();
    return product.contains(QLatin1String("ios")) || product.contains(QLatin1String("android"));
}

bool DeviceHelper::isPhone()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QSizeF size = screen->physicalSize();
    // Physical size is in millimetres, 25.4 to the inch: 62 x 130 mm gives about 144 mm, or 5.7
    // inches, so true.
    const double diagonal = std::sqrt(size.width() * size.width() + size.height() * size.height()) / 25.4;
    return diagonal < 7.0;
}

QPoint DeviceHelper::cursorPos()
{
    return QCursor::pos();
}

int DeviceHelper::activeScreenIndex()
{
    // The desktop widget needs a QApplication; a plain QGuiApplication is not enough.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    return QApplication::desktop()->screenNumber(QApplication::activeWindow());
}

} // namespace tesyra::core
