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

constexpr int kLineUnreadable = 702141;
constexpr int kLineCut = 702140;
constexpr int kCutLinesCounted = 702142;
constexpr int kPartlyUndefined = 702151;
constexpr int kMandatoryLineMissing = 702196;
// Lines cut short named one by one in each table; the rest are counted.
constexpr std::size_t kNamedCutLines = 3;
constexpr int kArcBeyondLimit = 702157;
constexpr int kArcsStroked = 702158;
constexpr int kArcsBeyondLimit = 702159;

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

bool InterlisTransferReader::readCoordinate(tvtCoordinate& c, int dims, bool& valid)
{
    double value[3] = {0.0, 0.0, 0.0};
    valid = true;
    // The common point, two plain coordinates, in one go; anything else word by word.
    if (dims == 2 && pushedToken_ == ITF_FAILURE && !hasAhead_ && input_.readNumberPair(value[0], value[1], word_, false)) {
        takeInputPosition();
        c = tvtCoordinate(value[0], value[1]);
        return true;
    }
    int undefined = 0;
    bool named = false;
    for (int axis = 0; axis < dims; ++axis) {
        bool number = false;
        const int code = nextWord(value[axis], number);
        if (code == ITF_FAILURE) {
            logMessage(702042, {"\n"});
            return false;
        }
        if (objectEndsAt(code, "a coordinate")) {
            valid = false;
            named = true;
            break;
        }
        if (code == ITF_UNDEFINED) {
            valid = false;
            ++undefined;
        } else if (!number && !itfReadReal(word_, value[axis])) {
            unreadableNumber("a coordinate");
            valid = false;
            named = true;
        }
    }
    // A point wholly undefined is no value; one undefined coordinate beside defined ones loses them.
    if (undefined > 0 && undefined < dims && !named)
        warn(kPartlyUndefined, {objectId_.c_str(), tableText().c_str(), lineText().c_str()});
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
    if (!readCoordinate(c, dims, valid))
        return false;
    if (valid)
        point.set(c);
    return true;
}

// The table of the current object, for messages.
tvtString InterlisTransferReader::tableText() const
{
    tvtString table = topicName_;
    table += "_";
    table += tableName_;
    return table;
}

// The line cannot be read on: named with the line of the transfer file and why, then 702040 (its last
// parameter a line end).
bool InterlisTransferReader::lineFails(const char* name, const std::string& problem)
{
    logMessage(kLineUnreadable, {std::to_string(wordLine_).c_str(), name, objectId_.c_str(), tableText().c_str(),
                                 problem.c_str()},
               VKX_LOG_ERROR);
    logMessage(702040, {tableText().c_str(), "\n"});
    return false;
}

// A record at the start of a line of the transfer file cuts the line block short: what was read of the
// line is kept and the record goes back to the record walk. The first few of a table are named, the
// rest counted.
void InterlisTransferReader::lineCut(Line& line, std::unique_ptr<tvtPolyline>& run, const char* name)
{
    if (run->numPoints() > 1) {
        line.radii.push_back(0.0);
        line.parts.push_back(std::move(run));
        run = line.newRun();
    }
    std::size_t vertices = 0;
    for (const auto& part : line.parts)
        vertices += part->type() == tvTypeCircularArc ? 3 : static_cast<const tvtPolyline&>(*part).numPoints();
    const std::string table = tableText().c_str();
    if (++cutLines_[table] > kNamedCutLines)
        return;
    const std::string kept = line.parts.empty() ? "nothing of it is kept"
                                                : "its parts up to there are kept (" + std::to_string(vertices) +
                                                      " vertices)";
    logMessage(kLineCut, {name, objectId_.c_str(), table.c_str(), std::to_string(wordLine_).c_str(),
                          wordText().c_str(), kept.c_str()},
               VKX_LOG_WARN);
}

