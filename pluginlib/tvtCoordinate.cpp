/*
 * Compares doubles at a number of decimals and builds coordinate arithmetic and bounding boxes on
 * those comparisons. Each ordering test asks tvIsEqual first, so rounding noise at a border never
 * decides a result. A box carries a set flag beside its corners: the resets drop it and refill the
 * box through extend, and the containment and overlap tests answer false while it is off. The 3D
 * tests run the 2D ones first and then add z. Equality of coordinates and boxes uses a fixed
 * number of decimals, while containment and overlap take theirs from the caller.
 */
#include "tvtCoordinate.h"

#include <cmath>

#include "tvNumbers.h"

namespace {

// 10^n for every n from -256 to 256, computed once: the comparisons run for every vertex of every
// shape, and the power function dominated them.
struct PowersOfTen {
    // 10^n sits at index n + 256, so 10^-3 is value[253] and 10^0 is value[256]; an index outside
    // 0 to 512 must not be used.
    double value[513];
    PowersOfTen()
    {
        for (int n = -256; n <= 256; ++n)
            value[n + 256] = std::pow(10.0, n);
    }
};

} // namespace

const double* tvDetail::powersOfTen()
{
    // Built on the first call, which C++ makes thread-safe, so other static initialisers may call
    // this too.
    static const PowersOfTen powers;
    return powers.value;
}

double tvDetail::powerOfTenOutside(int n)
{
    // Far exponents leave the range of double: 10^309 gives infinity and 10^-400 gives 0.
    return std::pow(10.0, n);
}

bool tvDiffers(double a, double b, std::int8_t n)
{
    return !tvIsEqual(a, b, n);
}

bool tvIsLess(double a, double b, std::int8_t n)
{
    // Values equal at n decimals are neither less nor greater, so exactly one of less, equal and
    // greater holds for ordinary numbers.
    return !tvIsEqual(a, b, n) && a < b;
}

bool tvIsGreater(double a, double b, std::int8_t n)
{
    return !tvIsEqual(a, b, n) && a > b;
}

bool tvIsLessOrEqual(double a, double b, std::int8_t n)
{
    return tvIsEqual(a, b, n) || a < b;
}

bool tvIsGreaterOrEqual(double a, double b, std::int8_t n)
{
    return tvIsEqual(a, b, n) || a > b;
}

// ---- tvtCoordinate

namespace {
constexpr std::int8_t coordinateDecimals = 3;
} // namespace

bool tvtCoordinate::isEqual(const tvtCoordinate& other) const
{
    if (!tvIsEqual(x_, other.x_, coordinateDecimals) || !tvIsEqual(y_, other.y_, coordinateDecimals))
        return false;
    // z counts only when both sides have one. Equality is therefore not transitive: (1, 2, 5) and
    // (1, 2, 9) both equal (1, 2) but not each other, which rules it out as a key for sorting or
    // hashing.
    if (hasZ_ && other.hasZ_)
        return tvIsEqual(z_, other.z_, coordinateDecimals);
    return true;
}

tvtCoordinate tvtCoordinate::operator*(double factor) const
{
    if (hasZ_)
        return tvtCoordinate(x_ * factor, y_ * factor, z_ * factor);
    return tvtCoordinate(x_ * factor, y_ * factor);
}

tvtCoordinate& tvtCoordinate::operator+=(const tvtCoordinate& other)
{
    x_ += other.x_;
    y_ += other.y_;
    // One operand with z is enough to make the result three-dimensional.
    if (hasZ_ || other.hasZ_) {
        z_ += other.z_;
        hasZ_ = true;
    }
    return *this;
}

tvtCoordinate& tvtCoordinate::operator-=(const tvtCoordinate& other)
{
    x_ -= other.x_;
    y_ -= other.y_;
    if (hasZ_ || other.hasZ_) {
        z_ -= other.z_;
        hasZ_ = true;
    }
    return *this;
}

tvtCoordinate& tvtCoordinate::operator*=(double factor)
{
    x_ *= factor;
    y_ *= factor;
    z_ *= factor;
    return *this;
}

tvtCoordinate& tvtCoordinate::operator/=(double divisor)
{
    // Dividing by zero yields the origin instead of infinities or NaN; whether the coordinate has
    // z stays as it was.
    if (divisor == 0.0) {
        x_ = y_ = z_ = 0.0;
        return *this;
    }
    x_ /= divisor;
    y_ /= divisor;
    z_ /= divisor;
    return *this;
}

// ---- tvtBoundingBox

tvtBoundingBox::tvtBoundingBox(const tvtCoordinate& a, const tvtCoordinate& b)
{
    // The arguments may be any two opposite corners: (5, 2) and (1, 8) give min (1, 2) and max (5,
    // 8).
    min_ = tvtCoordinate(tvDetail::smallerOf(a.x(), b.x()), tvDetail::smallerOf(a.y(), b.y()));
    max_ = tvtCoordinate(tvDetail::largerOf(a.x(), b.x()), tvDetail::largerOf(a.y(), b.y()));
    if (a.hasZ() || b.hasZ()) {
        min_.setZ(tvDetail::smallerOf(a.z(), b.z()));
        max_.setZ(tvDetail::largerOf(a.z(), b.z()));
    }
    isSet_ = true;
}

