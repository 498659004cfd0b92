#include "tvRelate.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "tvPrimitives.h"
#include "tvtPolygon.h"

namespace {
constexpr std::int8_t fixedDecimals = 3;

// Segment labels: how a segment meets the other curve at one of its ends.
enum Label : std::uint8_t { noContact = 0, fromLeft = 1, fromRight = 2, alongOther = 3 };

bool hasBit(std::int32_t bits, std::int32_t bit)
{
    return (bits & bit) != 0;
}

bool isRing(const tvtPolyline& line)
{
    return dynamic_cast<const tvtRing*>(&line) != nullptr;
}
} // namespace

std::int32_t tvRelateState::touchIndex(int curve) const
{
    if (curve == 1)
        return touchIndexFirst_;
    if (curve == 2)
        return touchIndexSecond_;
    return 0;
}

// One relation of two curves: the working data of both sweeps and walks.
class tvRelateSweep {
public:
    tvRelateSweep(tvRelateState& state, const tvtPolyline& a, const tvtPolyline& b)
        : state_(state), a_(a), b_(b), decimals_(std::min(a.precision(), b.precision()))
    {
    }

    std::int32_t relate();

private:
    struct Curve {
        explicit Curve(const tvtPolyline& curve)
            : line(curve), v(curve.vertices()), closed(curve.isClosed()), ring(isRing(curve)),
              arrival(v.size() - 1, noContact), departure(v.size() - 1, noContact)
        {
        }
        std::size_t segments() const { return v.size() - 1; }

        const tvtPolyline& line;
        std::vector<tvtCoordinate> v;
        bool closed;
        bool ring;
        // arrival[j]: segment j where its end vertex j+1 meets the other curve; departure[j]: where its
        // start vertex j does.
        std::vector<std::uint8_t> arrival;
        std::vector<std::uint8_t> departure;
        bool left = false;
        bool right = false;
        int shared = 0;
    };

    std::int32_t crossingBits() const { return a_.ring && b_.ring ? 96 : tvRelationIntersect; }
    bool classify(const Curve& p, Curve& q);
    bool pairCrosses(const Curve& p, Curve& q, std::size_t i, std::size_t j);
    bool cornerCrosses(const Curve& p, Curve& q, std::size_t j, const tvtCoordinate& u, const tvtCoordinate& c,
                       const tvtCoordinate& w, bool e1, bool e2);
    void endPointAlong(Curve& q, std::size_t j, const tvtCoordinate& end, bool e1, bool e2);
    void recordTouch(std::int32_t& mine, std::int32_t theirs, const Curve& own, const Curve& other, std::size_t v);
    // The first touch index belongs to P, the second to Q.
    void recordTouchOnQ(const Curve& p, const Curve& q, std::size_t v)
    {
        recordTouch(state_.touchIndexSecond_, state_.touchIndexFirst_, q, p, v);
    }
    void recordTouchOnP(const Curve& p, const Curve& q, std::size_t v)
    {
        recordTouch(state_.touchIndexFirst_, state_.touchIndexSecond_, p, q, v);
    }
    void setAlong() { multipleTouch_ = commonSegment_ = true; }
    bool walkChangesSide(Curve& x) const;
    bool liesIn(const Curve& y, const Curve& x) const;
    void resetTouchIndices() { state_.touchIndexFirst_ = state_.touchIndexSecond_ = -1; }

    tvRelateState& state_;
    Curve a_;
    Curve b_;
    std::int8_t decimals_;
    bool multipleTouch_ = false;
    bool commonSegment_ = false;
};

std::int32_t tvRelateSweep::relate()
{
    resetTouchIndices();
    if (classify(b_, a_) || walkChangesSide(a_))
        return crossingBits();
    resetTouchIndices();
    if (classify(a_, b_) || walkChangesSide(b_))
        return crossingBits();
    std::int32_t bits = 0;
    if (liesIn(b_, a_))
        bits |= tvRelation2in1;
    if (liesIn(a_, b_))
        bits |= tvRelation1in2;
    if (a_.ring && b_.ring && bits != 0)
        bits |= tvRelationOverlap;
    if (multipleTouch_) {
        bits |= tvRelationVerticesTouch;
    } else if (state_.touchIndexFirst_ != -1 || state_.touchIndexSecond_ != -1) {
        bits |= tvRelationVertexTouch;
        state_.touchPoint_ = state_.touchIndexFirst_ != -1 ? a_.v[state_.touchIndexFirst_]
                                                           : b_.v[state_.touchIndexSecond_];
    }
    if (commonSegment_)
        bits |= tvRelationCommonSegment | tvRelationOverlap;
    return bits == 0 ? tvRelationDisjoint : bits;
}

