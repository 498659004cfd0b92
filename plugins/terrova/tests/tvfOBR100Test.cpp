// The "1.00" geometry blob: golden bytes of the header and of whole values, both byte orders, the
// header variants a reader meets, and every cut value refused without reading past its end.
#include "tvfOBR100.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MemoryStreams.h"
#include "ShapeFixtures.h"
#include "tvShapeBuilder.h"
#include "tvcComplex.h"
#include "tvtCArc.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"
#include "tvtPolyline.h"

namespace
{

using namespace fixtures;

std::string hex(const Bytes& bytes)
{
    std::string text;
    // Two digits, the space and the terminating zero fill these four bytes exactly; snprintf would
    // cut a longer format short.
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02X ", c);
        text += b;
    }
    return text;
}

// Runs the shape through a fresh codec and returns what reached the sink. A successful write must
// also have closed the stream. The checks are EXPECT because ASSERT can only return from a void
// function.
Bytes encode(const tvtShape& shape)
{
    MemoryOutputStream out;
    tvfOBR100 codec;
    codec.setOutputStream(&out);
    EXPECT_TRUE(codec.write(shape)) << codec.errorCode;
    EXPECT_TRUE(out.isClosed());
    return out.sink;
}

// The record as the library writes it (its own bytes are checked by the record's tests).
Bytes recordOf(const tvtShape& shape)
{
    MemoryOutputStream out;
    tvfOBRRecord record;
    EXPECT_TRUE(record.write(out, shape));
    out.close();
    return out.sink;
}

// The header the writer writes on this host, for a shape of the type and spatial reference.
ByteBuilder header(std::int32_t type, std::int32_t srid, bool highFirst = false)
{
    ByteBuilder b(highFirst);
    b.byte(highFirst ? 'M' : 'I').byte(highFirst ? 'M' : 'I').int16(44);
    // Tags such as 44445 exceed the int16 maximum of 32767. The cast wraps them to the same 16
    // bits (44445 becomes -21091), so the bytes come out as intended.
    b.int16(static_cast<std::int16_t>(44445)).byte('1').byte('.').byte('0').byte('0');
    b.int16(static_cast<std::int16_t>(44446)).int32(2);
    b.int16(static_cast<std::int16_t>(44449)).int32(srid);
    b.int16(static_cast<std::int16_t>(44447)).int32(type);
    // The record offset counts this entry too: 4 bytes of mark and format plus five entries of 6
    // bytes make 34. One more entry would need 40 here.
    b.int16(static_cast<std::int16_t>(44448)).int32(34);
    return b;
}

// The two points differ, so a test that asks for part 1 cannot pass by getting part 0.
tvcComplex twoPoints()
{
    tvcComplex c;
    c.add(tvtPoint(tvtCoordinate(0, 0)));
    c.add(tvtPoint(tvtCoordinate(4, 2)));
    return c;
}

// The shape is shared because a vector filled from a braced list copies its elements, which a
// unique_ptr would not allow.
struct Kind {
    const char* name;
    std::shared_ptr<tvtShape> shape;
};

// Feeds both the round-trip test and the cut test, so a kind added here is covered by both. Two
// entries carry a spatial reference other than 0; the -7 shows that the sign survives storage.
std::vector<Kind> everyKind()
{
    auto srid = [](std::shared_ptr<tvtShape> shape, std::int32_t n) {
        shape->setSpatialReference(n);
        return shape;
    };
    return {
        {"point", std::make_shared<tvtPoint>(tvtCoordinate(1, 2))},
        {"point 3D", srid(std::make_shared<tvtPoint>(tvtCoordinate(1, 2, 3)), 4326)},
        {"polyline", std::make_shared<tvtPolyline>(line({{0, 0}, {3, 0}, {3, 4}}))},
        {"polyline 3D", std::make_shared<tvtPolyline>(line({{0, 0, 1}, {1, 0, 2}, {1, 1, 3}}))},
        {"ring", std::make_shared<tvtRing>(square(0, 0, 10))},
        {"arc", std::make_shared<tvtCArc>(tvtCoordinate(1, 0), tvtCoordinate(0, 1), tvtCoordinate(-1, 0))},
        {"circle", srid(std::make_shared<tvtCircle>(tvtCoordinate(1, 1), 2.0), -7)},
        {"polygon with a hole", std::make_shared<tvtPolygon>(squareWithHole())},
        {"complex", std::make_shared<tvcComplex>(twoPoints())},
    };
}

