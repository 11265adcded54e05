/*
 * Checks plane and spherical geometry helpers against distances, angles and relations worked out
 * by hand or from the sphere's radius. Small builders produce closed square rings and open paths,
 * which the cases pass to the helpers by pointer. Spherical positions are mostly (lon, lat) in
 * radians, but some azimuth and destination helpers take degrees with latitude first, so units and
 * argument order have to be matched call by call. The cases share constants and builders but no
 * mutable state, so they can run in any order.
 */
#include <QtTest>

#include <cmath>

#include "common/geomutils.h"

using tesyra::common::Circle;
using tesyra::common::COORDOLL;
using tesyra::common::COORDOXY;
using tesyra::common::GeomUtils;
using tesyra::common::Poly;
using tesyra::common::Trajectory;

namespace {

const double cst_pi = 3.14159265358979323846;
// Most expected distances are multiples of this radius and follow it if it changes. The literal
// plane factors in planeFactors do not.
const double R = GeomUtils::cst_earthRadius;

// Counter-clockwise square ring (first point repeated) from (lon, lat), side in radians.
Poly square(double lon, double lat, double side, double radius = 1e6)
{
    Poly poly {};
    const COORDOLL corners[] = {
        { lon, lat }, { lon + side, lat }, { lon + side, lat + side }, { lon, lat + side }, { lon, lat }
    };
    // The repeated first point is counted, so five points describe four edges.
    poly.nbPoints = 5;
    for (int i = 0; i < 5; ++i)
        poly.points[i] = corners[i];
    // The centre and radius describe an enclosing circle that some helpers test before looking at
    // the edges. For a side of 0.02 rad the corners lie about 90 km from the centre, so a smaller
    // radius cuts off part of the square.
    poly.center = { lon + side / 2, lat + side / 2 };
    poly.radius = float(radius);
    return poly;
}

// Reverses the order of the points. The ring stays closed because its first and last points are
// equal, and the centre and radius are carried over by the copy.
Poly clockwise(const Poly& poly)
{
    Poly reversed = poly;
    for (int i = 0; i < poly.nbPoints; ++i)
        reversed.points[i] = poly.points[poly.nbPoints - 1 - i];
    return reversed;
}

// Appends the points in the given order and does not close the path. The count is not checked
// against the array's capacity, so lists must stay short.
Trajectory path(std::initializer_list<COORDOLL> points)
{
    Trajectory traj {};
    traj.nbPoints = 0;
    for (const COORDOLL& p : points)
        traj.points[traj.nbPoints++] = p;
    return traj;
}

} // namespace

class TestGeomUtils : public QObject
{
    Q_OBJECT
private slots:
    // Each row supplies one run of planeSegmentDistance. Values need the exact type of their
    // column, which is why whole numbers are written as 5.0: a plain 5 is an int and does not
    // match a double column.
    void planeSegmentDistance_data()
    {
        QTest::addColumn<double>("px");
        QTest::addColumn<double>("py");
        QTest::addColumn<double>("ax");
        QTest::addColumn<double>("ay");
        QTest::addColumn<double>("bx");
        QTest::addColumn<double>("by");
        QTest::addColumn<double>("expected");
        QTest::newRow("perpendicular foot inside") << 5.0 << 3.0 << 0.0 << 0.0 << 10.0 << 0.0 << 3.0;
        // The foot of the perpendicular falls before A, so the distance is taken to A itself:
        // sqrt(3*3 + 4*4) = 5. The next row does the same past B, with 13 - 10 = 3.
        QTest::newRow("clamped to A") << -3.0 << 4.0 << 0.0 << 0.0 << 10.0 << 0.0 << 5.0;
        QTest::newRow("clamped to B") << 13.0 << 4.0 << 0.0 << 0.0 << 10.0 << 0.0 << 5.0;
        // Both ends are (1, 1), so there is no direction to project on and the result is the
        // distance between two points: sqrt(3*3 + 4*4) = 5.
        QTest::newRow("degenerate segment") << 4.0 << 5.0 << 1.0 << 1.0 << 1.0 << 1.0 << 5.0;
        QTest::newRow("on the segment") << 2.5 << 2.5 << 0.0 << 0.0 << 5.0 << 5.0 << 0.0;
        // The foot on the diagonal is (5, 5), which is sqrt(25 + 25) away from (0, 10).
        QTest::newRow("oblique") << 0.0 << 10.0 << 0.0 << 0.0 << 10.0 << 10.0 << std::sqrt(50.0);
    }
    void planeSegmentDistance()
    {
        QFETCH(double, px);
        QFETCH(double, py);
        QFETCH(double, ax);
        QFETCH(double, ay);
        QFETCH(double, bx);
        QFETCH(double, by);
        QFETCH(double, expected);
        const COORDOXY p { px, py }, a { ax, ay }, b { bx, by };
        const double forward = GeomUtils::minDSTPoint2Line(&p, &a, &b);
        // Swapping the ends must not change the distance, so each row also covers the clamping at
        // the opposite end.
        const double backward = GeomUtils::minDSTPoint2Line(&p, &b, &a);
        QVERIFY2(std::fabs(forward - expected) < 1e-12, qPrintable(QString::number(forward)));
        QVERIFY(std::fabs(backward - expected) < 1e-12);
    }

