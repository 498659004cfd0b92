#include "DefinitionForms.h"

#include "EngineFeature.h"
#include "tvvkxString.h"
#include "Text.h"

#include <cctype>

namespace vkxengine {

namespace {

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

bool addWord(std::string& line, const std::string& word, const std::string& type, std::string& error)
{
    if (const std::string problem = mappingValueProblem(word); !problem.empty() || word.empty()) {
        error = "A word of the schema of `" + oneLine(type) + "' " + (word.empty() ? "is empty" : problem);
        return false;
    }
    line += ' ';
    line += mappingWord(word);
    return true;
}

// The type word a form writes for the source's type name; empty when it has none (the default keeps it).
using TypeWord = std::string (*)(const std::string& type);
std::string sameType(const std::string& type)
{
    return type;
}

// The schema's attributes as pairs of name and type, but the engine's own "vkx_..." ones and leftOut;
// a type without a word of the form is written as `fallback`, with a comment.
bool addAttributePairs(std::string& line, const EngineFeature& schema, const char* leftOut, std::string& error,
                       TypeWord typeWord = sameType, const char* fallback = "", DefinitionLines* result = nullptr)
{
    const std::string& type = schema.featureType();
    tvvkxStringArray names;
    schema.getAllAttributeNames(names);
    tvvkxString value;
    for (int i = 0; i < names.entries(); ++i) {
        const std::string name = names.elementAt(i);
        if (name.starts_with("vkx_") || (leftOut != nullptr && name == leftOut))
            continue;
        schema.getAttribute(name.c_str(), value);
        std::string word = typeWord(value.c_str());
        if (word.empty() && result) {
            result->lines.push_back("# " + oneLine(name) + ": type " + oneLine(value.c_str()) + " written as " +
                                    fallback);
            word = fallback;
        }
        if (!addWord(line, name, type, error) || !addWord(line, word, type, error))
            return false;
    }
    return true;
}

// The INTERLIS writer's geometry word for the source's: its own words pass, others go by their last
// part ("testfmt_polygon" is a region); a geometry it cannot take leaves the type without geometry.
std::string interlisGeometry(const std::string& word, bool& known)
{
    static const std::pair<const char*, const char*> kinds[] = {
        {"none", "interlis_none"},       {"point", "interlis_point"},     {"text", "interlis_point"},
        {"line", "interlis_polyline"},   {"polyline", "interlis_polyline"}, {"linestring", "interlis_polyline"},
        {"arc", "interlis_arc"},         {"polygon", "interlis_region"},  {"donut", "interlis_region"},
        {"region", "interlis_region"},   {"area", "interlis_region"},     {"surface", "interlis_region"},
    };
    known = true;
    const std::string kind = word.substr(word.rfind('_') + 1);
    for (const auto& [name, interlis] : kinds)
        if (equalsIgnoreCase(kind, name))
            return interlis;
    known = word.empty();
    return "interlis_none";
}

// INTERLIS: <keyword>_DEF <feature type> interlis_type <geometry word> {<attribute> <type>}; the
// transfer identifier "interlis_oid" is no attribute of a model table.
bool interlisLine(const std::string& writerKeyword, const EngineFeature& schema, DefinitionLines& result,
                  std::string& error)
{
    const std::string& type = schema.featureType();
    const auto geometry = numbered(schema, "vkx_geometry");
    bool known = true;
    const std::string geometryWord = interlisGeometry(geometry.empty() ? std::string() : geometry.front(), known);
    if (!known)
        result.lines.push_back("# geometry " + oneLine(geometry.front()) + " has no INTERLIS form: written without geometry");
    std::string line = writerKeyword + "_DEF";
    if (!addWord(line, type, type, error) || !addWord(line, "interlis_type", type, error) ||
        !addWord(line, geometryWord, type, error))
        return false;
    if (!addAttributePairs(line, schema, "interlis_oid", error))
        return false;
    result.lines.push_back(std::move(line));
    return true;
}

// The Terrova writer's column kind for the source's geometry word, by its last part; empty when it has
// none.
std::string terrovaKind(const std::string& word)
{
    static const std::pair<const char*, const char*> kinds[] = {
        {"none", "TV_NONE"},        {"point", "TV_POINT"},       {"line", "TV_POLYLINE"},
        {"polyline", "TV_POLYLINE"}, {"linestring", "TV_POLYLINE"}, {"polygon", "TV_POLYGON"},
        {"donut", "TV_POLYGON"},    {"arc", "TV_ARC"},           {"ellipse", "TV_ELLIPSE"},
    };
    const std::string kind = word.substr(word.rfind('_') + 1);
    for (const auto& [name, terrova] : kinds)
        if (equalsIgnoreCase(kind, name))
            return terrova;
    return word.empty() ? "TV_NONE" : "";
}

// The Terrova writer's type word for a schema type name (integer, smallint, boolean, double or float,
// number(p,s), char(n), date); empty for any other.
std::string terrovaType(const std::string& type)
{
    std::string upper = type;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* word : {"INTEGER", "SMALLINT", "BOOLEAN", "DOUBLE", "FLOAT", "DATE"})
        if (upper == word)
            return upper;
    if (upper == "INT" || upper == "LONG")
        return "INTEGER";
    if (upper == "REAL")
        return "DOUBLE";
    if ((upper.starts_with("NUMBER(") || upper.starts_with("CHAR(")) && upper.ends_with(")"))
        return upper;
    return "";
}

// TERROVA: <keyword>_DEF <feature type> TV_GEOMETRY <kind> {<attribute> <type word>}; a geometry without
// a Terrova kind leaves the table without geometry, a type without a word is written as CHAR(254), each
// with a comment.
bool terrovaLine(const std::string& writerKeyword, const EngineFeature& schema, DefinitionLines& result,
                 std::string& error)
{
    const std::string& type = schema.featureType();
    const auto geometry = numbered(schema, "vkx_geometry");
    std::string kind = terrovaKind(geometry.empty() ? std::string() : geometry.front());
    if (kind.empty()) {
        result.lines.push_back("# geometry " + oneLine(geometry.front()) + " has no Terrova form: written without geometry");
        kind = "TV_NONE";
    }
    std::string line = writerKeyword + "_DEF";
    if (!addWord(line, type, type, error) || !addWord(line, "TV_GEOMETRY", type, error) ||
        !addWord(line, kind, type, error))
        return false;
    if (!addAttributePairs(line, schema, nullptr, error, terrovaType, "CHAR(254)", &result))
        return false;
    result.lines.push_back(std::move(line));
    return true;
}

// SICAD: <keyword>_DEF <feature type> sicad_etyp sicad_<its first two characters> {<name> <type>}
// where each name that carries none of the SICAD writer's prefixes ("sicad_", "child_", "satz_")
// gets "sicad_", and the header fields the writer numbers itself (ETYP, STU, ENUM) are left out.
constexpr std::string_view kGeometryAttribute = "vkx_geomattr{0}.";

bool sicadLine(const std::string& writerKeyword, const EngineFeature& schema, DefinitionLines& result,
               std::string& error)
{
    const std::string& type = schema.featureType();
    std::string line = writerKeyword + "_DEF";
    if (!addWord(line, type, type, error) || !addWord(line, "sicad_etyp", type, error) ||
        !addWord(line, "sicad_" + type.substr(0, 2), type, error))
        return false;
    tvvkxStringArray names;
    schema.getAllAttributeNames(names);
    tvvkxString value;
    for (int i = 0; i < names.entries(); ++i) {
        std::string name = names.elementAt(i);
        // The reader lists text, height, radius and the like as attributes of the geometry; the
        // writer takes them as plain attribute lines.
        if (name.starts_with(kGeometryAttribute))
            name.erase(0, kGeometryAttribute.size());
        else if (name.starts_with("vkx_"))
            continue;
        // What the reader derives itself (an arc's start angle, rotation, semi-axis) is not data.
        if (name.starts_with("SICAD_"))
            continue;
        if (name == "ETYP" || name == "STU" || name == "ENUM")
            continue;
        schema.getAttribute(names.elementAt(i), value);
        const bool prefixed = name.starts_with("sicad_") || name.starts_with("child_") || name.starts_with("satz_");
        if (!addWord(line, prefixed ? name : "sicad_" + name, type, error) || !addWord(line, value.c_str(), type, error))
            return false;
    }
    // The writer defines element kinds and objects only: a type record (or an element of no known kind)
    // is listed as a comment, so that the mapping still runs.
    const auto geometry = numbered(schema, "vkx_geometry");
    if (!type.starts_with("OB") && !geometry.empty() && geometry.front() == "SICAD_none")
        line = "# no SICAD element kind, not defined for the writer: " + line;
    result.lines.push_back(std::move(line));
    return true;
}

} // namespace

