// Fuzzes the writer side: model generation from definition lines, the ITF object writer and, at close,
// the model file and transfer file. The input is lines of text:
//   definition lines (the words after the keyword), up to a line "--";
//   then one feature a line: type geometry-code dimension {x y z} [| {name kind value}]
//   where kind is i (integer), d (double) or s (text).
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "InterlisModel.h"
#include "MemoryFeature.h"
#include "tvStagedFile.h"
#include "tvvkxFeature.h"

namespace {

std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> result;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        result.push_back(w);
    return result;
}

double number(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

// Any text as an int: numbers beyond the range are held at its ends, so the input cannot make the
// harness itself undefined.
int integer(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

MemoryFeature featureOf(const std::vector<std::string>& w)
{
    MemoryFeature f;
    f.setFeatureType(w[0].c_str());
    std::size_t i = 1;
    if (i < w.size())
        f.setGeometryType(integer(w[i++]));
    if (i < w.size())
        f.setDimension(integer(w[i++]));
    for (; i + 2 < w.size() && w[i] != "|"; i += 3)
        f.addCoordinate(number(w[i]), number(w[i + 1]), number(w[i + 2]));
    while (i < w.size() && w[i] != "|")
        ++i;
    for (++i; i + 2 < w.size(); i += 3) {
        if (w[i + 1] == "i")
            f.setAttribute(w[i].c_str(), integer(w[i + 2]));
        else if (w[i + 1] == "d")
            f.setAttribute(w[i].c_str(), number(w[i + 2]));
        else
            f.setAttribute(w[i].c_str(), w[i + 2].c_str());
    }
    return f;
}

// A private folder of the process for the files the writer leaves, removed with them when the process
// exits. Its name is kept in plain storage, which is still there when the exit handler runs.
char folderName[4096];

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        const std::string pattern = (std::filesystem::temp_directory_path() / "itfwriterfuzzXXXXXX").string();
        if (pattern.size() >= sizeof folderName)
            return std::filesystem::path(".");
        pattern.copy(folderName, pattern.size());
        if (::mkdtemp(folderName) == nullptr)
            return std::filesystem::path(".");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folderName, ignored);
        });
        return std::filesystem::path(folderName);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const std::filesystem::path transfer = folder() / "out.itf";
    std::filesystem::remove(folder() / "out.ili");
    {
        InterlisModel model(nullptr);
        if (!model.readModelFile(transfer.string().c_str()))
            return 0;
        std::string line;
        bool generated = true;
        while (std::getline(in, line) && line != "--") {
            tvvkxStringArray definition;
            definition.append("INTERLIS_DEF");
            for (const std::string& w : words(line))
                definition.append(w.c_str());
            generated = model.generate(definition) && generated;
        }
        tvtString names[5] = {"ellipse_pax", "ellipse_sax", "ellipse_rot", "ellipse_stangle", "ellipse_swangle"};
        tvvkxFeature feature(names);
        while (std::getline(in, line)) {
            const std::vector<std::string> w = words(line);
            if (w.empty())
                continue;
            const MemoryFeature f = featureOf(w);
            feature.attachForReading(f);
            model.writeFeature(feature);
        }
        tvStagedFiles staged;
        if (generated && model.writeTransfer(staged))
            staged.commitAll();
    }
    std::filesystem::remove(folder() / "out.ili");
    std::filesystem::remove(transfer);
    return 0;
}
