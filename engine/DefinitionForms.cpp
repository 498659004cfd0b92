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

// SICAD: <keyword>_DEF <type> sicad_etyp sicad_<first two characters of the type> {<name> <type>}
// where each attribute name that does not already carry one of the writer's prefixes ("sicad_",
// "child_", "satz_") gets "sicad_", and the header fields the writer numbers itself (ETYP, STU,
// ENUM) are left out.
bool sicadDefinition(std::string& line, const EngineFeature& schema, std::string& error)
{
    const std::string& type = schema.featureType();
    if (!addWord(line, "sicad_etyp", type, error) || !addWord(line, "sicad_" + type.substr(0, 2), type, error))
        return false;
    tvvkxStringArray names;
    schema.getAllAttributeNames(names);
    tvvkxString value;
    for (int i = 0; i < names.entries(); ++i) {
        const std::string name = names.elementAt(i);
        if (name.starts_with("vkx_") || name == "ETYP" || name == "STU" || name == "ENUM")
            continue;
        schema.getAttribute(name.c_str(), value);
        const bool prefixed = name.starts_with("sicad_") || name.starts_with("child_") || name.starts_with("satz_");
        if (!addWord(line, prefixed ? name : "sicad_" + name, type, error) || !addWord(line, value.c_str(), type, error))
            return false;
    }
    return true;
}

} // namespace

bool knownDefinitionForm(std::string_view form)
{
    return equalsIgnoreCase(form, "GENERIC") || equalsIgnoreCase(form, "SICAD");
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

    const std::string& type = schema.featureType();
    std::string line = writerKeyword + "_DEF";
    if (!addWord(line, type, type, error))
        return false;
    if (equalsIgnoreCase(form, "SICAD")) {
        if (!sicadDefinition(line, schema, error))
            return false;
        result.lines.push_back(std::move(line));
        return true;
    }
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
    result.lines.push_back(std::move(line));
    return true;
}

} // namespace vkxengine
