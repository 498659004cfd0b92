/*
 * Compares features with what the writer's definition lines can hold, and reports and counts what
 * does not fit. DestinationSchema turns the definition lines into types with a geometry class and
 * text lengths. LossAccount::check then takes a feature and its destination type, looks at
 * geometry, values and text lengths in that order, and keeps its findings about attribute names
 * per layout, so that features of the same layout share them. WriterWarnings stands between a
 * writer and the log and thins out repeated messages about one type. The summaries give the full
 * counts, including what was no longer shown line by line.
 */
#include "Losses.h"

#include "FeatureStages.h"

#include "AttributeTypes.h"
#include "Text.h"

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
size_t characters(std::string_view text)
{
    size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are passed over, so "ö" with its two
    // bytes counts once.
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// The length a column must hold of the value: trailing blanks (a fixed-length text's padding) are no
// data, and a column cuts them without loss. A Terrova column holds bytes; the others hold characters.
size_t heldLength(std::string_view value, bool bytes)
{
    // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0: the length
    // is 0. "Köln" followed by two blanks is 7 bytes, of which 5 bytes or 4 characters count.
    value = value.substr(0, value.find_last_not_of(' ') + 1);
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
    // The type name is the second word; a line without one defines nothing.
    if (line.size() < 2)
        return;
    const bool sicad = equalsIgnoreCase(form_, "SICAD");
    // The geometry pair follows the type in every form but SICAD's, whose kind begins the type name.
    size_t pairs = 2;
    // Stays empty when the geometry word is not recognised. The type then has geometryKnown false,
    // and check() leaves its features' geometry alone instead of judging it by a guess.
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
        // No geometry pair at all is a definite answer: the type holds no geometry, and the
        // attribute pairs begin right after its name.
        kind = GeometryClass::None;
    }
    // Terrova names ignore case.
    const bool terrova = equalsIgnoreCase(form_, "TERROVA");
    // A further line for the same type adds its attributes to those already there, but its
    // geometry replaces the earlier one.
    DestinationType& type = types_[terrova ? upper(line[1]) : line[1]];
    type.geometryKnown = kind.has_value();
    type.kind = kind.value_or(GeometryClass::None);
    // The SICAD writer writes a text whole, whatever length its layout announces.
    for (size_t i = pairs; i + 1 < line.size(); i += 2)
        type.attributes[terrova ? upper(line[i]) : line[i]] = sicad ? 0 : declaredTextLength(line[i + 1]);
}

const DestinationType* DestinationSchema::find(const std::string& type) const
{
    // The name must be folded here just as addLine folds it, or a Terrova type written in another
    // case would not be found.
    const auto found = types_.find(equalsIgnoreCase(form_, "TERROVA") ? upper(type) : type);
    return found == types_.end() ? nullptr : &found->second;
}

// The flags read schema_, since the parameter has been moved from; schema_ must therefore be
// declared before them in the class.
LossAccount::LossAccount(DestinationSchema schema, Report report)
    : schema_(std::move(schema)), report_(std::move(report)), generic_(equalsIgnoreCase(schema_.form(), "GENERIC")),
      sicad_(equalsIgnoreCase(schema_.form(), "SICAD")), terrova_(equalsIgnoreCase(schema_.form(), "TERROVA"))
{
}

// Tells whether an attribute that the destination lacks can go without being reported as a loss.
// The answer depends on the form and, for the element header names, on whether the feature carries
// ETYP.
bool LossAccount::isBookkeeping(const std::string& name, bool sicadElement) const
{
    static const char* const names[] = {"interlis_type", "tv_type", "radius", "ETYP"};
    for (const char* n : names)
        if (name == n)
            return true;
    // The header fields of a SICAD element (it carries ETYP); another feature's STU is a value.
    if (name == "STU" || name == "ENUM")
        return sicadElement;
    // The INTERLIS writer numbers its objects by it; to any other it is the object's identifier.
    if (name == "interlis_oid")
        return equalsIgnoreCase(schema_.form(), "INTERLIS");
    return name.starts_with("vkx_") || isGeometryAttributeName(schema_.form(), name);
}

void LossAccount::tell(const std::string& type, const std::string& written, Kind kind,
                       const std::string& text)
{
    // Counted under the source type, whatever name it is written as, and also once lines are no
    // longer shown, because summary() reads these counts.
    long& count = byType_[type][kind];
    ++count;
    const std::string renamed = written == type ? "" : " (written as `" + written + "')";
    if (count <= kShownPerType)
        report_(VKX_LOG_WARN,
                "A feature of type `" + type + "'" + renamed + " " + text +
                    (count == kShownPerType ? " (further ones of this type are only counted)" : ""));
}