// Classifies Q's segments against P: labels Q's segments and its side flags, records touches (the
// first index on P, the second on Q); true when a crossing is found.
bool tvRelateSweep::classify(const Curve& p, Curve& q)
{
    const std::size_t n = q.segments();
    std::vector<double> minX(n);
    std::vector<double> maxX(n);
    for (std::size_t j = 0; j < n; ++j) {
        minX[j] = std::min(q.v[j].x(), q.v[j + 1].x());
        maxX[j] = std::max(q.v[j].x(), q.v[j + 1].x());
    }
    // Ties keep index order; the labels of a pair never depend on the order of the candidates.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) { return minX[l] < minX[r]; });
    for (std::size_t i = 0; i < p.segments(); ++i) {
        const double lo = std::min(p.v[i].x(), p.v[i + 1].x());
        const double hi = std::max(p.v[i].x(), p.v[i + 1].x());
        for (const std::size_t j : order) {
            if (minX[j] > hi)
                break;
            if (maxX[j] < lo)
                continue;
            if (pairCrosses(p, q, i, j))
                return true;
        }
    }
    return false;
}

bool tvRelateSweep::pairCrosses(const Curve& p, Curve& q, std::size_t i, std::size_t j)
{
    const tvtCoordinate& pi = p.v[i];
    const tvtCoordinate& pi1 = p.v[i + 1];
    const tvtCoordinate& qj = q.v[j];
    const tvtCoordinate& qj1 = q.v[j + 1];
    const bool e1 = tvIsOnSegment(pi, pi1, qj, decimals_);
    const bool e2 = tvIsOnSegment(pi, pi1, qj1, decimals_);
    const bool e3 = tvIsOnSegment(qj, qj1, pi, decimals_);
    const bool e4 = tvIsOnSegment(qj, qj1, pi1, decimals_);
    const std::size_t last = p.v.size() - 1;
    if (e1 && e2) {
        setAlong();
        q.arrival[j] = q.departure[j] = alongOther;
        return false;
    }
    if (e3 && e4) {
        setAlong();
        if (e1)
            q.departure[j] = alongOther;
        else if (e2)
            q.arrival[j] = alongOther;
        return false;
    }
    if (e3) {
        recordTouchOnP(p, q, i);
        if (i == 0 && !p.closed) {
            endPointAlong(q, j, pi, e1, e2);
            return false;
        }
        const std::size_t previous = i > 0 ? i - 1 : last - 1;
        return cornerCrosses(p, q, j, p.v[previous], pi, pi1, e1, e2);
    }
    if (e4) {
        recordTouchOnP(p, q, i + 1);
        if (i + 1 == last && !p.closed) {
            endPointAlong(q, j, pi1, e1, e2);
            return false;
        }
        const std::size_t next = i + 1 == last ? 1 : i + 2;
        return cornerCrosses(p, q, j, pi, pi1, p.v[next], e1, e2);
    }
    if (e1) {
        recordTouchOnQ(p, q, j);
        q.departure[j] = tvIsLeft(pi, pi1, qj1, fixedDecimals) ? fromLeft : fromRight;
        return false;
    }
    if (e2) {
        recordTouchOnQ(p, q, j + 1);
        q.arrival[j] = tvIsLeft(pi, pi1, qj, fixedDecimals) ? fromLeft : fromRight;
        return false;
    }
    return tvIsLeft(qj, qj1, pi, decimals_) != tvIsLeft(qj, qj1, pi1, decimals_) &&
           tvIsLeft(pi, pi1, qj, decimals_) != tvIsLeft(pi, pi1, qj1, decimals_);
}

