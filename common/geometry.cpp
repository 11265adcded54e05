/*
 * Offers Qt's rectangle operations to QML through one shared object, which GetInstance() creates
 * and qmlInstance() hands to the engine.
 */
#include "common/geometry.h"

#include <QQmlEngine>

#include <memory>

namespace tesyra::common {

Geometry::Geometry(QObject* parent)
    : QObject(parent)
{
}

Geometry& Geometry::GetInstance()
{
    // Built on the first call and destroyed at program exit.
    static std::unique_ptr<Geometry> instance(new Geometry());
    return *instance;
}

QObject* Geometry::qmlInstance(QQmlEngine*, QJSEngine*)
{
    Geometry& geometry = GetInstance();
    // The engine would otherwise own the singleton and delete it, although the unique_ptr does so
    // too.
    QQmlEngine::setObjectOwnership(&geometry, QQmlEngine::CppOwnership);
    return &geometry;
}

QRectF Geometry::united(const QRectF& rect1, const QRectF& rect2) const
{
    return rect1.united(rect2);
}

bool Geometry::intersects(const QRect& rect1, const QRect& rect2) const
{
    return rect1.intersects(rect2);
}

bool Geometry::contains(const QRectF& rect, const QPointF& point) const
{
    return rect.contains(point);
}

bool Geometry::contains(const QRect& rect, const QPointF& point) const
{
    // For a 10 by 10 rectangle at 0,0 the point (0.6, 5) rounds to (1, 5) and is inside; (0.4, 5)
    // rounds onto the edge and is not.
    return rect.contains(point.toPoint(), true);
}

bool Geometry::contains(const QRect& rect, const QPoint& point) const
{
    return rect.contains(point, true);
}

} // namespace tesyra::common
