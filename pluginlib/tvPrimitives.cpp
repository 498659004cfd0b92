/*
 * Answers questions about points, segments and rings, mostly in the plane. Those about sides come
 * down to the sign of a cross product: tvCross feeds the left and collinear tests, while tvTurn
 * decides tvSegmentsCross, on which tvSegmentsIntersect builds. Where a comparison takes n, it is
 * the number of decimals of its tolerance, and tvFittedPrecision picks such a number from the size
 * of the coordinates. Angles are in radians, azimuth and inclination in degrees. No state is kept
 * between calls.
 */
#include "tvPrimitives.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr std::int8_t turnDecimals = 3;

// Counter-clockwise angle at p1 from the direction back to p0 to the direction to c.
double turnAngle(const tvtCoordinate& p0, const tvtCoordinate& p1, const tvtCoordinate& c)
{
    // tvAngle gives at most pi, so a c on the left takes the rest of the full turn. Going from
    // (0,0) to (1,0), a c at (1,-1) gives pi/2 and one at (1,1) gives 3pi/2. A c at p1 gives -1,
    // below every real angle.
    const double angle = tvAngle(p1, p0, c);
    return tvIsLeft(p0, p1, c, turnDecimals) ? 2.0 * tvPi - angle : angle;
}
} // namespace

bool tvEqualPoints(const tvtCoordinate& a, const tvtCoordinate& b, std::int8_t n)
{
    return tvEqualPointsScaled(a, b, tvPowerOfTen(n));
}

bool tvEqualPoints2D(const tvtCoordinate& a, const tvtCoordinate& b, std::int8_t n)
{
    return tvIsEqual(a.x(), b.x(), n) && tvIsEqual(a.y(), b.y(), n);
}

bool tvDifferentPoints(const tvtCoordinate& a, const tvtCoordinate& b, std::int8_t n)
{
    return !tvEqualPoints(a, b, n);
}

bool tvDifferentPoints2D(const tvtCoordinate& a, const tvtCoordinate& b, std::int8_t n)
{
    return !tvEqualPoints2D(a, b, n);
}

double tvMinX(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return std::min(a.x(), b.x());
}
double tvMinY(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return std::min(a.y(), b.y());
}
double tvMinZ(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return std::min(a.z(), b.z());
}
double tvMaxX(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return std::max(a.x(), b.x());
}
double tvMaxY(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return std::max(a.y(), b.y());
}
double tvMaxZ(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return std::max(a.z(), b.z());
}
bool tvIsLessX(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return a.x() < b.x();
}
bool tvIsLessY(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return a.y() < b.y();
}
bool tvIsLessZ(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return a.z() < b.z();
}
bool tvIsGreaterX(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return a.x() > b.x();
}
bool tvIsGreaterY(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return a.y() > b.y();
}
bool tvIsGreaterZ(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return a.z() > b.z();
}
double tvDeltaX(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return b.x() - a.x();
}
double tvDeltaY(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return b.y() - a.y();
}
double tvDeltaZ(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return b.z() - a.z();
}

double tvDot2D(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return a.x() * b.x() + a.y() * b.y();
}

double tvDistance2D(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return std::sqrt(tvSquaredDistance2D(a, b));
}

double tvAzimuth(const tvtCoordinate& a, const tvtCoordinate& b)
{
    if (a.x() == b.x() && a.y() == b.y())
        return -1.0;
    // atan2 counts counter-clockwise from the x axis; taking it from 90 counts clockwise from the
    // y axis. A b due west of a has 180, so -90 here, which the next line turns into 270.
    const double azimuth = 90.0 - std::atan2(b.y() - a.y(), b.x() - a.x()) * tvDegreesPerRadian;
    return azimuth < 0.0 ? azimuth + 360.0 : azimuth;
}

double tvInclination(const tvtCoordinate& a, const tvtCoordinate& b)
{
    // -360 lies outside the -90 to 90 of a real slope, so a caller can tell it apart.
    if (a == b)
        return -360.0;
    const double h = tvDistance2D(a, b);
    if (h == 0.0 && a.z() < b.z())
        return 90.0;
    if (h == 0.0 && a.z() > b.z())
        return -90.0;
    return std::atan((b.z() - a.z()) / h) * tvDegreesPerRadian;
}

double tvAngle(const tvtCoordinate& v, const tvtCoordinate& a, const tvtCoordinate& b)
{
    const double lengthA = tvDistance2D(v, a);
    const double lengthB = tvDistance2D(v, b);
    // An arm without length has no direction, and its 0 must not reach the division below.
    if (lengthA == 0.0 || lengthB == 0.0)
        return -1.0;
    // Rounding can push the cosine of nearly parallel directions just past +-1, where acos gives NaN.
    const double cosine = std::clamp(tvDetail::dotFrom(v, a, b) / (lengthA * lengthB), -1.0, 1.0);
    return std::acos(cosine);
}

double tvOrientedAngle(const tvtCoordinate& v, const tvtCoordinate& a, const tvtCoordinate& b)
{
    const double angle = tvAngle(v, a, b);
    if (angle < 0.0)
        return angle;
    return tvDetail::crossFrom(v, a, b) >= 0.0 ? angle : 2.0 * tvPi - angle;
}

