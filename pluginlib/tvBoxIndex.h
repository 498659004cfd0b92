#pragma once
// A box index over numbered items (the rings of a polygon or of a ring set), for finding the items whose
// two-dimensional boxes may meet a given box.
//
// The index never decides anything itself: it names candidates, a few more than needed, and the caller
// tests them exactly. Each box is widened by a margin when it is added, so that boxes lying closer than
// the margin count as meeting; the margin covers the 10^-3 tolerance of the library's box tests.
//
// Boxes are kept in grids of square cells, one grid for each power-of-two cell size, each box in the grid
// whose cells are at least as large as the box, in the cell holding its lower corner: a box then reaches
// into its own cell and the cells right and above of it only. A query looks at the cells near it in every
// grid, or at all the boxes of a grid when that is fewer. Boxes that are not finite, or empty, have no
// usable place: they are named to every query.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tvtCoordinate.h"

class tvBoxIndex {
public:
    // The widening of every box: above the 10^-3 of the box tests, with room for rounding.
    static constexpr double defaultMargin = 2e-3;

    explicit tvBoxIndex(double margin = defaultMargin) : margin_(margin) {}

    void insert(std::uint32_t id, const tvtBoundingBox& box);
    // Takes out the item id added with this box; nothing when it is not there.
    void erase(std::uint32_t id, const tvtBoundingBox& box);
    void clear();
    std::size_t size() const { return size_; }

    // The items whose widened boxes meet box, and those without a usable box, in increasing order of
    // id. A box that is not finite or empty names every item.
    std::vector<std::uint32_t> candidates(const tvtBoundingBox& box) const;

private:
    struct Extent {
        double minX;
        double minY;
        double maxX;
        double maxY;
        bool meets(const Extent& other) const
        {
            return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY && other.minY <= maxY;
        }
    };
    struct Entry {
        std::uint32_t id;
        Extent extent;
    };
    struct Cell {
        std::int64_t x;
        std::int64_t y;
        bool operator==(const Cell& other) const { return x == other.x && y == other.y; }
    };
    struct CellHash {
        std::size_t operator()(const Cell& c) const;
    };
    struct Grid {
        double size = 1.0;
        std::size_t count = 0;
        std::unordered_map<Cell, std::vector<Entry>, CellHash> cells;
    };

    // False when the box has no usable place.
    bool widened(const tvtBoundingBox& box, Extent& out) const;
    static int levelOf(const Extent& e);
    static Cell cellOf(double x, double y, double size);
    void collect(const Grid& grid, const Extent& query, std::vector<std::uint32_t>& out) const;

    double margin_;
    std::unordered_map<int, Grid> grids_;
    std::vector<Entry> unplaced_;
    std::size_t size_ = 0;
};
