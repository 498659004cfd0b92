#pragma once
// What the destination cannot hold, feature by feature. The destination's types are read from the
// writer's "_DEF" lines: each type's geometry class and its attributes (with the length of a text).
// A feature whose geometry does not fit loses it before the writer sees the feature (its values
// still go); values without an attribute of the destination, and texts longer than theirs, are
// counted. Each loss is told in a WARN line, the first few per type and kind of loss, then counted
// only; the statistics at the end say how many features lost what.
//
// What a layout of attribute names (EngineFeature.h) finds in a destination type is kept for the last
// few layouts of the type, so that a feature whose layout was seen before costs no look-up per
// attribute: only its texts of a limited length are measured. A feature whose layout number is new
// but whose names are those of a kept layout (a reader that fills its parts in another order than
// the whole, say) costs a comparison of its names.

#include "EngineFeature.h"
#include "GeometryWords.h"
#include "LogFile.h"
#include "WordLines.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

namespace vkxengine {

// An arc part of a line (a point with the arc's values and a part radius other than 0) for a line type of
// a writer that joins a line's parts itself: it writes the part as the arc it is.
bool arcPartOfJoinedLine(std::string_view form, GeometryClass kind, const EngineFeature& feature);

struct DestinationType {
    GeometryClass kind = GeometryClass::None;
    bool geometryKnown = false;            // false: the line names no geometry the engine knows
    std::map<std::string, int> attributes; // name -> the most characters of a text (0: no limit)

    // What the last layouts of attribute names checked against the type found in them.
    struct Layout {
        std::uint64_t layout = 0;                 // 0: none
        std::vector<std::string> names;
        std::string dropped;                      // the names without a place, joined by ", "
        std::vector<std::pair<int, int>> limited; // position, the most characters (bytes) it holds
        // Names without a place whose value is lost only where it says more than a circle does
        // (circularRole): position, and for a second axis the names its primary axis may have, the
        // reader's or (renamed) the writer's.
        std::vector<std::pair<int, std::vector<std::string>>> circular;
    };
    static constexpr size_t kLayoutsKept = 4;
    mutable std::vector<Layout> seen;
    mutable size_t lastSeen = 0;
};

class DestinationSchema {
public:
    DestinationSchema(std::string form, const std::string& writerKeyword, const WordLines& lines);
    const DestinationType* find(const std::string& type) const;
    const std::string& form() const { return form_; }

private:
    void addLine(const Words& line);

    std::string form_;
    std::map<std::string, DestinationType> types_;
};

class LossAccount {
public:
    using Report = std::function<void(int level, const std::string& text)>;
    // How many lines of each type and kind of loss are written before they are only counted.
    static constexpr int kShownPerType = 3;

    LossAccount(DestinationSchema schema, Report report);

    // Takes from the feature (named for its destination) what the destination cannot hold, and tells
    // it under the type the source gave it.
    void check(EngineFeature& feature, const std::string& sourceType)
    {
        check(feature, sourceType, schema_.find(feature.featureType()));
    }
    void check(EngineFeature& feature) { check(feature, feature.featureType()); }
    // The same with the destination type of the feature's type found already (null: none).
    void check(EngineFeature& feature, const std::string& sourceType, const DestinationType* destination);
    const DestinationType* destination(const std::string& type) const { return schema_.find(type); }
    const std::string& form() const { return schema_.form(); }
    // The statistics lines; none when nothing was lost.
    std::vector<std::string> summary() const;
    long featuresLosingGeometry() const { return geometry_; }
    long featuresLosingValues() const { return values_; }

private:
    enum Kind { Geometry, Values, Cut, Kinds };
    using Layout = DestinationType::Layout;
    void tell(const std::string& type, const std::string& written, Kind kind, const std::string& text);
    // sicadElement: the feature carries ETYP, the header fields of a SICAD element.
    bool isBookkeeping(const std::string& name, bool sicadElement) const;
    const Layout& layoutOf(const DestinationType& destination, const EngineFeature& feature);

    DestinationSchema schema_;
    Report report_;
    bool generic_, sicad_, terrova_;
    std::string scratch_;
    long geometry_ = 0, values_ = 0, cut_ = 0;
    std::map<std::string, std::array<long, Kinds>> byType_;
};

// What a writer says about the features it writes: of its warnings and its refusals (FATAL and ERROR
// lines) while it writes a feature, the first few per type and message are logged and the rest counted
// for the statistics, so that a loss or a refusal it names feature by feature does not flood the log.
// Each count line says what it counts in words: the message's text without its values. Its other
// messages pass as they come.
class WriterWarnings final : public IVKXLogFile {
public:
    explicit WriterWarnings(EngineLogFile& log) : log_(log) {}
    WriterWarnings(const WriterWarnings&) = delete;
    WriterWarnings& operator=(const WriterWarnings&) = delete;
    ~WriterWarnings() = default;

    // The feature being written, by the type its source gave it; "" once it is written.
    void writing(std::string sourceType)
    {
        type_ = std::move(sourceType);
        reason_.clear();
    }

    int logMessage(int number, int level) override;
    int logMessage(int number, const IVKXStringArray& params, int level) override;
    int logFeature(const IVKXFeature& feature, int level, int maxCoords) override
    {
        return log_.logFeature(feature, level, maxCoords);
    }
    int setFileName(const char* path, int append) override { return log_.setFileName(path, append); }

    // The FATAL and ERROR lines the writer has logged, those only counted included.
    long problems() const { return problems_; }
    // The text of the last of them while the current feature was written that was only counted, not
    // shown ("" when none).
    const std::string& reason() const { return reason_; }
    // The statistics lines: how many warnings and refusals of each message each type had; none when
    // there were none.
    std::vector<std::string> summary() const;

private:
    int pass(int number, int level, const std::vector<std::string>& params);

    EngineLogFile& log_;
    std::string type_;
    std::string reason_;
    long problems_ = 0;
    // (source type, whether a refusal, what the message says) -> lines
    std::map<std::tuple<std::string, bool, std::string>, long> counts_;
};

// Features the writer rejected (a FATAL or ERROR line of its own while it wrote the feature, or a
// failing status), counted by the type it was given them under.
class RejectedFeatures {
public:
    void count(const std::string& type) { ++byType_[type], ++total_; }
    long total() const { return total_; }
    // The statistics lines; none when nothing was rejected.
    std::vector<std::string> summary() const;

private:
    long total_ = 0;
    std::map<std::string, long> byType_;
};

} // namespace vkxengine
