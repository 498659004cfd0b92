/*
 * Expands the keyword list into definitions and a same-order address table, and implements the
 * value set's release.
 */
#include "sdekeywords.h"

namespace kvt
{

SDE30_KEYWORDS(KVT_DEFINE_TEXT)

const ConstantTable<sde30KeywordCount> sde30Keywords = {SDE30_KEYWORDS(KVT_TEXT_ADDRESS)};

const RWCString SDE30_READER_VERSION("SDE 3.0 Reader Version 1.1 (January 28, 1998)");

std::uint32_t identityHash(std::uint32_t value)
{
    return value;
}

void SdeValueSet::release()
{
    // Makes the destructor's call harmless after an explicit release.
    if (released_) {
        return;
    }
    released_ = true;
    values_.clear();
}

SdeValueSet SDE_VALUE_SET;

} // namespace kvt
