#pragma once
// The data types of the Call Level Interface, with the widths of this platform: every length and
// indicator word is SQLLEN (64 bits here), every handle a pointer. Kept apart from the constants so
// that the unixODBC binding can share these types without their names meeting the driver manager's
// macros.
#include <cstdint>

namespace db2cli {

using SQLRETURN = std::int16_t;
using SQLSMALLINT = std::int16_t;
using SQLUSMALLINT = std::uint16_t;
using SQLINTEGER = std::int32_t;
using SQLUINTEGER = std::uint32_t;
using SQLLEN = long;
using SQLULEN = unsigned long;
using SQLCHAR = unsigned char;
using SQLPOINTER = void*;
using SQLHANDLE = void*;
using SQLHENV = SQLHANDLE;
using SQLHDBC = SQLHANDLE;
using SQLHSTMT = SQLHANDLE;

static_assert(sizeof(SQLLEN) == 8 && sizeof(SQLHANDLE) == 8, "a 64-bit platform is expected");

} // namespace db2cli
