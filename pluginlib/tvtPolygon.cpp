#include "tvtPolygon.h"

#include <cmath>

#include "tvPrimitives.h"
#include "tvRelate.h"
#include "tvfOBR.h"
#include "tvtPoint.h"
#include "tvuBytes.h"
#include "tvuStream.h"

namespace {
constexpr std::int8_t fixedDecimals = 3;

const tvtRing& sharedEmptyRing()
{
    static const tvtRing empty;
    return empty;
}

bool hasBit(std::int32_t bits, std::int32_t bit)
{
    return (bits & bit) != 0;
}
} // namespace

// ---- the hole check

// Working data of one hole check: a copy of the touch flags that the cycle search may consume, and
// where each ring stands in the search.
struct tvtPolygon::HoleCheck {
    HoleCheck(tvtPolygon& p) : polygon(p), work(p.touches_), state(p.rings_.size(), notRelated) {}

    int relateRing(std::size_t k);
    bool refuses(std::size_t k, std::size_t i, std::int32_t relation) const;
    int countDistinctTouches(std::size_t k, const std::vector<std::size_t>& list, bool& failed);
    bool findsCycleFrom(std::size_t k);
    void clearTouch(std::size_t a, std::size_t b) { work[a][b] = work[b][a] = 0; }

    tvtPolygon& polygon;
    std::vector<std::vector<std::uint8_t>> work;
    std::vector<std::uint8_t> state;
    tvRelateState relation;
};

// Relates ring k to every other ring not related yet; returns -1 when a relation refuses the ring,
// else the number of distinct points at which other rings touch it.
int tvtPolygon::HoleCheck::relateRing(std::size_t k)
{
    state[k] = related;
    auto& touchVertex = polygon.touchVertex_;
    std::vector<std::size_t> list;
    for (std::size_t i = 0; i < polygon.rings_.size(); ++i) {
        if (i == k || polygon.rings_[i].isEmpty())
            continue;
        if (state[i] != notRelated || touchVertex[i][k] != notYetRelated) {
            if (work[k][i])
                list.push_back(i);
            continue;
        }
        const std::int32_t bits = tvRelate(relation, polygon.rings_[k], polygon.rings_[i]);
        if (refuses(k, i, bits))
            return -1;
        if (hasBit(bits, tvRelationVertexTouch)) {
            work[k][i] = work[i][k] = 1;
            touchVertex[k][i] = relation.touchIndex(1);
            touchVertex[i][k] = relation.touchIndex(2);
            list.push_back(i);
        } else {
            clearTouch(k, i);
            touchVertex[k][i] = touchVertex[i][k] = -1;
        }
        polygon.touches_[k][i] = polygon.touches_[i][k] = work[k][i];
    }
    bool failed = false;
    const int count = countDistinctTouches(k, list, failed);
    if (failed)
        return -1;
    if (count < 2)
        for (const std::size_t i : list)
            clearTouch(k, i);
    return count;
}

// Rings may touch k at one and the same point; such touches count once.
int tvtPolygon::HoleCheck::countDistinctTouches(std::size_t k, const std::vector<std::size_t>& list,
                                               bool& failed)
{
    const auto& touchVertex = polygon.touchVertex_;
    std::vector<bool> counted(list.size(), true);
    for (std::size_t a = 0; a < list.size(); ++a) {
        if (!counted[a])
            continue;
        const std::size_t ra = list[a];
        const std::int32_t atK = touchVertex[k][ra];
        for (std::size_t b = a + 1; b < list.size(); ++b) {
            const std::size_t rb = list[b];
            if (!counted[b])
                continue;
            if (atK >= 0) {
                if (touchVertex[k][rb] == atK)
                    counted[b] = false;
                continue;
            }
            if (touchVertex[k][rb] != -1)
                continue;
            if (state[ra] == notRelated && relateRing(ra) < 0) {
                failed = true;
                return 0;
            }
            if (touchVertex[ra][rb] == -1 && touchVertex[rb][ra] == -1)
                continue;
            if (touchVertex[ra][rb] == touchVertex[ra][k])
                counted[b] = false;
        }
    }
    int count = 0;
    for (const bool c : counted)
        count += c ? 1 : 0;
    return count;
}

