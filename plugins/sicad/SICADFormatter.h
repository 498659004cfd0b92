#pragma once
// Writes features as SICAD sequential data into one output file. What is written for a feature of
// type T comes from the mapping file: the keyword + "_DEF" lines give each type five layouts (T, and
// T + "_HEAD", "_SATZ", "_child_head", "_child_body") and the lines that begin with "SICAD" give
// values by type (T + "_MAP"). What the geometry needs is taken from the feature whether or not the
// layouts name it: the point, every vertex, a circle's radius, an arc's radius, start angle and
// sweep; and the feature's full element type (its "ETYP") heads the element when it is of the
// feature type's kind. Every value is written so that it reads back as the same value. Every line
// ends in CR LF. Problems are reported through the message the writer hands in: definition refusals
// as notes 101-105, a file that cannot be created as note 22, a failed write as note 23; geometry
// that cannot be placed (note 106) or that the element kind cannot hold (note 107) goes to the
// warning sink.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SICADRecord.h"
#include "tvtCoordinate.h"
#include "tvuFeature.h"
#include "tvuMessage.h"
#include "tvStagedFile.h"
#include "tvuWriter.h"

class SICADFormatter {
public:
    // A note and its arguments that the caller logs as a warning.
    using Warning = std::function<void(int note, const std::vector<std::string>& arguments)>;

    // Without a warning sink warnings go to the message as notes.
    explicit SICADFormatter(tvuMessage& messages, Warning warning = {});

    // Starts the output: a staged file beside the named one, which stays as it was until close
    // commits; false with note 22 when it cannot be made.
    bool openOutput(const std::string& fileName);
    // Writes what is buffered and gives the output the file's name; false (note 23), the file as it
    // was, when the data could not all be written.
    bool close();
    // Drops the output; the file stays as it was.
    void discard();
    bool addDefinition(const std::vector<std::string>& words);
    bool addMapping(const std::vector<std::string>& words);
    // False (note 23) when the output could not be written.
    bool write(tvuFeature& feature);

    const SICADSchemaTable& definitions() const { return definitions_; }

private:
    struct Filled {
        SICADRecord main, head, satz, childHead, childBody;
    };
    struct Header {
        std::string eb = "1", sm = "1", st = "4";
    };

    bool refuse(int note, const std::vector<std::string>& arguments);
    Filled fillRecords(tvuFeature& feature, const std::string& type, int part, bool aggregatePart);
    void fillRecord(SICADRecord& record, tvuFeature& feature, const std::string& type, int part, bool aggregatePart);

    void line(const std::string& text);
    void separator() { line(std::string(52, '*')); }
    void shortSeparator() { line("*"); }
    void elementHeader(const std::string& type);
    void attributeLines(const SICADRecord& record, const char* prefix, const SICADRecord& satz,
                        const std::vector<tvtCoordinate>& points);
    void closingBlock(const SICADRecord& satz);
    void takeHeader(const SICADRecord& record, const char* prefix);
    void setPoint(SICADRecord& record, const tvtCoordinate& c);
    void childPoints(const tvtCoordinate& start, const tvtCoordinate& end, SICADRecord& childBody,
                     const SICADRecord& satz);
    void lineEnds(const tvtCoordinate& start, const tvtCoordinate& end, const SICADRecord& childBody,
                  const SICADRecord& satz);

    std::string elementType(tvuFeature& feature, const std::string& type);
    void writePart(tvuFeature& feature, const std::string& type, const tvtShape* shape, Filled& filled);
    void writePoint(tvuFeature& feature, int kind, const tvtCoordinate& c, Filled& filled);
    void writeArc(tvuFeature& feature, const tvtCoordinate& centre, Filled& filled);
    void writeLine(tvuFeature& feature, int kind, const std::vector<tvtCoordinate>& vertices, Filled& filled);
    void writeStrokedArc(tvuFeature& feature, const std::vector<tvtCoordinate>& vertices, Filled& filled);
    void writePolygon(const tvtShape& shape, Filled& filled);
    void dropped(const std::string& type, const char* what);
    void notHeld(const std::string& what);

    tvuMessage& messages_;
    Warning warning_;
    std::string fileName_;
    std::string written_; // the element type of the element being written
    std::unique_ptr<tvuFileWriter> output_;
    tvStagedFile staged_;
    bool failed_ = false;
    std::uint32_t enumCounter_ = 0;
    std::uint32_t level_ = 1;
    Header header_;
    std::string pointer_;
    SICADSchemaTable definitions_;
    SICADSchemaTable mappings_;
    std::map<std::pair<double, double>, std::uint32_t> registry_;
};
