// The byte-array output stream: growth by its rule, a kept array across values, data in order.
#include "tvuArrayOutputStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Gives 3, 10, 17 and so on modulo 256. As 7 is odd, the values repeat only after 256 bytes, so a
// block that lands a few bytes off shows in the comparison.
std::vector<unsigned char> pattern(std::size_t n)
{
    std::vector<unsigned char> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    return bytes;
}

TEST(tvuArrayOutputStreamTest, GrowsByDoublingOrToTwiceWhatWaits)
{
    struct Case {
        std::size_t written;
        std::int32_t capacity;
    };
    // 2048 bytes just fit the first array. 3000 fit after one doubling to 4096. 5000 would not, so
    // the array becomes twice 5000.
    for (const Case& c : {Case{100, 2048}, Case{2048, 2048}, Case{3000, 4096}, Case{5000, 10000}}) {
        SCOPED_TRACE(c.written);
        tvuArrayOutputStream stream;
        const auto bytes = pattern(c.written);
        ASSERT_TRUE(stream.write(bytes.data(), static_cast<std::int32_t>(bytes.size())));
        const unsigned char* data = stream.data();
        EXPECT_EQ(stream.capacity, c.capacity);
        EXPECT_EQ(stream.position(), static_cast<std::int64_t>(c.written));
        EXPECT_EQ(std::vector<unsigned char>(data, data + c.written), bytes);
    }
}

TEST(tvuArrayOutputStreamTest, ValuesLargerThanTheBufferArriveWholeAndResetKeepsTheArray)
{
    tvuArrayOutputStream stream;
    const auto bytes = pattern(70000);
    ASSERT_TRUE(stream.write(bytes.data(), static_cast<std::int32_t>(bytes.size())));
    ASSERT_TRUE(stream.close());
    // Closing refuses further writes with state 65, yet the bytes already stored stay readable
    // through data().
    EXPECT_FALSE(stream.writeByte(1));
    EXPECT_EQ(stream.state(), 65);
    const unsigned char* data = stream.data();
    EXPECT_EQ(std::vector<unsigned char>(data, data + bytes.size()), bytes);
    const std::int32_t grown = stream.capacity;
    EXPECT_GE(grown, 70000);

    EXPECT_TRUE(stream.reset());
    EXPECT_EQ(stream.position(), 0);
    EXPECT_EQ(stream.state(), 0);
    ASSERT_TRUE(stream.writeInt32(0x01020304));
    // The same address and capacity show that reset reused the array. New values therefore
    // overwrite the old ones from the start, and a caller must be done with the earlier bytes
    // before resetting.
    EXPECT_EQ(stream.data(), data);
    EXPECT_EQ(stream.capacity, grown);
    EXPECT_EQ(stream.position(), 4);
}

} // namespace