bool knownDefinitionForm(std::string_view form)
{
    return equalsIgnoreCase(form, "GENERIC") || equalsIgnoreCase(form, "INTERLIS") || equalsIgnoreCase(form, "TERROVA") ||
           equalsIgnoreCase(form, "SICAD");
}

bool definitionLines(std::string_view form, const std::string& writerKeyword, const EngineFeature& schema,
                     DefinitionLines& result, std::string& error)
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
    for (const std::string& factory : numbered(schema, "vkx_factory")) {
        result.lines.push_back("# factory not run by this engine: " + oneLine(factory));
        ++result.factories;
    }

    if (equalsIgnoreCase(form, "INTERLIS"))
        return interlisLine(writerKeyword, schema, result, error);
    if (equalsIgnoreCase(form, "TERROVA"))
        return terrovaLine(writerKeyword, schema, result, error);
    if (equalsIgnoreCase(form, "SICAD"))
        return sicadLine(writerKeyword, schema, result, error);
    const std::string& type = schema.featureType();
    std::string line = writerKeyword + "_DEF";
    if (!addWord(line, type, type, error))
        return false;
    if (const auto geometry = numbered(schema, "vkx_geometry"); !geometry.empty())
        if (!addWord(line, "vkx_geometry", type, error) || !addWord(line, geometry.front(), type, error))
            return false;
    if (!addAttributePairs(line, schema, nullptr, error))
        return false;
    result.lines.push_back(std::move(line));
    return true;
}

} // namespace vkxengine
