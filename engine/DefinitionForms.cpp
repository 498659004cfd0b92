#include "DefinitionForms.h"

#include "AttributeTypes.h"
#include "EngineFeature.h"
#include "GeometryWords.h"
#include "Text.h"
#include "tvvkxString.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vkxengine {

namespace {

constexpr std::string_view kGeometryAttribute = "vkx_geomattr{";
constexpr const char* kSourceTypeAttribute = "sicad_SOURCE_TYPE";
constexpr const char* kGeneratedKey = "GEOM_ID";

// The value of name{0}, name{1} ... while they exist.
std::vector<std::string> numbered(const EngineFeature& schema, const std::string& name)
{
    std::vector<std::string> values;
    tvvkxString value;
    for (int i = 0; schema.getAttribute((name + "{" + formatNumber(i) + "}").c_str(), value); ++i)
        values.emplace_back(value.c_str());
    return values;
}

std::string oneLine(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return text;
}

// Why a name cannot be written as a word of a generated line that reads back as the same name, or "".
std::string wordProblem(const std::string& word)
{
    if (word.empty())
        return "is empty";
    if (std::string problem = mappingWordProblem(word); !problem.empty())
        return problem;
    // "@name(" anywhere on a line is taken for a function call.
    for (size_t at = word.find('@'); at != std::string::npos; at = word.find('@', at + 1)) {
        size_t end = at + 1;
        while (end < word.size() && (std::isalnum(static_cast<unsigned char>(word[end])) || word[end] == '_'))
            ++end;
        if (end > at + 1 && end < word.size() && word[end] == '(')
            return "holds \"" + word.substr(at, end + 1 - at) + "\", which would be read as a function call";
    }
    return {};
}

bool checkWord(const std::string& word, const std::string& type, std::string& error)
{
    if (const std::string problem = wordProblem(word); !problem.empty()) {
        error = "The name `" + oneLine(word) + "' of the schema of `" + oneLine(type) + "' " + problem +
                ": it cannot be written to the mapping file";
        return false;
    }
    return true;
}

bool addWord(std::string& line, const std::string& word, const std::string& type, std::string& error)
{
    if (!checkWord(word, type, error))
        return false;
    line += ' ';
    line += mappingWord(word);
    return true;
}

// A schema attribute: its name on the features (a geometry attribute without its "vkx_geomattr{n}."),
// its type name, and for a geometry attribute the alternatives n of the geometry it describes.
struct SchemaAttribute {
    std::string name, type;
    std::vector<int> alternatives;
};

std::vector<SchemaAttribute> schemaAttributes(const EngineFeature& schema)
{
    std::vector<SchemaAttribute> attributes;
    tvvkxStringArray names;
    schema.getAllAttributeNames(names);
    tvvkxString value;
    for (int i = 0; i < names.entries(); ++i) {
        std::string name = names.elementAt(i);
        int alternative = -1;
        if (name.starts_with(kGeometryAttribute) && name.find("}.") != std::string::npos) {
            alternative = std::atoi(name.c_str() + kGeometryAttribute.size());
            name.erase(0, name.find("}.") + 2);
        } else if (name.starts_with("vkx_")) {
            continue;
        }
        schema.getAttribute(names.elementAt(i), value);
        auto seen = std::find_if(attributes.begin(), attributes.end(),
                                 [&](const SchemaAttribute& a) { return a.name == name; });
        if (seen == attributes.end())
            seen = attributes.insert(seen, {name, value.c_str(), {}});
        if (alternative >= 0)
            seen->alternatives.push_back(alternative);
    }
    return attributes;
}

// Whether a geometry attribute describes a shape the type is not written as: every alternative it
// belongs to is of another class (an arc's values in a column of any shape written as points). An
// arc stroked into the written line is that line.
bool describesOtherShape(const EngineFeature& schema, GeometryClass written, const SchemaAttribute& attribute)
{
    const std::vector<std::string> words = numbered(schema, "vkx_geometry");
    return !attribute.alternatives.empty() &&
           std::none_of(attribute.alternatives.begin(), attribute.alternatives.end(), [&](int k) {
               const auto word = size_t(k) < words.size() ? geometryWord(words[size_t(k)]) : std::nullopt;
               return !word || word->kind == written ||
                      (written == GeometryClass::Line && word->kind == GeometryClass::Arc);
           });
}

// GENERIC: the source's schema as it is.
bool genericLine(const std::string& writerKeyword, const EngineFeature& schema, DefinitionLines& result,
                 std::string& error)
{
    const std::string& type = schema.featureType();
    std::string line = writerKeyword + "_DEF";
    if (!addWord(line, type, type, error))
        return false;
    if (const auto geometry = numbered(schema, "vkx_geometry"); !geometry.empty())
        if (!addWord(line, "vkx_geometry", type, error) || !addWord(line, geometry.front(), type, error))
            return false;
    tvvkxStringArray names;
    schema.getAllAttributeNames(names);
    tvvkxString value;
    for (int i = 0; i < names.entries(); ++i) {
        const std::string name = names.elementAt(i);
        if (name.starts_with("vkx_"))
            continue;
        schema.getAttribute(name.c_str(), value);
        if (!addWord(line, name, type, error) || !addWord(line, value.c_str(), type, error))
            return false;
    }
    result.destinationType = type;
    result.lines.push_back(std::move(line));
    return true;
}

bool isPlainName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The geometry codes a source feature of the class may come with.
std::vector<int> geometryCodes(GeometryClass kind)
{
    switch (kind) {
    case GeometryClass::None:
        return {VKX_GEOM_UNDEFINED};
    case GeometryClass::Point:
    case GeometryClass::Text:
    case GeometryClass::Symbol:
    case GeometryClass::Circle:
    case GeometryClass::Ellipse:
        return {VKX_GEOM_POINT};
    case GeometryClass::Line:
    case GeometryClass::StrokedArc:
        return {VKX_GEOM_LINE};
    case GeometryClass::Arc:
        return {VKX_GEOM_POINT, VKX_GEOM_LINE};
    case GeometryClass::Area:
        return {VKX_GEOM_POLYGON, VKX_GEOM_DONUT};
    case GeometryClass::Aggregate:
        return {VKX_GEOM_AGGREGATE};
    case GeometryClass::Any:
        break;
    }
    return {};
}

// The element kind a type of a SICAD dataset names once it has been through another format: the SICAD
// reader names its types by their kind ("TX") and keeps the element type in ETYP, and so does a type
// this engine wrote to SICAD in "SOURCE_TYPE"; another format keeps the name, behind a topic where it
// has topics ("Topic_TX"). Only where the schema carries such a value, and only a kind that holds the
// type's geometry: the kind of any other type comes from its geometry alone, never from its name (a
// table "LINIEN" is no "LI", which holds two points).
std::optional<std::string> carriedSicadKind(const std::string& sourceType, bool carriesElementType,
                                            GeometryClass sourceKind)
{
    if (!carriesElementType)
        return std::nullopt;
    const size_t cut = sourceType.rfind('_');
    const std::string name = cut == std::string::npos ? sourceType : sourceType.substr(cut + 1);
    const bool elementType =
        name.size() >= 2 && std::isupper(static_cast<unsigned char>(name[0])) &&
        std::isupper(static_cast<unsigned char>(name[1])) &&
        std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!elementType)
        return std::nullopt;
    const std::string kind = name.substr(0, 2);
    const auto kindClass = destinationClass("SICAD", kind);
    const std::vector<int> codes = geometryCodes(sourceKind);
    if (!kindClass || codes.empty())
        return std::nullopt;
    const bool holds = std::all_of(codes.begin(), codes.end(), [&](int code) {
        return code == VKX_GEOM_UNDEFINED ? *kindClass == GeometryClass::None
                                          : classTakes("SICAD", *kindClass, code);
    });
    return holds ? std::optional<std::string>(kind) : std::nullopt;
}

