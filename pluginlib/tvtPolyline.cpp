/*
 * Builds open lines and closed rings vertex by vertex and moves them to and from two stored forms,
 * a stream payload and an in-memory block. New vertices from addPoint and append go through the
 * virtual addVertex, which tests them with checkVertex and keeps length, box and reference point
 * in step; a ring's override then runs closingStep. The segment index follows vertices_, so code
 * that changes the list other than by a push at its end must call verticesReplaced. In a ring the
 * order matters: orientation first, then area, then centroid. The readers skip the vertex tests
 * and keep the stored length and area, deriving only the closed state from the vertices.
 */
#include "tvtPolyline.h"

#include <algorithm>
#include <cmath>

#include "tvPrimitives.h"
#include "tvtPoint.h"
#include "tvuBytes.h"
#include "tvuStream.h"

namespace {
// Used for the box and on-segment tests whatever precision_ the shape carries; whether two
// vertices count as equal is decided with precision_ instead.
constexpr std::int8_t fixedDecimals = 3;
// Three vertices closing into a ring are refused when their triangle is flat at this many decimals.
constexpr std::int8_t flatRingDecimals = 8;

// Sum of the signed triangle areas of the fan from vertex 0; count includes the closing copy.
double fanArea(const std::vector<tvtCoordinate>& v)
{
    // The sum is positive for counter-clockwise order and negative for clockwise. Writing the
    // bound as i + 2 < size keeps the unsigned arithmetic from wrapping on lists of fewer than two
    // vertices; such lists give 0.
    double area = 0.0;
    for (std::size_t i = 1; i + 2 < v.size(); ++i)
        area += tvCross(v[0], v[i], v[i + 1]);
    return area;
}
} // namespace

// ---- tvtCurve

tvtCurve& tvtCurve::assignCurve(const tvtCurve& other)
{
    tvtShape::assign(other);
    reversed_ = other.reversed_;
    return *this;
}

// ---- tvtPolyline

struct tvtPolyline::State {
    // A snapshot of what addVertex may change, taken by append so that it can roll back.
    // lastMessage_ is left out on purpose of the rollback: the code set by the refused vertex has
    // to outlive it. A ring's area_ is not here either; tvtRing::append saves that itself.
    std::vector<tvtCoordinate> vertices;
    double length;
    tvtBoundingBox box;
    tvtCoordinate point;
    bool closed;
    bool reversed;
    bool valid;
    bool empty;
};

tvtPolyline::tvtPolyline(std::int32_t tag)
{
    type_ = tvTypeLineString;
    tag_ = tag;
    vertices_.reserve(4);
}

tvtPolyline::tvtPolyline(const tvtPolyline& other)
    : tvtCurve(other), vertices_(other.vertices_), length_(other.length_), closed_(other.closed_)
{
}

// Delegates to the copy constructor and then corrects the three things a ring keeps differently.
// An open ring is empty even with several vertices, so the flag is worked out again from the
// count, and the area centroid gives way to the middle between first and last vertex, which for a
// closed ring is its start vertex.
tvtPolyline::tvtPolyline(const tvtRing& ring) : tvtPolyline(static_cast<const tvtPolyline&>(ring))
{
    type_ = tvTypeLineString;
    empty_ = vertices_.size() < 2;
    if (!vertices_.empty())
        point_ = (vertices_.front() + vertices_.back()) / 2;
}

tvtPolyline& tvtPolyline::assign(const tvtPolyline& other)
{
    if (this == &other)
        return *this;
    assignCurve(other);
    vertices_ = other.vertices_;
    verticesReplaced();
    length_ = other.length_;
    closed_ = other.closed_;
    return *this;
}

void tvtPolyline::clear()
{
    vertices_.clear();
    verticesReplaced();
    closed_ = false;
    reversed_ = false;
    empty_ = true;
    valid_ = true;
    lastMessage_ = 0;
    length_ = 0.0;
    // Back to the new state: a cleared line that joins a collection must not stretch its extent.
    box_ = tvtBoundingBox();
    point_ = tvtCoordinate();
}

std::unique_ptr<tvtShape> tvtPolyline::clone() const
{
    return std::make_unique<tvtPolyline>(*this);
}

