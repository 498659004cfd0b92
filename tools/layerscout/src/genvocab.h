/*
 * Holds a list macro whose entries pair a constant's name with its text, and expands it here into
 * declarations and a count; the source file expands it again into definitions and an address
 * table. Changing an entry thus changes all of these together. The four patterns stand outside the
 * list, so they are declared and defined by hand and are not in the count or the table. Entries
 * are independent literals: changing the text of GEN_VKX_PREFIX would not change "vkx_char" or the
 * other texts that begin the same way.
 */
#pragma once
// The vocabulary of mapping-file generation for SDE 3.0: layout texts, GUI line prefixes, keywords,
// block keywords and templates, attribute case words, type and geometry names, schema words, and four
// patterns. Nothing in layerscout reads them. Trailing blanks are part of the texts.

#include "RWCRegexp.h"
#include "constanttable.h"

// One constant a line, as the table lists them.
// clang-format off
#define GEN_VOCABULARY(X) \
    X(GEN_RULE_LINE, "# ============================================================================ ") \
    X(GEN_COMMENT_PREFIX, "# ") \
    X(GEN_INDENT, "    ") \
    X(GEN_VKX_PREFIX, "vkx_") \
    X(GEN_TRANSLATION_LOG, "translation.log") \
    X(GEN_GUI_TITLE, "GUI TITLE ") \
    X(GEN_GUI_DIRNAME, "GUI DIRNAME ") \
    X(GEN_GUI_FILENAME, "GUI FILENAME ") \
    X(GEN_GUI_TEXT, "GUI TEXT ") \
    X(GEN_READER_TYPE, "READER_TYPE") \
    X(GEN_WRITER_TYPE, "WRITER_TYPE") \
    X(GEN_VKXGEN_SOURCE_KEYWORD, "VKXGEN_SOURCE_KEYWORD") \
    X(GEN_VKXGEN_DESTINATION_KEYWORD, "VKXGEN_DESTINATION_KEYWORD") \
    X(GEN_VKXGEN_DIRECTION, "VKXGEN_DIRECTION") \
    X(GEN_SOURCE, "Source") \
    X(GEN_DESTINATION, "Destination") \
    X(GEN_DOLLAR_BRACKET, "$[") \
    X(GEN_CLOSE_BRACKET, "]") \
    X(GEN_DOLLAR_ANGLE, "$<") \
    X(GEN_CLOSE_ANGLE, ">") \
    X(GEN_SOURCE_READER, "SOURCE_READER") \
    X(GEN_FORMAT_NAME, "FORMAT_NAME") \
    X(GEN_SOURCE_KEYWORD, "SOURCE_KEYWORD") \
    X(GEN_DESTINATION_KEYWORD, "DESTINATION_KEYWORD") \
    X(GEN_GUI_DIRECTIVES, "GUI_DIRECTIVES") \
    X(GEN_END_GUI_DIRECTIVES, "END_GUI_DIRECTIVES") \
    X(GEN_PREAMBLE, "PREAMBLE") \
    X(GEN_END_PREAMBLE, "END_PREAMBLE") \
    X(GEN_SOURCE_PREAMBLE, "SOURCE_PREAMBLE") \
    X(GEN_END_SOURCE_PREAMBLE, "END_SOURCE_PREAMBLE") \
    X(GEN_DESTINATION_PREAMBLE, "DESTINATION_PREAMBLE") \
    X(GEN_END_DESTINATION_PREAMBLE, "END_DESTINATION_PREAMBLE") \
    X(GEN_DEF_LINE_BREAK, "DEF_LINE_BREAK") \
    X(GEN_GEOM_ATTR_NAME, "GEOM_ATTR_NAME") \
    X(GEN_GEOM_MAP, "GEOM_MAP") \
    X(GEN_ATTR_TYPE_MAP, "ATTR_TYPE_MAP") \
    X(GEN_ATTRIBUTE_CASE, "ATTRIBUTE_CASE") \
    X(GEN_ATTRIBUTE_INVALID_CHARS, "ATTRIBUTE_INVALID_CHARS") \
    X(GEN_ATTRIBUTE_LENGTH, "ATTRIBUTE_LENGTH") \
    X(GEN_ATTRIBUTE_CASE_IGNORE_LIST, "ATTRIBUTE_CASE_IGNORE_LIST") \
    X(GEN_SOURCE_DATASET, "SOURCE_DATASET") \
    X(GEN_DESTINATION_DATASET, "DESTINATION_DATASET") \
    X(GEN_VKX_GEN_GROUP_NAME, "{VKX_GEN_GROUP_NAME}") \
    X(GEN_VKX_GEN_GROUP_BASE, "{VKX_GEN_GROUP_BASE}") \
    X(GEN_VKX_GEN_GROUP_NUMBER, "{VKX_GEN_GROUP_NUMBER}") \
    X(GEN_VKX_GEN_GEOMETRY, "{VKX_GEN_GEOMETRY}") \
    X(GEN_VKX_GEN_DEST_GROUP_NAME_PREFIX, "VKX_GEN_DEST_GROUP_NAME_PREFIX") \
    X(GEN_VKX_GEN_DEST_GROUP_NAME_SUFFIX, "VKX_GEN_DEST_GROUP_NAME_SUFFIX") \
    X(GEN_DEF_LINE_TEMPLATE, "DEF_LINE_TEMPLATE") \
    X(GEN_CORR_LINE_TEMPLATE, "CORR_LINE_TEMPLATE") \
    X(GEN_NO_DEF, "NO_DEF") \
    X(GEN_GEOM_CHANGE, "GEOM_CHANGE") \
    X(GEN_ATTRIB_CHANGE, "ATTRIB_CHANGE") \
    X(GEN_RELATE_DEF, "RELATE_DEF") \
    X(GEN_NO_ATTRIBS, "NO_ATTRIBS") \
    X(GEN_UPPER, "UPPER") \
    X(GEN_LOWER, "LOWER") \
    X(GEN_ANY, "ANY") \
    X(GEN_FIRST_UPPER, "FIRST_UPPER") \
    X(GEN_FIRST_LOWER, "FIRST_LOWER") \
    X(GEN_VKX_CHAR, "vkx_char") \
    X(GEN_VKX_REAL64, "vkx_real64") \
    X(GEN_VKX_REAL32, "vkx_real32") \
    X(GEN_VKX_DECIMAL, "vkx_decimal") \
    X(GEN_VKX_INT32, "vkx_int32") \
    X(GEN_VKX_INT16, "vkx_int16") \
    X(GEN_VKX_BOOLEAN, "vkx_boolean") \
    X(GEN_VKX_DATE, "vkx_date") \
    X(GEN_VKX_POINT, "vkx_point") \
    X(GEN_VKX_NO_GEOM, "vkx_no_geom") \
    X(GEN_VKX_LINE, "vkx_line") \
    X(GEN_VKX_POLYGON, "vkx_polygon") \
    X(GEN_VKX_TEXT, "vkx_text") \
    X(GEN_VKX_ELLIPSE, "vkx_ellipse") \
    X(GEN_VKX_ARC, "vkx_arc") \
    X(GEN_VKX_RECTANGLE, "vkx_rectangle") \
    X(GEN_VKX_ROUNDED_RECTANGLE, "vkx_rounded_rectangle") \
    X(GEN_VKX_NO_MAP, "vkx_no_map") \
    X(GEN_ATTR_DEF, "ATTR_DEF") \
    X(GEN_META_TABLE, "META_TABLE") \
    X(GEN_SEQUENTIAL, "SEQUENTIAL") \
    X(GEN_RANDOM, "RANDOM") \
    X(GEN_GROUP_RELATED, "GROUP_RELATED") \
    X(GEN_GEOMETRY_TYPE_FIELD, "GEOMETRY_TYPE_FIELD") \
    X(GEN_IGNORE_ATTRIBUTES_WITH_PREFIX, "IGNORE_ATTRIBUTES_WITH_PREFIX") \
    X(GEN_GEOMETRY_ATTRIBUTE_PREFIX, "GEOMETRY_ATTRIBUTE_PREFIX") \
    X(GEN_FEATURE_SCAN, "FEATURE_SCAN") \
    X(GEN_KEEP_ATTRIBUTE, "KEEP_ATTRIBUTE") \
    X(GEN_FILE_BASED_SCHEMA, "FILE_BASED_SCHEMA") \
    X(GEN_SCHEMAS, "schemas") \
    X(GEN_FEATURE_DEF, "FEATURE_DEF") \
    X(GEN_VKX_COMMENT, "vkx_comment{}") \
    X(GEN_VKX_FACTORY, "vkx_factory{}") \
    X(GEN_VKX_DIRECTIVE, "vkx_directive{}") \
    X(GEN_TRIPLE_BAR, "|||") \
    X(GEN_DUMP_SCHEMA, "DUMP_SCHEMA") \
    X(GEN_DEST_ILLEGAL_ATTR_LIST, "DEST_ILLEGAL_ATTR_LIST")
