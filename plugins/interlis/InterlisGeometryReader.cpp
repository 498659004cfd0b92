// Points and lines of the transfer file: a line is its STPT, LIPT and ARCP records up to ELIN, cut into
// parts: straight runs as polylines, circular arcs as arcs or, when stroking, as polylines.

#include <cmath>
#include <string_view>
#include <vector>

#include "InterlisTransferReader.h"
#include "tvNumbers.h"
#include "tvPrimitives.h"
#include "tvShapeBuilder.h"
#include "tvtCArc.h"
#include "tvtPolyline.h"

namespace {

// Stroking below this chord deviation is warned about once per reader.
constexpr double smallestDeviation = 0.00001;

tvShapeBuilder& sharedBuilder()
{
    static tvShapeBuilder builder;
    return builder;
}


// How far along the arc its middle point lies, as a part of the sweep (between 0 and 1).
double middleFraction(const tvtCArc& arc)
{
    const tvtCoordinate& c = arc.center();
    const double sweep = arc.sweepRadians();
    const double a = std::atan2(arc.startPoint().y() - c.y(), arc.startPoint().x() - c.x());
    const double b = std::atan2(arc.middle().y() - c.y(), arc.middle().x() - c.x());
    double turn = sweep >= 0.0 ? b - a : a - b;
    if (turn < 0.0)
        turn += 2.0 * tvPi;
    const double m = turn / std::fabs(sweep);
    return m > 0.0 && m < 1.0 ? m : 0.5;
}

} // namespace

// ofValue: the coordinate is a value of the object record (a point or a centroid), not a line's vertex.
bool InterlisTransferReader::readCoordinate(tvtCoordinate& c, int dims, bool& valid, bool ofValue)
{
    double value[3] = {0.0, 0.0, 0.0};
    valid = true;
    for (int axis = 0; axis < dims; ++axis) {
        const int code = nextWord();
        if (code == ITF_FAILURE) {
            logMessage(702042, {"\n"});
            return false;
        }
        if (ofValue && objectEndsAt(code, "a coordinate")) {
            valid = false;
            break;
        }
        if (code == ITF_UNDEFINED) {
            valid = false;
        } else if (!itfReadReal(word_, value[axis])) {
            unreadableNumber("a coordinate");
            valid = false;
        }
    }
    c = dims == 3 ? tvtCoordinate(value[0], value[1], value[2]) : tvtCoordinate(value[0], value[1]);
    return true;
}

// Two or three words are always read, also when the first is undefined; an undefined coordinate leaves
// the point empty.
bool InterlisTransferReader::readPoint(tvtPoint& point, int dims)
{
    point = tvtPoint();
    tvtCoordinate c;
    bool valid = false;
    if (objectCut_)
        return true;
    if (!readCoordinate(c, dims, valid, true))
        return false;
    if (valid)
        point.set(c);
    return true;
}

// 702040 names the table whose line could not be used; its last parameter is a line end.
tvtString InterlisTransferReader::tableText() const
{
    tvtString table = topicName_;
    table += "_";
    table += tableName_;
    return table;
}

void InterlisTransferReader::lineFailure()
{
    logMessage(702040, {tableText().c_str(), "\n"});
}

// The next record of a line; a structure record is given back to the record walk.
int InterlisTransferReader::nextLineToken()
{
    const int code = nextWord();
    if (itfIsStructureRecord(code)) {
        pushedToken_ = code;
        pushedWord_ = word_;
        pushedStartsLine_ = wordStartsLine_;
    }
    return code;
}