// A SICAD type begins with the element kind of its geometry: a type of a SICAD source that does
// already keeps its name; a type that carries its element kind (carriedSicadKind) becomes that bare
// kind, so that the writer takes each feature's own element type; any other becomes the preferred
// kind and two digits.
std::string sicadTypeName(const std::string& sourceType, bool sicadSource, const std::optional<std::string>& carried,
                          GeometryClass kind, NameSet& names)
{
    const auto kinds = sicadKinds(kind);
    if (sicadSource)
        for (std::string_view k : kinds)
            if (sourceType.size() >= 2 && sourceType.starts_with(k) && isPlainName(sourceType) &&
                !names.taken(sourceType)) {
                names.reserve(sourceType);
                return sourceType;
            }
    if (carried && !names.taken(*carried)) {
        names.reserve(*carried);
        return *carried;
    }
    return names.takeNumbered(carried ? *carried : kinds.empty() ? std::string("OB") : std::string(kinds.front()));
}

// The names a writer keeps for itself in every type of the form; Terrova's generated key only where
// the type does not take it back (takesGeneratedKey).
void reserveWriterNames(std::string_view form, bool sicadOrigin, bool takesGeneratedKey, NameSet& names)
{
    if (equalsIgnoreCase(form, "INTERLIS"))
        for (const char* name :
             {"Geometrie", "interlis_oid", "radius", "ellipse_pax", "ellipse_sax", "ellipse_rot",
              "ellipse_rotation", "ellipse_stangle", "ellipse_swangle", "e00_centroid_x"})
            names.reserve(name);
    if (equalsIgnoreCase(form, "TERROVA") && !takesGeneratedKey)
        names.reserve(kGeneratedKey);
    if (equalsIgnoreCase(form, "SICAD")) {
        for (const char* name : {"sicad_X", "sicad_Y", "sicad_FLD", "sicad_POINTER", kSourceTypeAttribute})
            names.reserve(name);
        // The header fields the writer fills itself: another source's attributes of those names are
        // values of their own, renamed as the others are.
        if (!sicadOrigin)
            for (const char* name : {"sicad_EB", "sicad_SM", "sicad_ST", "sicad_STU", "sicad_ENUM"})
                names.reserve(name);
    }
}