// Crossing rings, rings touching in more than one point, a ring inside a hole, and a hole that does
// not lie inside the outer ring (a hole outside its shell would leave the polygon invalid).
bool tvtPolygon::HoleCheck::refuses(std::size_t k, std::size_t i, std::int32_t bits) const
{
    if (hasBit(bits, tvRelationIntersect | tvRelationVerticesTouch))
        return true;
    if (hasBit(bits, tvRelation2in1) && k != 0)
        return true;
    if (hasBit(bits, tvRelation1in2) && i != 0)
        return true;
    if (i == 0 && !hasBit(bits, tvRelation1in2))
        return true;
    return k == 0 && !hasBit(bits, tvRelation2in1);
}

// A cycle in the graph of rings touching in one point cuts the polygon's inside apart.
bool tvtPolygon::HoleCheck::findsCycleFrom(std::size_t k)
{
    std::vector<std::size_t> path{k};
    state[k] = onPath;
    while (!path.empty()) {
        const std::size_t t = path.back();
        std::size_t j = work.size();
        for (std::size_t candidate = work.size(); candidate-- > 0;) {
            if (candidate != t && work[t][candidate]) {
                j = candidate;
                break;
            }
        }
        if (j == work.size()) {
            state[t] = related;
            path.pop_back();
            continue;
        }
        if (state[j] == onPath)
            return true;
        if (state[j] == notRelated) {
            const int touches = relateRing(j);
            if (touches < 0)
                return true;
            if (touches < 2)
                continue;
        }
        clearTouch(t, j);
        path.push_back(j);
        state[j] = onPath;
    }
    return false;
}

// ---- tvtPolygon

tvtPolygon::tvtPolygon(std::int32_t tag)
{
    type_ = tvTypePolygon;
    tag_ = tag;
}

tvtPolygon& tvtPolygon::assign(const tvtPolygon& other)
{
    if (this == &other)
        return *this;
    tvtShape::assign(other);
    rings_ = other.rings_;
    touches_ = other.touches_;
    touchVertex_ = other.touchVertex_;
    return *this;
}

void tvtPolygon::clear()
{
    rings_.clear();
    touches_.clear();
    touchVertex_.clear();
    empty_ = true;
    valid_ = true;
    lastMessage_ = 0;
}

std::unique_ptr<tvtShape> tvtPolygon::clone() const
{
    return std::make_unique<tvtPolygon>(*this);
}

bool tvtPolygon::isEqual(const tvtShape& other) const
{
    const auto* polygon = dynamic_cast<const tvtPolygon*>(&other);
    if (polygon == nullptr || !tvtShape::isEqual(other) || polygon->rings_.size() != rings_.size())
        return false;
    for (std::size_t i = 0; i < rings_.size(); ++i)
        if (!rings_[i].isEqual(polygon->rings_[i]))
            return false;
    return true;
}

int tvtPolygon::locate(const tvtCoordinate& c) const
{
    if (empty_ || rings_.empty())
        return 0;
    const int outer = rings_[0].locate(c);
    if (outer != 1)
        return outer;
    for (std::size_t i = 1; i < rings_.size(); ++i) {
        const int hole = rings_[i].locate(c);
        if (hole != 0)
            return hole == 1 ? 0 : hole;
    }
    return 1;
}

double tvtPolygon::area() const
{
    if (empty_ || !valid_ || rings_.empty())
        return 0.0;
    double area = rings_[0].area();
    for (std::size_t i = 1; i < rings_.size(); ++i)
        area -= rings_[i].area();
    return area;
}

double tvtPolygon::perimeter() const
{
    if (empty_)
        return 0.0;
    double perimeter = 0.0;
    for (const tvtRing& ring : rings_)
        perimeter += ring.length();
    return perimeter;
}

const tvtRing& tvtPolygon::ring(std::uint32_t i) const
{
    if (empty_ || i >= rings_.size()) {
        lastMessage_ = tvCodeIndexOutOfRange;
        return sharedEmptyRing();
    }
    return rings_[i];
}