double tvCross(const tvtCoordinate& a, const tvtCoordinate& b, const tvtCoordinate& c)
{
    // Half the cross product is the signed area of the triangle: (0,0), (4,0), (0,3) gives 6, and
    // -6 with the last two swapped. The side tests below therefore hold their tolerance against an
    // area, not a distance.
    return tvDetail::crossFrom(a, b, c) / 2.0;
}

bool tvIsLeft(const tvtCoordinate& a, const tvtCoordinate& b, const tvtCoordinate& p, std::int8_t n)
{
    return tvIsGreater(tvCross(a, b, p), 0.0, n);
}

bool tvIsLeftOrOn(const tvtCoordinate& a, const tvtCoordinate& b, const tvtCoordinate& p, std::int8_t n)
{
    return tvIsGreaterOrEqual(tvCross(a, b, p), 0.0, n);
}

bool tvIsCollinear(const tvtCoordinate& a, const tvtCoordinate& b, const tvtCoordinate& p, std::int8_t n)
{
    return tvIsEqual(tvCross(a, b, p), 0.0, n);
}

std::int8_t tvFittedPrecision(double largest, std::int8_t coarsest)
{
    constexpr int finest = 9;
    // Numbers that may be degrees need nine decimals to keep a millimetre (a ten-millionth of a degree
    // is a centimetre), however large they are.
    constexpr double widestDegrees = 360.0;
    if (!(largest > 0.0) || !std::isfinite(largest))
        return coarsest;
    // Above 360, each further digit before the decimal point costs one after it: 1000000 gives 3,
    // and 2600000 gives 2.58, rounded down to 2.
    const int fitted = largest <= widestDegrees ? finest : static_cast<int>(std::floor(9.0 - std::log10(largest)));
    // The lower bound is applied last: 1e12 fits to -3, which a coarsest of 2 raises to 2.
    return static_cast<std::int8_t>(std::max(static_cast<int>(coarsest), std::min(fitted, finest)));
}

std::int16_t tvTurn(const tvtCoordinate& p0, const tvtCoordinate& p1, const tvtCoordinate& p2)
{
    const double d1x = p1.x() - p0.x();
    const double d1y = p1.y() - p0.y();
    const double d2x = p2.x() - p1.x();
    const double d2y = p2.y() - p1.y();
    // Positive when the path bends left: (0,0), (4,0), (4,3) compares 12 with 0 and gives 1.
    if (tvIsGreater(d1x * d2y, d1y * d2x, turnDecimals))
        return 1;
    if (tvIsLess(d1x * d2y, d1y * d2x, turnDecimals))
        return -1;
    if (tvIsLess(d1x * d2x, 0.0, turnDecimals) || tvIsLess(d1y * d2y, 0.0, turnDecimals))
        return -1;
    if (tvIsLess(d1x * d1x + d1y * d1y, d2x * d2x + d2y * d2y, turnDecimals))
        return 1;
    return 0;
}

bool tvSegmentsCross(const tvtCoordinate& p1, const tvtCoordinate& p2, const tvtCoordinate& p3,
                     const tvtCoordinate& p4)
{
    // p3 and p4 on the same side of the line p1-p2 give turns of equal sign, so a product of 1.
    // The second test swaps the segments; both are needed, since one segment may straddle the
    // other's line and still miss the segment.
    if (tvTurn(p1, p2, p3) * tvTurn(p1, p2, p4) > 0)
        return false;
    return tvTurn(p3, p4, p1) * tvTurn(p3, p4, p2) <= 0;
}

bool tvSegmentsIntersect(const tvtCoordinate& p1, const tvtCoordinate& p2, const tvtCoordinate& p3,
                         const tvtCoordinate& p4, std::int8_t n)
{
    if (!tvSegmentBoxesOverlap2D(p1, p2, p3, p4, 3))
        return false;
    if (tvSegmentsCross(p1, p2, p3, p4))
        return true;
    // Picks up an end that touches the other segment within n although the turns place it to one
    // side.
    return tvIsOnSegment(p1, p2, p3, n) || tvIsOnSegment(p1, p2, p4, n) || tvIsOnSegment(p3, p4, p1, n) ||
           tvIsOnSegment(p3, p4, p2, n);
}

bool tvIntersection(tvtCoordinate& out, const tvtCoordinate& p1, const tvtCoordinate& p2,
                    const tvtCoordinate& p3, const tvtCoordinate& p4, std::int8_t n)
{
    // Each term is a cross product of differences, so the result does not depend on where the lines lie.
    const double d1x = p2.x() - p1.x();
    const double d1y = p2.y() - p1.y();
    const double d2x = p4.x() - p3.x();
    const double d2y = p4.y() - p3.y();
    const double denominator = d2x * d1y - d2y * d1x;
    // Parallel lines have no single meeting point; out keeps its old value.
    if (tvIsEqual(denominator, 0.0, n))
        return false;
    // s and t are positions along the two segments, 0 at the start and 1 at the end. (0,0)-(4,0)
    // with (1,-1)-(1,1) has denominator -8, s = -2/-8 = 0.25 and t = -4/-8 = 0.5, so out becomes
    // (1,0).
    const double s = tvDetail::crossFrom(p1, p4, p3) / denominator;
    const double t = -tvDetail::crossFrom(p1, p3, p2) / denominator;
    // Set before the range test, so after a false answer out may hold a point where only the
    // extended lines meet.
    out = tvtCoordinate(p1.x() + s * d1x, p1.y() + s * d1y);
    return tvIsGreaterOrEqual(s, 0.0, n) && tvIsLessOrEqual(s, 1.0, n) && tvIsGreaterOrEqual(t, 0.0, n) &&
           tvIsLessOrEqual(t, 1.0, n);
}

