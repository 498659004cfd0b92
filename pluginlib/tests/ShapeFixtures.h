#pragma once
// Small shapes the feature, record and text tests build again and again.

#include <cstdint>
#include <initializer_list>

#include "tvcComplex.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"
#include "tvtPolyline.h"

namespace fixtures {

inline tvtPolyline line(std::initializer_list<tvtCoordinate> vertices, std::int8_t precision = 3)
{
    tvtPolyline l;
    l.setPrecision(precision);
    for (const tvtCoordinate& v : vertices)
        l.addVertex(v);
    return l;
}

// Counter-clockwise from its lower left corner.
inline tvtRing square(double x0, double y0, double size)
{
    tvtRing r;
    for (const tvtCoordinate& v : {tvtCoordinate(x0, y0), tvtCoordinate(x0 + size, y0),
                                   tvtCoordinate(x0 + size, y0 + size), tvtCoordinate(x0, y0 + size),
                                   tvtCoordinate(x0, y0)})
        r.addVertex(v);
    return r;
}

// (0, 0)-(10, 10) with the hole (2, 2)-(4, 4): area 96, perimeter 48.
inline tvtPolygon squareWithHole()
{
    tvtPolygon p;
    p.addRing(square(0, 0, 10));
    p.addRing(square(2, 2, 2));
    return p;
}

// Complexes inside complexes, depth of them, the innermost holding the point (1, 2).
inline tvcComplex nestedComplex(int depth)
{
    tvcComplex inner;
    inner.add(tvtPoint(tvtCoordinate(1, 2)));
    for (int i = 1; i < depth; ++i) {
        tvcComplex outer;
        outer.add(inner);
        inner = outer;
    }
    return inner;
}

} // namespace fixtures
