/*
 * Pins the stream record form of shapes from both sides: the exact bytes written, and what a
 * reader makes of good, longer, cut and damaged bytes. The helpers write and read carry a shape
 * through a record over a memory stream, while ByteBuilder puts together expected or forged bytes
 * without the writer. A record needs its type and a stream before it can read, and the parts of a
 * complex are then taken in forward order. The parameterized tests run with and without byte
 * swapping; some forged records need a host that stores the low byte first.
 */
#include "tvfOBR.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "MemoryStreams.h"
#include "ShapeFixtures.h"
#include "tvShapeBuilder.h"
#include "tvcCollection.h"
#include "tvcComplex.h"
#include "tvtCArc.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"
#include "tvtPolyline.h"

namespace {

using namespace fixtures;

tvtCArc halfCircle()
{
    return tvtCArc(tvtCoordinate(1, 0), tvtCoordinate(0, 1), tvtCoordinate(-1, 0));
}

tvcComplex twoPoints()
{
    tvcComplex c;
    c.add(tvtPoint(tvtCoordinate(0, 0)));
    c.add(tvtPoint(tvtCoordinate(4, 2)));
    return c;
}

// Gives the bytes of a shape's record. Without an error pointer a failed write fails the test;
// with one the failure is left to the caller, who gets the code and whatever bytes went out before
// it.
Bytes write(const tvtShape& shape, bool swap, int* error = nullptr)
{
    MemoryOutputStream out;
    if (swap)
        out.setSwap();
    tvfOBRRecord record;
    const bool ok = record.write(out, shape);
    if (error != nullptr)
        *error = record.error();
    out.close();
    EXPECT_TRUE(ok || error != nullptr) << "error " << record.error();
    return out.sink;
}

// Reads the bytes as a record of the shape's type; the result and the record's error.
struct ReadResult {
    bool ok;
    int error;
};

// headerLength counts the bytes that end a header: 2 for precision and validity, more when
// reserved bytes follow. A small chunk makes the stream refill in the middle of values. recordType
// 0 stands for the target's own type; another value lets the record claim a different kind.
ReadResult read(const Bytes& bytes, tvtShape& shape, bool swap, std::int32_t headerLength = 2,
                std::int32_t chunk = tvuInputStream::defaultBufferSize, std::int32_t recordType = 0)
{
    MemoryInputStream in(bytes, chunk);
    if (swap)
        in.setSwap();
    tvfOBRRecord record;
    record.setHeaderLength(headerLength);
    record.setType(recordType != 0 ? recordType : shape.type());
    const bool ok = record.read(in, shape);
    return {ok, record.error()};
}

// Text makes a mismatch readable byte by byte in the failure message. Two digits, a space and the
// closing zero fill the four chars of b exactly.
std::string hex(const Bytes& bytes)
{
    std::string text;
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02X ", c);
        text += b;
    }
    return text;
}

// The header of a two-dimensional shape that is no point.
ByteBuilder header2D(bool highFirst, const tvtShape& shape)
{
    // One dimension byte, three pairs of doubles for the point and the two box corners, then
    // precision and validity: 1 + 48 + 2 = 51 bytes. The values are taken from the shape, so a
    // comparison tests the layout and not how they were computed.
    ByteBuilder b(highFirst);
    b.byte(2).xy(shape.point().x(), shape.point().y());
    b.xy(shape.boundingBox().minX(), shape.boundingBox().minY());
    b.xy(shape.boundingBox().maxX(), shape.boundingBox().maxY());
    b.byte(shape.precision()).byte(shape.isValid() ? 1 : 0);
    return b;
}

Bytes ringRecord(bool highFirst, const tvtRing& ring)
{
    ByteBuilder b = header2D(highFirst, ring);
    // A ring inside a polygon has a header of its own. Length, area and count take 20 bytes and a
    // vertex 16, so a square of five vertices makes 51 + 20 + 80 = 151 bytes.
    b.real(ring.length()).real(ring.area()).int32(static_cast<std::int32_t>(ring.numPoints()));
    for (std::uint32_t i = 0; i < ring.numPoints(); ++i)
        b.xy(ring.vertex(i).x(), ring.vertex(i).y());
    return b.bytes;
}

class tvfOBRTest : public testing::TestWithParam<bool> {
protected:
    bool swap() const { return GetParam(); }
    // The byte order the stream writes: high byte first when it swaps on a low-byte-first host.
    bool highFirst() const { return swap() == tvIsLittleEndian(); }
};

