#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariantList>

#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// One free-hand stroke drawn over a page: a polyline of integer points with
// a style number, a pen width, a colour and the size of the surface it was
// drawn on. Strokes have a local id of their own and are not persisted
// entities.
class TESYRA_DATAMODEL_EXPORT Line : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QList<QPoint> points READ points WRITE setPoints NOTIFY pointsChanged)
    Q_PROPERTY(int type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int screenWidth READ screenWidth WRITE setScreenWidth NOTIFY screenWidthChanged)
    Q_PROPERTY(int screenHeight READ screenHeight WRITE setScreenHeight NOTIFY screenHeightChanged)
public:
    explicit Line(QObject* parent = nullptr);
    // The copy keeps the identifier of its source.
    Line(const Line& other);
    void operator=(const Line& other);
    ~Line() override;

    bool operator==(const Line& other) const;
    bool operator!=(const Line& other) const { return !operator==(other); }

    int id() const { return m_id; }
    const QList<QPoint>& points() const { return m_points; }
    QList<QPoint>& points() { return m_points; }
    int type() const { return m_type; }
    int width() const { return m_width; }
    QString color() const { return m_color; }
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }

    Q_INVOKABLE void clean();
    Q_INVOKABLE void addPoint(int x, int y);
    Q_INVOKABLE QRect getBoundingBox() const;
    Q_INVOKABLE bool contains(int x, int y, int radius) const;
    Q_INVOKABLE bool contains(int x, int y) const { return contains(x, y, -1); }
    Q_INVOKABLE int xMin() const;
    Q_INVOKABLE int xMax() const;
    Q_INVOKABLE int yMin() const;
    Q_INVOKABLE int yMax() const;
    Q_INVOKABLE int count() const { return m_points.size(); }
    // The point at i; an index outside the points is refused with (0, 0).
    Q_INVOKABLE QPoint at(int i) const;
    Q_INVOKABLE virtual QVariantList getPoints(int pos, int count) const;
    Q_INVOKABLE QVariantList getPoints(int pos) const { return getPoints(pos, -1); }
    Q_INVOKABLE QVariantList getPoints() const { return getPoints(0, -1); }

    void read(const QJsonObject& json);
    QJsonObject write() const;

    // While one lives on a thread, write() gives every stroke an empty
    // "points" array: the package writer puts the points' text straight
    // into the document's.
    class PointsLeftOut
    {
    public:
        PointsLeftOut();
        ~PointsLeftOut();
        PointsLeftOut(const PointsLeftOut&) = delete;
        PointsLeftOut& operator=(const PointsLeftOut&) = delete;

    private:
        bool m_outermost;
    };

signals:
    void pointsChanged(QList<QPoint> points);
    void typeChanged(int type);
    void widthChanged(int width);
    void colorChanged(QString color);
    void idChanged(int id);
    void screenWidthChanged(int screenWidth);
    void screenHeightChanged(int screenHeight);

public slots:
    void setId(int id);
    void setPoints(QList<QPoint> points);
    void setType(int type);
    void setWidth(int width);
    void setColor(QString color);
    void setScreenWidth(int screenWidth);
    void setScreenHeight(int screenHeight);

private:
    friend class PackageTextReader;

    static int getNewId();

    int m_id = 0;
    QList<QPoint> m_points;
    int m_type = 0;
    int m_width = 4;
    QString m_color;
    int m_screenWidth = 0;
    int m_screenHeight = 0;

    static qint64 cst_id;
    static QMutex _mutex;
};

} // namespace tesyra::datamodel

Q_DECLARE_METATYPE(tesyra::datamodel::Line*)
