#include "Delivery.h"

#include "GeometryWords.h"

#include <algorithm>

namespace vkxengine {

namespace {

// The value of the role under the set's names; false when the feature has none.
bool roleValue(const EngineFeature& feature, const std::vector<RoleName>& names, GeometryRole role,
               double& value)
{
    for (const RoleName& name : names)
        if (name.role == role && feature.getAttribute(std::string(name.name).c_str(), value))
            return true;
    return false;
}

} // namespace

bool strokeArc(EngineFeature& feature)
{
    double x = 0, y = 0;
    if (feature.getGeometryType() != VKX_GEOM_POINT || feature.numCoords() != 1 ||
        !feature.getCoordinate(0, x, y))
        return false;
    static const std::vector<std::vector<RoleName>> readers = sourceArcRoles();
    for (const std::vector<RoleName>& names : readers) {
        double radius = 0, start = 0, sweep = 0, second = 0, rotation = 0;
        if (!roleValue(feature, names, GeometryRole::PrimaryAxis, radius) ||
            !roleValue(feature, names, GeometryRole::StartAngle, start) ||
            !roleValue(feature, names, GeometryRole::SweepAngle, sweep))
            continue;
        if (!roleValue(feature, names, GeometryRole::SecondaryAxis, second) || !(second > 0))
            second = radius;
        roleValue(feature, names, GeometryRole::Rotation, rotation);
        // The angles describe the arc counter-clockwise; a part of a line that runs the other way is
        // stroked from its end, so that the line goes on from the part before it.
        double part = 0;
        if (roleValue(feature, names, GeometryRole::PartRadius, part) && part < 0)
            return feature.arcToLine(x, y, radius, second, 0, start + sweep, start, rotation) == 0;
        return feature.arcToLine(x, y, radius, second, 0, start, start + sweep, rotation) == 0;
    }
    return false;
}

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
    if (destination_ && destination_->kind == GeometryClass::Line)
        strokeArc(feature);
    if (renaming_)
        renamings_.apply(feature);
    losses_.check(feature, type_, destination_);
}

} // namespace vkxengine
