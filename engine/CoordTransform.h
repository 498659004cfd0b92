#pragma once
// The coordinate systems of a run and the transformation between them, by PROJ. The translator names
// the reader's and the writer's system on "<keyword>_COORDINATE_SYSTEM <name>" lines, with a name of
// coordsys.db, whose description gives the system's EPSG code as "(EPSG:<code>)". "Read from source"
// and "Unknown" name no system, nor does "Same as source" for the writer: coordinates then stay as
// they are, and so they do between equal systems (one name, or one EPSG code). A name coordsys.db does
// not hold, a system without a code PROJ knows, or two systems without a transformation between them
// stop the run before anything is read; so does a coordinate the transformation fails for.
//
// What is transformed: every point of a feature's geometry (an aggregate's part headers are no
// points); heights only where both systems have them, else they stay as read and the position is
// transformed as lying on the ellipsoid. A circle or an arc kept as its centre with radius and angles
// under the reader's names (GeometryWords.h) becomes the circle through the images of three of its
// points (its start, middle and end; those of a full circle a third of a turn apart), so that its ends
// stay on the lines that meet them. Where a change of systems is not conformal (between
// longitude/latitude and a grid) the image of a circle is no circle: the circle through those three
// images is kept, true at them and close between them for arcs small against the earth. An ellipse
// becomes the ellipse its centre and the ends of its axes go to (the change taken as straight across
// it). A line stroked from an arc that carries the arc's values gets them anew from its first, middle
// and last point. The height and angle of a text stay as read. A coordinate and what is computed of an
// arc keep the decimals the source gave them and those a tenth of a millimetre needs, no more: the
// digits the arithmetic and PROJ add beyond are no data, and a start or rotation stays in 0 to 360 (a
// full turn is 0).
//
// A coordinate that lies outside the area of use of either system (as PROJ gives it, a box of longitudes
// and latitudes, here taken as the box it spans in the system's own coordinates) is transformed as PROJ
// computes it, and named: a WARN line with the feature and the coordinate, the first few per feature
// type and system, and a count in the statistics. Near the edge of its area a system is still exact
// (Swiss data in a UTM zone), far outside its value may be anywhere. What PROJ computes no value for
// fails the run; no other value is ever written in its place.
//
// One PROJ context serves a whole run.

#include "CountedWarnings.h"
#include "WordLines.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vkxengine {

class EngineCoordSysManager;
class EngineFeature;

// The EPSG code a coordsys.db description gives as "(EPSG:<code>)"; 0 when it gives none.
int epsgCode(std::string_view description);

// The words of the last "<keyword>_COORDINATE_SYSTEM" line of the keyword, as they stand; "" when none.
std::string systemLineValue(const WordLines& lines, const std::string& keyword);
// The system named on the last "<keyword>_COORDINATE_SYSTEM" line of the keyword; "" when no line, or
// the line's words "Read from source", "Unknown" or "Same as source", name one.
std::string namedSystem(const WordLines& lines, const std::string& keyword);

// The systems a run's mapping file names for its reader and writer. False, naming the line, for a
// coordinate-system line of any other keyword: nothing would carry it out.
struct RunSystems {
    std::string source;
    std::string destination;
};
bool runSystems(const WordLines& lines, const std::string& readerKeyword, const std::string& writerKeyword,
                RunSystems& systems, std::string& error);

class CoordTransform {
public:
    // family: the reader's format, under whose names an arc keeps its values; "" when it is not known,
    // and the first reader's names that a feature carries count.
    CoordTransform(EngineCoordSysManager& systems, const std::string& family);
    CoordTransform(const CoordTransform&) = delete;
    CoordTransform& operator=(const CoordTransform&) = delete;
    ~CoordTransform();

    // From one system to another, either "" for none. False, with the error naming the system.
    bool prepare(const std::string& source, const std::string& destination, std::string& error);
    // The same for the systems of a run's mapping file.
    bool prepare(const WordLines& lines, const std::string& readerKeyword, const std::string& writerKeyword,
                 std::string& error);
    const std::string& source() const { return source_; }
    // The system the coordinates are in afterwards: the destination's, else the source's; "" for none.
    const std::string& destination() const { return destination_.empty() ? source_ : destination_; }
    // Whether coordinates change.
    bool active() const;
    // What is done with the coordinates, for the log; "" when no system is named. Where the source's
    // system is not known and the destination's is, the coordinates go out as read under the
    // destination's name: that is no INFORM but the WARN line told with the first feature that has
    // coordinates, naming both systems, and the features are counted in the summary.
    const std::string& description() const { return description_; }
    bool labelsOnly() const { return labelsOnly_; }

    // The box that a box of the source's system spans in the destination's, its edges transformed
    // point by point as the areas of use are. False where the transformation gives no finite box, and
    // when coordinates do not change.
    bool transformBox(double& minX, double& minY, double& maxX, double& maxY);

    // Gives the feature the system it is in afterwards and transforms its coordinates. False, with the
    // error naming the feature, the coordinate and the systems, when the transformation fails for one.
    bool apply(EngineFeature& feature, std::string& error);
    // The same for a feature that comes in the system it names itself (the viewer's features): the
    // transformation from its system to the destination prepared last is prepared anew whenever a
    // feature's system is another than the last one's. False, with the error, when that fails too.
    bool applyFrom(EngineFeature& feature, std::string& error);

    // Where the WARN lines about coordinates outside a system's area of use, and about circles and arcs
    // that are none in the destination's system, go; none until set.
    void setReport(CountedWarnings::Report report)
    {
        report_ = report;
        outside_ = CountedWarnings(report);
        bent_ = CountedWarnings(std::move(report));
    }
    // The statistics lines of those; none when there were none.
    std::vector<std::string> summary() const;

private:
    struct Proj;
    struct ArcNames;
    struct Area;
    bool transformPoint(double& x, double& y, double& z);
    void tellOutside(const EngineFeature& feature);
    bool transformArc(EngineFeature& feature, const ArcNames& names);
    void refitStrokedArc(EngineFeature& feature, int turnedBefore);
    std::string failure(const EngineFeature& feature) const;
    double settledLength(double computed, double given) const;
    double settledAngle(double computed, double given, double radius) const;
    double settledDirection(double computed, double given, double radius) const;

    EngineCoordSysManager& systems_;
    std::unique_ptr<Proj> proj_;
    std::vector<ArcNames> names_;
    std::string source_, destination_, description_;
    // The words of the reader's coordinate-system line, where they name no system ("Unknown").
    std::string sourceNamed_;
    bool labelsOnly_ = false;
    long labelled_ = 0;
    CountedWarnings::Report report_;
    // The decimals of a tenth of a millimetre in the destination's system, and whether its unit is the
    // source's (a computed length keeps the decimals its source value was given).
    int lengthDecimals_ = 4;
    bool sameUnits_ = true;
    long features_ = 0;
    std::vector<int> positions_;
    double failedX_ = 0, failedY_ = 0;
    // The first coordinate of the feature in hand outside an area of use, and where it went.
    const Area* outsideArea_ = nullptr;
    double outsideX_ = 0, outsideY_ = 0, outsideToX_ = 0, outsideToY_ = 0;
    CountedWarnings outside_{nullptr};
    // Circles and arcs whose image is no circle to the millimetre (between longitudes and latitudes and
    // a grid): written as the circle through three of its points.
    CountedWarnings bent_{nullptr};
};

} // namespace vkxengine