TEST(tvfOBR100Test, PointIsTheGoldenFiftyThreeBytes)
{
    // The expected bytes are those of a low-byte-first host, so on another host the comparison
    // would mean nothing.
    ASSERT_TRUE(tvIsLittleEndian());
    // Spelled out instead of built with header(), so a mistake shared by that helper and the
    // writer would still show up here.
    const Bytes expected = {0x49, 0x49, 0x2C, 0x00, 0x9D, 0xAD, 0x31, 0x2E, 0x30, 0x30, 0x9E, 0xAD, 0x02, 0x00,
                            0x00, 0x00, 0xA1, 0xAD, 0x00, 0x00, 0x00, 0x00, 0x9F, 0xAD, 0x20, 0x00, 0x00, 0x00,
                            0xA0, 0xAD, 0x22, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0,
                            0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x03, 0x01};
    const tvtPoint point(tvtCoordinate(1, 2));
    EXPECT_EQ(hex(encode(point)), hex(expected));
    tvfOBR100 codec;
    // size() has to agree with what write() produced: 34 header bytes and 19 record bytes.
    EXPECT_EQ(codec.size(point), 53);
}

TEST(tvfOBR100Test, PolylineIsItsHeaderAndTheWholeRecord)
{
    const tvtPolyline l = line({{0, 0}, {3, 0}, {3, 4}});
    ByteBuilder expected = header(52, 0);
    // The values follow from the line: 1.5, 2 is midway between the corners 0,0 and 3,4, and the 7
    // below is 3 + 4, the lengths of the two segments.
    expected.byte(2).xy(1.5, 2).xy(0, 0).xy(3, 4).byte(3).byte(1);
    expected.real(7).real(0).int32(3).xy(0, 0).xy(3, 0).xy(3, 4);
    EXPECT_EQ(hex(encode(l)), hex(expected.bytes));
    // 34 header bytes, 51 up to the two single bytes, then 8 + 8 + 4 + 48 for the reals, the count
    // and three points: 153.
    EXPECT_EQ(expected.bytes.size(), 153u);
}

// Checks three things per kind: the blob is the header followed by the bytes the record writer
// gives alone, size() predicts its length, and a read restores shape, type and spatial reference.
TEST(tvfOBR100Test, EveryKindIsHeaderThenRecordAndReadsBackEqual)
{
    for (const Kind& kind : everyKind()) {
        SCOPED_TRACE(kind.name);
        const Bytes blob = encode(*kind.shape);
        const Bytes expected =
            header(kind.shape->type(), kind.shape->spatialReference()).append(recordOf(*kind.shape)).bytes;
        EXPECT_EQ(hex(blob), hex(expected));
        tvfOBR100 codec;
        EXPECT_EQ(codec.size(*kind.shape), static_cast<std::int32_t>(blob.size()));

        MemoryInputStream in(blob, 7);
        std::unique_ptr<tvtShape> back = codec.readNewFrom(&in);
        // ASSERT, because the next line dereferences the pointer; a null would crash the run
        // instead of failing the test.
        ASSERT_NE(back, nullptr) << codec.errorCode;
        EXPECT_TRUE(back->isEqual(*kind.shape));
        EXPECT_EQ(codec.type(), kind.shape->type());
        EXPECT_EQ(codec.spatialReference(), kind.shape->spatialReference());
        EXPECT_EQ(codec.errorCode, 0);
    }
}