tvtBoundingBox::tvtBoundingBox(double x1, double x2, double y1, double y2, double z1, double z2)
{
    min_ = tvtCoordinate(tvDetail::smallerOf(x1, x2), tvDetail::smallerOf(y1, y2));
    max_ = tvtCoordinate(tvDetail::largerOf(x1, x2), tvDetail::largerOf(y1, y2));
    // Two z values of exactly 0 mean no z, so a flat box at height 0 comes out two-dimensional.
    if (z1 != 0.0 || z2 != 0.0) {
        min_.setZ(tvDetail::smallerOf(z1, z2));
        max_.setZ(tvDetail::largerOf(z1, z2));
    }
    isSet_ = true;
}

void tvtBoundingBox::extend(const tvtBoundingBox& other)
{
    if (!other.isSet_)
        return;
    extend(other.min_);
    extend(other.max_);
}

void tvtBoundingBox::reset(const tvtCoordinate& c)
{
    isSet_ = false;
    extend(c);
}

void tvtBoundingBox::reset(const tvtCoordinate& a, const tvtCoordinate& b)
{
    reset(a);
    extend(b);
}

void tvtBoundingBox::reset(const tvtBoundingBox& other)
{
    // extend ignores an unset box, so without this case the old corners would survive.
    if (!other.isSet_) {
        *this = tvtBoundingBox();
        return;
    }
    isSet_ = false;
    extend(other);
}

bool tvtBoundingBox::contains(const tvtCoordinate& c, std::int8_t n) const
{
    return contains2D(c, n) && tvIsGreaterOrEqual(c.z(), min_.z(), n) && tvIsLessOrEqual(c.z(), max_.z(), n);
}

bool tvtBoundingBox::contains2D(const tvtCoordinate& c, std::int8_t n) const
{
    return isSet_ && tvIsGreaterOrEqual(c.x(), min_.x(), n) && tvIsLessOrEqual(c.x(), max_.x(), n) &&
           tvIsGreaterOrEqual(c.y(), min_.y(), n) && tvIsLessOrEqual(c.y(), max_.y(), n);
}

bool tvtBoundingBox::contains(const tvtBoundingBox& other, std::int8_t n) const
{
    return contains2D(other, n) && tvIsGreaterOrEqual(other.min_.z(), min_.z(), n) &&
           tvIsLessOrEqual(other.max_.z(), max_.z(), n);
}

bool tvtBoundingBox::contains2D(const tvtBoundingBox& other, std::int8_t n) const
{
    return isSet_ && other.isSet_ && tvIsGreaterOrEqual(other.min_.x(), min_.x(), n) &&
           tvIsLessOrEqual(other.max_.x(), max_.x(), n) && tvIsGreaterOrEqual(other.min_.y(), min_.y(), n) &&
           tvIsLessOrEqual(other.max_.y(), max_.y(), n);
}

namespace {
bool rangesOverlap(double min1, double max1, double min2, double max2, std::int8_t n)
{
    // Ranges that merely touch overlap: for 0 to 5 and 5 to 9 neither maximum is less than the
    // other minimum. Both ranges must be in ascending order.
    return !tvIsLess(max1, min2, n) && !tvIsLess(max2, min1, n);
}
} // namespace

bool tvtBoundingBox::overlaps(const tvtBoundingBox& other, std::int8_t n) const
{
    return overlaps2D(other, n) && rangesOverlap(min_.z(), max_.z(), other.min_.z(), other.max_.z(), n);
}

bool tvtBoundingBox::overlaps2D(const tvtBoundingBox& other, std::int8_t n) const
{
    return isSet_ && other.isSet_ && rangesOverlap(min_.x(), max_.x(), other.min_.x(), other.max_.x(), n) &&
           rangesOverlap(min_.y(), max_.y(), other.min_.y(), other.max_.y(), n);
}

bool tvtBoundingBox::operator==(const tvtBoundingBox& other) const
{
    // The flags must agree as well, so an unset box never equals a set one, whatever its corners
    // hold.
    return isSet_ == other.isSet_ && min_.isEqual(other.min_) && max_.isEqual(other.max_);
}

bool tvtBoundingBox::isEqual2D(const tvtBoundingBox& other) const
{
    return isSet_ == other.isSet_ && tvIsEqual(min_.x(), other.min_.x(), coordinateDecimals) &&
           tvIsEqual(min_.y(), other.min_.y(), coordinateDecimals) &&
           tvIsEqual(max_.x(), other.max_.x(), coordinateDecimals) &&
           tvIsEqual(max_.y(), other.max_.y(), coordinateDecimals);
}

tvtString tvtBoundingBox::toText() const
{
    if (!isSet_)
        return tvtString("EMPTY");
    // Only the two corners are written, and z is dropped even when the box has it.
    tvtString text("MULTIPOINT ((");
    text += tvFormatDouble(min_.x());
    text += " ";
    text += tvFormatDouble(min_.y());
    text += "), (";
    text += tvFormatDouble(max_.x());
    text += " ";
    text += tvFormatDouble(max_.y());
    text += "))";
    return text;
}
