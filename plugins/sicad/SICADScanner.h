#pragma once
// Turns the text of a SICAD sequential-data set into engine features. The first read runs the index
// pass (record counts, the set offset of the first record of every ENUM) and takes the "SICAD_DEF"
// lines of the mapping file; the first readSchema runs the schema pass instead. Composite elements
// are assembled over their records before their feature goes out: lines (LI, LY, SN) with their end
// points and FLD lists, arcs (BO) with their centre, radius, sweep and end points, and, with complex
// feature handling, surfaces (FL) from their member lines and arcs.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "SICADArc.h"
#include "SICADElement.h"
#include "SICADFileSet.h"
#include "SICADRecord.h"
#include "tvvkxString.h"
#include "vkxinterfaces.h"

// One feature, assembled and ready to go into an engine feature.
struct SICADFeature {
    std::string type;
    int geometry = VKX_GEOM_UNDEFINED;
    SICADValues attributes;
    std::optional<double> startAngle; // "SICAD_STA", a double
    std::vector<SICADPoint> coordinates;
};

class SICADScanner {
public:
    SICADScanner(IVKXLogFile* log, IVKXMappingFile* mapping);

    void configure(bool strokeArcs, bool complexHandling, double deviation, bool complexWithoutStroking);
    bool openFileSet(const std::string& datasetName);
    bool closeFileSet();

    // False when a volume could not be read to its end (logged). Nothing to do after a schema pass.
    bool indexVolumes();
    void readDefinitions();
    // False when the pass stopped or a volume could not be read (logged).
    bool scanSchema();
    void nextSchemaFeature(IVKXFeature& feature, int& end);
    // 0, or sicadMsgReadError when a volume could not be read to its end; reading then goes on with
    // the next volume.
    int next(IVKXFeature& feature, int& end);

    // Without the engine: the next assembled feature, or false at the end of the data.
    bool nextFeature(SICADFeature& feature, int& status);

    SICADFileSet& fileSet() { return fileSet_; }
    SICADSchemaTable& schema() { return schema_; }

private:
    struct OpenLine {
        SICADElement element;
        std::vector<SICADPoint> ends;
    };
    struct OpenArc {
        SICADElement element;
        SICADArc arc;
    };
    struct OpenSurface {
        SICADElement element;
        std::vector<std::vector<SICADPoint>> rings;       // closed rings
        std::vector<std::vector<SICADPoint>> ringMembers; // members of the ring being chained
        std::vector<SICADPoint> loosePoints;              // member ends given by single points
    };

    void log(int number, std::initializer_list<std::string> params = {});
    void startVolume(std::uint32_t number);
    // The next record of the current volume; false at its end or on a read failure.
    bool readElement(SICADElement& element);
    bool readBlock(tvuFileReader& reader, SICADElement& element, bool keepNext);
    // Logs a failed read of the current volume; true when there was one.
    bool readFailed();

    // The schema pass over one volume: record types with the names of their fields and attribute
    // lines, values unread. False when the pass must stop.
    bool scanSchemaVolume(std::int64_t start, std::uint64_t& records);
    void logIndexed(std::uint32_t volume, std::uint64_t records);
    void logSetIndexed(std::uint64_t total);

    void process(SICADElement& element);
    void closeComposites(unsigned level);
    void finishLine();
    void finishArc();
    void finishSurface();
    void addMember(std::vector<SICADPoint> member);
    void emitSimple(SICADElement& element);
    void emit(SICADFeature feature, const std::string& schemaType, const SICADElement& element);
    const SICADValues& missingDefaults(const SICADFeature& feature, const std::string& schemaType,
                                       const std::string& key);
    std::optional<SICADPoint> pointOf(const SICADElement& element);
    std::optional<SICADPoint> referencedPoint(const std::string& enumText);
    void addToIndex(std::string_view enumText, std::int64_t setOffset);
    const std::int64_t* findInIndex(std::string_view enumText) const;
    // Takes the element's fields and attribute lines (the element is spent).
    SICADValues elementAttributes(SICADElement& element) const;
    void fill(IVKXFeature& feature, const SICADFeature& source);

    IVKXLogFile* log_;
    IVKXMappingFile* mapping_;
    tvvkxStringArray params_;
    SICADFileSet fileSet_;
    SICADSchemaTable schema_;
    SICADCatalogue catalogue_;
    // ENUM to the set offset of its first record: ENUMs of digits by their number, others by text.
    std::unordered_map<std::uint64_t, std::int64_t> numberIndex_;
    std::unordered_map<std::string, std::int64_t> textIndex_;
    std::string scratch_;
    std::unordered_set<std::string> seenNameLists_; // the schema pass's name lists, type last
    std::unordered_map<std::string, SICADValues> defaultsCache_; // by type and names carried
    std::string defaultsKey_;

    bool strokeArcs_ = true;
    bool complexHandling_ = true;
    bool complexWithoutStroking_ = false;
    double deviation_ = 0.5;

    std::uint64_t lineNumber_ = 0;
    std::optional<std::string> nextHeader_; // a header line read while ending the previous block
    std::int64_t nextHeaderOffset_ = 0;
    std::uint64_t nextHeaderLine_ = 0;
    bool dataStarted_ = false;
    bool schemaScanned_ = false;
    bool indexed_ = false;
    bool indexOk_ = true;
    bool dataEnded_ = false;

    std::optional<OpenLine> line_;
    std::optional<OpenArc> arc_;
    std::optional<OpenSurface> surface_;
    std::deque<SICADFeature> ready_;
};
