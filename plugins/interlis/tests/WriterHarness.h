#pragma once
// The INTERLIS writer as the engine drives it, for tests: the engine's mapping file of given lines,
// the recording log, the writer made the way the module makes it, features held in memory and the files it leaves.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "InterlisWriter.h"
#include "MappingFile.h"
#include "ItfOutput.h"
#include "MemoryFeature.h"
#include "RecordingLog.h"
#include "tvTestFiles.h"

// A model file as a user would place it beside the destination.
inline constexpr const char* kModel = "TRANSFER Test;\r\n\r\n"
                           "MODEL Land\r\n\r\n"
                           "TOPIC Base =\r\n\r\n"
                           "  TABLE Parcel =\r\n"
                           "    Number: TEXT*10;\r\n"
                           "    Kind: (meadow, forest, water);\r\n"
                           "    Size: OPTIONAL DIM1 0.00 1000000.00;\r\n"
                           "    Turn: OPTIONAL DEGREES 0.0 360.0;\r\n"
                           "    Border: SURFACE WITH (STRAIGHTS) VERTEX COORD2 0.000 0.000 1000.000 1000.000;\r\n"
                           "  NO IDENT\r\n"
                           "  END Parcel;\r\n\r\n"
                           "  TABLE Road =\r\n"
                           "    Name: OPTIONAL TEXT*20;\r\n"
                           "    Axis: POLYLINE WITH (STRAIGHTS, ARCS) VERTEX COORD2 0.000 0.000 1000.000 1000.000;\r\n"
                           "  NO IDENT\r\n"
                           "  END Road;\r\n\r\n"
                           "END Base.\r\n\r\n"
                           "END Land.\r\n\r\n"
                           "FORMAT FREE;\r\n\r\n"
                           "CODE\r\n"
                           "  BLANK = DEFAULT, UNDEFINED = DEFAULT, CONTINUE = DEFAULT;\r\n"
                           "  TID = ANY;\r\n\r\n"
                           "END.\r\n";


// The engine's mapping file of the lines, split into words as the engine splits them.
inline std::unique_ptr<vkxengine::EngineMappingFile> mappingOf(const std::vector<std::string>& lines)
{
    std::vector<vkxengine::Words> words;
    for (const std::string& line : lines)
        words.push_back(vkxengine::splitWords(line));
    return std::make_unique<vkxengine::EngineMappingFile>(std::move(words));
}

// Features as an engine reader would fill them.
inline MemoryFeature pointFeature(const char* type, double x, double y, double z)
{
    MemoryFeature f;
    f.setFeatureType(type);
    f.setGeometryType(VKX_GEOM_POINT);
    f.setDimension(3);
    f.addCoordinate(x, y, z);
    return f;
}

inline MemoryFeature lineFeature(const char* type, const std::vector<std::pair<double, double>>& points)
{
    MemoryFeature f;
    f.setFeatureType(type);
    f.setGeometryType(VKX_GEOM_LINE);
    for (const auto& [x, y] : points)
        f.addCoordinate(x, y, 0.0);
    return f;
}

class WriterTest : public testing::Test {
protected:
    void SetUp() override
    {
        ItfOutput::resetObjectCounter();
        std::filesystem::create_directories(dir / "tmp");
        // the writer's temporary folders go where the test can see them
        setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    }
    void TearDown() override
    {
        writer.reset();
        unsetenv("TMPDIR");
    }

    // A writer whose mapping file holds the lines; without a dataset line the destination is out.itf.
    int open(std::vector<std::string> lines)
    {
        bool hasDataset = false;
        for (const std::string& line : lines)
            hasDataset = hasDataset || line.rfind("INTERLIS_DATASET", 0) == 0;
        if (!hasDataset)
            lines.insert(lines.begin(), "INTERLIS_DATASET " + path("out.itf"));
        mapping = mappingOf(lines);
        InterlisWriter::writerSet() = {&log, mapping.get(), nullptr};
        writer = std::make_unique<InterlisWriter>("INTERLIS", "INTERLIS");
        tvvkxStringArray params;
        return writer->open("ignored", params);
    }
    int write(const MemoryFeature& feature) { return writer->write(feature); }

    std::string path(const std::string& name) const { return (dir.path() / name).string(); }
    std::string text(const std::string& name) const { return fileText(dir / name.c_str()); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir / name.c_str()); }
    bool logged(int number) const { return log.has(number); }
    std::string params(int number) const
    {
        std::string all;
        if (const RecordingLog::Entry* e = log.find(number))
            for (const std::string& p : e->params)
                all += p + "|";
        return all;
    }
    // The records of one table of the transfer file, from its TABL line to its ETAB line.
    std::string table(const std::string& name) const
    {
        const std::string itf = text("out.itf");
        const std::size_t start = itf.find("TABL " + name + "\r\n");
        if (start == std::string::npos)
            return "(no table " + name + ")";
        const std::size_t end = itf.find("ETAB", start);
        return itf.substr(start, itf.find("\r\n", end) + 2 - start);
    }
    std::size_t temporaryFiles() const
    {
        std::size_t n = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "tmp")) {
            (void)entry;
            ++n;
        }
        return n;
    }

    TestFolder dir;
    RecordingLog log;
    std::unique_ptr<vkxengine::EngineMappingFile> mapping;
    std::unique_ptr<InterlisWriter> writer;
};
