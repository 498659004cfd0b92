// The in-memory form of shapes (obrSize, writeOBRHeader, readOBRHeader) and the compact member table of
// collections.
#include "tvfMinOBR.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MemoryStreams.h"
#include "ShapeFixtures.h"
#include "tvShapeBuilder.h"
#include "tvcCollection.h"
#include "tvcComplex.h"
#include "tvfOBR.h"
#include "tvtCArc.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"
#include "tvtPolyline.h"
#include "tvuStream.h"

namespace {

using namespace fixtures;
using Buffer = std::vector<unsigned char>;

// Sizes the buffer by obrSize and writes into it without room to spare, so a shape whose size and
// written form disagree fails here for the tests that call it.
Buffer writeBlock(const tvtShape& shape, int order, int d)
{
    Buffer buffer(static_cast<std::size_t>(shape.obrSize(d)));
    std::int32_t written = -1;
    EXPECT_TRUE(shape.writeOBRHeader(buffer.data(), order, d, written));
    EXPECT_EQ(written, shape.obrSize(d));
    return buffer;
}

// Reads from a buffer holding exactly the bytes given, so that a read past them is a fault the address
// checker sees.
bool readBlock(tvtShape& shape, const Buffer& bytes, std::size_t length, int order, int d, std::int32_t& read)
{
    // Length 0 still allocates one byte, but none is copied and 0 is passed on, so the reader is
    // told of an empty buffer.
    const std::unique_ptr<unsigned char[]> exact(new unsigned char[length > 0 ? length : 1]);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length), exact.get());
    return shape.readOBRHeader(exact.get(), static_cast<std::int32_t>(length), order, d, read);
}

tvcComplex mixedComplex()
{
    tvcComplex inner;
    inner.add(tvtPoint(tvtCoordinate(0, 0)));
    inner.add(line({{0, 0}, {1, 1}, {2, 0}}));
    tvcComplex c;
    c.add(tvtPoint(tvtCoordinate(1, 2, 3)));
    c.add(line({{0, 0}, {3, 0}, {3, 4}}));
    c.add(square(20, 20, 5));
    c.add(squareWithHole());
    c.add(inner);
    return c;
}

// The second point has a z and the first has none, which adds a dimension list to the collection's
// table; the forged offset further down counts on that.
tvcPoint points()
{
    tvcPoint p;
    p.add(tvtPoint(tvtCoordinate(1, 2)));
    p.add(tvtPoint(tvtCoordinate(3, 4, 5)));
    return p;
}

tvcPolyline lines()
{
    tvcPolyline l;
    l.add(line({{0, 0}, {3, 0}, {3, 4}}));
    l.add(line({{10, 10}, {12, 10}}));
    return l;
}

tvcRing rings()
{
    tvcRing r;
    r.add(square(0, 0, 1));
    r.add(square(5, 5, 2));
    return r;
}

tvcPolygon polygons()
{
    tvcPolygon p;
    p.add(squareWithHole());
    tvtPolygon other;
    other.addRing(square(50, 50, 3));
    p.add(other);
    return p;
}

struct Case {
    const char* name;
    std::shared_ptr<tvtShape> shape;
    // Arcs and circles keep only their centre and box; the others compare equal whole.
    bool wholeShape;
};

std::vector<Case> everyKind()
{
    return {
        {"point", std::make_shared<tvtPoint>(tvtCoordinate(1, 2)), true},
        {"point 3D", std::make_shared<tvtPoint>(tvtCoordinate(1, 2, 3)), true},
        {"polyline", std::make_shared<tvtPolyline>(line({{0, 0}, {3, 0}, {3, 4}})), true},
        {"polyline 3D", std::make_shared<tvtPolyline>(line({{0, 0, 1}, {1, 0, 2}, {1, 1, 3}})), true},
        {"ring", std::make_shared<tvtRing>(square(0, 0, 10)), true},
        {"arc", std::make_shared<tvtCArc>(tvtCoordinate(1, 0), tvtCoordinate(0, 1), tvtCoordinate(-1, 0)),
         false},
        {"circle", std::make_shared<tvtCircle>(tvtCoordinate(1, 1), 2.5), false},
        {"polygon with a hole", std::make_shared<tvtPolygon>(squareWithHole()), true},
        {"complex of every kind, nested, 2D and 3D", std::make_shared<tvcComplex>(mixedComplex()), true},
        {"point collection", std::make_shared<tvcPoint>(points()), true},
        {"polyline collection", std::make_shared<tvcPolyline>(lines()), true},
        {"ring collection", std::make_shared<tvcRing>(rings()), true},
        {"polygon collection", std::make_shared<tvcPolygon>(polygons()), true},
    };
}

