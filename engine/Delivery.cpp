#include "Delivery.h"

#include "ArcStroking.h"
#include "GeometryWords.h"

#include <algorithm>

namespace vkxengine {

namespace {

// Whether the arc's radius reaches the writer under a name it draws the arc from: the feature holds
// one, or the renaming gives it one.
bool writerDrawsArc(const EngineFeature& feature, const Renaming* renaming, const std::string& form)
{
    const std::vector<RoleName> drawn = destinationRoles(form, GeometryClass::Arc);
    const auto reads = [&](const std::string& name) {
        return std::any_of(drawn.begin(), drawn.end(), [&](const RoleName& role) {
            return role.role == GeometryRole::PrimaryAxis && role.name == name;
        });
    };
    double value = 0;
    for (const RoleName& role : drawn)
        if (role.role == GeometryRole::PrimaryAxis && feature.getAttribute(std::string(role.name).c_str(), value))
            return true;
    if (renaming)
        for (const auto& [from, to] : renaming->pairs)
            if (reads(to) && feature.getAttribute(from.c_str(), value))
                return true;
    return false;
}

} // namespace

bool Delivery::defines(const std::string& sourceType) const
{
    const auto defined = [&](const std::string& type) {
        const Renaming* renaming = renamings_.find(type);
        return losses_.destination(renaming ? renaming->destinationType : type) != nullptr;
    };
    if (defined(sourceType))
        return true;
    const Split* split = renamings_.findSplit(sourceType);
    return split && std::any_of(split->types.begin(), split->types.end(),
                                [&](const auto& pair) { return defined(pair.second); });
}

void Delivery::deliver(EngineFeature& feature)
{
    renamings_.split(feature);
    if (!known_ || feature.featureType() != type_) {
        type_ = feature.featureType();
        renaming_ = renamings_.find(type_);
        destination_ = losses_.destination(renaming_ ? renaming_->destinationType : type_);
        known_ = true;
    }
    // A line takes an arc stroked; so does an arc of a writer that fits arcs to stroked lines where the
    // arc's values do not reach it under its own names (an arc of another format): the writer fits the
    // arc to the line, and the values, which said no more than the line does, go.
    if (destination_ && destination_->kind == GeometryClass::Line) {
        if (!arcPartOfJoinedLine(losses_.form(), destination_->kind, feature))
            ArcStrokes::run().stroke(feature, ArcStrokes::run().destinationDeviation());
    } else if (destination_ && destination_->kind == GeometryClass::Arc &&
               classTakes(losses_.form(), GeometryClass::Arc, VKX_GEOM_LINE) &&
               !writerDrawsArc(feature, renaming_, losses_.form()) &&
               ArcStrokes::run().stroke(feature, ArcStrokes::run().destinationDeviation())) {
        static const std::vector<std::vector<RoleName>> readers = sourceArcRoles();
        for (const std::vector<RoleName>& names : readers)
            for (const RoleName& role : names)
                if (!destination_->attributes.count(std::string(role.name)))
                    feature.removeAttribute(std::string(role.name));
    }
    if (renaming_)
        renamings_.apply(feature);
    losses_.check(feature, type_, destination_);
}

} // namespace vkxengine
