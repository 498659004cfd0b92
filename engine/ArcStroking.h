#pragma once
// Where the engine strokes an arc (a point with a reader's arc values) into straight segments: for a
// destination type of lines, into the line an INTERLIS object's parts are joined into, and into the
// boundaries the factories build areas and surfaces from. No format holds an arc there, so the stroke
// keeps within half a millimetre of it, and within a millimetre once its vertices are written to the
// millimetre: 0.0005 in a system of metres, the same length in degrees where the system is in degrees.
// Where the run names no system, the arc's own coordinates tell, as they tell the decimals they are
// written with: within 360 they may be degrees. An arc that needs more
// segments than a line takes is stroked into that many and named in a WARN line with how far it then
// lies from the arc.
//
// Every stroke of a run is counted, with the farthest any segment lies from its arc, for the run's
// closing statistics.

#include "CountedWarnings.h"

#include <optional>
#include <string>
#include <vector>

namespace vkxengine {

class EngineCoordSysManager;
class EngineFeature;

// Half a millimetre in the units of a system of coordsys.db, as its UNITS parameter gives them; none
// for "" (no system named) and a system the manager does not know.
std::optional<double> strokeDeviationOf(EngineCoordSysManager& systems, const std::string& system);
// The deviation of the stroke of an arc about (x, y): the system's where it has one, else half a
// millimetre in degrees where the coordinates may be degrees, in metres where they may not.
double strokeDeviationAt(std::optional<double> systemDeviation, double x, double y);

class ArcStrokes {
public:
    // The strokes of the run under way (translation or Save As).
    static ArcStrokes& run();

    // A new run: strokes before the coordinates are transformed keep within sourceDeviation, those after
    // within destinationDeviation (none: half a millimetre in the units the arc's coordinates look to be
    // in); WARN lines go to report.
    void start(std::optional<double> sourceDeviation, std::optional<double> destinationDeviation,
               CountedWarnings::Report report);
    std::optional<double> sourceDeviation() const { return sourceDeviation_; }
    std::optional<double> destinationDeviation() const { return destinationDeviation_; }

    // The arc of the feature, stroked within the deviation (strokeDeviationAt): the feature becomes
    // the line. False, and nothing changes, for a feature that holds no arc.
    bool stroke(EngineFeature& feature, std::optional<double> deviation);
    // An arc stroked elsewhere in the engine (where a change of systems bends it), lying up to distance
    // from it; beyond the deviation it is named as a stroke that needed more segments than a line takes.
    void count(double distance, const std::string& featureType, double radius, double deviation, bool capped);
    // "Arcs stroked into straight segments by the engine: N, at most D from their arcs"; none when no
    // arc was stroked; and the count of the arcs stroked further than asked.
    std::vector<std::string> summary() const;

private:
    std::optional<double> sourceDeviation_;
    std::optional<double> destinationDeviation_;
    long arcs_ = 0;
    double farthest_ = 0;
    CountedWarnings warnings_{nullptr};
};

} // namespace vkxengine
