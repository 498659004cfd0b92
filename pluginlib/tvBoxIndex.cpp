/*
 * Files each box under a grid level and a cell worked out from its widened extent, and answers a
 * query by visiting the cells near it. Insertion and removal run through the same widened, levelOf
 * and cellOf, so an item is found again only if erase gets the box that insert got. A query passes
 * over every grid with collect, adds the unplaced items and sorts the ids. Entries are counted
 * twice over: size_ covers the whole index, while the count of a grid tells when that grid can go.
 */
#include "tvBoxIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Cells are at least this fraction of the coordinates' magnitude, so that cell numbers stay small
// integers however far from the origin the boxes lie.
constexpr int finestLevelBelowMagnitude = 40;
// Cell numbers of a query are clamped here; no box is stored this far out in its own grid.
constexpr double farthestCell = 1152921504606846976.0; // 2^60

bool allFinite(double a, double b, double c, double d)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

} // namespace

// The sums are done unsigned, so negative cell numbers wrap in a defined way. Two cells may share
// a hash; the equality of Cell tells them apart.
std::size_t tvBoxIndex::CellHash::operator()(const Cell& c) const
{
    const auto x = static_cast<std::uint64_t>(c.x);
    const auto y = static_cast<std::uint64_t>(c.y);
    return static_cast<std::size_t>((x * 0x9E3779B97F4A7C15ULL) ^ (y + 0x632BE59BD9B4E019ULL + (x << 6)));
}

// The margin grows with the coordinates: at 1e6 the default 0.002 becomes 0.002001. The second
// finiteness test catches a box near the largest double that overflows by being widened.
bool tvBoxIndex::widened(const tvtBoundingBox& box, Extent& out) const
{
    if (box.isEmpty())
        return false;
    const Extent raw{box.minX(), box.minY(), box.maxX(), box.maxY()};
    if (!allFinite(raw.minX, raw.minY, raw.maxX, raw.maxY))
        return false;
    const double magnitude =
        std::max({std::fabs(raw.minX), std::fabs(raw.minY), std::fabs(raw.maxX), std::fabs(raw.maxY)});
    // Rounding in the tests grows with the numbers' size.
    const double m = margin_ + magnitude * 1e-12;
    out = Extent{raw.minX - m, raw.minY - m, raw.maxX + m, raw.maxY + m};
    return allFinite(out.minX, out.minY, out.maxX, out.maxY);
}

// The cell comes out larger than the box: an extent of 10 has ilogb 3, hence level 4 and cells of
// 16; an extent of 8 gives 16 too. The magnitude sets a lower bound, which keeps cell numbers
// below about 2^41.
int tvBoxIndex::levelOf(const Extent& e)
{
    const double extent = std::max(e.maxX - e.minX, e.maxY - e.minY);
    const double magnitude =
        std::max({std::fabs(e.minX), std::fabs(e.minY), std::fabs(e.maxX), std::fabs(e.maxY)});
    // ilogb of zero is no usable level, so a box without extent starts at the smallest int and the
    // bounds below decide.
    int level = extent > 0.0 ? std::ilogb(extent) + 1 : std::numeric_limits<int>::min();
    if (magnitude > 0.0)
        level = std::max(level, std::ilogb(magnitude) - finestLevelBelowMagnitude);
    // Boxes round the origin without extent.
    return std::max(level, -1000);
}

// Clamping comes before the cast because converting a double outside the range of int64 is
// undefined.
tvBoxIndex::Cell tvBoxIndex::cellOf(double x, double y, double size)
{
    const auto clamp = [](double v) {
        return static_cast<std::int64_t>(std::clamp(v, -farthestCell, farthestCell));
    };
    return Cell{clamp(std::floor(x / size)), clamp(std::floor(y / size))};
}