bool tvtPolyline::isEqual(const tvtShape& other) const
{
    const auto* line = dynamic_cast<const tvtPolyline*>(&other);
    // The sizes are compared before std::equal runs, because its three-iterator form would read
    // past the end of a shorter second list. Order counts: an open line and the same line
    // backwards are not equal.
    if (line == nullptr || !tvtShape::isEqual(other) || line->vertices_.size() != vertices_.size())
        return false;
    return std::equal(vertices_.begin(), vertices_.end(), line->vertices_.begin());
}

int tvtPolyline::locate(const tvtCoordinate& c) const
{
    // The box test spares the walk along the segments for points that are clearly away from the
    // line.
    if (empty_ || !boxHolds(c))
        return 0;
    for (std::size_t i = 0; i + 1 < vertices_.size(); ++i) {
        if (!tvIsOnSegment(vertices_[i], vertices_[i + 1], c, fixedDecimals))
            continue;
        // The first segment that holds c decides the answer. A vertex shared by two segments is
        // already found as the end of the earlier one, so both ends are compared here.
        const bool atVertex =
            tvEqualPoints(c, vertices_[i], precision_) || tvEqualPoints(c, vertices_[i + 1], precision_);
        return atVertex ? 3 : 2;
    }
    return 0;
}

tvtCoordinate tvtPolyline::endPoint() const
{
    return vertices_.empty() ? emptyCoordinate() : vertices_.back();
}

// The middle is taken by vertex count, not by distance along the line. Five vertices give vertex
// 2; four give the average of vertices 1 and 2. Fewer than two give a default coordinate.
tvtCoordinate tvtPolyline::midPoint() const
{
    const std::size_t n = vertices_.size();
    if (n < 2)
        return tvtCoordinate();
    if (n % 2 == 1)
        return vertices_[n / 2];
    return (vertices_[n / 2 - 1] + vertices_[n / 2]) / 2;
}

tvtCoordinate tvtPolyline::startDirection() const
{
    if (vertices_.size() < 2)
        return tvtCoordinate();
    // Not normalised: the result is as long as the first segment.
    return vertices_[1] - vertices_[0];
}

tvtCoordinate tvtPolyline::endDirection() const
{
    const std::size_t n = vertices_.size();
    if (n < 2)
        return tvtCoordinate();
    return vertices_[n - 2] - vertices_[n - 1];
}

void tvtPolyline::update()
{
    length_ = 0.0;
    // measureVertices reads vertices_.front(), so an empty list has to leave before it.
    if (vertices_.empty()) {
        empty_ = true;
        return;
    }
    measureVertices();
    if (endsWhereItStarts()) {
        closed_ = true;
        makeCounterClockwise();
    }
}

bool tvtPolyline::append(const tvtPolyline& other, bool forward)
{
    // A copy, so that appending a line to itself reads a list that does not move.
    const std::vector<tvtCoordinate> source = other.vertices_;
    // Vertex counts decide success at the end: c1 is how many vertices should arrive, one fewer
    // when the joint is shared. Appending four vertices to three with a shared joint gives c0 = 3
    // and c1 = 3, so at least six must be there afterwards.
    const std::size_t c0 = vertices_.size();
    std::size_t c1 = source.size();
    State saved = saveState();
    if (forward) {
        if (c0 > 0 && c1 > 0 && source.front() == vertices_.back())
            --c1;
        // The shared joint is passed on too; addVertex drops it as a repeat of the last vertex.
        // Results are not looked at here, since a refused vertex shows up as a missing one in the
        // count below.
        for (const tvtCoordinate& v : source)
            addVertex(v);
    } else {
        if (c0 > 0 && c1 > 0 && source.back() == vertices_.back())
            --c1;
        for (auto v = source.rbegin(); v != source.rend(); ++v)
            addVertex(*v);
    }
    if (vertices_.size() >= c0 + c1)
        return true;
    // Vertices taken before the refused one are undone as well, so a caller never sees half of the
    // other line.
    restoreState(std::move(saved));
    return false;
}