TEST_P(tvfOBRTest, PointRecordIsTheGoldenNineteenBytes)
{
    tvtPoint point(tvtCoordinate(1.0, 2.0));
    const Bytes bytes = write(point, swap());
    // A point has no box: dimension, two doubles, precision and validity give 1 + 16 + 2 = 19
    // bytes.
    const Bytes expected = ByteBuilder(highFirst()).byte(2).xy(1.0, 2.0).byte(3).byte(1).bytes;
    EXPECT_EQ(hex(bytes), hex(expected));
    if (highFirst())
        EXPECT_EQ(hex(bytes), "02 3F F0 00 00 00 00 00 00 40 00 00 00 00 00 00 00 03 01 ");
    else
        EXPECT_EQ(hex(bytes), "02 00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 00 40 03 01 ");
    EXPECT_EQ(tvfOBRRecord().size(point), 19);
}

TEST_P(tvfOBRTest, PolylineRecordHasItsHeaderLengthVertexCountAndVertices)
{
    const tvtPolyline l = line({{0, 0}, {3, 0}, {3, 4}});
    const Bytes bytes = write(l, swap());
    ByteBuilder expected = header2D(highFirst(), l);
    EXPECT_EQ(expected.bytes.size(), 51u);
    // The length is 3 + 4 = 7 and the second double is 0 for this line. With the count and three
    // vertices the record has 51 + 20 + 48 = 119 bytes.
    expected.real(7.0).real(0.0).int32(3).xy(0, 0).xy(3, 0).xy(3, 4);
    EXPECT_EQ(hex(bytes), hex(expected.bytes));
    EXPECT_EQ(tvfOBRRecord().size(l), 119);
}

TEST_P(tvfOBRTest, PolygonRecordNestsItsRings)
{
    const tvtPolygon p = squareWithHole();
    ASSERT_EQ(p.numRings(), 2u);
    ByteBuilder expected = header2D(highFirst(), p);
    expected.real(p.perimeter()).real(p.area()).int32(2);
    // The rings are whole records, header included, and not bare vertex lists: 51 + 20 + 2 * 151 =
    // 373 bytes.
    expected.append(ringRecord(highFirst(), p.ring(0))).append(ringRecord(highFirst(), p.ring(1)));
    EXPECT_EQ(hex(write(p, swap())), hex(expected.bytes));
    EXPECT_EQ(tvfOBRRecord().size(p), static_cast<std::int32_t>(expected.bytes.size()));
}

TEST_P(tvfOBRTest, ArcAndCircleRecords)
{
    const tvtCArc arc = halfCircle();
    ByteBuilder expectedArc = header2D(highFirst(), arc);
    // No count is written, since an arc has three points: two doubles and three vertices are 16 +
    // 48 = 64 bytes.
    expectedArc.real(arc.length()).real(0.0).xy(1, 0).xy(0, 1).xy(-1, 0);
    EXPECT_EQ(hex(write(arc, swap())), hex(expectedArc.bytes));
    EXPECT_EQ(tvfOBRRecord().size(arc), 51 + 64);

    const tvtCircle circle(tvtCoordinate(1, 1), 2.0);
    ByteBuilder expectedCircle = header2D(highFirst(), circle);
    expectedCircle.real(circle.perimeter()).real(circle.area()).real(2.0);
    EXPECT_EQ(hex(write(circle, swap())), hex(expectedCircle.bytes));
    EXPECT_EQ(tvfOBRRecord().size(circle), 51 + 24);
}

TEST_P(tvfOBRTest, ComplexPartTableOffsetsPointAtTheListsAndMembers)
{
    const tvcComplex c = twoPoints();
    const Bytes bytes = write(c, swap());
    const Bytes point0 = write(tvtPoint(tvtCoordinate(0, 0)), swap());
    const Bytes point1 = write(tvtPoint(tvtCoordinate(4, 2)), swap());
    const std::int32_t h = 51;
    ByteBuilder expected = header2D(highFirst(), c);
    // Three entries of a 16-bit tag and a 32-bit value take 18 bytes, two types 4 and two offsets
    // 8. Counted from the record's first byte, the types stand at 69, the offsets at 73 and the
    // members at 81 and 100.
    expected.int16(-21086).int32(2).int16(-21085).int32(h + 18).int16(-21084).int32(h + 22);
    expected.int16(32).int16(32).int32(h + 30).int32(h + 30 + 19);
    expected.append(point0).append(point1);
    EXPECT_EQ(hex(bytes), hex(expected.bytes));
    EXPECT_EQ(tvfOBRRecord().size(c), static_cast<std::int32_t>(bytes.size()));
}

