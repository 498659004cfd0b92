/*
 * Builds polygons and circles from small coordinate lists and checks their measures, their
 * position codes and the rules for accepting rings. The first ring added to a polygon is the outer
 * one and later ones are holes, judged against the rings already held. A strict polygon refuses a
 * bad ring and stays as it was, a lenient one takes it and becomes invalid, so one table of hole
 * cases runs through both modes. Larger tests repeat the hole check on thousands of rings and send
 * a polygon through its record, memory and text forms.
 */
#include "tvPrimitives.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "HoleLattice.h"
#include "MemoryStreams.h"
#include "tvWKT.h"
#include "tvfOBR.h"
#include "tvuReader.h"
#include "tvuWriter.h"

namespace {

// A far-off origin for repeating cases at coordinates in the millions, where a double has fewer
// digits left for the fraction and a check that passes near zero can lose precision.
const tvtCoordinate shift(2600000.0, 1200000.0);
const tvtCoordinate origin(0.0, 0.0);

using Points = std::vector<tvtCoordinate>;

tvtCoordinate c(double x, double y)
{
    return tvtCoordinate(x, y);
}

// The loop runs one step past the last corner and the modulo brings it back to the first, so four
// corners give five vertices and the ring closes. Callers therefore pass the corners without
// repeating the first.
tvtRing ring(const Points& points, const tvtCoordinate& offset = origin)
{
    tvtRing r;
    for (std::size_t i = 0; i <= points.size(); ++i)
        r.addVertex(points[i % points.size()] + offset);
    return r;
}

Points square(double x0, double y0, double x1, double y1)
{
    return {c(x0, y0), c(x1, y0), c(x1, y1), c(x0, y1)};
}

// Strictness is set before the first ring, so that the outer ring is subject to refusal too. A
// default polygon is lenient.
tvtPolygon strictPolygon()
{
    tvtPolygon p;
    p.setStrict(true);
    return p;
}

TEST(tvtPolygonTest, OuterRingAndHole)
{
    tvtPolygon p = strictPolygon();
    ASSERT_TRUE(p.addRing(ring(square(0, 0, 10, 10))));
    ASSERT_TRUE(p.addRing(ring(square(2, 2, 4, 4))));
    EXPECT_EQ(p.type(), tvTypePolygon);
    EXPECT_EQ(p.numRings(), 2u);
    EXPECT_DOUBLE_EQ(p.area(), 96.0);
    EXPECT_DOUBLE_EQ(p.perimeter(), 48.0);
    // Position codes: 0 outside, 1 inside, 2 on an edge, 3 on a vertex. A point within a hole is
    // outside the polygon, but the hole's own boundary belongs to it and reports 2 or 3.
    EXPECT_EQ(p.locate(c(3, 3)), 0);
    EXPECT_EQ(p.locate(c(2, 3)), 2);
    EXPECT_EQ(p.locate(c(2, 2)), 3);
    EXPECT_EQ(p.locate(c(1, 1)), 1);
    EXPECT_EQ(p.locate(c(11, 1)), 0);
    EXPECT_EQ(p.locatePoint(tvtPoint(c(10, 5))), 2);
    EXPECT_EQ(p.point(), c(5, 5)) << "the outer ring's centroid";
    EXPECT_EQ(p.centroid(), c(5, 5));
    EXPECT_EQ(p.boundingBox(), tvtBoundingBox(c(0, 0), c(10, 10)));
}

// Holes offered in order to an outer square from (0, 0) to (30, 30). The last one is under test,
// so the list must not be empty and the earlier ones have to be acceptable.
struct HoleCase {
    const char* name;
    std::vector<Points> holes; // all but the last are accepted
    bool lastAccepted;
};

// Holes may touch in single points as long as this does not cut the interior in pieces. In the
// closed chain the holes meet at (10, 10), (10, 5) and (15, 10) and fence off the triangle between
// those points. In the chain back to the outer ring, the contacts at (0, 15), (5, 15), (10, 15)
// and (30, 15) reach from one side to the other and split the interior into an upper and a lower
// part.
const HoleCase holeCases[] = {
    {"hole crossing the outer boundary", {square(28, 2, 32, 4)}, false},
    {"hole inside another hole", {square(2, 2, 8, 8), square(4, 4, 6, 6)}, false},
    {"hole around another hole", {square(4, 4, 6, 6), square(2, 2, 8, 8)}, false},
    {"hole outside the outer ring", {square(40, 40, 50, 50)}, false},
    {"hole crossing a hole", {square(2, 2, 6, 6), square(4, 4, 8, 8)}, false},
    {"holes sharing an edge", {square(2, 2, 5, 5), square(5, 2, 8, 5)}, false},
    {"two holes touching in one point", {square(2, 2, 5, 5), square(5, 5, 8, 8)}, true},
    {"hole touching the outer ring in one point",
     {{c(30, 15), c(25, 20), c(25, 10)}},
     true},
    {"three holes touching in a closed chain",
     {square(5, 5, 10, 10), square(10, 10, 15, 15), {c(10, 5), c(20, 0.5), c(15, 10)}},
     false},
    {"outer ring, two holes and back to the outer ring",
     {{c(0, 15), c(5, 12), c(5, 18)}, {c(5, 15), c(10, 12), c(10, 18)}, {c(10, 15), c(25, 10), c(30, 15), c(25, 20)}},
     false},
    {"holes apart", {square(2, 2, 4, 4), square(6, 6, 8, 8), square(2, 6, 4, 8)}, true},
};

TEST(tvtPolygonTest, HoleCheckOnStrictPolygons)
{
    for (const tvtCoordinate& offset : {origin, shift}) {
        for (const HoleCase& h : holeCases) {
            SCOPED_TRACE(h.name);
            SCOPED_TRACE(offset.x());
            tvtPolygon p = strictPolygon();
            ASSERT_TRUE(p.addRing(ring(square(0, 0, 30, 30), offset)));
            for (std::size_t i = 0; i + 1 < h.holes.size(); ++i)
                ASSERT_TRUE(p.addRing(ring(h.holes[i], offset))) << "hole " << i;
            const double areaBefore = p.area();
            EXPECT_EQ(p.addRing(ring(h.holes.back(), offset)), h.lastAccepted);
            EXPECT_TRUE(p.isValid());
            // One outer ring plus all holes but the last makes holes.size() rings, and an accepted
            // last hole adds one.
            EXPECT_EQ(p.numRings(), h.holes.size() + (h.lastAccepted ? 1 : 0));
            if (!h.lastAccepted) {
                EXPECT_NEAR(p.area(), areaBefore, 1e-6) << "a refused hole leaves the polygon as it was";
                EXPECT_EQ(p.lastMessage(), 0) << "a refused hole sets no code";
            }
        }
    }
}

// On default polygons addRing returns true for each hole of the table and keeps it, and the
// verdict shows in isValid() instead. An invalid polygon reports an area of 0 although its rings
// are still there.
TEST(tvtPolygonTest, LenientPolygonsTakeRefusedHolesAndTurnInvalid)
{
    for (const HoleCase& h : holeCases) {
        SCOPED_TRACE(h.name);
        tvtPolygon p;
        p.addRing(ring(square(0, 0, 30, 30)));
        for (const Points& hole : h.holes)
            EXPECT_TRUE(p.addRing(ring(hole)));
        EXPECT_EQ(p.isValid(), h.lastAccepted);
        EXPECT_EQ(p.numRings(), h.holes.size() + 1);
        if (!h.lastAccepted) {
            EXPECT_DOUBLE_EQ(p.area(), 0.0);
        }
    }
}

// The second ring spans x = 8 to 12 and crosses the outer edge at x = 10, which turns the polygon
// invalid. After that even a ring far outside is taken, and the box grows to hold it.
TEST(tvtPolygonTest, AnInvalidPolygonTakesRingsAndWidensItsBox)
{
    tvtPolygon p;
    p.addRing(ring(square(0, 0, 10, 10)));
    p.addRing(ring(square(8, 2, 12, 4)));
    ASSERT_FALSE(p.isValid());
    EXPECT_TRUE(p.addRing(ring(square(20, 20, 25, 25))));
    EXPECT_EQ(p.boundingBox(), tvtBoundingBox(c(0, 0), c(25, 25)));
}

TEST(tvtPolygonTest, EmptyAndInvalidRings)
{
    tvtPolygon p = strictPolygon();
    EXPECT_FALSE(p.addRing(tvtRing()));
    EXPECT_EQ(p.lastMessage(), tvCodeNullValue);
    const tvtRing bowTie = ring({c(0, 0), c(10, 10), c(10, 0), c(0, 10)});
    ASSERT_FALSE(bowTie.isValid());
    EXPECT_FALSE(p.addRing(bowTie));
    EXPECT_EQ(p.lastMessage(), tvCodeUncleanGeometry);
    EXPECT_TRUE(p.isEmpty());

    tvtPolygon lenient;
    EXPECT_TRUE(lenient.addRing(bowTie));
    EXPECT_FALSE(lenient.isValid());
    EXPECT_EQ(lenient.lastMessage(), tvCodeUncleanGeometry);
}

TEST(tvtPolygonTest, RingAccess)
{
    tvtPolygon p;
    p.addRing(ring(square(0, 0, 10, 10)));
    p.addRing(ring(square(2, 2, 4, 4)));
    // An index past the end gives a reference to an empty ring and records a code, so a caller has
    // to look at the result or the message.
    const tvtRing& missing = p.ring(5);
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_EQ(missing.numPoints(), 0u);
    EXPECT_EQ(p.lastMessage(), tvCodeIndexOutOfRange);
    EXPECT_DOUBLE_EQ(p.ring(1).area(), 4.0);
    tvtRing out;
    EXPECT_TRUE(p.copyRing(1, out));
    EXPECT_DOUBLE_EQ(out.area(), 4.0);
    EXPECT_FALSE(p.copyRing(2, out));
    EXPECT_FALSE(tvtPolygon().copyRing(0, out));
}

TEST(tvtPolygonTest, UpdateCopyEqualityAndClear)
{
    tvtPolygon p;
    p.addRing(ring(square(0, 0, 10, 10)));
    p.addRing(ring(square(2, 2, 4, 4)));
    p.update();
    EXPECT_EQ(p.boundingBox(), tvtBoundingBox(c(0, 0), c(10, 10)));
    EXPECT_TRUE(p.addRing(ring(square(6, 6, 8, 8)))) << "the hole check works after an update";
    // The polygon is lenient, so addRing may take this ring, which crosses the hole from (6, 6) to
    // (8, 8); the condition asks only that it is not both taken and still valid.
    EXPECT_FALSE(p.addRing(ring(square(7, 7, 9, 9))) && p.isValid());

    tvtPolygon q;
    q.addRing(ring(square(0, 0, 10, 10)));
    q.addRing(ring(square(2, 2, 4, 4)));
    const tvtPolygon copy(q);
    EXPECT_TRUE(copy == q);
    const std::unique_ptr<tvtShape> clone = q.clone();
    EXPECT_TRUE(*clone == q);
    tvtPolygon other;
    other.addRing(ring(square(0, 0, 10, 10)));
    EXPECT_FALSE(other == q);
    other = q;
    EXPECT_TRUE(other == q);
    other.clear();
    EXPECT_TRUE(other.isEmpty());
    EXPECT_EQ(other.numRings(), 0u);
    EXPECT_DOUBLE_EQ(other.perimeter(), 0.0);
}

// A polygon reused after clear() (as a feature adapter reuses its scratch polygon), or a copy of one,
// relates its new rings afresh: nothing of what it held decides the new holes.
TEST(tvtPolygonTest, AClearedPolygonRelatesItsNewRingsAfresh)
{
    tvtPolygon p = strictPolygon();
    // The second and third squares touch at (4, 4), so there is a contact between holes to forget
    // when the polygon is cleared.
    for (const auto& r : {square(0, 0, 10, 10), square(2, 2, 4, 4), square(4, 4, 6, 6)})
        ASSERT_TRUE(p.addRing(ring(r)));
    p.clear();
    const tvtPolygon copy(p);
    // Each pass works on a fresh copy. The refusal below also needs strictness to survive both
    // clear() and copying, as a lenient polygon would return true.
    for (tvtPolygon reused : {p, copy}) {
        ASSERT_TRUE(reused.addRing(ring(square(0, 0, 10, 10))));
        ASSERT_TRUE(reused.addRing(ring(square(2, 2, 4, 4))));
        EXPECT_FALSE(reused.addRing(ring(square(3, 3, 5, 5)))) << "crosses the hole before it";
        EXPECT_EQ(reused.numRings(), 2u);
    }
}

// The answers of the hole check as first written, which related every new ring to every ring in
// matrices over all pairs, for the lattice configurations 1 to 40 (HoleLattice.h): the check that
// relates only rings whose boxes meet must give each of them.
const char* const firstAnswers[] = {
    "11x111111u11111111c11111111", "111101011u10000101c10001010", "11111x111u11111111c11111111",
    "110111011u10100000c10101001", "1x1111111u11111111c11111111", "111111110u01110111c00000000",
    "11111x111u11111111c11111111", "101100111u11000011c00000010", "1111x1111u11111111c11111111",
    "111101011u00111010c00101000", "1x1111111u11111111c11111111", "111110001u10101100c10010011",
    "111111x11u11111111c11111111", "111100100u00101011c11100000", "11x111111u11111111c11111111",
    "110011011u00110010c10101001", "111111x11u11111111c11111111", "111101111u00111001c10100100",
    "1111x1111u11111111c11111111", "111111010u00011001c10000100", "1x1111111u11111111c11111111",
    "111111001u10000101c00111011", "1111111x1u11111111c11111111", "110010101u11110010c00100100",
    "1111x1111u11111111c11111111", "111111100u11110001c00011000", "111111x11u11111111c11111111",
    "111110010u10001111c00010001", "11x111111u11111111c11111111", "111101101u11101001c01000000",
    "1x1111111u11111111c11111111", "101111010u01011000c00100010", "11111x111u11111111c11111111",
    "111110111u11011010c11011000", "11111111xu11111111c11111111", "100111001u11010000c01000010",
    "111x11111u11111111c11111111", "111111100u11100110c10001000", "1111111x1u11111111c11111111",
    "111111110u10010000c10000000",
};

TEST(tvtPolygonTest, HoleChecksGiveTheAnswersOfTheCheckOverAllPairs)
{
    // The position in the table is the seed less one, so the entries have to stay in order.
    for (unsigned seed = 1; seed <= std::size(firstAnswers); ++seed)
        EXPECT_EQ(lattice::answers(seed), firstAnswers[seed - 1]) << "configuration " << seed;
}

// Holes apart in a square grid inside one outer ring, three units from one another.
std::vector<tvtRing> gridOfHoles(std::size_t holes, const tvtCoordinate& offset)
{
    std::size_t side = 1;
    while (side * side < holes)
        ++side;
    const double outer = 3.0 * static_cast<double>(side) + 1;
    std::vector<tvtRing> rings{ring(square(0, 0, outer, outer), offset)};
    for (std::size_t i = 0; i < holes; ++i) {
        // Columns come from the remainder and rows from the quotient: with 10000 holes side is
        // 100, and hole 101 falls in column 1, row 1 and covers (4, 4) to (5, 5).
        const double x = 3.0 * static_cast<double>(i % side) + 1;
        const double y = 3.0 * static_cast<double>(i / side) + 1;
        rings.push_back(ring(square(x, y, x + 1, y + 1), offset));
    }
    return rings;
}

std::string textOf(const tvtShape& shape)
{
    tvuArrayWriter writer;
    EXPECT_TRUE(tvWKTContext().writeShape(writer, shape));
    return writer.text();
}

// Sizes whose hole checks took minutes when every ring was related to every other: the polygon is
// built, and read back from OBR, from the in-memory form and from text, all with every hole.
TEST(tvtPolygonTest, TenThousandHolesApartAreTakenAndReadBack)
{
    const std::vector<tvtRing> rings = gridOfHoles(10000, shift);
    tvtPolygon p = strictPolygon();
    for (const tvtRing& r : rings)
        ASSERT_TRUE(p.addRing(r));
    ASSERT_EQ(p.numRings(), rings.size());
    EXPECT_NEAR(p.area(), 301.0 * 301.0 - 10000.0, 1e-3);
    // Before the shift, the holes nearby cover 1 to 2 and 4 to 5 on each axis, so 1.5 to 2.5 cuts
    // the first hole, 4.2 to 4.8 lies within the one at (4, 4), and 2.2 to 2.8 fits in the gap.
    EXPECT_FALSE(p.addRing(ring(square(1.5, 1.5, 2.5, 2.5), shift))) << "a hole crossing a hole";
    EXPECT_FALSE(p.addRing(ring(square(4.2, 4.2, 4.8, 4.8), shift))) << "a hole inside a hole";
    EXPECT_TRUE(p.addRing(ring(square(2.2, 2.2, 2.8, 2.8), shift))) << "a hole between the holes";

    MemoryOutputStream out;
    tvfOBRRecord writer;
    ASSERT_TRUE(writer.write(out, p));
    out.close();
    MemoryInputStream in(out.sink);
    tvfOBRRecord reader;
    reader.setType(tvTypePolygon);
    tvtPolygon fromRecord;
    ASSERT_TRUE(reader.read(in, fromRecord)) << reader.error();
    EXPECT_TRUE(fromRecord.isEqual(p));

    // The buffer is sized by obrSize() with the same argument 2 that the writer and the reader
    // receive, and the reader is offered just the count reported in written.
    std::vector<unsigned char> block(static_cast<std::size_t>(p.obrSize(2)));
    std::int32_t written = 0;
    ASSERT_TRUE(p.writeOBRHeader(block.data(), 1, 2, written));
    tvtPolygon fromBlock;
    std::int32_t read = 0;
    ASSERT_TRUE(fromBlock.readOBRHeader(block.data(), written, 1, 2, read));
    EXPECT_TRUE(fromBlock.isEqual(p));

    const std::string text = textOf(p);
    tvuArrayReader textReader(text.c_str(), static_cast<std::int64_t>(text.size()));
    tvWKTContext context;
    const std::unique_ptr<tvtShape> fromText = context.readShape(textReader);
    ASSERT_NE(fromText, nullptr) << context.code();
    const auto* parsed = dynamic_cast<const tvtPolygon*>(fromText.get());
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->numRings(), p.numRings());
    EXPECT_TRUE(parsed->isValid());
}

