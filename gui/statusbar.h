#pragma once

#include <QColor>
#include <QObject>

#include "gui/gui_global.h"

namespace tesyra::gui {

// The colour and light or dark theme of the platform's status bar. The
// values are process-wide: every instance reads and writes the same ones.
// Desktops have no status bar, so there the values are only kept.
class TESYRA_GUI_EXPORT StatusBar : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool available READ isAvailable CONSTANT)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(Theme theme READ theme WRITE setTheme)

public:
    enum Theme { Light = 0, Dark = 1 };
    Q_ENUM(Theme)

    explicit StatusBar(QObject* parent = nullptr);
    ~StatusBar() override;

    static bool isAvailable();
    static QColor color();
    static void setColor(const QColor& color);
    static Theme theme();
    static void setTheme(Theme theme);
};

// The platform side of StatusBar, with the stored values.
class TESYRA_GUI_EXPORT StatusBarPrivate
{
public:
    static bool isAvailable_sys();
    static void setColor_sys(const QColor& color);
    static void setTheme_sys(StatusBar::Theme theme);

    static QColor color;
    static StatusBar::Theme theme;
};

} // namespace tesyra::gui
