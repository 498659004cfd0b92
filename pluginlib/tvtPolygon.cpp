/*
 * Keeps a polygon as a list of rings, the outer ring at index 0 and the holes behind it, and a
 * circle as a centre and a radius. A ring given to addRing is appended first and then related to
 * its neighbours; if the touches found could cut the inside apart, a search for a cycle follows.
 * Pair results stay in the polygon and serve later checks until forgetRelations drops them. Rings
 * from a stored form skip the check and take their validity from the stored header. Circles
 * rebuild their box after each change of centre or radius.
 */
#include "tvtPolygon.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <type_traits>
#include <unordered_set>

#include "tvPrimitives.h"
#include "tvRelate.h"
#include "tvfOBR.h"
#include "tvtPoint.h"
#include "tvuBytes.h"
#include "tvuStream.h"

namespace {
// Used for the box test between rings and for collinearity, whatever precision the shape itself
// has.
constexpr std::int8_t fixedDecimals = 3;

// ring() returns a reference, so its failure case needs an object that outlives the call.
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

namespace {
// The same key for either order: (5, 2) and (2, 5) both give 2 in the upper half and 5 in the
// lower. This needs indices that fit in 32 bits.
std::uint64_t pairKey(std::size_t a, std::size_t b)
{
    const auto low = static_cast<std::uint64_t>(std::min(a, b));
    const auto high = static_cast<std::uint64_t>(std::max(a, b));
    return low << 32 | high;
}
} // namespace

// Working data of one hole check: the touches the cycle search has used up, and where each ring stands
// in the search (rings not named are not related yet).
struct tvtPolygon::HoleCheck {
    explicit HoleCheck(tvtPolygon& p) : polygon(p) {}

    int relateRing(std::size_t k);
    bool refuses(std::size_t k, std::size_t i, std::int32_t relation) const;
    int countDistinctTouches(std::size_t k, const std::vector<std::size_t>& list, bool& failed);
    bool findsCycleFrom(std::size_t k);
    // The working touch flag: the rings touch in one point and the search has not used that touch up.
    bool works(std::size_t a, std::size_t b) const;
    std::size_t highestWorkingTouch(std::size_t t) const;
    void clearTouch(std::size_t a, std::size_t b) { usedUp.insert(pairKey(a, b)); }
    std::uint8_t stateOf(std::size_t i) const;