bool tvtPolyline::addPoint(const tvtPoint& point)
{
    return addVertex(point.coordinate());
}

bool tvtPolyline::addVertex(const tvtCoordinate& c)
{
    const double p = tvPowerOfTen(precision_);
    // A valid open line that c carries on, away from where it has been, takes it without a test of its
    // own: none could fail (tvSegmentIndex::movesOn).
    if (vertices_.size() >= 2 && valid_ && !closed_ && segmentIndex_.movesOn(vertices_, c, p)) {
        // Held by value, because push_back may move the list and leave a reference dangling.
        const tvtCoordinate previous = vertices_.back();
        vertices_.push_back(c);
        box_.extend(c);
        length_ += tvDistance3D(previous, c);
        empty_ = false;
        point_ = (vertices_.front() + c) / 2;
        return true;
    }
    const bool hasVertices = !vertices_.empty();
    // This comes before the closed test, so repeating the closing vertex of a closed line succeeds
    // instead of being refused.
    if (hasVertices && tvEqualPointsScaled(c, vertices_.back(), p))
        return true;
    // Asked once: the check and the closing below both want to know.
    const bool closes = hasVertices && tvEqualPointsScaled(c, vertices_.front(), p);
    // Once a line is invalid, no later vertex is tested. With acceptInvalid_ set, the first failed
    // test only clears valid_, and the vertex is still stored below.
    if (valid_) {
        if (closed_) {
            lastMessage_ = tvCodeLineClosed;
            if (!acceptInvalid_)
                return false;
            valid_ = false;
        } else if (!checkVertex(c, closes)) {
            if (!acceptInvalid_)
                return false;
            valid_ = false;
        }
    }
    // Taken before closing: turning the line round moves another vertex next to the closing copy, and
    // the new segment still runs from the old last vertex.
    const tvtCoordinate previous = hasVertices ? vertices_.back() : tvtCoordinate();
    if (closes) {
        // Copying the first vertex makes both ends identical, although c need only match it within
        // precision_.
        vertices_.push_back(vertices_.front());
        closed_ = true;
        makeCounterClockwise();
    } else {
        vertices_.push_back(c);
    }
    // What was stored: a closing vertex is the exact copy of the first, not c itself.
    const tvtCoordinate& added = vertices_.back();
    // A single vertex starts the box afresh and has no length; empty_ is cleared only when the
    // second one arrives.
    if (vertices_.size() == 1) {
        box_.reset(added);
        length_ = 0.0;
    } else {
        box_.extend(added);
        // Turning the line round swaps two equal ends, so added still has the coordinates of the
        // first vertex and this is the length of the closing segment either way.
        length_ += tvDistance3D(previous, added);
        empty_ = false;
    }
    // For (0, 0), (4, 0), (4, 2) this gives (2, 1), the middle between the ends; the vertices in
    // between have no say. For a closed line it is the start vertex.
    point_ = (vertices_.front() + added) / 2;
    return true;
}

int tvtPolyline::locatePoint(const tvtPoint& point) const
{
    return locate(point.coordinate());
}

const tvtCoordinate& tvtPolyline::emptyCoordinate()
{
    static const tvtCoordinate empty;
    return empty;
}

bool tvtPolyline::insertVertexOnSegment(std::uint32_t i, const tvtCoordinate& c)
{
    // The size test comes first because size() - 2 would wrap for shorter lists. With four
    // vertices the last permitted i is 2, the start of the last segment.
    if (vertices_.size() < 2 || i > vertices_.size() - 2) {
        lastMessage_ = tvCodeIndexOutOfRange;
        return false;
    }
    // A point that matches either end counts as already inserted: the call succeeds and the list
    // stays as it is.
    if (tvEqualPoints(c, vertices_[i], precision_) || tvEqualPoints(c, vertices_[i + 1], precision_))
        return true;
    if (!tvIsOnSegment(vertices_[i], vertices_[i + 1], c, fixedDecimals)) {
        lastMessage_ = tvCodeVertexNotOnLine;
        return false;
    }
    vertices_.insert(vertices_.begin() + i + 1, c);
    // Segments behind the insertion have moved up by one, so the numbers held in the index no
    // longer fit.
    verticesReplaced();
    return true;
}

