/*
 * Supplies what the typed collections add to their shared template: cloning, the checks on new or
 * replacing members, and a factory by type number. A new point or ring is tested through an index
 * over the members, while polygons are tested one by one, and only on replacement. The indexes are
 * brought up to date when a check asks for them, so changing the list costs no index work by
 * itself. They hold member positions, not copies.
 */
#include "tvcCollection.h"

#include <algorithm>
#include <cmath>

#include "tvRelate.h"
#include "tvvkxConsole.h"

std::unique_ptr<tvtShape> tvcPoint::clone() const
{
    return std::make_unique<tvcPoint>(*this);
}

std::size_t tvcPoint::CellHash::operator()(const Cell& c) const
{
    // Unsigned arithmetic lets negative cell numbers wrap in the products, where signed overflow
    // would be undefined.
    const auto x = static_cast<std::uint64_t>(c.x);
    const auto y = static_cast<std::uint64_t>(c.y);
    const auto tag = static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.tag));
    return static_cast<std::size_t>((x * 0x9E3779B97F4A7C15ULL) ^ (y * 0xC2B2AE3D27D4EB4FULL) ^ (tag << 17));
}

// The scaled value as the equality computes it. Numbers too large for a cell number, and those that are
// no number at all, share the outermost cells: they are compared whole there.
tvcPoint::Cell tvcPoint::cellOf(const tvtPoint& point)
{
    // Stopping at 2^62 keeps the neighbour search's steps of one up or down within 64 bits.
    constexpr double outermost = 4611686018427387904.0; // 2^62
    const double scale = tvPowerOfTen(3);
    const auto cell = [&](double v) {
        const double scaled = std::floor(v * scale);
        // Written as a negated comparison so that NaN, which fails every comparison, also ends
        // here instead of reaching the cast.
        if (!(scaled >= -outermost))
            return static_cast<std::int64_t>(-outermost);
        return static_cast<std::int64_t>(std::min(scaled, outermost));
    };
    return Cell{point.tag(), cell(point.point().x()), cell(point.point().y())};
}

void tvcPoint::catchUp() const
{
    // A point added at the end is just appended to its cell. A removal or replacement can make
    // stored positions or cells wrong, so the map is then rebuilt.
    followMembers(
        indexed_, [this] { byCell_.clear(); },
        [this](std::size_t i) { byCell_[cellOf(members_[i])].push_back(static_cast<std::uint32_t>(i)); });
}

bool tvcPoint::refusesNew(const tvtPoint& point) const
{
    catchUp();
    const Cell centre = cellOf(point);
    // Equal points may straddle a cell border: 1.9996 falls in cell 1999 and 2.0001 in cell 2000.
    // Hence the nine cells are searched, and operator == decides.
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            const auto found = byCell_.find(Cell{centre.tag, centre.x + dx, centre.y + dy});
            if (found == byCell_.end())
                continue;
            for (const std::uint32_t m : found->second)
                if (members_[m] == point)
                    return true;
        }
    }
    return false;
}

std::unique_ptr<tvtShape> tvcPolyline::clone() const
{
    return std::make_unique<tvcPolyline>(*this);
}

std::unique_ptr<tvtShape> tvcRing::clone() const
{
    return std::make_unique<tvcRing>(*this);
}

void tvcRing::catchUp() const
{
    followMembers(
        indexed_, [this] { boxes_.clear(); },
        [this](std::size_t i) { boxes_.insert(static_cast<std::uint32_t>(i), members_[i].boundingBox()); });
}

// The relation finds no overlap for rings whose boxes lie apart, so only the members near the ring are
// related to it.
bool tvcRing::refusesNew(const tvtRing& ring) const
{
    catchUp();
    // catchUp must come first, since the candidates are positions used directly in members_.
    for (const std::uint32_t m : boxes_.candidates(ring.boundingBox())) {
        tvRelateState state;
        if ((tvRelate(state, ring, members_[m]) & tvRelationOverlap) != 0)
            return true;
    }
    return false;
}

std::unique_ptr<tvtShape> tvcPolygon::clone() const
{
    return std::make_unique<tvcPolygon>(*this);
}

void tvcPolygon::reportEmptyRefused() const
{
    tvConsoleLine("error");
}

bool tvcPolygon::mayReplace(std::uint32_t n, const tvtPolygon& polygon) const
{
    // An empty polygon is refused before any relation is computed. Member n is left out below
    // because it is about to go, so overlapping it is no obstacle.
    if (polygon.isEmpty())
        return false;
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (i == n)
            continue;
        tvRelateState state;
        if ((tvRelatePolygons(state, polygon, members_[i]) & tvRelationOverlap) != 0)
            return false;
    }
    return true;
}

std::unique_ptr<tvtShape> tvCreateCollection(std::int32_t type)
{
    switch (type) {
    case tvTypePointCollection:
        return std::make_unique<tvcPoint>();
    case tvTypeLineStringCollection:
        return std::make_unique<tvcPolyline>();
    case tvTypeRingSet:
        return std::make_unique<tvcRing>();
    case tvTypePolygonCollection:
        return std::make_unique<tvcPolygon>();
    default:
        return nullptr;
    }
}
