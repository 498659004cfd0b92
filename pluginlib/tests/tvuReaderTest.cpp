/*
 * Checks how a text reader cuts a text held in memory into tokens, lines, numbers and coordinates,
 * and which state it is in afterwards. Calls on one reader depend on each other: each starts where
 * the previous one stopped, so the tests consume delimiters and line ends explicitly and compare
 * the state as well as the value. Long texts force a refill of the buffer in the middle of an
 * item. Two small subclasses of tvuReader supply their own fill, which shows what the base class
 * does with a source that leaves its counts alone or fails.
 */
#include "tvuReader.h"
#include "CommaLocale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects lines until readLine answers false. A last line without a line end still counts, while
// an empty text gives no line at all.
std::vector<std::string> lines(const std::string& text)
{
    tvuArrayReader reader(text.c_str(), static_cast<std::int64_t>(text.size()));
    std::vector<std::string> result;
    tvtString line;
    // The return value ends the loop, not an empty line: "a\n\nb" has to deliver the empty string
    // between "a" and "b".
    while (reader.readLine(line))
        result.emplace_back(line.c_str());
    return result;
}

TEST(tvuReaderTest, TokensStopAtDelimitersThatStayUnread)
{
    // The text sits in a named variable that outlives the reader, so nothing here depends on
    // whether the reader copies it.
    const tvtString readerText("a,b(c)");
    tvuArrayReader reader(readerText);
    EXPECT_STREQ(reader.nextToken().c_str(), "a");
    // nextToken stops in front of the comma, so get has to take it before the next token is read.
    EXPECT_EQ(reader.get(), ',');
    EXPECT_STREQ(reader.nextToken().c_str(), "b");
    EXPECT_EQ(reader.get(), '(');
    EXPECT_STREQ(reader.nextToken().c_str(), "c");
    EXPECT_EQ(reader.peek(), ')');

    const tvtString crlfText("  word\r\nnext");
    tvuArrayReader crlf(crlfText);
    EXPECT_STREQ(crlf.nextToken().c_str(), "word") << "the carriage return of a CR LF is dropped";
    EXPECT_STREQ(crlf.nextToken().c_str(), "next");
    EXPECT_EQ(crlf.state(), tvsEndOfFile) << "the text ended right behind the token";
    // The old content shows that a failed nextToken empties its argument instead of leaving the
    // previous token in it.
    tvtString token("stale");
    EXPECT_FALSE(crlf.nextToken(token));
    EXPECT_STREQ(token.c_str(), "");

    const tvtString ownText("x;y z");
    tvuArrayReader own(ownText);
    own.setDelimiters(";");
    // With no separators a blank is an ordinary character, so "y z" stays one token; only the
    // semicolon still ends one.
    own.setSeparators("");
    EXPECT_STREQ(own.nextToken().c_str(), "x");
    own.get();
    EXPECT_STREQ(own.nextToken().c_str(), "y z");
}

