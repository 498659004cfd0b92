#pragma once
// A name as a delimited SQL identifier: in double quotes, every double quote inside doubled, so that
// no name can change what a statement does. Upper-case names mean on DB2 what they mean undelimited.

#include "tvtString.h"

#include <cstdint>

tvtString tvdIdentifier(const char* name);
tvtString tvdIdentifier(const tvtString& name);
// schema.table, both delimited.
tvtString tvdQualifiedName(const tvtString& schema, const tvtString& table);
// A name as it is used in SQL: the accented lower-case Latin vowels and y replaced by their plain
// letters, upper case (ASCII letters), cut to at most `maxLength` bytes between two UTF-8 characters.
// Tables keep 18, schemas 8.
tvtString tvdSqlName(const tvtString& name, std::uint32_t maxLength);
