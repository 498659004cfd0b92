// Points and lines of the transfer file: a line is its STPT, LIPT and ARCP records up to ELIN, cut into
// parts: straight runs as polylines, circular arcs as arcs or, when stroking, as polylines.

#include <string_view>

#include "InterlisTransferReader.h"
#include "tvNumbers.h"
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
    if (!sharedBuilder().strokeArc(arc, deviation, *stroked)) {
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
