#pragma once
// Each constant table of the framework is written once, as a list macro of (name, text) pairs; these
// helpers turn a list into declarations, definitions in list order, and an address table for checks.

#include "RWCString.h"

#include <array>
#include <cstddef>

#define KVT_DECLARE_TEXT(name, text) extern const RWCString name;
#define KVT_DEFINE_TEXT(name, text) const RWCString name(text);
#define KVT_TEXT_ADDRESS(name, text) &name,
#define KVT_COUNT_TEXT(name, text) +1

namespace kvt
{

// A table's constants in their order of definition.
template <std::size_t N> using ConstantTable = std::array<const RWCString*, N>;

} // namespace kvt
