#pragma once
// Features for the factory and part-joining tests, as the INTERLIS reader hands them to the engine: lines,
// points, and an arc as its centre with the reader's arc values.

#include "EngineFeature.h"
#include "tvvkxString.h"

#include <string>
#include <utility>
#include <vector>

namespace vkxengine::factorytest {

using Values = std::vector<std::pair<std::string, std::string>>;

inline void setValues(EngineFeature& f, const Values& values)
{
    for (const auto& [name, value] : values)
        f.setAttribute(name.c_str(), value.c_str());
}

inline EngineFeature lineFeature(const std::string& type, const std::vector<std::pair<double, double>>& vertices,
                                 const Values& values = {})
{
    EngineFeature f;
    f.setFeatureType(type.c_str());
    f.setGeometryType(VKX_GEOM_LINE);
    for (const auto& [x, y] : vertices)
        f.addCoordinate(x, y, 0);
    setValues(f, values);
    return f;
}

inline EngineFeature pointFeature(const std::string& type, double x, double y, const Values& values = {})
{
    EngineFeature f;
    f.setFeatureType(type.c_str());
    f.setGeometryType(VKX_GEOM_POINT);
    f.addCoordinate(x, y, 0);
    setValues(f, values);
    return f;
}

// Counter-clockwise from its start angle (degrees) through its sweep, as the engine keeps every arc.
inline EngineFeature arcFeature(const std::string& type, double cx, double cy, double radius, double start,
                                double sweep, const Values& values = {})
{
    EngineFeature f = pointFeature(type, cx, cy, values);
    f.setAttribute("ellipse_pax", radius);
    f.setAttribute("ellipse_sax", radius);
    f.setAttribute("ellipse_rot", 0.0);
    f.setAttribute("ellipse_stangle", start);
    f.setAttribute("ellipse_swangle", sweep);
    return f;
}

inline std::string text(const EngineFeature& f, const char* name)
{
    tvvkxString value;
    return f.getAttribute(name, value) ? value.c_str() : "<none>";
}

} // namespace vkxengine::factorytest
