#include "InterlisAttribute.h"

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

bool InterlisAttribute::setExplanation(const char* text)
{
    explanation_ = text;
    return true;
}

bool InterlisAttribute::setReference(const tvtString& reference)
{
    reference_ = reference;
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
    const auto found = codes_.find(valueName);
    return found == codes_.end() ? -1 : found->second;
}

const tvtString* InterlisAttribute::nameOf(std::int32_t code) const
{
    auto it = enumeration_.find(code);
    return it == enumeration_.end() ? nullptr : &it->second;
}

bool InterlisAttribute::addEnumValue(std::int32_t code, const tvtString& valueName)
{
    if (enumeration_.count(code) != 0 || !codes_.emplace(valueName.c_str(), code).second)
        return false;
    enumeration_.emplace(code, valueName);
    return true;
}

void InterlisAttribute::clearEnumeration()
{
    enumeration_.clear();
    codes_.clear();
}
