#include "DefinitionForms.h"

#include "EngineFeature.h"
#include "tvvkxString.h"
#include "Text.h"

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

// The schema's attributes as pairs of name and type, but the engine's own "vkx_..." ones and leftOut.
bool addAttributePairs(std::string& line, const EngineFeature& schema, const char* leftOut, std::string& error)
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
        if (!addWord(line, name, type, error) || !addWord(line, value.c_str(), type, error))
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

} // namespace

bool knownDefinitionForm(std::string_view form)
{
    return equalsIgnoreCase(form, "GENERIC") || equalsIgnoreCase(form, "INTERLIS");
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
