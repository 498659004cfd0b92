/*
 * Plain fields are stored as given, while the enumeration, explanation and reference live in a
 * part that is made on the first write to it. Readers therefore ask extras_.get() first and answer
 * with an empty text, null or -1 when that part is absent; writers go through extras_.made(). The
 * setters check nothing and return true, so addEnumValue is the one call here that can refuse.
 */
#include "InterlisAttribute.h"

namespace {

// One shared empty text, so that the getters can return a reference even when there is no extras
// part to refer into.
const tvtString& noText()
{
    static const tvtString empty;
    return empty;
}

} // namespace

bool InterlisAttribute::setName(const tvtString& name)
{
    name_ = name;
    return true;
}

bool InterlisAttribute::setName(const char* name)
{
    name_ = name;
    return true;
}

bool InterlisAttribute::setKind(std::int32_t kind)
{
    kind_ = kind;
    return true;
}

bool InterlisAttribute::setVertexKind(std::int32_t kind)
{
    vertexKind_ = kind;
    return true;
}

bool InterlisAttribute::setAccuracy(double accuracy)
{
    accuracy_ = accuracy;
    return true;
}

const tvtString& InterlisAttribute::explanation() const
{
    return extras_.get() != nullptr ? extras_.get()->explanation : noText();
}

bool InterlisAttribute::setExplanation(const char* text)
{
    extras_.made().explanation = text;
    return true;
}

const tvtString& InterlisAttribute::reference() const
{
    return extras_.get() != nullptr ? extras_.get()->reference : noText();
}

bool InterlisAttribute::setReference(const tvtString& reference)
{
    extras_.made().reference = reference;
    return true;
}

bool InterlisAttribute::setGeometric(bool geometric)
{
    geometric_ = geometric ? 1 : 0;
    return true;
}

bool InterlisAttribute::setRange1(const InterlisRange& range)
{
    range1_ = range;
    // The flag alone tells whether the block counts; writing through the non-const range1() does
    // not set it.
    hasRange1_ = 1;
    return true;
}

bool InterlisAttribute::setRange2(const InterlisRange& range)
{
    range2_ = range;
    hasRange2_ = 1;
    return true;
}

bool InterlisAttribute::setRange3(const InterlisRange& range)
{
    range3_ = range;
    hasRange3_ = 1;
    return true;
}

void InterlisAttribute::clearRanges()
{
    hasRange1_ = hasRange2_ = hasRange3_ = 0;
}

void InterlisAttribute::clearRanges23()
{
    hasRange2_ = hasRange3_ = 0;
}

void InterlisAttribute::clearRange3()
{
    hasRange3_ = 0;
}

std::int32_t InterlisAttribute::codeOf(const char* valueName) const
{
    const Extras* extras = extras_.get();
    if (extras == nullptr)
        return -1;
    const auto found = extras->codes.find(valueName);
    return found == extras->codes.end() ? -1 : found->second;
}

const tvtString* InterlisAttribute::nameOf(std::int32_t code) const
{
    const Extras* extras = extras_.get();
    if (extras == nullptr)
        return nullptr;
    auto it = extras->enumeration.find(code);
    return it == extras->enumeration.end() ? nullptr : &it->second;
}

bool InterlisAttribute::addEnumValue(std::int32_t code, const tvtString& valueName)
{
    Extras& extras = extras_.made();
    // Both maps must stay each other's inverse. The code is tested first and the name is entered
    // only if it is new, so a refusal changes neither map: after (0, "a"), the pair (1, "a")
    // passes the code test, fails on the name and leaves no entry for 1.
    if (extras.enumeration.count(code) != 0 || !extras.codes.emplace(valueName.c_str(), code).second)
        return false;
    extras.enumeration.emplace(code, valueName);
    return true;
}

void InterlisAttribute::clearEnumeration()
{
    // Looks before it clears, because made() would allocate the extras part just to empty it.
    if (const Extras* extras = extras_.get(); extras != nullptr && (!extras->enumeration.empty() || !extras->codes.empty())) {
        extras_.made().enumeration.clear();
        extras_.made().codes.clear();
    }
}

const InterlisAttribute::Enumeration& InterlisAttribute::enumeration() const
{
    static const Enumeration none;
    return extras_.get() != nullptr ? extras_.get()->enumeration : none;
}