TEST(tvuReaderTest, EveryLineEndFormEndsOneLine)
{
    const std::vector<std::string> ab{"a", "b"};
    EXPECT_EQ(lines("a\nb"), ab);
    EXPECT_EQ(lines("a\r\nb"), ab);
    EXPECT_EQ(lines("a\rb"), ab);
    // LF CR is one line end as well. Taken as two it would put an empty line between "a" and "b".
    EXPECT_EQ(lines("a\n\rb"), ab);
    EXPECT_EQ(lines("a\nb\n"), ab) << "a final line end gives no further line";
    EXPECT_EQ(lines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    // Two equal characters never pair up: the two CRs are two line ends with an empty line between
    // them, and the closing CR LF adds nothing.
    EXPECT_EQ(lines("a\r\rb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(lines(""), std::vector<std::string>{});

    // skipLine must swallow both characters of a pair. If it took only the first, get would return
    // the second one instead of 'b'.
    for (const char* text : {"a\nb\nc", "a\r\nb\r\nc", "a\rb\rc", "a\n\rb\n\rc"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        const tvtString readerText(text);
        tvuArrayReader reader(readerText);
        EXPECT_TRUE(reader.skipLine());
        EXPECT_EQ(reader.get(), 'b');
        EXPECT_TRUE(reader.skipLine());
        EXPECT_EQ(reader.get(), 'c');
    }
}

// The line end, or a number, may be cut by the end of the reader's buffer.
TEST(tvuReaderTest, TextStraddlingTheBufferEndIsReadWhole)
{
    const std::size_t bufferEnd = tvuReader::defaultBufferSize;
    // The CR becomes the last character that fits in the first buffer load and the LF the first of
    // the next. A reader that forgot the CR at the refill would report a fourth, empty line.
    std::string text(bufferEnd - 1, 'x');
    text += "\r\n123456.75 -98765\r\nlast";
    const std::vector<std::string> all = lines(text);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1], "123456.75 -98765");
    EXPECT_EQ(all[2], "last");

    // "123456.75" has nine characters, so cuts 1 to 8 split it at each inner place: cut 1 leaves
    // only "1" before the buffer end, cut 8 leaves "123456.7".
    for (std::size_t cut = 1; cut < 9; ++cut) {
        SCOPED_TRACE(cut);
        std::string numbers(bufferEnd - cut, ' ');
        numbers += "123456.75 -98765";
        tvuArrayReader reader(numbers.c_str(), static_cast<std::int64_t>(numbers.size()));
        EXPECT_EQ(reader.readDouble(), 123456.75);
        EXPECT_EQ(reader.readInt(), -98765);
    }
}

TEST(tvuReaderTest, IntegersKeepTheLastNumberOfTheText)
{
    struct Case {
        const char* text;
        std::int32_t value;
        int state;
    };
    // A number that ends with the text is valid and leaves tvsEndOfFile, so that state alone does
    // not mean that nothing was read. 4294967297 is 2^32 + 1 and keeps its low 32 bits, which
    // gives 1. Blanks alone end in tvsEndOfFile, but a lone sign is a type mismatch.
    const Case cases[] = {
        {"12 ", 12, tvsGood},
        {"12", 12, tvsEndOfFile},
        {"  -7,", -7, tvsGood},
        {"+5)", 5, tvsGood},
        {"4294967297 ", 1, tvsGood},
        {"x", 0, tvsTypeMismatch},
        {"- 3", 0, tvsTypeMismatch},
        {"-", 0, tvsTypeMismatch},
        {"   ", 0, tvsEndOfFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        const tvtString readerText(c.text);
        tvuArrayReader reader(readerText);
        EXPECT_EQ(reader.readInt(), c.value);
        EXPECT_EQ(reader.state(), c.state);
    }

    const tvtString unsignedReaderText("+7 -5 4000000000");
    tvuArrayReader unsignedReader(unsignedReaderText);
    EXPECT_EQ(unsignedReader.readUnsigned(), 7u);
    EXPECT_EQ(unsignedReader.readUnsigned(), 0u);
    EXPECT_EQ(unsignedReader.state(), tvsTypeMismatch);
    // As the refused "-5" is not consumed, this reader does not get to 4000000000; that value is
    // read from a text of its own below.
    EXPECT_EQ(unsignedReader.peek(), '-') << "the minus sign stays unread";

    const tvtString lastText("4000000000");
    tvuArrayReader last(lastText);
    // The value is above 2147483647, the largest signed 32-bit number, so it must not pass through
    // a signed one on the way.
    EXPECT_EQ(last.readUnsigned(), 4000000000u);
    EXPECT_FALSE(last.hasError());
}

TEST(tvuReaderTest, DoublesAreReadWhateverTheLocale)
{
    // A host that takes its locale from the environment must not turn "1.5" into 1.
    CommaLocale comma;
    struct Case {
        const char* text;
        double value;
        int state;
    };
    // At least one digit is needed, before or behind the point: ".5" is a number, "." is not. An
    // exponent may be written with e or E, as in 3.5e2 = 350.
    const Case cases[] = {
        {"12", 12.0, tvsEndOfFile},
        {"1.5 ", 1.5, tvsGood},
        {"-0.25,", -0.25, tvsGood},
        {"+3.5e2)", 350.0, tvsGood},
        {"6E-1 ", 0.6, tvsGood},
        {".5 ", 0.5, tvsGood},
        {"x", 0.0, tvsTypeMismatch},
        {". ", 0.0, tvsTypeMismatch},
        {"-e", 0.0, tvsTypeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        const tvtString readerText(c.text);
        tvuArrayReader reader(readerText);
        EXPECT_DOUBLE_EQ(reader.readDouble(), c.value);
        EXPECT_EQ(reader.state(), c.state);
    }
    comma.restore();
    // A missing locale neither fails nor skips the test, so a pass on such a host says nothing
    // about decimal commas.
    if (!comma.available())
        GTEST_LOG_(INFO) << "de_DE.UTF-8 is not installed: the locale case ran in the C locale only";
}

TEST(tvuReaderTest, OverlongNumbersAreRefused)
{
    // One hundred digits are still accepted and 101 are refused; the two texts below differ by
    // that one digit.
    const std::string hundred(100, '1');
    const tvtString fitsText((hundred + " ").c_str());
    tvuArrayReader fits(fitsText);
    EXPECT_DOUBLE_EQ(fits.readDouble(), 1.1111111111111111e99);
    EXPECT_EQ(fits.state(), tvsGood);

    const std::string tooLong = hundred + "1 7";
    const tvtString refusedText(tooLong.c_str());
    tvuArrayReader refused(refusedText);
    EXPECT_EQ(refused.readDouble(), 0.0);
    EXPECT_EQ(refused.state(), tvsTypeMismatch);
    EXPECT_EQ(refused.peek(), ' ') << "the whole number was passed over";

    // The text ends right behind its 101 digits, yet the state is tvsTypeMismatch and not
    // tvsEndOfFile: the refusal takes precedence.
    const tvtString hexText((hundred + "f").c_str());
    tvuArrayReader hex(hexText);
    EXPECT_EQ(hex.readHexUnsigned(), 0u);
    EXPECT_EQ(hex.state(), tvsTypeMismatch);
}

TEST(tvuReaderTest, HexadecimalNumbers)
{
    // The sign stands before the digits and applies to the whole value: -1A is -(16 + 10) = -26.
    // FFFFFFFF needs the unsigned call to come back as it is.
    const tvtString readerText("ff -1A +10 FFFFFFFF g");
    tvuArrayReader reader(readerText);
    EXPECT_EQ(reader.readHex(), 255);
    EXPECT_EQ(reader.readHex(), -26);
    EXPECT_EQ(reader.readHex(), 16);
    EXPECT_EQ(reader.readHexUnsigned(), 0xFFFFFFFFu);
    EXPECT_EQ(reader.readHex(), 0);
    EXPECT_EQ(reader.state(), tvsTypeMismatch);

    const tvtString unsignedReaderText("-1");
    tvuArrayReader unsignedReader(unsignedReaderText);
    EXPECT_EQ(unsignedReader.readHexUnsigned(), 0u);
    EXPECT_EQ(unsignedReader.state(), tvsTypeMismatch);

    const tvtString atEndText("7f");
    tvuArrayReader atEnd(atEndText);
    EXPECT_EQ(atEnd.readHex(), 127);
    EXPECT_EQ(atEnd.state(), tvsEndOfFile);
}

TEST(tvuReaderTest, CoordinatesTakeZWhenANumberFollows)
{
    const tvtString readerText("1 2 3\n4.5 -6, 7 8)");
    tvuArrayReader reader(readerText);
    // One coordinate is reused for the three reads, so a read without z must also remove the z = 3
    // left by the first.
    tvtCoordinate c;
    ASSERT_TRUE(reader.readCoordinate(c));
    EXPECT_TRUE(c.hasZ());
    EXPECT_EQ(c.z(), 3);
    ASSERT_TRUE(reader.readCoordinate(c));
    EXPECT_FALSE(c.hasZ());
    EXPECT_EQ(c.x(), 4.5);
    EXPECT_EQ(c.y(), -6);
    EXPECT_EQ(reader.get(), ',');
    ASSERT_TRUE(reader.readCoordinate(c));
    EXPECT_FALSE(c.hasZ());
    EXPECT_EQ(reader.peek(), ')');
}

TEST(tvuReaderTest, ClosedReaderReadsNothing)
{
    const tvtString readerText("text");
    tvuArrayReader reader(readerText);
    reader.close();
    tvtString out("stale");
    EXPECT_FALSE(reader.nextToken(out));
    EXPECT_STREQ(out.c_str(), "");
    EXPECT_EQ(reader.state(), tvsFileClosed);
    EXPECT_FALSE(reader.readLine(out));
    EXPECT_EQ(reader.get(), '\0');
    EXPECT_FALSE(reader.skip(1));
    // A closed reader is at its end and in error at once, so a loop that runs until atEnd stops
    // here too.
    EXPECT_TRUE(reader.atEnd());
    EXPECT_TRUE(reader.hasError());

    EXPECT_FALSE(reader.set(nullptr, 3));
    // set opens a closed reader again; the null text before it was refused.
    ASSERT_TRUE(reader.set("again", 5));
    EXPECT_STREQ(reader.nextToken().c_str(), "again");
}

TEST(tvuReaderTest, PositionsMoveOnlyForward)
{
    std::string text(150000, 'a');
    text[140000] = 'b';
    tvuArrayReader reader(text.c_str(), static_cast<std::int64_t>(text.size()));
    EXPECT_EQ(reader.position(), 0);
    ASSERT_TRUE(reader.seek(140000));
    EXPECT_EQ(reader.get(), 'b');
    EXPECT_FALSE(reader.seek(5));
    EXPECT_EQ(reader.position(), 140001);
    ASSERT_TRUE(reader.skip(9));
    EXPECT_EQ(reader.position(), 140010);

    char bytes[20000];
    // The count goes in as the space available and comes back as the bytes delivered: 150000 -
    // 140010 = 9990.
    std::int32_t n = sizeof bytes;
    EXPECT_FALSE(reader.readBytes(bytes, n));
    EXPECT_EQ(n, 9990);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.hasError());

    const tvtString delimitedText("  skip this,rest");
    tvuArrayReader delimited(delimitedText);
    EXPECT_TRUE(delimited.skipToDelimiter());
    EXPECT_EQ(delimited.get(), ' ');
    // The comma proves that the first call passed over the leading blanks and "skip". Had it
    // stopped at the first blank, a second blank would come next.
    EXPECT_TRUE(delimited.skipToDelimiter());
    EXPECT_EQ(delimited.get(), ',');
}

// A reader whose open forgets to reset the counts: the base still starts at the first character.
class UnresetReader : public tvuReader {
public:
    explicit UnresetReader(const char* text) : text_(text) { closed_ = false; }
    bool fill() override
    {
        // The start moves on by the previous load before the count is cleared. On the first fill
        // this is right only if the base class begins with a count of 0.
        start_ += count_;
        offset_ = 0;
        count_ = 0;
        if (start_ >= static_cast<std::int64_t>(text_.size())) {
            state_ = tvsEndOfFile;
            return false;
        }
        // The whole rest is copied in one go, so the text must fit in the buffer.
        count_ = static_cast<std::int32_t>(text_.size() - static_cast<std::size_t>(start_));
        text_.copy(buffer_.get(), static_cast<std::size_t>(count_), static_cast<std::size_t>(start_));
        state_ = tvsGood;
        return true;
    }
    bool close() override { return closed_ = true; }

private:
    std::string text_;
};

TEST(tvuReaderTest, FreshReaderCountsFromTheFirstCharacter)
{
    UnresetReader skipping("abcdef");
    // skip is the first call, so it has to cause the first fill itself and count from 'a'.
    ASSERT_TRUE(skipping.skip(2));
    EXPECT_EQ(skipping.get(), 'c');
    EXPECT_EQ(skipping.position(), 3);

    UnresetReader reading("xyz");
    EXPECT_STREQ(reading.nextToken().c_str(), "xyz");
}

// What a file reader built on tvuReader needs: its own source and a message text with its code.
class FailingReader : public tvuReader {
public:
    FailingReader()
    {
        closed_ = false;
        resetPosition();
    }
    bool fill() override
    {
        setState(tvsIOError, "disk gone");
        return false;
    }
    bool close() override { return closed_ = true; }
};

TEST(tvuReaderTest, SubclassesReportTheirOwnFailures)
{
    FailingReader reader;
    EXPECT_EQ(reader.peek(), '\0');
    EXPECT_EQ(reader.state(), tvsIOError);
    EXPECT_STREQ(reader.message().c_str(), "disk gone");
    EXPECT_TRUE(reader.hasError());
    // A failed source is not at its end, so a loop that tests only atEnd would not stop on such an
    // error.
    EXPECT_FALSE(reader.atEnd());
    tvtString line;
    EXPECT_FALSE(reader.readLine(line));
}

} // namespace