bool tvtPolygon::copyRing(std::uint32_t i, tvtRing& out) const
{
    if (empty_)
        return false;
    if (i >= rings_.size()) {
        lastMessage_ = tvCodeIndexOutOfRange;
        return false;
    }
    out.assign(rings_[i]);
    return true;
}

bool tvtPolygon::addRing(const tvtRing& ring)
{
    if (ring.isEmpty()) {
        lastMessage_ = tvCodeNullValue;
        return false;
    }
    if (!ring.isValid()) {
        lastMessage_ = tvCodeUncleanGeometry;
        if (!acceptInvalid_)
            return false;
        valid_ = false;
    }
    if (rings_.empty()) {
        rings_.push_back(ring);
        point_ = ring.point();
        box_.reset(ring.boundingBox());
        empty_ = false;
        resetMatrices(1);
        return true;
    }
    if (!valid_) {
        rings_.push_back(ring);
        box_.extend(ring.boundingBox());
        return true;
    }
    rings_.push_back(ring);
    growMatrices();
    if (holeCheckPasses(rings_.size() - 1))
        return true;
    if (!acceptInvalid_) {
        rings_.pop_back();
        shrinkMatrices();
        return false;
    }
    valid_ = false;
    return true;
}

void tvtPolygon::update()
{
    if (rings_.empty())
        return;
    box_.reset(rings_[0].boundingBox());
    for (std::size_t i = 1; i < rings_.size(); ++i)
        box_.extend(rings_[i].boundingBox());
    if (!valid_)
        return;
    resetMatrices(rings_.size());
    empty_ = false;
}

int tvtPolygon::locatePoint(const tvtPoint& point) const
{
    return locate(point.coordinate());
}

void tvtPolygon::resetMatrices(std::size_t n)
{
    touches_.assign(n, std::vector<std::uint8_t>(n, 0));
    touchVertex_.assign(n, std::vector<std::int32_t>(n, notYetRelated));
}

void tvtPolygon::growMatrices()
{
    for (auto& row : touches_)
        row.push_back(0);
    for (auto& row : touchVertex_)
        row.push_back(notYetRelated);
    touches_.emplace_back(touches_.size() + 1, 0);
    touchVertex_.emplace_back(touchVertex_.size() + 1, notYetRelated);
}

void tvtPolygon::shrinkMatrices()
{
    touches_.pop_back();
    touchVertex_.pop_back();
    for (auto& row : touches_)
        row.pop_back();
    for (auto& row : touchVertex_)
        row.pop_back();
}

bool tvtPolygon::holeCheckPasses(std::size_t k)
{
    HoleCheck check(*this);
    const int touches = check.relateRing(k);
    if (touches < 0)
        return false;
    if (touches < 2)
        return true;
    return !check.findsCycleFrom(k);
}

// ---- tvtCircle

tvtCircle::tvtCircle(std::int32_t tag)
{
    type_ = tvTypeCircle;
    tag_ = tag;
    empty_ = false;
    updateBox();
}

tvtCircle::tvtCircle(const tvtCoordinate& center, double radius) : radius_(radius)
{
    type_ = tvTypeCircle;
    point_ = center;
    empty_ = false;
    updateBox();
}

tvtCircle& tvtCircle::assign(const tvtCircle& other)
{
    if (this == &other)
        return *this;
    tvtShape::assign(other);
    radius_ = other.radius_;
    return *this;
}

void tvtCircle::clear()
{
    point_ = tvtCoordinate();
    radius_ = 1.0;
    updateBox();
    empty_ = false;
}

std::unique_ptr<tvtShape> tvtCircle::clone() const
{
    return std::make_unique<tvtCircle>(*this);
}

bool tvtCircle::isEqual(const tvtShape& other) const
{
    const auto* circle = dynamic_cast<const tvtCircle*>(&other);
    return circle != nullptr && tvtShape::isEqual(other) && radius_ == circle->radius_;
}

