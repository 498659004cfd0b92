/*
 * Reads the features that meet a box from an engine reader and turns each into pen strokes or
 * text. DrawFeatures runs the reading loop, DrawFeature chooses by geometry kind, and an aggregate
 * sends its parts back through it; arcs and ellipses are made into lines by the engine and end in
 * DrawPolyline. Each drawing step answers 1 to go on or 0 to stop, and a 0 travels up and ends the
 * paint. The steps share the canvas's pen and the scratch text value_.
 */
#include "FeatureDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool meets(const CWorldBox& box, double minX, double maxX, double minY, double maxY)
{
    // Touching counts.
    return box.minX <= maxX && box.maxX >= minX && box.minY <= maxY && box.maxY >= minY;
}

// Escapement in tenths of a degree from the whole degrees of the rotation; a rotation beyond any
// sensible turn is brought into one turn first.
int escapement(double rotation)
{
    double tenths = 10 * std::trunc(rotation);
    // Converting a double beyond the range of int is undefined, and 2e9 lies below the largest
    // int, 2147483647. fmod keeps the sign and leaves less than 3600 tenths.
    if (!(std::fabs(tenths) < 2e9))
        tenths = std::fmod(tenths, 3600.0);
    return int(tenths);
}

} // namespace

// A sum already within [0, 360] stays as it is. 270 + 180 = 450 gives 90; 10 - 100 = -90 gives
// 270.
bool ArcEndAngle(double start, double sweep, double& end)
{
    end = start + sweep;
    if (!std::isfinite(end))
        return false;
    if (end < 0) {
        end = std::fmod(end, 360.0);
        // fmod keeps the sign of its first operand: -450 gives -90 and then 270, while -360 gives
        // zero and needs no turn added.
        if (end < 0)
            end += 360;
    } else if (end > 360) {
        end = std::fmod(end, 360.0);
        // A whole number of turns ends at 360, not 0: an arc from 0 over 720 degrees would
        // otherwise end where it starts and have no length.
        if (end == 0)
            end = 360;
    }
    return true;
}

// The session, the canvas and the scratch text are kept as references and must outlive this
// object.
CFeatureDrawing::CFeatureDrawing(IVKXSession& session, mfc::CDC& dc, double scale, double originX, double originY,
                                 IVKXString& value)
    : session_(session), dc_(dc), scale_(scale), originX_(originX), originY_(originY), value_(value)
{
}

// With scale 2 and origin 100, x = 103.7 gives 7.4, cut to 7.
double CFeatureDrawing::Px(double x) const
{
    return std::trunc(scale_ * (x - originX_));
}

// The subtraction is turned round because y grows upwards in the dataset and downwards on the
// device.
double CFeatureDrawing::Py(double y) const
{
    return std::trunc(scale_ * (originY_ - y));
}

// The first message wins; later ones do not replace it. The result is 0 so that a caller can stop
// and return in one statement.
int CFeatureDrawing::Stop(const QString& message)
{
    if (!message_)
        message_ = message;
    return 0;
}

int CFeatureDrawing::EngineError()
{
    return Stop(QString::fromUtf8(session_.lastErrorMessage()));
}

// query serves twice: first as the search condition, then as the feature that each read fills. An
// end by the probe or by a pen that cannot be selected leaves no message.
int CFeatureDrawing::DrawFeatures(IVKXSessionReader& reader, IVKXFeature& query, const CWorldBox& box,
                                  const Selection& selection)
{
    const QColor previous = dc_.GetPenColour();
    if (!dc_.SelectPen(Qt::black, PenWidth()))
        return 0;
    if (!selection.only) {
        query.reset();
        query.setDimension(2);
        query.setAttribute("vkx_search_type", "vkx_envelope_intersects");
        query.addCoordinate(box.minX, box.minY, 0);
        query.addCoordinate(box.maxX, box.maxY, 0);
        // Early exits of the loop go through here, so that the canvas gets its former pen colour
        // back.
        const auto stop = [&](int result) {
            dc_.SelectPen(previous, PenWidth());
            return result;
        };
        if (reader.setConstraints(query) != 0)
            return stop(EngineError());
        for (long counter = 0;;) {
            int end = 0;
            if (reader.read(query, end) != 0)
                return stop(EngineError());
            // The read that reports the end brings no feature to draw.
            if (!end && !DrawFeature(query))
                return stop(0);
            // The count is tested first, so the probe is asked at every 2000th read and not for
            // each feature; an empty probe is skipped.
            if (++counter % kProbeInterval == 0 && probe_ && probe_())
                return stop(0);
            if (end)
                break;
        }
    }
    // The selection is drawn last, so that it lies over the other features.
    dc_.SelectPen(previous, PenWidth());
    return DrawSelection(box, selection);
}