    void angles()
    {
        // Angles are radians counter-clockwise from east and azimuths are degrees clockwise from
        // north, hence 90 minus the angle, reduced to one turn. An angle of pi gives 90 - 180 =
        // -90, which becomes 270.
        QCOMPARE(GeomUtils::AngleToAzimut(0), 90.0);
        QVERIFY(GeomUtils::AngleToAzimut(cst_pi / 2) == 0.0);
        QCOMPARE(GeomUtils::AngleToAzimut(-cst_pi / 2), 180.0);
        QCOMPARE(GeomUtils::AngleToAzimut(cst_pi), 270.0);
        QVERIFY(GeomUtils::AzimutToAngle(90) == 0.0);
        QCOMPARE(GeomUtils::AzimutToAngle(0), cst_pi / 2);
        QCOMPARE(GeomUtils::AzimutToAngle(180), 3 * cst_pi / 2);
        // Results stay inside [0, 360) and [0, 2pi).
        for (double angle = -20; angle < 20; angle += 0.37) {
            const double az = GeomUtils::AngleToAzimut(angle);
            QVERIFY(az >= 0 && az < 360);
            // The factor and offset spread the azimuths from -1000 up to nearly 1628 degrees, so
            // the reduction has to cope with several turns on both sides of zero.
            const double back = GeomUtils::AzimutToAngle(az * 7.3 - 1000);
            QVERIFY(back >= 0 && back < 2 * cst_pi);
        }
        QCOMPARE(GeomUtils::IncidenceToElevation(30), 60.0);
    }

    void planeFactors()
    {
        // Length of one degree of longitude at latitude 0.7 rad, from the spherical law of cosines
        // for two points on that parallel. The plane conversion is therefore scaled for that
        // latitude and takes degrees, unlike the radian helpers.
        const double kx =
            R * std::acos(std::cos(cst_pi / 180) * std::cos(0.7) * std::cos(0.7) + std::sin(0.7) * std::sin(0.7));
        const double ky = R * std::sin(cst_pi / 180);
        // The comparison is made in float because the factors are held as float. The literals also
        // pin the values should the radius change.
        QCOMPARE(float(kx), 85046.125f);
        QCOMPARE(float(ky), 111189.28125f);
        QCOMPARE(GeomUtils::cst_kx, float(kx));
        QCOMPARE(GeomUtils::cst_ky, float(ky));

        const COORDOXY xy = GeomUtils::LongLat2XY({ 2.0, -0.5 });
        QCOMPARE(xy.x, 2.0 * 85046.125);
        QCOMPARE(xy.y, -0.5 * 111189.28125);
        const COORDOLL back = GeomUtils::XY2LongLat(xy);
        QCOMPARE(back.lon, 2.0);
        QCOMPARE(back.lat, -0.5);
    }

