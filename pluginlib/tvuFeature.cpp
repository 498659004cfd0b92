/*
 * Holds the state that feature implementations share: one reusable shape of each single-shape
 * kind, the spatial reference and precision, and the owner's attribute names. Setting the spatial
 * reference passes it to all six shapes, and scratchShape() then hands them out by type.
 */
#include "tvuFeature.h"

#include "tvtCArc.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"
#include "tvtPolyline.h"

tvuFeature::tvuFeature(const tvtString* attributeNames)
    : attributeNames_(attributeNames), polygon_(std::make_unique<tvtPolygon>()), ring_(std::make_unique<tvtRing>()),
      circle_(std::make_unique<tvtCircle>()), arc_(std::make_unique<tvtCArc>()),
      polyline_(std::make_unique<tvtPolyline>()), point_(std::make_unique<tvtPoint>())
{
}

// Defined here, where the shape types are complete; the header only declares them, and unique_ptr
// needs the full type to delete its object.
tvuFeature::~tvuFeature() = default;

void tvuFeature::setSpatialReference(std::int32_t spatialReference, std::int8_t precision)
{
    spatialReference_ = spatialReference;
    precision_ = precision;
    precisionSet_ = true;
    // The casts give the list one element type, which a loop over unrelated pointer types needs.
    for (tvtShape* shape : {static_cast<tvtShape*>(polygon_.get()), static_cast<tvtShape*>(ring_.get()),
                            static_cast<tvtShape*>(circle_.get()), static_cast<tvtShape*>(arc_.get()),
                            static_cast<tvtShape*>(polyline_.get()), static_cast<tvtShape*>(point_.get())}) {
        shape->setSpatialReference(spatialReference);
        shape->setPrecision(precision);
    }
}

void tvuFeature::setSpatialReference(std::int32_t spatialReference)
{
    setSpatialReference(spatialReference, tvtShape::defaultPrecision);
    // Must follow the call above, which sets the flag to true.
    precisionSet_ = false;
}

// The feature keeps ownership, and the next use of the same type overwrites the shape.
tvtShape* tvuFeature::scratchShape(std::int32_t type)
{
    switch (type) {
    case tvTypePoint:
        return point_.get();
    case tvTypeLineString:
        return polyline_.get();
    case tvTypeCircularArc:
        return arc_.get();
    case tvTypeRing:
        return ring_.get();
    case tvTypeCircle:
        return circle_.get();
    case tvTypePolygon:
        return polygon_.get();
    default:
        return nullptr;
    }
}

const char* tvuFeature::attributeName(AttributeName index) const
{
    return attributeNames_ == nullptr ? nullptr : attributeNames_[index].c_str();
}