double tvtPolyline::makeCounterClockwise()
{
    if (!closed_)
        return 0.0;
    // The clockwise square (0, 0), (0, 2), (2, 2), (2, 0), (0, 0) splits into two triangles of -2
    // each. The sum of -4 turns the list round and 4 is returned. A second call then finds a
    // positive area and changes nothing, so callers may ask again just to get the area.
    double area = fanArea(vertices_);
    if (area < 0.0) {
        std::reverse(vertices_.begin(), vertices_.end());
        verticesReplaced();
        area = -area;
        reversed_ = true;
    }
    return area;
}

bool tvtPolyline::boxHolds(const tvtCoordinate& c) const
{
    return c.hasZ() ? box_.contains(c, fixedDecimals) : box_.contains2D(c, fixedDecimals);
}

void tvtPolyline::measureVertices()
{
    empty_ = false;
    length_ = 0.0;
    for (std::size_t i = 1; i < vertices_.size(); ++i)
        length_ += tvDistance3D(vertices_[i - 1], vertices_[i]);
    // The box starts from a real vertex rather than from its old extent, so it can shrink as well
    // as grow.
    box_.reset(vertices_.front());
    for (const tvtCoordinate& v : vertices_)
        box_.extend(v);
    point_ = (vertices_.front() + vertices_.back()) / 2;
}

bool tvtPolyline::endsWhereItStarts() const
{
    return vertices_.size() > 1 && vertices_.front() == vertices_.back();
}

tvtPolyline::State tvtPolyline::saveState() const
{
    return State{vertices_, length_, box_, point_, closed_, reversed_, valid_, empty_};
}

void tvtPolyline::restoreState(State&& state)
{
    vertices_ = std::move(state.vertices);
    // The index may hold segments of the vertices just discarded, so it has to start again with
    // the restored list.
    verticesReplaced();
    length_ = state.length;
    box_ = state.box;
    point_ = state.point;
    closed_ = state.closed;
    reversed_ = state.reversed;
    valid_ = state.valid;
    empty_ = state.empty;
}

// Runs only on a valid, open line; n is the vertex count before c, closes whether c equals the first.
bool tvtPolyline::checkVertex(const tvtCoordinate& c, bool closes)
{
    const std::size_t n = vertices_.size();
    if (n < 2)
        return true;
    // Refuses a vertex that folds back onto the segment just drawn. Going from A to B and back to
    // A ends here too, so the closing branch below always has at least three vertices.
    if (tvIsOnSegment(vertices_[n - 2], vertices_[n - 1], c, precision_)) {
        lastMessage_ = tvCodeVertexOnGeometry;
        return false;
    }
    // With two vertices there is only one segment, and the new one joins it at their common
    // vertex; nothing else could be crossed. From here on n - 3 cannot wrap.
    if (n == 2)
        return true;
    // Segment 0 is left out as well as the last one. With n = 5 the existing segments are 0 to 3
    // and only 1 and 2 are tested; with n = 3 the range 1 to 0 holds none.
    if (closes) {
        // The closing segment meets the first and the last segment at their shared vertices.
        if (crossesSegments(vertices_[n - 1], c, 1, n - 3)) {
            lastMessage_ = tvCodeSelfIntersecting;
            return false;
        }
        // The crossing test has no segment to look at for three vertices, so (0, 0), (2, 0), (4,
        // 0) would otherwise close into a ring without area.
        if (n == 3 && tvIsCollinear(vertices_[0], vertices_[1], vertices_[2], flatRingDecimals)) {
            lastMessage_ = tvCodeUncleanGeometry;
            return false;
        }
        return true;
    }
    // The last segment, n - 2, is skipped because the new one starts at its end and would always
    // meet it. With n = 4, segments 0 and 1 are tested.
    if (crossesSegments(vertices_[n - 1], c, 0, n - 3)) {
        lastMessage_ = tvCodeSelfIntersecting;
        return false;
    }
    return true;
}