// clang-format on

namespace kvt
{

// A constant's name does not show its exact text, so check the list before using one:
// GEN_VKX_GEN_GROUP_NAME includes its braces, while GEN_VKX_GEN_DEST_GROUP_NAME_PREFIX has none,
// and GEN_VKX_COMMENT ends in an empty pair. GEN_DOLLAR_BRACKET has the same text as
// MARK_DOLLAR_BRACKET of constants.h but is a separate object, so a change to one leaves the other
// as it was.
GEN_VOCABULARY(KVT_DECLARE_TEXT)

inline constexpr std::size_t genVocabularyCount = 0 GEN_VOCABULARY(KVT_COUNT_TEXT);
// Holds pointers to the strings, not copies, in list order: the first is GEN_RULE_LINE and the
// last GEN_DEST_ILLEGAL_ATTR_LIST. Inserting an entry in the middle shifts the index of each one
// after it, so code should refer to the constants by name rather than by position.
extern const ConstantTable<genVocabularyCount> genVocabulary;

// A number without leading zero in parentheses at the end of a text.
extern const RWCRegexp GEN_PAREN_NUMBER_PATTERN;
// Parentheses around one or more characters.
extern const RWCRegexp GEN_PAREN_TEXT_PATTERN;
// Not anchored, so it finds "12" inside "a12b"; a match alone does not prove that the whole text
// is a number. Unlike the parenthesis pattern it accepts leading zeros, as in "007".
extern const RWCRegexp GEN_DIGITS_PATTERN;
// The digits must follow the comma directly: in "(10,2)" it finds ",2", but in "(10, 2)" the blank
// prevents a match. The comma is part of the match, so the number starts one character later.
extern const RWCRegexp GEN_COMMA_DIGITS_PATTERN;

} // namespace kvt