// P's corner c, entered from u and left towards w, lies on Q's segment j.
bool tvRelateSweep::cornerCrosses(const Curve& p, Curve& q, std::size_t j, const tvtCoordinate& u,
                                  const tvtCoordinate& c, const tvtCoordinate& w, bool e1, bool e2)
{
    const tvtCoordinate& qj = q.v[j];
    const tvtCoordinate& qj1 = q.v[j + 1];
    const auto leftOfCorner = [&](const tvtCoordinate& x) { return tvPickLeftmostTurn(u, c, w, x) == 2; };
    if (!tvIsCollinear(qj, qj1, w, decimals_)) {
        if (!e1 && !e2) {
            // The corner touches the inside of Q's segment: Q passes through it when its ends lie on
            // either side of P's way round the corner.
            const bool s1 = leftOfCorner(qj);
            if (s1 != leftOfCorner(qj1))
                return true;
            (s1 ? q.left : q.right) = true;
            return false;
        }
        if (e2) {
            if (qj1 == c)
                recordTouchOnQ(p, q, j + 1);
            else
                setAlong();
            q.arrival[j] = leftOfCorner(qj) ? fromLeft : fromRight;
            return false;
        }
        if (qj == c)
            recordTouchOnQ(p, q, j);
        else
            setAlong();
        q.departure[j] = leftOfCorner(qj1) ? fromLeft : fromRight;
        return false;
    }
    if (tvIsCollinear(u, c, w, decimals_)) {
        // P runs straight on along Q's line.
        if (e2 && qj1 != c) {
            q.arrival[j] = alongOther;
            setAlong();
        }
        if (e1 && qj != c) {
            q.departure[j] = alongOther;
            setAlong();
        }
    }
    return false;
}

// P's open end lies on Q's segment j: when Q's segment also reaches past it onto P, they run along.
void tvRelateSweep::endPointAlong(Curve& q, std::size_t j, const tvtCoordinate& end, bool e1, bool e2)
{
    if (e1 && q.v[j] != end) {
        q.departure[j] = alongOther;
        setAlong();
    } else if (e2 && q.v[j + 1] != end) {
        q.arrival[j] = alongOther;
        setAlong();
    }
}

// A touch at vertex v of `own`; `mine` and `theirs` are the touch indices on own and on the other curve.
// Touches at more than one point make a multiple touch.
void tvRelateSweep::recordTouch(std::int32_t& mine, std::int32_t theirs, const Curve& own, const Curve& other,
                                std::size_t v)
{
    if (multipleTouch_)
        return;
    if (mine == -1) {
        if (theirs == -1 || other.v[theirs] == own.v[v])
            mine = static_cast<std::int32_t>(v);
        else
            multipleTouch_ = true;
    } else if (own.v[mine] != own.v[v]) {
        multipleTouch_ = true;
    }
}

// Walks x's labels: runs from a segment arriving at the other curve to the next segment leaving it.
// Leaving to the other side than the run arrived from is a crossing through touching vertices. Also
// sets x's side flags and counts its segments along the other curve.
bool tvRelateSweep::walkChangesSide(Curve& x) const
{
    const std::size_t n = x.segments();
    x.shared = 0;
    std::size_t s = 0;
    while (s < n) {
        if (x.departure[s] == alongOther && x.arrival[s] == alongOther)
            ++x.shared;
        if (x.departure[s] == fromLeft)
            x.left = true;
        else if (x.departure[s] == fromRight)
            x.right = true;
        const std::uint8_t arrivedFrom = x.arrival[s];
        if (arrivedFrom != fromLeft && arrivedFrom != fromRight) {
            ++s;
            continue;
        }
        (arrivedFrom == fromLeft ? x.left : x.right) = true;
        std::size_t u = s;
        bool stopped = false;
        for (;;) {
            if (++u == n) {
                if (!x.closed)
                    break;
                u = 0;
            }
            if (u == s)
                break;
            if (x.departure[u] == fromLeft || x.departure[u] == fromRight) {
                stopped = true;
                break;
            }
            if (x.departure[u] == alongOther && x.arrival[u] == alongOther)
                ++x.shared;
        }
        if (!stopped)
            return false;
        if (x.departure[u] != arrivedFrom)
            return true;
        if (u <= s)
            return false;
        // The segment that left the other curve may reach it again at its end: look at it once more.
        s = u;
    }
    return false;
}

