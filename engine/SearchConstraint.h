#pragma once
// The searches a viewing reader answers, described by a query feature:
// - "vkx_search_type" "vkx_envelope_intersects" with two corner coordinates (in any order): the
//   features whose envelope meets the box, touching included;
// - "vkx_closest" with one coordinate and the double "vkx_max_distance": the features whose geometry
//   lies within that distance of the point, nearest first (equal distances keep the dataset order).
// A feature without coordinates never matches.

#include "FeatureStore.h"

#include <string>
#include <vector>

namespace vkxengine {

// The least distance from (x, y) to the feature's geometry: its points, its line segments, and 0
// inside a polygon or donut (even-odd over its rings); aggregates by their nearest part. Infinity
// for a feature without coordinates.
double distanceTo(const EngineFeature& feature, double x, double y);

class SearchConstraint {
public:
    // False with the reason in error when the query describes no search of the list above.
    bool parse(const IVKXFeature& query, std::string& error);
    // Indices into the store, in the order they are to be delivered.
    std::vector<size_t> select(const FeatureStore& features) const;

private:
    enum class Kind { Envelope, Closest } kind_ = Kind::Envelope;
    Envelope box_;
    double x_ = 0, y_ = 0, maxDistance_ = 0;
};

} // namespace vkxengine
