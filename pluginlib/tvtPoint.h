#pragma once
// The shape of one position (tv type 32). The position is the reference coordinate and the box is the
// box of that one coordinate; a point is empty until a coordinate is set.

#include "tvtShape.h"

class tvtPoint : public tvtShape {
public:
    tvtPoint();
    explicit tvtPoint(const tvtCoordinate& c);
    tvtPoint(std::int32_t tag, const tvtCoordinate& c);
    tvtPoint(const tvtPoint& other) = default;
    tvtPoint& operator=(const tvtPoint& other)
    {
        assign(other);
        return *this;
    }

    std::unique_ptr<tvtShape> clone() const override;
    // 3 when c equals the point at the shape's precision, else 0.
    int locate(const tvtCoordinate& c) const override;
    // The coordinate twice and the precision byte; read back, the second coordinate counts.
    std::int32_t obrSize(int dimension) const override;
    bool writeOBRHeader(unsigned char* address, int order, int dimension,
                        std::int32_t& written) const override;
    bool readOBRHeader(const unsigned char* address, std::int32_t length, int order, int dimension,
                       std::int32_t& read) override;

    void set(const tvtCoordinate& c);
    void set(double x, double y) { set(tvtCoordinate(x, y)); }
    void set(double x, double y, double z) { set(tvtCoordinate(x, y, z)); }
    const tvtCoordinate& coordinate() const { return point_; }
};
