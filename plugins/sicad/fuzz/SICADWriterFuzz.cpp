// Fuzz target of the SICAD writer: the input describes features (kind, geometry, coordinates, values),
// the writer object writes them, and the reader object reads the file back. An input whose first byte
// is even describes only points of the point kinds with finite coordinates and one text each; then
// every point and every text must read back unchanged, or the target aborts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SICADTestSupport.h"
#include "SICADWriter.h"
#include "tvCodepage.h"

namespace {

// Kept in vectors: a final class, so that destroying one is plainly right.
struct Feature final : MemoryFeature {};

const char* const kKinds[] = {"PK", "PA", "FR", "TA", "TX", "SY", "KR", "PG", "BO", "LI", "LY", "SN", "FL", "QQ"};
constexpr std::size_t kPointKinds = 8; // the first ones, which hold a point and read back as one
const char* const kNames[] = {"sicad_NAM", "sicad_TXT", "sicad_R", "sicad_W", "start_angle", "ETYP", "sicad_H",
                              "sicad_POINTER", "sicad_EB", "satz_key"};

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    double number(bool finite)
    {
        if (byte() % 4 != 0 || finite) {
            const int whole = static_cast<int16_t>(byte() << 8 | byte());
            return whole / 16.0 + (finite ? 0.0 : byte() * 1e-9);
        }
        double value = 0.0;
        for (size_t i = 0; i < sizeof value; ++i)
            reinterpret_cast<uint8_t*>(&value)[i] = byte();
        return value;
    }
    // Up to 31 bytes; without NUL (texts end there) and, when clean, without line ends and in UTF-8, as
    // features carry texts (a byte above ASCII is that Latin-1 character).
    std::string text(bool clean)
    {
        std::string value;
        for (size_t n = byte() % 32; n > 0 && !empty(); --n) {
            const char c = static_cast<char>(byte());
            if (c != '\0' && !(clean && (c == '\r' || c == '\n')))
                value.push_back(c);
        }
        if (!clean)
            return value;
        std::string utf8;
        tvLatin1ToUtf8(value, utf8);
        return utf8;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

Feature nextFeature(Input& in, bool clean, std::vector<std::vector<std::string>>& mapping)
{
    Feature f;
    const std::string kind = kKinds[in.byte() % (clean ? kPointKinds : std::size(kKinds))];
    const std::string type = kind + "0" + std::to_string(in.byte() % 3);
    f.setFeatureType(type.c_str());
    mapping.push_back({"SICAD_DEF", type, "sicad_etyp", "sicad_" + kind, "sicad_NAM", "char(254)"});
    const int geometry = clean ? VKX_GEOM_POINT : (1 << (in.byte() % 4)) & 7;
    f.setGeometryType(geometry);
    const int vertices = geometry == VKX_GEOM_POINT ? 1 : in.byte() % 9;
    for (int i = 0; i < vertices; ++i) {
        const double x = in.number(clean);
        f.addCoordinate(x, in.number(clean), 0.0);
    }
    if (clean) {
        f.setAttribute("sicad_NAM", in.text(true).c_str());
        return f;
    }
    for (int n = in.byte() % 4; n > 0; --n) {
        const char* name = kNames[in.byte() % std::size(kNames)];
        if (in.byte() % 2)
            f.setAttribute(name, in.number(false));
        else
            f.setAttribute(name, in.text(false).c_str());
    }
    return f;
}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TestFolder folder;
    const std::string path = (folder / "out.sqd").string();
    Input in(data, size);
    const bool clean = in.byte() % 2 == 0;
    std::vector<std::vector<std::string>> lines{{"SICAD_DATASET", path}, {"SICAD", "PK01", "sicad_NAM", "%x"}};
    std::vector<Feature> features;
    while (!in.empty() && features.size() < 64)
        features.push_back(nextFeature(in, clean, lines));

    RecordingLog log;
    LineMapping mapping(lines);
    SICADWriter writer(&log, &mapping, nullptr, "SICAD", "SICAD");
    tvvkxStringArray params;
    if (writer.open("fuzz", params) != 0)
        return 0;
    for (const Feature& f : features)
        writer.write(f);
    writer.close();

    RecordingLog readLog;
    const std::vector<Feature> back = readAll<Feature>(path, readLog).features;
    if (!clean)
        return 0;
    check(back.size() == features.size());
    for (size_t i = 0; i < features.size(); ++i) {
        check(back[i].coords.size() == 1);
        check(back[i].coords[0].x == features[i].coords[0].x && back[i].coords[0].y == features[i].coords[0].y);
        tvvkxString written, read;
        features[i].getAttribute("sicad_NAM", written);
        check(back[i].getAttribute("NAM", read) && std::strcmp(written.c_str(), read.c_str()) == 0);
    }
    return 0;
}