// Whether from-to meets any segment i..i+1 for first <= i <= last; the index names the segments the test
// might take.
bool tvtPolyline::crossesSegments(const tvtCoordinate& from, const tvtCoordinate& to, std::size_t first,
                                  std::size_t last)
{
    return segmentIndex_.anyMeeting(vertices_, from, to, precision_, first, last, [&](std::size_t i) {
        return tvSegmentsIntersect(from, to, vertices_[i], vertices_[i + 1], precision_);
    });
}

// ---- tvtRing

tvtRing::tvtRing(std::int32_t tag) : tvtPolyline(tag)
{
    type_ = tvTypeRing;
}

tvtRing::tvtRing(const tvtRing& other) : tvtPolyline(static_cast<const tvtPolyline&>(other)), area_(other.area_)
{
}

tvtRing::tvtRing(const tvtPolyline& line) : tvtPolyline(line)
{
    // The base constructor leaves the type of a line string, so it is set again here.
    type_ = tvTypeRing;
    if (!closed_) {
        empty_ = true;
        return;
    }
    // updateCentroid divides by area_ and relies on the counter-clockwise order, so this has to
    // come first.
    area_ = makeCounterClockwise();
    updateCentroid();
}

tvtRing& tvtRing::assign(const tvtRing& other)
{
    if (this == &other)
        return *this;
    tvtPolyline::assign(other);
    area_ = other.area_;
    return *this;
}

tvtRing& tvtRing::assign(const tvtPolyline& line)
{
    if (this == &line)
        return *this;
    tvtPolyline::assign(line);
    if (closed_) {
        area_ = makeCounterClockwise();
        empty_ = false;
    } else {
        empty_ = true;
    }
    // Set after the base assignment, so that the object stays a ring whatever kind of line it was
    // given.
    type_ = tvTypeRing;
    return *this;
}

void tvtRing::clear()
{
    tvtPolyline::clear();
    area_ = 0.0;
}

std::unique_ptr<tvtShape> tvtRing::clone() const
{
    return std::make_unique<tvtRing>(*this);
}

bool tvtRing::isEqual(const tvtShape& other) const
{
    const auto* ring = dynamic_cast<const tvtRing*>(&other);
    // The areas are compared exactly, without the tolerance of a precision.
    return ring != nullptr && tvtPolyline::isEqual(other) && area_ == ring->area_;
}

int tvtRing::locate(const tvtCoordinate& c) const
{
    // An empty ring holds no point, even when it has vertices but is not closed yet.
    if (empty_ || !boxHolds(c))
        return 0;
    return tvLocateInRing(vertices_, c, precision_);
}

void tvtRing::update()
{
    length_ = 0.0;
    area_ = 0.0;
    if (vertices_.empty())
        return;
    measureVertices();
    if (endsWhereItStarts()) {
        closed_ = true;
        area_ = makeCounterClockwise();
        // A closed ring keeps its reference point at its area centroid, as every other way of building
        // one does.
        updateCentroid();
    } else {
        // measureVertices has just cleared the flag, but a ring that does not close counts as
        // empty.
        empty_ = true;
    }
}

bool tvtRing::append(const tvtPolyline& other, bool forward)
{
    // The base append calls the ring's own addVertex, which sets area_ as soon as the ring closes.
    // If a later vertex is then refused, the base rolls back its own fields but not this one.
    const double savedArea = area_;
    if (!tvtPolyline::append(other, forward)) {
        area_ = savedArea;
        return false;
    }
    closingStep();
    return true;
}

bool tvtRing::addVertex(const tvtCoordinate& c)
{
    if (!tvtPolyline::addVertex(c))
        return false;
    closingStep();
    return true;
}

void tvtRing::closingStep()
{
    // The base addVertex clears empty_ at the second vertex, which suits a line; an open ring has
    // to set it again after each addition.
    if (!closed_) {
        empty_ = true;
        return;
    }
    empty_ = false;
    area_ = makeCounterClockwise();
    updateCentroid();
}

