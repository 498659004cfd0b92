#pragma once
// Writes features as SICAD sequential data into one output file. What is written for a feature of
// type T comes from the mapping file: the keyword + "_DEF" lines give each type five layouts (T, and
// T + "_HEAD", "_SATZ", "_child_head", "_child_body") and the lines that begin with "SICAD" give
// values by type (T + "_MAP"). What the geometry needs is taken from the feature whether or not the
// layouts name it: the point, every vertex, a circle's radius, an arc's radius, start angle and
// sweep; and the feature's full element type (its "ETYP") heads the element when the feature type is
// the bare kind ("PK") and the element type is of that kind. Every value is written so that it reads
// back as the same value, but for a line break, which becomes a blank. Every line ends in CR LF, and
// the file with a separator line. Problems are reported through the message the writer hands in:
// definition refusals as notes 101-105, a file that cannot be created as note 22, a failed write as
// note 23; geometry that cannot be placed (note 106) or that the element kind cannot hold (note 107), a
// line break written as a blank (note 113) and an element written as a kind other than its source's
// (note 115) go to the warning sink.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "SICADArc.h"
#include "SICADRecord.h"
#include "tvRoom.h"
#include "tvStagedFile.h"
#include "tvtCoordinate.h"
#include "tvuFeature.h"
#include "tvuMessage.h"
#include "tvuWriter.h"
#include "vkxinterfaces.h"

class tvtPolygon;

// The attributes of one record as it is filled for an element: names in the order they were first
// added (a name copied in again is listed again), a value each. Names and values keep their room from
// one element to the next.
class SICADFill {
public:
    struct Entry {
        std::string name;
        std::string value;
    };

    void clear()
    {
        for (std::uint32_t i = 0; i < used_; ++i)
            tvGiveBackRoom(entries_[i].value);
        used_ = 0;
        order_.clear();
    }
    // False, and nothing changes, when the name is present.
    bool add(std::string_view name, std::string_view value);
    // A new last entry under a name the record does not hold yet; its value to be set.
    std::string& append(std::string_view name);
    // False for an absent name.
    bool set(std::string_view name, std::string_view value);
    bool has(std::string_view name) const { return find(name) != kAbsent; }
    // "" for an absent name.
    std::string_view value(std::string_view name) const;
    // Adds the other record's entries in its order; a present name takes the new value and is listed
    // again.
    void copyFrom(const SICADFill& other);
    // Number of names.
    int count() const { return static_cast<int>(used_); }
    const std::vector<std::uint32_t>& order() const { return order_; }
    const Entry& entry(std::uint32_t index) const { return entries_[index]; }
    Entry& entry(std::uint32_t index) { return entries_[index]; }

private:
    static constexpr std::uint32_t kAbsent = ~0u;
    std::uint32_t find(std::string_view name) const;

    std::vector<Entry> entries_; // [0, used_) hold the record; the rest keep their room
    std::uint32_t used_ = 0;
    std::vector<std::uint32_t> order_;
};

class SICADFormatter {
public:
    // A note and its arguments that the caller logs as a warning.
    using Warning = std::function<void(int note, const std::vector<std::string>& arguments)>;

    // Without a warning sink warnings go to the message as notes.
    explicit SICADFormatter(tvuMessage& messages, Warning warning = {});

    // Starts the output: a staged file beside the named one, which stays as it was until close
    // commits; false with note 22 when it cannot be made, and with note 118 when a first volume's
    // further volumes are not this run's to remove.
    bool openOutput(const std::string& fileName);
    // Writes what is buffered and gives the output the file's name; false (note 23), the file as it
    // was, when the data could not all be written. A first volume ("name.001", or a link to one) then
    // removes the further volumes of the set it replaced, beside the file it replaced (each named in
    // a warning, note 116; note 117 and false when one cannot go).
    bool close();
    // Drops the output; the file stays as it was.
    void discard();
    // Whether a definition line gave the type its layouts.
    bool defines(std::string_view type) const { return definitions_.record(type) != nullptr; }
    bool addDefinition(const std::vector<std::string>& words);
    bool addMapping(const std::vector<std::string>& words);
    // False (note 23) when the output could not be written.
    bool write(tvuFeature& feature);

    const SICADSchemaTable& definitions() const { return definitions_; }
    // The element number written last.
    std::uint32_t elementNumber() const { return enumCounter_; }

private:
    struct Filled {
        SICADFill main, head, satz, childHead, childBody;
    };
    // The element header's fields; each element starts from "1", "1" and "4".
    struct Header {
        std::string eb = "1", sm = "1", st = "4";
    };
    // How an entry of a type's layout is filled: the feature's names to look for in turn (the entry's
    // own, without its prefix, as an attribute of the geometry) and the type's value line.
    struct PlanEntry {
        std::string name;
        std::vector<std::string> lookups;
        std::string mapped;
        const char* found = nullptr; // the first of the lookups the feature's names hold, if any
        bool pointer = false;        // the entry is "sicad_POINTER"
    };
    // What a feature carries from its source, looked for under its own name and then with "sicad_".
    enum Carried { carriedSTU, carriedENUM, carriedETYP, carriedCount };
    // The five layouts of a type, made on its first element, and the records filled for it. An engine
    // feature lists its attribute names: the names each entry is found under are worked out once for
    // the names of the type's last feature, and kept while the next brings the same.
    struct TypePlan {
        std::vector<PlanEntry> layouts[5];
        Filled filled;
        std::vector<std::string> names;
        bool resolved = false;
        const char* carried[carriedCount] = {};
    };

