#include "DatasetComparison.h"

#include "GeometryWords.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <set>

namespace e2e {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kVerticesNamed = 3;

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool number(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

bool digits(const std::string& text, size_t from, size_t count, int& value)
{
    const auto [ptr, ec] = std::from_chars(text.data() + from, text.data() + from + count, value);
    return ec == std::errc() && ptr == text.data() + from + count;
}

// A date as YYYYMMDD, from "2001-02-03" or "20010203".
bool date(const std::string& text, int& day)
{
    int year = 0, month = 0, dayOfMonth = 0;
    const bool dashed = text.size() == 10 && text[4] == '-' && text[7] == '-' && digits(text, 0, 4, year) &&
                        digits(text, 5, 2, month) && digits(text, 8, 2, dayOfMonth);
    const bool packed = text.size() == 8 && digits(text, 0, 4, year) && digits(text, 4, 2, month) &&
                        digits(text, 6, 2, dayOfMonth);
    day = year * 10000 + month * 100 + dayOfMonth;
    return (dashed || packed) && month >= 1 && month <= 12 && dayOfMonth >= 1 && dayOfMonth <= 31;
}

std::string shortest(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string pointText(const Coordinate& c)
{
    return "(" + shortest(c.x) + ", " + shortest(c.y) + ")";
}

// Values the formats make up themselves need not survive a translation: engine and plug-in
// bookkeeping, identifiers, element numbering and what the geometry itself says (an arc's radius and
// angles, a line part's radius).
bool isBookkeeping(const std::string& name)
{
    for (const char* prefix : {"vkx_", "interlis_", "tv_", "SICAD_", "ellipse_"})
        if (name.starts_with(prefix))
            return true;
    for (const char* own : {"radius", "GEOM_ID", "GEOM_KEY", "STU", "ENUM"})
        if (name == own)
            return true;
    return false;
}

// Identifiers and numbering that a writer makes anew: they prove nothing when a source value meets them.
bool isIdentifier(const std::string& name)
{
    for (const char* own : {"interlis_oid", "GEOM_ID", "GEOM_KEY", "STU", "ENUM"})
        if (name == own)
            return true;
    return false;
}

double distance(const Coordinate& a, const Coordinate& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

double distanceToSegment(const Coordinate& p, const Coordinate& a, const Coordinate& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double squared = dx * dx + dy * dy;
    if (squared == 0)
        return distance(p, a);
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0);
    return distance(p, {a.x + t * dx, a.y + t * dy});
}

Coordinate pointAt(const ArcGeometry& arc, double degrees)
{
    const double angle = degrees * kPi / 180;
    return {arc.centre.x + arc.radius * std::cos(angle), arc.centre.y + arc.radius * std::sin(angle)};
}

bool onArc(const Coordinate& p, const ArcGeometry& arc, double tolerance)
{
    if (std::fabs(distance(p, arc.centre) - arc.radius) > tolerance)
        return false;
    const double slack = tolerance / arc.radius * 180 / kPi;
    const double angle = std::atan2(p.y - arc.centre.y, p.x - arc.centre.x) * 180 / kPi;
    double along = std::fmod((arc.sweep >= 0 ? angle - arc.start : arc.start - angle) + 720.0, 360.0);
    if (along > 360 - slack)
        along -= 360;
    return along <= std::fabs(arc.sweep) + slack;
}

// Whether the vertices from..to of a line (either way along it) are an arc stroked: all on its circle,
// the first and last at its ends, at least one between them (a chord alone shows no radius), turning
// through its sweep in its sense.
bool strokes(const std::vector<Coordinate>& line, size_t from, size_t to, const ArcGeometry& arc)
{
    if ((from > to ? from - to : to - from) < 2)
        return false;
    const double slack = 2 * kVertexTolerance / arc.radius * 180 / kPi;
    double turned = 0;
    const auto angleOf = [&](const Coordinate& c) {
        return std::atan2(c.y - arc.centre.y, c.x - arc.centre.x) * 180 / kPi;
    };
    for (size_t i = from; i != to; i = from < to ? i + 1 : i - 1) {
        const Coordinate& next = line[from < to ? i + 1 : i - 1];
        if (std::fabs(distance(next, arc.centre) - arc.radius) > kVertexTolerance)
            return false;
        turned += std::remainder(angleOf(next) - angleOf(line[i]), 360.0);
    }
    return std::fabs(turned - arc.sweep) <= slack;
}

// Whether the feature's geometry is the arc: an arc of the same circle through the same ends and middle,
// or a line that holds it stroked. Within the vertex tolerance, as the formats write millimetres: a
// stroked vertex lies on the arc, and an arc rebuilt from three written points is as close.
bool reproduces(const DatasetFeature& feature, const ArcGeometry& arc)
{
    if (arc.radius <= 0)
        return false;
    const Coordinate start = pointAt(arc, arc.start), middle = pointAt(arc, arc.start + arc.sweep / 2),
                     end = pointAt(arc, arc.start + arc.sweep);
    if (const auto& kept = feature.arc) {
        const Coordinate keptStart = pointAt(*kept, kept->start),
                         keptEnd = pointAt(*kept, kept->start + kept->sweep);
        const bool sameEnds =
            (distance(keptStart, start) <= kVertexTolerance && distance(keptEnd, end) <= kVertexTolerance) ||
            (distance(keptStart, end) <= kVertexTolerance && distance(keptEnd, start) <= kVertexTolerance);
        return sameEnds && std::fabs(kept->radius - arc.radius) <= kVertexTolerance &&
               distance(pointAt(*kept, kept->start + kept->sweep / 2), middle) <= kVertexTolerance;
    }
    for (const auto& line : feature.parts)
        for (size_t from = 0; from < line.size(); ++from) {
            if (distance(line[from], start) > kVertexTolerance)
                continue;
            for (size_t to = 0; to < line.size(); ++to)
                if (distance(line[to], end) <= kVertexTolerance && strokes(line, from, to, arc))
                    return true;
        }
    return false;
}

// The arc a line of one part was stroked from: the circle through its first, middle and last vertices,
// when every vertex lies on it.
std::optional<ArcGeometry> strokedArc(const DatasetFeature& feature)
{
    if (feature.parts.size() != 1 || feature.parts.front().size() < 3)
        return std::nullopt;
    const std::vector<Coordinate>& line = feature.parts.front();
    const Coordinate a = line.front(), b = line[line.size() / 2], c = line.back();
    const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    if (std::fabs(d) < 1e-12)
        return std::nullopt;
    const auto squared = [](const Coordinate& p) { return p.x * p.x + p.y * p.y; };
    ArcGeometry arc;
    arc.centre = {(squared(a) * (b.y - c.y) + squared(b) * (c.y - a.y) + squared(c) * (a.y - b.y)) / d,
                  (squared(a) * (c.x - b.x) + squared(b) * (a.x - c.x) + squared(c) * (b.x - a.x)) / d};
    arc.radius = distance(a, arc.centre);
    arc.start = std::atan2(a.y - arc.centre.y, a.x - arc.centre.x) * 180 / kPi;
    for (size_t i = 0; i + 1 < line.size(); ++i)
        arc.sweep += std::remainder(
            std::atan2(line[i + 1].y - arc.centre.y, line[i + 1].x - arc.centre.x) * 180 / kPi -
                std::atan2(line[i].y - arc.centre.y, line[i].x - arc.centre.x) * 180 / kPi,
            360.0);
    return strokes(line, 0, line.size() - 1, arc) ? std::optional<ArcGeometry>(arc) : std::nullopt;
}

// A value of the source arc's own radius, start or sweep (the names its reader gives these roles of an
// arc, or of an arc it stroked) is kept when the candidate's geometry is the arc those values make, with
// no attribute to hold it.
bool keptInGeometry(const std::string& family, const DatasetFeature& source, const DatasetFeature& candidate,
                    const std::string& name, const std::string& value)
{
    double given = 0;
    const std::optional<ArcGeometry> drawn = source.arc ? source.arc : strokedArc(source);
    if (!drawn || !number(trimmed(value), given))
        return false;
    ArcGeometry arc = *drawn;
    const auto kind = source.arc ? vkxengine::GeometryClass::Arc : vkxengine::GeometryClass::StrokedArc;
    for (const vkxengine::RoleName& role : vkxengine::sourceRoles(family, kind)) {
        if (role.name != name)
            continue;
        switch (role.role) {
        case vkxengine::GeometryRole::PrimaryAxis:
            arc.radius = given;
            return reproduces(candidate, arc);
        case vkxengine::GeometryRole::StartAngle:
            arc.start = given;
            return reproduces(candidate, arc);
        case vkxengine::GeometryRole::SweepAngle:
            arc.sweep = given;
            return reproduces(candidate, arc);
        default:
            return false;
        }
    }
    return false;
}

struct CheckPoint {
    Coordinate at;
    double tolerance;
};

// An arc is checked against the true arc: at its ends and at points all along it, so that a destination
// may hold it as an arc or stroked, but no further from it than the vertices may lie; anything else at
// every vertex.
std::vector<CheckPoint> checkPoints(const DatasetFeature& feature)
{
    std::vector<CheckPoint> points;
    if (const auto& arc = feature.arc) {
        constexpr int kAlong = 64;
        for (int i = 0; i <= kAlong; ++i)
            points.push_back({pointAt(*arc, arc->start + arc->sweep * i / kAlong), kVertexTolerance});
        return points;
    }
    for (const auto& part : feature.parts)
        for (const Coordinate& c : part)
            points.push_back({c, kVertexTolerance});
    return points;
}

// Whether the candidate keeps the height of a point that lies on it: its vertex there has that height.
// A point that lies on no vertex of the candidate (inside a segment, on an arc) is not judged.
bool keepsHeight(const Coordinate& point, const DatasetFeature& candidate)
{
    for (const auto& part : candidate.parts)
        for (const Coordinate& vertex : part)
            if (distance(vertex, point) <= kVertexTolerance)
                return vertex.hasZ && std::fabs(vertex.z - point.z) <= kVertexTolerance;
    return true;
}

std::string valueOf(const DatasetFeature& feature, const std::string& name)
{
    for (const auto& [attribute, value] : feature.attributes)
        if (attribute == name)
            return value;
    return {};
}

// An arc as a line whose vertices lie within a fifth of a millimetre of it everywhere.
std::vector<Coordinate> finelyStroked(const ArcGeometry& arc)
{
    const double step = 2 * std::acos(std::max(-1.0, 1 - 0.0002 / arc.radius)) * 180 / kPi;
    const int count = std::clamp(int(std::ceil(std::fabs(arc.sweep) / step)), 2, 100000);
    std::vector<Coordinate> line;
    for (int i = 0; i <= count; ++i)
        line.push_back(pointAt(arc, arc.start + arc.sweep * i / count));
    return line;
}

std::vector<std::vector<Coordinate>> geometryParts(const DatasetFeature& feature)
{
    return feature.arc ? std::vector<std::vector<Coordinate>>{finelyStroked(*feature.arc)} : feature.parts;
}

// A feature as the judge takes it: an INTERLIS reader delivers the straight and arc parts of one line
// object as features of their own with the object's identifier, one after the other; together they are
// the object, whose check points are those of every part and whose geometry is every part.
struct Object {
    DatasetFeature feature;
    std::vector<CheckPoint> points;
};

void join(Object& object, const DatasetFeature& part, std::vector<CheckPoint> points, bool first)
{
    DatasetFeature& whole = object.feature;
    if (first) {
        whole.parts = geometryParts(whole);
        whole.arc.reset();
    }
    for (auto& line : geometryParts(part))
        whole.parts.push_back(std::move(line));
    for (const auto& [name, value] : part.attributes)
        if (valueOf(whole, name).empty())
            whole.attributes.emplace_back(name, value);
    std::move(points.begin(), points.end(), std::back_inserter(object.points));
}

// Whether a part goes on from the object's last part: the parts of one line object meet end to end.
// Two objects that a transfer gives one identifier meet only by chance.
bool goesOn(const Object& object, const DatasetFeature& part)
{
    const std::vector<std::vector<Coordinate>> before = geometryParts(object.feature), after = geometryParts(part);
    if (before.empty() || before.back().empty() || after.empty() || after.front().empty())
        return false;
    const auto meet = [](const Coordinate& a, const Coordinate& b) {
        return std::hypot(a.x - b.x, a.y - b.y) <= 10 * kVertexTolerance;
    };
    const std::vector<Coordinate>&last = before.back(), &next = after.front();
    for (const Coordinate& a : {last.front(), last.back()})
        for (const Coordinate& b : {next.front(), next.back()})
            if (meet(a, b))
                return true;
    return false;
}

std::vector<Object> objectsOf(const Dataset& dataset)
{
    std::vector<Object> objects;
    std::string lastType, lastId; // of the line part last taken in
    bool joined = false;          // whether the last object holds more than one part
    for (const DatasetFeature& feature : dataset.features) {
        const bool line = feature.arc || std::any_of(feature.parts.begin(), feature.parts.end(),
                                                     [](const auto& part) { return part.size() > 1; });
        const std::string id =
            dataset.format == "INTERLIS" && feature.hasGeometry() && line ? valueOf(feature, "interlis_oid") : std::string();
        if (!id.empty() && id == lastId && feature.type == lastType && goesOn(objects.back(), feature)) {
            join(objects.back(), feature, checkPoints(feature), !joined);
            joined = true;
            continue;
        }
        lastType = feature.type;
        lastId = id;
        joined = false;
        objects.push_back({feature, checkPoints(feature)});
    }
    return objects;
}

// A number kept to fewer decimals: the kept text's decimals, rounded half away from zero.
bool rounded(const std::string& value, const std::string& kept)
{
    const std::string text = trimmed(kept);
    double given = 0, written = 0;
    if (!number(trimmed(value), given) || !number(text, written))
        return false;
    const size_t point = text.find('.');
    const int decimals = point == std::string::npos ? 0 : int(text.size() - point - 1);
    const double scale = std::pow(10.0, decimals);
    return std::fabs(std::round(given * scale) / scale - written) <= 1e-9 * std::max(1.0, std::fabs(written));
}

// A text kept only in its beginning.
bool cut(const std::string& value, const std::string& kept)
{
    const std::string whole = trimmed(value), part = trimmed(kept);
    return part.size() < whole.size() && whole.compare(0, part.size(), part) == 0;
}

std::vector<std::pair<std::string, std::string>> sourceValues(const DatasetFeature& feature)
{
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& [name, value] : feature.attributes)
        if (!isBookkeeping(name) && !trimmed(value).empty())
            values.emplace_back(name, value);
    return values;
}

bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The text with every character that ISO 8859-1 lacks as "?", as a writer of that code writes it.
std::string beyondLatin1Replaced(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (length == 1 || (length == 2 && c <= 0xC3))
            out.append(text, i, length);
        else
            out += '?';
        i += length;
    }
    return out;
}

// The text with every control character as a blank, as a format that cannot hold them writes it.
std::string controlsAsBlanks(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return text;
}

// A number no 32-bit range holds.
bool beyond32Bits(const std::string& value)
{
    double n = 0;
    return number(trimmed(value), n) && std::fabs(n) > 2147483647.0;
}

struct MissingValue {
    std::string name;
    std::string value;
    const std::string* kept; // what the attribute of the same name holds instead, if there is one
};

// The source values that the candidate does not hold. An attribute that kept its name (in any case)
// must hold its own value; a renamed one may be any other attribute that no other value took.
std::vector<MissingValue> missingValues(const std::string& family, const DatasetFeature& source,
                                        const DatasetFeature& candidate, const RunReport& run)
{
    const auto same = [&](const std::string& kept, const std::string& value) {
        if (run.exactTexts && trimmed(value) != value)
            return kept == value || (run.controlsReplaced && kept == controlsAsBlanks(value));
        return sameValue(kept, value) || (run.rounding && rounded(value, kept)) ||
               (run.replacedCharacters && sameValue(kept, beyondLatin1Replaced(value))) ||
               (run.controlsReplaced && sameValue(kept, controlsAsBlanks(value)));
    };
    const auto values = sourceValues(source);
    const auto& attributes = candidate.attributes;
    // Taken: holds a value already, or keeps the name of a source value and so is that value's.
    std::vector<bool> taken(attributes.size(), false);
    std::vector<int> sameNamed(values.size(), -1);
    // A name in its own case is the value's before one that differs only in case: a reader may add a
    // value of its own beside it ("radius" of a line part beside a user's "RADIUS").
    for (size_t v = 0; v < values.size(); ++v)
        for (size_t a = 0; a < attributes.size(); ++a)
            if (sameName(attributes[a].first, values[v].first)) {
                const bool exact = attributes[a].first == values[v].first;
                if (sameNamed[v] < 0 || (exact && attributes[size_t(sameNamed[v])].first != values[v].first))
                    sameNamed[v] = int(a);
                taken[a] = true;
            }
    std::vector<MissingValue> missing;
    for (size_t v = 0; v < values.size(); ++v) {
        const auto& [name, value] = values[v];
        if (sameNamed[v] >= 0) {
            const std::string& kept = attributes[size_t(sameNamed[v])].second;
            if (!same(kept, value))
                missing.push_back({name, value, &kept});
            continue;
        }
        size_t a = 0;
        while (a < attributes.size() &&
               (taken[a] || isIdentifier(attributes[a].first) || !same(attributes[a].second, value)))
            ++a;
        if (a < attributes.size())
            taken[a] = true;
        else if (!keptInGeometry(family, source, candidate, name, value) && !(run.outOfRange && beyond32Bits(value)))
            missing.push_back({name, value, nullptr});
    }
    return missing;
}

struct Match {
    const DatasetFeature* feature = nullptr;
    std::vector<CheckPoint> missedPoints;
    std::vector<Coordinate> missedHeights;
    std::vector<MissingValue> missedValues;

