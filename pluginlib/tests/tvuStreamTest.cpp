/*
 * Checks that binary streams carry numbers, coordinates and boxes through a buffer unchanged, in
 * either byte order and however the source cuts its data. Tests write through a
 * MemoryOutputStream, take the bytes from its sink after close, and compare them or read them back
 * through a MemoryInputStream. The data holds no types, dimensions or byte order, so the reading
 * side must repeat the writer's calls, dimension and swap setting. Closed, exhausted and failing
 * streams are checked for the value they return, the state they leave and the position they keep.
 * The free functions that work on a plain buffer and a cursor are held to the same layout.
 */
#include "tvuStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "MemoryStreams.h"

namespace {

// Runs the given writes on a new stream and returns the bytes they produce. The sink is read only
// after close, when buffered bytes have reached it too.
Bytes written(const std::function<void(tvuOutputStream&)>& write, bool swap)
{
    MemoryOutputStream out;
    // The swap is set before the first write, because it affects only what is written after it.
    if (swap)
        out.setSwap();
    write(out);
    out.close();
    return out.sink;
}

TEST(tvuStreamTest, SwapReversesEveryNumberBothWays)
{
    ASSERT_TRUE(tvIsLittleEndian()) << "the expected bytes below are those of a low-byte-first host";
    EXPECT_EQ(written([](tvuOutputStream& s) { s.writeInt32(1); }, true), (Bytes{0, 0, 0, 1}));
    EXPECT_EQ(written([](tvuOutputStream& s) { s.writeInt32(1); }, false), (Bytes{1, 0, 0, 0}));
    // A low-byte-first host holds 0x0102 as 02 01 in memory, so the swapped form is 01 02.
    EXPECT_EQ(written([](tvuOutputStream& s) { s.writeInt16(0x0102); }, true), (Bytes{1, 2}));

    for (bool swap : {false, true}) {
        SCOPED_TRACE(swap ? "swap" : "keep order");
        const Bytes data = written(
            [](tvuOutputStream& s) {
                // The unsigned values lie above the signed range of their size (65000 > 32767, 200
                // > 127), so an accidental sign extension would show up on reading.
                s.writeInt32(-123456);
                s.writeUInt32(0xDEADBEEF);
                s.writeInt16(-2);
                s.writeUInt16(65000);
                s.writeByte(200);
                s.writeDouble(2.5e-3);
            },
            swap);
        // 21 bytes: the numbers follow each other without padding or type marks.
        ASSERT_EQ(data.size(), 4u + 4u + 2u + 2u + 1u + 8u);
        MemoryInputStream in(data);
        if (swap)
            in.setSwap();
        EXPECT_EQ(in.readInt32(), -123456);
        EXPECT_EQ(in.readUInt32(), 0xDEADBEEFu);
        EXPECT_EQ(in.readInt16(), -2);
        EXPECT_EQ(in.readUInt16(), 65000);
        EXPECT_EQ(in.readByte(), 200);
        EXPECT_EQ(in.readDouble(), 2.5e-3);
        // Reading exactly up to the last byte leaves the state good; the end is reported only when
        // a read asks for more.
        EXPECT_EQ(in.state(), tvsGood);
    }
}

TEST(tvuStreamTest, SwapByNamedOrderFollowsTheHost)
{
    const Bytes lowFirst{0x78, 0x56, 0x34, 0x12};
    const Bytes highFirst{0x12, 0x34, 0x56, 0x78};
    MemoryInputStream low(lowFirst);
    // The argument names the order of the data, 1 for low byte first and 0 for high byte first,
    // whereas setSwap without an argument simply reverses. The same call therefore works on either
    // kind of host.
    low.setSwap(1);
    EXPECT_EQ(low.readInt32(), 0x12345678);
    MemoryInputStream high(highFirst);
    high.setSwap(0);
    EXPECT_EQ(high.readInt32(), 0x12345678);

    MemoryOutputStream out;
    out.setSwap(0);
    out.writeInt32(0x12345678);
    // The order can change in the middle of a stream: the four bytes already written stay high
    // byte first.
    out.setSwap(1);
    out.writeInt32(0x12345678);
    out.close();
    EXPECT_EQ(out.sink, (Bytes{0x12, 0x34, 0x56, 0x78, 0x78, 0x56, 0x34, 0x12}));
}

// Numbers that straddle the end of the buffer are read whole, whether the source fills the buffer or
// hands out small pieces.
TEST(tvuStreamTest, NumbersStraddlingTheBufferEndAreReadWhole)
{
    for (std::int32_t lead : {30716, 30717, 30719}) {
        // The filler is not zero, so a filler byte drawn into a number would spoil its value.
        Bytes data(static_cast<std::size_t>(lead), 0xAA);
        const Bytes tail = written(
            [](tvuOutputStream& s) {
                s.writeDouble(1234.5);
                s.writeInt32(77);
            },
            false);
        data.insert(data.end(), tail.begin(), tail.end());
        // With pieces of 3 bytes no number arrives whole: the double needs at least three
        // deliveries, which have to be joined.
        for (std::int32_t chunk : {tvuInputStream::defaultBufferSize, 1000, 3}) {
            SCOPED_TRACE(std::to_string(lead) + " leading bytes, pieces of " + std::to_string(chunk));
            MemoryInputStream in(data, chunk);
            ASSERT_TRUE(in.skip(lead));
            EXPECT_EQ(in.readDouble(), 1234.5);
            EXPECT_EQ(in.readInt32(), 77);
            // Eight bytes of double and four of integer follow the lead, so a lead of 30716 ends
            // at position 30728. Refills must not disturb this count.
            EXPECT_EQ(in.position(), lead + 12);
        }
    }
}

TEST(tvuStreamTest, ClosedAndExhaustedStreamsAnswerTheirMarks)
{
    MemoryInputStream closed(Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    closed.close();
    // On a closed stream only the signed 32-bit read answers -1; the other number reads answer 0.
    // These are ordinary values too, so a caller has to look at the state to tell them from data.
    EXPECT_EQ(closed.readInt32(), -1);
    EXPECT_EQ(closed.readUInt32(), 0u);
    EXPECT_EQ(closed.readInt16(), 0);
    EXPECT_EQ(closed.readUInt16(), 0);
    EXPECT_EQ(closed.readByte(), 0);
    EXPECT_EQ(closed.readDouble(), 0.0);
    EXPECT_EQ(closed.state(), tvsFileClosed);
    EXPECT_TRUE(closed.hasError());
    EXPECT_TRUE(closed.atEnd());
    tvtCoordinate c;
    EXPECT_FALSE(closed.readCoordinate(c, 2));
    EXPECT_FALSE(closed.seek(0));

    // At the end of the data the marks differ from those of a closed stream: each integer has all
    // its bits set, so a byte gives 255, and a double gives -1.0.
    MemoryInputStream empty(Bytes{});
    EXPECT_EQ(empty.readInt32(), -1);
    EXPECT_EQ(empty.readUInt32(), 0xFFFFFFFFu);
    EXPECT_EQ(empty.readInt16(), -1);
    EXPECT_EQ(empty.readUInt16(), 0xFFFF);
    EXPECT_EQ(empty.readByte(), 255);
    EXPECT_EQ(empty.readDouble(), -1.0);
    EXPECT_EQ(empty.state(), tvsEndOfFile);
    EXPECT_FALSE(empty.hasError()) << "the end of the data is not an error";
    EXPECT_TRUE(empty.atEnd());

    MemoryInputStream threeBytes(Bytes{1, 2, 3});
    EXPECT_EQ(threeBytes.readInt32(), -1) << "a number cut short by the end";
    EXPECT_EQ(threeBytes.readByte(), 1) << "the bytes that were there are still unread";
}

TEST(tvuStreamTest, SeekOnlyMovesForward)
{
    // The pattern repeats every 251 bytes, which divides neither the piece size of 5000 nor a
    // power of two, so a seek that is off by a whole piece meets a different value.
    Bytes data(100000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i % 251);
    MemoryInputStream in(data, 5000);
    ASSERT_TRUE(in.seek(10));
    EXPECT_EQ(in.position(), 10);
    EXPECT_TRUE(in.seek(10)) << "the current position";
    // A refused backward seek changes neither position nor state, so reading can go on from where
    // it was.
    EXPECT_FALSE(in.seek(9));
    EXPECT_EQ(in.position(), 10);
    EXPECT_EQ(in.state(), tvsGood);

    ASSERT_TRUE(in.seek(70000)) << "far beyond the buffer";
    EXPECT_EQ(in.readByte(), 70000 % 251);
    // The byte read moved the position to 70001, so 99 more bytes lead to 70100, where the pattern
    // gives 71.
    ASSERT_TRUE(in.skip(99));
    EXPECT_EQ(in.position(), 70100);
    EXPECT_EQ(in.readByte(), 70100 % 251);

    EXPECT_FALSE(in.seek(200000));
    EXPECT_EQ(in.state(), tvsEndOfFile);
}

TEST(tvuStreamTest, ReadBytesReportsAShortRead)
{
    MemoryInputStream in(Bytes{1, 2, 3, 4});
    unsigned char target[10] = {};
    // The count is the wish on entry and the result on return: ten bytes are asked for and four
    // exist.
    std::int32_t n = 10;
    EXPECT_FALSE(in.readBytes(target, n));
    EXPECT_EQ(n, 4);
    EXPECT_EQ(target[3], 4);

    Bytes big(70000, 9);
    // The last byte differs from the rest, so a read that stopped early or repeated a piece would
    // not compare equal.
    big.back() = 7;
    MemoryInputStream large(big, 4096);
    std::vector<unsigned char> all(big.size());
    n = static_cast<std::int32_t>(all.size());
    EXPECT_TRUE(large.readBytes(all.data(), n));
    EXPECT_EQ(all, big);
}

// A subclass whose open forgets to reset the counts still reads from position 0.
TEST(tvuStreamTest, FreshStreamStartsAtTheBeginning)
{
    MemoryInputStream first(Bytes{5, 0, 0, 0, 6}, tvuInputStream::defaultBufferSize, false);
    EXPECT_EQ(first.position(), -1) << "no data yet";
    EXPECT_EQ(first.readInt32(), 5);
    EXPECT_EQ(first.position(), 4);

    MemoryInputStream seeking(Bytes{5, 0, 0, 0, 6}, tvuInputStream::defaultBufferSize, false);
    ASSERT_TRUE(seeking.seek(4));
    EXPECT_EQ(seeking.readByte(), 6);

    MemoryInputStream skipping(Bytes{5, 0, 0, 0, 6}, tvuInputStream::defaultBufferSize, false);
    // Counted from -1 the skip would end on byte 3, which is 0; counted from the first byte it
    // ends on the 6.
    ASSERT_TRUE(skipping.skip(4)) << "skips from the first byte, not from the -1 of no data yet";
    EXPECT_EQ(skipping.position(), 4);
    EXPECT_EQ(skipping.readByte(), 6);
}

TEST(tvuStreamTest, CoordinatesAndBoxesKeepTheirDimension)
{
    const tvtBoundingBox box3(tvtCoordinate(1, 2, 3), tvtCoordinate(4, 5, 6));
    const tvtBoundingBox box2(tvtCoordinate(-1, -2), tvtCoordinate(7, 8));
    const Bytes data = written(
        [&](tvuOutputStream& s) {
            s.writeBoundingBox(box3, 3);
            s.writeBoundingBox(box2, 2);
            // The point has a z of 11, but dimension 2 leaves it out of the stream.
            s.writeCoordinate(tvtCoordinate(9, 10, 11), 2);
        },
        true);
    EXPECT_EQ(data.size(), 6u * 8 + 4u * 8 + 2u * 8) << "dimension 2 writes no z";

    MemoryInputStream in(data);
    in.setSwap();
    tvtBoundingBox read3;
    tvtBoundingBox read2;
    tvtCoordinate point;
    // The sizes above leave no room for a stored dimension, so each read has to name the one used
    // for writing. A wrong one would shift everything that follows.
    ASSERT_TRUE(in.readBoundingBox(read3, 3));
    ASSERT_TRUE(in.readBoundingBox(read2, 2));
    ASSERT_TRUE(in.readCoordinate(point, 2));
    EXPECT_TRUE(read3 == box3);
    EXPECT_TRUE(read3.hasZ());
    EXPECT_TRUE(read2 == box2);
    EXPECT_FALSE(read2.hasZ());
    EXPECT_FALSE(point.hasZ());
    EXPECT_EQ(point.y(), 10);
    EXPECT_FALSE(in.readCoordinate(point, 2)) << "at the end";
}

TEST(tvuStreamTest, OutputFlushesWhenFullAndDropsWhatAFailedFlushCannotTake)
{
    MemoryOutputStream out;
    Bytes big(100000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<unsigned char>(i * 7);
    EXPECT_TRUE(out.write(big.data(), static_cast<std::int32_t>(big.size())));
    EXPECT_EQ(out.position(), 100000);
    EXPECT_TRUE(out.write("ab"));
    EXPECT_TRUE(out.write(tvtString("cd")));
    // A null text is accepted and adds nothing, which is why the sink ends up with 100000 + 2 + 2
    // bytes.
    EXPECT_TRUE(out.write(static_cast<const char*>(nullptr)));
    out.close();
    ASSERT_EQ(out.sink.size(), 100004u);
    EXPECT_TRUE(std::equal(big.begin(), big.end(), out.sink.begin()));
    EXPECT_EQ(out.sink.back(), 'd');

    MemoryOutputStream failing;
    // Two bytes stay free, too few for the four of an integer, so the next write depends on a
    // flush.
    Bytes almostFull(tvuOutputStream::defaultBufferSize - 2, 1);
    ASSERT_TRUE(failing.write(almostFull.data(), static_cast<std::int32_t>(almostFull.size())));
    failing.failFlush = true;
    EXPECT_FALSE(failing.writeInt32(5)) << "does not fit, and the flush fails";
    // The refused integer is dropped whole: the position shows that not even the two bytes that
    // would have fitted were taken.
    EXPECT_EQ(failing.position(), tvuOutputStream::defaultBufferSize - 2);
    EXPECT_TRUE(failing.hasError());

    MemoryOutputStream closed;
    closed.close();
    EXPECT_FALSE(closed.writeDouble(1.0));
    EXPECT_FALSE(closed.write("x"));
    EXPECT_EQ(closed.state(), tvsFileClosed);
    EXPECT_EQ(closed.position(), 0);
}

TEST(tvuStreamTest, ByteOrderHelpersMoveTheCursor)
{
    unsigned char buffer[64] = {};
    unsigned char* cursor = buffer;
    tvPutDouble(1.0, cursor, 1);
    EXPECT_EQ(cursor, buffer + 8);
    const double one = 1.0;
    EXPECT_EQ(std::memcmp(buffer, &one, 8), 0) << "order 1 on a low-byte-first host: bytes as in memory";
    tvPutDouble(1.0, cursor, 0);
    // High byte first, 1.0 starts with 3F F0; the first eight bytes of the buffer hold the same
    // number the other way round.
    EXPECT_EQ(buffer[8], 0x3F);
    EXPECT_EQ(buffer[9], 0xF0);
    tvPutInt32(0x01020304, cursor, 0);
    tvPutInt16(-2, cursor, 1);
    tvPutByte(9, cursor, 0);
    // Each call moves the cursor by the size of its type: 8 + 8 + 4 + 2 + 1 = 23.
    EXPECT_EQ(cursor, buffer + 23);
    EXPECT_EQ(buffer[16], 1);
    EXPECT_EQ(buffer[19], 4);

    const unsigned char* in = buffer;
    double d = 0;
    std::int32_t i32 = 0;
    std::int16_t i16 = 0;
    std::uint8_t byte = 0;
    tvGetDouble(d, in, 1);
    EXPECT_EQ(d, 1.0);
    tvGetDouble(d, in, 0);
    EXPECT_EQ(d, 1.0);
    tvGetInt32(i32, in, 0);
    tvGetInt16(i16, in, 1);
    // The byte was put with order 0 and is read with order 1: a single byte has no order.
    tvGetByte(byte, in, 1);
    EXPECT_EQ(i32, 0x01020304);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(byte, 9);
    EXPECT_EQ(in, buffer + 23);
}

TEST(tvuStreamTest, CoordinateAndBoxHelpersUseTheDimension)
{
    unsigned char buffer[128] = {};
    unsigned char* cursor = buffer;
    const tvtBoundingBox box(tvtCoordinate(1, 2, 3), tvtCoordinate(4, 5, 6));
    tvWriteBoundingBox(box, cursor, 0, 3);
    tvWriteCoordinate(tvtCoordinate(7, 8, 9), cursor, 0, 2);
    EXPECT_EQ(cursor, buffer + 64);

    const unsigned char* in = buffer;
    tvtBoundingBox readBox;
    // The point starts with a z, so the two-dimensional read has to take it away and not merely
    // leave it unset.
    tvtCoordinate point(0, 0, 1);
    tvReadBoundingBox(readBox, in, 0, 3);
    tvReadCoordinate(point, in, 0, 2);
    EXPECT_TRUE(readBox == box);
    EXPECT_EQ(readBox.maxZ(), 6);
    EXPECT_FALSE(point.hasZ());
    EXPECT_EQ(point.x(), 7);
    EXPECT_EQ(in, buffer + 64);
}

// Blocks of coordinates give the bytes that coordinates written one by one give, across buffer ends and
// in both orders, and read back whole from a source that hands out a few bytes at a time.
TEST(tvuStreamTest, CoordinateBlocksAreTheBytesOfSingleCoordinates)
{
    std::vector<tvtCoordinate> many;
    for (int i = 0; i < 5000; ++i)
        many.emplace_back(i * 0.5, -i * 1.25, i * 3.0);
    for (bool swap : {false, true}) {
        for (int d : {2, 3}) {
            SCOPED_TRACE(d);
            const Bytes single = written(
                [&](tvuOutputStream& s) {
                    for (const tvtCoordinate& c : many)
                        s.writeCoordinate(c, d);
                },
                swap);
            const Bytes block = written(
                [&](tvuOutputStream& s) { EXPECT_TRUE(s.writeCoordinates(many.data(), many.size(), d)); },
                swap);
            EXPECT_EQ(block, single);
            // A piece of 7 bytes is shorter than a double, so each ordinate has to be put together
            // from at least two pieces.
            MemoryInputStream in(block, 7);
            if (swap)
                in.setSwap();
            // The vector has its full size beforehand, as readCoordinates fills the elements
            // behind the pointer and cannot add any.
            std::vector<tvtCoordinate> back(many.size());
            ASSERT_TRUE(in.readCoordinates(back.data(), back.size(), d));
            EXPECT_EQ(back.back().y(), many.back().y());
            EXPECT_EQ(back.back().hasZ(), d == 3);
            EXPECT_EQ(back.back().z(), d == 3 ? many.back().z() : 0.0);
            tvtCoordinate beyond;
            EXPECT_FALSE(in.readCoordinates(&beyond, 1, d));
            EXPECT_EQ(in.state(), tvsEndOfFile);
        }
    }
    MemoryOutputStream closed;
    closed.close();
    EXPECT_FALSE(closed.writeCoordinates(many.data(), 1, 2));
    EXPECT_EQ(closed.state(), tvsFileClosed);
    MemoryOutputStream failing;
    failing.failFlush = true;
    // 5000 pairs are 80000 bytes, enough to need a flush during the write, and so the failure
    // shows up in this call already.
    EXPECT_FALSE(failing.writeCoordinates(many.data(), many.size(), 2));
    EXPECT_EQ(failing.state(), tvsIOError);
}

} // namespace