namespace {

// The order must match too: a layout keeps attribute positions, which would point at other
// attributes if the same names stood in another order.
bool sameNames(const std::vector<std::string>& names, const EngineFeature& feature)
{
    if (names.size() != size_t(feature.attributeCount()))
        return false;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] != feature.attributeName(int(i)))
            return false;
    return true;
}

// Whether the rotation or second axis at the position says nothing a circle does not: a rotation of
// 0, a second axis equal to the primary axis under one of its names (none for a rotation).
bool circular(const EngineFeature& feature, int index, const std::vector<std::string>& primaries)
{
    double value = 0, radius = 0;
    if (!feature.getAttribute(feature.attributeName(index).c_str(), value))
        return false;
    if (primaries.empty())
        return value == 0;
    // The first name that gives a number decides. If none does, the value cannot be shown to be
    // redundant and counts as lost.
    for (const std::string& primary : primaries)
        if (feature.getAttribute(primary.c_str(), radius))
            return value == radius;
    return false;
}

} // namespace

// Finds or builds the findings for the feature's set of attribute names: those dropped, those to
// be judged by value and those with a length limit. The returned reference is good only until the
// next call, which may overwrite the entry.
const LossAccount::Layout& LossAccount::layoutOf(const DestinationType& destination, const EngineFeature& feature)
{
    auto& seen = destination.seen;
    size_t& last = destination.lastSeen;
    const std::uint64_t number = feature.layout();
    const size_t count = size_t(feature.attributeCount());
    if (last < seen.size() && seen[last].layout == number && seen[last].names.size() == count)
        return seen[last];
    for (size_t k = 0; k < seen.size(); ++k) {
        Layout& known = seen[k];
        // An equal layout number still needs an equal attribute count. Under a different number
        // the names are compared, and a match takes over the new number, so that the next such
        // feature is found by the quick test above.
        if (known.layout == number ? known.names.size() == count : sameNames(known.names, feature)) {
            known.layout = number;
            last = k;
            return known;
        }
    }
    if (seen.size() < DestinationType::kLayoutsKept) {
        seen.emplace_back();
        last = seen.size() - 1;
    } else {
        // With the store full, the entry after the one used last is overwritten, going round: were
        // four kept, entry 3 would be followed by entry 0.
        last = (last + 1) % seen.size();
    }
    Layout& known = seen[last];
    known = Layout{number, {}, {}, {}, {}};
    // ETYP is looked for before any name is judged, because STU or ENUM may stand ahead of it.
    bool sicadElement = false;
    for (int i = 0; i < feature.attributeCount() && !sicadElement; ++i)
        sicadElement = feature.attributeName(i) == "ETYP";
    for (int i = 0; i < feature.attributeCount(); ++i) {
        const std::string& name = feature.attributeName(i);
        known.names.push_back(name);
        auto found = destination.attributes.find(terrova_ ? upper(name) : name);
        if (found == destination.attributes.end() && sicad_)
            found = destination.attributes.find("sicad_" + name);
        if (found == destination.attributes.end()) {
            // Whether a second axis or rotation is a loss depends on its value, which differs
            // between features of one layout. Only the position and the names to compare with are
            // kept here; check() reads the values.
            if (const auto circular = circularRole(name); circular && !isBookkeeping(name, sicadElement)) {
                std::vector<std::string> primaries;
                if (circular->role == GeometryRole::SecondaryAxis) {
                    primaries.emplace_back(circular->primaryAxis);
                    for (const RoleName& role : destinationRoles(schema_.form(), destination.kind))
                        if (role.role == GeometryRole::PrimaryAxis)
                            primaries.emplace_back(role.name);
                }
                known.circular.emplace_back(i, std::move(primaries));
            } else if (!isBookkeeping(name, sicadElement))
                known.dropped += (known.dropped.empty() ? "" : ", ") + name;
        } else if (found->second > 0) {
            // Only lengths above 0 are limits; an attribute with length 0 is found and needs no
            // further check.
            known.limited.emplace_back(i, found->second);
        }
    }
    return known;
}

// Such a point stands for a piece of a line that the writer joins from parts, so check() must not
// strip it as geometry that does not fit. A missing or zero radius does not qualify.
bool arcPartOfJoinedLine(std::string_view form, GeometryClass kind, const EngineFeature& feature)
{
    double partRadius = 0;
    return kind == GeometryClass::Line && destinationJoinsParts(form) && feature.getGeometryType() == VKX_GEOM_POINT &&
           feature.getAttribute("radius", partRadius) && partRadius != 0;
}

