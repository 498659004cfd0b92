#include "Losses.h"

#include "AttributeTypes.h"
#include "Text.h"
#include "tvvkxString.h"

#include <cctype>

namespace vkxengine {

namespace {

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

const char* geometryName(int code)
{
    switch (code) {
    case VKX_GEOM_POINT:
        return "point";
    case VKX_GEOM_LINE:
        return "line";
    case VKX_GEOM_POLYGON:
        return "polygon";
    case VKX_GEOM_DONUT:
        return "polygon with holes";
    case VKX_GEOM_AGGREGATE:
        return "aggregate";
    default:
        return "geometry";
    }
}

// Characters, not bytes, of a UTF-8 text.
size_t characters(const std::string& text)
{
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// The length a column must hold of the value: trailing blanks (a fixed-length text's padding) are no
// data, and a column cuts them without loss. A Terrova column holds bytes; the others hold characters.
size_t heldLength(std::string value, bool bytes)
{
    value.erase(value.find_last_not_of(' ') + 1);
    return bytes ? value.size() : characters(value);
}

} // namespace

DestinationSchema::DestinationSchema(std::string form, const std::string& writerKeyword,
                                     const WordLines& lines)
    : form_(std::move(form))
{
    const std::string key = writerKeyword + "_DEF";
    for (size_t i = 0; i < lines.size(); ++i)
        if (equalsIgnoreCase(lines.keyword(i), key))
            addLine(lines[i]);
}

void DestinationSchema::addLine(const Words& line)
{
    if (line.size() < 2)
        return;
    const bool sicad = equalsIgnoreCase(form_, "SICAD");
    // The geometry pair follows the type in every form but SICAD's, whose kind begins the type name.
    size_t pairs = 2;
    std::optional<GeometryClass> kind;
    if (sicad) {
        kind = destinationClass(form_, line[1]);
        pairs = 4;
    } else if (line.size() > 3 &&
               (equalsIgnoreCase(line[2], "interlis_type") || equalsIgnoreCase(line[2], "TV_GEOMETRY") ||
                equalsIgnoreCase(line[2], "vkx_geometry"))) {
        kind = destinationClass(form_, line[3]);
        pairs = 4;
    } else {
        kind = GeometryClass::None;
    }
    // Terrova names ignore case.
    const bool terrova = equalsIgnoreCase(form_, "TERROVA");
    DestinationType& type = types_[terrova ? upper(line[1]) : line[1]];
    type.geometryKnown = kind.has_value();
    type.kind = kind.value_or(GeometryClass::None);
    for (size_t i = pairs; i + 1 < line.size(); i += 2)
        type.attributes[terrova ? upper(line[i]) : line[i]] = declaredTextLength(line[i + 1]);
}

const DestinationType* DestinationSchema::find(const std::string& type) const
{
    const auto found = types_.find(equalsIgnoreCase(form_, "TERROVA") ? upper(type) : type);
    return found == types_.end() ? nullptr : &found->second;
}

bool LossAccount::isBookkeeping(const std::string& name) const
{
    static const char* const names[] = {"interlis_oid", "interlis_type", "tv_type", "radius",
                                        "ETYP",         "STU",           "ENUM"};
    for (const char* n : names)
        if (name == n)
            return true;
    return name.starts_with("vkx_") || isGeometryAttributeName(schema_.form(), name);
}

void LossAccount::tell(const std::string& type, const std::string& written, Kind kind,
                       const std::string& text)
{
    long& count = byType_[type][kind];
    ++count;
    const std::string renamed = written == type ? "" : " (written as `" + written + "')";
    if (count <= kShownPerType)
        report_(VKX_LOG_WARN,
                "A feature of type `" + type + "'" + renamed + " " + text +
                    (count == kShownPerType ? " (further ones of this type are only counted)" : ""));
}

void LossAccount::check(EngineFeature& feature, const std::string& sourceType)
{
    const std::string type = feature.featureType();
    const DestinationType* destination = schema_.find(type);
    // A type the writer was given no definition for is the writer's to refuse or keep.
    if (!destination || equalsIgnoreCase(schema_.form(), "GENERIC"))
        return;
    const int code = feature.getGeometryType();
    if (feature.numCoords() > 0 && destination->geometryKnown &&
        !classTakes(schema_.form(), destination->kind, code)) {
        tell(sourceType, type, Geometry,
             std::string("lost its ") + geometryName(code) + " geometry: the destination type holds " +
                 geometryClassName(destination->kind) + " geometry only");
        feature.resetCoords();
        feature.setGeometryType(VKX_GEOM_UNDEFINED);
        ++geometry_;
    }
    const bool sicad = equalsIgnoreCase(schema_.form(), "SICAD");
    const bool terrova = equalsIgnoreCase(schema_.form(), "TERROVA");
    tvvkxStringArray names;
    feature.getAllAttributeNames(names);
    std::string dropped, cut;
    tvvkxString value;
    for (int i = 0; i < names.entries(); ++i) {
        const std::string name = names.elementAt(i);
        auto found = destination->attributes.find(terrova ? upper(name) : name);
        if (found == destination->attributes.end() && sicad)
            found = destination->attributes.find("sicad_" + name);
        if (found == destination->attributes.end()) {
            if (!isBookkeeping(name))
                dropped += (dropped.empty() ? "" : ", ") + name;
            continue;
        }
        feature.getAttribute(name.c_str(), value);
        const size_t length = heldLength(value.c_str(), terrova);
        if (found->second > 0 && length > size_t(found->second))
            cut += (cut.empty() ? "" : ", ") + name + " (" + std::to_string(length) +
                   (terrova ? " bytes, " : " characters, ") + formatNumber(found->second) + " kept)";
    }
    if (!dropped.empty()) {
        tell(sourceType, type, Values,
             "lost the values of " + dropped + ": the destination type has no attribute for them");
        ++values_;
    }
    if (!cut.empty()) {
        tell(sourceType, type, Cut, "had texts cut to the destination's length: " + cut);
        ++cut_;
    }
}

std::vector<std::string> LossAccount::summary() const
{
    std::vector<std::string> lines;
    if (geometry_ > 0)
        lines.push_back("Features that lost their geometry: " + std::to_string(geometry_));
    if (values_ > 0)
        lines.push_back("Features that lost values: " + std::to_string(values_));
    if (cut_ > 0)
        lines.push_back("Features with texts cut: " + std::to_string(cut_));
    static const char* const what[] = {"lost their geometry", "lost values", "had texts cut"};
    for (const auto& [type, counts] : byType_)
        for (int kind = 0; kind < Kinds; ++kind)
            if (counts[kind] > 0)
                lines.push_back("Features of type `" + type + "' that " + what[kind] + ": " +
                                std::to_string(counts[kind]));
    return lines;
}

std::vector<std::string> RejectedFeatures::summary() const
{
    std::vector<std::string> lines;
    if (total_ == 0)
        return lines;
    lines.push_back("Features the writer rejected: " + std::to_string(total_));
    for (const auto& [type, count] : byType_)
        lines.push_back("Features of type `" + type + "' the writer rejected: " + std::to_string(count));
    return lines;
}

} // namespace vkxengine
