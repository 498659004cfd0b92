#pragma once
// The features a viewing reader keeps, stored compactly so that a dataset of millions of features
// fits in a few times its file's size: each feature is one record of bytes in large blocks (its
// type, its attribute names and its coordinate system as numbers into one table of texts, the
// coordinates as doubles, heights only where the feature has any), with its envelope beside it for
// the searches. A record never moves once stored, so the store grows without copying what it holds.
// A feature read back is the one stored: the same type, values of the same kinds in the same order,
// coordinates and dimension.

#include "EngineFeature.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vkxengine {

// A box in dataset coordinates; a feature without one has NaN sides and meets nothing.
struct Envelope {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool meets(const Envelope& other) const
    {
        return minX <= other.maxX && maxX >= other.minX && minY <= other.maxY && maxY >= other.minY;
    }
};

class FeatureStore {
public:
    // envelopes: whether each feature's envelope is kept for searches (the factories, which keep features
    // only to give them out again, search none).
    explicit FeatureStore(bool envelopes = true) : keepsEnvelopes_(envelopes) {}
    FeatureStore(const FeatureStore&) = delete;
    FeatureStore& operator=(const FeatureStore&) = delete;

    // Keeps a copy of the feature, with its envelope when it has coordinates and a box.
    void add(const EngineFeature& feature);
    size_t size() const { return records_.size(); }
    // The feature at index (below size()), into target, whose storage is reused.
    void get(size_t index, EngineFeature& target) const;
    // Only for a store that keeps envelopes.
    const Envelope& envelope(size_t index) const { return envelopes_[index]; }
    bool located(size_t index) const;

private:
    static constexpr uint32_t kNoText = ~uint32_t(0);
    uint32_t intern(const std::string& text);
    // The number of a name in a slot of the feature (0 its type, 1 its coordinate system, then its
    // attributes), looked up only when the slot's name changed since the last feature.
    uint32_t internName(size_t slot, const std::string& name);
    std::byte* allocate(size_t bytes);

    std::vector<std::string> texts_;
    std::unordered_map<std::string, uint32_t> textIndex_;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    size_t blockFree_ = 0;
    std::byte* blockNext_ = nullptr;
    std::vector<const std::byte*> records_;
    std::vector<Envelope> envelopes_;
    std::vector<uint32_t> lastNames_;
    bool keepsEnvelopes_ = true;
};

} // namespace vkxengine