// Every kind written and read back in this byte order gives an equal shape.
TEST_P(tvfOBRTest, EveryKindReadsBackEqual)
{
    tvcComplex nested;
    nested.add(twoPoints());
    nested.add(line({{0, 0}, {1, 1}, {2, 0}}));
    nested.add(squareWithHole());
    nested.add(halfCircle());
    nested.add(tvtCircle(tvtCoordinate(5, 5), 1.5));

    const std::pair<const char*, std::shared_ptr<tvtShape>> cases[] = {
        {"point", std::make_shared<tvtPoint>(tvtCoordinate(1, 2))},
        {"point 3D", std::make_shared<tvtPoint>(tvtCoordinate(1, 2, 3))},
        {"polyline", std::make_shared<tvtPolyline>(line({{0, 0}, {3, 0}, {3, 4}}))},
        {"polyline 3D", std::make_shared<tvtPolyline>(line({{0, 0, 1}, {1, 0, 2}, {1, 1, 3}}))},
        {"ring", std::make_shared<tvtRing>(square(0, 0, 10))},
        {"arc", std::make_shared<tvtCArc>(halfCircle())},
        {"circle", std::make_shared<tvtCircle>(tvtCoordinate(1, 1), 2.0)},
        {"polygon with a hole", std::make_shared<tvtPolygon>(squareWithHole())},
        {"complex", std::make_shared<tvcComplex>(twoPoints())},
        {"complex of every kind, nested", std::make_shared<tvcComplex>(nested)},
    };
    for (const auto& [name, shape] : cases) {
        SCOPED_TRACE(name);
        const Bytes bytes = write(*shape, swap());
        std::unique_ptr<tvtShape> back = tvCreateShape(shape->type());
        const ReadResult result = read(bytes, *back, swap());
        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(back->isEqual(*shape));
        EXPECT_EQ(back->point().x(), shape->point().x());
        EXPECT_EQ(back->point().z(), shape->point().z());
        EXPECT_EQ(back->point().hasZ(), shape->point().hasZ());
        EXPECT_EQ(back->boundingBox(), shape->boundingBox());
        EXPECT_EQ(back->precision(), shape->precision());
        EXPECT_EQ(back->isValid(), shape->isValid());
        EXPECT_FALSE(back->isEmpty());
    }
}