// Whether y lies in x (after both sweeps and walks).
bool tvRelateSweep::liesIn(const Curve& y, const Curve& x) const
{
    if (!x.ring)
        return x.shared == static_cast<int>(y.segments());
    if (y.left)
        return true;
    if (y.right)
        return false;
    if (multipleTouch_)
        return true;
    const tvtCoordinate midpoint = (y.v[0] + y.v[1]) / 2;
    return x.line.locate(midpoint) != 0;
}

std::int32_t tvRelate(tvRelateState& state, const tvtPolyline& a, const tvtPolyline& b)
{
    if (a.isEmpty() || !a.isValid() || b.isEmpty() || !b.isValid())
        return tvRelationObjNil;
    // A line recomputed or read from a record with a single vertex is not empty, but it has no segment
    // to relate.
    if (a.numPoints() < 2 || b.numPoints() < 2)
        return tvRelationObjNil;
    if (!a.boundingBox().overlaps2D(b.boundingBox(), fixedDecimals))
        return tvRelationDisjoint;
    return tvRelateSweep(state, a, b).relate();
}

std::int32_t tvRelateCurvePolygon(tvRelateState& state, const tvtPolyline& curve, const tvtPolygon& polygon)
{
    if (curve.isEmpty() || !curve.isValid() || polygon.isEmpty() || !polygon.isValid())
        return tvRelationObjNil;
    const std::int32_t r = tvRelate(state, curve, polygon.ring(0));
    if (polygon.numRings() == 1)
        return r;
    const std::int32_t touching = tvRelationVertexTouch | tvRelationVerticesTouch | tvRelationCommonSegment;
    if (hasBit(r, tvRelationDisjoint | tvRelationIntersect) || (hasBit(r, touching) && !hasBit(r, tvRelation1in2)))
        return r;
    std::int32_t collected = 0;
    tvtCoordinate kept;
    for (std::uint32_t i = 1; i < polygon.numRings(); ++i) {
        const std::int32_t h = tvRelate(state, curve, polygon.ring(i));
        if (hasBit(h, tvRelation1in2 | tvRelationIntersect))
            return h;
        if (hasBit(h, tvRelationVertexTouch)) {
            if (hasBit(collected, tvRelationVertexTouch) && state.touchPoint() != kept)
                collected = (collected & ~tvRelationVertexTouch) | tvRelationVerticesTouch;
            else
                collected |= h;
            kept = state.touchPoint();
        }
        if (hasBit(h, tvRelationVerticesTouch | tvRelationCommonSegment))
            collected |= h;
    }
    if (collected == 0)
        return r;
    const std::int32_t all = r | collected;
    if (hasBit(all, tvRelationCommonSegment))
        return 210;
    return hasBit(all, tvRelationVerticesTouch) ? 18 : 10;
}

std::int32_t tvRelatePolygonCurve(tvRelateState& state, const tvtPolygon& polygon, const tvtRing& ring)
{
    if (polygon.isEmpty() || !polygon.isValid() || ring.isEmpty() || !ring.isValid())
        return tvRelationObjNil;
    if (!polygon.boundingBox().overlaps2D(ring.boundingBox(), fixedDecimals))
        return tvRelationDisjoint;
    const std::int32_t r = tvRelate(state, polygon.ring(0), ring);
    const std::int32_t touching = tvRelationVertexTouch | tvRelationVerticesTouch | tvRelationIntersect;
    if (hasBit(r, tvRelationDisjoint | tvRelation1in2 | tvRelationIntersect) ||
        (hasBit(r, touching) && !hasBit(r, tvRelation2in1)))
        return r;
    int touches = 0;
    bool onePoint = true;
    bool holeInside = false;
    tvtCoordinate kept;
    if (hasBit(r, tvRelationVertexTouch)) {
        touches = 1;
        kept = state.touchPoint();
    }
    if (hasBit(r, tvRelationVerticesTouch)) {
        touches = 2;
        onePoint = false;
    }
    for (std::uint32_t i = 1; i < polygon.numRings(); ++i) {
        const std::int32_t h = tvRelate(state, polygon.ring(i), ring);
        if (hasBit(h, tvRelationIntersect))
            return 96;
        if (hasBit(h, tvRelation2in1)) {
            // The ring lies in the hole, outside the polygon: the Overlap that two nested rings report
            // goes with the containment.
            const std::int32_t rest = h & ~(tvRelation2in1 | tvRelationOverlap);
            return rest == 0 ? tvRelationDisjoint : rest;
        }
        if (hasBit(h, tvRelationVertexTouch) && onePoint) {
            if (touches >= 1 && state.touchPoint() != kept)
                onePoint = false;
            else if (touches == 0)
                kept = state.touchPoint();
            ++touches;
        }
        if (hasBit(h, tvRelationVerticesTouch))
            touches = 2;
        if (hasBit(h, tvRelation1in2))
            holeInside = true;
    }
    if (touches == 1)
        return 12;
    if (touches >= 2)
        return onePoint ? 12 : 20;
    return holeInside ? tvRelationOverlap : r;
}

