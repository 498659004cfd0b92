#pragma once
// Cuts an INTERLIS model file into tokens for the model parser. Longest match over 8-bit characters;
// between rules that match the same text, keywords beat names. Keywords match in capitals only and not
// when a name character follows (TOPICS and MODEL_1 are names).
//
// CR LF, LF and a lone CR each read as one line end. Inside a "!!" comment only the line end counts;
// an explanation runs between two "//" marks and may span lines (each line end in it becomes a blank).

#include <cstddef>
#include <cstdint>
#include <string>

#include "tvtString.h"

enum InterlisToken : std::int32_t {
    TOKEN_END = 0,
    // keywords, in code order
    TOKEN_NO = 258, TOKEN_ANY, TOKEN_END_KEYWORD, TOKEN_FIX, TOKEN_I16, TOKEN_I32, TOKEN_TID, TOKEN_ARCS,
    TOKEN_AREA, TOKEN_BASE, TOKEN_CODE, TOKEN_DIM1, TOKEN_DIM2, TOKEN_DATE, TOKEN_FONT, TOKEN_FREE,
    TOKEN_ISO8, TOKEN_TEXT, TOKEN_VIEW, TOKEN_WITH, TOKEN_BLANK, TOKEN_GRADS, TOKEN_IDENT, TOKEN_MODEL,
    TOKEN_TABLE, TOKEN_TOPIC, TOKEN_COORD2, TOKEN_COORD3, TOKEN_DOMAIN, TOKEN_FORMAT, TOKEN_LAYOUT,
    TOKEN_ROMAN8, TOKEN_VERTEX, TOKEN_CIRCLES, TOKEN_CONTOUR, TOKEN_DEFAULT, TOKEN_DEGREES, TOKEN_RADIANS,
    TOKEN_SURFACE, TOKEN_TIDSIZE, TOKEN_WITHOUT, TOKEN_CONTINUE, TOKEN_LINEATTR, TOKEN_LINESIZE,
    TOKEN_OPTIONAL, TOKEN_OVERLAPS, TOKEN_POLYLINE, TOKEN_TRANSFER, TOKEN_PERIPHERY, TOKEN_STRAIGHTS,
    TOKEN_UNDEFINED, TOKEN_HALIGNMENT, TOKEN_VALIGNMENT, TOKEN_VERTEXINFO, // 311
    TOKEN_DERIVATIVES = 312,
    TOKEN_OVERLAPPING = 313,
    // punctuation: . , : ; = .. -> * > ( ) [ ]
    TOKEN_PERIOD = 314, TOKEN_COMMA, TOKEN_COLON, TOKEN_SEMICOLON, TOKEN_EQUALS, TOKEN_DOTDOT, TOKEN_ARROW,
    TOKEN_STAR, TOKEN_GREATER, TOKEN_LPAREN, TOKEN_RPAREN, TOKEN_LBRACKET, TOKEN_RBRACKET, // 326
    TOKEN_EXPLANATION = 327,
    TOKEN_COMMENT = 328,
    TOKEN_INTEGER = 329,
    TOKEN_REAL = 330,
    TOKEN_NAME = 331,
    TOKEN_OTHER = 332,
    TOKEN_NEWLINE = 333,
};

class InterlisScanner {
public:
    // The bytes of a whole model file.
    explicit InterlisScanner(std::string text);

    // The next token's code; 0 at the end of the input and on every call after it.
    std::int32_t nextToken();

    // Valid until the next token.
    const tvtString& tokenText() const { return tokenText_; }  // NAME, OTHER
    const tvtString& longText() const { return longText_; }    // EXPLANATION, COMMENT
    // INTEGER, in base 10 (a leading 0 is no octal mark), kept in 64 bits; hexadecimal with hex set.
    std::int64_t integerValue() const { return integerValue_; }
    double realValue() const { return realValue_; }
    std::int32_t digits() const { return digits_; }
    std::int32_t decimals() const { return decimals_; }
    std::int32_t exponentDigits() const { return exponentDigits_; }
    bool hex() const { return hex_; }
    bool scaled() const { return scaled_; }

    // The line of the model file the scanner stands in, from 1.
    std::size_t lineNumber() const;

    // The model text as scanned (its line ends made LF), and the same taken away once scanning is over.
    const std::string& text() const { return text_; }
    std::string takeText() { return std::move(text_); }

    // A keyword's code, or 0 for any other text.
    static std::int32_t keywordCode(const char* text, std::size_t length);

private:
    std::size_t nameLength(std::size_t at) const;
    std::size_t letterLength(std::size_t at) const;
    std::size_t numberLength(std::size_t at, std::int32_t& token, bool& isHex) const;
    std::int32_t punctuation(std::size_t at, std::size_t& length) const;
    std::int32_t scanInMode();
    std::int32_t scanToken();
    void setInteger(std::size_t at, std::size_t length, bool isHex);
    void setReal(std::size_t at, std::size_t length);
    unsigned char byteAt(std::size_t at) const { return at < text_.size() ? static_cast<unsigned char>(text_[at]) : 0; }

    std::string text_;
    std::size_t position_ = 0;
    tvtString tokenText_;
    tvtString longText_;
    std::int64_t integerValue_ = 0;
    double realValue_ = 0.0;
    std::int32_t digits_ = 0;
    std::int32_t decimals_ = 0;
    std::int32_t exponentDigits_ = 0;
    bool hex_ = false;
    bool scaled_ = false;
    bool inComment_ = false;
    bool inExplanation_ = false;
};
