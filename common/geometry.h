#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include "common/common_global.h"

class QQmlEngine;
class QJSEngine;

namespace tesyra::common {

// Rectangle and point tests for QML (singleton "Geometry").
class TESYRA_COMMON_EXPORT Geometry : public QObject
{
    Q_OBJECT
public:
    explicit Geometry(QObject* parent = nullptr);

    static Geometry& GetInstance();
    static QObject* qmlInstance(QQmlEngine* engine, QJSEngine* scriptEngine);

    Q_INVOKABLE QRectF united(const QRectF& rect1, const QRectF& rect2) const;
    Q_INVOKABLE bool intersects(const QRect& rect1, const QRect& rect2) const;
    Q_INVOKABLE bool contains(const QRectF& rect, const QPointF& point) const;
    // The point is rounded first; the edge does not count.
    Q_INVOKABLE bool contains(const QRect& rect, const QPointF& point) const;
    // The edge does not count.
    Q_INVOKABLE bool contains(const QRect& rect, const QPoint& point) const;
};

} // namespace tesyra::common