    size_t misses() const { return missedPoints.size() * 1000 + missedHeights.size() + missedValues.size(); }
};

Match matchWith(const std::string& family, const DatasetFeature& source, const DatasetFeature& candidate,
                const std::vector<CheckPoint>& points, const RunReport& run)
{
    Match match{&candidate, {}, {}, {}};
    for (const CheckPoint& p : points) {
        if (!liesOn(p.at, candidate, p.tolerance))
            match.missedPoints.push_back(p);
        else if (p.at.hasZ && !run.heights && !keepsHeight(p.at, candidate))
            match.missedHeights.push_back(p.at);
    }
    match.missedValues = missingValues(family, source, candidate, run);
    return match;
}

// The destination object that keeps most of the source object: its geometry first, then its values.
// A source object without geometry, or one whose geometry loss was announced (withoutGeometry), is
// matched by its values among all destination objects.
Match bestMatch(const std::string& family, const Object& source, const std::vector<Object>& destination,
                const RunReport& run, bool withoutGeometry = false)
{
    const std::vector<CheckPoint> none;
    const std::vector<CheckPoint>& points = withoutGeometry ? none : source.points;
    Match best;
    for (const Object& object : destination) {
        const DatasetFeature& candidate = object.feature;
        if (source.feature.hasGeometry() && !withoutGeometry && !candidate.hasGeometry())
            continue;
        if (withoutGeometry && candidate.hasGeometry())
            continue;
        Match match = matchWith(family, source.feature, candidate, points, run);
        if (!best.feature || match.misses() < best.misses())
            best = std::move(match);
    }
    return best;
}

void describeMatch(const DatasetFeature& source, const Match& match, std::vector<std::string>& losses)
{
    const std::string who = "source " + source.label() + ": ";
    if (!match.feature) {
        losses.push_back(who + "nothing in the destination holds it");
        return;
    }
    const std::string where = "destination " + match.feature->label();
    for (size_t i = 0; i < match.missedPoints.size() && i < kVerticesNamed; ++i)
        losses.push_back(who + "vertex " + pointText(match.missedPoints[i].at) +
                         " is not on the geometry of " + where + ", its closest match");
    if (match.missedPoints.size() > kVerticesNamed)
        losses.push_back(who + std::to_string(match.missedPoints.size() - kVerticesNamed) +
                         " more vertices are off " + where);
    for (size_t i = 0; i < match.missedHeights.size() && i < kVerticesNamed; ++i)
        losses.push_back(who + "the height " + shortest(match.missedHeights[i].z) + " of vertex " +
                         pointText(match.missedHeights[i]) + " is not kept by " + where);
    if (match.missedHeights.size() > kVerticesNamed)
        losses.push_back(who + std::to_string(match.missedHeights.size() - kVerticesNamed) +
                         " more heights are not kept by " + where);
    for (const MissingValue& missed : match.missedValues)
        losses.push_back(
            who + "value `" + missed.value + "' of " + missed.name + " is missing from " + where +
            (missed.kept ? ", whose " + missed.name + " holds `" + *missed.kept + "'" : std::string()));
}

int withGeometry(const std::vector<Object>& objects)
{
    return int(std::count_if(objects.begin(), objects.end(),
                             [](const Object& object) { return object.feature.hasGeometry(); }));
}

std::string typeCounts(const std::vector<Object>& objects)
{
    std::map<std::string, int> counts;
    for (const Object& object : objects)
        if (object.feature.hasGeometry())
            ++counts[object.feature.type];
    std::string text;
    for (const auto& [type, n] : counts)
        text += (text.empty() ? "" : ", ") + type + " " + std::to_string(n);
    return text.empty() ? "none" : text;
}

// An INTERLIS surface or area comes apart from the object it belongs to: the surface (type
// <topic>_<table>_<attribute>) holds the object's identifier under the table's name, the object (type
// <topic>_<table>) its values. Those values count as the surface's own. Written on into another format
// the two stay apart, under names that format may have cut (Terrova: GENERATEDTOPIC_PAR for
// GeneratedTopic_Parzellen): there the object is a feature without geometry whose identifier the
// surface holds under a name its type is the beginning of, after the topic.
Dataset withReferencedValues(const Dataset& dataset)
{
    const bool interlis = dataset.format == "INTERLIS";
    std::map<std::string, std::vector<const DatasetFeature*>> objects; // by identifier
    for (const DatasetFeature& feature : dataset.features)
        for (const auto& [name, value] : feature.attributes)
            if (sameName(name, "interlis_oid") && (interlis || !feature.hasGeometry()))
                objects[trimmed(value)].push_back(&feature);
    const auto references = [&](const DatasetFeature& surface, const std::string& name,
                                const DatasetFeature& object) {
        if (interlis) {
            const std::string& table = object.type;
            return surface.type.starts_with(table + "_") && table.ends_with("_" + name);
        }
        const size_t topic = object.type.rfind('_');
        const std::string named = object.type.substr(0, topic + 1) + name;
        return topic != std::string::npos && !sameName(name, "interlis_oid") &&
               sameName(named.substr(0, object.type.size()), object.type);
    };
    Dataset result = dataset;
    for (DatasetFeature& surface : result.features) {
        if (!surface.hasGeometry())
            continue;
        // Each pass through INTERLIS with a model of the writer's own puts the surface one object further
        // from the values: the references are followed to their end.
        for (size_t taken = 0; taken < surface.attributes.size();) {
            const auto own = surface.attributes;
            const size_t from = taken;
            taken = own.size();
            for (size_t i = from; i < own.size(); ++i) {
                const auto& [name, value] = own[i];
                const auto found = objects.find(trimmed(value));
                if (found == objects.end())
                    continue;
                for (const DatasetFeature* object : found->second) {
                    if (object == &surface || !references(surface, name, *object))
                        continue;
                    for (const auto& attribute : object->attributes)
                        if (std::none_of(surface.attributes.begin(), surface.attributes.end(),
                                         [&](const auto& a) { return a.first == attribute.first; }))
                            surface.attributes.push_back(attribute);
                }
            }
        }
    }
    return result;
}

} // namespace