bool InterlisTransferReader::readLine(Line& line, int dims, double deviation)
{
    line.clear();
    int code = ITF_FAILURE;
    for (;;) {
        code = nextLineToken();
        if (code == ITF_FAILURE) {
            logMessage(702041, {"\n"});
            return false;
        }
        if (code == ITF_STPT || code == ITF_ELIN)
            break;
        if (itfIsStructureRecord(code))
            return true; // no line block: the line is absent
    }
    auto run = std::make_unique<tvtPolyline>();
    tvtCoordinate point;
    bool valid = false;
    for (;;) {
        if (code == ITF_ELIN) {
            if (run->numPoints() > 1) {
                line.radii.push_back(0.0);
                line.parts.push_back(std::move(run));
            }
            return true;
        }
        if (itfIsStructureRecord(code)) {
            // A line block cut short: the line counts as absent, the record goes back to the walk.
            line.clear();
            lineFailure();
            return true;
        }
        if (code != ITF_STPT && code != ITF_LIPT && code != ITF_ARCP) {
            lineFailure();
            return false;
        }
        const bool arc = code == ITF_ARCP;
        const tvtCoordinate start = point;
        if (!readCoordinate(point, dims, valid) || !valid) {
            lineFailure();
            return false;
        }
        if (arc) {
            const tvtCoordinate middle = point;
            code = nextLineToken();
            if (itfIsStructureRecord(code)) {
                line.clear();
                lineFailure();
                return true;
            }
            if (code == ITF_FAILURE || !readCoordinate(point, dims, valid) || !valid) {
                lineFailure();
                return false;
            }
            addArc(line, run, start, middle, point, deviation);
            for (std::uint32_t tries = run->numPoints() + 1; !run->addVertex(point) && tries > 0; --tries) {
                auto shorter = std::make_unique<tvtPolyline>();
                for (std::uint32_t i = 0; i + 1 < run->numPoints(); ++i)
                    shorter->addVertex(run->vertex(i));
                run = std::move(shorter);
            }
        } else {
            run->addVertex(point);
        }
        code = nextLineToken();
        if (code == ITF_FAILURE) {
            logMessage(702041, {"\n"});
            return false;
        }
    }
}

bool InterlisTransferReader::addArc(Line& line, std::unique_ptr<tvtPolyline>& run, const tvtCoordinate& start,
                                    const tvtCoordinate& middle, const tvtCoordinate& end, double deviation)
{
    tvtCArc arc;
    if (!arc.set(start, middle, end)) {
        logMessage(702041, {"\n"});
        run->addVertex(middle);
        run->addVertex(end);
        return false;
    }
    if (run->numPoints() > 1) {
        line.radii.push_back(0.0);
        line.parts.push_back(std::move(run));
        run = std::make_unique<tvtPolyline>();
    } else {
        run->clear();
    }
    // The sign follows the sweep: negative for a clockwise arc, whatever its size.
    line.radii.push_back(arc.sweepRadians() < 0.0 ? -arc.radius() : arc.radius());
    if (!strokeArcs_) {
        line.parts.push_back(std::make_unique<tvtCArc>(arc));
        return true;
    }
    if (deviation < smallestDeviation && !deviationWarned_) {
        logMessage(702065, {});
        logMessage(702064, {tvFormatDouble(deviation).c_str()});
        logMessage(702065, {});
        deviationWarned_ = true;
    }
    auto stroked = std::make_unique<tvtPolyline>();
    if (!strokeWithHeights(arc, deviation, *stroked)) {
        // Start, middle and end stand in for an arc that could not be stroked.
        logMessage(702041, {"\n"});
        stroked->clear();
        stroked->addVertex(start);
        stroked->addVertex(middle);
        stroked->addVertex(end);
    }
    line.parts.push_back(std::move(stroked));
    return true;
}

// The stroked arc as a line; in three dimensions its new points take their heights from the arc's
// three points, linearly along the arc from the start to the middle and on to the end.
bool InterlisTransferReader::strokeWithHeights(const tvtCArc& arc, double deviation, tvtPolyline& out)
{
    std::vector<tvtCoordinate>& vertices = strokeScratch_;
    if (!sharedBuilder().strokeArcToList(arc, deviation, vertices) || vertices.size() < 2)
        return false;
    const tvtCoordinate& start = arc.startPoint();
    const tvtCoordinate& middle = arc.middle();
    const tvtCoordinate end = arc.endPoint();
    // An arc that fits one chord keeps its own three points, heights and all.
    const bool ownPoints = vertices.size() == 3 && vertices[1].x() == middle.x() && vertices[1].y() == middle.y();
    if (start.hasZ() && !ownPoints) {
        const double m = middleFraction(arc);
        const double last = static_cast<double>(vertices.size() - 1);
        for (std::size_t k = 1; k + 1 < vertices.size(); ++k) {
            const double t = static_cast<double>(k) / last;
            vertices[k].setZ(t <= m ? start.z() + (middle.z() - start.z()) * (t / m)
                                    : middle.z() + (end.z() - middle.z()) * ((t - m) / (1.0 - m)));
        }
    }
    out.clear();
    for (const tvtCoordinate& v : vertices)
        if (!out.addVertex(v))
            return false;
    return out.numPoints() == vertices.size();
}
