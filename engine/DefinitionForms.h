#pragma once
// How a generated mapping file describes one source feature type to the destination writer: the
// "<writer keyword>_DEF" line in the form that writer reads, with the schema feature's comments above
// it. The format registry names each writer's form.
//
// GENERIC: <keyword>_DEF <feature type> [vkx_geometry <geometry word>] {<attribute> <type>}
// where the pairs are the schema feature's attributes (name -> type name) except the engine's own
// "vkx_..." ones, and the geometry word is the schema's "vkx_geometry{0}".
// INTERLIS: <keyword>_DEF <feature type> interlis_type <geometry word> {<attribute> <type>}
// where the geometry word is the INTERLIS writer's (interlis_none, interlis_point, interlis_polyline,
// interlis_arc, interlis_region) for the source's, and the transfer identifier "interlis_oid" is left
// out with the engine's own attributes.
// TERROVA: <keyword>_DEF <feature type> TV_GEOMETRY <kind> {<attribute> <type word>}
// where the kind is the Terrova writer's (TV_NONE, TV_POINT, TV_POLYLINE, TV_POLYGON, TV_ARC,
// TV_ELLIPSE) for the source's geometry word and the type words are the writer's (INTEGER, SMALLINT,
// BOOLEAN, DOUBLE, FLOAT, NUMBER(p,s), CHAR(n), DATE); other types become CHAR(254).
// SICAD: <keyword>_DEF <feature type> sicad_etyp sicad_<its first two characters> {<name> <type>}
// with "sicad_" before every name that carries none of the SICAD writer's prefixes (sicad_, child_,
// satz_), and without ETYP, STU and ENUM, which the writer numbers itself.

#include <string>
#include <string_view>
#include <vector>

namespace vkxengine {

class EngineFeature;

struct DefinitionLines {
    std::vector<std::string> lines; // comment lines, then the _DEF line
    int factories = 0;              // factory definitions that were only kept as comments
};

bool knownDefinitionForm(std::string_view form);

// False with the reason in error when a name or type cannot stand on a mapping-file line.
bool definitionLines(std::string_view form, const std::string& writerKeyword, const EngineFeature& schema,
                     DefinitionLines& result, std::string& error);

} // namespace vkxengine