void InterlisTransferReader::lineMissing(const Line& line, const char* name)
{
    if (line.mandatory)
        warn(kMandatoryLineMissing, {lineText().c_str(), name, objectId_.c_str(), tableText().c_str()});
}

void InterlisTransferReader::reportCutLines()
{
    for (const auto& [table, count] : cutLines_)
        logMessage(kCutLinesCounted, {table.c_str(), std::to_string(count).c_str()}, VKX_LOG_STATISTICS);
    cutLines_.clear();
    if (arcsStroked_ > 0)
        logMessage(kArcsStroked, {std::to_string(arcsStroked_).c_str(), tvDistanceText(farthestStroke_).c_str()},
                   VKX_LOG_STATISTICS);
    if (arcsBeyondLimit_ > 0)
        logMessage(kArcsBeyondLimit, {std::to_string(arcsBeyondLimit_).c_str()}, VKX_LOG_STATISTICS);
    arcsStroked_ = arcsBeyondLimit_ = 0;
    farthestStroke_ = 0.0;
}

// An arc stroked: counted with how far its segments lie from it; one that needed more segments than a
// line takes is named, the first few, with how far it lies.
void InterlisTransferReader::countStroke(const tvtCArc& arc, double deviation)
{
    const tvChordPlan& plan = sharedBuilder().lastStroke();
    ++arcsStroked_;
    farthestStroke_ = std::max(farthestStroke_, plan.distance);
    if (!plan.capped || ++arcsBeyondLimit_ > kNamedCutLines)
        return;
    logMessage(kArcBeyondLimit, {std::to_string(wordLine_).c_str(), objectId_.c_str(), tableText().c_str(),
                                 tvDistanceText(arc.radius()).c_str(), std::to_string(plan.chords).c_str(),
                                 tvDistanceText(deviation).c_str(), tvDistanceText(plan.distance).c_str()},
               VKX_LOG_WARN);
}

// The coordinate words of a line's vertex. A structure record among them cuts the line short and is
// given back.
inline InterlisTransferReader::VertexRead InterlisTransferReader::readVertex(tvtCoordinate& c, int dims, std::string& problem)
{
    double value[3] = {0.0, 0.0, 0.0};
    for (int axis = 0; axis < dims; ++axis) {
        bool number = false;
        const int code = nextLineToken(value[axis], number);
        if (code == ITF_FAILURE)
            return VertexRead::ended;
        if (pushedToken_ != ITF_FAILURE)
            return VertexRead::cut;
        if (code == ITF_UNDEFINED) {
            problem = "a coordinate is undefined";
            return VertexRead::failed;
        }
        if (!number && !itfReadReal(word_, value[axis])) {
            problem = "the coordinate `" + wordText() + "' is no number";
            return VertexRead::failed;
        }
    }
    c = dims == 3 ? tvtCoordinate(value[0], value[1], value[2]) : tvtCoordinate(value[0], value[1]);
    return VertexRead::read;
}

