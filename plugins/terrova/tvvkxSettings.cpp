/*
 * Keeps the process-wide state of the plug-in in function-local statics and turns mapping-file
 * lines into values. Readers register their tables through tvvkxReading() under their own address,
 * and tvvkxTableBeingRead() searches the registrations of all of them. tvvkxMappingValue() joins a
 * line's words with colons, the form tvvkxSplitColons() takes apart.
 */
#include "tvvkxSettings.h"

#include "tvvkxString.h"

#include <map>

tvvkxModule& tvvkxReaderModule()
{
    static tvvkxModule module;
    return module;
}

tvvkxModule& tvvkxWriterModule()
{
    static tvvkxModule module;
    return module;
}

void tvvkxSetModule(tvvkxModule& module, IVKXLogFile* log, IVKXMappingFile* mapping, IVKXCoordSysManager* coordSys)
{
    module.log = log;
    module.mapping = mapping;
    module.coordSys = coordSys;
    const char* names[] = {"tv_prim_axis", "tv_sec_axis", "tv_rotation", "tv_start", "tv_sweep"};
    for (int i = 0; i < 5; ++i)
        module.attributeNames[i].assign(names[i]);
}

namespace {

std::map<const void*, std::vector<tvvkxSourceTable>>& sourceTables()
{
    static std::map<const void*, std::vector<tvvkxSourceTable>> tables;
    return tables;
}

} // namespace

void tvvkxReading(const void* reader, std::vector<tvvkxSourceTable> tables)
{
    if (tables.empty())
        sourceTables().erase(reader);
    else
        sourceTables()[reader] = std::move(tables);
}

// Only the data source is upper-cased here; schema and table must match exactly. The result points
// into the registered vector, so it lasts only until that reader registers again.
const tvvkxSourceTable* tvvkxTableBeingRead(const tvtString& dataSource, const tvtString& schema,
                                            const tvtString& table)
{
    tvtString source(dataSource);
    source.toUpper();
    for (const auto& [reader, tables] : sourceTables())
        for (const tvvkxSourceTable& read : tables)
            if (read.dataSource == source && read.schema == schema && read.table == table)
                return &read;
    return nullptr;
}

bool tvvkxMappingValue(IVKXMappingFile* mapping, const tvtString& key, tvtString& value)
{
    tvvkxStringArray words;
    // Cleared first, so a null mapping or an unknown key leaves an empty value.
    value.assign("");
    if (!mapping || !mapping->fetchValues(key.c_str(), words))
        return false;
    for (int i = 0; i < words.entries(); ++i) {
        if (i > 0)
            value.append(":");
        value.append(words.elementAt(i));
    }
    return true;
}

std::vector<tvtString> tvvkxSplitColons(const tvtString& value)
{
    std::vector<tvtString> pieces;
    int start = 0;
    // Starting at index 1 keeps a leading colon in the first piece: ":a::b" gives ":a", an empty
    // piece and "b".
    for (int colon = value.find(':', 1); colon >= 0; colon = value.find(':', colon + 1)) {
        pieces.push_back(value.substring(start, colon - start));
        start = colon + 1;
    }
    pieces.push_back(value.substring(start, static_cast<int>(value.length()) - start));
    return pieces;
}