bool sameValue(const std::string& a, const std::string& b)
{
    const std::string x = trimmed(a), y = trimmed(b);
    if (x == y)
        return true;
    int dayX = 0, dayY = 0;
    if (date(x, dayX) && date(y, dayY))
        return dayX == dayY;
    double numberX = 0, numberY = 0;
    if (number(x, numberX) && number(y, numberY))
        return std::fabs(numberX - numberY) <= 1e-9 * std::max({1.0, std::fabs(numberX), std::fabs(numberY)});
    return false;
}

bool liesOn(const Coordinate& point, const DatasetFeature& feature, double tolerance)
{
    if (feature.arc)
        return onArc(point, *feature.arc, tolerance);
    for (const auto& part : feature.parts) {
        if (part.size() == 1 && distance(point, part.front()) <= tolerance)
            return true;
        for (size_t i = 0; i + 1 < part.size(); ++i)
            if (distanceToSegment(point, part[i], part[i + 1]) <= tolerance)
                return true;
    }
    return false;
}

AnnouncedLosses announcedGeometryLosses(const std::vector<std::string>& runLines)
{
    static const std::string start = "|STATS |Features of type `", end = "' that lost their geometry: ";
    // The database writer's own count of the features it wrote without the geometry its column refused,
    // by source type.
    static const std::string writerStart = "|STATS |Writer warnings about features of type `",
                             writerKind = "' (A feature is written without its geometry:", writerEnd = "): ";
    AnnouncedLosses announced;
    for (const std::string& line : runLines) {
        if (line.starts_with(writerStart)) {
            const size_t kind = line.find(writerKind), count = line.rfind(writerEnd);
            int n = 0;
            if (kind != std::string::npos && count != std::string::npos && count > kind &&
                digits(line, count + writerEnd.size(), line.size() - count - writerEnd.size(), n))
                announced[line.substr(writerStart.size(), kind - writerStart.size())] += n;
            continue;
        }
        const size_t type = line.find(start), count = line.rfind(end);
        int n = 0;
        if (type != std::string::npos && count != std::string::npos && count > type + start.size() &&
            digits(line, count + end.size(), line.size() - count - end.size(), n))
            announced[line.substr(type + start.size(), count - type - start.size())] += n;
    }
    return announced;
}

