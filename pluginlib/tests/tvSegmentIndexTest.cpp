// The indexed self-crossing check of polylines against the plain one it replaces: every earlier segment
// tested, in order. Both must accept and refuse the same vertices with the same codes.
#include "tvSegmentIndex.h"
#include "tvPrimitives.h"
#include "tvtPolyline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

tvtCoordinate c(double x, double y)
{
    return tvtCoordinate(x, y);
}

// The plain check of a vertex c added to a valid open line: 0 when it passes, else the code.
int plainVerdict(const std::vector<tvtCoordinate>& v, const tvtCoordinate& c, std::int8_t p)
{
    const std::size_t n = v.size();
    if (n < 2)
        return 0;
    if (tvIsOnSegment(v[n - 2], v[n - 1], c, p))
        return tvCodeVertexOnGeometry;
    if (n == 2)
        return 0;
    const bool closing = tvEqualPoints(c, v.front(), p);
    for (std::size_t i = closing ? 1 : 0; i + 3 <= n; ++i)
        if (tvSegmentsIntersect(v[n - 1], c, v[i], v[i + 1], p))
            return tvCodeSelfIntersecting;
    if (closing && n == 3 && tvIsCollinear(v[0], v[1], v[2], 8))
        return tvCodeUncleanGeometry;
    return 0;
}

// Offers c to a strict line and checks the outcome against the plain check. True when c was taken.
bool offer(tvtPolyline& line, const tvtCoordinate& c)
{
    const std::vector<tvtCoordinate> before = line.vertices();
    int expected = 0;
    const bool repeated = !before.empty() && tvEqualPoints(c, before.back(), line.precision());
    if (repeated)
        expected = 0;
    else if (line.isClosed())
        expected = tvCodeLineClosed;
    else
        expected = plainVerdict(before, c, line.precision());
    const int messageBefore = line.lastMessage();
    const bool taken = line.addVertex(c);
    EXPECT_EQ(taken, expected == 0) << "vertex " << before.size() << " at " << c.x() << " " << c.y();
    if (!taken) {
        EXPECT_EQ(line.lastMessage(), expected);
        EXPECT_EQ(line.numPoints(), before.size());
    } else {
        EXPECT_EQ(line.lastMessage(), messageBefore);
        EXPECT_EQ(line.numPoints(), before.size() + (repeated ? 0 : 1)) << "a repeated vertex is dropped";
    }
    return taken;
}

struct HandCase {
    const char* name;
    std::vector<tvtCoordinate> vertices;
    std::int8_t precision;
};

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

const HandCase handCases[] = {
    {"crossing the first segment", {c(0, 0), c(10, 10), c(10, 0), c(0, 10)}, 3},
    {"closing segment crossing", {c(0, 0), c(10, 0), c(10, 10), c(15, 5), c(0, 0)}, 3},
    {"three collinear vertices closing", {c(0, 0), c(10, 0), c(20, 0), c(0, 0)}, 3},
    {"a clean square", {c(0, 0), c(10, 0), c(10, 10), c(0, 10), c(0, 0)}, 3},
    {"touching an old vertex", {c(0, 0), c(10, 0), c(10, 10), c(5, 10), c(5, 0)}, 3},
    {"boxes 0.0009 apart",
     {c(0, 0), c(10, 0), c(10, 5), c(20, 5), c(20, -10), c(10.0009, -10), c(10.0009, -1)},
     3},
    {"boxes 0.0011 apart",
     {c(0, 0), c(10, 0), c(10, 5), c(20, 5), c(20, -10), c(10.0011, -10), c(10.0011, -1)},
     3},
    {"coarse precision touches from afar", {c(0, 0), c(10, 0), c(10, 5), c(5, 5), c(5, 0.6)}, 0},
    {"coarse precision, a metre off", {c(0, 0), c(10, 0), c(10, 5), c(5, 5), c(5, 1.2)}, 0},
    {"fine precision", {c(0, 0), c(1, 0), c(1, 1), c(0.5, 1), c(0.5, 0.0000001)}, 8},
    {"large coordinates",
     {c(2600000, 1200000), c(2600010, 1200000), c(2600010, 1200010), c(2600005, 1200010),
      c(2600005, 1199990)},
     3},
    {"a vertex that is not a number", {c(0, 0), c(10, 0), c(nan, 5), c(0, 5), c(0, -5)}, 3},
    {"a second vertex that is not a number", {c(0, 0), c(nan, 5), c(20, 20), c(30, 20), c(40, 25)}, 3},
    {"a vertex at infinity", {c(0, 0), c(10, 0), c(10, 5), c(inf, 5), c(20, 10)}, 3},
    {"a vertex far out", {c(0, 0), c(10, 0), c(10, 5), c(1e300, 5), c(20, -10)}, 3},
};