    void distances()
    {
        const COORDOLL origin { 0, 0 }, quarter { cst_pi / 2, 0 };
        QCOMPARE(GeomUtils::DSTPoint2Point(&origin, &quarter), R * cst_pi / 2);
        const double lon = 0.3, lat = 0.1 * 14;
        QVERIFY(GeomUtils::GetDistance(lon, lat, lon, lat) == 0.0f);
        // A cosine rounded just above 1 must not turn a zero distance into NaN.
        const COORDOLL p { lon, lat };
        QVERIFY(GeomUtils::DSTPoint2Point(&p, &p) == 0.0);
        QCOMPARE(GeomUtils::GetDistance(0, 0, cst_pi / 2, 0), float(R * cst_pi / 2));
        QCOMPARE(GeomUtils::GetDistanceTotale(3.0f, 4.0f), 5.0f);

        const Circle c1 { 1000, { 0, 0 } }, c2 { 2000, { 0.001, 0 } };
        // The centres are R * 0.001, about 6371 m, apart. Subtracting both radii leaves about 3371
        // m between the circles, and subtracting only the second leaves about 4371 m from the
        // origin.
        QVERIFY(std::fabs(GeomUtils::minDSTCircle2Circle(&c1, &c2) - (R * 0.001 - 3000)) < 1e-3);
        QVERIFY(std::fabs(GeomUtils::minDSTPoint2Circle(&origin, &c2) - (R * 0.001 - 2000)) < 1e-3);
        // The radii are separate arguments, so those stored in c1 and c2 play no part. 1000 + 2000
        // is short of 6371 m, while 4000 + 2500 = 6500 reaches across.
        QCOMPARE(GeomUtils::IntersectCircle2Circle(&c1.center, 1000, &c2.center, 2000), 0);
        QCOMPARE(GeomUtils::IntersectCircle2Circle(&c1.center, 4000, &c2.center, 2500), 1);

        // Point to great-circle segment along the equator.
        const COORDOLL a { 0, 0 }, b { 0.01, 0 }, above { 0.005, 0.001 };
        // The point lies 0.001 rad north of the middle of an equatorial segment, so the shortest
        // way runs along a meridian. The point after it lies past b, and its distance is measured
        // to that end.
        QVERIFY(std::fabs(GeomUtils::minDSTPoint2Line(&above, &a, &b) - R * 0.001) < 1e-6);
        const COORDOLL beyond { 0.02, 0 };
        QVERIFY(std::fabs(GeomUtils::minDSTPoint2Line(&beyond, &a, &b) - R * 0.01) < 1e-6);

        // Crossing segments are not detected by the end-point distances.
        const COORDOLL c { 0.005, -0.005 }, d { 0.005, 0.005 };
        const double crossing = GeomUtils::minDSTLine2Line(&a, &b, &c, &d);
        QVERIFY(crossing > 0);
        // Each end point is about 0.005 rad from the other segment, so the result is near 31.9 km
        // although the segments cross. A caller that needs zero for a crossing has to test for
        // intersection separately.
        QVERIFY(std::fabs(crossing - R * 0.005) < 1e-3);
    }

    void azimuths()
    {
        // Arguments are latitude then longitude, in degrees: a larger fourth argument points east,
        // 90, and a larger third points north, 0. AzimutSolSol below takes longitude first and
        // works in radians.
        QCOMPARE(GeomUtils::GetAzimut(0, 0, 0, 10), 90.0);
        // The back azimuth is the bearing from the second point to the first, so it agrees with
        // the swapped call on the next line.
        QCOMPARE(GeomUtils::GetBackAzimut(0, 0, 0, 10), 270.0);
        QCOMPARE(GeomUtils::GetAzimut(0, 10, 0, 0), 270.0);
        QCOMPARE(GeomUtils::GetAzimut(0, 0, 10, 0), 0.0);

        QCOMPARE(GeomUtils::AzimutSolSol(0.1, 0.3, 0.1, 0.2), cst_pi);
        QCOMPARE(GeomUtils::AzimutSolSol(0.1, 0.2, 0.1, 0.3), 0.0);
        QCOMPARE(GeomUtils::AzimutSolSol(0, 0, 0.1, 0), cst_pi / 2);
        QCOMPARE(GeomUtils::AzimutSolSol(0.1, 0, 0, 0), 3 * cst_pi / 2);

        const COORDOLL one { 0, 0 }, two { 0.001, 0 };
        const double d = GeomUtils::DSTPoint2Point(&one, &two);
        // The elevation is that of a flat right triangle, height difference over ground distance.
        // A target lower than the observer gives a negative angle.
        QCOMPARE(GeomUtils::ElevationSolSol(0, 0, 0.0f, 0.001, 0, 1000.0f), std::atan(1000 / d));
        QVERIFY(GeomUtils::ElevationSolSol(0, 0, 500.0f, 0.001, 0, 0.0f) < 0);
    }

