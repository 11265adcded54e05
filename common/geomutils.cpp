/*
 * Measures distances and tests overlap between points, circles, polygons and trajectories on a
 * spherical earth. Lengths are central angles times cst_earthRadius; the nearest point of a
 * segment is found on a flat plane and then measured on the sphere. Polygon tests try the
 * enclosing circles first, then winding numbers, then great-circle crossings, and several minimum
 * distances run such a test first to return 0 on contact. Coordinates in COORDOLL are radians,
 * while GetAzimut, GetBackAzimut, destination and computeLatLon take degrees. Edges join
 * consecutive points, so a closed polygon must repeat its first point at the end.
 */
#include "common/geomutils.h"

#include <algorithm>
#include <cmath>

namespace tesyra::common {

namespace {

constexpr double cst_pi = 3.14159265358979323846;
constexpr double cst_twoPi = 2.0 * cst_pi;
// Start value of the minimum searches, returned as it is by the point and polygon functions when
// there is no segment to measure.
constexpr double cst_noDistance = 1e10;
constexpr double cst_noDistanceCircle = 1e20;
// Scales the tangent of a latitude; dividing by it undoes the step. A latitude of 45 degrees
// becomes about 44.81.
constexpr double cst_flattening = 0.99327;

double toRadians(double degrees)
{
    return degrees * cst_pi / 180.0;
}
double toDegrees(double radians)
{
    return radians * 180.0 / cst_pi;
}

// acos of a cosine that rounding may have pushed just past [-1, 1].
double safeAcos(double value)
{
    // For two equal points rounding can give a cosine just above 1, for which acos would return
    // NaN.
    return std::acos(std::clamp(value, -1.0, 1.0));
}

// Spherical law of cosines, all angles in radians. Longitude comes before latitude here, unlike in
// GetAzimut().
double centralAngle(double lon1, double lat1, double lon2, double lat2)
{
    return safeAcos(std::cos(lat1) * std::cos(lat2) * std::cos(lon2 - lon1) + std::sin(lat1) * std::sin(lat2));
}

double distance(const COORDOLL& p, const COORDOLL& q)
{
    return GeomUtils::cst_earthRadius * centralAngle(p.lon, p.lat, q.lon, q.lat);
}

// Point count of a record, 0 when it is refused.
template <typename Record>
int countOf(const Record* record)
{
    // With 0 the callers' loops do not run, so a bad count never becomes an index.
    const int n = record->nbPoints;
    return (n < 0 || n > Record::cst_maxPoints) ? 0 : n;
}

// Tells a bad count from a valid empty record; countOf() gives 0 for both.
template <typename Record>
bool refused(const Record* record)
{
    return record->nbPoints < 0 || record->nbPoints > Record::cst_maxPoints;
}

COORDOXY nearestOnSegment(const COORDOXY& p, const COORDOXY& a, const COORDOXY& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // The projection of p on the segment, still multiplied by the squared length, so both end
    // checks work without a division. With a = (0, 0), b = (4, 0) and p = (1, 3), t is 4, length
    // 16, f 0.25 and the result (1, 0).
    const double t = (p.x - a.x) * dx + (p.y - a.y) * dy;
    // A segment of zero length gives t = 0 and leaves here, which keeps the division below from a
    // zero divisor.
    if (t <= 0)
        return a;
    const double length = dx * dx + dy * dy;
    if (t >= length)
        return b;
    const double f = t / length;
    return { a.x + f * dx, a.y + f * dy };
}

// Distance on the sphere from p to the point of segment ab nearest to it in the local plane.
double segmentDistance(const COORDOLL& p, const COORDOLL& a, const COORDOLL& b)
{
    // Only the choice of the nearest point depends on the plane; the length itself is measured on
    // the sphere.
    const COORDOXY c = nearestOnSegment(GeomUtils::LongLat2XY(p), GeomUtils::LongLat2XY(a), GeomUtils::LongLat2XY(b));
    return distance(p, GeomUtils::XY2LongLat(c));
}

// Plane cross product, |c| < 1 counting as 0 (the point is on the line).
double planeCross(double ax, double ay, double bx, double by)
{
    // Twice the signed area of the triangle the two vectors span, positive when the second lies
    // counter-clockwise of the first. (3, 0) and (0, 2) give 6; (0.5, 0) and (0, 1) give 0.5,
    // which becomes 0.
    const double c = ax * by - ay * bx;
    return std::fabs(c) < 1.0 ? 0.0 : c;
}

struct Vec3
{
    double x, y, z;
};

// Longitude 0, latitude 0 maps to (1, 0, 0), and z points to the north pole.
Vec3 unit(const COORDOLL& p)
{
    return { std::cos(p.lat) * std::cos(p.lon), std::cos(p.lat) * std::sin(p.lon), std::sin(p.lat) };
}

// For two points on the sphere this is the normal of their great circle's plane; swapping them
// reverses it.
Vec3 cross(const Vec3& a, const Vec3& b)
{
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

double dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// X lies within the great-circle segment from a to b whose normal is m.
bool within(const Vec3& x, const Vec3& a, const Vec3& b, const Vec3& m)
{
    // Walking from a to b, x must not come before a nor after b. Only signs count, so x need not
    // have unit length, and both ends belong to the segment.
    return dot(cross(a, x), m) >= 0 && dot(cross(b, x), m) <= 0;
}

// Returns 1 when each point lies inside the polygon. The edges between the points are not
// examined, and a valid record with no points counts as included.
template <typename Record>
int inclusion(const Record* points, const Poly* poly)
{
    if (refused(points))
        return 0;
    const int n = points->nbPoints;
    for (int i = 0; i < n; ++i) {
        const COORDOLL& p = points->points[i];
        // The cheap circle test goes first; a point on the circle already counts as outside.
        if (distance(p, poly->center) - poly->radius >= 0)
            return 0;
        if (GeomUtils::wn_PnPoly(&p, poly) == 0)
            return 0;
    }
    return 1;
}

// -1 when the circle and inclusion tests of two polygons decide nothing.
int polygonPrecheck(const Poly* a, const Poly* b)
{
    // Circles that are apart or only touch settle the answer without looking at an edge.
    if (distance(a->center, b->center) - (double(a->radius) + double(b->radius)) >= 0)
        return 0;
    // A polygon wholly inside another crosses none of its edges, so the edge loops of the callers
    // would miss it. Either may be the inner one, hence both orders.
    if (GeomUtils::InclusionPoly2Poly(a, b) || GeomUtils::InclusionPoly2Poly(b, a))
        return 1;
    return -1;
}

double pairDistance(const COORDOLL* a, const COORDOLL* b, const COORDOLL* c, const COORDOLL* d)
{
    return GeomUtils::minDSTLine2Line(a, b, c, d);
}

} // namespace

// Turns an angle in radians, counter-clockwise from east, into degrees clockwise from north within
// [0, 360). For pi, x is -90, floor(-0.25) is -1 and the result is 270.
double GeomUtils::AngleToAzimut(double angle)
{
    const double x = 90.0 - angle * 180.0 / cst_pi;
    const double r = x - std::floor(x / 360.0) * 360.0;
    // A tiny negative x can round to exactly 360 after the shift; it is folded to 0.
    return r >= 360.0 ? r - 360.0 : r;
}

// The reverse of AngleToAzimut(), giving radians within [0, 2pi): 180 degrees becomes -pi/2 and
// then 3pi/2.
double GeomUtils::AzimutToAngle(double azimut)
{
    const double x = (90.0 - azimut) * cst_pi / 180.0;
    const double r = x - std::floor(x / cst_twoPi) * cst_twoPi;
    return r >= cst_twoPi ? r - cst_twoPi : r;
}

double GeomUtils::IncidenceToElevation(double incidence)
{
    return 90.0 - incidence;
}

COORDOXY GeomUtils::LongLat2XY(COORDOLL ll)
{
    // The same two factors apply at every latitude, so XY2LongLat() can undo the step by plain
    // division.
    return { double(cst_kx) * ll.lon, double(cst_ky) * ll.lat };
}

COORDOLL GeomUtils::XY2LongLat(COORDOXY xy)
{
    return { xy.x / double(cst_kx), xy.y / double(cst_ky) };
}

double GeomUtils::DSTPoint2Point(const COORDOLL* a, const COORDOLL* b)
{
    return distance(*a, *b);
}

float GeomUtils::GetDistance(const double& lon1, const double& lat1, const double& lon2, const double& lat2)
{
    // Rounding may leave the cosine just below 1, so equal points could otherwise show a small
    // distance.
    if (lon1 == lon2 && lat1 == lat2)
        return 0.0f;
    return static_cast<float>(cst_earthRadius * centralAngle(lon1, lat1, lon2, lat2));
}

float GeomUtils::GetDistanceTotale(const float& a, const float& b)
{
    return std::sqrt(a * a + b * b);
}

double GeomUtils::minDSTPoint2Line(const COORDOXY* p, const COORDOXY* a, const COORDOXY* b)
{
    const COORDOXY c = nearestOnSegment(*p, *a, *b);
    const double dx = p->x - c.x;
    const double dy = p->y - c.y;
    return std::sqrt(dx * dx + dy * dy);
}

double GeomUtils::minDSTPoint2Line(const COORDOLL* p, const COORDOLL* a, const COORDOLL* b)
{
    return segmentDistance(*p, *a, *b);
}

// Takes the smallest distance from an end of one segment to the other segment. That is not 0 when
// the segments cross, so callers must test for a crossing first.
double GeomUtils::minDSTLine2Line(const COORDOLL* a, const COORDOLL* b, const COORDOLL* c, const COORDOLL* d)
{
    return std::min({ segmentDistance(*b, *c, *d), segmentDistance(*a, *c, *d), segmentDistance(*c, *a, *b),
                      segmentDistance(*d, *a, *b) });
}

double GeomUtils::minDSTPoint2Circle(const COORDOLL* p, const Circle* circle)
{
    // Negative when the point is inside the circle.
    return distance(*p, circle->center) - circle->radius;
}

double GeomUtils::minDSTCircle2Circle(const Circle* c1, const Circle* c2)
{
    // Negative when the circles overlap.
    return distance(c1->center, c2->center) - c1->radius - c2->radius;
}

double GeomUtils::minDSTPoint2Poly(const COORDOLL* p, const Poly* poly)
{
    // The loop measures to the outline only, so a point inside has to be caught here.
    if (IntersectPoint2Poly(p, poly))
        return 0.0;
    const int n = countOf(poly);
    double best = cst_noDistance;
    for (int i = 0; i + 1 < n; ++i)
        best = std::min(best, segmentDistance(*p, poly->points[i], poly->points[i + 1]));
    return best;
}

double GeomUtils::maxDSTPoint2Poly(const Poly* poly, const COORDOLL* p)
{
    const int n = countOf(poly);
    double best = 0.0;
    // Stops before the last point, which repeats the first in a closed polygon. Fewer than two
    // points give 0.
    for (int i = 0; i + 1 < n; ++i)
        best = std::max(best, distance(*p, poly->points[i]));
    return best;
}

double GeomUtils::minDSTPoint2Traject(const COORDOLL* p, const Trajectory* traj)
{
    const int n = countOf(traj);
    if (n < 2)
        return cst_noDistance;
    double best = cst_noDistance;
    for (int i = 0; i + 1 < n; ++i)
        best = std::min(best, segmentDistance(*p, traj->points[i], traj->points[i + 1]));
    return best;
}

double GeomUtils::minDSTCircle2Poly(const Circle* circle, const Poly* poly)
{
    // A center inside the polygon may be further than the radius from all edges, so the loop alone
    // would report a gap.
    if (IntersectPoint2Poly(&circle->center, poly))
        return 0.0;
    const int n = countOf(poly);
    double best = cst_noDistanceCircle;
    for (int i = 0; i + 1 < n; ++i) {
        const double g = segmentDistance(circle->center, poly->points[i], poly->points[i + 1]);
        // The circle reaches this edge, so no later edge can change the result.
        if (circle->radius >= g)
            return 0.0;
        best = std::min(best, g);
    }
    // With radius 5 and the nearest edge 12 away the gap is 7. Without edges this is the start
    // value less the radius.
    return best - circle->radius;
}

double GeomUtils::minDSTCircle2Traject(const Circle* circle, const Trajectory* traj)
{
    // A trajectory has no interior, so there is no inside test as for a polygon.
    const int n = countOf(traj);
    double best = cst_noDistance;
    for (int i = 0; i + 1 < n; ++i) {
        const double w = segmentDistance(circle->center, traj->points[i], traj->points[i + 1]);
        if (circle->radius >= w)
            return 0.0;
        best = std::min(best, w);
    }
    return best - circle->radius;
}

double GeomUtils::minDSTPoly2Poly(const Poly* poly1, const Poly* poly2)
{
    // Must come first: pairDistance() gives a positive length for crossing edges and knows nothing
    // of one polygon inside the other.
    if (IntersectPoly2Poly(poly1, poly2))
        return 0.0;
    const int n1 = countOf(poly1);
    const int n2 = countOf(poly2);
    double best = cst_noDistance;
    for (int i = 0; i + 1 < n1; ++i)
        for (int j = 0; j + 1 < n2; ++j)
            best = std::min(
                best, pairDistance(&poly1->points[i], &poly1->points[i + 1], &poly2->points[j], &poly2->points[j + 1]));
    return best;
}

double GeomUtils::minDSTTraject2Poly(const Trajectory* traj, const Poly* poly)
{
    // Catches a trajectory wholly inside, which crosses no edge; crossings are tested pair by pair
    // in the loop.
    if (InclusionTraject2Poly(traj, poly))
        return 0.0;
    const int nt = countOf(traj);
    const int np = countOf(poly);
    double best = cst_noDistance;
    for (int i = 0; i + 1 < nt; ++i) {
        for (int j = 0; j + 1 < np; ++j) {
            const COORDOLL* a = &traj->points[i];
            const COORDOLL* b = &traj->points[i + 1];
            const COORDOLL* c = &poly->points[j];
            const COORDOLL* d = &poly->points[j + 1];
            if (IntersectLine2Line(*a, *b, *c, *d))
                return 0.0;
            best = std::min(best, pairDistance(a, b, c, d));
        }
    }
    return best;
}

double GeomUtils::minDSTTraject2Traject(const Trajectory* traj1, const Trajectory* traj2)
{
    // Crossings are ruled out first because pairDistance() does not notice them.
    if (IntersectTraject2Traject(traj1, traj2))
        return 0.0;
    const int n1 = countOf(traj1);
    const int n2 = countOf(traj2);
    double best = cst_noDistance;
    for (int i = 0; i + 1 < n1; ++i)
        for (int j = 0; j + 1 < n2; ++j)
            best = std::min(
                best, pairDistance(&traj1->points[i], &traj1->points[i + 1], &traj2->points[j], &traj2->points[j + 1]));
    return best;
}

double GeomUtils::AzimutSolSol(const double& lon1, const double& lat1, const double& lon2, const double& lat2)
{
    // On one meridian the course is due south (pi) or due north (0), which equal points also get;
    // the division below is avoided.
    if (lon1 == lon2)
        return lat1 > lat2 ? cst_pi : 0.0;
    const double c = centralAngle(lon1, lat1, lon2, lat2);
    const double divisor = std::sin(c) * std::cos(lat1);
    const double a =
        divisor == 0.0 ? cst_pi / 2.0 : safeAcos((std::sin(lat2) - std::cos(c) * std::sin(lat1)) / divisor);
    // acos covers only 0 to pi, the eastern half. A target of smaller longitude is mirrored, so
    // pi/2 becomes 3pi/2.
    return lon1 > lon2 ? cst_twoPi - a : a;
}

double GeomUtils::ElevationSolSol(const double& lon1, const double& lat1, const float& alt1, const double& lon2,
                                  const double& lat2, const float& alt2)
{
    // The altitudes must be in the unit of cst_earthRadius. Curvature is not considered: a rise of
    // 100 over a ground distance of 100 gives pi/4.
    const double d = cst_earthRadius * centralAngle(lon1, lat1, lon2, lat2);
    return std::atan((double(alt2) - double(alt1)) / d);
}

// Takes degrees, latitude first, and returns degrees clockwise from north.
double GeomUtils::GetAzimut(double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = std::atan(cst_flattening * std::tan(toRadians(lat1)));
    const double p2 = std::atan(cst_flattening * std::tan(toRadians(lat2)));
    const double delta = toRadians(lon2 - lon1);
    // atan2 finds the quadrant from both signs but gives -180 to 180, so negative values are
    // shifted. From (0, 0) to longitude -1 on the equator it gives -90, returned as 270.
    double az = toDegrees(std::atan2(std::sin(delta), std::cos(p1) * std::tan(p2) - std::sin(p1) * std::cos(delta)));
    if (az < 0)
        az += 360.0;
    return az;
}

// The direction from the second point back to the first, in degrees. For latitude 0, longitudes 0
// and 1, it is 270 where GetAzimut() gives 90.
double GeomUtils::GetBackAzimut(double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = std::atan(cst_flattening * std::tan(toRadians(lat1)));
    const double p2 = std::atan(cst_flattening * std::tan(toRadians(lat2)));
    const double delta = toRadians(lon2 - lon1);
    double az = toDegrees(std::atan2(-std::sin(delta), std::tan(p1) * std::cos(p2) - std::cos(delta) * std::sin(p2)));
    if (az < 0)
        az += 360.0;
    return az;
}

void GeomUtils::GetLongLat(const double& lon0, const double& lat0, double azimut, double distance, double& lon,
                           double& lat)
{
    // Returns the start exactly, without the rounding of the formulas below.
    if (distance == 0.0) {
        lon = lon0;
        lat = lat0;
        return;
    }
    // Into [0, 2pi] in one step: repeated additions would never end on a huge
    // or infinite azimuth.
    if (azimut > cst_twoPi) {
        azimut = std::fmod(azimut, cst_twoPi);
        // A whole number of turns ends at the top of the range: 4pi becomes 2pi, not 0.
        if (azimut == 0.0)
            azimut = cst_twoPi;
    } else if (azimut < 0.0) {
        // fmod keeps the sign of its first argument, so -3pi becomes -pi and needs one more turn
        // to reach pi.
        azimut = std::fmod(azimut, cst_twoPi);
        if (azimut < 0.0)
            azimut += cst_twoPi;
    }

    const double delta = distance / cst_earthRadius;
    const double phi0 = lat0;
    const double phi =
        std::asin(std::sin(phi0) * std::cos(delta) + std::cos(phi0) * std::cos(azimut) * std::sin(delta));
    const double halfPi = cst_pi / 2.0;
    // Due north or south the longitude is kept, as acos near 1 would turn rounding into a sideways
    // shift.
    if (std::fabs(azimut) < 1e-5 || std::fabs(azimut - cst_pi) < 1e-5) {
        lon = lon0;
    } else if (phi == halfPi || phi0 == halfPi) {
        // All meridians meet at the pole, so 0 is given and the division by a vanishing cosine is
        // avoided.
        lon = 0.0;
    } else {
        // acos gives only the size of the longitude change; the azimut decides the side, up to pi
        // meaning east. The sum is not folded, so lon0 = 3 and a = 0.5 give 3.5, beyond pi.
        const double a =
            safeAcos((std::cos(delta) - std::sin(phi0) * std::sin(phi)) / (std::cos(phi0) * std::cos(phi)));
        lon = azimut <= cst_pi ? lon0 + a : lon0 - a;
    }
    lat = phi;
}

// Degrees in and out, with bearing clockwise from north and distance in the unit of
// cst_earthRadius.
void GeomUtils::destination(double lat, double lon, double bearing, float distance, double& outLat, double& outLon)
{
    const double delta = double(distance) / cst_earthRadius;
    const double phi0 = toRadians(lat);
    const double lambda0 = toRadians(lon);
    const double theta = toRadians(bearing);
    const double phi = std::asin(std::sin(phi0) * std::cos(delta) + std::cos(phi0) * std::sin(delta) * std::cos(theta));
    // atan2 takes the side from the sign of sin(theta), so east and west need no separate cases as
    // in GetLongLat(). The result is not folded: 2 degrees east of longitude 179 on the equator is
    // 181.
    const double lambda = lambda0
                          + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi0),
                                       std::cos(delta) - std::sin(phi0) * std::sin(phi));
    outLat = toDegrees(phi);
    outLon = toDegrees(lambda);
}

