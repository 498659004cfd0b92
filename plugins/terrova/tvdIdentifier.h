#pragma once
// Names as the SQL of the Terrova plug-in uses them: a schema-qualified table name with both parts
// delimited, and the cut, accent-free, upper-case form of a given name.

#include "tvtString.h"

#include <cstdint>

// schema.table, both delimited (tvdDelimitedIdentifier).
tvtString tvdQualifiedName(const tvtString& schema, const tvtString& table);
// The first `maxLength` characters, the accented Latin-1 lower-case vowels and y replaced by their plain
// letters, upper case. Tables keep 18, schemas 8.
tvtString tvdSqlName(const tvtString& name, std::uint32_t maxLength);
