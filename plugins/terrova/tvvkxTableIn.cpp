/*
 * Describes a table to the engine as one or more schema features, built one per call of
 * buildSchemaFeature(). Value and key columns become attributes with a type text, and geometry
 * columns become numbered slots of allowed kinds. With two or more geometry columns, geometryIndex
 * carries the position from call to call, so the calls must run on until `last` is true. A type
 * without a text ends the call with 151 on the message.
 */
#include "tvvkxTableIn.h"

#include "tvdColumnShape.h"
#include "tvtShape.h"
#include "tvuFeature.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

struct GeometryKind {
    std::int32_t type;
    const char* kind;
    int axes; // arc and ellipse parameters declared beside it: 0, 3 (ellipse) or 5 (arc)
};

// The richest first: a destination of one shape per type takes the first kind a column of any shape
// holds, so that areas go before lines, lines before arcs and ellipses, and these before points.
constexpr GeometryKind singleKinds[] = {
    {80, "tv_polygon", 0}, {52, "tv_polyline", 0}, {56, "tv_arc", 5},
    {68, "tv_ellipse", 3}, {32, "tv_point", 0},
};
constexpr GeometryKind anyKind{16, "tv_geometry", 0};

// Each slot number ties a kind to its parameters: an arc in slot 2 sets vkx_geometry{2} and five
// vkx_geomattr{2} entries, an ellipse only the first three of the same names.
void declareKind(tvuFeature& feature, int index, const GeometryKind& kind)
{
    const std::string slot = std::to_string(index);
    feature.setAttribute(("vkx_geometry{" + slot + "}").c_str(), tvtString(kind.kind));
    for (int axis = 0; axis < kind.axes; ++axis)
        feature.setAttribute(("vkx_geomattr{" + slot + "}." + tvdArcAttributeNames[axis]).c_str(), tvtString("double"));
}

bool typeText(const tvdColumn& column, char* text, std::size_t size)
{
    switch (column.tvType) {
    case 2:
        std::snprintf(text, size, "boolean");
        return true;
    case 8:
        std::snprintf(text, size, "integer");
        return true;
    case 11:
        std::snprintf(text, size, "double");
        return true;
    case 13:
        std::snprintf(text, size, "number(%d,%d)", static_cast<int>(column.length), static_cast<int>(column.scale));
        return true;
    // These types all become text of the column's length, so a type 110 column of length 9 reads
    // as char(9).
    case 100:
    case 101:
    case 102:
    case 110:
    case 116:
    case 122:
        std::snprintf(text, size, "char(%d)", static_cast<int>(column.length));
        return true;
    default:
        return false;
    }
}

} // namespace

bool tvvkxTableIn::declareColumns(tvuFeature& feature)
{
    for (const auto* columns : {&valueColumns, &keyColumns})
        for (const auto& column : *columns) {
            char text[64];
            if (!typeText(*column, text, sizeof text)) {
                message.setError(151, tvTypeName(column->tvType).c_str());
                return false;
            }
            feature.setAttribute(column->attributeName.c_str(), tvtString(text));
        }
    return true;
}

// A column of any shape is declared so, then with the kinds of the shapes it holds, the richest first;
// one that holds none (or whose values cannot be looked at) with every kind.
bool tvvkxTableIn::declareGeometry(tvuFeature& feature, const tvdColumn& column, std::int32_t geometryColumn)
{
    if (column.tvType == 16) {
        // Holds kind texts rather than type numbers, because singleKinds is matched by text below;
        // types without a text are skipped.
        std::set<std::string> held;
        std::set<std::int32_t> types;
        // A failed lookup leaves `held` empty, which the loop below takes as every kind.
        if (storedGeometryTypes(geometryColumn, types))
            for (const std::int32_t type : types)
                if (const char* text = tvdColumnShape::tvTypeText(type))
                    held.insert(text);
        // Slots stay consecutive when kinds are left out: a column holding polygons and points
        // gets 0 tv_geometry, 1 tv_polygon and 2 tv_point.
        int slot = 0;
        declareKind(feature, slot++, anyKind);
        for (const GeometryKind& kind : singleKinds)
            if (held.empty() || held.count(kind.kind) > 0)
                declareKind(feature, slot++, kind);
        return true;
    }
    for (const GeometryKind& kind : singleKinds)
        if (kind.type == column.tvType) {
            declareKind(feature, 0, kind);
            return true;
        }
    message.setError(151, tvTypeName(column.tvType).c_str());
    return false;
}

// geometryIndex equal to the number of geometry columns stands for the attribute feature, smaller
// values for the geometry column of that index. With two columns the calls go 2, 0, 1 and end at 2
// again, ready for another round.
bool tvvkxTableIn::buildSchemaFeature(tvuFeature& feature, bool& last)
{
    const auto geometries = static_cast<std::int32_t>(geometryColumns.size());
    const std::int32_t p = geometryIndex;
    if (geometries < 2)
        feature.setFeatureType(name);
    else
        feature.setFeatureType(p == geometries ? attributeFeatureType
                                               : geometryFeatureTypes.at(static_cast<std::size_t>(p)));
    // Columns are declared only at this position, so the features of single geometry columns carry
    // no table attributes.
    if (p == geometries && !declareColumns(feature))
        return false;
    static constexpr GeometryKind none{0, "tv_none", 0};
    if (geometries == 0) {
        declareKind(feature, 0, none);
        last = true;
        return true;
    }
    if (geometries == 1) {
        last = true;
        return declareGeometry(feature, *geometryColumns.front(), 0);
    }
    // With several geometry columns, the attribute feature and every geometry feature all declare
    // this key.
    feature.setAttribute("GEOM_KEY", tvtString("integer"));
    if (p == geometries) {
        declareKind(feature, 0, none);
        geometryIndex = 0;
        last = false;
        return true;
    }
    // The index moves on only after success, so a refused column keeps its position.
    if (!declareGeometry(feature, *geometryColumns[static_cast<std::size_t>(p)], p))
        return false;
    geometryIndex = p + 1;
    last = geometryIndex == geometries;
    return true;
}

void tvvkxFetchTables::createTable()
{
    tables.push_back(std::make_unique<tvvkxTableIn>());
    // Delegating to the set's message ties what the table reports, such as 151, to the set.
    tables.back()->message.delegateTo(message);
}
