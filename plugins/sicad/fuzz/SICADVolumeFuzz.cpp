// Fuzz target of the SICAD reader object over volume sets: the input is cut at form feeds into up to
// four volumes name.001 ... name.004, so that records, composite elements and the references between
// them (ENUMs named by bare headers) span volumes. The set is read with the schema first and without
// it, arcs stroked or not and surfaces assembled or not by the first byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "SICADReader.h"
#include "SICADTestSupport.h"

namespace {

void readSet(const std::string& first, bool schemaFirst, const std::vector<std::vector<std::string>>& settings)
{
    RecordingLog log;
    LineMapping mapping(settings);
    SICADReader reader(&log, &mapping, "SICAD", "SICAD");
    tvvkxStringArray params;
    if (reader.open(first.c_str(), params) != 0)
        return;
    for (int end = 0; schemaFirst && !end;) {
        MemoryFeature schema;
        if (reader.readSchema(schema, end) != 0)
            break;
    }
    for (int end = 0, n = 0; !end && n < 1000000; ++n) {
        MemoryFeature feature;
        reader.read(feature, end);
    }
    reader.close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TestFolder folder;
    if (size == 0)
        return 0;
    const uint8_t flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    int volumes = 0;
    while (volumes < 4) {
        const std::size_t cut = volumes < 3 ? rest.find('\f') : std::string_view::npos;
        writeFile(folder / ("set.00" + std::to_string(++volumes)).c_str(), std::string(rest.substr(0, cut)));
        if (cut == std::string_view::npos)
            break;
        rest.remove_prefix(cut + 1);
    }
    // A volume left from a longer input would join the set.
    std::filesystem::remove(folder / ("set.00" + std::to_string(volumes + 1)).c_str());

    const std::vector<std::vector<std::string>> settings = {
        {"SICAD_STROKE_ARCS", flags & 1 ? "yes" : "no"},
        {"SICAD_COMPLEX_FEATURE_HANDLING", flags & 2 ? "combine" : "no"},
        {"SICAD_ARC_DEVIATION", flags & 4 ? "0.5" : "0.000001"},
    };
    const std::string first = (folder / "set.001").string();
    readSet(first, true, settings);
    readSet(first, false, settings);
    return 0;
}