// The record writes its header and leaves the rest to the shape: whatever a shape's own payload
// operations give, called through the base class, is what stands behind the header.
TEST_P(tvfOBRTest, ShapesWriteAndSizeTheirOwnPayloadBehindTheHeader)
{
    struct Case {
        const char* name;
        std::shared_ptr<tvtShape> shape;
        std::uint32_t payloadSize;
        std::uint32_t parts;
    };
    // A ring record of five 2D vertices: 51 header bytes, 20 + 5 * 16 payload bytes. A complex's
    // payload size leaves its part table to the record.
    const Case cases[] = {
        {"point", std::make_shared<tvtPoint>(tvtCoordinate(1, 2)), 0, 1},
        {"polyline 3D", std::make_shared<tvtPolyline>(line({{0, 0, 1}, {1, 0, 2}, {1, 1, 3}})), 20 + 72, 1},
        {"ring", std::make_shared<tvtRing>(square(0, 0, 10)), 20 + 5 * 16, 1},
        {"arc", std::make_shared<tvtCArc>(halfCircle()), 64, 1},
        {"circle", std::make_shared<tvtCircle>(tvtCoordinate(1, 1), 2.0), 24, 1},
        {"polygon with a hole", std::make_shared<tvtPolygon>(squareWithHole()), 20 + 2 * (51 + 100), 1},
        {"complex", std::make_shared<tvcComplex>(twoPoints()), 2 * 19, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tvtShape& base = *c.shape;
        MemoryOutputStream header;
        MemoryOutputStream payload;
        if (swap()) {
            header.setSwap();
            payload.setSwap();
        }
        tvfOBRShapeHeader100().write(header, base);
        header.close();
        // A complex counts its offsets from the record's first byte, which lies a header before.
        const auto start = -static_cast<std::int64_t>(header.sink.size());
        // For the complex the start is -51, so position 0 of the payload stream counts as 51, and
        // the first member, behind 30 bytes of part table, gets the offset 81 just as in a whole
        // record.
        EXPECT_TRUE(base.writePayload(payload, start));
        payload.close();
        EXPECT_EQ(hex(write(base, swap())),
                  hex(ByteBuilder().append(header.sink).append(payload.sink).bytes));

        std::uint32_t parts = 0;
        EXPECT_EQ(base.payloadSize(parts), c.payloadSize);
        EXPECT_EQ(parts, c.parts);
        // The table has three entries of 6 bytes and, per part, 2 bytes of type and 4 of offset.
        // Two parts give 30, which with 2 * 19 makes the 68 bytes in the sink.
        const std::uint32_t table = base.type() == tvTypeGeometryCollection ? 18 + 6 * parts : 0;
        EXPECT_EQ(c.payloadSize + table, payload.sink.size());
    }
}

// A shape reads its own payload from a stream that stands right behind the header, the header's fields
// already given to it.
TEST_P(tvfOBRTest, ShapesReadTheirOwnPayload)
{
    const tvtPolygon polygon = squareWithHole();
    MemoryOutputStream out;
    if (swap())
        out.setSwap();
    // A start of 0 will do, because a polygon's payload holds no offsets.
    ASSERT_TRUE(polygon.writePayload(out, 0));
    out.close();
    MemoryInputStream in(out.sink);
    if (swap())
        in.setSwap();
    tvtPolygon back;
    back.setPoint(polygon.point());
    // readPayload begins behind the header, so point and box have to be set first. The circle
    // below is given its centre only, since its box follows from centre and radius.
    back.resetBox(polygon.boundingBox());
    tvtShape& base = back;
    ASSERT_TRUE(base.readPayload(in, 1, nullptr, nullptr));
    EXPECT_TRUE(back.isEqual(polygon));
    EXPECT_EQ(back.numRings(), 2u);
    EXPECT_EQ(back.area(), 96.0);

    const tvtCircle circle(tvtCoordinate(1, 1), 2.0);
    MemoryOutputStream circleOut;
    ASSERT_TRUE(circle.writePayload(circleOut, 0));
    circleOut.close();
    MemoryInputStream circleIn(circleOut.sink);
    tvtCircle circleBack;
    circleBack.setPoint(circle.point());
    ASSERT_TRUE(static_cast<tvtShape&>(circleBack).readPayload(circleIn, 1, nullptr, nullptr));
    EXPECT_EQ(circleBack.radius(), 2.0);
    EXPECT_EQ(circleBack.boundingBox(), circle.boundingBox());

    // A complex's payload needs its member lists.
    MemoryInputStream nothing(Bytes{});
    tvcComplex complex;
    // The null pointers stand in the place of the member lists, without which neither the kinds
    // nor the places of the 2 claimed parts are known, so the call has to fail.
    EXPECT_FALSE(static_cast<tvtShape&>(complex).readPayload(nothing, 2, nullptr, nullptr));
    EXPECT_EQ(complex.lastMessage(), tvCodeErrorReadingOBR);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, tvfOBRTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Swapped" : "Native"; });

TEST(tvfOBRRecordTest, ReadValuesSurviveTheRoundTrip)
{
    const tvtPolygon polygon = squareWithHole();
    tvtPolygon back;
    ASSERT_TRUE(read(write(polygon, false), back, false).ok);
    // For a square of side 10 with a square hole of side 2 the area is 100 - 4 = 96 and the
    // perimeter 40 + 8 = 48: the hole lessens the one and adds to the other.
    EXPECT_EQ(back.area(), 96.0);
    EXPECT_EQ(back.perimeter(), 48.0);
    // (3, 3) does not count as inside and (1, 1) does; a reader that lost the hole would give 1
    // for both.
    EXPECT_EQ(back.locate(tvtCoordinate(3, 3)), 0);
    EXPECT_EQ(back.locate(tvtCoordinate(1, 1)), 1);

    tvtCircle circle;
    ASSERT_TRUE(read(write(tvtCircle(tvtCoordinate(1, 1), 2.0), false), circle, false).ok);
    EXPECT_EQ(circle.radius(), 2.0);
    EXPECT_EQ(circle.boundingBox(), tvtBoundingBox(tvtCoordinate(-1, -1), tvtCoordinate(3, 3)));

    tvtRing ring;
    ASSERT_TRUE(read(write(square(0, 0, 1), false), ring, false).ok);
    EXPECT_TRUE(ring.isClosed());
    EXPECT_EQ(ring.area(), 1.0);
}

TEST(tvfOBRRecordTest, LongerHeadersAreSkippedWhenReadAndNeverWritten)
{
    // Two reserved bytes behind every header, the rings' included.
    const tvtPolygon polygon = squareWithHole();
    ByteBuilder b;
    b.append(header2D(false, polygon).bytes).byte(0xEE).byte(0xEE);
    b.real(polygon.perimeter()).real(polygon.area()).int32(2);
    for (std::uint32_t i = 0; i < 2; ++i) {
        const tvtRing& ring = polygon.ring(i);
        b.append(header2D(false, ring).bytes).byte(0xEE).byte(0xEE);
        b.real(ring.length()).real(ring.area()).int32(static_cast<std::int32_t>(ring.numPoints()));
        for (std::uint32_t v = 0; v < ring.numPoints(); ++v)
            b.xy(ring.vertex(v).x(), ring.vertex(v).y());
    }
    tvtPolygon back;
    // The bytes are built low byte first, so swapping is needed only on a host of the other order.
    // 4 is the usual 2 plus the two reserved bytes.
    const ReadResult result = read(b.bytes, back, tvIsLittleEndian() ? false : true, 4);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(back.isEqual(polygon));

    MemoryOutputStream out;
    tvfOBRRecord record;
    // The header length concerns reading only: the point written below has 19 bytes and not 21.
    record.setHeaderLength(4);
    record.write(out, tvtPoint(tvtCoordinate(1, 2)));
    out.close();
    EXPECT_EQ(out.sink.size(), 19u);
}

TEST(tvfOBRRecordTest, PartsOfAStoredComplexAreReadOneByOne)
{
    tvcComplex c;
    c.add(tvtPoint(tvtCoordinate(1, 2)));
    c.add(line({{0, 0}, {5, 5}}));
    c.add(squareWithHole());
    MemoryInputStream in(write(c, false));
    tvfOBRRecord record;
    record.setType(tvTypeGeometryCollection);
    record.bind(in);
    EXPECT_EQ(record.dimension(), 2);
    EXPECT_EQ(record.boundingBox(), c.boundingBox());
    EXPECT_TRUE(record.isValid());
    EXPECT_TRUE(record.isCollection());
    ASSERT_EQ(record.numParts(), 3u);
    EXPECT_EQ(record.partType(0), tvTypePoint);
    EXPECT_EQ(record.partType(1), tvTypeLineString);
    EXPECT_EQ(record.partType(2), tvTypePolygon);
    EXPECT_EQ(record.partType(3), 0);
    EXPECT_EQ(record.error(), tvCodeIndexOutOfRange);

    tvtPolyline part1;
    tvtPoint wrong;
    // The type has to be compared before the stream moves on; otherwise part 1 could not be read
    // by the next call after this refusal.
    EXPECT_FALSE(record.readPart(1, wrong));
    EXPECT_EQ(record.error(), tvCodeTypeMismatch);
    // Part 0 is passed over without being read. Parts 1 and 2 are taken in ascending order because
    // the stream does not go back.
    ASSERT_TRUE(record.readPart(1, part1));
    EXPECT_TRUE(part1.isEqual(c.member(1)));
    tvtPolygon part2;
    ASSERT_TRUE(record.readPart(2, part2));
    EXPECT_TRUE(part2.isEqual(c.member(2)));
    EXPECT_FALSE(record.readPart(-1, part2));
    EXPECT_EQ(record.error(), tvCodeIndexOutOfRange);

    tvfOBRRecord single;
    single.setType(tvTypePoint);
    EXPECT_FALSE(single.isCollection());
    tvfOBRRecord untyped;
    // Without a type the record cannot tell whether it is a collection. The answer is false, as
    // for the point above, and the code alone tells the two cases apart.
    EXPECT_FALSE(untyped.isCollection());
    EXPECT_EQ(untyped.error(), tvCodeTypeMismatch);
    tvtPoint p;
    // This record lacks both a type and a stream; the code shows that the missing stream is
    // reported ahead of the missing type.
    EXPECT_FALSE(untyped.readInto(p));
    EXPECT_EQ(untyped.error(), tvCodeInvalidPointer);
}

// A single shape is its record's only part: asking for it reads nothing ahead, so the shape still
// reads whole afterwards, and reading part 0 reads the shape.
TEST(tvfOBRRecordTest, ASingleShapeIsItsOwnOnlyPart)
{
    const tvtPolyline l = line({{0, 0}, {3, 0}, {3, 4}});
    const Bytes bytes = write(l, false);
    for (bool byPart : {false, true}) {
        SCOPED_TRACE(byPart ? "read as part 0" : "read whole");
        MemoryInputStream in(bytes);
        tvfOBRRecord record;
        record.setType(tvTypeLineString);
        record.bind(in);
        EXPECT_FALSE(record.isCollection());
        EXPECT_EQ(record.numParts(), 1u);
        EXPECT_EQ(record.partType(0), tvTypeLineString);
        EXPECT_EQ(record.partType(1), 0);
        EXPECT_EQ(record.error(), tvCodeIndexOutOfRange);
        tvtPolyline back;
        ASSERT_TRUE(byPart ? record.readPart(0, back) : record.readInto(back)) << record.error();
        EXPECT_TRUE(back.isEqual(l));
        EXPECT_EQ(back.numPoints(), 3u);
        EXPECT_EQ(back.length(), 7.0);
    }
}

TEST(tvfOBRRecordTest, ReadIntoTakesTheHeaderAlreadyRead)
{
    const tvtPolyline l = line({{0, 0}, {3, 0}, {3, 4}});
    MemoryInputStream in(write(l, false));
    tvfOBRRecord record;
    record.setType(tvTypeLineString);
    record.bind(in);
    // This query already needs the header. readInto has to go on from behind it, as a second
    // header read would take the line's length and vertices for a header.
    EXPECT_EQ(record.precision(), 3);
    EXPECT_EQ(record.numParts(), 1u);
    tvtPolyline back;
    ASSERT_TRUE(record.readInto(back));
    EXPECT_TRUE(back.isEqual(l));
}

// The database plug-in binds a record behind its own header, with the header length that header gave.
TEST(tvfOBRRecordTest, AttachedRecordReadsWithTheTrailerLengthItWasGiven)
{
    const tvtPoint point(tvtCoordinate(1, 2));
    const Bytes record = ByteBuilder().byte(2).xy(1, 2).byte(3).byte(1).byte(0xEE).byte(0xEE).bytes;
    MemoryInputStream in(ByteBuilder().byte(0xAA).byte(0xBB).append(record).bytes);
    in.skip(2);
    tvfOBRRecord r;
    r.setType(tvTypePoint);
    // 4 covers precision, validity and the two reserved bytes, so the stream ends at 2 + 21 = 23.
    // With 2 it would stop at 21, and whatever is read next would begin inside this record.
    r.setTrailerLength(4);
    r.attach(in);
    tvtPoint back;
    ASSERT_TRUE(r.readShape(back));
    EXPECT_TRUE(back.isEqual(point));
    EXPECT_EQ(back.word3(), 2);
    EXPECT_EQ(in.position(), 2 + static_cast<std::int64_t>(record.size()));

    tvfOBRRecord unattached;
    unattached.setType(tvTypePoint);
    EXPECT_FALSE(unattached.readShape(back));
    EXPECT_EQ(unattached.error(), tvCodeInvalidPointer);
}

TEST(tvfOBRRecordTest, TypedCollectionsHaveNoRecordForm)
{
    tvcPoint points;
    points.add(tvtPoint(tvtCoordinate(1, 2)));
    int error = 0;
    // The sink stays empty, so the kind is refused before the first byte goes out and no half
    // record is left behind.
    EXPECT_TRUE(write(points, false, &error).empty());
    EXPECT_EQ(error, tvCodeErrorWritingOBR);

    tvcComplex holding;
    holding.add(points);
    write(holding, false, &error);
    EXPECT_EQ(error, tvCodeErrorWritingOBR);

    // An empty complex has no size, so it could not stand among other members.
    tvcComplex outer;
    outer.add(tvtPoint(tvtCoordinate(1, 2)));
    outer.add(tvcComplex());
    write(outer, false, &error);
    EXPECT_EQ(error, tvCodeErrorWritingOBR);
}

// The fixtures of the truncation sweep and the corruption table.
std::vector<std::pair<std::string, std::shared_ptr<tvtShape>>> fixtures()
{
    // The complex holds another complex, a polygon with two rings and an arc, so the sweep also
    // cuts through part tables and nested headers.
    auto nested = std::make_shared<tvcComplex>();
    nested->add(twoPoints());
    nested->add(squareWithHole());
    nested->add(halfCircle());
    return {
        {"point", std::make_shared<tvtPoint>(tvtCoordinate(1, 2))},
        {"polyline", std::make_shared<tvtPolyline>(line({{0, 0}, {3, 0}, {3, 4}}))},
        {"ring", std::make_shared<tvtRing>(square(0, 0, 10))},
        {"arc", std::make_shared<tvtCArc>(halfCircle())},
        {"circle", std::make_shared<tvtCircle>(tvtCoordinate(1, 1), 2.0)},
        {"polygon", std::make_shared<tvtPolygon>(squareWithHole())},
        {"complex", nested},
    };
}

TEST(tvfOBRRecordTest, EveryPrefixOfEveryRecordFailsCleanly)
{
    for (const auto& [name, shape] : fixtures()) {
        const Bytes bytes = write(*shape, false);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            SCOPED_TRACE(name + " cut at " + std::to_string(n));
            std::unique_ptr<tvtShape> back = tvCreateShape(shape->type());
            // With a chunk of 7 bytes no double of 8 fits into one fill, so a cut is also met
            // while a value is being put together from two fills.
            const ReadResult result = read(Bytes(bytes.begin(), bytes.begin() + n), *back, false, 2, 7);
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.error == 66 || result.error == 83 || result.error == 150 || result.error == 152)
                << result.error;
        }
    }
}

