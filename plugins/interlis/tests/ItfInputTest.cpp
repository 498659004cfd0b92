#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ItfInput.h"

namespace {

struct Word {
    std::string text;
    bool startsLine = false;
    std::uint64_t line = 0;
    bool operator==(const Word&) const = default;
};

std::vector<Word> wordsOf(ItfInput& input)
{
    std::vector<Word> words;
    std::string_view word;
    while (input.readable() && input.readWord(word))
        words.push_back({std::string(word), input.wordStartsLine(), input.wordLine()});
    return words;
}

} // namespace

// Whatever the size of the buffer a file is read through, the words and their line starts are those of
// the same text in memory, and so are the numbers of the lines they stand on: also where a word, or a
// carriage return and its line feed, runs over the end of a buffer.
TEST(ItfInputTest, WordsAreTheSameWhereverTheBufferEnds)
{
    const std::string text = "SCNT\r\nfirst  line\r\n////\nOBJE 17 600000.125 200000.5\r\nSTPT 1 2\rLIPT 3 4\r\n"
                             "  ELIN \r\n\r\nETAB x";
    ItfInput memory;
    memory.openText(text);
    const std::vector<Word> expected = wordsOf(memory);
    ASSERT_EQ(expected.size(), 17u);
    EXPECT_EQ(expected[1], (Word{"first", true, 2}));
    EXPECT_EQ(expected[2], (Word{"line", false, 2}));
    EXPECT_EQ(expected[4], (Word{"OBJE", true, 4})) << "a line feed alone ends a line";
    EXPECT_EQ(expected[11], (Word{"LIPT", true, 6})) << "a lone carriage return ends a line";
    EXPECT_EQ(expected[14], (Word{"ELIN", true, 7}));
    EXPECT_EQ(expected[15], (Word{"ETAB", true, 9})) << "an empty line counts";

    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "itf_input_words.itf";
    std::ofstream(file, std::ios::binary) << text;
    for (std::size_t size = 1; size <= text.size() + 1; ++size) {
        SCOPED_TRACE(size);
        ItfInput input(size);
        ASSERT_TRUE(input.openFile(file.c_str()));
        EXPECT_EQ(wordsOf(input), expected);
    }
    std::filesystem::remove(file);
}

// Read with their numbers, the words and their lines are the same as read plainly, wherever the buffer
// ends; a word said to be a number has the value the general parser gives it, and with a buffer that
// holds the text every plain decimal is one.
TEST(ItfInputTest, NumbersAreReadWithTheirWords)
{
    struct Case {
        const char* word;
        bool number;
    } cases[] = {
        {"600000.125", true}, {"-0.5", true}, {"+3", true}, {"0", true}, {".25", true}, {"-.5", true},
        {"123456789012345", true}, {"12345678901.2345", true}, {"0.00000000000001", true}, {"007", true},
        {"0.000000000000001", false},
        {"1234567890123456", false}, {"12.", false}, {".", false}, {"-", false}, {"+", false}, {"1.2.3", false},
        {"1e5", false}, {"5x", false}, {"0x10", false}, {"--1", false}, {"1-", false}, {"LIPT", false},
        {"\\", false}, {"@", false}, {"1\t2", false}, {"\xe9" "5", false},
    };
    std::string text = "STPT";
    for (const Case& c : cases)
        text += std::string(" ") + c.word + (text.size() % 3 == 0 ? "\r\n" : " ");
    text += "600123.250";

    ItfInput memory;
    memory.openText(text);
    const std::vector<Word> expected = wordsOf(memory);
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "itf_input_numbers.itf";
    std::ofstream(file, std::ios::binary) << text;
    for (std::size_t size = 1; size <= text.size() + 1; ++size) {
        SCOPED_TRACE(size);
        ItfInput input(size);
        ASSERT_TRUE(input.openFile(file.c_str()));
        std::string_view word;
        std::size_t i = 0;
        double value = 0.0;
        bool number = false;
        for (; input.readWord(word, value, number); ++i) {
            ASSERT_LT(i, expected.size());
            EXPECT_EQ((Word{std::string(word), input.wordStartsLine(), input.wordLine()}), expected[i]);
            if (i >= 1 && i <= std::size(cases) && size > text.size()) {
                EXPECT_EQ(number, cases[i - 1].number) << word;
            }
            if (!number)
                continue;
            const char* first = word.data() + (word.front() == '+' ? 1 : 0);
            double general = 0.0;
            ASSERT_EQ(std::from_chars(first, word.data() + word.size(), general).ptr, word.data() + word.size());
            EXPECT_EQ(value, general) << word;
        }
        EXPECT_EQ(i, expected.size());
    }
    std::filesystem::remove(file);
}

// Read as pairs where the input allows and word by word where it does not, a text gives the words of the
// plain reading, wherever the buffer ends: a pair is two plain decimals of more than one byte and the word
// after them, all in the buffer, or nothing at all is taken.
TEST(ItfInputTest, NumberPairsAreTheWordsReadOneByOne)
{
    const std::string text = "STPT 1.5 2.25 LIPT 3 4.5\r\nLIPT 600000.125 -200000.5 LIPT 5.5\n6.5\rELIN 1e5 20.0 X "
                             "12.5 @ Y 10 11 Z 1234567890123456 1.0 W -7.25 +8.5\r\n\r\n  ELIN ENDE";
    ItfInput memory;
    memory.openText(text);
    const std::vector<Word> expected = wordsOf(memory);
    const auto numberOf = [](const std::string& word) {
        double value = 0.0;
        const char* first = word.data() + (word.front() == '+' ? 1 : 0);
        std::from_chars(first, word.data() + word.size(), value);
        return value;
    };
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "itf_input_pairs.itf";
    std::ofstream(file, std::ios::binary) << text;
    for (std::size_t size = 1; size <= text.size() + 1; ++size) {
        SCOPED_TRACE(size);
        ItfInput input(size);
        ASSERT_TRUE(input.openFile(file.c_str()));
        std::size_t i = 0;
        std::size_t pairs = 0;
        for (;;) {
            std::string_view word;
            double x = 0.0;
            double y = 0.0;
            if (input.readNumberPair(x, y, word)) {
                ASSERT_LT(i + 2, expected.size());
                EXPECT_EQ(x, numberOf(expected[i].text)) << expected[i].text;
                EXPECT_EQ(y, numberOf(expected[i + 1].text)) << expected[i + 1].text;
                EXPECT_EQ((Word{std::string(word), input.wordStartsLine(), input.wordLine()}), expected[i + 2]);
                i += 3;
                ++pairs;
                continue;
            }
            if (!input.readWord(word))
                break;
            ASSERT_LT(i, expected.size());
            EXPECT_EQ((Word{std::string(word), input.wordStartsLine(), input.wordLine()}), expected[i]);
            ++i;
        }
        EXPECT_EQ(i, expected.size());
        if (size > text.size()) {
            EXPECT_EQ(pairs, 5u) << "1.5 2.25, 600000.125 -200000.5, 5.5 6.5, 10 11, -7.25 +8.5";
        }
    }
    std::filesystem::remove(file);
}