RunReport runReport(const std::vector<std::string>& runLines)
{
    RunReport report{announcedGeometryLosses(runLines), false, false, {}};
    const auto lower = [](std::string text) {
        for (char& c : text)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    bool heightsNamed = false, heightsCounted = false, roundingNamed = false, roundingCounted = false;
    static const std::string cutStart = "|STATS |Features of type `", cutEnd = "' that had texts cut: ";
    for (const std::string& line : runLines) {
        const std::string text = lower(line);
        const bool warn = line.starts_with("|WARN  |"), stats = line.starts_with("|STATS |");
        if (text.find("height") != std::string::npos) {
            heightsNamed = heightsNamed || warn;
            heightsCounted = heightsCounted || stats;
        }
        if (text.find("round") != std::string::npos) {
            roundingNamed = roundingNamed || warn;
            roundingCounted = roundingCounted || stats;
        }
        const size_t type = line.find(cutStart), count = line.rfind(cutEnd);
        int n = 0;
        if (type == 0 && count != std::string::npos && count > cutStart.size() &&
            digits(line, count + cutEnd.size(), line.size() - count - cutEnd.size(), n))
            report.cuts[line.substr(cutStart.size(), count - cutStart.size())] += n;
    }
    const auto writerSaid = [&](const char* words) {
        return std::any_of(runLines.begin(), runLines.end(), [&](const std::string& line) {
            return line.starts_with("|WARN  |") && line.find(words) != std::string::npos;
        });
    };
    const bool writerCounted = std::any_of(runLines.begin(), runLines.end(), [](const std::string& line) {
        return line.starts_with("|STATS |Writer warnings ");
    });
    report.replacedCharacters = writerCounted && writerSaid("it is written as `?'");
    report.outOfRange = writerCounted && writerSaid(" lies outside ");
    report.controlsReplaced = writerCounted && writerSaid("it is written as a blank");
    report.identifiersRenumbered = writerCounted && writerSaid("is taken in table");
    report.heights = heightsNamed && heightsCounted;
    report.rounding = roundingNamed && roundingCounted;
    return report;
}

std::vector<std::string> translationLosses(const Dataset& source, const Dataset& destination,
                                           const AnnouncedLosses& announced)
{
    return translationLosses(source, destination, RunReport{announced, false, false, {}});
}

std::vector<std::string> translationLosses(const Dataset& source, const Dataset& written, const RunReport& run)
{
    const Dataset destination = withReferencedValues(written);
    std::vector<std::string> losses;
    const std::vector<Object> sources = objectsOf(source), destinations = objectsOf(destination);
    int announcedTotal = 0;
    for (const auto& [type, n] : run.geometry)
        announcedTotal += n;
    if (withGeometry(sources) - announcedTotal != withGeometry(destinations))
        losses.push_back(std::to_string(withGeometry(sources)) + " features with geometry in the " +
                         source.format + " source (" + typeCounts(sources) + "), " +
                         (announcedTotal > 0 ? std::to_string(announcedTotal) + " of them announced lost, "
                                             : std::string()) +
                         std::to_string(withGeometry(destinations)) + " in the " + destination.format +
                         " destination (" + typeCounts(destinations) + ")");
    AnnouncedLosses unused = run.geometry;
    std::set<std::string> typesCut;
    const bool sicadIntoSicad = source.format == "SICAD" && destination.format == "SICAD";
    const bool interlisIntoInterlis = source.format == "INTERLIS" && destination.format == "INTERLIS";
    // The identifiers a source table gives out to more than one of its objects, and the destination's
    // objects by identifier.
    std::map<std::pair<std::string, std::string>, int> givenOut;
    for (const Object& object : sources)
        if (const std::string id = trimmed(valueOf(object.feature, "interlis_oid")); !id.empty())
            ++givenOut[{object.feature.type, id}];
    std::map<std::string, std::vector<Object>> byIdentifier;
    for (const Object& object : destinations)
        if (const std::string id = trimmed(valueOf(object.feature, "interlis_oid")); !id.empty())
            byIdentifier[id].push_back(object);
    // Whether the object arrived with its identifier: its match holds it (a surface under its object's
    // table's name), or an object that matches it as well does (objects alike, a look-up table's value
    // and an object's, tell no object apart).
    const auto keepsIdentifier = [&](const Object& object, const Match& match, const std::string& own) {
        if (trimmed(valueOf(*match.feature, "interlis_oid")) == own)
            return true;
        // A surface holds its object's identifier under the object's table's name.
        const std::string& type = object.feature.type;
        if (std::any_of(match.feature->attributes.begin(), match.feature->attributes.end(), [&](const auto& a) {
                return trimmed(a.second) == own && (a.first == type || type.ends_with("_" + a.first));
            }))
            return true;
        const auto same = byIdentifier.find(own);
        if (same == byIdentifier.end())
            return false;
        const Match kept = bestMatch(source.format, object, same->second, run);
        return kept.feature && kept.misses() <= match.misses();
    };
    for (const Object& object : sources) {
        const DatasetFeature& feature = object.feature;
        if (!feature.hasGeometry() && sourceValues(feature).empty())
            continue;
        Match match = bestMatch(source.format, object, destinations, run);
        int& lossesLeft = unused[feature.type];
        if (match.misses() > 0 && feature.hasGeometry() && lossesLeft > 0) {
            Match withoutGeometry = bestMatch(source.format, object, destinations, run, true);
            if (withoutGeometry.feature && withoutGeometry.misses() == 0) {
                --lossesLeft;
                continue;
            }
        }
        if (!match.feature || match.misses() > 0)
            describeMatch(feature, match, losses);
        // A further geometry of an INTERLIS object is tied to its object by the identifier alone.
        const std::string identifier = source.format == "INTERLIS" && sourceValues(feature).empty()
                                           ? trimmed(valueOf(feature, "interlis_oid"))
                                           : "";
        const auto holdsIdentifier = [&](const DatasetFeature& candidate) {
            return std::any_of(candidate.attributes.begin(), candidate.attributes.end(),
                               [&](const auto& attribute) {
                                   return sameName(attribute.first, "interlis_oid") &&
                                          sameValue(attribute.second, identifier);
                               });
        };
        if (!identifier.empty() && match.feature && !holdsIdentifier(*match.feature) && !run.identifiersRenumbered)
            losses.push_back("source " + feature.label() + ": its identifier " + identifier +
                             ", all that ties it to its object, is missing from destination " +
                             match.feature->label());
        // INTERLIS into INTERLIS an object keeps its identifier, by which other objects' references
        // name it; only one its table gave out twice may change, where the run named the change.
        if (const std::string own = trimmed(valueOf(feature, "interlis_oid"));
            interlisIntoInterlis && match.feature && !own.empty() && !keepsIdentifier(object, match, own) &&
            !(givenOut[{feature.type, own}] > 1 && run.identifiersRenumbered))
            losses.push_back("source " + feature.label() + ": its identifier " + own + " is `" +
                             trimmed(valueOf(*match.feature, "interlis_oid")) + "' in destination " +
                             match.feature->label() + ": a reference by it names another object, or none");
        for (const MissingValue& missed : match.missedValues)
            if (missed.kept && cut(missed.value, *missed.kept))
                typesCut.insert(feature.type);
        // An element's level says whose member it is.
        const std::string level = valueOf(feature, "STU");
        if (sicadIntoSicad && match.feature && !level.empty() && !sameValue(level, valueOf(*match.feature, "STU")))
            losses.push_back("source " + feature.label() + ": its level STU " + trimmed(level) + " is `" +
                             valueOf(*match.feature, "STU") + "' in destination " + match.feature->label());
    }
    for (const auto& [type, n] : run.cuts)
        if (n > 0 && !typesCut.count(type))
            losses.push_back("the run counted " + std::to_string(n) + " features of type `" + type +
                             "' with texts cut, but the destination holds every text of them whole");
    // Out of Terrova, the values that make an arc or ellipse of a centre point are that geometry: an arc
    // arrives as an arc, and no feature holds them empty.
    if (source.format == "TERROVA" && destination.format != "TERROVA")
        for (const Object& object : destinations)
            for (const auto& [name, value] : object.feature.attributes)
                for (const vkxengine::RoleName& role :
                     vkxengine::sourceRoles("TERROVA", vkxengine::GeometryClass::Arc))
                    if (sameName(name, std::string(role.name)) &&
                        (object.feature.arc || trimmed(value).empty()))
                        losses.push_back(
                            "destination " + object.feature.label() + " holds `" + name + " " + value +
                            "', a value of the geometry of a Terrova arc or ellipse, as a value");
    if (source.format == "INTERLIS" && destination.format != "INTERLIS")
        for (const Object& object : destinations)
            for (const auto& [name, value] : object.feature.attributes) {
                double radius = 1;
                if (sameName(name, "radius") && number(trimmed(value), radius) && radius == 0)
                    losses.push_back("destination " + object.feature.label() + " holds `" + name +
                                     " 0', the radius of a straight part of an INTERLIS line, as a value");
            }
    return losses;
}

} // namespace e2e
