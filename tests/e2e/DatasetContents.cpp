/*
 * Reads a whole dataset through a session's reader and copies it into plain values that can be
 * compared without the session. The reading loop fills one session feature again and again, so
 * type, parts, arc and attributes are copied out before the next read. Geometry is broken down
 * recursively into vertex lists, while an arc is recognised separately, from a single point and
 * the attributes beside it. Temporary strings, lists and vectors go back to the session through
 * their deleters; the reader and the feature it fills are given back by hand.
 */
#include "DatasetContents.h"

#include <functional>
#include <memory>

namespace e2e {

namespace {

// Where each plug-in keeps an arc's radius and angles beside its centre point. A circle has no angles
// and stays a point: the formats take a circle as its centre.
struct ArcNames {
    const char* radius;
    const char* start;
    const char* sweep;
};
constexpr ArcNames kArcNames[] = {
    {"ellipse_pax", "ellipse_stangle", "ellipse_swangle"}, // INTERLIS
    {"tv_prim_axis", "tv_start", "tv_sweep"},              // Terrova
    {"SICAD_SAX", "SICAD_STA", "W"},                       // SICAD
};

// Session objects are given back to the session that made them.
template <class T> using SessionObject = std::unique_ptr<T, std::function<void(T*)>>;

SessionObject<IVKXString> makeString(IVKXSession& session)
{
    // The deleter holds a reference to the session, so the session must outlive the string.
    return {session.createString(), [&session](IVKXString* s) { session.destroyString(&s); }};
}

SessionObject<IVKXStringArray> makeList(IVKXSession& session, const std::vector<std::string>& texts = {})
{
    SessionObject<IVKXStringArray> list{session.createStringArray(),
                                        [&session](IVKXStringArray* l) { session.destroyStringArray(&l); }};
    for (const std::string& text : texts)
        list->append(text.c_str());
    return list;
}

std::vector<Coordinate> coordinates(const IVKXFeature& feature)
{
    std::vector<Coordinate> list;
    // The dimension belongs to the feature, so either all its vertices have a height or none has.
    const bool heights = feature.getDimension() == 3;
    for (int i = 0; i < feature.numCoords(); ++i) {
        Coordinate c;
        if (heights)
            feature.getCoordinate(i, c.x, c.y, c.z);
        else
            feature.getCoordinate(i, c.x, c.y);
        c.hasZ = heights;
        list.push_back(c);
    }
    return list;
}

std::optional<ArcGeometry> arcOf(const IVKXFeature& feature)
{
    if (feature.getGeometryType() != VKX_GEOM_POINT || feature.numCoords() != 1)
        return std::nullopt;
    for (const ArcNames& names : kArcNames) {
        ArcGeometry arc;
        // All three attributes must be readable under one set of names and the radius positive. A
        // fresh arc for each set keeps values of a half-read one out of the next.
        if (feature.getAttribute(names.radius, arc.radius) && feature.getAttribute(names.start, arc.start) &&
            feature.getAttribute(names.sweep, arc.sweep) && arc.radius > 0) {
            feature.getCoordinate(0, arc.centre.x, arc.centre.y);
            return arc;
        }
    }
    return std::nullopt;
}

void addParts(IVKXSession& session, const IVKXFeature& feature, std::vector<std::vector<Coordinate>>& parts)
{
    const int code = feature.getGeometryType();
    if (code == VKX_GEOM_DONUT || code == VKX_GEOM_AGGREGATE) {
        SessionObject<IVKXFeatureVector> split{
            session.createFeatureVector(),
            [&session](IVKXFeatureVector* v) { session.destroyFeatureVector(&v); }};
        const int status =
            code == VKX_GEOM_DONUT ? feature.getDonutParts(*split) : feature.splitAggregate(*split, 0);
        // The parts are copied while split still holds them. If splitting fails, control goes on
        // below and the feature's own vertices are taken as they are.
        if (status == 0) {
            for (int i = 0; i < split->entries(); ++i)
                addParts(session, *split->elementAt(i), parts);
            return;
        }
    }
    std::vector<Coordinate> list = coordinates(feature);
    if (list.empty())
        return;
    // Each point becomes a part of its own, so three points give three parts of one vertex and no
    // segments between them.
    if (code == VKX_GEOM_POINT || code == VKX_GEOM_UNDEFINED) {
        for (const Coordinate& c : list)
            parts.push_back({c});
        return;
    }
    parts.push_back(std::move(list));
}

DatasetFeature copy(IVKXSession& session, const IVKXFeature& feature, int number)
{
    DatasetFeature result;
    result.number = number;
    const auto text = makeString(session);
    feature.getFeatureType(*text);
    // Copied out here because the same string is used again for the attribute values below.
    result.type = text->c_str();
    result.geometry = feature.getGeometryType();
    addParts(session, feature, result.parts);
    result.arc = arcOf(feature);
    const auto names = makeList(session);
    feature.getAllAttributeNames(*names);
    for (int i = 0; i < names->entries(); ++i) {
        const std::string name = names->elementAt(i);
        if (feature.getAttribute(name.c_str(), *text))
            result.attributes.emplace_back(name, text->c_str());
    }
    return result;
}

} // namespace

std::string DatasetFeature::label() const
{
    std::string text = "#" + std::to_string(number) + " `" + type + "'";
    for (const auto& [name, value] : attributes)
        if (name == "ETYP")
            text += " (ETYP " + value + ")";
    return text;
}

int Dataset::withGeometry() const
{
    int n = 0;
    for (const DatasetFeature& feature : features)
        n += feature.hasGeometry() ? 1 : 0;
    return n;
}

bool readDataset(IVKXSession& session, const std::string& format, const std::string& dataset,
                 const std::vector<std::string>& settings, Dataset& result, std::string& error)
{
    result = Dataset{format, {}};
    const auto directives = makeList(session, settings);
    IVKXSessionReader* reader = session.createReader(format.c_str(), 1, *directives);
    if (!reader) {
        error = session.lastErrorMessage();
        return false;
    }
    const auto parameters = makeList(session);
    IVKXFeature* feature = session.createFeature();
    int end = 0;
    bool ok = reader->open(dataset.c_str(), *parameters) == 0;
    // ok takes the status of the read before end is looked at, so neither a failed read nor the
    // one that reports the end adds a feature. On failure the features read so far remain in
    // result.
    while (ok && (ok = reader->read(*feature, end) == 0) && !end)
        result.features.push_back(copy(session, *feature, int(result.features.size()) + 1));
    if (!ok)
        error = session.lastErrorMessage();
    reader->close();
    session.destroyFeature(&feature);
    session.destroyReader(&reader);
    return ok;
}

} // namespace e2e