TEST(tvSegmentIndexTest, HandCasesGiveThePlainCheckAnswers)
{
    for (const HandCase& h : handCases) {
        SCOPED_TRACE(h.name);
        tvtPolyline line;
        line.setPrecision(h.precision);
        line.setStrict(true);
        for (const tvtCoordinate& v : h.vertices)
            offer(line, v);
    }
}

// Random walks in a small square, so that they come back across themselves often; every third vertex
// jumps next to an earlier vertex, within a few thousandths, where the check's tolerance decides.
void randomWalk(std::mt19937& random, std::int8_t precision, double scale, const tvtCoordinate& offset,
                int steps)
{
    std::uniform_real_distribution<double> step(-scale, scale);
    std::uniform_real_distribution<double> nudge(-0.003, 0.003);
    std::uniform_int_distribution<int> choice(0, 2);
    tvtPolyline line;
    line.setPrecision(precision);
    line.setStrict(true);
    tvtCoordinate at = offset;
    for (int i = 0; i < steps && !line.isClosed(); ++i) {
        tvtCoordinate next;
        const std::uint32_t n = line.numPoints();
        if (n > 3 && choice(random) == 0) {
            const tvtCoordinate& old =
                line.vertex(std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random));
            next = c(old.x() + nudge(random), old.y() + nudge(random));
        } else if (n > 3 && i % 50 == 49) {
            next = line.vertex(0); // try to close
        } else {
            next = c(at.x() + step(random), at.y() + step(random));
        }
        if (offer(line, next))
            at = line.vertex(line.numPoints() - 1);
    }
}

TEST(tvSegmentIndexTest, RandomLinesGiveThePlainCheckAnswers)
{
    std::mt19937 random(20261217);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const std::int8_t precision = static_cast<std::int8_t>(round % 4 == 0 ? 0 : 3);
        const double scale = round % 3 == 0 ? 0.01 : 5.0;
        const tvtCoordinate offset = round % 2 == 0 ? c(0, 0) : c(2600000, 1200000);
        randomWalk(random, precision, scale, offset, 600);
    }
}

// Operations that rebuild the vertex list (insertion, a failed append, clear) must leave the check
// seeing the new list.
TEST(tvSegmentIndexTest, TheCheckFollowsRebuiltVertexLists)
{
    tvtPolyline line;
    line.setStrict(true);
    for (const tvtCoordinate& v : {c(0, 0), c(10, 0), c(10, 10), c(20, 10)})
        offer(line, v);
    ASSERT_TRUE(line.insertVertexOnSegment(0, c(5, 0)));
    line.update();
    offer(line, c(5, -5));
    offer(line, c(5, 5));

    tvtPolyline crossing;
    crossing.addVertex(c(5, 5));
    crossing.addVertex(c(7, -20));
    EXPECT_FALSE(line.append(crossing, true));
    offer(line, c(30, -10));
    offer(line, c(15, -10));
    offer(line, c(15, 20));

    line.clear();
    line.setStrict(true);
    for (const tvtCoordinate& v : {c(100, 100), c(110, 100), c(110, 110), c(105, 90)})
        offer(line, v);

    // A staircase far away takes the place of a checked line: the new segment crosses its first steps.
    tvtPolyline here;
    tvtPolyline there;
    for (int i = 0; i < 40; ++i)
        here.addVertex(c(i, i % 2));
    for (int i = 0; i < 60; ++i)
        there.addVertex(c(1000 + i, 1000 + i + i % 2));
    here.setStrict(true);
    here.addVertex(c(100, 5)); // the check has seen the staircase here
    here = there;
    here.setStrict(true);
    EXPECT_TRUE(offer(here, c(1070, 1000)));
    EXPECT_FALSE(offer(here, c(1005, 1050)));
}