TEST(tvfOBR100Test, HighByteFirstTwinReadsTheSame)
{
    const tvtPolyline l = line({{0, 0}, {3, 0}, {3, 4}});
    MemoryOutputStream swapped;
    // Only the stream is told to swap; the record writer is the one used elsewhere. On a
    // low-byte-first host this yields the high-byte-first record that belongs behind an M header.
    swapped.setSwap();
    tvfOBRRecord record;
    ASSERT_TRUE(record.write(swapped, l));
    swapped.close();
    const Bytes twin = header(52, 9, true).append(swapped.sink).bytes;
    EXPECT_EQ(twin[0], 0x4D);
    MemoryInputStream in(twin);
    tvfOBR100 codec;
    tvtPolyline back;
    ASSERT_TRUE(codec.readFrom(&in, back)) << codec.errorCode;
    EXPECT_TRUE(back.isEqual(l));
    // A 9 read in the wrong byte order would come back as 150994944, so this also proves that
    // header values are swapped, not just the record.
    EXPECT_EQ(codec.spatialReference(), 9);
}

// Header entries as a reader may meet them; the record behind is the point's.
TEST(tvfOBR100Test, HeaderVariantsReadOrFailWithTheirCode)
{
    const Bytes point = recordOf(tvtPoint(tvtCoordinate(1, 2)));
    // The point record with two extra bytes at its end, for the case that declares a trailer
    // length of 4 instead of 2.
    const Bytes longerHeaderPoint = ByteBuilder().byte(2).xy(1, 2).byte(3).byte(1).byte(0xEE).byte(0xEE).bytes;
    auto tag = [](std::uint16_t t) { return static_cast<std::int16_t>(t); };
    // code is compared for refused blobs only. type is what the codec holds afterwards, even on
    // failure: the blob that ends before its record offset still leaves 32, since the type entry
    // was read by then.
    struct Case {
        const char* name;
        Bytes blob;
        bool ok;
        int code;
        std::int32_t type;
    };
    // Each readable blob must give an offset equal to its own header length, 4 + 6 per entry: five
    // entries make 34, two make 16, three make 22. Change the number of entries and the offset has
    // to follow.
    const Case cases[] = {
        {"entries in another order with unknown tags",
         ByteBuilder().byte('I').byte('I').int16(44).int16(tag(40000)).int32(1).int16(7).int32(8)
             .int16(tag(44447)).int32(32).int16(tag(44445)).int32(0).int16(tag(44448)).int32(34).append(point).bytes,
         true, 0, 32},
        {"no trailer length means 2",
         ByteBuilder().byte('I').byte('I').int16(44).int16(tag(44447)).int32(32).int16(tag(44448)).int32(16)
             .append(point).bytes,
         true, 0, 32},
        {"trailer length 4 skips two bytes per record header",
         ByteBuilder().byte('I').byte('I').int16(44).int16(tag(44446)).int32(4).int16(tag(44447)).int32(32)
             .int16(tag(44448)).int32(22).append(longerHeaderPoint).bytes,
         true, 0, 32},
        {"record offset 40 behind six filler bytes",
         header(32, 0).bytes, true, 0, 32},
        {"I followed by M", ByteBuilder().byte('I').byte('M').int16(44).bytes, false, 83, 0},
        {"unknown mark", ByteBuilder().byte('X').byte('X').int16(44).bytes, false, 83, 0},
        {"format 42", ByteBuilder().byte('I').byte('I').int16(42).bytes, false, 83, 0},
        {"end tag while the data goes on",
         ByteBuilder().byte('I').byte('I').int16(44).int16(-1).int32(0).append(point).bytes, false, 83, 0},
        {"data ends before the record offset",
         ByteBuilder().byte('I').byte('I').int16(44).int16(tag(44447)).int32(32).bytes, false, 66, 32},
        {"no type", ByteBuilder().byte('I').byte('I').int16(44).int16(tag(44448)).int32(10).append(point).bytes,
         false, 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes blob = c.blob;
        // The case is recognised by the first words of its name. Renamed, it would stay a bare
        // 34-byte header with no record behind it and fail.
        if (std::string(c.name).rfind("record offset 40", 0) == 0) {
            // The offset entry is the last 6 bytes of the header, its tag at 28 and 29 and its
            // value from 30 on, low byte first. Changing that one byte turns 34 into 40, which is
            // 34 plus the six filler bytes.
            blob[30] = 40;
            blob.insert(blob.end(), 6, 0xFF);
            blob.insert(blob.end(), point.begin(), point.end());
        }
        MemoryInputStream in(blob, 5);
        tvfOBR100 codec;
        std::unique_ptr<tvtShape> shape = codec.readNewFrom(&in);
        EXPECT_EQ(shape != nullptr, c.ok) << codec.errorCode;
        EXPECT_EQ(codec.type(), c.type);
        // The 150 works as a marker: that case is judged by its null shape and its type 0, not by
        // the code.
        if (!c.ok && c.code != 150) {
            EXPECT_EQ(codec.errorCode, c.code);
        }
        if (shape != nullptr) {
            EXPECT_TRUE(shape->isEqual(tvtPoint(tvtCoordinate(1, 2))));
        }
    }
}

// Cuts each blob at every length from 0 to one byte short of whole, so the end of the data falls
// once inside every field of the header and the record.
TEST(tvfOBR100Test, EveryPrefixOfEveryValueIsRefusedCleanly)
{
    for (const Kind& kind : everyKind()) {
        const Bytes blob = encode(*kind.shape);
        for (std::size_t n = 0; n < blob.size(); ++n) {
            SCOPED_TRACE(std::string(kind.name) + " cut at " + std::to_string(n));
            // The stream gets its own copy of just n bytes, so the bytes beyond the cut are not
            // there to be read by mistake.
            MemoryInputStream in(Bytes(blob.begin(), blob.begin() + static_cast<long>(n)), 7);
            tvfOBR100 codec;
            // The target already has the right type, which leaves the cut as the only reason for a
            // refusal.
            std::unique_ptr<tvtShape> shape = tvCreateShape(kind.shape->type());
            EXPECT_FALSE(codec.readFrom(&in, *shape));
            EXPECT_TRUE(codec.errorCode == 66 || codec.errorCode == 83) << codec.errorCode;
        }
    }
}

// A codec without its stream or header reports 51. An empty polyline is turned down with 250
// before a byte goes out, and the stream stays open, whereas a successful write closes it.
TEST(tvfOBR100Test, WritingAndReadingWithoutStreamsOrShapeFail)
{
    tvfOBR100 codec;
    const tvtPoint point(tvtCoordinate(1, 2));
    EXPECT_FALSE(codec.write(point));
    EXPECT_EQ(codec.errorCode, 51);
    EXPECT_FALSE(codec.readHeader(nullptr));
    EXPECT_EQ(codec.errorCode, 51);
    tvtPoint shape;
    EXPECT_FALSE(codec.readShape(shape));
    EXPECT_EQ(codec.errorCode, 51);

    MemoryOutputStream out;
    codec.setOutputStream(&out);
    EXPECT_FALSE(codec.write(tvtPolyline()));
    EXPECT_EQ(codec.errorCode, 250);
    EXPECT_TRUE(out.sink.empty());
    EXPECT_FALSE(out.isClosed());
}

// The header is complete, but the stream is closed before the first read. A reader waiting for the
// record offset entry would never meet it, so the stream's error, 65, has to end the search.
TEST(tvfOBR100Test, AClosedStreamEndsTheHeaderInsteadOfLooping)
{
    MemoryInputStream in(header(32, 0).bytes);
    in.close();
    tvfOBR100 codec;
    EXPECT_FALSE(codec.readHeader(&in));
    EXPECT_EQ(codec.errorCode, 65);
}

// Reads the header alone and then fetches parts by index, without building the whole complex.
// readHeader has to come first, as it gives the codec its stream.
TEST(tvfOBR100Test, PartsOfAStoredComplexAreReadThroughTheCodec)
{
    const Bytes blob = encode(twoPoints());
    MemoryInputStream in(blob);
    tvfOBR100 codec;
    ASSERT_TRUE(codec.readHeader(&in));
    EXPECT_TRUE(codec.isCollection());
    EXPECT_EQ(codec.numParts(), 2u);
    EXPECT_EQ(codec.partType(1), 32);
    std::unique_ptr<tvtShape> second = codec.newPart(1);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isEqual(tvtPoint(tvtCoordinate(4, 2))));
    // Parts count from 0, so with two of them index 2 is the first one past the end: null and code
    // 52.
    EXPECT_EQ(codec.newPart(2), nullptr);
    EXPECT_EQ(codec.errorCode, 52);
}

} // namespace
