#pragma once
// Turns the text of a SICAD sequential-data set into engine features. The first read runs the index
// pass (record counts, where the records of the ENUMs are) and takes the "SICAD_DEF" lines of the
// mapping file; the first readSchema runs the schema pass instead, which counts the records too, and
// the ENUM index is then made when a reference first needs it. Composite elements are assembled over
// their records before their feature goes out: lines (LI, LY, SN) with their end points (records
// below the line, or point headers beside it that name their points) and FLD lists, arcs (BO) with
// their centre, radius, sweep and end points, and, with complex feature handling, surfaces (FL) from
// their member lines and arcs.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "SICADArc.h"
#include "SICADElement.h"
#include "SICADEnumIndex.h"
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
    // What the open set holds: a record header somewhere, nothing but blank and separator lines, or
    // lines of which none is a record header (no SICAD sequential data).
    enum class Content { records, empty, foreign };
    Content content();

    // False when a volume could not be read to its end (logged). Nothing to do after a schema pass.
    bool indexVolumes();
    void readDefinitions();
    // False when the pass stopped or a volume could not be read (logged).
    bool scanSchema();
    void nextSchemaFeature(IVKXFeature& feature, int& end);
    // 0, or sicadMsgReadError when a volume could not be read to its end; reading then goes on with
    // the next volume.
    int next(IVKXFeature& feature, int& end);

    // Without the engine: the next assembled feature, valid until the next call, or null at the end of
    // the data.
    const SICADFeature* nextFeature(int& status);

    SICADFileSet& fileSet() { return fileSet_; }
    SICADSchemaTable& schema() { return schema_; }