// Arcs and circles are no table members, the typed collections no shapes tvCreateShape makes.
std::unique_ptr<tvtShape> emptyLike(const tvtShape& shape)
{
    // Null from newMember is the sign of a kind that no member table holds, such as a circle, and
    // only then is the general factory asked.
    std::unique_ptr<tvtShape> empty = tvfMinOBR::newMember(shape.type());
    return empty != nullptr ? std::move(empty) : tvCreateShape(shape.type());
}

class tvfMinOBRTest : public testing::TestWithParam<int> {
protected:
    int order() const { return GetParam(); }
};

TEST_P(tvfMinOBRTest, EveryKindRoundTrips)
{
    for (const Case& c : everyKind()) {
        // The dimension belongs to the call and not to the shape, so flat shapes are also written
        // with 3 and raised ones with 2. Writer and reader must be given the same d.
        for (int d : {2, 3}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(d);
            const Buffer bytes = writeBlock(*c.shape, order(), d);
            // The caller and not the block decides the kind: a point's block is only coordinates
            // and one byte, so the target has to be of the right type beforehand.
            std::unique_ptr<tvtShape> back = emptyLike(*c.shape);
            ASSERT_NE(back, nullptr);
            std::int32_t read = -1;
            ASSERT_TRUE(readBlock(*back, bytes, bytes.size(), order(), d, read)) << back->lastMessage();
            EXPECT_EQ(read, static_cast<std::int32_t>(bytes.size())) << "the read count is the block's size";
            EXPECT_EQ(back->point().x(), c.shape->point().x());
            EXPECT_EQ(back->point().y(), c.shape->point().y());
            EXPECT_EQ(back->boundingBox(), c.shape->boundingBox());
            EXPECT_EQ(back->precision(), c.shape->precision());
            if (c.wholeShape) {
                EXPECT_TRUE(back->isEqual(*c.shape));
                EXPECT_FALSE(back->isEmpty());
            }
        }
    }
}

TEST_P(tvfMinOBRTest, EveryPrefixIsRefusedCleanly)
{
    for (const Case& c : everyKind()) {
        SCOPED_TRACE(c.name);
        const Buffer bytes = writeBlock(*c.shape, order(), 2);
        // Stops one byte before the full size, which is the first length accepted. For a flat
        // point of 33 bytes the lengths tried are 0 to 32.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            std::unique_ptr<tvtShape> back = emptyLike(*c.shape);
            std::int32_t read = -1;
            EXPECT_FALSE(readBlock(*back, bytes, length, order(), 2, read)) << "prefix of " << length;
            EXPECT_LE(read, static_cast<std::int32_t>(length));
            EXPECT_EQ(back->lastMessage(), tvCodeErrorReadingOBR);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, tvfMinOBRTest, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? "LowByteFirst" : "HighByteFirst";
                         });

TEST(tvfMinOBRFormTest, APointIsItsCoordinateTwiceInTheOrderOfTheCall)
{
    const tvtPoint point(tvtCoordinate(1, 2));
    const Buffer high = writeBlock(point, 0, 2);
    // The bytes 3F F0 and six zeros are the double 1.0, and 40 with seven zeros is 2.0. Both stand
    // there twice, 32 bytes, and one closing byte makes 33.
    const Buffer expected = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0,    0x40, 0, 0, 0, 0, 0, 0, 0, 0x3F,
                             0xF0, 0,    0, 0, 0, 0, 0, 0x40, 0,    0, 0, 0, 0, 0, 0, 3};
    EXPECT_EQ(high, expected);
    const Buffer low = writeBlock(point, 1, 2);
    // In the other order the bytes of a double are reversed, so 3F moves from index 0 to 7 and F0
    // from 1 to 6. The single byte at 32 stays.
    EXPECT_EQ(low[7], 0x3F) << "low byte first";
    EXPECT_EQ(low[6], 0xF0);
    EXPECT_EQ(low[32], 3);
}

