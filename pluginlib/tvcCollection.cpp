#include "tvcCollection.h"

#include <cstdio>

#include "tvRelate.h"

std::unique_ptr<tvtShape> tvcPoint::clone() const
{
    return std::make_unique<tvcPoint>(*this);
}

bool tvcPoint::refusesNew(const tvtPoint& point) const
{
    for (const tvtPoint& m : members_)
        if (m == point)
            return true;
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

bool tvcRing::refusesNew(const tvtRing& ring) const
{
    for (const tvtRing& m : members_) {
        tvRelateState state;
        if ((tvRelate(state, ring, m) & tvRelationOverlap) != 0)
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
    std::puts("error");
}

bool tvcPolygon::mayReplace(std::uint32_t n, const tvtPolygon& polygon) const
{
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
