/*
 * Looks up coordinate systems by exact name in a table filled from the data file on the first
 * request. fetchParameters calls load once, and load splits each line with dataFileFields. Later
 * requests use the map alone.
 */
#include "CoordSysManager.h"

#include "Text.h"

namespace vkxengine {

std::vector<std::string> dataFileFields(std::string_view line)
{
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == '|')
            fields.emplace_back();
        else
            fields.back() += c == '%' ? '|' : c;
    }
    return fields;
}

void EngineCoordSysManager::load()
{
    // Set before reading, so an unreadable file is not tried again and lookups find nothing.
    loaded_ = true;
    std::vector<std::string> lines;
    if (!readLines(dataFile_, lines).empty())
        return;
    for (const std::string& line : lines) {
        std::vector<std::string> fields = dataFileFields(line);
        if (fields.front().empty())
            continue;
        // Name and six values: short lines are padded with empty fields, which keeps the indexing
        // in fetchParameters within bounds.
        fields.resize(7);
        systems_.emplace(fields.front(), std::vector<std::string>(fields.begin() + 1, fields.end()));
    }
}

int EngineCoordSysManager::fetchParameters(const char* name, IVKXStringArray& params)
{
    if (!loaded_)
        load();
    const auto found = name ? systems_.find(name) : systems_.end();
    if (found == systems_.end())
        return 1;
    static const char* const keys[] = {"DESCRIPTION", "GROUP", "DATUM", "ELLIPSOID", "PROJECTION", "UNITS"};
    for (size_t i = 0; i < 6; ++i) {
        params.append(keys[i]);
        params.append(found->second[i].c_str());
    }
    return 0;
}

} // namespace vkxengine