// One damaged record: a sound one is written, the bytes at one place are replaced, and the read
// has to fail with the code given here.
struct Corruption {
    const char* name;
    std::shared_ptr<tvtShape> shape;
    std::size_t at;       // where the bytes are overwritten
    Bytes with;           // what they become
    int error;
};

// The patches are written low byte first, as this machine writes its numbers.
TEST(tvfOBRRecordTest, CorruptedRecordsFailWithTheirCode)
{
    // The byte lists below are read without swapping, so on a host of the other order they would
    // stand for different numbers and the expected codes would not fit.
    ASSERT_TRUE(tvIsLittleEndian());
    auto pointPair = std::make_shared<tvcComplex>(twoPoints());
    auto polyline = std::make_shared<tvtPolyline>(line({{0, 0}, {3, 0}, {3, 4}}));
    auto polygon = std::make_shared<tvtPolygon>(squareWithHole());
    const std::size_t lineCount = 51 + 16;      // behind the header, the length and the second double
    const std::size_t complexTable = 51;        // the part table behind the complex's header
    // For the polygon, lineCount is the place of the ring count, and 4 bytes on lies the first
    // ring's dimension byte. In the part table, +2 is the part count behind its tag, +18 the first
    // type, and +22 and +26 are the two offsets. The first member stands at 51 + 30 = 81, so 81 as
    // second offset repeats it and 10 points back into the header.
    const Corruption cases[] = {
        {"dimension 4", polyline, 0, {4}, 152},
        {"dimension 1", polyline, 0, {1}, 152},
        {"vertex count 0", polyline, lineCount, {0, 0, 0, 0}, 83},
        {"vertex count negative", polyline, lineCount, {0xFF, 0xFF, 0xFF, 0xFF}, 83},
        {"vertex count far beyond the data", polyline, lineCount, {0xFF, 0xFF, 0xFF, 0x7F}, 66},
        {"ring count 0", polygon, lineCount, {0, 0, 0, 0}, 83},
        {"ring count beyond the data", polygon, lineCount, {0, 0, 0, 0x40}, 66},
        {"ring of dimension 5", polygon, lineCount + 4, {5}, 152},
        {"part count 0", pointPair, complexTable + 2, {0, 0, 0, 0}, 83},
        {"part count negative", pointPair, complexTable + 2, {0, 0, 0, 0x80}, 83},
        {"part count beyond the data", pointPair, complexTable + 2, {0xFF, 0xFF, 0xFF, 0x7F}, 66},
        {"end tag in the part table", pointPair, complexTable, {0xFF, 0xFF}, 83},
        {"member of a typed collection", pointPair, complexTable + 18, {33, 0}, 83},
        {"member of an unknown type", pointPair, complexTable + 18, {99, 0}, 83},
        {"member offset behind the table", pointPair, complexTable + 22, {0, 0, 0, 0}, 83},
        {"second member at the first one's record", pointPair, complexTable + 26, {81, 0, 0, 0}, 83},
        {"second member back in the header", pointPair, complexTable + 26, {10, 0, 0, 0}, 83},
        {"member offset beyond the data", pointPair, complexTable + 22, {0, 0, 0, 0x10}, 66},
    };
    // A count such as 2147483647 has to end in running out of data. Reserving room for that many
    // vertices of 16 bytes first, about 32 GB, would fail in another way.
    for (const Corruption& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = write(*c.shape, false);
        ASSERT_LE(c.at + c.with.size(), bytes.size());
        std::copy(c.with.begin(), c.with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.at));
        std::unique_ptr<tvtShape> back = tvCreateShape(c.shape->type());
        const ReadResult result = read(bytes, *back, false);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
    }
}