TEST(tvfMinOBRFormTest, TheTableListsTypesAndDimensionsOnlyWhenMembersDiffer)
{
    // Two points of one dimension: no lists but the offsets. Common block 49 bytes, table 24 + 8.
    tvcPoint same;
    same.add(tvtPoint(tvtCoordinate(1, 2)));
    same.add(tvtPoint(tvtCoordinate(3, 4)));
    const Buffer bytes = writeBlock(same, 1, 2);
    ASSERT_EQ(bytes.size(), 49u + 32u + 2 * 33u);
    const unsigned char* cursor = bytes.data() + 49;
    // An entry is a 16-bit tag and a 32-bit value. The last value, 24, is where the offset list
    // starts, counted from the table's start: four entries of 6 bytes.
    const std::int32_t expected[][2] = {{44453, 0}, {44446, 2}, {44447, 2}, {44449, 24}};
    for (const auto& entry : expected) {
        std::int16_t tag = 0;
        std::int32_t value = 0;
        tvGetInt16(tag, cursor, 1);
        tvGetInt32(value, cursor, 1);
        // The tags exceed 32767, so as signed 16-bit numbers they read negative; 44453 comes back
        // as -21083 and the cast restores it.
        EXPECT_EQ(static_cast<std::uint16_t>(tag), entry[0]);
        EXPECT_EQ(value, entry[1]) << entry[0];
    }
    std::int32_t first = 0;
    std::int32_t second = 0;
    tvGetInt32(first, cursor, 1);
    tvGetInt32(second, cursor, 1);
    // Offsets count from the table's start, not from the block's: the first member follows the 32
    // table bytes, the second stands another 33 bytes on.
    EXPECT_EQ(first, 32);
    EXPECT_EQ(second, 32 + 33);

    // A complex always lists its types; a 3D member among 2D ones adds the dimension list.
    tvfMinOBR table;
    table.listTypes();
    const tvtPoint flat(tvtCoordinate(1, 2));
    const tvtPoint raised(tvtCoordinate(1, 2, 3));
    EXPECT_TRUE(table.addMember(true, flat));
    EXPECT_TRUE(table.addMember(true, raised));
    EXPECT_FALSE(table.addMember(true, tvtPoint())) << "an empty member is refused";
    EXPECT_EQ(table.count(), 2u);
    // One raised member is enough to give the table dimension 3, while the flat member keeps its
    // 2, as the read below shows.
    EXPECT_EQ(table.dimension(), 3);
    // Lists of types and dimensions bring two more entries, so six entries of 6 bytes end at 36. A
    // member then takes 4 bytes of offset, 2 of type and 1 of dimension, which for two members
    // gives 36 + 8 + 4 + 2 = 50.
    EXPECT_EQ(table.offsetOf(tvfMinOBR::tagOffsets), 36);
    EXPECT_EQ(table.offsetOf(tvfMinOBR::tagTypes), 36 + 8);
    EXPECT_EQ(table.offsetOf(tvfMinOBR::tagDimensions), 36 + 8 + 4);
    EXPECT_EQ(table.tableSize(), 36 + 8 + 4 + 2);
    // The members are counted in their own dimension although 2 is passed: 50 for the table, 33
    // for the flat point and 49 for the raised one make 132.
    EXPECT_EQ(table.obrSize(2), table.tableSize() + 33 + 49);
    EXPECT_EQ(table.memberOffset(0), 0) << "offsets are handed out only after a read";

    Buffer written(static_cast<std::size_t>(table.obrSize(2)));
    table.setOrder(0);
    // Writes the members behind the table as well, which readMember relies on below. The order was
    // set on the table, so the reading table has to be set alike.
    table.write(written.data());
    tvfMinOBR back;
    back.setOrder(0);
    ASSERT_TRUE(back.read(written.data(), static_cast<std::int32_t>(written.size())));
    EXPECT_EQ(back.count(), 2u);
    EXPECT_EQ(back.memberOffset(0), table.tableSize());
    EXPECT_EQ(back.memberOffset(1), table.tableSize() + 33);
    EXPECT_EQ(back.memberType(1), tvTypePoint);
    EXPECT_EQ(back.memberDimension(0), 2);
    EXPECT_EQ(back.memberDimension(1), 3);
    EXPECT_EQ(back.memberType(2), 0);
    std::int32_t value = 0;
    EXPECT_TRUE(back.findTag(tvfMinOBR::tagCount, value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(back.findTag(12345, value));
    const std::unique_ptr<tvtShape> member =
        tvfMinOBR::readMember(written.data() + back.memberOffset(1), 49, 0, 3, tvTypePoint);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->point(), tvtCoordinate(1, 2, 3));
    EXPECT_EQ(tvfMinOBR::readMember(written.data(), 100, 0, 2, tvTypeCircle), nullptr)
        << "no table member kind";
}

TEST(tvfMinOBRFormTest, ACircleGetsItsRadiusBackFromItsBox)
{
    // The block has no field for the radius. Centre (10, 20) and 4.5 give a box from (5.5, 15.5)
    // to (14.5, 24.5), and half of its width 9 is the radius again.
    const tvtCircle circle(tvtCoordinate(10, 20), 4.5);
    const Buffer bytes = writeBlock(circle, 1, 2);
    EXPECT_EQ(bytes.size(), 49u);
    tvtCircle back;
    back.setRadius(1);
    std::int32_t read = 0;
    ASSERT_TRUE(back.readOBRHeader(bytes.data(), static_cast<std::int32_t>(bytes.size()), 1, 2, read));
    EXPECT_DOUBLE_EQ(back.radius(), 4.5);
    EXPECT_EQ(back.center(), tvtCoordinate(10, 20));
    EXPECT_FALSE(back.isEmpty());
}

TEST(tvfMinOBRFormTest, ForgedCountsAndOffsetsAreRefused)
{
    // A line claiming more vertices than the buffer holds, and a negative count.
    const tvtPolyline l = line({{0, 0}, {3, 0}, {3, 4}});
    Buffer bytes = writeBlock(l, 1, 2);
    // The line has three vertices, so 4 is just one too many. 1 << 30 vertices of 16 bytes are
    // 2^34 bytes, a product that would wrap to 0 in 32 bits and seem to fit.
    for (std::int32_t forged : {4, 1 << 30, -1}) {
        // The vertex count stands behind the 49 common bytes and two doubles. The pointer is set
        // anew in the loop because tvPutInt32 moves it on.
        unsigned char* count = bytes.data() + 49 + 16;
        tvPutInt32(forged, count, 1);
        tvtPolyline back;
        std::int32_t read = 0;
        EXPECT_FALSE(back.readOBRHeader(bytes.data(), static_cast<std::int32_t>(bytes.size()), 1, 2, read))
            << forged;
        EXPECT_TRUE(back.isEmpty());
    }
    // A collection whose member offset points outside the buffer, and a count the lists cannot hold.
    const tvcPoint p = points();
    // The points differ in dimension, so the table has five entries, 30 bytes, and the first field
    // is the first member's offset at 30. The second field is the value of the third entry, the
    // count: the entry starts at 12 and its tag takes two bytes.
    for (std::size_t field : {std::size_t{49 + 24 + 6}, std::size_t{49 + 12 + 2}}) {
        Buffer table = writeBlock(p, 1, 2);
        unsigned char* at = table.data() + field;
        tvPutInt32(1 << 28, at, 1);
        tvcPoint back;
        std::int32_t read = 0;
        EXPECT_FALSE(back.readOBRHeader(table.data(), static_cast<std::int32_t>(table.size()), 1, 2, read))
            << field;
    }
    // A dimension other than 2 or 3 is refused both ways.
    std::int32_t written = 0;
    Buffer any(200);
    EXPECT_FALSE(l.writeOBRHeader(any.data(), 1, 4, written));
    tvtPolyline back;
    std::int32_t read = 0;
    EXPECT_FALSE(back.readOBRHeader(bytes.data(), static_cast<std::int32_t>(bytes.size()), 1, 1, read));
}

// A point collection of two 2D points: common block 49 bytes, table 32 bytes (offsets at 24), members
// at 32 and 65 from the table's start; the block is 147 bytes.
TEST(tvfMinOBRFormTest, MemberOffsetsMustBeDistinctIncreasingAndInsideTheBuffer)
{
    // Seen from the table's start, members may begin at 32, a flat point takes 33 bytes, and the
    // buffer ends at 147 - 49 = 98. So 65 is the last offset that fits and 98 leaves no byte at
    // all, while 40 falls into the first member's bytes 32 to 64.
    const struct {
        const char* name;
        std::int32_t first;
        std::int32_t second;
        bool accepted;
    } cases[] = {
        {"as written", 32, 65, true},
        {"both at one block", 32, 32, false},
        {"going back", 65, 32, false},
        {"the second inside the first's block", 32, 40, false},
        {"the first inside the table", 20, 65, false},
        {"the second behind the buffer's end", 32, 98, false},
    };
    tvcPoint flat;
    flat.add(tvtPoint(tvtCoordinate(1, 2)));
    flat.add(tvtPoint(tvtCoordinate(3, 4)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer bytes = writeBlock(flat, 1, 2);
        ASSERT_EQ(bytes.size(), 147u);
        unsigned char* offsets = bytes.data() + 49 + 24;
        tvPutInt32(c.first, offsets, 1);
        tvPutInt32(c.second, offsets, 1);
        tvcPoint back;
        std::int32_t read = 0;
        EXPECT_EQ(readBlock(back, bytes, bytes.size(), 1, 2, read), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(back.numMembers(), 2u);
        } else {
            EXPECT_EQ(back.lastMessage(), tvCodeErrorReadingOBR);
        }
    }
}

// Complexes inside complexes, each listing two members that are one and the same inner block: read as
// they claim, depth levels would make 2^depth members out of a few hundred bytes.
Buffer sharedInnerBlocks(int depth)
{
    ByteBuilder block; // low byte first, as order 1 reads
    block.xy(1, 2).xy(1, 2).byte(3);
    std::int16_t memberType = tvTypePoint;
    for (int level = 0; level < depth; ++level) {
        ByteBuilder outer;
        // A level adds 49 common bytes, five entries of 6, two offsets and two types, 91 bytes
        // together. Depth 14 gives 14 * 91 + 33 = 1307 bytes that claim 2^14 = 16384 points.
        outer.xy(1, 2).xy(1, 2).xy(1, 2).byte(3);
        const std::pair<std::uint16_t, std::int32_t> tags[] = {{tvfMinOBR::tagSpatialReference, 0},
                                                               {tvfMinOBR::tagDimension, 2},
                                                               {tvfMinOBR::tagCount, 2},
                                                               {tvfMinOBR::tagOffsets, 30},
                                                               {tvfMinOBR::tagTypes, 38}};
        for (const auto& [tag, value] : tags)
            outer.int16(static_cast<std::int16_t>(tag)).int32(value);
        // Both offsets are 42, the table's own size: 30 for the entries, 8 for the offsets and 4
        // for the types. The single inner block begins there and is named twice.
        outer.int32(42).int32(42).int16(memberType).int16(memberType);
        outer.append(block.bytes);
        block = outer;
        memberType = tvTypeGeometryCollection;
    }
    return block.bytes;
}

TEST(tvfMinOBRFormTest, MembersSharingOneBlockAreRefusedAtEveryDepth)
{
    // Depth 1 shares a plain point block, which shows that a repeated offset is refused for itself
    // and not because of the nesting.
    for (int depth : {1, 2, 14}) {
        SCOPED_TRACE(depth);
        const Buffer bytes = sharedInnerBlocks(depth);
        tvcComplex back;
        std::int32_t read = 0;
        EXPECT_FALSE(readBlock(back, bytes, bytes.size(), 1, 2, read));
        EXPECT_EQ(back.lastMessage(), tvCodeErrorReadingOBR);
    }
}

// The stored rings come back as they were, even those a hole check would refuse; the box is the
// block's.
TEST(tvfMinOBRFormTest, APolygonReadsBackTheRingsItStored)
{
    tvtPolygon crossing;
    ASSERT_TRUE(crossing.addRing(square(0, 0, 10)));
    // Starting at x 8 with side 4, this ring passes the outer side at x 10, so it does not lie
    // inside the outer ring.
    ASSERT_TRUE(crossing.addRing(square(8, 2, 4)));
    ASSERT_FALSE(crossing.isValid()) << "a lenient polygon takes the crossing hole";
    const Buffer bytes = writeBlock(crossing, 1, 2);
    tvtPolygon back;
    // Strict on purpose: the reader has to put the stored rings in place without the hole check
    // that a strict polygon applies.
    back.setStrict(true);
    std::int32_t read = 0;
    ASSERT_TRUE(readBlock(back, bytes, bytes.size(), 1, 2, read)) << back.lastMessage();
    EXPECT_EQ(read, static_cast<std::int32_t>(bytes.size()));
    ASSERT_EQ(back.numRings(), 2u);
    EXPECT_TRUE(back.ring(1).isEqual(crossing.ring(1)));
    EXPECT_EQ(back.boundingBox(), crossing.boundingBox());
}

// A complex may hold a line without vertices or a ring not closed; they stay members.
TEST(tvfMinOBRFormTest, EmptyLinesAndRingsStayMembersOfAComplex)
{
    tvtRing open;
    open.addVertex(tvtCoordinate(0, 0));
    // Two vertices do not close a ring, so isEmpty is true although the vertices are kept; their
    // count of 2 is checked again after the read.
    open.addVertex(tvtCoordinate(5, 0));
    ASSERT_TRUE(open.isEmpty());
    tvcComplex c;
    c.add(tvtPoint(tvtCoordinate(1, 2)));
    c.add(tvtPolyline());
    c.add(open);
    c.add(tvtPoint(tvtCoordinate(3, 4)));
    const Buffer bytes = writeBlock(c, 1, 2);
    tvcComplex back;
    std::int32_t read = 0;
    ASSERT_TRUE(readBlock(back, bytes, bytes.size(), 1, 2, read)) << back.lastMessage();
    EXPECT_EQ(read, static_cast<std::int32_t>(bytes.size()));
    ASSERT_EQ(back.numMembers(), 4u);
    EXPECT_EQ(back.member(1).type(), tvTypeLineString);
    EXPECT_TRUE(back.member(1).isEmpty());
    EXPECT_EQ(back.member(2).type(), tvTypeRing);
    EXPECT_EQ(dynamic_cast<const tvtRing&>(back.member(2)).numPoints(), 2u);
    EXPECT_EQ(back.member(3).point(), tvtCoordinate(3, 4));

    // The table takes an empty line, but no other empty shape.
    tvfMinOBR table;
    EXPECT_FALSE(table.addMember(true, tvtPoint()));
    EXPECT_TRUE(table.addMember(true, tvtPolyline()));
}

TEST(tvfMinOBRFormTest, NestingBeyondTheRecordLimitIsRefused)
{
    // The limit itself is still read and one level more is not. Writing knows no such limit here,
    // as writeBlock expects success for both depths.
    for (int depth : {tvfOBRRecord::maxDepth, tvfOBRRecord::maxDepth + 1}) {
        const tvcComplex nested = nestedComplex(depth);
        const Buffer bytes = writeBlock(nested, 1, 2);
        tvcComplex back;
        std::int32_t read = 0;
        EXPECT_EQ(back.readOBRHeader(bytes.data(), static_cast<std::int32_t>(bytes.size()), 1, 2, read),
                  depth <= tvfOBRRecord::maxDepth)
            << depth;
    }
}

} // namespace