    void destinations()
    {
        // Starting from -1 shows that the outputs are written even for a zero distance, where the
        // start point comes back whatever the azimuth.
        double lon = -1, lat = -1;
        GeomUtils::GetLongLat(0.2, 0.3, 1.0, 0, lon, lat);
        QCOMPARE(lon, 0.2);
        QCOMPARE(lat, 0.3);

        // Azimuth 0 is north, so an arc of 0.1 rad is simply added to the latitude: 0.3 becomes
        // 0.4.
        GeomUtils::GetLongLat(0.2, 0.3, 0, R * 0.1, lon, lat);
        QCOMPARE(lon, 0.2);
        QCOMPARE(lat, 0.4);

        GeomUtils::GetLongLat(0, 0, cst_pi / 2, R * 0.1, lon, lat);
        QVERIFY(std::fabs(lon - 0.1) < 1e-12);
        QVERIFY(std::fabs(lat) < 1e-12);
        double westLon, westLat;
        GeomUtils::GetLongLat(0, 0, 3 * cst_pi / 2, R * 0.1, westLon, westLat);
        QVERIFY(std::fabs(westLon + 0.1) < 1e-12);
        // Azimuths outside [0, 2pi] are brought back, however far out.
        GeomUtils::GetLongLat(0, 0, -cst_pi / 2, R * 0.1, lon, lat);
        QVERIFY(std::fabs(lon - westLon) < 1e-12);
        GeomUtils::GetLongLat(0, 0, cst_pi / 2 + 20 * cst_pi, R * 0.1, lon, lat);
        QVERIFY(std::fabs(lon - 0.1) < 1e-9);
        // No result is checked here; the call just has to return. Reducing the azimuth by repeated
        // subtraction would never finish, since 1e300 - 2pi equals 1e300 in double precision.
        GeomUtils::GetLongLat(0, 0, 1e300, R * 0.1, lon, lat);
        GeomUtils::GetLongLat(0, 0, -INFINITY, R * 0.1, lon, lat);
        QVERIFY(std::isnan(lat));

        double outLat, outLon;
        // Here the order is latitude, longitude, azimuth, all in degrees, and the outputs also
        // come latitude first. The distance is a float, which is why the longitude tolerance is
        // looser.
        GeomUtils::destination(0, 0, 90, float(R * 0.1), outLat, outLon);
        QVERIFY(std::fabs(outLat) < 1e-9);
        QVERIFY(std::fabs(outLon - 0.1 * 180 / cst_pi) < 1e-4);
        // Half a radian is about 29 degrees, so from longitude 170 the result is near 199 and
        // stays above 180. Callers that need a range of -180 to 180 must wrap it themselves.
        GeomUtils::destination(10, 170, 90, float(R * 0.5), outLat, outLon);
        QVERIFY(outLon > 180); // not reduced

        double s1, s2;
        QVERIFY(GeomUtils::computeLatLon(0, 0, 1, 90, 1, 1, lat, lon, s1, s2));
        QVERIFY(std::fabs(lat) < 1e-12);
        QVERIFY(std::fabs(lon - 1) < 1e-12);
        // Past the pole: the longitude lands on the other side.
        QVERIFY(GeomUtils::computeLatLon(0, 0, 170, 0, 1, 1, lat, lon, s1, s2));
        QVERIFY(std::fabs(std::fabs(lon) - 180) < 1e-9);
        // An arc of 170 degrees due north crosses the pole and comes down to 10 degrees on the far
        // meridian. The returned latitude is then rescaled through the tangent, giving about 10.07
        // instead of 10.
        QVERIFY(std::fabs(lat - std::atan(std::tan(10 * cst_pi / 180) / 0.99327) * 180 / cst_pi) < 1e-9);

        COORDOLL mid;
        const COORDOLL a { 0, 0 }, b { 0.2, 0 };
        // The first argument is the fraction of the way from a to b, so 0.5 gives the midpoint and
        // 1 gives b.
        GeomUtils::GreatCircle(0.5, &a, &b, &mid);
        QVERIFY(std::fabs(mid.lon - 0.1) < 1e-12 && std::fabs(mid.lat) < 1e-12);
        GeomUtils::GreatCircle(1, &a, &b, &mid);
        QVERIFY(std::fabs(mid.lon - 0.2) < 1e-12);
    }

