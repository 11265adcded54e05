#pragma once

#include "common/common_global.h"

namespace tesyra::common {

// A point of a plane, in any unit.
struct COORDOXY
{
    double x;
    double y;
};

// A position on the Earth, in radians.
struct COORDOLL
{
    double lon;
    double lat;
};

struct Circle
{
    double radius; // metres
    COORDOLL center;
};

// Closed ring: the last point repeats the first. The enclosing circle is
// filled by whoever fills the points.
struct Poly
{
    static constexpr int cst_maxPoints = 200;

    int nbPoints;
    COORDOLL points[cst_maxPoints];
    COORDOLL center;
    float radius; // metres
};

// Open path through its points.
struct Trajectory
{
    static constexpr int cst_maxPoints = 200;

    int nbPoints;
    COORDOLL points[cst_maxPoints];
};

// Plane and sphere geometry (Earth radius 6371 km). Records whose point count
// is negative or above their capacity are refused: they count as having no
// point, and the inclusion tests answer 0 for them.
class TESYRA_COMMON_EXPORT GeomUtils
{
public:
    static constexpr double cst_earthRadius = 6371000.0;
    // Factors of the local plane (reference latitude 0.7 rad), single precision.
    static constexpr float cst_kx = 85046.125f;
    static constexpr float cst_ky = 111189.28125f;

    // Conversions and angles.
    static double AngleToAzimut(double angle);
    static double AzimutToAngle(double azimut);
    static double IncidenceToElevation(double incidence);
    static COORDOXY LongLat2XY(COORDOLL ll);
    static COORDOLL XY2LongLat(COORDOXY xy);

    // Distances in metres.
    static double DSTPoint2Point(const COORDOLL* a, const COORDOLL* b);
    static float GetDistance(const double& lon1, const double& lat1, const double& lon2, const double& lat2);
    static float GetDistanceTotale(const float& a, const float& b);
    static double minDSTPoint2Line(const COORDOXY* p, const COORDOXY* a, const COORDOXY* b);
    static double minDSTPoint2Line(const COORDOLL* p, const COORDOLL* a, const COORDOLL* b);
    static double minDSTLine2Line(const COORDOLL* a, const COORDOLL* b, const COORDOLL* c, const COORDOLL* d);
    static double minDSTPoint2Circle(const COORDOLL* p, const Circle* circle);
    static double minDSTCircle2Circle(const Circle* c1, const Circle* c2);
    static double minDSTPoint2Poly(const COORDOLL* p, const Poly* poly);
    static double maxDSTPoint2Poly(const Poly* poly, const COORDOLL* p);
    static double minDSTPoint2Traject(const COORDOLL* p, const Trajectory* traj);
    static double minDSTCircle2Poly(const Circle* circle, const Poly* poly);
    static double minDSTCircle2Traject(const Circle* circle, const Trajectory* traj);
    static double minDSTPoly2Poly(const Poly* poly1, const Poly* poly2);
    static double minDSTTraject2Poly(const Trajectory* traj, const Poly* poly);
    static double minDSTTraject2Traject(const Trajectory* traj1, const Trajectory* traj2);

    // Azimuths, elevations and destinations.
    static double AzimutSolSol(const double& lon1, const double& lat1, const double& lon2, const double& lat2);
    static double ElevationSolSol(const double& lon1, const double& lat1, const float& alt1, const double& lon2,
                                  const double& lat2, const float& alt2);
    static double GetAzimut(double lat1, double lon1, double lat2, double lon2);
    static double GetBackAzimut(double lat1, double lon1, double lat2, double lon2);
    static void GetLongLat(const double& lon0, const double& lat0, double azimut, double distance, double& lon,
                           double& lat);
    static void destination(double lat, double lon, double bearing, float distance, double& outLat, double& outLon);
    static bool computeLatLon(double a, double b, double c, double d, double e, double f, double& lat, double& lon,
                              double& s1, double& s2);
    static void GreatCircle(double t, const COORDOLL* a, const COORDOLL* b, COORDOLL* out);
    // False, with an empty out, when in is refused, the step is not positive or
    // it would need more than cst_maxPoints points; in and out may be one record.
    static bool samplePoly(double step, const Poly* in, Poly* out);

    // Inclusion and intersection: 1 yes, 0 no.
    static int wn_PnPoly(const COORDOLL* p, const Poly* poly);
    static int IntersectPoint2Poly(const COORDOLL* p, const Poly* poly);
    static int IntersectCircle2Circle(const COORDOLL* c1, double r1, const COORDOLL* c2, double r2);
    static int IntersectLine2Line(COORDOLL a, COORDOLL b, COORDOLL c, COORDOLL d);
    static int InclusionPoly2Poly(const Poly* a, const Poly* b);
    static int InclusionTraject2Poly(const Trajectory* traj, const Poly* poly);
    static int IntersectPoly2Poly(const Poly* a, const Poly* b);
    static int IntersectPoly2PolyExceptAdjacentPolys(const Poly* a, const Poly* b);
    static int IntersectTraject2Traject(const Trajectory* traj1, const Trajectory* traj2);

private:
    GeomUtils() = default;
};

} // namespace tesyra::common