bool tvSegmentBoxesOverlap2D(const tvtCoordinate& p1, const tvtCoordinate& p2, const tvtCoordinate& p3,
                             const tvtCoordinate& p4, std::int8_t n)
{
    return !tvIsLess(tvMaxX(p1, p2), tvMinX(p3, p4), n) && !tvIsLess(tvMaxX(p3, p4), tvMinX(p1, p2), n) &&
           !tvIsLess(tvMaxY(p1, p2), tvMinY(p3, p4), n) && !tvIsLess(tvMaxY(p3, p4), tvMinY(p1, p2), n);
}

bool tvSegmentBoxesOverlap3D(const tvtCoordinate& p1, const tvtCoordinate& p2, const tvtCoordinate& p3,
                             const tvtCoordinate& p4)
{
    return tvMaxX(p1, p2) >= tvMinX(p3, p4) && tvMaxX(p3, p4) >= tvMinX(p1, p2) &&
           tvMaxY(p1, p2) >= tvMinY(p3, p4) && tvMaxY(p3, p4) >= tvMinY(p1, p2) &&
           tvMaxZ(p1, p2) >= tvMinZ(p3, p4) && tvMaxZ(p3, p4) >= tvMinZ(p1, p2);
}

int tvPickLeftmostTurn(const tvtCoordinate& p0, const tvtCoordinate& p1, const tvtCoordinate& a,
                       const tvtCoordinate& b)
{
    // The larger angle lies further left, and a tie goes to a. With a at pi/2 and b at 3pi/2 the
    // answer is 2 here and 1 in tvPickRightmostTurn.
    return turnAngle(p0, p1, a) < turnAngle(p0, p1, b) ? 2 : 1;
}

int tvPickRightmostTurn(const tvtCoordinate& p0, const tvtCoordinate& p1, const tvtCoordinate& a,
                        const tvtCoordinate& b)
{
    return turnAngle(p0, p1, a) <= turnAngle(p0, p1, b) ? 1 : 2;
}

// Worked out from a, so that it does not depend on where the points lie, and with no tolerance: the
// points of a small arc (one in degrees) are as close as their cross product is small.
tvtCoordinate tvCircumcentre(const tvtCoordinate& a, const tvtCoordinate& b, const tvtCoordinate& c)
{
    const double bx = b.x() - a.x();
    const double by = b.y() - a.y();
    const double cx = c.x() - a.x();
    const double cy = c.y() - a.y();
    const double d = 2.0 * (bx * cy - by * cx);
    // d is four times the signed area of the triangle. It is 0 for points on one line or
    // coinciding, which have no single circle through them.
    if (d == 0.0)
        return tvtCoordinate();
    const double b2 = bx * bx + by * by;
    const double c2 = cx * cx + cy * cy;
    // (0,0), (4,0), (0,2) has d = 16, b2 = 16 and c2 = 4, which gives (2,1).
    return tvtCoordinate(a.x() + (cy * b2 - by * c2) / d, a.y() + (bx * c2 - cx * b2) / d);
}

int tvLocateInRing(const std::vector<tvtCoordinate>& ring, const tvtCoordinate& p, std::int8_t n)
{
    int crossings = 0;
    // Only neighbours are paired, so the ring must repeat its first point at the end for the
    // closing edge to count. Adding 1 to i, not taking it from the size, keeps an empty ring from
    // wrapping; it gives 0.
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        const tvtCoordinate& a = ring[i];
        const tvtCoordinate& b = ring[i + 1];
        // Tested before the edge, because an end lies on the edge as well and would answer 2.
        if (tvEqualPoints(p, a, n) || tvEqualPoints(p, b, n))
            return 3;
        if (tvIsOnSegment(a, b, p, n))
            return 2;
        // Half-open: an edge counts when p.y lies in [lower y, higher y), so a horizontal edge never does.
        const bool straddles = (a.y() <= p.y() && p.y() < b.y()) || (b.y() <= p.y() && p.y() < a.y());
        // Counts the edges that a ray from p towards larger x meets. straddles comes first because
        // a horizontal edge would divide by 0. In the square from (0,0) to (4,4), a p at (1,2)
        // meets the right edge at x = 4 but not the left one at 0: one crossing, so inside.
        if (straddles && p.x() < a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
            ++crossings;
    }
    return crossings % 2 == 1 ? 1 : 0;
}
