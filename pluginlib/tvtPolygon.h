#pragma once
// Surfaces: the abstract tvtSurface, the polygon (tv type 80) and the circle (tv type 68).
//
// A polygon is an outer ring followed by holes, held as copies. A valid polygon has no crossing rings,
// no ring outside the outer one or inside a hole, and no chain of touching rings that would cut its
// inside apart: each hole is tested against the other rings when it is added. A refused hole leaves the
// polygon as it was; with acceptInvalid set it is taken and the polygon turns invalid (area 0).

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tvBoxIndex.h"
#include "tvtPolyline.h"

class tvtPoint;

class tvtSurface : public tvtShape {
public:
    tvtSurface() = default;
    tvtSurface(const tvtSurface& other) = default;

    virtual double area() const = 0;
    virtual double perimeter() const = 0;
    virtual tvtCoordinate centroid() const = 0;
    virtual tvtCoordinate labelPoint() const = 0;
};

class tvtPolygon : public tvtSurface {
public:
    explicit tvtPolygon(std::int32_t tag = 0);
    tvtPolygon(const tvtPolygon& other) = default;
    tvtPolygon& operator=(const tvtPolygon& other) { return assign(other); }
    tvtPolygon& assign(const tvtPolygon& other);

    void clear() override;
    std::unique_ptr<tvtShape> clone() const override;
    bool isEqual(const tvtShape& other) const override;
    // 0 outside (or inside a hole), 1 inside, 2 on an edge, 3 on a vertex.
    int locate(const tvtCoordinate& c) const override;

    // 0 when empty or invalid: the outer ring's area less the holes'.
    double area() const override;
    double perimeter() const override;
    tvtCoordinate centroid() const override { return point_; }
    tvtCoordinate labelPoint() const override { return point_; }

    std::uint32_t numRings() const { return static_cast<std::uint32_t>(rings_.size()); }
    // Ring i, or a shared empty ring (lastMessage 52) when there is none.
    const tvtRing& ring(std::uint32_t i) const;
    bool copyRing(std::uint32_t i, tvtRing& out) const;
    // 250 for an empty ring; 160 for an invalid ring on a strict polygon. A hole the hole check refuses
    // sets no code.
    bool addRing(const tvtRing& ring);
    // Room for count rings in all, for a caller that knows how many are coming.
    void reserveRings(std::size_t count);
    // Box from all rings; the touch bookkeeping starts afresh.
    void update();
    int locatePoint(const tvtPoint& point) const;

    // OBR payload: the perimeter, the area, the ring count and each ring as a whole record, outer ring
    // first. Read back, the rings are taken as stored (a ring that cannot be read clears the polygon and
    // leaves its code); perimeter and area follow from them; box, reference coordinate and validity stay
    // those of the record's header.
    std::uint32_t payloadSize(std::uint32_t& parts) const override;
    bool readPayload(tvuInputStream& in, std::uint32_t parts, const std::int32_t* types,
                     const std::int32_t* offsets, const tvfOBRRecord* record = nullptr) override;
    bool writePayload(tvuOutputStream& out, std::int64_t start) const override;

    // In-memory block: the common block, the perimeter, the area, the ring count and each ring's block,
    // outer ring first. Read back, the rings are taken as stored (a ring that cannot be read clears the
    // polygon, code 83); box and reference coordinate stay those of the block.
    std::int32_t obrSize(int dimension) const override;
    bool writeOBRHeader(unsigned char* address, int order, int dimension,
                        std::int32_t& written) const override;
    bool readOBRHeader(const unsigned char* address, std::int32_t length, int order, int dimension,
                       std::int32_t& read) override;

private:
    enum RingState : std::uint8_t { notRelated = 0, related = 1, onPath = 2 };
    static constexpr std::int32_t notYetRelated = -2;
    struct HoleCheck;
    // What relating two rings found: the vertex of each at which the other touches it (-1 when the touch
    // is no vertex of that ring, or when they do not touch), and whether they touch in one point.
    struct RingPair {
        std::int32_t vertexOnLower = notYetRelated; // on the ring with the lower index
        std::int32_t vertexOnHigher = notYetRelated;
        bool touches = false;
    };

