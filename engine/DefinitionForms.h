#pragma once
// How a generated mapping file describes one source feature type to the destination writer: the
// comments of the schema feature, the engine's renaming line where a name must change (Renaming.h),
// then the "<writer keyword>_DEF" line in the form that writer reads. The format registry names each
// writer's form. The geometry form comes from the one table of geometry words (GeometryWords.h), the
// types from AttributeTypes.h, the names from DestinationNames.h.
//
// GENERIC: <keyword>_DEF <feature type> [vkx_geometry <geometry word>] {<attribute> <type>}
// with the source's names, word and types as they are, but the engine's own "vkx_..." attributes.
// INTERLIS: <keyword>_DEF <table> interlis_type <geometry word> {<attribute> <type>}
// TERROVA: <keyword>_DEF <table> TV_GEOMETRY <kind> {<attribute> <type word>}
// SICAD: <keyword>_DEF <element type> sicad_etyp sicad_<kind> {<sicad_name> <type>}
// For these three, the values a source keeps beside a centre point (a text's string, height and
// angle; a circle's or arc's radius and angles) go under the writer's names where its geometry takes
// them, else they are plain attributes; the transfer identifier "interlis_oid" and the SICAD header
// fields the writer numbers itself (ETYP, STU, ENUM) are no attributes of the definition. A SICAD
// type renamed to fit its element kind keeps the source type in its attribute "sicad_SOURCE_TYPE".

#include "DestinationNames.h"
#include "Renaming.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vkxengine {

class EngineFeature;

struct DefinitionLines {
    std::vector<std::string> lines;    // comment lines, the renaming line, then the _DEF line
    std::vector<std::string> warnings; // what the destination cannot take, for the log
    std::string destinationType;
    std::optional<Renaming> renaming;
};

bool knownDefinitionForm(std::string_view form);

// The names of one destination: the types defined so far, so that each new one is unique.
class DestinationTypes {
public:
    explicit DestinationTypes(std::string_view form)
        : names_(std::string(form), equalsIgnoreCase(form, "TERROVA"))
    {
    }
    NameSet& names() { return names_; }

private:
    NameSet names_;
};

// False with the reason in error when a name or type cannot stand on a mapping-file line.
bool definitionLines(std::string_view form, const std::string& writerKeyword, const EngineFeature& schema,
                     DestinationTypes& types, DefinitionLines& result, std::string& error);

} // namespace vkxengine