    bool refuse(int note, const std::vector<std::string>& arguments);
    bool furtherVolumesRemovable(const std::string& first);
    bool removeFurtherVolumes();
    TypePlan& plan(const std::string& type);
    // Lists the engine feature's names into the plan and works out anew what they hold when they changed.
    void resolve(TypePlan& plan);
    void fillRecords(Filled& filled, const TypePlan& plan, int part, bool aggregatePart);
    void fillRecord(SICADFill& record, const std::vector<PlanEntry>& layout, int part, bool aggregatePart, bool resolved);

    // The feature's attribute by any of the names, as text or as a number.
    bool featureText(const char* name, std::string& value);
    bool featureValue(const std::string& name, std::string& value);
    bool featureNumber(std::initializer_list<const char*> names, double& value);

    void line(std::string_view text);
    void separator();
    void shortSeparator() { line("*"); }
    void elementHeader(std::string_view type);
    void attributeLines(const SICADFill& record, std::string_view prefix, const SICADFill& satz,
                        std::span<const tvtCoordinate> points);
    void closingBlock(const SICADFill& satz);
    // The value on its line (after its name): a long one goes to the file from where the record holds it.
    // True when a line break in it was written as a blank.
    bool lineValue(std::string_view shortName, std::string_view value);
    // Hands the text gathered so far to the file.
    void flushText();
    void takeHeader(const SICADFill& record, std::string_view prefix);
    void setPoint(SICADFill& record, const tvtCoordinate& c);
    void childPoints(const tvtCoordinate& start, const tvtCoordinate& end, SICADFill& childBody,
                     const SICADFill& satz);
    void lineEnds(const tvtCoordinate& start, const tvtCoordinate& end, const SICADFill& childBody,
                  const SICADFill& satz);

    std::string elementType(const std::string& type);
    void kindChanged();
    // The level the feature is written at; carriedLevel becomes the level it carries from its source.
    std::uint32_t memberLevel(std::uint64_t& carriedLevel);
    std::optional<std::uint64_t> carriedNumber(Carried which, const char* name);
    bool carriedText(Carried which, const char* name, std::string& value);
    void writePart(const std::string& type, const tvtShape* shape, Filled& filled);
    void writePoint(int kind, const tvtCoordinate& c, Filled& filled);
    void writeArc(const tvtCoordinate& centre, Filled& filled);
    void writeLine(int kind, const std::vector<tvtCoordinate>& vertices, Filled& filled);
    void writeStrokedArc(const std::vector<tvtCoordinate>& vertices, Filled& filled);
    tvtCoordinate strokedArcCentre(const SICADArcFit& fit, const tvtCoordinate& start, const tvtCoordinate& end);
    void writePolygon(const tvtShape& shape, Filled& filled);
    static tvtCoordinate labelPoint(const tvtPolygon& polygon);
    void tell(int note, const std::vector<std::string>& arguments);
    void dropped(const std::string& type, const char* what);
    void notHeld(const std::string& what);
    void merged(const std::string& type, const tvuFeature::Merged& merged);
    void lineBreak(std::string_view name);

    tvuMessage& messages_;
    Warning warning_;
    std::string fileName_;
    std::string firstVolume_; // the file the output replaces: fileName_, or the file its link leads to
    std::string written_; // the element type of the element being written
    std::unique_ptr<tvuFileWriter> output_;
    tvStagedFile staged_;
    bool failed_ = false;
    bool endsInsideElement_ = false; // the last line written is no separator line
    std::uint32_t enumCounter_ = 0;
    std::uint32_t level_ = 1;
    Header header_;
    std::string pointer_;
    SICADSchemaTable definitions_;
    SICADSchemaTable mappings_;
    std::map<std::pair<double, double>, std::uint32_t> registry_;
    struct OpenObject {
        std::uint64_t carried;  // the level the object carried from its source
        std::uint32_t written;  // and the level it was written at
    };
    std::vector<OpenObject> objects_;              // objects whose members may follow
    std::optional<std::uint64_t> lastMemberEnum_;  // the element number the last feature carried

    // The feature being written; its engine feature when it has one, read without the adapter's copies.
    tvuFeature* feature_ = nullptr;
    const IVKXFeature* engineFeature_ = nullptr;
    tvtString text_;
    std::unordered_map<std::string, std::unique_ptr<TypePlan>> plans_;
    const TypePlan* resolved_ = nullptr; // the plan resolved for the feature being written
    std::vector<std::string> types_;                 // the feature's type and its parts' types
    std::vector<std::unique_ptr<tvtShape>> shapes_;  // the feature's shape or its parts' shapes
    std::string out_;    // the text of the feature being written
    std::string value_;  // a value read from the feature
    SICADFill ends_;     // the record of a line's end points
    std::uint64_t pointBits_[2] = {};
    std::string pointX_, pointY_; // the text of the point set last
};