struct Geometry {
    GeometryClass sourceKind = GeometryClass::None;
    std::string family;
    std::string word; // the writer's word
    GeometryClass destinationKind = GeometryClass::None;
};

Geometry geometryOf(std::string_view form, const EngineFeature& schema, DefinitionLines& result)
{
    Geometry geometry;
    const auto words = numbered(schema, "vkx_geometry");
    std::vector<GeometryClass> alternatives;
    for (const std::string& word : words)
        if (const auto row = geometryWord(word)) {
            alternatives.push_back(row->kind);
            if (geometry.family.empty())
                geometry.family = std::string(row->family);
        }
    if (!words.empty() && !geometryWord(words.front())) {
        result.lines.push_back("# geometry " + oneLine(words.front()) + " is not known to this engine");
        result.warnings.push_back("its geometry " + oneLine(words.front()) +
                                  " is not known to this engine: written without geometry");
        alternatives.clear();
    }
    geometry.sourceKind = writtenClass(form, alternatives);
    geometry.word = destinationWord(form, geometry.sourceKind);
    geometry.destinationKind = destinationClass(form, geometry.word).value_or(GeometryClass::None);
    for (size_t i = 1; i < words.size(); ++i)
        result.lines.push_back("# the alternative geometry " + oneLine(words[i]) + " is written as " +
                               geometryClassName(geometry.sourceKind) + " geometry");
    if (!alternatives.empty() && alternatives.front() == GeometryClass::Arc &&
        geometry.sourceKind == GeometryClass::Line)
        result.lines.push_back("# its arcs are written as lines: the writer's arcs take no straight parts");
    if (geometry.sourceKind == GeometryClass::Aggregate) {
        result.lines.push_back("# aggregate geometry has no form of this writer: written without geometry");
        result.warnings.push_back(
            "its aggregate geometry has no form of the writer: written without geometry");
    }
    return geometry;
}

// A Terrova table that the Terrova writer made holds the writer's generated key, an integer GEOM_ID.
// Into Terrova it is taken back as the table's key with its values (the writer's key line), so that the
// writer adds no second key beside a renamed copy on every round trip.
bool takesGeneratedKey(std::string_view form, const Geometry& geometry, const EngineFeature& schema)
{
    tvvkxString type;
    return equalsIgnoreCase(form, "TERROVA") && geometry.family == "TERROVA" &&
           schema.getAttribute(kGeneratedKey, type) && equalsIgnoreCase(type.c_str(), "integer");
}

// What becomes of one source attribute: pairs to the writer's role names, nothing (a derived value,
// a field the writer fills itself), or a plain attribute of the definition.
struct AttributePlan {
    std::vector<RoleName> roles; // the writer's names of its role
    bool skip = false;
    bool length = false; // a length of the source's geometry (a radius, an axis)
};

// A length of the geometry (a circle's radius, an arc's axis) is transformed with the coordinates: in
// degrees it needs the decimals they need, nine, to keep a millimetre. A number type with fewer gets
// them, its integer digits kept; a real number of a form that keeps six decimals becomes such a number.
ValueType geometryLengthType(std::string_view form, ValueType type)
{
    constexpr int kDegreeDecimals = 9;
    if (type.kind == ValueType::Real && equalsIgnoreCase(form, "INTERLIS"))
        return {ValueType::Decimal, 11 + kDegreeDecimals, kDegreeDecimals};
    if (type.kind == ValueType::Decimal && type.scale < kDegreeDecimals) {
        type.length += kDegreeDecimals - type.scale;
        type.scale = kDegreeDecimals;
    }
    return type;
}