void tvtRing::updateCentroid()
{
    // Relative to vertex 0, so that large coordinates keep their digits.
    double sumX = 0.0;
    double sumY = 0.0;
    if (!vertices_.empty()) {
        const tvtCoordinate& v0 = vertices_.front();
        // Each fan triangle adds its centre, as an offset from vertex 0, weighted by its area. For
        // the square (0, 0), (2, 0), (2, 2), (0, 2) the x offsets are 4/3 and 2/3 with area 2
        // each, so sumX is 4; divided by the area 4 this puts the centroid at x = 1.
        for (std::size_t i = 1; i + 2 < vertices_.size(); ++i) {
            const tvtCoordinate& a = vertices_[i];
            const tvtCoordinate& b = vertices_[i + 1];
            const double triangle = tvCross(v0, a, b);
            sumX += (a.x() - v0.x() + b.x() - v0.x()) / 3.0 * triangle;
            sumY += (a.y() - v0.y() + b.y() - v0.y()) / 3.0 * triangle;
        }
    }
    tvtCoordinate centroid;
    // A ring without area has no weighted centre; it keeps the default coordinate and the division
    // by zero is avoided.
    if (area_ != 0.0)
        centroid = tvtCoordinate(vertices_.front().x() + sumX / area_, vertices_.front().y() + sumY / area_);
    // The centroid is worked out in the plane only; z is set to 0 so that the reference point has
    // as many dimensions as a box with z.
    if (box_.hasZ())
        centroid.setZ(0.0);
    point_ = centroid;
}

// --- OBR payload ---------------------------------------------------------------------------------

namespace {

// Two doubles and a 32-bit count: 8 + 8 + 4 bytes.
constexpr std::uint32_t lineFixedBytes = 20; // length, second double, vertex count
// At most this many vertices are reserved ahead of the data, so that a forged count costs nothing.
constexpr std::size_t reserveStep = 4096;

} // namespace

std::uint32_t tvtPolyline::payloadSize(std::uint32_t& parts) const
{
    parts = 1;
    // Five two-dimensional vertices take 20 + 8 * 2 * 5 = 100 bytes. This has to agree with what
    // writeLinePayload puts out.
    return lineFixedBytes + 8 * static_cast<std::uint32_t>(dimension()) * numPoints();
}

bool tvtPolyline::readPayload(tvuInputStream& in, std::uint32_t, const std::int32_t*, const std::int32_t*,
                              const tvfOBRRecord*)
{
    double second = 0.0;
    return readLinePayload(in, second);
}

bool tvtPolyline::writePayload(tvuOutputStream& out, std::int64_t) const
{
    return writeLinePayload(out, 0.0);
}

// The vertex list grows only with vertices actually read, so a forged count ends at the data's end.
bool tvtPolyline::readLinePayload(tvuInputStream& in, double& second)
{
    // Set before anything is read, so that each failing return below leaves the line empty; only
    // the successful end clears it.
    empty_ = true;
    const double length = in.readDouble();
    second = in.readDouble();
    const std::int32_t n = in.readInt32();
    if (in.state() != tvsGood) {
        lastMessage_ = in.state();
        return false;
    }
    // A payload needs at least one vertex, unlike the in-memory block, where a count of 0 is
    // accepted.
    if (n < 1) {
        lastMessage_ = tvCodeErrorReadingOBR;
        return false;
    }
    const int d = dimension();
    vertices_.clear();
    verticesReplaced();
    for (std::size_t done = 0; done < static_cast<std::size_t>(n);) {
        // A count of 10000 is read in pieces of 4096, 4096 and 1808. The target address is taken
        // after each resize, because growing the list may move it.
        const std::size_t piece = std::min(reserveStep, static_cast<std::size_t>(n) - done);
        vertices_.resize(done + piece);
        if (!in.readCoordinates(vertices_.data() + done, piece, d)) {
            lastMessage_ = in.state();
            return false;
        }
        done += piece;
    }
    // The stored length is kept as it is, not measured again. Box and reference point are not
    // touched here.
    length_ = length;
    closed_ = endsWhereItStarts();
    empty_ = false;
    return true;
}

bool tvtPolyline::writeLinePayload(tvuOutputStream& out, double second) const
{
    const int d = dimension();
    out.writeDouble(length_);
    out.writeDouble(second);
    out.writeInt32(static_cast<std::int32_t>(numPoints()));
    out.writeCoordinates(vertices_.data(), vertices_.size(), d);
    return out.state() == tvsGood;
}

