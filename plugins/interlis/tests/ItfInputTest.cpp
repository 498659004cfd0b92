#include <gtest/gtest.h>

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