int CFeatureDrawing::DrawSelection(const CWorldBox& box, const Selection& selection)
{
    // The order of the tests below matters: the pointer is checked before it is used, and
    // boundingBox fills the four values before meets() compares them. A box that cannot be had is
    // no error here, unlike in DrawPolyline.
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    // A selected feature without a box has nothing to show.
    if (!selection.feature || selection.feature->numCoords() == 0 ||
        selection.feature->boundingBox(minX, maxX, minY, maxY) != 0 || !meets(box, minX, maxX, minY, maxY))
        return 1;
    const QColor previous = dc_.GetPenColour();
    if (!dc_.SelectPen(selection.highlight ? kSelectionColour : QColor(Qt::black), PenWidth()))
        return 0;
    const int bkMode = dc_.SetBkMode(mfc::TRANSPARENT);
    const int drawn = DrawFeature(*selection.feature);
    dc_.SelectPen(previous, PenWidth());
    if (!drawn)
        return 0;
    dc_.SetBkMode(bkMode);
    return 1;
}

// An undefined geometry is passed over and the paint goes on; a point in polygon or an unknown
// type stops the whole paint with a message.
int CFeatureDrawing::DrawFeature(IVKXFeature& feature)
{
    switch (feature.getGeometryType()) {
    case VKX_GEOM_UNDEFINED:
        return 1;
    case VKX_GEOM_POINT:
        return DrawPointKind(feature);
    case VKX_GEOM_LINE:
    case VKX_GEOM_POLYGON:
        return DrawPolyline(feature);
    case VKX_GEOM_DONUT:
        return DrawDonut(feature);
    case VKX_GEOM_POINT_IN_POLYGON:
        return Stop("Don't know how to draw a PIP");
    case VKX_GEOM_AGGREGATE:
        return DrawAggregate(feature);
    default:
        return Stop("Invalid geometry type found for a feature");
    }
}

// No closing line is added: a polygon's outline closes only if its last coordinate repeats the
// first.
int CFeatureDrawing::DrawPolyline(const IVKXFeature& feature)
{
    const int count = feature.numCoords();
    // A line without coordinates has nothing to draw: the engine answers no box for it.
    if (count == 0)
        return 1;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    if (feature.boundingBox(minX, maxX, minY, maxY) != 0)
        return EngineError();
    double x = 0, y = 0;
    feature.getCoordinate(0, x, y);
    const double px = Px(x), py = Py(y);
    dc_.MoveTo(px, py);
    // An outline smaller than one device unit both ways, such as 50 units at scale 0.01, becomes
    // one short diagonal: it stays visible, and its coordinates need not be walked.
    if (scale_ * (maxX - minX) < 1 && scale_ * (maxY - minY) < 1) {
        dc_.LineTo(px + 1, py + 1);
        return 1;
    }
    for (int i = 1; i < count; ++i) {
        feature.getCoordinate(i, x, y);
        dc_.LineTo(Px(x), Py(y));
    }
    return 1;
}

int CFeatureDrawing::DrawDonut(const IVKXFeature& feature)
{
    IVKXFeatureVector* parts = session_.createFeatureVector();
    if (!parts)
        return EngineError();
    // Failures are kept in result instead of returned at once, because the vector must be
    // destroyed on each way out.
    int result = 1;
    if (feature.getDonutParts(*parts) != 0)
        result = EngineError();
    for (int i = 0; result && i < parts->entries(); ++i)
        if (const IVKXFeature* part = parts->elementAt(i))
            result = DrawPolyline(*part);
    parts->clear();
    session_.destroyFeatureVector(&parts);
    return result;
}

// Works as DrawDonut does, but the parts go through DrawFeature, so they may be of any kind,
// aggregates included. The first part that fails ends the loop and the paint.
int CFeatureDrawing::DrawAggregate(const IVKXFeature& feature)
{
    IVKXFeatureVector* parts = session_.createFeatureVector();
    if (!parts)
        return EngineError();
    int result = 1;
    if (feature.splitAggregate(*parts, 0) != 0)
        result = EngineError();
    for (int i = 0; result && i < parts->entries(); ++i)
        if (IVKXFeature* part = parts->elementAt(i))
            result = DrawFeature(*part);
    parts->clear();
    session_.destroyFeatureVector(&parts);
    return result;
}

int CFeatureDrawing::DrawPointKind(IVKXFeature& feature)
{
    if (!feature.getAttribute("vkx_type", value_))
        return Stop("vkx_type not found");
    // kind points into value_ and holds only until value_ changes. DrawText overwrites it, by
    // which time the comparisons are over.
    const char* kind = value_.c_str();
    const auto is = [&](const char* name) { return std::strcmp(kind, name) == 0; };
    if (is("vkx_arc"))
        return DrawArc(feature);
    if (is("vkx_ellipse"))
        return DrawEllipse(feature);
    if (is("vkx_text"))
        return DrawText(feature);
    // Any other type, known or not, is shown as a marker.
    return DrawMarker(feature);
}