// A ring keeps its area in the second double.
bool tvtRing::readPayload(tvuInputStream& in, std::uint32_t, const std::int32_t*, const std::int32_t*,
                          const tvfOBRRecord*)
{
    // Read into a local first, so that a failed read leaves the old area_ alone.
    double area = 0.0;
    if (!readLinePayload(in, area))
        return false;
    area_ = area;
    return true;
}

bool tvtRing::writePayload(tvuOutputStream& out, std::int64_t) const
{
    return writeLinePayload(out, area_);
}

// --- In-memory block -----------------------------------------------------------------------------

std::int32_t tvtPolyline::obrSize(int dimension) const
{
    // Follows the layout of writeLineBlock for the dimension asked for, which may differ from the
    // shape's own; a change to one needs the same change to the other.
    return tvtShape::obrSize(dimension) + static_cast<std::int32_t>(lineFixedBytes) +
           8 * dimension * static_cast<std::int32_t>(numPoints());
}

bool tvtPolyline::writeOBRHeader(unsigned char* address, int order, int dimension,
                                 std::int32_t& written) const
{
    return writeLineBlock(address, order, dimension, written, 0.0);
}

bool tvtPolyline::readOBRHeader(const unsigned char* address, std::int32_t length, int order, int dimension,
                                std::int32_t& read)
{
    double second = 0.0;
    if (!readLineBlock(address, length, order, dimension, read, second))
        return false;
    empty_ = vertices_.empty();
    return true;
}

bool tvtPolyline::writeLineBlock(unsigned char* address, int order, int dimension, std::int32_t& written,
                                 double second) const
{
    return writeBlock(address, order, dimension, written, [&](unsigned char*& cursor) {
        // The fields must stay in the order in which readLineBlock takes them back.
        tvPutDouble(length_, cursor, order);
        tvPutDouble(second, cursor, order);
        tvPutInt32(static_cast<std::int32_t>(numPoints()), cursor, order);
        tvPutCoordinates(vertices_.data(), vertices_.size(), cursor, order, dimension);
    });
}

// The old vertices are dropped first; a block that is cut or holds a negative count leaves the line
// without vertices and empty.
bool tvtPolyline::readLineBlock(const unsigned char* address, std::int32_t length, int order, int dimension,
                                std::int32_t& read, double& second)
{
    read = 0;
    vertices_.clear();
    verticesReplaced();
    closed_ = false;
    empty_ = true;
    tvuByteReader in(address, length, order);
    double lineLength = 0.0;
    std::int32_t n = 0;
    // The tests run from left to right and stop at the first failure: the dimension is checked
    // before it is used, and the vertex bytes must be present before the list is resized. The
    // product is formed in 64 bits, since 300 million two-dimensional vertices would need 4.8
    // billion bytes, more than 32 bits hold.
    if (!tvIsOBRDimension(dimension) || !readCommonBlock(in, dimension) || !in.getDouble(lineLength) ||
        !in.getDouble(second) || !in.getInt32(n) || n < 0 ||
        !in.has(static_cast<std::int64_t>(n) * 8 * dimension)) {
        lastMessage_ = tvCodeErrorReadingOBR;
        return false;
    }
    vertices_.resize(static_cast<std::size_t>(n));
    in.getCoordinates(vertices_.data(), vertices_.size(), dimension);
    length_ = lineLength;
    closed_ = endsWhereItStarts();
    read = static_cast<std::int32_t>(in.position());
    return true;
}

bool tvtRing::writeOBRHeader(unsigned char* address, int order, int dimension, std::int32_t& written) const
{
    return writeLineBlock(address, order, dimension, written, area_);
}

bool tvtRing::readOBRHeader(const unsigned char* address, std::int32_t length, int order, int dimension,
                            std::int32_t& read)
{
    double area = 0.0;
    if (!readLineBlock(address, length, order, dimension, read, area))
        return false;
    area_ = area;
    // readLineBlock leaves empty_ set, and for a ring being closed decides, not having vertices as
    // for a line.
    empty_ = !closed_;
    return true;
}
