/*
 * Picks the types whose features name a source table and divides each into one type per table. The
 * constructor finds, for each such type, the attribute that holds the table name; learn then
 * collects the distinct names from the data, and partsOf turns them into schema copies and one
 * split line. The features must therefore be learnt before partsOf is asked, and a type without a
 * known attribute passes through both without effect.
 */
#include "TableSplits.h"

#include "Renaming.h"
#include "Text.h"
#include "tvvkxString.h"

#include <algorithm>

namespace vkxengine {

namespace {

// The attribute of the schema that holds the table its features came from; "" when it names no
// table, or its features carry no identifier to keep.
std::string tableAttribute(const EngineFeature& schema)
{
    tvvkxStringArray names;
    schema.getAllAttributeNames(names);
    std::string table;
    bool identifier = false;
    for (int i = 0; i < names.entries(); ++i) {
        const std::string_view name = names.elementAt(i);
        if (equalsIgnoreCase(name, "SOURCE_TYPE") || equalsIgnoreCase(name, "sicad_SOURCE_TYPE"))
            table = name;
        identifier = identifier || equalsIgnoreCase(name, "interlis_oid");
    }
    return identifier ? table : std::string();
}

bool isPlainName(std::string_view name)
{
    // all_of is true for an empty range, so the empty name needs its own test.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

} // namespace

TableSplits::TableSplits(std::string_view sourceForm, std::string_view destinationForm,
                         const std::vector<EngineFeature>& schemas)
{
    // On this return attributes_ stays empty, which makes learn and partsOf do nothing.
    if (!equalsIgnoreCase(destinationForm, "INTERLIS") || equalsIgnoreCase(sourceForm, "INTERLIS"))
        return;
    for (const EngineFeature& schema : schemas)
        if (std::string attribute = tableAttribute(schema); !attribute.empty())
            attributes_[schema.featureType()] = std::move(attribute);
}

void TableSplits::learn(const EngineFeature& feature)
{
    const auto split = attributes_.find(feature.featureType());
    tvvkxString table;
    if (split == attributes_.end() || !feature.getAttribute(split->second.c_str(), table) || table.length() == 0)
        return;
    std::vector<std::string>& tables = tables_[split->first];
    // Compared with case, and appended only when new, so the list keeps the order of first
    // appearance.
    if (std::find(tables.begin(), tables.end(), table.c_str()) == tables.end())
        tables.emplace_back(table.c_str());
}

TableSplits::Parts TableSplits::partsOf(const EngineFeature& schema, std::set<std::string>& taken) const
{
    Parts parts;
    const auto split = attributes_.find(schema.featureType());
    const auto tables = tables_.find(schema.featureType());
    if (split == attributes_.end() || tables == tables_.end())
        return parts;
    std::vector<std::pair<std::string, std::string>> types;
    for (const std::string& table : tables->second) {
        // The name is checked before the insert, so a name that is not plain never enters taken. A
        // failed insert means that another type already has the name.
        if (!isPlainName(table) || !taken.insert(table).second)
            continue;
        types.emplace_back(table, table);
        EngineFeature& part = parts.schemas.emplace_back(schema);
        part.setFeatureType(table.c_str());
    }
    // When every name was skipped, the line stays empty along with the schemas.
    if (!types.empty())
        parts.line = Renamings::splitLine(schema.featureType(), split->second, types);
    return parts;
}

} // namespace vkxengine