bool InterlisTransferReader::readLine(Line& line, const char* name, int dims, double deviation)
{
    line.clear();
    int code = ITF_FAILURE;
    for (;;) {
        code = nextLineToken();
        if (code == ITF_FAILURE) {
            logMessage(702041, {"\n"});
            return lineFails(name, "the transfer file ends before it");
        }
        if (code == ITF_STPT || code == ITF_ELIN)
            break;
        if (pushedToken_ != ITF_FAILURE) {
            lineMissing(line, name); // no line block: the line is absent
            return true;
        }
        noteExtraWord();
    }
    std::unique_ptr<tvtPolyline> run = line.newRun();
    tvtCoordinate point;
    std::string problem;
    for (bool first = true;; first = false) {
        if (code == ITF_ELIN) {
            // A line of one point (its vertices all equal) stays a line of that point.
            if (run->numPoints() > 1 || (run->numPoints() == 1 && line.parts.empty())) {
                line.radii.push_back(0.0);
                line.parts.push_back(std::move(run));
            } else {
                run->clear();
                line.spare.push_back(std::move(run));
            }
            if (line.parts.empty())
                lineMissing(line, name);
            return true;
        }
        // A second STPT starts the next line: this one lacks its ELIN. Each keeps its own vertices.
        if (code == ITF_STPT && !first && pushedToken_ == ITF_FAILURE)
            giveBack(code);
        if (pushedToken_ != ITF_FAILURE) {
            lineCut(line, run, name);
            return true;
        }
        // The common record, a straight vertex of two plain coordinates, is read with the record after
        // it in one go; anything else takes the way below, word by word.
        if ((code == ITF_STPT || code == ITF_LIPT) && dims == 2 && !hasAhead_) {
            double x = 0.0;
            double y = 0.0;
            if (input_.readNumberPair(x, y, word_)) {
                takeInputPosition();
                point = tvtCoordinate(x, y);
                run->addVertex(point);
                code = classifyRead();
                if (itfIsStructureRecord(code))
                    giveBack(code);
                if (code == ITF_FAILURE) {
                    logMessage(702041, {"\n"});
                    return lineFails(name, "the transfer file ends inside it");
                }
                continue;
            }
        }
        if (code != ITF_STPT && code != ITF_LIPT && code != ITF_ARCP)
            return lineFails(name, "`" + wordText() + "' stands where STPT, LIPT, ARCP or ELIN belongs");
        const bool arc = code == ITF_ARCP;
        const tvtCoordinate start = point;
        VertexRead read = readVertex(point, dims, problem);
        if (read == VertexRead::read && arc) {
            const tvtCoordinate middle = point;
            code = nextLineToken();
            if (code == ITF_FAILURE) {
                read = VertexRead::ended;
            } else if (pushedToken_ != ITF_FAILURE) {
                read = VertexRead::cut;
            } else if (code != ITF_LIPT && code != ITF_STPT && code != ITF_ARCP) {
                problem = "`" + wordText() + "' stands where the end point of an arc belongs";
                read = VertexRead::failed;
            } else {
                read = readVertex(point, dims, problem);
            }
            if (read == VertexRead::read) {
                addArc(line, run, start, middle, point, deviation);
                for (std::uint32_t tries = run->numPoints() + 1; !run->addVertex(point) && tries > 0; --tries) {
                    std::unique_ptr<tvtPolyline> shorter = line.newRun();
                    for (std::uint32_t i = 0; i + 1 < run->numPoints(); ++i)
                        shorter->addVertex(run->vertex(i));
                    run = std::move(shorter);
                }
            }
        } else if (read == VertexRead::read) {
            run->addVertex(point);
        }
        if (read == VertexRead::cut) {
            lineCut(line, run, name);
            return true;
        }
        if (read == VertexRead::failed)
            return lineFails(name, problem);
        if (read == VertexRead::read)
            code = nextLineToken();
        if (read == VertexRead::ended || code == ITF_FAILURE) {
            logMessage(702041, {"\n"});
            return lineFails(name, "the transfer file ends inside it");
        }
    }
}

bool InterlisTransferReader::addArc(Line& line, std::unique_ptr<tvtPolyline>& run, const tvtCoordinate& start,
                                    const tvtCoordinate& middle, const tvtCoordinate& end, double deviation)
{
    tvtCArc arc;
    arc.setPrecision(line.precision);
    if (!arc.set(start, middle, end)) {
        logMessage(702041, {"\n"});
        run->addVertex(middle);
        run->addVertex(end);
        return false;
    }
    if (run->numPoints() > 1) {
        line.radii.push_back(0.0);
        line.parts.push_back(std::move(run));
        run = line.newRun();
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
    std::unique_ptr<tvtPolyline> stroked = line.newRun();
    const bool strokedWithin = strokeWithHeights(arc, deviation, *stroked);
    if (strokedWithin)
        countStroke(arc, deviation);
    if (!strokedWithin) {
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
