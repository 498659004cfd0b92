// The large-object input stream over the scripted CLI: values delivered in pieces read back in order
// whatever the read widths and seeks around the piece boundaries; NULL, empty and failing values.
#include "tvdDB2CLIInputStream.h"

#include <gtest/gtest.h>

#include <string>

#include "FakeCli.h"
#include "tvdConnection.h"
#include "tvdStatement.h"

using namespace db2cli;

namespace
{

// Feeds known bytes through a scripted fetch and reads them back through the stream, comparing the
// result with the source. The source formula has a second term that changes every 256 bytes: byte
// 1 is 131 and byte 257 is 130, so data shifted by a whole block does not compare equal. The
// fixture leaves a statement on a fetched row, a stream is built on that raw handle, and the
// statement is released once the stream has done its last read.
std::string pattern(std::size_t n)
{
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 131) ^ (i >> 8));
    return bytes;
}

class LobStreamTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(connection.connect("DB", "ann", "pw")); }

    // A fresh statement positioned on a row whose only column holds the value.
    SQLHSTMT rowWith(const FakeCli::Cell& value)
    {
        // The result is registered before the statement runs, under the same text. The returned
        // handle still belongs to the fixture's statement, so callers release the statement, not
        // the handle.
        fake.addResult("SELECT G", {{value}});
        EXPECT_TRUE(statement.allocate(connection));
        EXPECT_EQ(SQLExecDirect(statement.handle(), reinterpret_cast<const SQLCHAR*>("SELECT G"), SQL_NTS),
                  SQL_SUCCESS);
        EXPECT_EQ(SQLFetch(statement.handle()), SQL_SUCCESS);
        return statement.handle();
    }

    int pieces() const
    {
        int n = 0;
        for (const std::string& line : fake.journal())
            n += line.rfind("SQLGetData", 0) == 0 ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order, so the statement and the connection go while the
    // fake is still installed.
    FakeCli fake;
    ScopedApi installed{fake};
    tvdConnection connection;
    tvdStatement statement;
};

TEST_F(LobStreamTest, SmallValueComesInOnePiece)
{
    const std::string value = pattern(100);
    tvdDB2CLIInputStream stream(rowWith(value), 1);
    std::string back(100, '\0');
    std::int32_t n = 100;
    ASSERT_TRUE(stream.readBytes(back.data(), n));
    EXPECT_EQ(back, value);
    EXPECT_EQ(pieces(), 1);
    EXPECT_EQ(stream.totalLength(), 100);
    stream.readByte();
    EXPECT_EQ(stream.state(), 66);
}

TEST_F(LobStreamTest, ReadsCrossEveryPieceBoundaryInOrder)
{
    constexpr std::size_t piece = 30720;
    // The sizes end just before, on and just after the first boundary, and near the second: 30719,
    // 30720, 30721, 61437, 61445, then 70000.
    for (const std::size_t size : {piece - 1, piece, piece + 1, 2 * piece - 3, 2 * piece + 5, std::size_t{70000}}) {
        const std::string value = pattern(size);
        for (std::int32_t lead = 0; lead <= 8; ++lead) {
            SCOPED_TRACE("value of " + std::to_string(size) + " bytes, first read " + std::to_string(lead));
            tvdDB2CLIInputStream stream(rowWith(value), 1);
            std::string back(static_cast<std::size_t>(lead), '\0');
            std::int32_t n = lead;
            if (lead > 0) {
                ASSERT_TRUE(stream.readBytes(back.data(), n));
            }
            // Doubles straddle each boundary at a different offset for each lead.
            while (back.size() + 8 <= size) {
                // With a lead of 1, the double at 30713 takes seven bytes before 30720 and one
                // after; with leads 0 and 8 a double ends exactly there.
                const double d = stream.readDouble();
                ASSERT_EQ(stream.state(), 0) << "at " << back.size();
                back.append(reinterpret_cast<const char*>(&d), 8);
            }
            std::string tail(size - back.size(), '\0');
            n = static_cast<std::int32_t>(tail.size());
            if (n > 0) {
                ASSERT_TRUE(stream.readBytes(tail.data(), n));
            }
            back += tail;
            EXPECT_TRUE(back == value);
            stream.readByte();
            EXPECT_EQ(stream.state(), 66);
            statement.release();
        }
    }
}

TEST_F(LobStreamTest, SeeksAroundThePieceSizeLandOnTheirByte)
{
    const std::string value = pattern(70000);
    // Covers 8 bytes on either side of 30720.
    for (std::int64_t at = 30712; at <= 30728; ++at) {
        SCOPED_TRACE(at);
        tvdDB2CLIInputStream stream(rowWith(value), 1);
        ASSERT_TRUE(stream.seek(at));
        EXPECT_EQ(stream.readByte(), static_cast<unsigned char>(value[static_cast<std::size_t>(at)]));
        // Moves on to the third piece, which starts at 61440: for 30712 the remainder is 3, so the
        // target is 61443.
        ASSERT_TRUE(stream.seek(61440 + at % 7));
        EXPECT_EQ(stream.readByte(), static_cast<unsigned char>(value[static_cast<std::size_t>(61440 + at % 7)]));
        statement.release();
    }
}

TEST_F(LobStreamTest, NullEmptyAndFailingValuesEndTheRead)
{
    {
        tvdDB2CLIInputStream stream(rowWith(std::nullopt), 1);
        EXPECT_FALSE(stream.loadFirstPiece());
        EXPECT_TRUE(stream.isNull());
        EXPECT_EQ(stream.state(), 66);
        stream.readInt32();
        EXPECT_EQ(stream.state(), 66);
        statement.release();
    }
    {
        tvdDB2CLIInputStream stream(rowWith(std::string()), 1);
        // An empty value ends with the same state as NULL; isNull() tells them apart.
        stream.readByte();
        EXPECT_EQ(stream.state(), 66);
        EXPECT_FALSE(stream.isNull());
        statement.release();
    }
    {
        tvdDB2CLIInputStream stream(rowWith(pattern(10)), 1);
        // The number counts SQLGetData calls over the fake's whole life, so it depends on the
        // reads in the two blocks above.
        fake.answer("SQLGetData", 4, SQL_ERROR, "lost the row");
        stream.readByte();
        EXPECT_EQ(stream.state(), 200);
        EXPECT_EQ(std::string(stream.name().c_str()), "lost the row");
        stream.close();
        stream.readByte();
        // Closing replaces the earlier error state 200 with 65.
        EXPECT_EQ(stream.state(), 65);
    }
}

} // namespace
