/*
 * Defines literal texts and the patterns derived from them. Definition order matters: the name
 * texts are joined from the operator characters, and the patterns are compiled from the name
 * texts.
 */
#include "constants.h"

namespace kvt
{

const RWCString NUMBER_UNIT_EMPTY_TEXT;

const RWCString BRACES_OPEN_TEXT("{");
const RWCString BRACES_CLOSE_TEXT("}");
const RWCRegexp BRACES_PATTERN("{}");

const RWCString MARK_DOLLAR_BRACKET("$[");
const RWCString MARK_CLOSE_BRACKET("]");

// The dash must stay first: in "[^-+" it is a literal, but between two characters it would form a
// range.
const RWCString EXPR_OPERATOR_CHARS("-+()*/%<>=!&^|?:~\"' \t,\\[\\]");
const RWCString EXPR_PERCENT_NAME(RWCString("%") + "[^" + EXPR_OPERATOR_CHARS + "]+");
const RWCString EXPR_AMPERSAND_NAME(RWCString("&") + "[^" + EXPR_OPERATOR_CHARS + "]+");
// Anchored at both ends: "%abc" matches, "%a+b" does not, though the unanchored pattern finds "%a"
// in it.
const RWCRegexp EXPR_WHOLE_PERCENT_NAME_PATTERN("^" + EXPR_PERCENT_NAME + "$");
const RWCRegexp EXPR_WHOLE_AMPERSAND_NAME_PATTERN("^" + EXPR_AMPERSAND_NAME + "$");
const RWCRegexp EXPR_PERCENT_NAME_PATTERN(EXPR_PERCENT_NAME);
const RWCRegexp EXPR_AMPERSAND_NAME_PATTERN(EXPR_AMPERSAND_NAME);
const RWCRegexp EXPR_FUNCTION_CALL_PATTERN("@[a-zA-Z0-9]+(");

const RWCString MACRO_WHITESPACE(" \n\t");
const RWCString MACRO_DOLLAR_PAREN("$(");
const RWCString MACRO_CLOSE_PAREN(")");
const RWCString MACRO_DOLLAR_BRACE("${");
const RWCString MACRO_CLOSE_BRACE("}");
const RWCString MACRO_VKX_CF_DIR("VKX_CF_DIR");
const RWCString MACRO_VKX_MF_DIR("VKX_MF_DIR");
const RWCString MACRO_VKX_HOME("VKX_HOME");
const RWCString COMMENT_OPEN_PATTERN("/[*]");
const RWCString COMMENT_CLOSE_PATTERN("[*]/");

const RWCString KVT_TOPO("Topo");

} // namespace kvt
