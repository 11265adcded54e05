#pragma once

#include <QColor>
#include <QImage>
#include <QPolygon>
#include <QQuickPaintedItem>
#include <QVector>

namespace tesyra::datamodel {
class LineList;
}

namespace tesyra::gui::qml {

// The drawing surface behind PainterItem: free-hand strokes over a page.
// Finished strokes are rendered once into a cached image; only the stroke
// being drawn is painted again on each move, so a page full of strokes
// stays smooth. Strokes are whole objects: the eraser removes every stroke
// it touches. Style 1 is a see-through highlighter, every other style an
// opaque pen.
class StrokeCanvas : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(bool drawEnabled READ drawEnabled WRITE setDrawEnabled NOTIFY drawEnabledChanged)
    Q_PROPERTY(bool eraserEnabled READ eraserEnabled WRITE setEraserEnabled NOTIFY eraserEnabledChanged)
    Q_PROPERTY(int penType READ penType WRITE setPenType NOTIFY penStyleChanged)
    Q_PROPERTY(QString penColor READ penColor WRITE setPenColor NOTIFY penStyleChanged)
    Q_PROPERTY(int penWidth READ penWidth WRITE setPenWidth NOTIFY penStyleChanged)
    Q_PROPERTY(int eraserRadius READ eraserRadius WRITE setEraserRadius NOTIFY eraserRadiusChanged)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool drawing READ drawing NOTIFY drawingChanged)

public:
    enum Style { Pen = 0, Highlighter = 1 };
    Q_ENUM(Style)

    explicit StrokeCanvas(QQuickItem* parent = nullptr);
    ~StrokeCanvas() override;

    bool drawEnabled() const { return m_drawEnabled; }
    bool eraserEnabled() const { return m_eraserEnabled; }
    int penType() const { return m_penType; }
    QString penColor() const { return m_penColor; }
    int penWidth() const { return m_penWidth; }
    int eraserRadius() const { return m_eraserRadius; }
    int count() const { return m_strokes.size(); }
    bool drawing() const { return m_current.active; }

    void setDrawEnabled(bool enable);
    void setEraserEnabled(bool enable);
    void setPenType(int type);
    void setPenColor(const QString& color);
    void setPenWidth(int width);
    void setEraserRadius(int radius);

    // A new list of the strokes shown, without parent: the caller owns it.
    Q_INVOKABLE QObject* lineList() const;
    // Shows copies of the strokes of a LineList; the caller keeps the list.
    // Anything else clears the surface.
    Q_INVOKABLE void setLineList(QObject* lines);
    Q_INVOKABLE void clear();
    // Removes every stroke that passes within radius of (x, y); true when
    // one went.
    Q_INVOKABLE bool eraseAt(qreal x, qreal y);

    void paint(QPainter* painter) override;

    // The same rendering outside a scene, for the benchmark.
    void setLines(const tesyra::datamodel::LineList& lines);
    void render(QPainter* painter, const QSize& size);

signals:
    void drawEnabledChanged(bool drawEnabled);
    void eraserEnabledChanged(bool eraserEnabled);
    void penStyleChanged();
    void eraserRadiusChanged(int eraserRadius);
    void drawingChanged(bool drawing);
    void changed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent* event) override;
    void touchUngrabEvent() override;
    void geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    struct Stroke
    {
        QPolygon points;
        int type = Pen;
        int width = 4;
        QString colorName;
        QColor color;
        int screenWidth = 0;
        int screenHeight = 0;
        QRect bounds;
        bool active = false;
    };

    void updateInput();
    void pointerDown(const QPointF& pos);
    void pointerMove(const QPointF& pos);
    void pointerUp();
    void cancelStroke();
    void finishBounds(Stroke& stroke) const;
    static QPen penFor(const Stroke& stroke);
    static void drawStroke(QPainter* painter, const Stroke& stroke);
    static bool touches(const Stroke& stroke, const QPointF& pos, qreal radius);
    void invalidateCache();
    void updateContents();

    QVector<Stroke> m_strokes;
    Stroke m_current;
    QImage m_cache;
    bool m_cacheValid = false;
    bool m_erasing = false;
    bool m_erasedSome = false;
    int m_touchId = -1;

    bool m_drawEnabled = false;
    bool m_eraserEnabled = false;
    int m_penType = Pen;
    QString m_penColor = QStringLiteral("black");
    int m_penWidth = 5;
    int m_eraserRadius = 12;
};

} // namespace tesyra::gui::qml