namespace {
// Relates every ring of `rings` against the polygon `other` while the first relation held containment;
// the rules shared by both directions of tvRelatePolygons. Returns the final bits.
std::int32_t relateRingsOf(tvRelateState& state, const tvtPolygon& rings, const tvtPolygon& other,
                           std::int32_t r, bool keepLastWhenOverlapping)
{
    bool overlap = false;
    std::int32_t h = r;
    for (std::uint32_t i = 0; i < rings.numRings(); ++i) {
        h = tvRelatePolygonCurve(state, other, rings.ring(i));
        if (hasBit(h, tvRelationIntersect))
            return 96;
        if ((i == 0 && hasBit(h, tvRelationDisjoint)) ||
            hasBit(h, tvRelationVertexTouch | tvRelationVerticesTouch))
            return h;
        if (hasBit(h, tvRelationOverlap))
            overlap = true;
    }
    if (!overlap)
        return r;
    return keepLastWhenOverlapping ? h : tvRelationOverlap;
}
} // namespace

std::int32_t tvRelatePolygons(tvRelateState& state, const tvtPolygon& a, const tvtPolygon& b)
{
    if (a.isEmpty() || !a.isValid() || b.isEmpty() || !b.isValid())
        return tvRelationObjNil;
    if (!a.boundingBox().overlaps2D(b.boundingBox(), fixedDecimals))
        return tvRelationDisjoint;
    if (a.numRings() == 1 && b.numRings() == 1)
        return tvRelate(state, a.ring(0), b.ring(0));
    const std::int32_t r = tvRelatePolygonCurve(state, a, b.ring(0));
    const bool touching = hasBit(r, tvRelationVertexTouch | tvRelationVerticesTouch);
    const bool contained = hasBit(r, tvRelation1in2 | tvRelation2in1);
    if (hasBit(r, tvRelationDisjoint | tvRelationIntersect) || (touching && !contained))
        return r;
    if (!hasBit(r, tvRelation2in1)) {
        if (!hasBit(r, tvRelation1in2))
            return r;
        return relateRingsOf(state, a, b, r, true);
    }
    return relateRingsOf(state, b, a, r, false);
}

tvtString tvRelationText(std::int32_t bits)
{
    static constexpr struct {
        std::int32_t bit;
        const char* name;
    } names[] = {
        {tvRelationDisjoint, "Disjoint"},       {tvRelation1in2, "1in2"},
        {tvRelation2in1, "2in1"},               {tvRelationVertexTouch, "VertexTouch"},
        {tvRelationVerticesTouch, "VerticesTouch"}, {tvRelationIntersect, "Intersect"},
        {tvRelationOverlap, "Overlap"},         {tvRelationCommonSegment, "CommonSegment"},
    };
    if (bits == 0)
        return tvtString("ObjNil ");
    tvtString text;
    for (const auto& n : names) {
        if (!hasBit(bits, n.bit))
            continue;
        text += n.name;
        text += " ";
    }
    return text;
}

bool tvSegmentsCrossStrictly(const tvtCoordinate& p1, const tvtCoordinate& p2, const tvtCoordinate& p3,
                             const tvtCoordinate& p4, std::int8_t n)
{
    if (tvIsOnSegment(p1, p2, p3, n) || tvIsOnSegment(p1, p2, p4, n) || tvIsOnSegment(p3, p4, p1, n) ||
        tvIsOnSegment(p3, p4, p2, n))
        return false;
    return tvIsLeft(p1, p2, p3, n) != tvIsLeft(p1, p2, p4, n) && tvIsLeft(p3, p4, p1, n) != tvIsLeft(p3, p4, p2, n);
}
