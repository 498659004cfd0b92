#pragma once
// What the destination cannot hold, feature by feature. The destination's types are read from the
// writer's "_DEF" lines: each type's geometry class and its attributes (with the length of a text).
// A feature whose geometry does not fit loses it before the writer sees the feature (its values
// still go); values without an attribute of the destination, and texts longer than theirs, are
// counted. Each loss is told in a WARN line, the first few per type and kind of loss, then counted
// only; the statistics at the end say how many features lost what.

#include "EngineFeature.h"
#include "GeometryWords.h"
#include "WordLines.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vkxengine {

struct DestinationType {
    GeometryClass kind = GeometryClass::None;
    bool geometryKnown = false;            // false: the line names no geometry the engine knows
    std::map<std::string, int> attributes; // name -> the most characters of a text (0: no limit)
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

    LossAccount(DestinationSchema schema, Report report)
        : schema_(std::move(schema)), report_(std::move(report))
    {
    }

    // Takes from the feature (named for its destination) what the destination cannot hold, and tells
    // it under the type the source gave it.
    void check(EngineFeature& feature, const std::string& sourceType);
    void check(EngineFeature& feature) { check(feature, feature.featureType()); }
    const DestinationType* destination(const std::string& type) const { return schema_.find(type); }
    // The statistics lines; none when nothing was lost.
    std::vector<std::string> summary() const;
    long featuresLosingGeometry() const { return geometry_; }
    long featuresLosingValues() const { return values_; }

private:
    enum Kind { Geometry, Values, Cut, Kinds };
    void tell(const std::string& type, const std::string& written, Kind kind, const std::string& text);
    bool isBookkeeping(const std::string& name) const;

    DestinationSchema schema_;
    Report report_;
    long geometry_ = 0, values_ = 0, cut_ = 0;
    std::map<std::string, std::array<long, Kinds>> byType_;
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
