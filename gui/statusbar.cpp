/*
 * Keeps one colour and one theme for the whole process and hands each new value to a platform
 * hook. The hooks here do nothing and availability is always false, so values can be set and read
 * back without reaching the platform.
 */
#include "gui/statusbar.h"

namespace tesyra::gui {

// An invalid colour until setColor() stores one.
QColor StatusBarPrivate::color;
StatusBar::Theme StatusBarPrivate::theme = StatusBar::Light;

bool StatusBarPrivate::isAvailable_sys()
{
    return false;
}

void StatusBarPrivate::setColor_sys(const QColor&)
{
}

void StatusBarPrivate::setTheme_sys(StatusBar::Theme)
{
}

StatusBar::StatusBar(QObject* parent)
    : QObject(parent)
{
}

StatusBar::~StatusBar() = default;

bool StatusBar::isAvailable()
{
    return StatusBarPrivate::isAvailable_sys();
}

QColor StatusBar::color()
{
    return StatusBarPrivate::color;
}

void StatusBar::setColor(const QColor& color)
{
    StatusBarPrivate::color = color;
    StatusBarPrivate::setColor_sys(color);
}

StatusBar::Theme StatusBar::theme()
{
    return StatusBarPrivate::theme;
}

void StatusBar::setTheme(Theme theme)
{
    StatusBarPrivate::theme = theme;
    StatusBarPrivate::setTheme_sys(theme);
}

} // namespace tesyra::gui