bool GeomUtils::computeLatLon(double a, double b, double c, double d, double e, double f, double& lat, double& lon,
                              double& s1, double& s2)
{
    // Angles a to d are in degrees: start latitude, start longitude, arc length and direction from
    // north. The latitude is scaled here and scaled back before it is stored in lat.
    const double phi0 = std::atan(cst_flattening * std::tan(toRadians(a)));
    const double delta = toRadians(c);
    const double theta = toRadians(d);

    // E is the sine of the new latitude and F its cosine, so atan(E / F) is that latitude.
    const double E = std::cos(phi0) * std::sin(delta) * std::cos(theta) + std::sin(phi0) * std::cos(delta);
    const double F = std::sqrt(1.0 - E * E);
    const double phi = std::atan(E / F);

    // H and G are the sine and cosine of the longitude change.
    const double H = std::sin(theta) * std::sin(delta) / F;
    const double G = (std::cos(delta) - E * std::sin(phi0)) / (F * std::cos(phi0));
    double I;
    // H / G has no value here; the change is a quarter turn with the sign of H.
    if (G == 0.0) {
        I = H >= 0 ? cst_pi / 2.0 : -cst_pi / 2.0;
    } else {
        I = std::atan(H / G);
        // atan knows only the half with positive G, so half a turn is added or taken off. The
        // result may be a full turn away: H = 0.5 and G = -0.866 give -30 and then -210 degrees,
        // which the folding below makes 150 for b = 0.
        if (G < 0 && H < 0)
            I += cst_pi;
        else if (G < 0)
            I -= cst_pi;
    }

    lon = toDegrees(I) + b;
    if (lon > 180.0)
        lon -= 360.0;
    else if (lon < -180.0)
        lon += 360.0;
    lat = toDegrees(std::atan(std::tan(phi) / cst_flattening));

    // t1 is f times the derivative of E by theta, its sign lost in the square; t2 is e times the
    // derivative of E by delta.
    const double t1 = std::cos(phi0) * std::sin(delta) * std::sin(theta) * f;
    const double t2 = (std::cos(phi0) * std::cos(delta) * std::cos(theta) - std::sin(phi0) * std::sin(delta)) * e;
    s1 = std::sqrt(t1 * t1 + t2 * t2) / std::cos(phi0);
    // The same two derivatives, here of sin(theta) * sin(delta).
    const double u1 = std::cos(theta) * std::sin(delta) * f;
    const double u2 = std::sin(theta) * std::cos(delta) * e;
    s2 = std::sqrt(u1 * u1 + u2 * u2) / std::fabs(G * F);
    return true;
}

