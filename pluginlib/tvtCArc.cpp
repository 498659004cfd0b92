#include "tvtCArc.h"

#include <cmath>

#include "tvPrimitives.h"
#include "tvtPoint.h"
#include "tvuStream.h"

namespace {
constexpr double halfPi = tvPi / 2.0;

// The unit vector at angle k * pi/2, exact rather than through cos and sin.
tvtCoordinate quadrantDirection(long k)
{
    switch (((k % 4) + 4) % 4) {
    case 0:
        return tvtCoordinate(1.0, 0.0);
    case 1:
        return tvtCoordinate(0.0, 1.0);
    case 2:
        return tvtCoordinate(-1.0, 0.0);
    default:
        return tvtCoordinate(0.0, -1.0);
    }
}

tvtCoordinate pointAtAngle(const tvtCoordinate& center, double radius, double angle)
{
    return tvtCoordinate(center.x() + radius * std::cos(angle), center.y() + radius * std::sin(angle));
}
} // namespace

double tvtCArc::middleOffChord(const tvtCoordinate& start, const tvtCoordinate& middle, const tvtCoordinate& end)
{
    const double chord = tvDistance2D(start, end);
    return chord > 0.0 ? std::fabs(tvDetail::crossFrom(start, end, middle)) / chord : tvDistance2D(start, middle);
}

tvtCArc::tvtCArc(std::int32_t tag)
{
    type_ = tvTypeCircularArc;
    tag_ = tag;
}

tvtCArc::tvtCArc(const tvtCoordinate& start, const tvtCoordinate& middle, const tvtCoordinate& end) : tvtCArc()
{
    set(start, middle, end);
}

tvtCArc& tvtCArc::assign(const tvtCArc& other)
{
    if (this == &other)
        return *this;
    tvtShape::assign(other);
    start_ = other.start_;
    middle_ = other.middle_;
    end_ = other.end_;
    fullCircle_ = other.fullCircle_;
    length_ = other.length_;
    return *this;
}

void tvtCArc::clear()
{
    empty_ = true;
    length_ = 0.0;
    fullCircle_ = false;
}

std::unique_ptr<tvtShape> tvtCArc::clone() const
{
    return std::make_unique<tvtCArc>(*this);
}

bool tvtCArc::isEqual(const tvtShape& other) const
{
    const auto* arc = dynamic_cast<const tvtCArc*>(&other);
    return arc != nullptr && tvtShape::isEqual(other) && start_ == arc->start_ && middle_ == arc->middle_ &&
           end_ == arc->end_;
}

int tvtCArc::locate(const tvtCoordinate& c) const
{
    if (empty_)
        return 0;
    if (!tvIsEqual(tvDistance2D(point_, c), radius(), precision_))
        return 0;
    if (tvEqualPoints(c, start_, precision_) || tvEqualPoints(c, end_, precision_))
        return 3;
    return liesInSweep(c) ? 2 : 0;
}

tvtCoordinate tvtCArc::startDirection() const
{
    const double dx = start_.x() - point_.x();
    const double dy = start_.y() - point_.y();
    return sweepRadians() >= 0.0 ? tvtCoordinate(-dy, dx) : tvtCoordinate(dy, -dx);
}

tvtCoordinate tvtCArc::endDirection() const
{
    const double dx = end_.x() - point_.x();
    const double dy = end_.y() - point_.y();
    return sweepRadians() >= 0.0 ? tvtCoordinate(dy, -dx) : tvtCoordinate(-dy, dx);
}

bool tvtCArc::set(const tvtCoordinate& start, const tvtCoordinate& middle, const tvtCoordinate& end)
{
    // Points are told apart by their distance, not axis by axis: a millimetre at three decimals is one
    // whatever the binary rounding of large coordinates makes of it.
    const double apart = 0.5 * tvPowerOfTen(-precision_);
    if (tvDistance2D(middle, start) < apart || tvDistance2D(middle, end) < apart)
        return false;
    const bool full = tvDistance2D(start, end) < apart;
    if (!full && middleOffChord(start, middle, end) < apart)
        return false;
    fullCircle_ = full;
    start_ = start;
    middle_ = middle;
    end_ = full ? start : end;
    // The sweep and the radius once, for the length and the box.
    point_ = full ? (start + middle) / 2 : tvCircumcentre(start, middle, end);
    const double sweep = sweepRadians();
    const double r = radius();
    length_ = full ? 2.0 * tvPi * r : std::fabs(sweep) * r;
    updateBox(sweep, r);
    empty_ = false;
    return true;
}

