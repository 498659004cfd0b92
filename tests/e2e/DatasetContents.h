#pragma once
// A dataset as the viewer sees it: every feature read through an engine session, kept as plain values
// that a test can compare: type, attributes as text, and the geometry as vertex lists and arcs.

#include "vkxinterfaces.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct Coordinate {
    double x = 0;
    double y = 0;
    double z = 0;
    bool hasZ = false; // a vertex of a feature of three dimensions
};

// An arc about its centre, angles in degrees counter-clockwise from east; a negative sweep turns
// clockwise.
struct ArcGeometry {
    Coordinate centre;
    double radius = 0;
    double start = 0;
    double sweep = 0;
};

struct DatasetFeature {
    int number = 0; // its place in the dataset, from 1
    std::string type;
    int geometry = VKX_GEOM_UNDEFINED;
    // One vertex list a point, line or ring; the parts of donuts and aggregates each on their own.
    std::vector<std::vector<Coordinate>> parts;
    // Set for a feature that holds an arc as its centre point with radius and angles.
    std::optional<ArcGeometry> arc;
    std::vector<std::pair<std::string, std::string>> attributes;

    bool hasGeometry() const { return !parts.empty(); }
    // "#3 `LI' (ETYP LI01)": how a message names the feature.
    std::string label() const;
};

struct Dataset {
    std::string format;
    std::vector<DatasetFeature> features;

    int withGeometry() const;
};

// Reads the whole dataset with a viewing reader of the session, as the viewer opens one. settings:
// mapping-file lines for the reader ("TERROVA_TABLES A:B"). On failure answers false with the
// session's error text.
bool readDataset(IVKXSession& session, const std::string& format, const std::string& dataset,
                 const std::vector<std::string>& settings, Dataset& result, std::string& error);

} // namespace e2e
