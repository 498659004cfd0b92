#pragma once
// Coordinates, bounding boxes and the number tests to n decimals that every geometric comparison of the
// library goes through.
//
// A test to n decimals is a window of one unit of the n-th decimal around the scaled values
// (|a·10^n − b·10^n| < 1), not a rounding. Coordinate and box equality use 3 decimals.

#include <cstdint>

#include "tvtString.h"

// Number tests to n decimals (n may be negative: n = -1 compares to tens).
// 10 to the power n, the same value as std::pow(10.0, n), from a table for -256 <= n <= 256. In line:
// the comparisons run for every vertex of every shape.
namespace tvDetail {
// 10^n at [n + 256] for -256 <= n <= 256, made on the first call.
const double* powersOfTen();
double powerOfTenOutside(int n);
} // namespace tvDetail
inline double tvPowerOfTen(int n)
{
    static const double* const table = tvDetail::powersOfTen();
    return n >= -256 && n <= 256 ? table[n + 256] : tvDetail::powerOfTenOutside(n);
}
// The test to n decimals with p = tvPowerOfTen(n) taken once, for code that tests many pairs.
inline bool tvIsEqualScaled(double a, double b, double p)
{
    const double d = a * p - b * p;
    return d < 1.0 && d > -1.0;
}
inline bool tvIsEqual(double a, double b, std::int8_t n)
{
    return tvIsEqualScaled(a, b, tvPowerOfTen(n));
}
bool tvDiffers(double a, double b, std::int8_t n);
bool tvIsLess(double a, double b, std::int8_t n);
bool tvIsGreater(double a, double b, std::int8_t n);
bool tvIsLessOrEqual(double a, double b, std::int8_t n);
bool tvIsGreaterOrEqual(double a, double b, std::int8_t n);

// A position in two or three dimensions. Invariant: a coordinate without z keeps z at 0.
class tvtCoordinate {
public:
    tvtCoordinate() = default;
    tvtCoordinate(double x, double y) : x_(x), y_(y) {}
    tvtCoordinate(double x, double y, double z) : x_(x), y_(y), z_(z), hasZ_(true) {}

    double x() const { return x_; }
    double y() const { return y_; }
    double z() const { return z_; }
    void setX(double v) { x_ = v; }
    void setY(double v) { y_ = v; }
    // Makes the coordinate three-dimensional.
    void setZ(double v)
    {
        z_ = v;
        hasZ_ = true;
    }
    void makeThreeDimensional() { hasZ_ = true; }
    void clearZ()
    {
        z_ = 0.0;
        hasZ_ = false;
    }
    bool hasZ() const { return hasZ_; }
    bool isTwoDimensional() const { return !hasZ_; }

    tvtCoordinate& assign(const tvtCoordinate& other) { return *this = other; }
    // z counts only when both sides have it, so (1, 2) equals (1, 2, 5).
    bool isEqual(const tvtCoordinate& other) const;
    bool operator==(const tvtCoordinate& other) const { return isEqual(other); }
    bool operator!=(const tvtCoordinate& other) const { return !isEqual(other); }

    // Two-dimensional only when neither operand has z; a missing z counts as 0.
    tvtCoordinate operator+(const tvtCoordinate& other) const
    {
        if (!hasZ_ && !other.hasZ_)
            return tvtCoordinate(x_ + other.x_, y_ + other.y_);
        return tvtCoordinate(x_ + other.x_, y_ + other.y_, z_ + other.z_);
    }
    tvtCoordinate operator-(const tvtCoordinate& other) const
    {
        if (!hasZ_ && !other.hasZ_)
            return tvtCoordinate(x_ - other.x_, y_ - other.y_);
        return tvtCoordinate(x_ - other.x_, y_ - other.y_, z_ - other.z_);
    }
    // Keep this coordinate's dimensionality; dividing by zero gives the zero coordinate.
    tvtCoordinate operator*(int factor) const { return operator*(static_cast<double>(factor)); }
    tvtCoordinate operator*(double factor) const;
    tvtCoordinate operator/(int divisor) const { return operator/(static_cast<double>(divisor)); }
    tvtCoordinate operator/(double divisor) const
    {
        if (divisor == 0.0)
            return hasZ_ ? tvtCoordinate(0.0, 0.0, 0.0) : tvtCoordinate();
        if (hasZ_)
            return tvtCoordinate(x_ / divisor, y_ / divisor, z_ / divisor);
        return tvtCoordinate(x_ / divisor, y_ / divisor);
    }
    // When either side has z, z is added too and this coordinate becomes three-dimensional.
    tvtCoordinate& operator+=(const tvtCoordinate& other);
    tvtCoordinate& operator-=(const tvtCoordinate& other);
    // Scale x, y and z whatever hasZ says; /= 0 zeroes all three and keeps hasZ.
    tvtCoordinate& operator*=(int factor) { return operator*=(static_cast<double>(factor)); }
    tvtCoordinate& operator*=(double factor);
    tvtCoordinate& operator/=(int divisor) { return operator/=(static_cast<double>(divisor)); }
    tvtCoordinate& operator/=(double divisor);
    // Always three-dimensional.
    tvtCoordinate operator-() const { return tvtCoordinate(-x_, -y_, -z_); }
    tvtCoordinate operator+() const { return *this; }

private:
    double x_ = 0.0;
    double y_ = 0.0;
    double z_ = 0.0;
    bool hasZ_ = false;
};