// A spiral puts old turns right next to the newest segment; vertices thrown back across the turns must
// be refused exactly where the plain check refuses them.
TEST(tvSegmentIndexTest, ASpiralGivesThePlainCheckAnswers)
{
    tvtPolyline line;
    line.setStrict(true);
    int refused = 0;
    for (int i = 0; i < 2500; ++i) {
        const double a = i * 0.05;
        const double r = 1.0 + a * 0.2;
        offer(line, c(r * std::cos(a), r * std::sin(a)));
        if (i % 250 == 249) {
            refused += offer(line, c(0.5 * r * std::cos(a + 1), 0.5 * r * std::sin(a + 1))) ? 0 : 1;
            refused += offer(line, c(r * std::cos(a) * 1.0001, r * std::sin(a) * 1.0001 + 0.0015)) ? 0 : 1;
        }
    }
    EXPECT_GT(line.numPoints(), 2400u);
    EXPECT_GT(refused, 5);

    // Far along a line and back in one stride: the vertex crosses only the line's first segments.
    tvtPolyline back;
    back.setStrict(true);
    for (int i = 0; i <= 2000; ++i)
        back.addVertex(c(i, 0));
    back.addVertex(c(2000, 10));
    back.addVertex(c(0, 10));
    EXPECT_FALSE(offer(back, c(500, -5)));
}

// Lines that move on, as most lines of a transfer do, are checked against the box round their earlier
// vertices first: a vertex beyond them all, and a new segment clear of them, need no test. Lines zigzag
// away, now and then take a small step on within the tolerances or just past them, and turn back to end
// next to the box's edge, on it or just across it, or next to an earlier vertex; some carry a vertex
// that is not a number, which the box must not hide. Every answer is the plain check's.
TEST(tvSegmentIndexTest, LinesThatMoveOnGiveThePlainCheckAnswers)
{
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> step(0.2, 1.5);
    std::uniform_real_distribution<double> nudge(-0.004, 0.004);
    std::uniform_int_distribution<int> choice(0, 9);
    int refused = 0;
    int turnedBack = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        tvtPolyline line;
        line.setPrecision(static_cast<std::int8_t>(round % 5 == 0 ? 2 : 3));
        line.setStrict(true);
        const tvtCoordinate offset = round % 2 == 0 ? c(0, 0) : c(2600000, 1200000);
        double x = 0.0;
        double lowY = 0.0;
        double highY = 0.0;
        const int length = 4 + round % 40;
        for (int i = 0; i < length; ++i) {
            tvtCoordinate next;
            const int what = choice(random);
            const std::uint32_t n = line.numPoints();
            if (round % 7 == 3 && i == 1) {
                next = c(std::nan(""), 0.0);
            } else if (n > 3 && what == 0) {
                // back to just before, on or just past the right edge of the earlier vertices' box
                const double right = line.vertex(n - 2).x() - offset.x();
                next = c(right + nudge(random), highY + nudge(random) + 0.5) + offset;
                ++turnedBack;
            } else if (n > 3 && what == 1) {
                const tvtCoordinate& old = line.vertex(std::uniform_int_distribution<std::uint32_t>(0, n - 3)(random));
                next = c(old.x() + nudge(random), old.y() + nudge(random));
                ++turnedBack;
            } else if (n > 1 && what == 2) {
                // a small step on, within the tolerances or just past them, level with the last vertex
                const tvtCoordinate& last = line.vertex(n - 1);
                next = c(last.x() + std::uniform_real_distribution<double>(0.0, 0.03)(random), last.y());
                x = next.x() - offset.x();
            } else {
                x += step(random);
                next = c(x, i % 2 == 0 ? 0.5 : -0.5) + offset;
            }
            const bool taken = offer(line, next);
            refused += taken ? 0 : 1;
            if (taken && std::isfinite(next.y())) {
                lowY = std::min(lowY, next.y() - offset.y());
                highY = std::max(highY, next.y() - offset.y());
            }
        }
    }
    EXPECT_GT(turnedBack, 300);
    EXPECT_GT(refused, 100);
}

