/*
 * Defines the listed texts, their address table and four patterns.
 */
#include "genvocab.h"

namespace kvt
{

GEN_VOCABULARY(KVT_DEFINE_TEXT)

const ConstantTable<genVocabularyCount> genVocabulary = {GEN_VOCABULARY(KVT_TEXT_ADDRESS)};

// Finds "(10)" at the end of "roads(10)", but nothing in "roads(05)" or "roads(10)x".
const RWCRegexp GEN_PAREN_NUMBER_PATTERN("([1-9]+[0-9]*)$");
const RWCRegexp GEN_PAREN_TEXT_PATTERN("(.+)");
const RWCRegexp GEN_DIGITS_PATTERN("[0-9]+");
const RWCRegexp GEN_COMMA_DIGITS_PATTERN(",[0-9]+");

} // namespace kvt
