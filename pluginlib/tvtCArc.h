#pragma once
// A circular arc through three points (tv type 56): start, a middle point on the arc, and end. The
// centre is the reference coordinate. A counter-clockwise arc has a positive sweep, a clockwise one a
// negative sweep; start equal to end makes a full circle, its middle point opposite the start. Points
// the arc makes itself are two-dimensional.

#include "tvtPolyline.h"

class tvtCArc : public tvtCurve {
public:
    explicit tvtCArc(std::int32_t tag = 0);
    // Stays empty when the points do not define an arc.
    tvtCArc(const tvtCoordinate& start, const tvtCoordinate& middle, const tvtCoordinate& end);
    tvtCArc(const tvtCArc& other) = default;
    tvtCArc& operator=(const tvtCArc& other) { return assign(other); }
    tvtCArc& assign(const tvtCArc& other);

    // Points are kept.
    void clear() override;
    std::unique_ptr<tvtShape> clone() const override;
    bool isEqual(const tvtShape& other) const override;
    // 0 not on the arc, 2 on the arc, 3 at an end point.
    int locate(const tvtCoordinate& c) const override;

    double length() const override { return length_; }
    tvtCoordinate startPoint() const override { return start_; }
    tvtCoordinate endPoint() const override { return end_; }
    bool isClosed() const override { return fullCircle_; }
    tvtCoordinate midPoint() const override { return middle_; }
    // Tangent at the start in the direction of travel, as long as the radius.
    tvtCoordinate startDirection() const override;
    // Tangent at the end pointing back into the arc.
    tvtCoordinate endDirection() const override;
    std::uint32_t numPoints() const override { return 3; }

    // False (nothing changed) when middle equals start or end, or when the three points lie on one line:
    // the middle point lies closer to the chord than half a unit of the precision's last decimal, as
    // close as the coordinates' own rounding may have moved it (whatever the size of the arc).
    bool set(const tvtCoordinate& start, const tvtCoordinate& middle, const tvtCoordinate& end);
    // False (nothing changed) unless radius > 0 and |sweep| <= 2 pi.
    bool setByAnglesRadians(const tvtCoordinate& center, double radius, double startAngle, double sweep);
    // Angles in degrees.
    bool setByAngles(const tvtCoordinate& center, double radius, double startAngle, double sweepAngle);

    const tvtCoordinate& middle() const { return middle_; }
    const tvtCoordinate& center() const { return point_; }
    double radius() const;
    // Counter-clockwise from +x, in [0, 2 pi).
    double startAngleRadians() const;
    double startAngle() const;
    // Signed: positive counter-clockwise, negative clockwise; 2 pi for a full circle.
    double sweepRadians() const;
    double sweepAngle() const;
    int locatePoint(const tvtPoint& point) const;
    // How far the middle point lies from the line through start and end (from start when they coincide).
    static double middleOffChord(const tvtCoordinate& start, const tvtCoordinate& middle, const tvtCoordinate& end);

    // OBR payload: the length, a double written as 0, then start, middle and end as x and y only. Read
    // back, the arc is set again from its three points and keeps the centre its record gave.
    std::uint32_t payloadSize(std::uint32_t& parts) const override;
    bool readPayload(tvuInputStream& in, std::uint32_t parts, const std::int32_t* types,
                     const std::int32_t* offsets, const tvfOBRRecord* record = nullptr) override;
    bool writePayload(tvuOutputStream& out, std::int64_t start) const override;

private:
    // The box of the arc with its sweep and radius.
    void updateBox(double sweep, double r);
    bool liesInSweep(const tvtCoordinate& c) const;

    tvtCoordinate start_;
    tvtCoordinate middle_;
    tvtCoordinate end_;
    bool fullCircle_ = false;
    double length_ = 0.0;
};
