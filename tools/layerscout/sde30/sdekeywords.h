/*
 * Keeps every keyword in one list macro, which is expanded with different helpers to declare the
 * strings, count them and, in the source file, define them and collect their addresses. A new
 * entry in the list therefore reaches all four places at once, and nothing else has to be edited.
 * Beside the strings stands a small class that wraps a hash set of numbers and empties it once,
 * either on request or in its destructor. The strings and the set are single objects for the whole
 * program, built during static initialization.
 */
#pragma once
// The vocabulary of the engine's SDE 3.0 reader and writer: keyword suffixes and values, index and
// layer definition keys, attribute types, feature kinds, search methods, connection keys and the
// annotation attributes. Nothing in layerscout reads them; one shared definition serves every unit.

#include "RWTValHashDictionary.h"
#include "constanttable.h"

#include <cstdint>

// One constant a line, as the table lists them.
// clang-format off
#define SDE30_KEYWORDS(X) \
    X(SDE30_SERVER_SUFFIX, "_SERVER") \
    X(SDE30_INSTANCE_SUFFIX, "_INSTANCE") \
    X(SDE30_USERID_SUFFIX, "_USERID") \
    X(SDE30_PASSWORD_SUFFIX, "_PASSWORD") \
    X(SDE30_DATASET_SUFFIX, "_DATASET") \
    X(SDE30_TRANSACTION_SUFFIX, "_TRANSACTION") \
    X(SDE30_TRANSACTION_INTERVAL_SUFFIX, "_TRANSACTION_INTERVAL") \
    X(SDE30_WRITER_MODE_SUFFIX, "_WRITER_MODE") \
    X(SDE30_WHERE_SUFFIX, "_WHERE") \
    X(SDE30_SEARCH_ENVELOPE_SUFFIX, "_SEARCH_ENVELOPE") \
    X(SDE30_SEARCH_FEATURE_SUFFIX, "_SEARCH_FEATURE") \
    X(SDE30_SEARCH_FEATURE_FILE_SUFFIX, "_SEARCH_FEATURE_FILE") \
    X(SDE30_SEARCH_METHOD_SUFFIX, "_SEARCH_METHOD") \
    X(SDE30_MAX_FEATURES_SUFFIX, "_MAX_FEATURES") \
    X(SDE30_STRICT_LOAD_SUFFIX, "_STRICT_LOAD") \
    X(SDE30_FORCE_IN_AGGREGATES_SUFFIX, "_FORCE_IN_AGGREGATES") \
    X(SDE30_PERSISTENT_CONNECTION_SUFFIX, "_PERSISTENT_CONNECTION") \
    X(SDE30_Y, "Y") \
    X(SDE30_N, "N") \
    X(SDE30_ASCEND, "ASCEND") \
    X(SDE30_DESCEND, "DESCEND") \
    X(SDE30_INSERT, "INSERT") \
    X(SDE30_UPDATE, "UPDATE") \
    X(SDE30_ESRI_SDE, "esri_sde") \
    X(SDE_INDEX, "SDE_INDEX") \
    X(SDE_INDEX_CONFIG, "SDE_INDEX_CONFIG") \
    X(SDE_COLUMN_NAME, "SDE_COLUMN_NAME") \
    X(SDE_UNIQUE, "SDE_UNIQUE") \
    X(SDE_SORT_ORDER, "SDE_SORT_ORDER") \
    X(SDE_LAYER, "SDE_LAYER") \
    X(SDE_GRID_0, "SDE_GRID{0}") \
    X(SDE_GRID_1, "SDE_GRID{1}") \
    X(SDE_GRID_2, "SDE_GRID{2}") \
    X(SDE_DIMENSION, "SDE_DIMENSION") \
    X(SDE_CONFIG_KEYWORD, "SDE_CONFIG_KEYWORD") \
    X(SDE_GEOMETRY, "SDE_GEOMETRY") \
    X(SDE_MEASURED, "SDE_MEASURED") \
    X(SDE_ANNOTATED, "SDE_ANNOTATED") \
    X(SDE_CAD, "SDE_CAD") \
    X(SDE_AREA, "SDE_AREA") \
    X(SDE_LINE, "SDE_LINE") \
    X(SDE_POINT, "SDE_POINT") \
    X(SDE_NIL, "SDE_NIL") \
    X(SDE_SIMPLE_LINE, "SDE_SIMPLE_LINE") \
    X(SDE_MULTIPART, "SDE_MULTIPART") \
    X(SDE_XORIGIN, "SDE_XORIGIN") \
    X(SDE_YORIGIN, "SDE_YORIGIN") \
    X(SDE_ZORIGIN, "SDE_ZORIGIN") \
    X(SDE_MEASURED_ORIGIN, "SDE_MEASURED_ORIGIN") \
    X(SDE_SCALE, "SDE_SCALE") \
    X(SDE_ZSCALE, "SDE_ZSCALE") \
    X(SDE_MEASURED_SCALE, "SDE_MEASURED_SCALE") \
    X(SDE_UPDATE_FIELDS, "SDE_UPDATE_FIELDS") \
    X(SDE_DESCRIPTION, "SDE_DESCRIPTION") \
    X(SDE_MIN_X, "SDE_MIN_X") \
    X(SDE_MIN_Y, "SDE_MIN_Y") \
    X(SDE_MAX_X, "SDE_MAX_X") \
    X(SDE_MAX_Y, "SDE_MAX_Y") \
    X(SDE30_SMALLINT, "smallint") \
    X(SDE30_INTEGER, "integer") \
    X(SDE30_FLOAT, "float") \
    X(SDE30_DOUBLE, "double") \
    X(SDE30_NUMBER, "number") \
    X(SDE30_CHAR, "char") \
    X(SDE30_BLOB, "blob") \
    X(SDE30_DATE, "date") \
    X(SDE30_SHAPE, "shape") \
    X(SDE30_REQUIRED, "required") \
    X(SDE30_OPTIONAL, "optional") \
    X(SE_ROW_ID, "SE_ROW_ID") \
    X(SDE30_TYPE, "sde30_type") \
    X(SDE30_POINT, "sde30_point") \
    X(SDE30_TEXT, "sde30_text") \
    X(SDE30_NIL, "sde30_nil") \
    X(SDE30_LINE, "sde30_line") \
    X(SDE30_AREA, "sde30_area") \
    X(SDE30_CIRCLE, "sde30_circle") \
    X(SDE30_ELLIPSE, "sde30_ellipse") \
    X(SDE30_LABEL_POINT, "sde30_label_point") \
    X(SDE30_RECTANGLE, "sde30_rectangle") \
    X(SDE30_SIMPLE_LINE, "sde30_simple_line") \
    X(SDE30_MULTI_POINT, "sde30_multi_point") \
    X(SDE30_MULTI_LINE, "sde30_multi_line") \
    X(SDE30_MULTI_SIMPLE_LINE, "sde30_multi_simple_line") \
    X(SDE30_MULTI_AREA, "sde30_multi_area") \
    X(SDE30_UNKNOWN, "sde30_unknown") \
    X(SDE30_ROTATION, "sde30_rotation") \
    X(SDE30_RADIUS, "sde30_radius") \
    X(SDE30_NUM_POINTS, "sde30_num_points") \
    X(SDE30_MAJOR_AXIS, "sde30_major_axis") \
    X(SDE30_MINOR_AXIS, "sde30_minor_axis") \
    X(SDE30_MEASURES, "sde30_measures") \
    X(SDE_ENVELOPE, "SDE_ENVELOPE") \
    X(SDE_ENVELOPE_BY_GRID, "SDE_ENVELOPE_BY_GRID") \
    X(SDE_COMMON_POINT, "SDE_COMMON_POINT") \
    X(SDE_LINE_CROSS, "SDE_LINE_CROSS") \
    X(SDE_COMMON_LINE, "SDE_COMMON_LINE") \
    X(SDE_CP_OR_LC, "SDE_CP_OR_LC") \
    X(SDE_AI_OR_ET, "SDE_AI_OR_ET") \
    X(SDE_AREA_INTERSECT, "SDE_AREA_INTERSECT") \
    X(SDE_AI_NO_ET, "SDE_AI_NO_ET") \
    X(SDE_CONTAINED_IN, "SDE_CONTAINED_IN") \
    X(SDE_CONTAINS, "SDE_CONTAINS") \
    X(SDE_CONTAINED_IN_NO_ET, "SDE_CONTAINED_IN_NO_ET") \
    X(SDE_CONTAINS_NO_ET, "SDE_CONTAINS_NO_ET") \
    X(SDE_POINT_IN_POLY, "SDE_POINT_IN_POLY") \
    X(SDE_IDENTICAL, "SDE_IDENTICAL") \
    X(SDE30_SERVER, "SERVER") \
    X(SDE30_INSTANCE, "INSTANCE") \
    X(SDE30_USERID, "USERID") \
    X(SDE30_PASSWORD, "PASSWORD") \
    X(SDE30_TABLE_IDS, "TABLE_IDS") \
    X(SDE30_DEFAULTS, "DEFAULTS") \
    X(SDE30_TEXT_STRING, "sde30_text_string") \
    X(SDE30_TEXT_SIZE, "sde30_text_size") \
    X(SDE30_TEXT_GAP_RATIO, "sde30_text_gap_ratio") \
    X(SDE30_JUSTIFICATION, "sde30_justification") \
    X(SDE30_UPPER_LEFT, "sde30_upper_left") \
    X(SDE30_UPPER_CENTER, "sde30_upper_center") \
    X(SDE30_UPPER_RIGHT, "sde30_upper_right") \
    X(SDE30_CENTER_LEFT, "sde30_center_left") \
    X(SDE30_CENTER_CENTER, "sde30_center_center") \
    X(SDE30_CENTER_RIGHT, "sde30_center_right") \
    X(SDE30_LOWER_LEFT, "sde30_lower_left") \
    X(SDE30_LOWER_CENTER, "sde30_lower_center") \
    X(SDE30_LOWER_RIGHT, "sde30_lower_right") \
    X(SDE30_TEXT_LEVEL, "sde30_text_level") \
    X(SDE30_TEXT_X_OFFSET, "sde30_text_x_offset") \
    X(SDE30_TEXT_Y_OFFSET, "sde30_text_y_offset") \
    X(SDE30_TEXT_SYMBOL, "sde30_text_symbol") \
    X(SDE30_ANNOTATIONSHAPE, "AnnotationShape") \
    X(SDE30_ENTITY, "entity") \
    X(SDE30_TEXT_X_LOCATION, "sde30_text_x_location") \
    X(SDE30_TEXT_Y_LOCATION, "sde30_text_y_location") \
    X(SDE30_TEXT_Z_LOCATION, "sde30_text_z_location") \
    X(SDE30_TEXT_X, "sde30_text_x") \
    X(SDE30_TEXT_Y, "sde30_text_y") \
    X(SDE30_TEXT_Z, "sde30_text_z") \
    X(SDE30_TEXT_X_LEADER, "sde30_text_x_leader") \
    X(SDE30_TEXT_Y_LEADER, "sde30_text_y_leader") \
    X(SDE30_TEXT_Z_LEADER, "sde30_text_z_leader") \
    X(SDE30_TEXT_ROTATION, "sde30_rotation") \
    X(SDE30_FULL_SUFFIX, ".full")