// Diamonds round a square loop, each touching the next in one corner: the last closes the chain into
// a cycle and is refused, after a search along the whole chain.
TEST(tvtPolygonTest, ALongChainOfTouchingHolesIsClosedOnlyOnce)
{
    const int perSide = 1000;
    // Keeps the diamonds clear of the outer ring: with size = 2004 their centres run from 2 to
    // 2002 and their corners reach from 1 to 2003.
    const double size = 2.0 * perSide + 4;
    tvtPolygon p = strictPolygon();
    ASSERT_TRUE(p.addRing(ring(square(0, 0, size, size))));
    // Diamonds centred on the loop (2, 2)-(size - 2, size - 2), one unit wide, corner to corner.
    std::vector<Points> chain;
    const auto diamond = [](double cx, double cy) {
        return Points{c(cx, cy - 1), c(cx + 1, cy), c(cx, cy + 1), c(cx - 1, cy)};
    };
    // Each side leaves out its end corner, which is the first diamond of the next side: the bottom
    // covers x = 2 to 2000 and the right side begins at (2002, 2), so no diamond occurs twice.
    for (int i = 0; i < perSide; ++i) {
        chain.push_back(diamond(2 + 2 * i, 2));
        chain.push_back(diamond(size - 2, 2 + 2 * i));
        chain.push_back(diamond(size - 2 - 2 * i, size - 2));
        chain.push_back(diamond(2, size - 2 - 2 * i));
    }
    // In order along the loop: bottom, right, top, left.
    std::vector<Points> loop;
    // Each step above pushed four diamonds, one per side, so those of one side are four entries
    // apart. Going along the loop, each new diamond touches just the one before it, until the last
    // also meets the first.
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < perSide; ++i)
            loop.push_back(chain[4 * static_cast<std::size_t>(i) + static_cast<std::size_t>(side)]);
    for (std::size_t i = 0; i + 1 < loop.size(); ++i)
        ASSERT_TRUE(p.addRing(ring(loop[i]))) << "diamond " << i;
    EXPECT_FALSE(p.addRing(ring(loop.back()))) << "the diamond closing the loop";
    EXPECT_EQ(p.numRings(), loop.size());
    EXPECT_TRUE(p.isValid());
}

