#pragma once
// Curves: the abstract tvtCurve, the polyline (tv type 52) and the ring (tv type 64).
//
// A polyline keeps its length, box, reference point and closed state up to date as vertices arrive.
// A valid polyline refuses a vertex that would lie on its last segment (161) or make it cross itself
// (162), and any vertex once closed (163); with acceptInvalid set it takes such a vertex and turns
// invalid instead. Closing a line turns it counter-clockwise, which sets reversed when the order had to
// be turned. A polyline is empty until it has two vertices.
//
// A ring is a polyline that is empty until it closes; once closed it keeps its (never negative) area and
// has its reference point at its area centroid.

#include <cstdint>
#include <vector>

#include "tvSegmentIndex.h"
#include "tvtShape.h"

class tvtPoint;
class tvtRing;

class tvtCurve : public tvtShape {
public:
    tvtCurve() = default;
    tvtCurve(const tvtCurve& other) = default;
    tvtCurve(tvtCurve&& other) noexcept = default;

    virtual double length() const = 0;
    virtual tvtCoordinate startPoint() const = 0;
    virtual tvtCoordinate endPoint() const = 0;
    virtual bool isClosed() const = 0;
    // Set when the vertex order was turned to make the curve counter-clockwise.
    virtual bool isReversed() const { return reversed_; }
    virtual tvtCoordinate midPoint() const = 0;
    virtual tvtCoordinate startDirection() const = 0;
    // Points back into the curve.
    virtual tvtCoordinate endDirection() const = 0;
    virtual std::uint32_t numPoints() const = 0;

protected:
    tvtCurve& assignCurve(const tvtCurve& other);

    bool reversed_ = false;
};

class tvtPolyline : public tvtCurve {
public:
    explicit tvtPolyline(std::int32_t tag = 0);
    // A copy starts its own segment index when it needs one, as after assign.
    tvtPolyline(const tvtPolyline& other);
    tvtPolyline(tvtPolyline&& other) noexcept = default;
    // The ring's vertices as a line string: type 52, reference point and empty flag as a polyline keeps
    // them (a plain copy would keep the ring's type 64).
    tvtPolyline(const tvtRing& ring);
    tvtPolyline& operator=(const tvtPolyline& other) { return assign(other); }
    tvtPolyline& assign(const tvtPolyline& other);

    // Back to a new line (no vertices, an empty box); tag, precision and spatial reference stay.
    void clear() override;
    std::unique_ptr<tvtShape> clone() const override;
    bool isEqual(const tvtShape& other) const override;
    // 0 not on the line, 2 on a segment, 3 on a vertex.
    int locate(const tvtCoordinate& c) const override;

    double length() const override { return length_; }
    tvtCoordinate startPoint() const override { return vertex(0); }
    tvtCoordinate endPoint() const override;
    bool isClosed() const override { return closed_; }
    tvtCoordinate midPoint() const override;
    tvtCoordinate startDirection() const override;
    tvtCoordinate endDirection() const override;
    std::uint32_t numPoints() const override { return static_cast<std::uint32_t>(vertices_.size()); }

    // Recomputes length, box, reference point and the closed state from the vertices.
    virtual void update();
    // Adds other's vertices at the end, in their order or backwards; a shared end vertex is taken once.
    // On failure the line is left exactly as it was, and lastMessage tells why.
    virtual bool append(const tvtPolyline& other, bool forward);
    virtual bool addPoint(const tvtPoint& point);
    // A vertex equal to the last one is dropped (true, nothing changes).
    virtual bool addVertex(const tvtCoordinate& c);
    virtual int locatePoint(const tvtPoint& point) const;

    // Vertex i, or a shared empty coordinate (0, 0) when i is not below the vertex count.
    const tvtCoordinate& vertex(std::uint32_t i) const
    {
        return i < vertices_.size() ? vertices_[i] : emptyCoordinate();
    }
    std::vector<tvtCoordinate> vertices() const { return vertices_; }
    // Inserts c after vertex i when it lies on the segment i..i+1; length, box and reference point are
    // left to update().
    bool insertVertexOnSegment(std::uint32_t i, const tvtCoordinate& c);