    void windingNumber()
    {
        const COORDOLL p { 0.505, 0.305 };
        const Poly ring = square(0.5, 0.3, 0.02, 5000);
        QCOMPARE(GeomUtils::wn_PnPoly(&p, &ring), 1);
        const Poly reversed = clockwise(ring);
        // The sign follows the direction of the ring, so a test for being inside must compare with
        // zero and not look for a positive value.
        QCOMPARE(GeomUtils::wn_PnPoly(&p, &reversed), -1);
        const COORDOLL outside { 0.53, 0.31 };
        QCOMPARE(GeomUtils::wn_PnPoly(&outside, &ring), 0);

        // The enclosing circle decides first.
        Poly wide = ring;
        wide.radius = 200000;
        QCOMPARE(GeomUtils::IntersectPoint2Poly(&p, &wide), 1);
        // The point is about 44 km from the centre, outside the 5 km circle, so it is rejected
        // although its winding number is 1. A radius that does not cover the ring therefore loses
        // points inside it.
        QCOMPARE(GeomUtils::IntersectPoint2Poly(&p, &ring), 0);
        QCOMPARE(GeomUtils::minDSTPoint2Poly(&p, &wide), 0.0);
        // The nearest edge is the eastern side at longitude 0.52, between points 1 and 2.
        QCOMPARE(GeomUtils::minDSTPoint2Poly(&outside, &wide),
                 GeomUtils::minDSTPoint2Line(&outside, &ring.points[1], &ring.points[2]));

        // Plane products far beyond 32 bits (about 4e10): a square of 2 rad.
        const Poly large = square(-1, -1, 2, 1e7);
        const COORDOLL centre { 0, 0 };
        QCOMPARE(GeomUtils::wn_PnPoly(&centre, &large), 1);
        QCOMPARE(GeomUtils::IntersectPoint2Poly(&centre, &large), 1);
        const COORDOLL far { 1.5, 0 };
        QCOMPARE(GeomUtils::wn_PnPoly(&far, &large), 0);
        const COORDOLL near { 0.9, -0.9 };
        QCOMPARE(GeomUtils::wn_PnPoly(&near, &large), 1);
    }