void tvBoxIndex::insert(std::uint32_t id, const tvtBoundingBox& box)
{
    ++size_;
    Extent e{};
    if (!widened(box, e)) {
        // The extent stored here may be unset; candidates reads only the id of an unplaced entry.
        unplaced_.push_back(Entry{id, e});
        return;
    }
    const int level = levelOf(e);
    Grid& grid = grids_[level];
    // A grid that operator[] has just made holds the default size, so this must come before cellOf
    // uses it.
    grid.size = std::ldexp(1.0, level);
    ++grid.count;
    grid.cells[cellOf(e.minX, e.minY, grid.size)].push_back(Entry{id, e});
}

void tvBoxIndex::erase(std::uint32_t id, const tvtBoundingBox& box)
{
    // Fills the gap with the last entry, so the order within a cell changes; candidates sorts
    // anyway. Of several entries with the same id only the first goes.
    const auto takeOut = [&](std::vector<Entry>& entries) {
        const auto at =
            std::find_if(entries.begin(), entries.end(), [&](const Entry& x) { return x.id == id; });
        if (at == entries.end())
            return false;
        *at = entries.back();
        entries.pop_back();
        --size_;
        return true;
    };
    Extent e{};
    if (!widened(box, e)) {
        takeOut(unplaced_);
        return;
    }
    const auto grid = grids_.find(levelOf(e));
    if (grid == grids_.end())
        return;
    const auto cell = grid->second.cells.find(cellOf(e.minX, e.minY, grid->second.size));
    if (cell == grid->second.cells.end() || !takeOut(cell->second))
        return;
    // Empty cells must go, because collect weighs its lookups against the number of cells.
    if (cell->second.empty())
        grid->second.cells.erase(cell);
    if (--grid->second.count == 0)
        grids_.erase(grid);
}

void tvBoxIndex::clear()
{
    grids_.clear();
    unplaced_.clear();
    size_ = 0;
}

std::vector<std::uint32_t> tvBoxIndex::candidates(const tvtBoundingBox& box) const
{
    std::vector<std::uint32_t> out;
    for (const Entry& entry : unplaced_)
        out.push_back(entry.id);
    // An endless query meets every extent, and its infinite column count sends collect to the full
    // scan.
    const Extent all{-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};
    const bool usable = !box.isEmpty() && allFinite(box.minX(), box.minY(), box.maxX(), box.maxY());
    const Extent query = usable ? Extent{box.minX(), box.minY(), box.maxX(), box.maxY()} : all;
    for (const auto& level : grids_)
        collect(level.second, query, out);
    std::sort(out.begin(), out.end());
    return out;
}

// A box in cell (x, y) reaches no further than cell (x + 1, y + 1): the query looks one cell further left
// and down than its own lower corner.
void tvBoxIndex::collect(const Grid& grid, const Extent& query, std::vector<std::uint32_t>& out) const
{
    const auto take = [&](const std::vector<Entry>& entries) {
        for (const Entry& entry : entries)
            if (entry.extent.meets(query))
                out.push_back(entry.id);
    };
    // One column is added because both ends count and one for the extra cell on the left. With
    // cells of 16, a query from 10 to 40 gives 2 - 0 + 2 = 4 columns, -1 to 2.
    const double columns = std::floor(query.maxX / grid.size) - std::floor(query.minX / grid.size) + 2.0;
    const double rows = std::floor(query.maxY / grid.size) - std::floor(query.minY / grid.size) + 2.0;
    // Written as a negation so that a NaN product also takes the full scan.
    if (!(columns * rows <= static_cast<double>(grid.cells.size()))) {
        for (const auto& cell : grid.cells)
            take(cell.second);
        return;
    }
    const Cell low = cellOf(query.minX - grid.size, query.minY - grid.size, grid.size);
    const Cell high = cellOf(query.maxX, query.maxY, grid.size);
    for (std::int64_t x = low.x; x <= high.x; ++x) {
        for (std::int64_t y = low.y; y <= high.y; ++y) {
            const auto cell = grid.cells.find(Cell{x, y});
            if (cell != grid.cells.end())
                take(cell->second);
        }
    }
}