void GeomUtils::GreatCircle(double t, const COORDOLL* a, const COORDOLL* b, COORDOLL* out)
{
    const Vec3 ua = unit(*a);
    const Vec3 ub = unit(*b);
    // Moves along the straight chord and then back out to the sphere, so t = 0 gives a and t = 1
    // gives b, but t is not a share of the arc: for points 90 degrees apart, t = 0.25 lies at
    // about 18.4 degrees. The points must not be opposite each other, as the chord then passes the
    // center, where norm is 0.
    const Vec3 v { (1 - t) * ua.x + t * ub.x, (1 - t) * ua.y + t * ub.y, (1 - t) * ua.z + t * ub.z };
    const double norm = std::sqrt(dot(v, v));
    out->lat = std::asin(v.z / norm);
    out->lon = std::atan2(v.y / norm, v.x / norm);
}

// Cuts each edge into pieces along its great circle and closes the outline again. Returns false
// with no points in out when the input count or step is refused or the result would exceed
// Poly::cst_maxPoints.
bool GeomUtils::samplePoly(double step, const Poly* in, Poly* out)
{
    // A step that is not positive samples nothing sensible.
    if (refused(in) || !(step > 0)) {
        out->nbPoints = 0;
        return false;
    }
    // Built aside, so that in and out may be one record.
    Poly result;
    result.center = in->center;
    result.radius = in->radius;
    result.nbPoints = 0;
    const int n = in->nbPoints;
    int written = 0;
    bool fits = true;
    for (int i = 0; fits && i + 1 < n; ++i) {
        const COORDOLL& from = in->points[i];
        const COORDOLL& to = in->points[i + 1];
        const double h = distance(from, to);
        // An edge shorter than the step adds its start only; its end is the start of the next
        // edge.
        if (step > h) {
            fits = written < Poly::cst_maxPoints;
            if (fits)
                result.points[written++] = from;
            continue;
        }
        // An edge of 10 with step 3 gives floor(3.33) + 1 = 4 pieces, at t = 0, 0.25, 0.5 and
        // 0.75.
        const double count = std::floor(h / step) + 1.0;
        // Compared as double, because a tiny step can give a count too large for the int
        // conversion below.
        fits = count <= double(Poly::cst_maxPoints - written);
        if (!fits)
            break;
        const int pieces = static_cast<int>(count);
        for (int k = 0; k < pieces; ++k)
            GreatCircle(double(k) / pieces, &from, &to, &result.points[written++]);
    }
    // The loops write edge starts only, so the first point is repeated to close the outline. An
    // empty input stays empty and still succeeds.
    if (fits && n > 0) {
        fits = written < Poly::cst_maxPoints;
        if (fits)
            result.points[written++] = in->points[0];
    }
    if (!fits) {
        // The circle is kept even on failure; only the points are dropped.
        out->center = in->center;
        out->radius = in->radius;
        out->nbPoints = 0;
        return false;
    }
    result.nbPoints = written;
    *out = result;
    return true;
}

