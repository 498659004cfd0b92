#pragma once
// What a model definition or element is. The codes are stored in model records and compared across
// the parser, the transfer reader and writer, so they never change. 1, 21, 24 and 28 are not used;
// 20 is never produced by the parser but counts as a line kind wherever lines are handled.

#include <cstdint>

enum InterlisKind : std::int32_t {
    KIND_NONE = 0, // the root, a record not yet filled
    KIND_OID = 2,
    KIND_I16 = 3,
    KIND_I32 = 4,
    KIND_DIM1 = 5,
    KIND_DIM2 = 6,
    KIND_COORD2 = 7,
    KIND_COORD3 = 8,
    KIND_RADIANS = 9,
    KIND_GRADS = 10,
    KIND_DEGREES = 11,
    KIND_RANGE = 12,
    KIND_TEXT = 13,
    KIND_DATE = 14,
    KIND_LIST = 15,
    KIND_HALIGNMENT = 16,
    KIND_VALIGNMENT = 17,
    KIND_LINE_STRAIGHTS = 18,
    KIND_LINE_ARCS = 19,
    KIND_LINE_OTHER = 20,
    KIND_SURFACE_STRAIGHTS = 22,
    KIND_SURFACE_ARCS = 23,
    KIND_AREA_CENTROIDS = 25,
    KIND_AREA_STRAIGHTS = 26,
    KIND_AREA_ARCS = 27,
    KIND_GLOBAL = 29,
    KIND_TRANSFER = 30,
    KIND_MODEL = 31,
    KIND_TOPIC = 32,
    KIND_TABLE = 33,
    KIND_SURFACETABLE = 34,
    KIND_AREATABLE = 35,
};

// No element: no parent, not found, not yet created.
constexpr std::int32_t NO_ID = 9999999;

inline bool interlisIsLineKind(std::int32_t kind)
{
    return kind == KIND_LINE_STRAIGHTS || kind == KIND_LINE_ARCS || kind == KIND_LINE_OTHER;
}
inline bool interlisIsSurfaceKind(std::int32_t kind)
{
    return kind == KIND_SURFACE_STRAIGHTS || kind == KIND_SURFACE_ARCS;
}
inline bool interlisIsAreaKind(std::int32_t kind)
{
    return kind == KIND_AREA_STRAIGHTS || kind == KIND_AREA_ARCS;
}