    // OBR payload: the length, a second double (0; a ring's area), the vertex count and the vertices. A
    // stored line is taken back as it was written, without the checks and re-ordering of addVertex.
    std::uint32_t payloadSize(std::uint32_t& parts) const override;
    bool readPayload(tvuInputStream& in, std::uint32_t parts, const std::int32_t* types,
                     const std::int32_t* offsets, const tvfOBRRecord* record = nullptr) override;
    bool writePayload(tvuOutputStream& out, std::int64_t start) const override;

    // In-memory block: the common block, the length, a second double (0; a ring's area), the vertex
    // count and the vertices. Read back, closed follows from the first and last vertex.
    std::int32_t obrSize(int dimension) const override;
    bool writeOBRHeader(unsigned char* address, int order, int dimension,
                        std::int32_t& written) const override;
    bool readOBRHeader(const unsigned char* address, std::int32_t length, int order, int dimension,
                       std::int32_t& read) override;

protected:
    // The in-memory block with its second double, which only a ring keeps.
    bool writeLineBlock(unsigned char* address, int order, int dimension, std::int32_t& written,
                        double second) const;
    bool readLineBlock(const unsigned char* address, std::int32_t length, int order, int dimension,
                       std::int32_t& read, double& second);

    // Turns a closed line counter-clockwise; returns its area (0 for an open line).
    double makeCounterClockwise();
    // Two-dimensional box containment for a query without z, three-dimensional otherwise.
    bool boxHolds(const tvtCoordinate& c) const;
    // Length, box and reference point from the vertices (at least one); clears empty.
    void measureVertices();
    // More than one vertex, the last equal to the first (3 decimals).
    bool endsWhereItStarts() const;
    // The payload with its second double, which only a ring keeps.
    bool readLinePayload(tvuInputStream& in, double& second);
    bool writeLinePayload(tvuOutputStream& out, double second) const;

    std::vector<tvtCoordinate> vertices_;
    double length_ = 0.0;
    bool closed_ = false;

    // The shared, constant (0, 0) that vertex access returns for an index out of range.
    static const tvtCoordinate& emptyCoordinate();

private:
    struct State;
    State saveState() const;
    void restoreState(State&& state);
    bool checkVertex(const tvtCoordinate& c, bool closes);
    bool crossesSegments(const tvtCoordinate& from, const tvtCoordinate& to, std::size_t first,
                         std::size_t last);
    // The vertex list changed other than by a vertex added at its end.
    void verticesReplaced() { segmentIndex_.reset(); }

    // The segments that the self-crossing check has seen, so that it only tests those near a new one.
    tvSegmentIndex segmentIndex_;
};

class tvtRing : public tvtPolyline {
public:
    explicit tvtRing(std::int32_t tag = 0);
    tvtRing(const tvtRing& other);
    tvtRing(tvtRing&& other) noexcept = default;
    // A closed line is turned counter-clockwise, with its area and centroid; an open one gives an empty
    // ring that keeps the vertices.
    explicit tvtRing(const tvtPolyline& line);
    tvtRing& operator=(const tvtRing& other) { return assign(other); }
    tvtRing& assign(const tvtRing& other);
    tvtRing& assign(const tvtPolyline& line);

    void clear() override;
    std::unique_ptr<tvtShape> clone() const override;
    bool isEqual(const tvtShape& other) const override;
    // 0 outside, 1 inside, 2 on an edge, 3 on a vertex (half-open crossing rule).
    int locate(const tvtCoordinate& c) const override;

    void update() override;
    bool append(const tvtPolyline& other, bool forward) override;
    bool addVertex(const tvtCoordinate& c) override;
    bool readPayload(tvuInputStream& in, std::uint32_t parts, const std::int32_t* types,
                     const std::int32_t* offsets, const tvfOBRRecord* record = nullptr) override;
    bool writePayload(tvuOutputStream& out, std::int64_t start) const override;
    // Read back, a ring is closed and not empty only when its first vertex equals its last.
    bool writeOBRHeader(unsigned char* address, int order, int dimension,
                        std::int32_t& written) const override;
    bool readOBRHeader(const unsigned char* address, std::int32_t length, int order, int dimension,
                       std::int32_t& read) override;

    double area() const { return area_; }

protected:
    // After a successful addition: a closed ring takes its area and centroid, an open one is empty.
    void closingStep();
    void updateCentroid();

    double area_ = 0.0;
};
