#pragma once
// The factories of a run, in the order of their definitions. A feature whose type is an input of a
// factory goes to the first such factory and is kept there; the factories run when the reader has
// delivered everything, each in turn, and what a factory gives out goes, with its output's type and
// attribute values, to the first later factory that takes that type, or else on to the writer. What
// goes to an output the definition leaves out is dropped, as the definition asks.
//
// The kinds (all work on x and y, compared as exactly as the coordinates tell them apart, and keep heights
// as given):
// - PolygonFactory: the lines of each group (the GROUP_BY values; one group without) form a network; each
//   face of it goes out as a POLYGON (its outer ring only), with the group's values. A line that bounds no
//   face goes out as it came, to LINE. END_NODED: lines meet at their ends; VERTEX_NODED: also where they
//   share a vertex. Arcs are stroked as for a line destination.
// - DonutFactory: the polygons of each group are nested; a polygon takes as holes the ones directly inside
//   it (adjacent ones as one hole), and with DROP_HOLES those go no further themselves. A point goes with
//   the smallest polygon it lies in: the polygon with its point goes out as a PIP (the point's values,
//   the polygon's over them); a point in no polygon, or in one that already has its point, to POINT; a
//   polygon without a point to DONUT (with holes) or POLYGON (without); other features to LINE.
// - PIPComponentsFactory: a point in polygon goes out as its POLYGON and its POINT, each with its values;
//   a polygon or point given alone goes to the output of its kind.
// A fault (a line that bounds no area, a point in no area or sharing one, an area without its point) is
// told in a WARN line, the first few per factory and kind, and counted in the closing statistics.
//
// The factories keep what they take compactly (FeatureStore.h, and rings as bare coordinates), as a run
// of a whole cadastre holds every boundary and area until the reader has ended. Nesting areas and finding
// the area around each point cost about the same per area however deep areas lie in one another. A stop
// asked for by a signal (StopSignals.h) ends a factory at its next step: finish then answers false and
// stopped() true.

#include "CountedWarnings.h"
#include "EngineFeature.h"
#include "FactoryDefinition.h"
#include "FeatureGeometry.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vkxengine {

// The factories' faults: the first few of each kind told, all counted.
using FactoryLog = CountedWarnings;

class Factory {
public:
    using Emit = std::function<bool(const char* tag, EngineFeature& feature)>;

    explicit Factory(FactoryDefinition definition) : definition_(std::move(definition)) {}
    virtual ~Factory() = default;

    const FactoryDefinition& definition() const { return definition_; }
    // Whether one of its inputs is the type.
    bool takes(const std::string& type) const;
    // Keeps what the factory needs of the feature.
    virtual void take(const EngineFeature& feature) = 0;
    // Gives out everything, output by output; false when emit refused a feature or the run was asked to
    // stop (the run is over).
    virtual bool run(const Emit& emit, FactoryLog& log) = 0;
    // The working units of every factory of a run, fixed when the factories start; features taken before
    // then are kept as they came.
    void setScale(const WorkingScale& scale)
    {
        scale_ = scale;
        scaled_ = true;
    }

protected:
    // The group a feature belongs to: its GROUP_BY values as one text.
    std::string groupOf(const EngineFeature& feature) const;
    std::string name() const;
    const WorkingScale& scale() const { return scale_; }
    bool scaled() const { return scaled_; }
    // Whether a signal asked the run to stop.
    static bool stopping();

private:
    FactoryDefinition definition_;
    WorkingScale scale_;
    bool scaled_ = false;
};

std::unique_ptr<Factory> makeFactory(FactoryDefinition definition);

class FactoryPipeline {
public:
    using Sink = std::function<bool(EngineFeature& feature)>;

    explicit FactoryPipeline(FactoryLog::Report report) : log_(std::move(report)) {}

    void add(FactoryDefinition definition);
    bool empty() const { return factories_.empty(); }
    // True when a factory took the feature.
    bool take(const EngineFeature& feature);
    // Runs the factories; false when the sink refused a feature or a signal asked the run to stop.
    bool finish(const Sink& sink);
    // Whether finish ended because a signal asked the run to stop.
    bool stopped() const { return stopped_; }
    std::vector<std::string> summary() const { return log_.summary(); }

private:
    // The first factory from the one at `first` on that takes the type; null when none does.
    Factory* takerOf(const std::string& type, size_t first) const;
    bool route(size_t after, EngineFeature& feature, const Sink& sink);

    std::vector<std::unique_ptr<Factory>> factories_;
    FactoryLog log_;
    double largest_ = 0; // the largest coordinate taken, for the working units
    bool stopped_ = false;
};

} // namespace vkxengine