    bool takeStoredRing(const tvtRing& ring, bool read, int code);
    void appendRing(const tvtRing& ring);
    void dropLastRing();
    void forgetRelations();
    void forgetPairs();
    bool holeCheckPasses(std::size_t k);
    // The rings ring k may relate to: all of them for the outer ring, else the outer ring and the rings
    // whose boxes come near k's, in increasing order.
    std::vector<std::size_t> ringsNear(std::size_t k) const;
    const RingPair* findPair(std::size_t a, std::size_t b) const;
    void recordPair(std::size_t a, std::size_t b, std::int32_t vertexOnA, std::int32_t vertexOnB,
                    bool touches);
    // The vertex of ring a at which ring b touches it; -1 when they do not touch (rings whose boxes lie
    // apart never do), -2 while they have not been related.
    std::int32_t touchVertex(std::size_t a, std::size_t b) const;

    std::vector<tvtRing> rings_;
    // The pairs of rings related so far, by pairKey. They are related only when a hole check needs it.
    std::unordered_map<std::uint64_t, RingPair> pairs_;
    // touching_[i]: the rings found to touch ring i in one point.
    std::vector<std::vector<std::uint32_t>> touching_;
    // Every ring's box, so that a new ring is related only to the rings near it.
    tvBoxIndex ringBoxes_;
};

// The centre is the reference coordinate; the box is the square around the circle, two-dimensional.
class tvtCircle : public tvtSurface {
public:
    // Centre (0, 0), radius 1, not empty.
    explicit tvtCircle(std::int32_t tag = 0);
    tvtCircle(const tvtCoordinate& center, double radius);
    tvtCircle(const tvtCircle& other) = default;
    tvtCircle& operator=(const tvtCircle& other) { return assign(other); }
    tvtCircle& assign(const tvtCircle& other);

    // Back to centre (0, 0) and radius 1, not empty.
    void clear() override;
    std::unique_ptr<tvtShape> clone() const override;
    bool isEqual(const tvtShape& other) const override;
    // 2 on the circle (shape precision), 1 inside, 0 outside.
    int locate(const tvtCoordinate& c) const override;

    double area() const override;
    double perimeter() const override;
    tvtCoordinate centroid() const override { return point_; }
    tvtCoordinate labelPoint() const override { return point_; }

    // The centre is made two-dimensional.
    void setCenter(const tvtCoordinate& c);
    void setRadius(double r);
    void set(const tvtCoordinate& c, double r);
    // False when the points define no circle; p1 equal to p3 makes p1-p2 a diameter.
    bool setByThreePoints(const tvtCoordinate& p1, const tvtCoordinate& p2, const tvtCoordinate& p3);
    // The west, north and east points of the circle; false for an empty circle.
    bool definingPoints(tvtCoordinate& west, tvtCoordinate& north, tvtCoordinate& east) const;
    const tvtCoordinate& center() const { return point_; }
    double radius() const { return radius_; }

    // OBR payload: the perimeter, the area and the radius; read back, only the radius counts.
    std::uint32_t payloadSize(std::uint32_t& parts) const override;
    bool readPayload(tvuInputStream& in, std::uint32_t parts, const std::int32_t* types,
                     const std::int32_t* offsets, const tvfOBRRecord* record = nullptr) override;
    bool writePayload(tvuOutputStream& out, std::int64_t start) const override;

    // In-memory block: the common block only. Read back, the radius is half the box's width.
    bool readOBRHeader(const unsigned char* address, std::int32_t length, int order, int dimension,
                       std::int32_t& read) override;

private:
    void updateBox();

    double radius_ = 1.0;
};
