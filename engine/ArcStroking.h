#pragma once
// Where the engine strokes an arc (a point with a reader's arc values) into straight segments: for a
// destination type of lines, into the line an INTERLIS object's parts are joined into, and into the
// boundaries the factories build areas and surfaces from. No format holds an arc there, so the stroke
// keeps within half a millimetre of it, and within a millimetre once its vertices are written to the
// millimetre: 0.0005 in a system of metres, the same length in degrees where the system is in degrees
// (a run that names no system is taken to be in metres). An arc that needs more
// segments than a line takes is stroked into that many and named in a WARN line with how far it then
// lies from the arc.
//
// Every stroke of a run is counted, with the farthest any segment lies from its arc, for the run's
// closing statistics.

#include "CountedWarnings.h"

#include <string>
#include <vector>

namespace vkxengine {

class EngineCoordSysManager;
class EngineFeature;

// A millimetre in the units of a system: 0.001 in metres, in degrees the angle of a millimetre on the
// earth's surface.
double millimetreIn(bool degrees);
// A millimetre in the units of a system of coordsys.db, as its UNITS parameter gives them; in metres
// for "" (no system named) and a system without units.
double millimetreOf(EngineCoordSysManager& systems, const std::string& system);
// The deviation of the engine's strokes in the units of the system: half a millimetre.
inline double strokeDeviationOf(EngineCoordSysManager& systems, const std::string& system)
{
    return millimetreOf(systems, system) / 2;
}

class ArcStrokes {
public:
    // The strokes of the run under way (translation or Save As).
    static ArcStrokes& run();

    // A new run: strokes before the coordinates are transformed keep within sourceDeviation, those after
    // within destinationDeviation; WARN lines go to report.
    void start(double sourceDeviation, double destinationDeviation, CountedWarnings::Report report);
    double sourceDeviation() const { return sourceDeviation_; }
    double destinationDeviation() const { return destinationDeviation_; }

    // The arc of the feature, stroked within the deviation: the feature becomes the line. False, and
    // nothing changes, for a feature that holds no arc.
    bool stroke(EngineFeature& feature, double deviation);
    // "Arcs stroked into straight segments by the engine: N, at most D from their arcs"; none when no
    // arc was stroked; and the count of the arcs stroked further than asked.
    std::vector<std::string> summary() const;

private:
    double sourceDeviation_ = 0.0005;
    double destinationDeviation_ = 0.0005;
    long arcs_ = 0;
    double farthest_ = 0;
    CountedWarnings warnings_{nullptr};
};

} // namespace vkxengine