// A code the shape kept from some earlier operation never stands in for the stream's own.
TEST(tvfOBRRecordTest, ACutRecordGivesTheStreamsCodeNotAnEarlierOne)
{
    for (const auto& [name, shape] : fixtures()) {
        SCOPED_TRACE(name);
        const Bytes bytes = write(*shape, false);
        std::unique_ptr<tvtShape> back = tvCreateShape(shape->type());
        // An old code is planted in the target, so a record that answers with the shape's message
        // and not with its stream's code would be caught.
        back->setLastMessage(tvCodeSelfIntersecting);
        const ReadResult result = read(Bytes(bytes.begin(), bytes.end() - 1), *back, false);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, 66);
    }
}

TEST(tvfOBRRecordTest, NestingBeyondTheLimitFails)
{
    tvcComplex back;
    EXPECT_TRUE(read(write(nestedComplex(tvfOBRRecord::maxDepth), false), back, false).ok);
    // Writing the deeper complex succeeds, since the helper would otherwise fail the test; the
    // limit is met when reading.
    const ReadResult deep = read(write(nestedComplex(tvfOBRRecord::maxDepth + 1), false), back, false);
    EXPECT_FALSE(deep.ok);
    EXPECT_EQ(deep.error, 83);
}

// Complex records inside complex records, each listing two members that are one and the same record:
// read as they claim, depth levels would read 2^depth members out of a few hundred bytes. The stream
// never goes back, so the second member cannot be reached.
Bytes sharedInnerRecords(int depth)
{
    ByteBuilder record;
    record.byte(2).xy(1, 2).byte(3).byte(1);
    std::int16_t memberType = tvTypePoint;
    for (int level = 0; level < depth; ++level) {
        ByteBuilder outer;
        // A level adds a header of 51 bytes and a part table of 30. Fourteen levels around the
        // point's 19 bytes are 14 * 81 + 19 = 1153 bytes that claim 2^14 = 16384 points.
        outer.byte(2).xy(1, 2).xy(1, 2).xy(1, 2).byte(3).byte(1);
        outer.int16(tvfOBRRecord::tagPartCount).int32(2);
        outer.int16(tvfOBRRecord::tagTypesOffset).int32(51 + 18);
        outer.int16(tvfOBRRecord::tagOffsetsOffset).int32(51 + 22);
        // 81 is 51 + 30, the first byte behind the table, so both members name the one record
        // appended below. After reading a point of 19 bytes there, the stream stands at 100 and is
        // past the second offset.
        outer.int16(memberType).int16(memberType).int32(81).int32(81);
        outer.append(record.bytes);
        record = outer;
        memberType = tvTypeGeometryCollection;
    }
    return record.bytes;
}

