/*
 * Checks byte-wise translation between code page 850 and ISO 8859-1, the stripping of accents, and
 * the choice between UTF-8 and ISO 8859-1 for a text of unknown encoding. A translation table is
 * indexed by byte value, and tvTranslate rewrites the string in place through it. The two tables
 * undo each other only where both character sets hold the character; a byte without a counterpart
 * becomes 26.
 */
#include "tvCodepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string str(const tvtString& s)
{
    return std::string(s.c_str(), s.length());
}

TEST(tvCodepageTest, TranslatesCharacterForCharacter)
{
    const tvTranslationTable toLatin1 = tvCodePage850ToLatin1();
    const tvTranslationTable to850 = tvLatin1ToCodePage850();
    // "Zürich é" in code page 850: ü is 129, é is 130.
    tvtString text("Z\x81rich \x82");
    tvTranslate(toLatin1.data(), text);
    EXPECT_EQ(str(text), "Z\xFCrich \xE9");
    tvTranslate(to850.data(), text);
    EXPECT_EQ(str(text), "Z\x81rich \x82");
}

TEST(tvCodepageTest, AsciiMapsToItselfAndMissingCharactersToSub)
{
    const tvTranslationTable toLatin1 = tvCodePage850ToLatin1();
    const tvTranslationTable to850 = tvLatin1ToCodePage850();
    for (int b = 0; b < 128; ++b) {
        EXPECT_EQ(toLatin1[b], b);
        EXPECT_EQ(to850[b], b);
    }
    EXPECT_EQ(toLatin1[0xB0], 26) << "a box-drawing shade has no Latin-1 counterpart";
    EXPECT_EQ(to850[0x85], 26) << "the C1 controls have no code page 850 counterpart";
}

TEST(tvCodepageTest, EveryLatin1CharacterSurvivesARoundTrip)
{
    const tvTranslationTable toLatin1 = tvCodePage850ToLatin1();
    const tvTranslationTable to850 = tvLatin1ToCodePage850();
    // The no-break space included: 160 -> 255 -> 160.
    EXPECT_EQ(to850[160], 255);
    EXPECT_EQ(toLatin1[255], 160);
    // Starts at 160 because the bytes 128 to 159 are the C1 controls, which become 26 on the way
    // out and could not come back.
    for (int b = 160; b < 256; ++b)
        EXPECT_EQ(toLatin1[to850[b]], b) << "Latin-1 byte " << b;
}

TEST(tvCodepageTest, NullTableLeavesTextUnchanged)
{
    tvtString text("\x81x");
    tvTranslate(nullptr, text);
    EXPECT_EQ(str(text), "\x81x");
}

TEST(tvCodepageTest, StripsAccentsOfLowerCaseVowelsAndY)
{
    tvtString text("\xE1\xE0\xE2\xE4\xE3 \xE9\xE8\xEA\xEB \xED\xEC\xEE\xEF \xF3\xF2\xF4\xF6\xF5 \xFA\xF9\xFB\xFC "
                   "\xFD\xFF \xC4\xE7");
    EXPECT_EQ(str(tvStripAccents(text)), "aaaaa eeee iiii ooooo uuuu yy \xC4\xE7");
}

// A text of a file that may be UTF-8 or ISO 8859-1: valid UTF-8 stands, anything else is read as
// ISO 8859-1; either way the answer is UTF-8, and a NUL byte becomes U+FFFD.
TEST(tvCodepageTest, TextIsTakenAsUtf8WhereItIsElseAsLatin1)
{
    using namespace std::string_literals;
    // In the mixed case one stray byte makes the whole text ISO 8859-1, so the valid pair C3 A4 is
    // encoded again: C3 becomes C3 83, A4 becomes C2 A4, and E4 becomes C3 A4. The literals with
    // the suffix s keep their NUL; a plain literal would end there.
    const struct {
        const char* name;
        std::string text;
        std::string utf8;
        bool nul;
    } cases[] = {
        {"ASCII", "plain", "plain", false},
        {"UTF-8", "B\xC3\xA4renplatz", "B\xC3\xA4renplatz", false},
        {"UTF-8 of three and four bytes", "\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80", false},
        {"Latin-1", "B\xE4renplatz Z\xFCrich", "B\xC3\xA4renplatz Z\xC3\xBCrich", false},
        {"a UTF-8 character beside a Latin-1 byte", "\xC3\xA4\xE4", "\xC3\x83\xC2\xA4\xC3\xA4", false},
        {"a UTF-8 start cut off", "ab\xC3", "ab\xC3\x83", false},
        {"an overlong form", "\xC0\xAF", "\xC3\x80\xC2\xAF", false},
        {"a surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80", false},
        {"NUL in UTF-8", "a\0\xC3\xA4"s, "a\xEF\xBF\xBD\xC3\xA4", true},
        {"NUL in Latin-1", "a\0\xE4"s, "a\xEF\xBF\xBD\xC3\xA4", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string copy;
        // Starts as the opposite of the expected value, so the check below fails if the function
        // leaves it unset.
        bool nul = !c.nul;
        const std::string_view utf8 = tvUtf8OrLatin1(c.text, copy, nul);
        EXPECT_EQ(utf8, c.utf8);
        EXPECT_EQ(nul, c.nul);
        EXPECT_TRUE(tvIsUtf8(utf8));
        // The view may point into copy, so copy has to outlive it.
        EXPECT_EQ(utf8.data() == c.text.data(), c.text == c.utf8) << "a text that is UTF-8 is not copied";
    }
}

} // namespace
