#include "tvtPoint.h"

#include "tvPrimitives.h"

tvtPoint::tvtPoint()
{
    type_ = tvTypePoint;
}

tvtPoint::tvtPoint(const tvtCoordinate& c) : tvtPoint()
{
    set(c);
}

tvtPoint::tvtPoint(std::int32_t tag, const tvtCoordinate& c) : tvtPoint(c)
{
    tag_ = tag;
}

std::unique_ptr<tvtShape> tvtPoint::clone() const
{
    return std::make_unique<tvtPoint>(*this);
}

int tvtPoint::locate(const tvtCoordinate& c) const
{
    if (empty_)
        return 0;
    return tvEqualPoints(point_, c, precision_) ? 3 : 0;
}

std::int32_t tvtPoint::obrSize(int dimension) const
{
    return 16 * dimension + 1;
}

void tvtPoint::set(const tvtCoordinate& c)
{
    box_.reset(c);
    point_ = c;
    empty_ = false;
}