private:
    struct OpenLine {
        SICADElement element;
        std::vector<SICADPoint> ends;
        bool hasChildren = false;            // a record below the line's level came after it
        std::vector<SICADElement> followers; // same-level end points that are points of their own too

        void clear();
    };
    struct OpenArc {
        SICADElement element;
        SICADArc arc;

        void clear();
    };
    struct OpenSurface {
        SICADElement element;
        std::vector<std::vector<SICADPoint>> rings;       // closed rings
        std::vector<std::vector<SICADPoint>> ringMembers; // members of the ring being chained
        std::vector<SICADPoint> loosePoints;              // member ends given by single points

        void clear();
    };
    // A composite being assembled. Its object outlives the assembly, so that the lists keep their
    // room for the next one; open hands it back emptied, and it stays readable after reset until then.
    template <typename Composite> class Slot {
    public:
        explicit operator bool() const { return open_; }
        Composite* operator->() { return &value_; }
        Composite& operator*() { return value_; }
        Composite& open()
        {
            value_.clear();
            open_ = true;
            return value_;
        }
        void reset() { open_ = false; }

    private:
        Composite value_;
        bool open_ = false;
    };
    // Features ready to go, [head, tail) of the slots; spent slots keep the room of their lists.
    struct Queue {
        std::vector<SICADFeature> slots;
        std::size_t head = 0;
        std::size_t tail = 0;
    };
    // The lists of names records of one kind carried lately, a name a line.
    using NameLists = std::unordered_map<std::string, std::vector<std::string>>;

    void log(int number, const std::vector<std::string>& params = {}, int level = VKX_LOG_INFORM);
    // What the input loses: a warning, the first few per message and element type told (type "" for
    // lines of no element), all of them counted; reportWarnings gives the counts as statistics.
    void warn(int number, const std::string& type, std::vector<std::string> params);
    void reportWarnings();
    // Lines that begin no record where one is expected are skipped; a run of them is told as one.
    void skipLine(std::uint64_t line, std::string_view text);
    void endSkipRun();
    void badHeader(std::uint64_t line, std::string_view text);
    void endsInside(const SICADElement& element, const char* why);
    void unfinishedComposites();
    void tellDamage(const SICADElement& element);
    void startVolume(std::uint32_t number);
    // The line as UTF-8, read as ISO 8859-1 where it is no UTF-8, NUL bytes as U+FFFD.
    std::string_view asText(const tvuFileReader& reader, std::string_view line, bool& nul);
    // The next record of the current volume; false at its end or on a read failure.
    bool readElement(SICADElement& element);
    void readBlock(tvuFileReader& reader, SICADElement& element, bool keepNext);
    // Logs a failed read of the current volume; true when there was one.
    bool readFailed();

    // The pass over one volume that counts its records and, when asked, gives each line to the ENUM
    // index; false when a volume could not be read to its end.
    bool indexVolume(std::uint32_t number, std::int64_t& start, std::uint64_t& records, bool enums);
    // The record whose point a header without coordinates takes, by its ENUM; the index of the ENUMs
    // is made on first need after a schema pass.
    const SICADEnumRecord* findRecord(const SICADElement& element, std::size_t& candidates);
    // The schema pass over one volume: record types with the names of their fields and attribute
    // lines, values unread. False when the pass must stop.
    bool scanSchemaVolume(std::uint64_t& records);
    void noteNames(const std::string& kind, const std::string& names, bool typeRecord);
    void logIndexed(std::uint32_t volume, std::uint64_t records);
    void logSetIndexed(std::uint64_t total);

    void process(SICADElement& element);
    void closeComposites(unsigned level);
    bool takeSameLevelEnd(SICADElement& element);
    void openArc(SICADElement& element);
    void finishLine();
    void finishArc();
    void finishSurface();
    void addMember(std::vector<SICADPoint> member);
    void emitSimple(SICADElement& element);
    SICADFeature& newFeature(SICADElement& element, const std::string& type);
    // Appends the schema defaults of the attributes the feature lacks.
    void addDefaults(SICADFeature& feature, const SICADElement& element);
    const SICADValues* missingDefaults(const SICADFeature& feature);
    std::optional<SICADPoint> pointOf(const SICADElement& element);
    std::optional<SICADElement> referencedRecord(const SICADElement& element);
    void fill(IVKXFeature& feature, const SICADFeature& source);

    IVKXLogFile* log_;
    IVKXMappingFile* mapping_;
    tvvkxStringArray params_;
    SICADFileSet fileSet_;
    SICADSchemaTable schema_;
    SICADCatalogue catalogue_;
    SICADEnumIndex index_;
    std::string scratch_;
    std::string header_; // a header line read while ending the previous block
    bool hasHeader_ = false;
    bool headerNul_ = false; // it held NUL bytes, replaced in header_
    std::string textCopy_;   // a line made UTF-8
    std::int64_t headerOffset_ = 0;
    std::uint64_t headerLine_ = 0;
    SICADElement element_; // the record being read
    NameLists seenNames_;
    struct Defaults {
        std::vector<std::string> names; // the attributes the feature carried
        SICADValues values;             // the defaults of the others
    };
    std::unordered_map<std::string, Defaults> defaults_; // by type: the last list of names seen
    Defaults* lastDefaults_ = nullptr;                   // those of the type met last
    std::string lastDefaultsType_;
    Queue ready_;
    std::map<std::pair<int, std::string>, std::uint64_t> warnings_; // (message, element type) -> count
    // The arcs stroked so far and the farthest any of their segments lies from its arc.
    std::uint64_t arcsStroked_ = 0;
    double farthestStroke_ = 0.0;
    struct SkipRun {
        std::uint64_t line = 0;  // its first line; 0: no run
        std::string text;        // the start of that line
        std::uint64_t lines = 0; // how many
    } skipRun_;

    bool strokeArcs_ = true;
    bool complexHandling_ = true;
    bool complexWithoutStroking_ = false;
    double deviation_ = 0.5;

    std::uint64_t lineNumber_ = 0;
    bool dataStarted_ = false;
    bool schemaScanned_ = false;
    bool counted_ = false; // the records are counted and the volumes' start offsets known
    bool indexed_ = false;
    bool indexOk_ = true;
    bool dataEnded_ = false;

    Slot<OpenLine> line_;
    Slot<OpenArc> arc_;
    Slot<OpenSurface> surface_;
};