void LossAccount::check(EngineFeature& feature, const std::string& sourceType, const DestinationType* destination)
{
    // A type the writer was given no definition for is the writer's to refuse or keep.
    if (!destination || generic_)
        return;
    const std::string& type = feature.featureType();
    const int code = feature.getGeometryType();
    if (feature.numCoords() > 0 && destination->geometryKnown &&
        !classTakes(schema_.form(), destination->kind, code) &&
        !arcPartOfJoinedLine(schema_.form(), destination->kind, feature)) {
        tell(sourceType, type, Geometry,
             std::string("lost its ") + geometryName(code) + " geometry: the destination type holds " +
                 geometryClassName(destination->kind) + " geometry only");
        // What has been reported as lost is taken off the feature itself, so it goes on with its
        // attributes only.
        feature.resetCoords();
        feature.setGeometryType(VKX_GEOM_UNDEFINED);
        ++geometry_;
    }
    const Layout& layout = layoutOf(*destination, feature);
    // A copy, because the layout is shared and the names added below hold for this feature alone.
    std::string dropped = layout.dropped;
    for (const auto& [index, primary] : layout.circular)
        if (!circular(feature, index, primary))
            dropped += (dropped.empty() ? "" : ", ") + feature.attributeName(index);
    if (!dropped.empty()) {
        tell(sourceType, type, Values,
             "lost the values of " + dropped + ": the destination type has no attribute for them");
        // Counts features, not attributes: three values lost from one feature make one line and
        // add one.
        ++values_;
    }
    std::string cut;
    for (const auto& [index, most] : layout.limited) {
        const std::string_view value = feature.attributeText(index, scratch_);
        // As many bytes as the column holds characters fit, whatever they are.
        if (value.size() <= size_t(most))
            continue;
        // With a limit of 4, "Köln" fits a column of characters, but its 5 bytes are reported as
        // cut for Terrova.
        const size_t length = heldLength(value, terrova_);
        if (length > size_t(most))
            cut += (cut.empty() ? "" : ", ") + feature.attributeName(index) + " (" + std::to_string(length) +
                   (terrova_ ? " bytes, " : " characters, ") + formatNumber(most) + " kept)";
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
    // Indexed by Kind, so the texts must stand in the order of its values.
    static const char* const what[] = {"lost their geometry", "lost values", "had texts cut"};
    for (const auto& [type, counts] : byType_)
        for (int kind = 0; kind < Kinds; ++kind)
            if (counts[kind] > 0)
                lines.push_back("Features of type `" + type + "' that " + what[kind] + ": " +
                                std::to_string(counts[kind]));
    return lines;
}

// Messages are counted by type, by whether they are problems, and by kind, so one frequent warning
// does not use up the lines of another. Other levels, and messages while no type is set, go
// straight to the log.
int WriterWarnings::pass(int number, int level, const std::vector<std::string>& params)
{
    std::string text = log_.messageText(number, params);
    const bool problem = level == VKX_LOG_FATAL || level == VKX_LOG_ERROR;
    // Counted before the thinning below, so that refusals no longer shown still count as problems.
    if (problem)
        ++problems_;
    if ((level == VKX_LOG_WARN || problem) && !type_.empty()) {
        // A message that is all value (a free text) is known by its whole text.
        std::string kind = log_.messageKind(number);
        if (kind.empty())
            kind = text;
        const long count = ++counts_[{type_, problem, std::move(kind)}];
        // A message held back is answered with 0, as if written. It does not reach writeOutside,
        // so the log's own outsideProblems() leaves it out; for a problem the text is kept in
        // reason_, since no line shows it.
        if (count > LossAccount::kShownPerType) {
            if (problem)
                reason_ = text;
            return 0;
        }
        if (count == LossAccount::kShownPerType)
            text += " (further ones about type `" + type_ + "' are only counted)";
    }
    return log_.writeOutside(level, text) ? 0 : 1;
}

int WriterWarnings::logMessage(int number, int level)
{
    return pass(number, level, {});
}

int WriterWarnings::logMessage(int number, const IVKXStringArray& params, int level)
{
    std::vector<std::string> texts;
    // Each parameter is shortened to what a line may quote before the text is put together, so a
    // huge value is not copied into the message or its count's key.
    for (int i = 0; i < params.entries(); ++i)
        texts.push_back(log_.quoted(params.elementAt(i)));
    return pass(number, level, texts);
}

std::vector<std::string> WriterWarnings::summary() const
{
    std::vector<std::string> lines;
    for (const auto& [key, count] : counts_) {
        const auto& [type, problem, kind] = key;
        lines.push_back(std::string(problem ? "Writer refusals" : "Writer warnings") + " about features of type `" +
                        type + "' (" + kind + "): " + std::to_string(count));
    }
    return lines;
}

std::vector<std::string> RejectedFeatures::summary() const
{
    std::vector<std::string> lines;
    // Without rejections the list stays empty, not even holding a line with a zero.
    if (total_ == 0)
        return lines;
    lines.push_back("Features the writer rejected: " + std::to_string(total_));
    for (const auto& [type, count] : byType_)
        lines.push_back("Features of type `" + type + "' the writer rejected: " + std::to_string(count));
    return lines;
}

} // namespace vkxengine