    // Not const, because relateRing records its findings in the polygon's pair table, where later
    // checks find them. The search states and the used-up touches end with this check.
    tvtPolygon& polygon;
    std::unordered_map<std::size_t, std::uint8_t> state;
    std::unordered_set<std::uint64_t> usedUp;
    tvRelateState relation;
};

bool tvtPolygon::HoleCheck::works(std::size_t a, std::size_t b) const
{
    const RingPair* pair = polygon.findPair(a, b);
    return pair != nullptr && pair->touches && usedUp.count(pairKey(a, b)) == 0;
}

// The ring with the highest index that touches t with its working flag set; the ring count when none.
std::size_t tvtPolygon::HoleCheck::highestWorkingTouch(std::size_t t) const
{
    std::size_t found = polygon.rings_.size();
    for (const std::uint32_t j : polygon.touching_[t])
        if (j != t && (found == polygon.rings_.size() || j > found) && works(t, j))
            found = j;
    return found;
}

std::uint8_t tvtPolygon::HoleCheck::stateOf(std::size_t i) const
{
    const auto at = state.find(i);
    return at == state.end() ? std::uint8_t{notRelated} : at->second;
}

// Relates ring k to every other ring not related yet; returns -1 when a relation refuses the ring,
// else the number of distinct points at which other rings touch it. Rings whose boxes lie apart from
// k's cannot touch it, and only the outer ring may refuse such a ring, so only the rings near k and the
// outer ring are looked at.
int tvtPolygon::HoleCheck::relateRing(std::size_t k)
{
    // Marked before any other ring is looked at, so the recursion through countDistinctTouches
    // cannot relate k a second time. No state goes back to notRelated, which bounds the work to
    // one relating per ring and check.
    state[k] = related;
    std::vector<std::size_t> list;
    for (const std::size_t i : polygon.ringsNear(k)) {
        if (i == k || polygon.rings_[i].isEmpty())
            continue;
        // A known pair is not computed again, whether it comes from this check or an earlier one.
        // It still counts as a touch unless the search has used it up.
        if (stateOf(i) != notRelated || polygon.findPair(k, i) != nullptr) {
            if (works(k, i))
                list.push_back(i);
            continue;
        }
        const std::int32_t bits = tvRelate(relation, polygon.rings_[k], polygon.rings_[i]);
        if (refuses(k, i, bits))
            return -1;
        const bool touches = hasBit(bits, tvRelationVertexTouch);
        // Pairs that do not touch are recorded too, with -1 for both vertices, so that they are
        // not related again. The indices are taken from relation here, before the next tvRelate
        // call reuses it.
        polygon.recordPair(k, i, touches ? relation.touchIndex(1) : -1, touches ? relation.touchIndex(2) : -1,
                           touches);
        if (touches)
            list.push_back(i);
    }
    bool failed = false;
    const int count = countDistinctTouches(k, list, failed);
    if (failed)
        return -1;
    // A cycle that cuts the inside must enter and leave k at different points. With fewer than two
    // points k cannot be part of one, so its touches are taken out of the search.
    if (count < 2)
        for (const std::size_t i : list)
            clearTouch(k, i);
    return count;
}

// Rings may touch k at one and the same point; such touches count once.
int tvtPolygon::HoleCheck::countDistinctTouches(std::size_t k, const std::vector<std::size_t>& list,
                                               bool& failed)
{
    // An entry stays true while its touch stands for a point of its own; later entries at the same
    // point are struck out.
    std::vector<bool> counted(list.size(), true);
    for (std::size_t a = 0; a < list.size(); ++a) {
        if (!counted[a])
            continue;
        const std::size_t ra = list[a];
        const std::int32_t atK = polygon.touchVertex(k, ra);
        for (std::size_t b = a + 1; b < list.size(); ++b) {
            const std::size_t rb = list[b];
            if (!counted[b])
                continue;
            // Both touches on the same vertex of k are one point. Touches at vertices 4, 4 and 7
            // of k give a count of 2.
            if (atK >= 0) {
                if (polygon.touchVertex(k, rb) == atK)
                    counted[b] = false;
                continue;
            }
            // Here ra touches k away from k's vertices. A ring that touches at a vertex of k
            // therefore touches elsewhere; the remaining case needs the relation between ra and
            // rb.
            if (polygon.touchVertex(k, rb) != -1)
                continue;
            // Relating ra also settles its pair with rb. If ra itself is refused, the whole check
            // fails, and the count returned with it has no meaning.
            if (stateOf(ra) == notRelated && relateRing(ra) < 0) {
                failed = true;
                return 0;
            }
            if (polygon.touchVertex(ra, rb) == -1 && polygon.touchVertex(rb, ra) == -1)
                continue;
            // When ra meets rb at the very vertex where it meets k, all three rings share that
            // point, so rb adds no new one.
            if (polygon.touchVertex(ra, rb) == polygon.touchVertex(ra, k))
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
    // The bits take ring k as the first ring and ring i as the second: 1in2 means k lies in i,
    // 2in1 means i lies in k. Hence each rule appears twice, once for each side on which the outer
    // ring or a hole may stand.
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
    // A depth-first walk along touches that still work. If rings 1, 2 and 3 touch each other at
    // three different points, the walk from 3 goes to 2, then to 1, and finds from there the
    // unused touch back to 3, which is on the path: a cycle.
    std::vector<std::size_t> path{k};
    state[k] = onPath;
    while (!path.empty()) {
        const std::size_t t = path.back();
        const std::size_t j = highestWorkingTouch(t);
        // Nothing is left to follow from t, so no cycle runs on through it and the walk steps
        // back.
        if (j == polygon.rings_.size()) {
            state[t] = related;
            path.pop_back();
            continue;
        }
        if (stateOf(j) == onPath)
            return true;
        // Rings are related only when the walk reaches them, so those not connected to k by
        // touches cost nothing here.
        if (stateOf(j) == notRelated) {
            const int touches = relateRing(j);
            // A refused ring is reported like a cycle, since the caller only needs to know that
            // the polygon does not pass.
            if (touches < 0)
                return true;
            // relateRing has just used up the touches of j, so the next round picks another ring
            // from t.
            if (touches < 2)
                continue;
        }
        // The touch is used up before stepping to j; otherwise j would see t on the path through
        // this same touch and report a cycle of two rings.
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

// The pair table, the touch lists and the box index refer to rings by index, so they have to be
// copied together with the rings they describe.
tvtPolygon& tvtPolygon::assign(const tvtPolygon& other)
{
    if (this == &other)
        return *this;
    tvtShape::assign(other);
    rings_ = other.rings_;
    pairs_ = other.pairs_;
    touching_ = other.touching_;
    ringBoxes_ = other.ringBoxes_;
    return *this;
}

// The box and the reference coordinate keep their old values; empty_ marks them as meaningless,
// and the first ring added through addRing replaces both.
void tvtPolygon::clear()
{
    rings_.clear();
    forgetPairs();
    touching_.clear();
    ringBoxes_.clear();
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
    // Rings are compared index by index, so the same holes in a different order make two polygons
    // unequal.
    for (std::size_t i = 0; i < rings_.size(); ++i)
        if (!rings_[i].isEqual(polygon->rings_[i]))
            return false;
    return true;
}

int tvtPolygon::locate(const tvtCoordinate& c) const
{
    if (empty_ || rings_.empty())
        return 0;
    // Codes: 0 is outside, 1 inside, and other values lie on the boundary. Only a position
    // strictly inside the outer ring can be affected by holes.
    const int outer = rings_[0].locate(c);
    if (outer != 1)
        return outer;
    for (std::size_t i = 1; i < rings_.size(); ++i) {
        const int hole = rings_[i].locate(c);
        // Inside a hole is outside the polygon, so 1 turns into 0, while a boundary code of the
        // hole is also one of the polygon and is returned as it is.
        if (hole != 0)
            return hole == 1 ? 0 : hole;
    }
    return 1;
}

// Outer area less the holes: 100 with holes of 10 and 5 gives 85. The subtraction only makes sense
// for holes inside the outer ring, so an invalid polygon gives 0.
double tvtPolygon::area() const
{
    if (empty_ || !valid_ || rings_.empty())
        return 0.0;
    double area = rings_[0].area();
    for (std::size_t i = 1; i < rings_.size(); ++i)
        area -= rings_[i].area();
    return area;
}

// Adds the edges of the holes to those of the outer ring and, unlike area(), also answers for an
// invalid polygon.
double tvtPolygon::perimeter() const
{
    if (empty_)
        return 0.0;
    double perimeter = 0.0;
    for (const tvtRing& ring : rings_)
        perimeter += ring.length();
    return perimeter;
}

// The reference points into rings_, so adding or clearing rings can end its life; copyRing gives a
// ring that lasts. A bad index yields a shared empty ring and a code in lastMessage_.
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

// Returns false only when the ring was not kept. With acceptInvalid_ set, an invalid ring or a
// failed hole check is kept and makes the polygon invalid instead; an empty ring is refused either
// way.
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
    // The first ring becomes the outer ring. It has nothing to be related to and supplies the
    // reference coordinate and the box.
    if (rings_.empty()) {
        appendRing(ring);
        point_ = ring.point();
        box_.reset(ring.boundingBox());
        empty_ = false;
        forgetRelations();
        return true;
    }
    // Once the polygon is invalid, further relations could not make it valid again, so the ring is
    // taken unchecked.
    if (!valid_) {
        appendRing(ring);
        box_.extend(ring.boundingBox());
        return true;
    }
    // The check works on ring indices, so the ring must be in place before it runs and is taken
    // out again on refusal. A hole that passes lies inside the outer ring, so the box need not
    // grow.
    appendRing(ring);
    if (holeCheckPasses(rings_.size() - 1))
        return true;
    if (!acceptInvalid_) {
        dropLastRing();
        return false;
    }
    valid_ = false;
    return true;
}

void tvtPolygon::reserveRings(std::size_t count)
{
    rings_.reserve(count);
    touching_.reserve(count);
}

// Rebuilds the box from the rings as they are now. For a valid polygon, recorded touches are
// dropped as well, because they name vertex indices that may no longer hold.
void tvtPolygon::update()
{
    if (rings_.empty())
        return;
    box_.reset(rings_[0].boundingBox());
    for (std::size_t i = 1; i < rings_.size(); ++i)
        box_.extend(rings_[i].boundingBox());
    if (!valid_)
        return;
    forgetRelations();
    empty_ = false;
}

int tvtPolygon::locatePoint(const tvtPoint& point) const
{
    return locate(point.coordinate());
}

// A polygon of many rings grows its ring vector often; moving the rings keeps that linear in them.
static_assert(std::is_nothrow_move_constructible_v<tvtRing>);

void tvtPolygon::appendRing(const tvtRing& ring)
{
    // The size before push_back is the index the new ring will get, so the box has to be entered
    // first. All three containers must grow together, since each is addressed by ring index.
    ringBoxes_.insert(static_cast<std::uint32_t>(rings_.size()), ring.boundingBox());
    rings_.push_back(ring);
    touching_.emplace_back();
}

// Takes back the ring a hole check refused, with what relating it found; what the check found out
// about the other rings stays.
void tvtPolygon::dropLastRing()
{
    // The order matters: ringsNear and the box index both need rings_[k], so the ring itself goes
    // last. As k is the highest index, no other ring is renumbered.
    const std::size_t k = rings_.size() - 1;
    for (const std::size_t i : ringsNear(k))
        pairs_.erase(pairKey(k, i));
    for (const std::uint32_t j : touching_[k]) {
        auto& other = touching_[j];
        other.erase(std::remove(other.begin(), other.end(), static_cast<std::uint32_t>(k)), other.end());
    }
    touching_.pop_back();
    ringBoxes_.erase(static_cast<std::uint32_t>(k), rings_[k].boundingBox());
    rings_.pop_back();
}

// Every pair of rings counts as not related again.
void tvtPolygon::forgetRelations()
{
    forgetPairs();
    // One empty list per ring, not an empty vector, because recordPair and the search index
    // touching_ by ring without a check.
    touching_.assign(rings_.size(), {});
}

// A cleared map keeps its bucket array, and clearing, copying and destroying it again costs that array
// whole: a polygon reused after one of many holes would pay for those holes on every later use. A fresh
// map costs what it holds.
void tvtPolygon::forgetPairs()
{
    pairs_ = decltype(pairs_)();
}

// The rings k has to be related to. The list may contain k itself, which callers must skip or
// tolerate.
std::vector<std::size_t> tvtPolygon::ringsNear(std::size_t k) const
{
    std::vector<std::size_t> near;
    // Every hole must prove to lie inside the outer ring, even one whose box is far away, so
    // nothing may be filtered out here.
    if (k == 0) {
        near.resize(rings_.size());
        std::iota(near.begin(), near.end(), std::size_t{0});
        return near;
    }
    // The outer ring is put in by hand and skipped among the candidates, so it appears exactly
    // once even if the boxes lie apart.
    near.push_back(0);
    for (const std::uint32_t i : ringBoxes_.candidates(rings_[k].boundingBox()))
        if (i != 0)
            near.push_back(i);
    return near;
}

const tvtPolygon::RingPair* tvtPolygon::findPair(std::size_t a, std::size_t b) const
{
    const auto at = pairs_.find(pairKey(a, b));
    return at == pairs_.end() ? nullptr : &at->second;
}

// Stores the vertices by ring index, not by argument order: recordPair(5, 2, 7, 3, true) keeps 3
// for ring 2 and 7 for ring 5. Call it once per pair, since a second call for a touching pair
// would enter both rings in the touch lists again.
void tvtPolygon::recordPair(std::size_t a, std::size_t b, std::int32_t vertexOnA, std::int32_t vertexOnB,
                            bool touches)
{
    RingPair& pair = pairs_[pairKey(a, b)];
    pair.vertexOnLower = a < b ? vertexOnA : vertexOnB;
    pair.vertexOnHigher = a < b ? vertexOnB : vertexOnA;
    pair.touches = touches;
    if (!touches)
        return;
    touching_[a].push_back(static_cast<std::uint32_t>(b));
    touching_[b].push_back(static_cast<std::uint32_t>(a));
}

// The vertex of a at which b touches it. -1 means that no vertex of a is involved or that the
// boxes lie apart; notYetRelated means the boxes meet but the pair has not been looked at.
std::int32_t tvtPolygon::touchVertex(std::size_t a, std::size_t b) const
{
    if (const RingPair* pair = findPair(a, b))
        return a < b ? pair->vertexOnLower : pair->vertexOnHigher;
    return rings_[a].boundingBox().overlaps2D(rings_[b].boundingBox(), fixedDecimals) ? notYetRelated : -1;
}

// The polygon was valid before ring k came, so a new cycle has to run through k. With fewer than
// two distinct touches k cannot close one, and the search is saved.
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

// A cleared circle is not empty: it becomes the unit circle around the origin, with a box from
// (-1, -1) to (1, 1).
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
    // The radius is compared exactly, without the decimal window used for coordinates.
    return circle != nullptr && tvtShape::isEqual(other) && radius_ == circle->radius_;
}

int tvtCircle::locate(const tvtCoordinate& c) const
{
    const double d = tvDistance2D(point_, c);
    // The edge is tested first, so positions just inside it also count as on it. With radius 5 and
    // 3 decimals, a distance of 5.0005 gives 2, 4.9 gives 1 and 5.002 gives 0.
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
    // The radius goes first because setCenter rebuilds the box and needs both new values.
    radius_ = r;
    setCenter(c);
}

// All refusals come before the first assignment, so a false result leaves the circle unchanged.
bool tvtCircle::setByThreePoints(const tvtCoordinate& p1, const tvtCoordinate& p2, const tvtCoordinate& p3)
{
    if (tvEqualPoints(p1, p2, precision_) || tvEqualPoints(p3, p2, precision_))
        return false;
    tvtCoordinate centre;
    // With equal first and last points, p1 and p2 are the ends of a diameter: (0, 0) and (4, 0)
    // give the centre (2, 0) and radius 2.
    if (tvEqualPoints(p1, p3, precision_)) {
        centre = (p1 + p2) / 2;
    } else {
        // No circle passes through three different points on one line.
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

// The box is derived from centre and radius, so each change to either has to be followed by this
// call.
void tvtCircle::updateBox()
{
    box_ = tvtBoundingBox(tvtCoordinate(point_.x() - radius_, point_.y() - radius_),
                          tvtCoordinate(point_.x() + radius_, point_.y() + radius_));
}

// --- OBR payload ---------------------------------------------------------------------------------

namespace {

constexpr std::uint32_t polygonFixedBytes = 20; // perimeter, area, ring count
// Perimeter, area and radius, 8 bytes each.
constexpr std::uint32_t circlePayloadBytes = 24;

} // namespace

std::uint32_t tvtPolygon::payloadSize(std::uint32_t& parts) const
{
    parts = 1;
    std::uint32_t bytes = polygonFixedBytes;
    // Each ring counts with its whole record, not just its payload, because writePayload writes
    // rings as nested records.
    for (const tvtRing& r : rings_)
        bytes += static_cast<std::uint32_t>(tvfOBRRecord::recordSize(r));
    return bytes;
}

bool tvtPolygon::readPayload(tvuInputStream& in, std::uint32_t, const std::int32_t*, const std::int32_t*,
                             const tvfOBRRecord* record)
{
    // Taken before clear(), which resets the flags that the header has already set on this
    // polygon.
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
    // The rings were appended without being related, so the next addRing starts from an empty pair
    // table and relates what it needs.
    forgetRelations();
    header.restore(*this, valid_);
    return true;
}

// A ring read back from a stored form is appended as it was stored, unchecked: the bytes say what the
// polygon was. A ring that could not be read clears the polygon and leaves its code.
bool tvtPolygon::takeStoredRing(const tvtRing& ring, bool read, int code)
{
    if (read) {
        appendRing(ring);
        return true;
    }
    // clear() sets lastMessage_ to 0, so the code has to be stored after it.
    clear();
    lastMessage_ = code != 0 ? code : tvCodeErrorReadingOBR;
    return false;
}

// Writes in the order readPayload expects. An invalid polygon stores an area of 0, because area()
// gives that.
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
    // Set first, so that a read that fails leaves an empty circle rather than one with its old
    // radius.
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
            // The ring gets the cursor by value and cannot move it, so it is advanced here by the
            // bytes the ring reports.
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
    // The fields are read from left to right and the chain stops at the first failure. A count of
    // 0 is accepted here, while readPayload asks for at least one ring.
    if (!tvIsOBRDimension(dimension) || !readCommonBlock(in, dimension) || !in.getDouble(ignored) ||
        !in.getDouble(ignored) || !in.getInt32(r) || r < 0) {
        lastMessage_ = tvCodeErrorReadingOBR;
        return false;
    }
    // Taken after readCommonBlock, since that call supplies the values to be kept while the rings
    // are appended.
    const tvfOBRHeaderValues header(*this);
    for (std::int32_t i = 0; i < r; ++i) {
        tvtRing ring;
        std::int32_t ringBytes = 0;
        const bool ringRead = ring.readOBRHeader(in.cursor(), static_cast<std::int32_t>(in.remaining()),
                                                 order, dimension, ringBytes);
        // The ring reads through a reader of its own, so this one has to be moved past the ring's
        // bytes.
        in.skip(ringBytes);
        if (!takeStoredRing(ring, ringRead, ringRead ? 0 : tvCodeErrorReadingOBR))
            return false;
    }
    forgetRelations();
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