    void polygonDistances()
    {
        const Poly ring = square(0, 0, 0.02, 200000);
        const COORDOLL p { 0.03, 0.01 };
        // The farthest corners are the two western ones, points 0 and 3. They are equally far in
        // latitude, but a degree of longitude shrinks away from the equator, so the larger
        // distance is picked.
        QCOMPARE(GeomUtils::maxDSTPoint2Poly(&ring, &p), std::max(GeomUtils::DSTPoint2Point(&p, &ring.points[0]),
                                                                  GeomUtils::DSTPoint2Point(&p, &ring.points[3])));
        Poly one = ring;
        one.nbPoints = 1;
        QCOMPARE(GeomUtils::maxDSTPoint2Poly(&one, &p), 0.0);
        // One point makes no edge, so the minimum comes back as the large value 1e10 and the
        // maximum as 0. These results mean that nothing was measured and must not be used as
        // distances.
        QCOMPARE(GeomUtils::minDSTPoint2Poly(&p, &one), 1e10);

        const double edge = GeomUtils::minDSTPoint2Line(&p, &ring.points[1], &ring.points[2]);
        const Circle small { 1000, p }, big { edge + 1, p };
        QVERIFY(std::fabs(GeomUtils::minDSTCircle2Poly(&small, &ring) - (edge - 1000)) < 1e-6);
        // The radius exceeds the distance by 1 m, and the overlap is reported as 0, not as -1.
        QCOMPARE(GeomUtils::minDSTCircle2Poly(&big, &ring), 0.0);
        QCOMPARE(GeomUtils::minDSTCircle2Poly(&small, &one), 1e20 - 1000);

        const Trajectory none = path({ { 0, 0 } });
        QCOMPARE(GeomUtils::minDSTPoint2Traject(&p, &none), 1e10);
        QCOMPARE(GeomUtils::minDSTCircle2Traject(&small, &none), 1e10 - 1000);
        const Trajectory line = path({ { 0.02, -0.01 }, { 0.02, 0.03 } });
        // The path runs along the meridian of the ring's eastern edge and extends past both of its
        // ends, so the nearest point to p is the same.
        QVERIFY(std::fabs(GeomUtils::minDSTPoint2Traject(&p, &line) - edge) < 1e-6);
        QVERIFY(std::fabs(GeomUtils::minDSTCircle2Traject(&small, &line) - (edge - 1000)) < 1e-6);
        QCOMPARE(GeomUtils::minDSTCircle2Traject(&big, &line), 0.0);

        const Poly apart = square(0.05, 0, 0.02, 200000);
        const double gap = GeomUtils::minDSTPoly2Poly(&ring, &apart);
        // Nearest between the top corners, where a degree of longitude is shorter.
        QVERIFY(gap < R * 0.03 && gap > R * 0.03 * std::cos(0.02) - 1);
        QCOMPARE(GeomUtils::minDSTPoly2Poly(&one, &apart), 1e10);
        const Poly overlapping = square(0.01, 0.01, 0.02, 200000);
        QCOMPARE(GeomUtils::minDSTPoly2Poly(&ring, &overlapping), 0.0);
    }

    void greatCircleSegments()
    {
        const COORDOLL a { 0, 0 }, b { 0.02, 0 }, c { 0.01, -0.01 }, d { 0.01, 0.01 };
        QCOMPARE(GeomUtils::IntersectLine2Line(a, b, c, d), 1);
        // Swapping the segments and reversing one of them must not change the answer.
        QCOMPARE(GeomUtils::IntersectLine2Line(c, d, b, a), 1);
        const COORDOLL e { 0.03, -0.01 }, f { 0.03, 0.01 };
        // The meridian at 0.03 does cross the equator, but beyond b at 0.02. Meeting great circles
        // are not enough; the crossing must lie on both segments.
        QCOMPARE(GeomUtils::IntersectLine2Line(a, b, e, f), 0);
        // On one great circle: overlapping, then apart.
        const COORDOLL g { 0.01, 0 }, h { 0.03, 0 }, i { 0.04, 0 };
        // Segments on one great circle have no single crossing point, so their extents decide:
        // 0.01 to 0.03 overlaps 0 to 0.02, while 0.03 to 0.04 does not.
        QCOMPARE(GeomUtils::IntersectLine2Line(a, b, g, h), 1);
        QCOMPARE(GeomUtils::IntersectLine2Line(a, b, h, i), 0);
    }