// Winding number of the outline around p in the plane: 0 means outside, and a counter-clockwise
// outline around p gives 1. For the square 0 to 10 and p = (5, 5), the rising right edge has c =
// 50 and adds 1, while the falling left edge also has c = 50 and takes nothing off.
int GeomUtils::wn_PnPoly(const COORDOLL* p, const Poly* poly)
{
    const int n = countOf(poly);
    const COORDOXY pt = LongLat2XY(*p);
    int wn = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const COORDOXY a = LongLat2XY(poly->points[i]);
        const COORDOXY b = LongLat2XY(poly->points[i + 1]);
        // Positive when the point is left of the edge.
        const double c = planeCross(b.x - a.x, b.y - a.y, pt.x - a.x, pt.y - a.y);
        // An edge includes its lower end but not its upper one, so a corner at the height of the
        // point is not counted twice.
        if (a.y <= pt.y) {
            if (pt.y < b.y && c > 0)
                ++wn;
        } else if (b.y <= pt.y && c < 0) {
            --wn;
        }
    }
    return wn;
}

int GeomUtils::IntersectPoint2Poly(const COORDOLL* p, const Poly* poly)
{
    // Relies on center and radius enclosing the whole polygon; a part beyond that circle would
    // count as outside.
    if (distance(*p, poly->center) - poly->radius >= 0)
        return 0;
    return wn_PnPoly(p, poly) != 0 ? 1 : 0;
}