namespace tvDetail {
// The smaller is the second when it is less than or equal to the first.
inline double smallerOf(double first, double second)
{
    return second <= first ? second : first;
}

inline double largerOf(double first, double second)
{
    return second < first ? first : second;
}
} // namespace tvDetail

// Point equality to n decimals (x and y, and z when both have it) with p = tvPowerOfTen(n) taken once.
inline bool tvEqualPointsScaled(const tvtCoordinate& a, const tvtCoordinate& b, double p)
{
    if (!tvIsEqualScaled(a.x(), b.x(), p) || !tvIsEqualScaled(a.y(), b.y(), p))
        return false;
    return !(a.hasZ() && b.hasZ()) || tvIsEqualScaled(a.z(), b.z(), p);
}

// Axis-aligned extent. The box is three-dimensional when its lower corner has z; both corners agree in
// this. The corners of an empty box mean nothing: extending by an empty box changes nothing, and
// resetting to an empty box leaves the box empty, so stale corners never stretch an extent.
class tvtBoundingBox {
public:
    tvtBoundingBox() = default;
    tvtBoundingBox(const tvtCoordinate& a, const tvtCoordinate& b);
    // Each pair in either order; a z pair of two exact zeros gives a two-dimensional box.
    tvtBoundingBox(double x1, double x2, double y1, double y2, double z1, double z2);

    void extend(const tvtCoordinate& c);
    void extend(const tvtBoundingBox& other);
    void extend(double x, double y) { extend(tvtCoordinate(x, y)); }
    void extend(double x, double y, double z) { extend(tvtCoordinate(x, y, z)); }
    void reset(const tvtCoordinate& c);
    void reset(double x, double y) { reset(tvtCoordinate(x, y)); }
    // The box of one two-dimensional point, under the name the database plug-in uses.
    void resetXY(double x, double y) { reset(x, y); }
    void reset(double x, double y, double z) { reset(tvtCoordinate(x, y, z)); }
    void reset(const tvtCoordinate& a, const tvtCoordinate& b);
    void reset(const tvtBoundingBox& other);

    bool isEmpty() const { return !isSet_; }
    tvtCoordinate min() const { return min_; }
    tvtCoordinate max() const { return max_; }
    double minX() const { return min_.x(); }
    double minY() const { return min_.y(); }
    double minZ() const { return min_.z(); }
    double maxX() const { return max_.x(); }
    double maxY() const { return max_.y(); }
    double maxZ() const { return max_.z(); }
    bool hasZ() const { return min_.hasZ(); }

    double width() const { return max_.x() - min_.x(); }
    double height() const { return max_.y() - min_.y(); }
    double depth() const { return max_.z() - min_.z(); }
    double area() const { return width() * height(); }
    double volume() const { return width() * height() * depth(); }

    // The three-dimensional tests read z from both sides whatever hasZ says (a 2D side carries z 0).
    bool contains(const tvtCoordinate& c, std::int8_t n) const;
    bool contains2D(const tvtCoordinate& c, std::int8_t n) const;
    bool contains(const tvtBoundingBox& other, std::int8_t n) const;
    bool contains2D(const tvtBoundingBox& other, std::int8_t n) const;
    // Touching boxes overlap.
    bool overlaps(const tvtBoundingBox& other, std::int8_t n) const;
    bool overlaps2D(const tvtBoundingBox& other, std::int8_t n) const;

    tvtBoundingBox& assign(const tvtBoundingBox& other) { return *this = other; }
    bool operator==(const tvtBoundingBox& other) const;
    bool operator!=(const tvtBoundingBox& other) const { return !(*this == other); }
    bool isEqual2D(const tvtBoundingBox& other) const;
    // "EMPTY", or the two corners as a MULTIPOINT text with six decimals.
    tvtString toText() const;

private:
    tvtCoordinate min_;
    tvtCoordinate max_;
    bool isSet_ = false;
};

// In line: every vertex of a growing line extends its box.
inline void tvtBoundingBox::extend(const tvtCoordinate& c)
{
    if (!isSet_) {
        min_ = tvtCoordinate(c.x(), c.y());
        max_ = min_;
        if (c.hasZ()) {
            min_.setZ(c.z());
            max_.setZ(c.z());
        }
        isSet_ = true;
        return;
    }
    min_.setX(tvDetail::smallerOf(min_.x(), c.x()));
    min_.setY(tvDetail::smallerOf(min_.y(), c.y()));
    max_.setX(tvDetail::largerOf(max_.x(), c.x()));
    max_.setY(tvDetail::largerOf(max_.y(), c.y()));
    if (!c.hasZ())
        return;
    if (min_.hasZ()) {
        min_.setZ(tvDetail::smallerOf(min_.z(), c.z()));
        max_.setZ(tvDetail::largerOf(max_.z(), c.z()));
    } else {
        // The earlier extent gives no z, so the new one alone spans it.
        min_.setZ(c.z());
        max_.setZ(c.z());
    }
}
