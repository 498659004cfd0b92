#pragma once
// The faces of a network of boundary lines, as an INTERLIS AREA table draws them: lines meet only at
// their end points, each face is the ring of lines around it, and a network lying inside a face cuts
// holes into it. Lines that enclose nothing (loose ends) are left out and counted.

#include <cstddef>
#include <vector>

#include "tvBoxIndex.h"
#include "tvtPolygon.h"

class InterlisAreaFaces {
public:
    // The faces of these lines; the previous ones are forgotten.
    void build(const std::vector<tvtPolyline>& lines);

    std::size_t size() const { return faces_.size(); }
    const tvtPolygon& face(std::size_t i) const { return faces_[i]; }
    // The face whose inside, outside its holes, holds c (not on a boundary); size() when there is none.
    std::size_t faceAt(const tvtCoordinate& c) const;
    // Lines with a loose end, and rings that make no valid face.
    std::size_t looseLines() const { return looseLines_; }
    std::size_t invalidFaces() const { return invalidFaces_; }

private:
    std::vector<tvtPolygon> faces_;
    tvBoxIndex index_;
    std::size_t looseLines_ = 0;
    std::size_t invalidFaces_ = 0;
};
