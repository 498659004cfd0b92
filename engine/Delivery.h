#pragma once
// What the engine does to each feature between the reader and the writer, in a translation and in the
// viewer's Save As alike: a split line gives it the type of its table (Renaming.h), the arc of a type
// written as lines is stroked (a line of arcs and straight parts into a writer whose arcs take no
// straight parts; ArcStroking.h), the renaming lines give the feature its destination names
// (Renaming.h), and what its destination type cannot hold is taken and told (Losses.h).

#include "Losses.h"
#include "Renaming.h"

#include <string>
#include <vector>

namespace vkxengine {

class Delivery {
public:
    Delivery(Renamings renamings, LossAccount losses)
        : renamings_(std::move(renamings)), losses_(std::move(losses))
    {
    }
    // It points into its own renamings and definitions: a copy would point into another's.
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;
    Delivery(Delivery&&) = default;
    Delivery& operator=(Delivery&&) = default;

    void deliver(EngineFeature& feature);
    // Whether the destination has a definition for the features of the source type, as renamed (for
    // some of them, where a split line gives them types of their own).
    bool defines(const std::string& sourceType) const;
    // The statistics lines of what was lost; none when nothing was.
    std::vector<std::string> summary() const { return losses_.summary(); }

private:
    Renamings renamings_;
    LossAccount losses_;
    // The renaming and destination of the type of the last feature: features come type by type.
    bool known_ = false;
    std::string type_;
    const Renaming* renaming_ = nullptr;
    const DestinationType* destination_ = nullptr;
};

} // namespace vkxengine