// Distance between two segments, in long double.
long double segmentDistance(const tvtCoordinate& a, const tvtCoordinate& b, const tvtCoordinate& p,
                            const tvtCoordinate& q)
{
    using L = long double;
    const auto pointToSegment = [](const tvtCoordinate& x, const tvtCoordinate& s, const tvtCoordinate& e) {
        const L dx = L(e.x()) - s.x();
        const L dy = L(e.y()) - s.y();
        const L squared = dx * dx + dy * dy;
        L t = squared > 0 ? ((L(x.x()) - s.x()) * dx + (L(x.y()) - s.y()) * dy) / squared : 0;
        t = std::clamp(t, L(0), L(1));
        return std::hypot(L(s.x()) + t * dx - x.x(), L(s.y()) + t * dy - x.y());
    };
    const auto side = [](const tvtCoordinate& o, const tvtCoordinate& x, const tvtCoordinate& y) {
        const L cross = (L(x.x()) - o.x()) * (L(y.y()) - o.y()) - (L(x.y()) - o.y()) * (L(y.x()) - o.x());
        return cross > 0 ? 1 : cross < 0 ? -1 : 0;
    };
    if (side(a, b, p) * side(a, b, q) < 0 && side(p, q, a) * side(p, q, b) < 0)
        return 0;
    return std::min(
        {pointToSegment(p, a, b), pointToSegment(q, a, b), pointToSegment(a, p, q), pointToSegment(b, p, q)});
}

// The index passes over segments farther from the query than intersectionReach: the intersection test
// must never take such a pair. Its tolerances are largest for segments a few hundredths long; pairs of
// every length from 10^-7 to 1000 are set at and round those tolerances, near the origin and far from it.
TEST(tvSegmentIndexTest, TheIntersectionTestTakesNoSegmentsFartherApartThanTheIndexAssumes)
{
    std::mt19937 random(33);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto logUniform = [&](double low, double high) {
        return std::exp(std::log(low) + unit(random) * (std::log(high) - std::log(low)));
    };
    long double farthest = 0;
    int taken = 0;
    for (int i = 0; i < 400000; ++i) {
        const tvtCoordinate base = i % 3 == 0 ? c(2600000, 1200000) : c(0, 0);
        const double lengthA = logUniform(1e-7, 1e3);
        const double angleA = unit(random) * 2 * tvPi;
        const tvtCoordinate a = base + c(unit(random) - 0.5, unit(random) - 0.5);
        const tvtCoordinate b = a + c(lengthA * std::cos(angleA), lengthA * std::sin(angleA));
        // The second segment starts near the first one's line or end, in its direction or any other.
        const double t = 3 * unit(random) - 1;
        const double off = (unit(random) - 0.5) * 2 * logUniform(1e-7, 1.0);
        tvtCoordinate p =
            a + c(t * (b.x() - a.x()) - off * std::sin(angleA), t * (b.y() - a.y()) + off * std::cos(angleA));
        if (i % 4 == 1)
            p = b +
                c((unit(random) - 0.5) * logUniform(1e-6, 0.5), (unit(random) - 0.5) * logUniform(1e-6, 0.5));
        const double lengthB = logUniform(1e-7, 1e3);
        const double angleB =
            i % 2 == 0 ? angleA + (unit(random) - 0.5) * logUniform(1e-9, 1.0) : unit(random) * 2 * tvPi;
        const tvtCoordinate q = p + c(lengthB * std::cos(angleB), lengthB * std::sin(angleB));
        if (!tvSegmentsIntersect(a, b, p, q, 3))
            continue;
        ++taken;
        farthest = std::max(farthest, segmentDistance(a, b, p, q));
    }
    EXPECT_GT(taken, 10000);
    EXPECT_LT(farthest, tvSegmentIndex::intersectionReach / 2) << "the farthest pair taken";
}