TEST(tvfOBRRecordTest, MembersSharingOneRecordAreRefusedAtEveryDepth)
{
    ASSERT_TRUE(tvIsLittleEndian());
    for (int depth : {1, 2, 14}) {
        SCOPED_TRACE(depth);
        tvcComplex back;
        const ReadResult result = read(sharedInnerRecords(depth), back, false);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, tvCodeErrorReadingOBR);
    }
}

// The stored rings come back as they were, even those a hole check would refuse, with the validity the
// record gives.
TEST(tvfOBRRecordTest, APolygonReadsBackTheRingsItStored)
{
    tvtPolygon crossing;
    ASSERT_TRUE(crossing.addRing(square(0, 0, 10)));
    ASSERT_TRUE(crossing.addRing(square(8, 2, 4)));
    for (const bool validByte : {false, true}) {
        SCOPED_TRACE(validByte);
        Bytes bytes = write(crossing, false);
        // Index 50 is the last byte of the 51 byte header, the validity.
        bytes[50] = validByte ? 1 : 0;
        tvtPolygon back;
        // Strict, so a reader that added the rings through the usual hole check would lose the
        // second one.
        back.setStrict(true);
        const ReadResult result = read(bytes, back, false);
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_EQ(back.numRings(), 2u);
        EXPECT_TRUE(back.ring(1).isEqual(crossing.ring(1)));
        // The record's flag is taken over and the rings are not judged again: with 1 even the
        // crossing polygon counts as valid.
        EXPECT_EQ(back.isValid(), validByte);
        EXPECT_EQ(back.boundingBox(), crossing.boundingBox());
    }
}

TEST(tvfOBRRecordTest, AShapeOfAnotherKindIsRefused)
{
    tvtPolyline l;
    // The 2 and 30720 only fill the parameters before the last one. Ring and line have the same
    // layout, so the bytes would read well as a line; the type alone leads to the refusal.
    EXPECT_EQ(read(write(square(0, 0, 1), false), l, false, 2, 30720, tvTypeRing).error, tvCodeTypeMismatch);
    tvfOBRRecord untyped;
    MemoryInputStream in(write(tvtPoint(tvtCoordinate(1, 2)), false));
    tvtPoint p;
    EXPECT_FALSE(untyped.read(in, p));
    EXPECT_EQ(untyped.error(), tvCodeTypeMismatch);
}

} // namespace