bool tvtCArc::setByAnglesRadians(const tvtCoordinate& center, double radius, double startAngle, double sweep)
{
    if (!(radius > 0.0) || !(std::fabs(sweep) <= 2.0 * tvPi))
        return false;
    return set(pointAtAngle(center, radius, startAngle), pointAtAngle(center, radius, startAngle + sweep / 2.0),
               pointAtAngle(center, radius, startAngle + sweep));
}

bool tvtCArc::setByAngles(const tvtCoordinate& center, double radius, double startAngle, double sweepAngle)
{
    return setByAnglesRadians(center, radius, startAngle * tvRadiansPerDegree, sweepAngle * tvRadiansPerDegree);
}

double tvtCArc::radius() const
{
    return tvDistance2D(point_, start_);
}

double tvtCArc::startAngleRadians() const
{
    const tvtCoordinate east(point_.x() + 10.0, point_.y());
    return tvOrientedAngle(point_, east, start_);
}

double tvtCArc::startAngle() const
{
    return startAngleRadians() * tvDegreesPerRadian;
}

double tvtCArc::sweepRadians() const
{
    if (fullCircle_)
        return 2.0 * tvPi;
    const double toEnd = tvOrientedAngle(point_, start_, end_);
    const double toMiddle = tvOrientedAngle(point_, start_, middle_);
    if (toMiddle <= toEnd)
        return toEnd;
    // The middle lies on the clockwise way round.
    return tvOrientedAngle(point_, middle_, end_) + toMiddle - 4.0 * tvPi;
}

double tvtCArc::sweepAngle() const
{
    return sweepRadians() * tvDegreesPerRadian;
}

int tvtCArc::locatePoint(const tvtPoint& point) const
{
    return locate(point.coordinate());
}

void tvtCArc::updateBox(double sweep, double r)
{
    box_.reset(start_);
    box_.extend(end_);
    const double from = startAngleRadians();
    const double to = from + sweep;
    const double low = std::min(from, to);
    const double high = std::max(from, to);
    // An arc read from outside bytes can hold NaN or infinite coordinates: its box is its end points.
    if (!std::isfinite(low) || !std::isfinite(high))
        return;
    for (long k = static_cast<long>(std::floor(low / halfPi)); k <= static_cast<long>(std::ceil(high / halfPi));
         ++k) {
        const double angle = static_cast<double>(k) * halfPi;
        if (angle > low && angle < high)
            box_.extend(point_ + quadrantDirection(k) * r);
    }
}

// Whether c, already known to lie on the circle, lies on the swept part of it: its angle from the start
// (counter-clockwise for a positive sweep, clockwise for a negative one) is within the sweep, measured
// as arc length at the shape's precision.
bool tvtCArc::liesInSweep(const tvtCoordinate& c) const
{
    if (fullCircle_)
        return true;
    const double sweep = sweepRadians();
    const double fromStart = sweep >= 0.0 ? tvOrientedAngle(point_, start_, c) : tvOrientedAngle(point_, c, start_);
    const double r = radius();
    return tvIsLessOrEqual(fromStart * r, std::fabs(sweep) * r, precision_);
}

// --- OBR payload ---------------------------------------------------------------------------------

namespace {

constexpr std::uint32_t arcPayloadBytes = 64;

} // namespace

std::uint32_t tvtCArc::payloadSize(std::uint32_t& parts) const
{
    parts = 1;
    return arcPayloadBytes;
}

bool tvtCArc::readPayload(tvuInputStream& in, std::uint32_t, const std::int32_t*, const std::int32_t*,
                          const tvfOBRRecord*)
{
    const tvtCoordinate center = point_;
    clear();
    lastMessage_ = 0;
    in.readDouble(); // the length follows from the points
    in.readDouble();
    tvtCoordinate start;
    tvtCoordinate middle;
    tvtCoordinate end;
    in.readCoordinate(start, 2);
    in.readCoordinate(middle, 2);
    if (!in.readCoordinate(end, 2)) {
        lastMessage_ = in.state();
        return false;
    }
    if (!set(start, middle, end)) {
        lastMessage_ = tvCodeErrorReadingOBR;
        return false;
    }
    // The centre stays the reference coordinate the header gave.
    point_ = center;
    return true;
}

bool tvtCArc::writePayload(tvuOutputStream& out, std::int64_t) const
{
    out.writeDouble(length_);
    out.writeDouble(0.0);
    out.writeCoordinate(start_, 2);
    out.writeCoordinate(middle_, 2);
    out.writeCoordinate(end_, 2);
    return out.state() == tvsGood;
}