int GeomUtils::IntersectCircle2Circle(const COORDOLL* c1, double r1, const COORDOLL* c2, double r2)
{
    // Touching circles intersect here, unlike in polygonPrecheck().
    return r1 + r2 >= distance(*c1, *c2) ? 1 : 0;
}

int GeomUtils::IntersectLine2Line(COORDOLL a, COORDOLL b, COORDOLL c, COORDOLL d)
{
    const Vec3 ua = unit(a);
    const Vec3 ub = unit(b);
    const Vec3 uc = unit(c);
    const Vec3 ud = unit(d);
    // m and n are the normals of the two great-circle planes, and t runs along the line where the
    // planes meet. For arcs crossing at longitude 0, latitude 0, t lies on the x axis.
    const Vec3 m = cross(ua, ub);
    const Vec3 n = cross(uc, ud);
    const Vec3 t = cross(n, m);
    if (t.x != 0.0 || t.y != 0.0 || t.z != 0.0) {
        if (within(t, ua, ub, m) && within(t, uc, ud, n))
            return 1;
        // Two great circles meet at two opposite points, and the sign of t depends on the order of
        // the ends, so the other point is tried as well.
        const Vec3 opposite { -t.x, -t.y, -t.z };
        return within(opposite, ua, ub, m) && within(opposite, uc, ud, n) ? 1 : 0;
    }
    // Both segments on one great circle.
    return within(uc, ua, ub, m) || within(ud, ua, ub, m) || within(ua, uc, ud, n) || within(ub, uc, ud, n) ? 1 : 0;
}

