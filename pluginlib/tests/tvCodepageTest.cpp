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

} // namespace