TEST(tvtCircleTest, CircleAreaBoxAndLocate)
{
    const tvtCircle circle(c(1, 1), 2);
    EXPECT_EQ(circle.type(), tvTypeCircle);
    EXPECT_FALSE(circle.isEmpty());
    EXPECT_DOUBLE_EQ(circle.area(), 4 * tvPi);
    EXPECT_DOUBLE_EQ(circle.perimeter(), 4 * tvPi);
    EXPECT_EQ(circle.boundingBox(), tvtBoundingBox(c(-1, -1), c(3, 3)));
    EXPECT_EQ(circle.locate(c(3, 1)), 2);
    EXPECT_EQ(circle.locate(c(1, 1)), 1);
    EXPECT_EQ(circle.locate(c(4, 1)), 0);
    EXPECT_EQ(circle.centroid(), c(1, 1));
}

// Clearing puts the circle back to centre (0, 0) and radius 1, the state of a default one, so a
// cleared circle is not empty, unlike a cleared polygon.
TEST(tvtCircleTest, NewAndClearedCirclesAreUnitCircles)
{
    tvtCircle circle(c(5, 5), 3);
    circle.clear();
    EXPECT_FALSE(circle.isEmpty());
    EXPECT_DOUBLE_EQ(circle.radius(), 1.0);
    EXPECT_EQ(circle.boundingBox(), tvtBoundingBox(c(-1, -1), c(1, 1)));
    EXPECT_TRUE(circle == tvtCircle());
}

