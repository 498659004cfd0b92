#pragma once
// Generation into INTERLIS, whose transfer identifiers are unique in their table, from a format that
// puts the tables of one kind of geometry together (SICAD's element kinds): a type whose features carry
// the table they came from ("SOURCE_TYPE", as this engine writes it into SICAD) and their identifier
// ("interlis_oid") comes apart again, one definition for each table its features name, joined by the
// engine's split line (Renaming.h). Each table's objects then keep their identifiers, and a reference
// that names an object by its identifier still names it. The tables are learnt from the features
// themselves, which the schema does not list; a feature that names none stays in its type's own table.

#include "EngineFeature.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vkxengine {

class TableSplits {
public:
    // The schema types to split: into INTERLIS from another form only (an INTERLIS source keeps its
    // tables apart itself).
    TableSplits(std::string_view sourceForm, std::string_view destinationForm, const std::vector<EngineFeature>& schemas);
    bool empty() const { return attributes_.empty(); }
    // Notes the table a data feature names.
    void learn(const EngineFeature& feature);

    // A split type's line and the schemas of its tables (copies of its own, named after them), in the
    // order the data gave them; none when the type is not split. A name that is taken (a type of the
    // schema, a table of an earlier split) or that is no plain name stays in the type's own table; the
    // names used are added to taken.
    struct Parts {
        std::string line;
        std::vector<EngineFeature> schemas;
    };
    Parts partsOf(const EngineFeature& schema, std::set<std::string>& taken) const;

private:
    std::map<std::string, std::string> attributes_;          // type -> the attribute naming the table
    std::map<std::string, std::vector<std::string>> tables_; // type -> its tables as the data gave them
};

} // namespace vkxengine
