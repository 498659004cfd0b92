#pragma once
// Engine stand-ins for the SICAD tests: a log file that records every message, a mapping file over
// lines of words, and helpers to read a fixture through the scanner or the reader object.

#include <array>
#include <string>
#include <vector>

#include "MemoryFeature.h"
#include "SICADReader.h"
#include "tvTestFiles.h"
#include "tvvkxString.h"
#include "vkxinterfaces.h"

struct LoggedMessage {
    int number = 0;
    // Empty both for a message logged without a list and for one logged with an empty list.
    std::vector<std::string> params;
    int level = 0;
};

class RecordingLog final : public IVKXLogFile {
public:
    int logMessage(int number, int level) override
    {
        messages.push_back({number, {}, level});
        return 0;
    }
    int logMessage(int number, const IVKXStringArray& params, int level) override
    {
        LoggedMessage m{number, {}, level};
        // The texts are copied, so the record does not depend on the caller's array after the
        // call.
        for (int i = 0; i < params.entries(); ++i)
            m.params.emplace_back(params.elementAt(i));
        messages.push_back(std::move(m));
        return 0;
    }
    int logFeature(const IVKXFeature&, int, int) override
    {
        ++features;
        return 0;
    }
    int setFileName(const char*, int) override { return 0; }

    int count(int number) const
    {
        int n = 0;
        for (const LoggedMessage& m : messages)
            n += m.number == number;
        return n;
    }
    // The first message with that number, or null. The pointer goes into the vector, so a message
    // logged later can make it invalid.
    const LoggedMessage* find(int number) const
    {
        for (const LoggedMessage& m : messages)
            if (m.number == number)
                return &m;
        return nullptr;
    }

    std::vector<LoggedMessage> messages;
    int features = 0;
};

class LineMapping final : public IVKXMappingFile {
public:
    LineMapping() = default;
    // Inside the initialiser the name in brackets is the parameter, which hides the member.
    explicit LineMapping(std::vector<std::vector<std::string>> lines) : lines(std::move(lines)) {}
    LineMapping(std::initializer_list<std::vector<std::string>> lines) : lines(lines) {}

    int fetchFlag(const char* keyword) override
    {
        for (const auto& line : lines)
            if (!line.empty() && line[0] == keyword)
                return 1;
        return 0;
    }
    // The first line with the keyword decides and later ones are not looked at. Its words are
    // appended without clearing what values already holds. A line with the keyword alone still
    // returns 1.
    int fetchValues(const char* keyword, IVKXStringArray& values) override
    {
        for (const auto& line : lines)
            if (!line.empty() && line[0] == keyword) {
                // Starts at 1 to leave out the keyword.
                for (std::size_t i = 1; i < line.size(); ++i)
                    values.append(line[i].c_str());
                return 1;
            }
        return 0;
    }
    int fetchValue(const char* keyword, IVKXString& value) override
    {
        for (const auto& line : lines)
            if (line.size() > 1 && line[0] == keyword) {
                value.assign(line[1].c_str());
                return 1;
            }
        return 0;
    }
    void startScan() override { next = 0; }
    // Hands out the whole line, keyword included, and moves on by one. Words are appended, so the
    // caller has to supply an empty array for each line. An empty line still returns 1; 0 means
    // the end.
    int nextLine(IVKXStringArray& words) override
    {
        if (next >= lines.size())
            return 0;
        for (const std::string& word : lines[next++])
            words.append(word.c_str());
        return 1;
    }

    std::vector<std::vector<std::string>> lines;
    std::size_t next = 0;
};

// A feature for the writer: type, geometry, coordinates (a height makes it three-dimensional), and
// text, double and integer attributes.
inline MemoryFeature feature(const char* type, int geometry, std::vector<std::array<double, 3>> points,
                             std::vector<std::pair<const char*, MemoryFeature::Value>> attributes = {})
{
    MemoryFeature f;
    f.setFeatureType(type);
    f.setGeometryType(geometry);
    for (const auto& p : points) {
        f.addCoordinate(p[0], p[1], p[2]);
        // One height other than zero makes the whole feature three-dimensional. A height of
        // exactly 0 cannot do so, it counts as no height.
        if (p[2] != 0.0)
            f.setDimension(3);
    }
    for (auto& [name, value] : attributes) {
        // The stored type selects the setAttribute overload, so a double reaches the feature as a
        // number and not as text.
        if (std::holds_alternative<std::string>(value))
            f.setAttribute(name, std::get<std::string>(value).c_str());
        else if (std::holds_alternative<double>(value))
            f.setAttribute(name, std::get<double>(value));
        else
            f.setAttribute(name, std::get<int>(value));
    }
    return f;
}

inline std::string fixturePath(const char* name)
{
    return std::string(VKX_TEST_SOURCE_DIR) + "/fixtures/" + name;
}

inline void writeFile(const std::filesystem::path& path, const std::string& text)
{
    // Binary mode keeps line ends as they are given; text mode could turn \n into \r\n and spoil a
    // comparison by bytes.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

template <typename Feature> struct SICADRead {
    // If this is not zero, nothing was read: features is empty and status is still 0, so check it
    // first.
    int openStatus = 0;
    int status = 0; // the first non-zero status of read
    std::vector<Feature> features;
};

// A set read through the reader object: opened with the parameters after the keyword, the schema
// first when asked, then every feature. Feature is the in-memory feature the caller keeps.
template <typename Feature = MemoryFeature>
SICADRead<Feature> readAll(const std::string& dataset, RecordingLog& log, LineMapping mapping = LineMapping(),
                           const std::vector<std::string>& params = {}, bool schemaFirst = true)
{
    SICADRead<Feature> result;
    // The mapping is a parameter by value, so the reader can point to it for the whole call.
    SICADReader reader(&log, &mapping, "SICAD", "SICAD");
    tvvkxStringArray list;
    // The keyword itself comes first in the list, the caller's parameters after it.
    list.append("SICAD");
    for (const std::string& p : params)
        list.append(p.c_str());
    result.openStatus = reader.open(dataset.c_str(), list);
    if (result.openStatus != 0)
        return result;
    // A failing schema read ends this pass without a trace in the result; the features are still
    // read.
    for (int end = 0; schemaFirst && !end;) {
        MemoryFeature schema;
        if (reader.readSchema(schema, end) != 0)
            break;
    }
    // The limit keeps a reader that never reports the end from hanging the test.
    for (int i = 0; i < 1000000; ++i) {
        Feature feature;
        int end = 0;
        const int status = reader.read(feature, end);
        // An error does not stop the reading. Only the first status is kept, and the feature of a
        // failed read is still added unless the end was reported.
        if (status != 0 && result.status == 0)
            result.status = status;
        // Tested before the feature is stored, as the call that reports the end brings no feature
        // to keep.
        if (end)
            break;
        result.features.push_back(std::move(feature));
    }
    reader.close();
    return result;
}

// What the reader makes of a set, arcs stroked or not.
template <typename Feature = MemoryFeature>
std::vector<Feature> readSet(const std::string& dataset, bool strokeArcs = true)
{
    RecordingLog log;
    return readAll<Feature>(dataset, log, LineMapping({{"SICAD_STROKE_ARCS", strokeArcs ? "yes" : "no"}})).features;
}

// A text attribute, or "<missing>".
inline std::string textOf(const MemoryFeature& f, const char* name)
{
    if (!f.has(name))
        return "<missing>";
    tvvkxString value;
    f.getAttribute(name, value);
    return value.c_str();
}