bool holds(const std::vector<SchemaAttribute>& attributes, std::string_view name)
{
    return std::any_of(attributes.begin(), attributes.end(),
                       [&](const SchemaAttribute& a) { return a.name == name; });
}

// A writer's name that another source attribute holds itself is that attribute's, not the role's: an
// INTERLIS line part keeps its own signed radius, which gives its direction. The values of a shape the
// type is not written as have no place of their own: a feature that brings them loses them, named.
AttributePlan planAttribute(std::string_view form, const Geometry& geometry, const EngineFeature& schema,
                            const std::vector<SchemaAttribute>& attributes, const SchemaAttribute& attribute,
                            bool sicadOrigin)
{
    const std::string& name = attribute.name;
    AttributePlan plan;
    if (equalsIgnoreCase(form, "INTERLIS") && name == "interlis_oid")
        plan.skip = true;
    // A SICAD element's header fields, which the SICAD writer gives every element anew.
    if (equalsIgnoreCase(form, "SICAD") && sicadOrigin && (name == "ETYP" || name == "STU" || name == "ENUM"))
        plan.skip = true;
    for (const RoleName& source : sourceRoles(geometry.family, geometry.sourceKind)) {
        if (source.name != name)
            continue;
        plan.length = source.role == GeometryRole::PrimaryAxis || source.role == GeometryRole::SecondaryAxis ||
                      source.role == GeometryRole::PartRadius;
        for (const RoleName& destination : destinationRoles(form, geometry.destinationKind))
            if (destination.role == source.role && (destination.name == name || !holds(attributes, destination.name)))
                plan.roles.push_back(destination);
        // A part's radius says nothing about the line the engine joins the parts into.
        plan.skip = plan.skip || (plan.roles.empty() && (source.derived || source.role == GeometryRole::PartRadius));
    }
    plan.skip =
        plan.skip || (plan.roles.empty() && describesOtherShape(schema, geometry.sourceKind, attribute));
    return plan;
}