TEST(tvtCircleTest, SettersKeepTheCentreTwoDimensional)
{
    tvtCircle circle;
    circle.set(tvtCoordinate(2, 3, 4), 5);
    EXPECT_FALSE(circle.center().hasZ());
    EXPECT_EQ(circle.boundingBox(), tvtBoundingBox(c(-3, -2), c(7, 8)));
    circle.setRadius(1);
    EXPECT_EQ(circle.boundingBox(), tvtBoundingBox(c(1, 2), c(3, 4)));
    tvtCoordinate west, north, east;
    ASSERT_TRUE(circle.definingPoints(west, north, east));
    EXPECT_EQ(west, c(1, 3));
    EXPECT_EQ(north, c(2, 4));
    EXPECT_EQ(east, c(3, 3));
}

TEST(tvtCircleTest, CircleThroughThreePoints)
{
    for (const tvtCoordinate& offset : {origin, shift}) {
        tvtCircle circle;
        ASSERT_TRUE(circle.setByThreePoints(c(1, 0) + offset, c(0, 1) + offset, c(-1, 0) + offset));
        EXPECT_NEAR(circle.center().x() - offset.x(), 0.0, 1e-6);
        EXPECT_NEAR(circle.center().y() - offset.y(), 0.0, 1e-6);
        EXPECT_NEAR(circle.radius(), 1.0, 1e-9);
    }
    tvtCircle diameter;
    // When the first and third points coincide, the first and second are taken as the ends of a
    // diameter: (0, 0) and (4, 0) give centre (2, 0) and radius 2.
    ASSERT_TRUE(diameter.setByThreePoints(c(0, 0), c(4, 0), c(0, 0)));
    EXPECT_EQ(diameter.center(), c(2, 0));
    EXPECT_DOUBLE_EQ(diameter.radius(), 2.0);
    // First and second points only 0.0004 apart count as one, and three points on a line have no
    // circle through them; both are refused.
    EXPECT_FALSE(diameter.setByThreePoints(c(0, 0), c(0, 0.0004), c(1, 1)));
    EXPECT_FALSE(diameter.setByThreePoints(c(0, 0), c(1, 1), c(2, 2)));
    EXPECT_EQ(diameter.center(), c(2, 0)) << "a refused set changes nothing";
}

} // namespace
