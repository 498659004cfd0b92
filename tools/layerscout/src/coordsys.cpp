/*
 * Expands COORDSYS_KEYWORDS into string definitions and a same-order address table.
 */
#include "coordsys.h"

namespace kvt
{

COORDSYS_KEYWORDS(KVT_DEFINE_TEXT)

const ConstantTable<coordsysKeywordCount> coordsysKeywords = {COORDSYS_KEYWORDS(KVT_TEXT_ADDRESS)};

} // namespace kvt