    void polygonRelations()
    {
        const Poly outer = square(0, 0, 0.04, 200000);
        const Poly inner = square(0.01, 0.01, 0.01, 100000);
        // The question is whether the first ring lies in the second. Intersection is symmetric and
        // also holds for a ring wholly inside another, where no edges cross.
        QCOMPARE(GeomUtils::InclusionPoly2Poly(&inner, &outer), 1);
        QCOMPARE(GeomUtils::InclusionPoly2Poly(&outer, &inner), 0);
        QCOMPARE(GeomUtils::IntersectPoly2Poly(&inner, &outer), 1);
        QCOMPARE(GeomUtils::IntersectPoly2Poly(&outer, &inner), 1);

        const Poly a = square(0, 0, 0.02, 200000);
        const Poly overlap = square(0.01, 0.01, 0.02, 200000);
        QCOMPARE(GeomUtils::IntersectPoly2Poly(&a, &overlap), 1);
        // One corner of overlap lies inside a, off the lines of a's edges.
        QCOMPARE(GeomUtils::IntersectPoly2PolyExceptAdjacentPolys(&overlap, &a), 1);

        // Neighbours sharing an edge touch, but no point lies strictly inside.
        const Poly neighbour = square(0.02, 0, 0.02, 200000);
        QCOMPARE(GeomUtils::IntersectPoly2Poly(&a, &neighbour), 1);
        QCOMPARE(GeomUtils::IntersectPoly2PolyExceptAdjacentPolys(&neighbour, &a), 0);

        const Poly far = square(1, 1, 0.02, 200000);
        QCOMPARE(GeomUtils::IntersectPoly2Poly(&a, &far), 0);
        QCOMPARE(GeomUtils::IntersectPoly2PolyExceptAdjacentPolys(&a, &far), 0);

        Poly empty = a;
        empty.nbPoints = 0;
        // A ring without points counts as included, since no point of it lies outside.
        QCOMPARE(GeomUtils::InclusionPoly2Poly(&empty, &a), 1);

        const Trajectory inside = path({ { 0.005, 0.005 }, { 0.015, 0.015 } });
        const Trajectory across = path({ { -0.01, 0.01 }, { 0.03, 0.01 } });
        const Trajectory away = path({ { 0.05, 0.05 }, { 0.06, 0.05 } });
        QCOMPARE(GeomUtils::InclusionTraject2Poly(&inside, &a), 1);
        // Both ends are outside although the path crosses the square, so it is not included, yet
        // its distance to the polygon is 0.
        QCOMPARE(GeomUtils::InclusionTraject2Poly(&across, &a), 0);
        QCOMPARE(GeomUtils::minDSTTraject2Poly(&inside, &a), 0.0);
        QCOMPARE(GeomUtils::minDSTTraject2Poly(&across, &a), 0.0);
        QVERIFY(GeomUtils::minDSTTraject2Poly(&away, &a) > 0);

        QCOMPARE(GeomUtils::IntersectTraject2Traject(&inside, &across), 1);
        QCOMPARE(GeomUtils::minDSTTraject2Traject(&inside, &across), 0.0);
        QCOMPARE(GeomUtils::IntersectTraject2Traject(&inside, &away), 0);
        QVERIFY(GeomUtils::minDSTTraject2Traject(&inside, &away) > 0);
        const Trajectory single = path({ { 0, 0 } });
        QCOMPARE(GeomUtils::IntersectTraject2Traject(&single, &across), 0);
        QCOMPARE(GeomUtils::minDSTTraject2Traject(&single, &across), 1e10);
    }

    void refusedCounts()
    {
        Poly bad = square(0, 0, 0.02, 200000);
        const COORDOLL p { 0.01, 0.01 };
        // Counts above the array's capacity or below zero must be refused before a point is read.
        // Each helper then returns its neutral result: 0 for relations and 1e10 for the minimum
        // distance.
        for (int count : { Poly::cst_maxPoints + 1, -1, 1 << 30 }) {
            bad.nbPoints = count;
            QCOMPARE(GeomUtils::wn_PnPoly(&p, &bad), 0);
            QCOMPARE(GeomUtils::IntersectPoint2Poly(&p, &bad), 0);
            QCOMPARE(GeomUtils::minDSTPoint2Poly(&p, &bad), 1e10);
            QCOMPARE(GeomUtils::InclusionPoly2Poly(&bad, &bad), 0);
            Poly out {};
            // The 7 stands for an earlier result. A refusal resets the count to 0, so stale points
            // are not taken for output even if the return value is ignored.
            out.nbPoints = 7;
            QVERIFY(!GeomUtils::samplePoly(1000, &bad, &out));
            QCOMPARE(out.nbPoints, 0);
        }
    }

