/*
 * Stores a drawn line as a list of points with type, width, colour and screen size, and answers
 * bounds, hit tests and JSON conversion. A new line takes its id from one counter shared by all
 * threads; a copy keeps the id, while assignment, comparison and JSON leave it out. Setters emit
 * on a change, but clean(), read(), addPoint() and assignment work silently. While a PointsLeftOut
 * object lives, write() on the same thread leaves the points out.
 */
#include "datamodel/line.h"

#include <QMutexLocker>
#include <QtMath>

#include <algorithm>

#include "common/geomutils.h"
#include "common/jsonutils.h"
#include "common/logmanager.h"

namespace tesyra::datamodel {

qint64 Line::cst_id = 0;
QMutex Line::_mutex;

namespace {

// The point list type travels through properties, signals and QML.
const int lineRegistered = [] {
    qRegisterMetaType<QList<QPoint>>("QList<QPoint>");
    qRegisterMetaType<tesyra::datamodel::Line*>("tesyra::datamodel::Line*");
    return 0;
}();

// One flag per thread, so leaving out points here does not affect a write() running elsewhere.
thread_local bool t_pointsLeftOut = false;

} // namespace

// Notes whether the flag was clear before setting it. Of two nested objects the inner one stores
// false and leaves the flag on when it ends, so the points stay out until the outer one ends.
Line::PointsLeftOut::PointsLeftOut()
    : m_outermost(!t_pointsLeftOut)
{
    t_pointsLeftOut = true;
}

Line::PointsLeftOut::~PointsLeftOut()
{
    if (m_outermost)
        t_pointsLeftOut = false;
}

Line::Line(QObject* parent)
    : QObject(parent)
{
    Q_UNUSED(lineRegistered);
    clean();
}

Line::Line(const Line& other)
    : QObject(nullptr)
    , m_id(other.m_id)
    , m_points(other.m_points)
    , m_type(other.m_type)
    , m_width(other.m_width)
    , m_color(other.m_color)
    , m_screenWidth(other.m_screenWidth)
    , m_screenHeight(other.m_screenHeight)
{
}

void Line::operator=(const Line& other)
{
    m_points = other.m_points;
    m_type = other.m_type;
    m_width = other.m_width;
    m_color = other.m_color;
    m_screenWidth = other.m_screenWidth;
    m_screenHeight = other.m_screenHeight;
}

Line::~Line() = default;

bool Line::operator==(const Line& other) const
{
    return m_type == other.m_type && m_width == other.m_width && m_screenWidth == other.m_screenWidth
           && m_screenHeight == other.m_screenHeight && m_color == other.m_color && m_points == other.m_points;
}

int Line::getNewId()
{
    QMutexLocker lock(&_mutex);
    qint64 value = cst_id;
    // Ids run from 0 to 2147483646. Once that last one is handed out the counter holds 2147483647,
    // so the next call returns 0 and stores 1. The value always fits an int, but ids can repeat
    // after the restart.
    if (value > 2147483646)
        value = 0;
    cst_id = value + 1;
    return static_cast<int>(value);
}

void Line::clean()
{
    // The constructor relies on this call for its first id; cleaning a line later gives it a new
    // one.
    m_id = getNewId();
    m_points.clear();
    m_type = 0;
    m_width = 4;
    m_color = QStringLiteral("red");
    m_screenWidth = 0;
    m_screenHeight = 0;
}

void Line::addPoint(int x, int y)
{
    m_points.append(QPoint(x, y));
}

int Line::xMin() const
{
    if (m_points.isEmpty())
        return 0;
    int value = m_points.first().x();
    for (const QPoint& p : m_points)
        value = std::min(value, p.x());
    return value;
}

int Line::xMax() const
{
    if (m_points.isEmpty())
        return 0;
    int value = m_points.first().x();
    for (const QPoint& p : m_points)
        value = std::max(value, p.x());
    return value;
}

int Line::yMin() const
{
    if (m_points.isEmpty())
        return 0;
    int value = m_points.first().y();
    for (const QPoint& p : m_points)
        value = std::min(value, p.y());
    return value;
}

int Line::yMax() const
{
    if (m_points.isEmpty())
        return 0;
    int value = m_points.first().y();
    for (const QPoint& p : m_points)
        value = std::max(value, p.y());
    return value;
}

// Without points this is the one-pixel rectangle at (0, 0), not an empty one. Both ends count: x
// from 2 to 5 gives a width of 4.
QRect Line::getBoundingBox() const
{
    // From the top-left and bottom-right corners: no normalising needed, and
    // a span of one pixel keeps its two rows or columns.
    return QRect(QPoint(xMin(), yMin()), QPoint(xMax(), yMax()));
}

bool Line::contains(int x, int y, int radius) const
{
    // A radius of 0 or less falls back to the line width, but at least 5: width 4 gives 5, width
    // 12 gives 12.
    const double tolerance = radius > 0 ? radius : std::max(m_width, 5);
    if (m_points.isEmpty())
        return false;
    // A single point has no neighbour, so the loop below would miss it. With tolerance 5, a
    // position 3 right and 4 below it is still a hit.
    if (m_points.size() == 1) {
        const QPoint& p = m_points.first();
        // In double: squares of int differences overflow 64-bit integers.
        const double dx = double(x) - double(p.x());
        const double dy = double(y) - double(p.y());
        return std::hypot(dx, dy) <= tolerance;
    }
    common::COORDOXY position { double(x), double(y) };
    for (int i = 1; i < m_points.size(); ++i) {
        const QPoint& p0 = m_points.at(i - 1);
        const QPoint& p1 = m_points.at(i);
        common::COORDOXY a { double(p0.x()), double(p0.y()) };
        common::COORDOXY b { double(p1.x()), double(p1.y()) };
        if (common::GeomUtils::minDSTPoint2Line(&position, &a, &b) <= tolerance)
            return true;
    }
    return false;
}

// A wrong index is logged and gives (0, 0), which a caller cannot tell from a real point there.
QPoint Line::at(int i) const
{
    if (i < 0 || i >= m_points.size()) {
        common::LogManager::GetInstance().warningLog(
            QStringLiteral("Line::at: index %1 outside %2 points").arg(i).arg(m_points.size()));
        return QPoint();
    }
    return m_points.at(i);
}

QVariantList Line::getPoints(int pos, int count) const
{
    // mid() cuts the range to what exists: a count of -1 or past the end takes the rest, and a pos
    // beyond the end gives an empty list.
    const QList<QPoint> part = m_points.mid(pos, count);
    QVariantList list;
    list.reserve(part.size());
    for (const QPoint& p : part)
        list.append(QVariant(p));
    return list;
}

void Line::read(const QJsonObject& json)
{
    m_points = common::JsonUtils::readArrayPoint(json.value(QStringLiteral("points")).toArray());
    m_type = json.value(QStringLiteral("type")).toInt(0);
    // A missing width becomes 0, not the 4 that clean() sets; the screen size keeps its old value
    // when its keys are missing.
    m_width = json.value(QStringLiteral("width")).toInt(0);
    m_color = json.value(QStringLiteral("color")).toString();
    const auto screenWidth = json.constFind(QStringLiteral("screen_width"));
    if (screenWidth != json.constEnd())
        m_screenWidth = screenWidth.value().toInt(0);
    const auto screenHeight = json.constFind(QStringLiteral("screen_height"));
    if (screenHeight != json.constEnd())
        m_screenHeight = screenHeight.value().toInt(0);
}

QJsonObject Line::write() const
{
    QJsonObject json;
    // The key is written even when the points are left out, so reading such JSON back gives a line
    // without points.
    json.insert(QStringLiteral("points"),
                t_pointsLeftOut ? QJsonArray() : common::JsonUtils::writeArrayPoint(m_points));
    json.insert(QStringLiteral("type"), m_type);
    json.insert(QStringLiteral("width"), m_width);
    json.insert(QStringLiteral("color"), m_color);
    json.insert(QStringLiteral("screen_width"), m_screenWidth);
    json.insert(QStringLiteral("screen_height"), m_screenHeight);
    return json;
}

void Line::setId(int id)
{
    if (m_id == id)
        return;
    m_id = id;
    emit idChanged(m_id);
}

// Compares the whole lists, so setting equal points costs a pass over them but calls no listener.
void Line::setPoints(QList<QPoint> points)
{
    if (m_points == points)
        return;
    m_points = points;
    emit pointsChanged(m_points);
}

void Line::setType(int type)
{
    if (m_type == type)
        return;
    m_type = type;
    emit typeChanged(m_type);
}

void Line::setWidth(int width)
{
    if (m_width == width)
        return;
    m_width = width;
    emit widthChanged(m_width);
}

void Line::setColor(QString color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged(m_color);
}

void Line::setScreenWidth(int screenWidth)
{
    if (m_screenWidth == screenWidth)
        return;
    m_screenWidth = screenWidth;
    emit screenWidthChanged(m_screenWidth);
}

void Line::setScreenHeight(int screenHeight)
{
    if (m_screenHeight == screenHeight)
        return;
    m_screenHeight = screenHeight;
    emit screenHeightChanged(m_screenHeight);
}

} // namespace tesyra::datamodel