bool ownLine(std::string_view form, const std::string& writerKeyword, const EngineFeature& schema,
             DestinationTypes& types, DefinitionLines& result, std::string& error)
{
    const std::string& sourceType = schema.featureType();
    Geometry geometry = geometryOf(form, schema, result);
    const bool sicad = equalsIgnoreCase(form, "SICAD");
    const bool terrova = equalsIgnoreCase(form, "TERROVA");
    const std::vector<SchemaAttribute> attributes = schemaAttributes(schema);
    const bool sicadSource = geometry.family == "SICAD";
    // A type that came from a SICAD dataset through another format carries its element type.
    const auto carriedSourceType =
        std::find_if(attributes.begin(), attributes.end(), [](const SchemaAttribute& a) {
            return a.name == "SOURCE_TYPE" || a.name == kSourceTypeAttribute;
        });
    const bool carriesElementType =
        !sicadSource && (holds(attributes, "ETYP") || carriedSourceType != attributes.end());
    std::optional<std::string> carriedKind;
    if (sicad && !sicadSource)
        carriedKind = carriedSicadKind(sourceType, carriesElementType, geometry.sourceKind);
    if (carriedKind)
        geometry.destinationKind = destinationClass(form, *carriedKind).value_or(geometry.destinationKind);
    const std::string type =
        sicad ? sicadTypeName(sourceType, sicadSource, carriedKind, geometry.destinationKind, types.names())
              : types.names().take(destinationTypeName(form, sourceType), maxTypeNameLength(form));
    result.destinationType = type;
    Renaming renaming{type, {}};

    std::string line = writerKeyword + "_DEF";
    if (!addWord(line, type, sourceType, error))
        return false;
    // A SICAD type names the element kind it begins with, which the writer checks.
    const std::string marker = sicad ? "sicad_etyp" : terrova ? "TV_GEOMETRY" : "interlis_type";
    if (!addWord(line, marker, sourceType, error) ||
        !addWord(line, sicad ? "sicad_" + type.substr(0, 2) : geometry.word, sourceType, error))
        return false;

    NameSet names(std::string(form), terrova);
    const bool generatedKey = takesGeneratedKey(form, geometry, schema);
    if (generatedKey)
        result.lines.push_back(writerKeyword + "_PRIMARY_KEY " + mappingWord(type) + " " + kGeneratedKey);
    reserveWriterNames(form, sicadSource || carriesElementType, generatedKey, names);
    if (terrova)
        names.reserve(type); // the geometry column is named after the table
    const auto declare = [&](const std::string& name, const std::string& typeWord) {
        return addWord(line, name, sourceType, error) && addWord(line, typeWord, sourceType, error);
    };
    // The point of a SICAD kind without a layout of its own is written only when its definition
    // names it.
    if (sicad && geometry.destinationKind != GeometryClass::None &&
        geometry.destinationKind != GeometryClass::Line &&
        (!declare("sicad_X", "float") || !declare("sicad_Y", "float")))
        return false;
    for (const SchemaAttribute& attribute : attributes) {
        // A database keeps the transfer identifier in a column of its own name rules (INTERLIS_OID):
        // into INTERLIS it is the identifier again, which the writer gives its object.
        if (equalsIgnoreCase(form, "INTERLIS") && attribute.name != "interlis_oid" &&
            equalsIgnoreCase(attribute.name, "interlis_oid") && !holds(attributes, "interlis_oid")) {
            renaming.pairs.emplace_back(attribute.name, "interlis_oid");
            continue;
        }
        const AttributePlan plan =
            planAttribute(form, geometry, schema, attributes, attribute, sicadSource || carriesElementType);
        if (plan.skip)
            continue;
        // The source type a SICAD dataset kept stays the source type: it is no type of this source.
        if (sicad && carriedSourceType != attributes.end() && attribute.name == carriedSourceType->name) {
            if (!declare(kSourceTypeAttribute, destinationType(form, valueType(attribute.type), attribute.type)))
                return false;
            continue;
        }
        const ValueType valueKind =
            plan.length ? geometryLengthType(form, valueType(attribute.type)) : valueType(attribute.type);
        for (const RoleName& role : plan.roles) {
            const std::string roleName(role.name);
            if (roleName != attribute.name)
                renaming.pairs.emplace_back(attribute.name, roleName);
            // The SICAD writer takes these from its layouts, the INTERLIS writer learns from a declared
            // radius that its lines hold arcs; the others take them from the feature itself.
            if (role.role == GeometryRole::PartRadius) {
                if (!declare(roleName, "float"))
                    return false;
            } else if (sicad && !names.taken(roleName)) {
                names.reserve(roleName);
                if (!declare(roleName, destinationType(form, valueKind, attribute.type)))
                    return false;
            }
        }
        if (!plan.roles.empty())
            continue;
        const std::string typeWord =
            destinationType(form, valueKind, attribute.type, geometry.family != "TERROVA");
        if (!valueKind.known)
            result.lines.push_back("# " + oneLine(attribute.name) + ": type " + oneLine(attribute.type) +
                                   " written as " + typeWord);
        const std::string name =
            names.take(destinationAttributeName(form, attribute.name), maxAttributeNameLength(form));
        if (name != attribute.name && !(sicad && name == "sicad_" + attribute.name))
            renaming.pairs.emplace_back(attribute.name, name);
        if (!declare(name, typeWord))
            return false;
    }
    if (sicad && type != sourceType && carriedSourceType == attributes.end()) {
        renaming.pairs.emplace_back(kFeatureTypeSource, kSourceTypeAttribute);
        if (!declare(kSourceTypeAttribute,
                     "char(" + formatNumber(int(std::max<size_t>(sourceType.size(), 1))) + ")"))
            return false;
    }
    if (type != sourceType || !renaming.pairs.empty()) {
        // Every name of the line must read back as itself, the source's names as well.
        for (const auto& [from, to] : renaming.pairs)
            if (!checkWord(from, sourceType, error) || !checkWord(to, sourceType, error))
                return false;
        if (!checkWord(sourceType, sourceType, error))
            return false;
        result.lines.push_back(Renamings::line(sourceType, renaming));
        result.renaming = std::move(renaming);
    }
    result.lines.push_back(std::move(line));
    return true;
}

} // namespace

bool knownDefinitionForm(std::string_view form)
{
    return equalsIgnoreCase(form, "GENERIC") || equalsIgnoreCase(form, "INTERLIS") ||
           equalsIgnoreCase(form, "TERROVA") || equalsIgnoreCase(form, "SICAD");
}

bool definitionLines(std::string_view form, const std::string& writerKeyword, const EngineFeature& schema,
                     DestinationTypes& types, DefinitionLines& result, std::string& error)
{
    if (!knownDefinitionForm(form)) {
        error = "The definition form " + std::string(form) + " of the format registry is not known";
        return false;
    }
    result = DefinitionLines{};
    for (const std::string& comment : numbered(schema, "vkx_comment"))
        result.lines.push_back("# " + oneLine(comment));
    for (const std::string& directive : numbered(schema, "vkx_directive"))
        result.lines.push_back("# directive: " + oneLine(directive));
    if (equalsIgnoreCase(form, "GENERIC"))
        return genericLine(writerKeyword, schema, result, error);
    return ownLine(form, writerKeyword, schema, types, result, error);
}

} // namespace vkxengine