// clang-format on

namespace kvt
{

// Declaring the strings extern gives the const definitions external linkage; without it each would
// be private to its unit. Names must be unique in the list, but texts need not be: SDE30_ROTATION
// and SDE30_TEXT_ROTATION both hold "sde30_rotation", so a text does not always lead back to one
// name. When editing the list, keep the backslash on every line but the last, and put no line
// comment inside it, since the joined lines would make the comment swallow the entries after it.
SDE30_KEYWORDS(KVT_DECLARE_TEXT)

inline constexpr std::size_t sde30KeywordCount = 0 SDE30_KEYWORDS(KVT_COUNT_TEXT);
// The size comes from the same list as the addresses: each entry expands to +1, so three entries
// would give 0 +1 +1 +1 = 3. Table and count therefore cannot drift apart, and no slot is left
// null. The order of static initialization between units is not fixed, so another unit's static
// initializers must not rely on the strings behind these addresses.
extern const ConstantTable<sde30KeywordCount> sde30Keywords;

// Defined by the SDE 3.0 reader unit after its headers.
extern const RWCString SDE30_READER_VERSION;

// The hash of the SDE keyword unit's value set: the value itself.
std::uint32_t identityHash(std::uint32_t value);

// The SDE keyword unit's static value set of 64 buckets: built empty, filled and read by no code,
// released at exit at most once.
class SdeValueSet
{
public:
    using Set = RWTValHashSet<std::uint32_t, RWHashFunction<std::uint32_t>>;

    // Starts with 64 buckets and hashes with identityHash, so the spread of the entries depends
    // wholly on the values themselves.
    SdeValueSet() : values_(64, {identityHash}) {}
    // Runs while values_ is still alive, because members are destroyed after the destructor's
    // body.
    ~SdeValueSet() { release(); }
    // Deleting the copy operations also rules out implicit moves, so the set and its flag stay
    // together in one object.
    SdeValueSet(const SdeValueSet&) = delete;
    SdeValueSet& operator=(const SdeValueSet&) = delete;

    // Empties the set but keeps the object usable: values() still gives a valid reference. Only
    // the first call clears; values inserted later stay until the set itself is destroyed.
    void release();
    // Tells whether release has run, not whether the set is empty: a new, empty set gives false,
    // and a released one stays true even if values are added again.
    bool released() const { return released_; }
    // Gives direct, changeable access that neither checks nor alters the released flag; the
    // reference must not outlive this object.
    Set& values() { return values_; }

private:
    Set values_;
    // Goes from false to true once and is never set back.
    bool released_ = false;
};

// Defined last in its source file, after the keyword strings, so it is built after them and
// destroyed before them.
extern SdeValueSet SDE_VALUE_SET;

} // namespace kvt