// Lines of long segments at one slant, a small step apart: up one and down the next (a hatch) or
// up one and straight back to the next foot (a saw tooth). Copies of the line are offered vertices
// thrown back across it, set within a few thousandths of old vertices, or in line with the steps, where
// the tolerances decide: the slabs the index keeps for long segments must never hide one the test would
// take.
TEST(tvSegmentIndexTest, HatchesOfLongSlantedSegmentsGiveThePlainCheckAnswers)
{
    std::mt19937 random(61);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> nudge(-0.003, 0.003);
    const double spacings[] = {0.002, 0.02, 0.08, 0.15, 1.0};
    int refused = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const double angle = unit(random) * tvPi;
        const double along = 1.0 + unit(random) * 500.0;
        const double spacing = spacings[round % 5];
        const bool sawTooth = round % 2 == 1;
        const tvtCoordinate origin = round % 3 == 0 ? c(2600000, 1200000) : c(0, 0);
        const tvtCoordinate u(std::cos(angle), std::sin(angle));
        const tvtCoordinate v(-std::sin(angle), std::cos(angle));
        tvtPolyline line;
        line.setPrecision(static_cast<std::int8_t>(round % 4 == 0 ? 1 : 3));
        line.setStrict(true);
        for (int i = 0; i < 100; ++i) {
            const tvtCoordinate foot = origin + v * (spacing * i);
            const tvtCoordinate head = foot + u * along;
            const bool up = sawTooth || i % 2 == 0;
            offer(line, up ? foot : head);
            offer(line, up ? head : foot);
            if (i % 5 != 4)
                continue;
            const std::uint32_t n = line.numPoints();
            const tvtCoordinate& old =
                line.vertex(std::uniform_int_distribution<std::uint32_t>(0, n - 3)(random));
            const tvtCoordinate probes[] = {
                origin + u * (along * unit(random)) + v * (spacing * i * unit(random)),
                old + c(nudge(random), nudge(random)),
                foot + v * spacing + u * nudge(random),
                head + v * (spacing * 0.5) + u * (0.002 + nudge(random)),
            };
            for (const tvtCoordinate& probe : probes) {
                tvtPolyline copy = line;
                refused += offer(copy, probe) ? 0 : 1;
            }
        }
    }
    EXPECT_GT(refused, 100);
}

// A hatch of long 45-degree diagonals one unit apart and a saw tooth of them, 48,000 vertices each:
// sizes at which every segment's box overlapped nearly every other and each vertex was tested against
// the whole line, for minutes. Every vertex is taken; vertices thrown back across are refused where the
// plain check refuses them.
TEST(tvSegmentIndexTest, LongHatchesAreCheckedWhole)
{
    const tvtCoordinate origin(2600000, 1200000);
    const double length = 10000.0;
    const int diagonals = 24000;
    for (const bool sawTooth : {false, true}) {
        SCOPED_TRACE(sawTooth);
        tvtPolyline line;
        line.setStrict(true);
        for (int i = 0; i < diagonals; ++i) {
            const tvtCoordinate foot = origin + c(i, 0);
            const tvtCoordinate head = origin + c(i + length, length);
            const bool up = sawTooth || i % 2 == 0;
            ASSERT_TRUE(line.addVertex(up ? foot : head)) << i;
            ASSERT_TRUE(line.addVertex(up ? head : foot)) << i;
        }
        EXPECT_FALSE(offer(line, origin + c(diagonals / 2, 100))) << "back across the hatch";
        EXPECT_FALSE(offer(line, origin + c(diagonals - 10 + 5000, 5000))) << "across the last diagonals";
        EXPECT_EQ(line.numPoints(), 2u * diagonals);
    }
}

TEST(tvSegmentIndexTest, CandidatesCoverEveryOverlappingSegment)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0.0, 100.0);
    std::vector<tvtCoordinate> vertices;
    tvSegmentIndex index;
    for (int i = 0; i < 700; ++i) {
        vertices.push_back(c(coordinate(random), coordinate(random)));
        index.extend(vertices);
        const tvSegmentIndex::Box box = tvSegmentIndex::Box::of(c(coordinate(random), coordinate(random)),
                                                                c(coordinate(random), coordinate(random)));
        const std::size_t first = i / 3;
        const std::size_t last = vertices.size() < 2 ? 0 : vertices.size() - 2;
        std::vector<std::size_t> seen;
        index.anyCandidate(vertices, box, first, last, [&](std::size_t s) {
            seen.push_back(s);
            return false;
        });
        std::vector<std::size_t> expected;
        for (std::size_t s = first; s + 1 < vertices.size() && s <= last; ++s)
            if (tvSegmentIndex::Box::of(vertices[s], vertices[s + 1]).overlaps(box))
                expected.push_back(s);
        std::sort(seen.begin(), seen.end());
        ASSERT_EQ(seen, expected) << "after " << vertices.size() << " vertices";
    }
}

} // namespace