    void samplePoly()
    {
        const Poly ring = square(0, 0, 0.02, 150000);
        Poly out {};
        // A step longer than every edge copies the ring.
        QVERIFY(GeomUtils::samplePoly(200000, &ring, &out));
        QCOMPARE(out.nbPoints, 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(out.points[i].lon, ring.points[i].lon);
            QCOMPARE(out.points[i].lat, ring.points[i].lat);
        }
        QCOMPARE(out.radius, ring.radius);
        QCOMPARE(out.center.lon, ring.center.lon);

        // About 127 km per edge at 50 km: three points per edge, then the closing one.
        QVERIFY(GeomUtils::samplePoly(50000, &ring, &out));
        QCOMPARE(out.nbPoints, 13);
        QCOMPARE(out.points[3].lon, ring.points[1].lon);
        QCOMPARE(out.points[12].lat, ring.points[0].lat);
        // The 127 km edge needs three parts to keep each within 50 km, so the first inserted point
        // is a third of the way along. Four edges of three points and the closing one make 13.
        QVERIFY(std::fabs(out.points[1].lon - 0.02 / 3) < 1e-6);
        QCOMPARE(out.points[1].lat, 0.0);

        // In place.
        Poly same = ring;
        // Input and output are the same ring here, so points must not be overwritten before they
        // have been read.
        QVERIFY(GeomUtils::samplePoly(50000, &same, &same));
        QCOMPARE(same.nbPoints, 13);
    }

    void samplePolyBound()
    {
        // 64 points per edge would need 257 points: refused, nothing written past 200.
        const Poly ring = square(0, 0, 0.02, 150000);
        Poly out {};
        out.nbPoints = 3;
        QVERIFY(!GeomUtils::samplePoly(2000, &ring, &out));
        QCOMPARE(out.nbPoints, 0);
        // A step of zero or less cannot divide an edge and is refused.
        QVERIFY(!GeomUtils::samplePoly(0, &ring, &out));
        QVERIFY(!GeomUtils::samplePoly(-5, &ring, &out));

        // 49 points per edge and the closing one: 197 fit.
        const double h = GeomUtils::DSTPoint2Point(&ring.points[0], &ring.points[1]);
        // The measured edge lies on the equator and is the longest. Dividing it by 48.5 rounds up
        // to 49 parts, and 4 * 49 + 1 = 197.
        QVERIFY(GeomUtils::samplePoly(h / 48.5, &ring, &out));
        QCOMPARE(out.nbPoints, 197);

        // A full ring of 200 points copies exactly to 200.
        Poly full {};
        full.nbPoints = Poly::cst_maxPoints;
        // 199 distinct points lie on a circle of 0.01 rad, and the last slot repeats the first to
        // close the ring.
        for (int i = 0; i < Poly::cst_maxPoints - 1; ++i) {
            const double angle = 2 * cst_pi * i / (Poly::cst_maxPoints - 1);
            full.points[i] = { 0.01 * std::cos(angle), 0.01 * std::sin(angle) };
        }
        full.points[Poly::cst_maxPoints - 1] = full.points[0];
        QVERIFY(GeomUtils::samplePoly(1e6, &full, &out));
        QCOMPARE(out.nbPoints, Poly::cst_maxPoints);
        // One more point per edge is too many.
        const double shortest = GeomUtils::DSTPoint2Point(&full.points[0], &full.points[1]);
        // A step of 0.9 edge lengths splits each edge in two, which would need 2 * 199 + 1 = 399
        // points.
        QVERIFY(!GeomUtils::samplePoly(shortest * 0.9, &full, &out));
        QCOMPARE(out.nbPoints, 0);
    }
};

QTEST_APPLESS_MAIN(TestGeomUtils)
#include "tst_geomutils.moc"
