#pragma once
// The framework's constant header: the structural characters, keyword names of the mapping file and
// the engine's settings, geometry, attribute-type and bounding-box names, and the boolean words.
// One shared definition serves every unit; only the backslash is read (the catalogue's search pattern).

#include "constanttable.h"

// One constant a line, as the table lists them.
// clang-format off
#define KVT_FRAMEWORK_CONSTANTS(X) \
    X(KVT_BRACES, "{}") \
    X(KVT_OPEN_BRACE, "{") \
    X(KVT_CLOSE_BRACE, "}") \
    X(KVT_BLANK, " ") \
    X(KVT_COLON, ":") \
    X(KVT_LOG_FILENAME, "LOG_FILENAME") \
    X(KVT_READER_KEYWORD, "READER_KEYWORD") \
    X(KVT_WRITER_KEYWORD, "WRITER_KEYWORD") \
    X(KVT_VKX_DEBUG, "VKX_DEBUG") \
    X(KVT_UNGROUPED, "UNGROUPED") \
    X(KVT_UNCORRELATED, "UNCORRELATED") \
    X(KVT_TRANSFER_PROCESS, "TRANSFER_PROCESS") \
    X(KVT_TRANSFER_SPECS, "TRANSFER_SPECS") \
    X(KVT_MAPPING_FILE, "MAPPING_FILE") \
    X(KVT_FACTORY, "FACTORY") \
    X(KVT_VKX_STACK_TRACE, "VKX_STACK_TRACE") \
    X(KVT_CSV_SEPARATOR, "CSV_SEPARATOR") \
    X(KVT_CSV_SKIP_LINES, "CSV_SKIP_LINES") \
    X(KVT_VKX_IDENTIFIERS, "VKX_IDENTIFIERS") \
    X(KVT_DEF_SUFFIX, "_DEF") \
    X(KVT_IDS_SUFFIX, "_IDs") \
    X(KVT_DATASET_SUFFIX, "_DATASET") \
    X(KVT_BACKSLASH, "\\") \
    X(KVT_SLASH, "/") \
    X(KVT_LOG_STANDARDOUT, "LOG_STANDARDOUT") \
    X(KVT_VKX_ARC_DEGREES_PER_EDGE, "VKX_ARC_DEGREES_PER_EDGE") \
    X(KVT_VKX_ARC_EDGE_TOLERANCE, "VKX_ARC_EDGE_TOLERANCE") \
    X(KVT_VKX_POINT, "vkx_point") \
    X(KVT_VKX_LINE, "vkx_line") \
    X(KVT_VKX_POLYGON, "vkx_polygon") \
    X(KVT_VKX_DONUT, "vkx_donut") \
    X(KVT_VKX_MULTI, "vkx_multi") \
    X(KVT_VKX_MULTI_POINT, "vkx_multi_point") \
    X(KVT_VKX_MULTI_LINE, "vkx_multi_line") \
    X(KVT_VKX_MULTI_POLY, "vkx_multi_poly") \
    X(KVT_VKX_PIP, "vkx_pip") \
    X(KVT_VKX_AGGREGATE, "vkx_aggregate") \
    X(KVT_VKX_UNDEFINED, "vkx_undefined") \
    X(KVT_VKX_GEOMETRY, "vkx_geometry") \
    X(KVT_DATE, "date") \
    X(KVT_CHAR, "char") \
    X(KVT_NUMBER, "number") \
    X(KVT_NUMBER_31_15, "number(31,15)") \
    X(KVT_NUMBER_10_0, "number(10,0)") \
    X(KVT_NUMBER_5_0, "number(5,0)") \
    X(KVT_LOGICAL, "logical") \
    X(KVT_ID, "ID") \
    X(KVT_VKX_GEOMATTR, "vkx_geomattr") \
    X(KVT_VKX_GEOMCONST, "vkx_geomconst") \
    X(KVT_VKX_GLOBAL_BOUNDING_BOX_MIN_X, "vkx_global_bounding_box_min_x") \
    X(KVT_VKX_GLOBAL_BOUNDING_BOX_MIN_Y, "vkx_global_bounding_box_min_y") \
    X(KVT_VKX_GLOBAL_BOUNDING_BOX_MAX_X, "vkx_global_bounding_box_max_x") \
    X(KVT_VKX_GLOBAL_BOUNDING_BOX_MAX_Y, "vkx_global_bounding_box_max_y") \
    X(KVT_TRUE, "TRUE") \
    X(KVT_FALSE, "FALSE")
// clang-format on

namespace kvt
{

KVT_FRAMEWORK_CONSTANTS(KVT_DECLARE_TEXT)

inline constexpr std::size_t frameworkConstantCount = 0 KVT_FRAMEWORK_CONSTANTS(KVT_COUNT_TEXT);
extern const ConstantTable<frameworkConstantCount> frameworkConstants;

// Static values beside the texts; they need no start-up code and nothing reads them.
inline constexpr const char* KVT_NULL_DEVICE = "NUL:";
inline constexpr int KVT_VALUE_ONE = 1;
inline constexpr int KVT_VALUE_TWO = 2;
inline constexpr const char* KVT_FORMAT_E00 = "E00";
inline constexpr const char* KVT_FORMAT_VPF = "VPF";
inline constexpr const char* KVT_FORMAT_ASCII = "ASCII";
inline constexpr const char* KVT_FORMAT_SCAT = "SCAT";
inline constexpr const char* KVT_FORMAT_CAT = "CAT";
inline constexpr const char* KVT_FORMAT_DBF = "DBF";
inline constexpr const char* KVT_FORMAT_CSV = "CSV";

} // namespace kvt