int GeomUtils::InclusionPoly2Poly(const Poly* a, const Poly* b)
{
    return inclusion(a, b);
}

int GeomUtils::InclusionTraject2Poly(const Trajectory* traj, const Poly* poly)
{
    return inclusion(traj, poly);
}

int GeomUtils::IntersectPoly2Poly(const Poly* a, const Poly* b)
{
    // Settles separate and nested polygons; only a result of -1 needs the edges compared.
    const int decided = polygonPrecheck(a, b);
    if (decided >= 0)
        return decided;
    const int na = countOf(a);
    const int nb = countOf(b);
    for (int i = 0; i + 1 < na; ++i)
        for (int j = 0; j + 1 < nb; ++j)
            if (IntersectLine2Line(a->points[i], a->points[i + 1], b->points[j], b->points[j + 1]))
                return 1;
    return 0;
}

// Beyond the precheck this returns how many points of a lie inside b and off the lines of its
// edges, so the result can exceed 1 and should be compared with 0.
int GeomUtils::IntersectPoly2PolyExceptAdjacentPolys(const Poly* a, const Poly* b)
{
    const int decided = polygonPrecheck(a, b);
    if (decided >= 0)
        return decided;
    const int na = countOf(a);
    const int nb = countOf(b);
    int counted = 0;
    // The last point is not visited, so the repeated one of a closed polygon is not counted twice.
    for (int i = 0; i + 1 < na; ++i) {
        if (!IntersectPoint2Poly(&a->points[i], b))
            continue;
        const COORDOXY p = LongLat2XY(a->points[i]);
        bool onEdgeLine = false;
        for (int j = 0; j + 1 < nb && !onEdgeLine; ++j) {
            const COORDOXY s = LongLat2XY(b->points[j]);
            const COORDOXY e = LongLat2XY(b->points[j + 1]);
            // Tests the endless line through the edge, not just the edge itself, and planeCross()
            // treats values below 1 as on it.
            onEdgeLine = planeCross(s.x - p.x, s.y - p.y, e.x - p.x, e.y - p.y) == 0.0;
        }
        if (!onEdgeLine)
            ++counted;
    }
    return counted;
}

int GeomUtils::IntersectTraject2Traject(const Trajectory* traj1, const Trajectory* traj2)
{
    const int n1 = countOf(traj1);
    const int n2 = countOf(traj2);
    // A single point has no segment to cross; a short traj2 is covered by its loop not running.
    if (n1 < 2)
        return 0;
    for (int i = 0; i + 1 < n1; ++i)
        for (int j = 0; j + 1 < n2; ++j)
            if (IntersectLine2Line(traj1->points[i], traj1->points[i + 1], traj2->points[j], traj2->points[j + 1]))
                return 1;
    return 0;
}

} // namespace tesyra::common