int CFeatureDrawing::PenWidth() const
{
    // Rounded, but at least 1: 0.3 gives 1 and 4.6 gives 5.
    return std::max(1, int(std::lround(windowPixel_)));
}

// Draws a square whose upper left corner, not its centre, is the point. At 4 device units per
// window pixel its side is 8.
int CFeatureDrawing::DrawMarker(const IVKXFeature& feature)
{
    double x = 0, y = 0;
    if (feature.numCoords() == 0 || !feature.getCoordinate(0, x, y))
        return 0;
    const double px = Px(x), py = Py(y), side = 2 * windowPixel_;
    dc_.MoveTo(px, py);
    dc_.LineTo(px + side, py);
    dc_.LineTo(px + side, py + side);
    dc_.LineTo(px, py + side);
    dc_.LineTo(px, py);
    return 1;
}

// The first coordinate is read before the conversion, which needs it as the position; DrawPolyline
// then walks the line the engine made of the feature.
int CFeatureDrawing::ArcToLine(IVKXFeature& feature, double primary, double secondary, double start, double end,
                               double rotation)
{
    double x = 0, y = 0;
    if (feature.numCoords() == 0 || !feature.getCoordinate(0, x, y))
        return 0;
    if (feature.arcToLine(x, y, primary, secondary, 0, start, end, rotation) != 0)
        return EngineError();
    return DrawPolyline(feature);
}

// Only the end angle is brought into one turn; start goes to the engine as it is. A missing
// attribute ends the paint without a message.
int CFeatureDrawing::DrawArc(IVKXFeature& feature)
{
    double primary = 0, secondary = 0, start = 0, sweep = 0, rotation = 0, end = 0;
    if (!feature.getAttribute("vkx_primary_axis", primary) || !feature.getAttribute("vkx_secondary_axis", secondary) ||
        !feature.getAttribute("vkx_start_angle", start) || !feature.getAttribute("vkx_sweep_angle", sweep))
        return 0;
    // A non-finite angle has no arc to draw.
    if (!ArcEndAngle(start, sweep, end) || !std::isfinite(start))
        return 1;
    if (!feature.getAttribute("vkx_rotation", rotation))
        return 0;
    return ArcToLine(feature, primary, secondary, start, end, rotation);
}

// An ellipse is an arc from 0 to 360, so ArcEndAngle is not needed.
int CFeatureDrawing::DrawEllipse(IVKXFeature& feature)
{
    double primary = 0, secondary = 0, rotation = 0;
    if (!feature.getAttribute("vkx_primary_axis", primary) || !feature.getAttribute("vkx_secondary_axis", secondary) ||
        !feature.getAttribute("vkx_rotation", rotation))
        return 0;
    return ArcToLine(feature, primary, secondary, 0, 360, rotation);
}

int CFeatureDrawing::DrawText(const IVKXFeature& feature)
{
    double x = 0, y = 0;
    if (feature.numCoords() == 0 || !feature.getCoordinate(0, x, y))
        return 0;
    double size = 0;
    // The default is 8 points at the canvas's resolution: 96 per inch gives 96 * 8 / 72, about
    // 10.7. It counts as dataset units, since the scale is applied to it below.
    if (!feature.getAttribute("vkx_text_size", size))
        size = dc_.LogPixelsY() * 8.0 / 72.0;
    const double height = scale_ * size;
    if (!std::isfinite(height))
        return 1;
    // Text less than one device unit high is shown as the outline of a square with side size,
    // going up and right from the point.
    if (height < 1) {
        dc_.MoveTo(Px(x), Py(y));
        dc_.LineTo(Px(x + size), Py(y));
        dc_.LineTo(Px(x + size), Py(y + size));
        dc_.LineTo(Px(x), Py(y + size));
        dc_.LineTo(Px(x), Py(y));
        return 1;
    }
    if (height > maxTextHeight_)
        return 1;
    double rotation = 0;
    if (!feature.getAttribute("vkx_rotation", rotation) || !std::isfinite(rotation))
        rotation = 0;
    // Without a text of its own the feature shows nothing, never the text of another.
    value_.assign("");
    if (!feature.getAttribute("vkx_text_string", value_))
        return 1;
    const int bkMode = dc_.SetBkMode(mfc::TRANSPARENT);
    // Height and rotation lose their fractions: a height of 12.9 goes out as -12, a rotation of
    // 30.9 as 300 tenths.
    dc_.TextOut(Px(x), Py(y), QString::fromUtf8(value_.c_str()), -int(std::trunc(height)), escapement(rotation), kFace);
    dc_.SetBkMode(bkMode);
    return 1;
}