int tvtCircle::locate(const tvtCoordinate& c) const
{
    const double d = tvDistance2D(point_, c);
    if (tvIsEqual(d, radius_, precision_))
        return 2;
    return d < radius_ ? 1 : 0;
}

double tvtCircle::area() const
{
    return tvPi * radius_ * radius_;
}

double tvtCircle::perimeter() const
{
    return 2.0 * tvPi * radius_;
}

void tvtCircle::setCenter(const tvtCoordinate& c)
{
    point_ = tvtCoordinate(c.x(), c.y());
    updateBox();
}

void tvtCircle::setRadius(double r)
{
    radius_ = r;
    updateBox();
}

void tvtCircle::set(const tvtCoordinate& c, double r)
{
    radius_ = r;
    setCenter(c);
}

bool tvtCircle::setByThreePoints(const tvtCoordinate& p1, const tvtCoordinate& p2, const tvtCoordinate& p3)
{
    if (tvEqualPoints(p1, p2, precision_) || tvEqualPoints(p3, p2, precision_))
        return false;
    tvtCoordinate centre;
    if (tvEqualPoints(p1, p3, precision_)) {
        centre = (p1 + p2) / 2;
    } else {
        if (tvIsCollinear(p1, p2, p3, fixedDecimals))
            return false;
        centre = tvCircumcentre(p1, p2, p3);
    }
    point_ = centre;
    radius_ = tvDistance2D(centre, p1);
    updateBox();
    empty_ = false;
    return true;
}

bool tvtCircle::definingPoints(tvtCoordinate& west, tvtCoordinate& north, tvtCoordinate& east) const
{
    if (empty_)
        return false;
    west = tvtCoordinate(point_.x() - radius_, point_.y());
    north = tvtCoordinate(point_.x(), point_.y() + radius_);
    east = tvtCoordinate(point_.x() + radius_, point_.y());
    return true;
}

void tvtCircle::updateBox()
{
    box_ = tvtBoundingBox(tvtCoordinate(point_.x() - radius_, point_.y() - radius_),
                          tvtCoordinate(point_.x() + radius_, point_.y() + radius_));
}

// --- OBR payload ---------------------------------------------------------------------------------

namespace {

constexpr std::uint32_t polygonFixedBytes = 20; // perimeter, area, ring count
constexpr std::uint32_t circlePayloadBytes = 24;
constexpr int codeRingRefused = 165;

} // namespace

std::uint32_t tvtPolygon::payloadSize(std::uint32_t& parts) const
{
    parts = 1;
    std::uint32_t bytes = polygonFixedBytes;
    for (const tvtRing& r : rings_)
        bytes += static_cast<std::uint32_t>(tvfOBRRecord::recordSize(r));
    return bytes;
}

// A ring that cannot be read, or that the polygon refuses, clears the polygon and leaves its code.
bool tvtPolygon::readPayload(tvuInputStream& in, std::uint32_t, const std::int32_t*, const std::int32_t*,
                             const tvfOBRRecord* record)
{
    const tvfOBRHeaderValues header(*this);
    clear();
    // A polygon the header calls invalid takes its rings unchecked.
    valid_ = header.valid;
    in.readDouble(); // perimeter and area follow from the rings
    in.readDouble();
    const std::int32_t r = in.readInt32();
    if (in.state() != tvsGood) {
        lastMessage_ = in.state();
        return false;
    }
    if (r < 1) {
        lastMessage_ = tvCodeErrorReadingOBR;
        return false;
    }
    for (std::int32_t i = 0; i < r; ++i) {
        tvtRing ring;
        int code = 0;
        const bool read = tvfOBRRecord::readNested(record, in, ring, tvTypeRing, code);
        if (!takeStoredRing(ring, read, code))
            return false;
    }
    header.restore(*this, valid_);
    return true;
}

// A ring read back from a stored form is added; one that could not be read (code) or that the polygon
// refuses clears the polygon and leaves its code.
bool tvtPolygon::takeStoredRing(const tvtRing& ring, bool read, int code)
{
    if (read) {
        lastMessage_ = 0;
        if (!addRing(ring))
            code = lastMessage_ != 0 ? lastMessage_ : codeRingRefused;
    }
    if (code == 0)
        return true;
    clear();
    lastMessage_ = code;
    return false;
}

