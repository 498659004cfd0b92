#pragma once
// The factory definitions this engine carries out, as a mapping file states them:
//
//   FACTORY_DEF <reader keyword or *> <kind> {clause}
//
// with the clauses of the kind as words: "INPUT FEATURE_TYPE <type>", "OUTPUT <tag> FEATURE_TYPE <type>
// {<attribute> <value>}", "GROUP_BY <attribute>...", and the kind's flags. The kinds are those with which a
// reader has its areas built: PolygonFactory, DonutFactory and PIPComponentsFactory (FactoryPipeline.h
// says what each does). A plug-in hands a definition over as one text whose clauses are separated by
// "|||"; generation writes it as such a line.
//
// Anything else a definition asks for (another kind, a clause the kind does not have, an input that tests
// attributes, "*" as a type, a function call) is refused with the reason: the translation must not run
// without it.

#include "Text.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vkxengine {

struct FactoryOutput {
    std::string tag;  // POLYGON, LINE, DONUT, PIP, POINT
    std::string type; // the feature type of what goes out there
    std::vector<std::pair<std::string, std::string>> settings; // attribute values it is given
};

struct FactoryDefinition {
    std::string scope; // the reader keyword whose features it takes, or "*"
    std::string kind;
    std::vector<std::string> inputs; // feature types
    std::vector<std::string> groupBy;
    std::vector<std::string> flags; // END_NODED, VERTEX_NODED, DROP_HOLES
    std::vector<FactoryOutput> outputs;

    bool hasFlag(std::string_view flag) const;
    // The output of the tag, or null when the definition leaves it out (what goes there is dropped).
    const FactoryOutput* output(std::string_view tag) const;
};

// The definition of a FACTORY_DEF line's words: "" when this engine carries it out, else why not.
std::string parseFactoryLine(const Words& words, FactoryDefinition& definition);

// A plug-in's definition ("PolygonFactory|||INPUT FEATURE_TYPE A|||...") as the words of a FACTORY_DEF line
// for the reader keyword.
Words factoryLineWords(std::string_view definition, const std::string& readerKeyword);

// Why a mapping or parameter file line asks for what this engine does not carry out, or "": a FACTORY_DEF
// line it cannot run, or a function call ("@Name(") anywhere on the line.
std::string lineNotCarriedOut(const Words& words, std::string_view line);

} // namespace vkxengine
