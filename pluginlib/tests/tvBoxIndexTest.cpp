// The box index names every item whose box meets the query's at the library's 3-decimal box test, among
// boxes of every size, far from the origin, empty or not finite, before and after items leave.
#include "tvBoxIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

tvtBoundingBox randomBox(std::mt19937& random, int i)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double size = std::exp(std::log(1e-4) + unit(random) * std::log(1e7));
    const double x = (i % 5 == 0 ? 2600000.0 : 0.0) + unit(random) * 1000.0;
    const double y = (i % 5 == 0 ? 1200000.0 : 0.0) + unit(random) * 1000.0;
    if (i % 97 == 0)
        return tvtBoundingBox();
    if (i % 89 == 0)
        return tvtBoundingBox(tvtCoordinate(x, std::numeric_limits<double>::quiet_NaN()),
                              tvtCoordinate(x, y));
    if (i % 83 == 0)
        return tvtBoundingBox(tvtCoordinate(x, y), tvtCoordinate(std::numeric_limits<double>::infinity(), y));
    // Every third box without extent in one direction, some a hair's breadth from the next.
    const double height = i % 3 == 0 ? 0.0 : size * unit(random);
    return tvtBoundingBox(tvtCoordinate(x, y), tvtCoordinate(x + size, y + height));
}

bool placeable(const tvtBoundingBox& b)
{
    return !b.isEmpty() && std::isfinite(b.minX()) && std::isfinite(b.minY()) && std::isfinite(b.maxX()) &&
           std::isfinite(b.maxY());
}

// What the index must name: the boxes the library's test finds meeting the query, and every box when
// either has no usable place.
bool mustBeNamed(const tvtBoundingBox& item, const tvtBoundingBox& query)
{
    return item.overlaps2D(query, 3) || !placeable(item) || !placeable(query);
}

TEST(tvBoxIndexTest, CandidatesCoverEveryBoxThatMeetsTheQuery)
{
    std::mt19937 random(404);
    std::vector<tvtBoundingBox> boxes;
    tvBoxIndex index;
    for (int i = 0; i < 1500; ++i) {
        boxes.push_back(randomBox(random, i));
        index.insert(static_cast<std::uint32_t>(i), boxes.back());
    }
    // Boxes that just touch or lie 0.0009 apart meet; a few of the queries are such neighbours.
    std::vector<bool> present(boxes.size(), true);
    for (int round = 0; round < 3; ++round) {
        for (int q = 0; q < 400; ++q) {
            tvtBoundingBox query = randomBox(random, q + 1);
            if (q % 4 == 0) {
                const tvtBoundingBox& near = boxes[static_cast<std::size_t>(q) % boxes.size()];
                if (!near.isEmpty())
                    query = tvtBoundingBox(tvtCoordinate(near.maxX() + 0.0009, near.minY()),
                                           tvtCoordinate(near.maxX() + 1, near.maxY() + 0.0009));
            }
            const std::vector<std::uint32_t> named = index.candidates(query);
            ASSERT_TRUE(std::is_sorted(named.begin(), named.end()));
            ASSERT_EQ(std::adjacent_find(named.begin(), named.end()), named.end()) << "named twice";
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const bool isNamed =
                    std::binary_search(named.begin(), named.end(), static_cast<std::uint32_t>(i));
                if (!present[i]) {
                    ASSERT_FALSE(isNamed) << "item " << i << " was taken out";
                } else if (mustBeNamed(boxes[i], query)) {
                    ASSERT_TRUE(isNamed) << "item " << i << ", query " << q;
                }
            }
        }
        // Every third present item leaves before the next round.
        for (std::size_t i = round; i < boxes.size(); i += 3) {
            if (!present[i])
                continue;
            index.erase(static_cast<std::uint32_t>(i), boxes[i]);
            present[i] = false;
        }
    }
    EXPECT_EQ(index.size(), static_cast<std::size_t>(std::count(present.begin(), present.end(), true)));
}

} // namespace
