#pragma once
// Polygons whose holes lie on a lattice: small squares, diamonds, triangles and bars with corners on
// whole numbers inside the square (0, 0)-(12, 12), so that they touch one another and the outer ring at
// corners and along edges exactly, nest and cross. Each sequence of holes, offered to a polygon in
// order, gives a string of the answers ('1' taken, '0' refused, 'x' taken by a lenient polygon that
// turned invalid with it), with 'u' and 'c' where the polygon was updated or copied on the way.

#include <random>
#include <string>
#include <vector>

#include "tvtPolygon.h"

namespace lattice {

using Corners = std::vector<tvtCoordinate>;

inline tvtRing ringOf(const Corners& corners, const tvtCoordinate& offset)
{
    tvtRing r;
    for (std::size_t i = 0; i <= corners.size(); ++i)
        r.addVertex(corners[i % corners.size()] + offset);
    return r;
}

// Anywhere, any kind; or, in a touching lattice, mostly diamonds on even places, which touch their
// neighbours and the outer ring in single corners and close chains round the squares between them.
inline Corners randomHole(std::mt19937& random, bool touching)
{
    std::uniform_int_distribution<int> kind(0, 4);
    std::uniform_int_distribution<int> place(0, 10);
    const auto c = [](double a, double b) { return tvtCoordinate(a, b); };
    if (touching && kind(random) != 0) {
        const double x = 2 * (place(random) / 2);
        const double y = 2 * (place(random) / 2);
        return {c(x + 1, y), c(x + 2, y + 1), c(x + 1, y + 2), c(x, y + 1)};
    }
    const double x = place(random);
    const double y = place(random);
    switch (kind(random)) {
    case 0:
        return {c(x, y), c(x + 1, y), c(x + 1, y + 1), c(x, y + 1)};
    case 1:
        return {c(x, y), c(x + 2, y), c(x + 2, y + 2), c(x, y + 2)};
    case 2:
        return {c(x + 1, y), c(x + 2, y + 1), c(x + 1, y + 2), c(x, y + 1)};
    case 3:
        return {c(x, y), c(x + 2, y), c(x + 1, y + 2)};
    default:
        return {c(x, y), c(x + 1, y), c(x + 1, y + 2), c(x, y + 2)};
    }
}

// Configuration `seed`: strict or lenient, at the origin or far from it, in a touching lattice or not,
// with an update and a copy on the way.
inline std::string answers(unsigned seed, int holes = 24)
{
    std::mt19937 random(seed);
    const tvtCoordinate offset = seed % 3 == 0 ? tvtCoordinate(2600000, 1200000) : tvtCoordinate(0, 0);
    tvtPolygon polygon;
    polygon.setStrict(seed % 2 == 0);
    std::string said;
    said += polygon.addRing(ringOf({{0, 0}, {12, 0}, {12, 12}, {0, 12}}, offset)) ? '1' : '0';
    for (int i = 0; i < holes; ++i) {
        if (i == holes / 3) {
            polygon.update();
            said += 'u';
        }
        if (i == 2 * holes / 3) {
            const tvtPolygon copy(polygon);
            polygon = copy;
            said += 'c';
        }
        const bool wasValid = polygon.isValid();
        const bool taken = polygon.addRing(ringOf(randomHole(random, seed % 4 >= 2), offset));
        said += !taken ? '0' : wasValid && !polygon.isValid() ? 'x' : '1';
    }
    return said;
}

} // namespace lattice
