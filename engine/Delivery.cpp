#include "Delivery.h"

#include "ArcStroking.h"
#include "GeometryWords.h"

namespace vkxengine {

void Delivery::deliver(EngineFeature& feature)
{
    if (!known_ || feature.featureType() != type_) {
        type_ = feature.featureType();
        renaming_ = renamings_.find(type_);
        destination_ = losses_.destination(renaming_ ? renaming_->destinationType : type_);
        known_ = true;
    }
    if (destination_ && destination_->kind == GeometryClass::Line)
        ArcStrokes::run().stroke(feature, ArcStrokes::run().destinationDeviation());
    if (renaming_)
        renamings_.apply(feature);
    losses_.check(feature, type_, destination_);
}

} // namespace vkxengine
