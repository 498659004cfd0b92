/*
 * Runs InterlisScanner over short texts and compares what it returns with expected tokens, keyword
 * codes and digit counts. The first test goes through two helpers: one calls nextToken until
 * TOKEN_END, the other turns each token into a readable string, so a whole text is compared as one
 * list of strings. The other two tests call the scanner directly, because the strings show neither
 * the order of the keyword codes nor the counts kept beside a number. The value accessors take no
 * token, so they are read right after the nextToken call they belong to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterlisScanner.h"

namespace {

// Each token as a short text: keywords and punctuation by their spelling, values in brackets.
std::string describe(InterlisScanner& s, std::int32_t t)
{
    // Indexed by distance from TOKEN_PERIOD, so the order here must match the token constants from
    // TOKEN_PERIOD to TOKEN_RBRACKET without a gap. A constant added between them shifts every
    // later spelling.
    static const char* const punctuation[] = {".", ",", ":", ";", "=", "..", "->", "*", ">", "(", ")", "[", "]"};
    if (t >= TOKEN_PERIOD && t <= TOKEN_RBRACKET)
        return punctuation[t - TOKEN_PERIOD];
    switch (t) {
    case TOKEN_NAME: return std::string("N<") + s.tokenText().c_str() + ">";
    case TOKEN_OTHER: return std::string("O<") + s.tokenText().c_str() + ">";
    case TOKEN_EXPLANATION: return std::string("X<") + s.longText().c_str() + ">";
    case TOKEN_COMMENT: return std::string("C<") + s.longText().c_str() + ">";
    case TOKEN_INTEGER: return "I<" + std::to_string(s.integerValue()) + ">";
    // std::to_string prints six decimals, so 2S-1, which is 2 times 10 to the power -1, appears as
    // R<0.200000>.
    case TOKEN_REAL: return "R<" + std::to_string(s.realValue()) + ">";
    case TOKEN_NEWLINE: return "NL";
    default: break;
    }
    // Keywords end up here and show as their number, which is why the expected lists build them
    // from the constant, as with TOKEN_MODEL.
    return "K" + std::to_string(t);
}

std::vector<std::string> tokens(const std::string& text)
{
    InterlisScanner s(text);
    std::vector<std::string> out;
    // TOKEN_END itself is not stored, so an empty text gives an empty list.
    for (std::int32_t t = s.nextToken(); t != TOKEN_END; t = s.nextToken())
        out.push_back(describe(s, t));
    return out;
}

using Tokens = std::vector<std::string>;

} // namespace

TEST(InterlisScannerTest, TokensOfTexts)
{
    // Some literals are split, as in "\xDF" "e", because a hex escape takes every hex digit that
    // follows: unsplit, the e would become part of the escape.
    struct Case {
        const char* name;
        std::string text;
        Tokens expected;
    } cases[] = {
        {"statement", "TRANSFER Test;\n", {"K" + std::to_string(TOKEN_TRANSFER), "N<Test>", ";", "NL"}},
        {"keywords only in capitals", "model Model MODEL", {"N<model>", "N<Model>", "K" + std::to_string(TOKEN_MODEL)}},
        {"keyword followed by a name character is a name", "TOPICS MODEL_1 I16x", {"N<TOPICS>", "N<MODEL_1>", "N<I16x>"}},
        {"range", "1..5", {"I<1>", "..", "I<5>"}},
        {"integer then full stop", "12.", {"I<12>", "."}},
        {"full stop then integer", ".5", {".", "I<5>"}},
        {"only a capital S scales", "1.5E3 1.5s3", {"R<1.500000>", "N<E3>", "R<1.500000>", "N<s3>"}},
        {"scale", "1.5S3 2S-1", {"R<1500.000000>", "R<0.200000>"}},
        {"hex needs a digit", "0x", {"I<0>", "N<x>"}},
        {"signed hex is no hex", "-0x10", {"I<0>", "N<x10>"}},
        {"arrow and lone minus", "->Strasse - 5 -5", {"->", "N<Strasse>", "O<->", "I<5>", "I<-5>"}},
        {"decimal integers, no octal", "017 08", {"I<17>", "I<8>"}},
        {"beyond 32 bits kept", "9999999999", {"I<9999999999>"}},
        {"punctuation", ",:=*>()[]", {",", ":", "=", "*", ">", "(", ")", "[", "]"}},
        {"underscore alone", "_x", {"O<_>", "N<x>"}},
        {"latin-1 letters", "\xD6lfeld Stra\xDF" "e", {"N<\xD6lfeld>", "N<Stra\xDF" "e>"}},
        {"latin-1 non-letter", "a\xC0" "b", {"N<a>", "O<\xC0>", "N<b>"}},
        {"utf-8 letters", "H\xC3\xB6he \xC3\x96l", {"N<H\xC3\xB6he>", "N<\xC3\x96l>"}},
        {"comment", "!! note\nA", {"C< note>", "N<A>"}},
        {"comment with url keeps going", "!! see http://x.org // y\nB", {"C< see http://x.org // y>", "N<B>"}},
        {"explanation across lines", "// a\nb//", {"X< a b>"}},
        {"comment inside explanation", "// a !!c\nd //", {"C<c>", "X<cd >"}},
        {"CR LF and lone CR", "A\r\nB\rC", {"N<A>", "NL", "N<B>", "NL", "N<C>"}},
        {"unterminated explanation is dropped", "A // open", {"N<A>"}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tokens(c.text), c.expected);
    }
}

TEST(InterlisScannerTest, EveryKeywordHasItsCode)
{
    // The order is part of the test: a keyword's code is 258 plus its position. MODEL, at position
    // 23 counted from 0, must be 281.
    const char* keywords[] = {
        "NO", "ANY", "END", "FIX", "I16", "I32", "TID", "ARCS", "AREA", "BASE", "CODE", "DIM1", "DIM2", "DATE",
        "FONT", "FREE", "ISO8", "TEXT", "VIEW", "WITH", "BLANK", "GRADS", "IDENT", "MODEL", "TABLE", "TOPIC",
        "COORD2", "COORD3", "DOMAIN", "FORMAT", "LAYOUT", "ROMAN8", "VERTEX", "CIRCLES", "CONTOUR", "DEFAULT",
        "DEGREES", "RADIANS", "SURFACE", "TIDSIZE", "WITHOUT", "CONTINUE", "LINEATTR", "LINESIZE", "OPTIONAL",
        "OVERLAPS", "POLYLINE", "TRANSFER", "PERIPHERY", "STRAIGHTS", "UNDEFINED", "HALIGNMENT", "VALIGNMENT",
        "VERTEXINFO", "DERIVATIVES", "OVERLAPPING"};
    std::string text;
    // The space keeps neighbours apart; joined, they would scan as one name, as TOPICS does.
    for (const char* k : keywords)
        text += std::string(k) + " ";
    InterlisScanner s(text);
    std::int32_t expected = 258;
    for (const char* k : keywords) {
        SCOPED_TRACE(k);
        // The expected code advances even after a mismatch, so one wrong code doesn't make the
        // following keywords fail too.
        EXPECT_EQ(s.nextToken(), expected++);
    }
    // 56 keywords from 258 on end just below 314; this fails when the list above gains or loses an
    // entry.
    EXPECT_EQ(expected, 314);
    EXPECT_EQ(s.nextToken(), TOKEN_END);
    EXPECT_EQ(s.nextToken(), TOKEN_END) << "and on every call after the end";
}

TEST(InterlisScannerTest, NumbersCarryTheirDigitCounts)
{
    // The digit count includes a sign and a hex prefix: -12.25 has 3 digits and 2 decimals, -0 has
    // 2 digits, 0X1F has 4. For 15S3 the expected counts are 0 digits and 1 decimal.
    struct Case {
        const char* text;
        std::int32_t token, digits, decimals, exponentDigits;
        bool hex, scaled;
    } cases[] = {
        {"-12.25", TOKEN_REAL, 3, 2, 0, false, false},
        {"1.5S3", TOKEN_REAL, 1, 1, 1, false, true},
        {"15S3", TOKEN_REAL, 0, 1, 1, false, true},
        {"0X1F", TOKEN_INTEGER, 4, 0, 0, true, false},
        {"-0", TOKEN_INTEGER, 2, 0, 0, false, false},
        {"999", TOKEN_INTEGER, 3, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InterlisScanner s(c.text);
        EXPECT_EQ(s.nextToken(), c.token);
        EXPECT_EQ(s.digits(), c.digits);
        EXPECT_EQ(s.decimals(), c.decimals);
        EXPECT_EQ(s.exponentDigits(), c.exponentDigits);
        EXPECT_EQ(s.hex(), c.hex);
        EXPECT_EQ(s.scaled(), c.scaled);
    }
    // The table checks only counts and flags, so the value is checked here: 1 * 16 + 15 = 31.
    InterlisScanner hex("0X1F");
    hex.nextToken();
    EXPECT_EQ(hex.integerValue(), 31);
}
