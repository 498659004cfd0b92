#pragma once
// The framework's syntax constants of the units that hold nothing else: the second number-pattern
// unit, braces, value marks, expression and macro syntax, topology, and the plug-in interface texts.
// Nothing in layerscout reads them; they are built at start-up in this order and released at exit.

#include "RWCRegexp.h"
#include "RWCString.h"

namespace kvt
{

// Second number-pattern unit: an empty text of its own. Its decimal and exponent patterns share the
// definitions of the framework utility unit (kvtutil.h).
extern const RWCString NUMBER_UNIT_EMPTY_TEXT;

// Brace unit: "{}" matches only the two adjacent characters.
extern const RWCString BRACES_OPEN_TEXT;
extern const RWCString BRACES_CLOSE_TEXT;
extern const RWCRegexp BRACES_PATTERN;

// Value-mark unit.
extern const RWCString MARK_DOLLAR_BRACKET;
extern const RWCString MARK_CLOSE_BRACKET;

// Expression-syntax unit, each built from the ones before it. The name classes exclude the operator
// characters, both quotes, blank, tab, comma and both square brackets (24 characters).
extern const RWCString EXPR_OPERATOR_CHARS;
extern const RWCString EXPR_PERCENT_NAME;
extern const RWCString EXPR_AMPERSAND_NAME;
extern const RWCRegexp EXPR_WHOLE_PERCENT_NAME_PATTERN;
extern const RWCRegexp EXPR_WHOLE_AMPERSAND_NAME_PATTERN;
extern const RWCRegexp EXPR_PERCENT_NAME_PATTERN;
extern const RWCRegexp EXPR_AMPERSAND_NAME_PATTERN;
extern const RWCRegexp EXPR_FUNCTION_CALL_PATTERN;

// Macro-syntax unit; the two comment texts are pattern texts, kept as strings.
extern const RWCString MACRO_WHITESPACE;
extern const RWCString MACRO_DOLLAR_PAREN;
extern const RWCString MACRO_CLOSE_PAREN;
extern const RWCString MACRO_DOLLAR_BRACE;
extern const RWCString MACRO_CLOSE_BRACE;
extern const RWCString MACRO_VKX_CF_DIR;
extern const RWCString MACRO_VKX_MF_DIR;
extern const RWCString MACRO_VKX_HOME;
extern const RWCString COMMENT_OPEN_PATTERN;
extern const RWCString COMMENT_CLOSE_PATTERN;

// Topology unit.
extern const RWCString KVT_TOPO;

// The plug-in interface's version text and its ten entry-point names; static data, no start-up code.
inline constexpr const char* PLUGIN_INTERFACE_TEXTS[11] = {
    "1.0 19980707",      "VKX_initialize",      "VKX_apiVersion",     "VKX_destroyFactory",
    "VKX_createFactory", "VKX_destroyFunction", "VKX_createFunction", "VKX_destroyWriter",
    "VKX_destroyReader", "VKX_createWriter",    "VKX_createReader",
};

} // namespace kvt
