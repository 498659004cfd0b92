#pragma once
// Attribute types from one format to another: a reader's type name ("decimal(6,2)", "char(40)",
// "number(16,4)", "double", "date" ...) read as what its values are, and the type word each writer's
// definition form takes that holds those values whole: numbers as numbers with their decimals, texts
// at their length, dates as text of their full length.

#include <string>
#include <string_view>

namespace vkxengine {

struct ValueType {
    enum Kind { Integer, SmallInteger, Boolean, Real, Decimal, Text, Date } kind = Text;
    int length = 254;  // digits of a decimal, characters of a text
    int scale = 0;     // decimals of a decimal
    bool known = true; // false: a type name no reader writes, taken as a text of 254 characters
};

ValueType valueType(std::string_view typeName);

// The type word of the form for the type; GENERIC keeps the source's name. A Terrova text column
// holds bytes: a text whose length the source counts in characters gets two bytes a character, what
// a character of the suite's file formats (Latin-1) takes in UTF-8.
std::string destinationType(std::string_view form, const ValueType& type, std::string_view sourceName,
                            bool lengthInCharacters = false);

// The length a declared "char(n)" (any case) allows, or 0 when the type is no such text.
int declaredTextLength(std::string_view typeWord);

} // namespace vkxengine