bool tvtPolygon::writePayload(tvuOutputStream& out, std::int64_t) const
{
    out.writeDouble(perimeter());
    out.writeDouble(area());
    out.writeInt32(static_cast<std::int32_t>(numRings()));
    tvfOBRRecord ringRecord;
    for (const tvtRing& r : rings_)
        if (!ringRecord.write(out, r))
            return false;
    return out.state() == tvsGood;
}

std::uint32_t tvtCircle::payloadSize(std::uint32_t& parts) const
{
    parts = 1;
    return circlePayloadBytes;
}

bool tvtCircle::readPayload(tvuInputStream& in, std::uint32_t, const std::int32_t*, const std::int32_t*,
                            const tvfOBRRecord*)
{
    empty_ = true;
    lastMessage_ = 0;
    in.readDouble(); // perimeter and area follow from the radius
    in.readDouble();
    const double radius = in.readDouble();
    if (in.state() != tvsGood) {
        lastMessage_ = in.state();
        return false;
    }
    // The box follows from the centre the header gave and the radius.
    setRadius(radius);
    empty_ = false;
    return true;
}

bool tvtCircle::writePayload(tvuOutputStream& out, std::int64_t) const
{
    out.writeDouble(perimeter());
    out.writeDouble(area());
    out.writeDouble(radius_);
    return out.state() == tvsGood;
}

// --- In-memory block -----------------------------------------------------------------------------

std::int32_t tvtPolygon::obrSize(int dimension) const
{
    std::int32_t size = tvtShape::obrSize(dimension) + static_cast<std::int32_t>(polygonFixedBytes);
    for (const tvtRing& r : rings_)
        size += r.obrSize(dimension);
    return size;
}

bool tvtPolygon::writeOBRHeader(unsigned char* address, int order, int dimension, std::int32_t& written) const
{
    return writeBlock(address, order, dimension, written, [&](unsigned char*& cursor) {
        tvPutDouble(perimeter(), cursor, order);
        tvPutDouble(area(), cursor, order);
        tvPutInt32(static_cast<std::int32_t>(numRings()), cursor, order);
        for (const tvtRing& r : rings_) {
            std::int32_t ringBytes = 0;
            r.writeOBRHeader(cursor, order, dimension, ringBytes);
            cursor += ringBytes;
        }
    });
}

bool tvtPolygon::readOBRHeader(const unsigned char* address, std::int32_t length, int order, int dimension,
                               std::int32_t& read)
{
    read = 0;
    clear();
    tvuByteReader in(address, length, order);
    double ignored = 0.0;
    std::int32_t r = 0;
    if (!tvIsOBRDimension(dimension) || !readCommonBlock(in, dimension) || !in.getDouble(ignored) ||
        !in.getDouble(ignored) || !in.getInt32(r) || r < 0) {
        lastMessage_ = tvCodeErrorReadingOBR;
        return false;
    }
    const tvfOBRHeaderValues header(*this);
    for (std::int32_t i = 0; i < r; ++i) {
        tvtRing ring;
        std::int32_t ringBytes = 0;
        const bool ringRead = ring.readOBRHeader(in.cursor(), static_cast<std::int32_t>(in.remaining()),
                                                 order, dimension, ringBytes);
        in.skip(ringBytes);
        if (!takeStoredRing(ring, ringRead, ringRead ? 0 : tvCodeErrorReadingOBR))
            return false;
    }
    if (r > 0)
        header.restore(*this, valid_);
    read = static_cast<std::int32_t>(in.position());
    return true;
}

bool tvtCircle::readOBRHeader(const unsigned char* address, std::int32_t length, int order, int dimension,
                              std::int32_t& read)
{
    if (!tvtShape::readOBRHeader(address, length, order, dimension, read))
        return false;
    // The box is the square around the circle.
    setRadius(box_.width() / 2);
    empty_ = false;
    return true;
}
