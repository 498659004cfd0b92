#include "CoordTransform.h"

#include "CoordSysManager.h"
#include "EngineFeature.h"
#include "GeometryWords.h"
#include "Text.h"
#include "tvvkxString.h"

#include <proj.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace vkxengine {

namespace {

constexpr std::string_view kSuffix = "_COORDINATE_SYSTEM";
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
// The points per edge at which a box is transformed (an area of use, a model's coordinate domain).
constexpr int kBoxDensity = 21;

bool isCoordSysLine(std::string_view keyword)
{
    return keyword.size() > kSuffix.size() && endsWithIgnoreCase(keyword, kSuffix);
}

// The words after the keyword, joined by blanks: a name of several words ("Read from source") stays one.
std::string lineValue(const Words& line)
{
    std::string value;
    for (size_t i = 1; i < line.size(); ++i)
        value += (i > 1 ? " " : "") + line[i];
    return value;
}

bool namesNoSystem(std::string_view value)
{
    return value.empty() || equalsIgnoreCase(value, "Read from source") || equalsIgnoreCase(value, "Unknown") ||
           equalsIgnoreCase(value, "Same as source");
}

// A coordinate as it is usually written: without an exponent, and as exact as it came.
std::string coordinateText(double value)
{
    if (!(std::fabs(value) < 1e15))
        return formatNumber(value);
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, written.ptr);
}

std::string quoted(const std::string& name)
{
    return "`" + name + "'";
}

// An angle in degrees, in [0, 360).
double turn(double degrees)
{
    const double a = std::fmod(degrees, 360.0);
    return a < 0 ? a + 360.0 : a;
}

struct Point {
    double x, y;
};

// The circle through three points; nothing when they lie on one line (or two coincide).
struct Circle {
    Point centre;
    double radius;
};
std::optional<Circle> circleThrough(const Point& p0, const Point& p1, const Point& p2)
{
    // Worked out from the first point, so that large coordinates keep their precision.
    const double bx = p1.x - p0.x, by = p1.y - p0.y;
    const double cx = p2.x - p0.x, cy = p2.y - p0.y;
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double d = 2 * (bx * cy - by * cx);
    if (!(std::fabs(d) > 1e-12 * (b2 + c2)))
        return std::nullopt;
    const double ux = (cy * b2 - by * c2) / d;
    const double uy = (bx * c2 - cx * b2) / d;
    return Circle{{p0.x + ux, p0.y + uy}, std::hypot(ux, uy)};
}

double angleOf(const Point& centre, const Point& p)
{
    return std::atan2(p.y - centre.y, p.x - centre.x) / kDegree;
}

// The signed sweep from the first point to the last through the middle one, about the centre.
double sweepThrough(const Point& centre, const Point& p0, const Point& p1, const Point& p2)
{
    const double start = angleOf(centre, p0);
    const double toEnd = turn(angleOf(centre, p2) - start);
    const double toMiddle = turn(angleOf(centre, p1) - start);
    return toMiddle < toEnd ? toEnd : toEnd - 360.0;
}

// The decimals of a value's shortest decimal form ("5" none, "89.5" one): those the source gave it.
int givenDecimals(double value)
{
    constexpr int kMost = 15;
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (error != std::errc())
        return kMost;
    const std::string_view written(text, size_t(end - text));
    const size_t point = written.find('.');
    return point == std::string_view::npos ? 0 : std::min(int(written.size() - point - 1), kMost);
}

// The value rounded to the decimals; one too large for them to change keeps its digits.
double atDecimals(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    if (!std::isfinite(value) || !(std::fabs(value) * scale < 1e15))
        return value;
    return std::round(value * scale) / scale;
}

// The units a coordsys.db system gives ("Degree", "Meter"); "" when none.
std::string unitsOf(const tvvkxStringArray& params)
{
    for (int i = 0; i + 1 < params.entries(); i += 2)
        if (equalsIgnoreCase(params.elementAt(i), "UNITS"))
            return params.elementAt(i + 1);
    return "";
}

} // namespace

int epsgCode(std::string_view description)
{
    const size_t at = description.find("(EPSG:");
    if (at == std::string_view::npos)
        return 0;
    int code = 0;
    size_t i = at + 6;
    for (; i < description.size() && description[i] >= '0' && description[i] <= '9' && code < 100000000; ++i)
        code = code * 10 + (description[i] - '0');
    return i < description.size() && description[i] == ')' ? code : 0;
}

std::string systemLineValue(const WordLines& lines, const std::string& keyword)
{
    const std::string key = keyword + std::string(kSuffix);
    std::string value;
    for (size_t i = 0; i < lines.size(); ++i)
        if (equalsIgnoreCase(lines.keyword(i), key))
            value = lineValue(lines[i]);
    return value;
}

std::string namedSystem(const WordLines& lines, const std::string& keyword)
{
    std::string value = systemLineValue(lines, keyword);
    return namesNoSystem(value) ? std::string() : value;
}

bool runSystems(const WordLines& lines, const std::string& readerKeyword, const std::string& writerKeyword,
                RunSystems& systems, std::string& error)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view keyword = lines.keyword(i);
        if (!isCoordSysLine(keyword))
            continue;
        const std::string_view owner = keyword.substr(0, keyword.size() - kSuffix.size());
        if (!equalsIgnoreCase(owner, readerKeyword) && !equalsIgnoreCase(owner, writerKeyword)) {
            error = "The line " + std::string(keyword) + " " + lineValue(lines[i]) +
                    " names the coordinate system of neither the reader (" + readerKeyword +
                    ") nor the writer (" + writerKeyword + ")";
            return false;
        }
    }
    systems.source = namedSystem(lines, readerKeyword);
    systems.destination = namedSystem(lines, writerKeyword);
    return true;
}

// The area of use of a system as the box it spans in the system's own coordinates (easting and northing,
// or longitude and latitude); unknown when PROJ gives none, or one across the antimeridian.
struct CoordTransform::Area {
    bool known = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::string name; // "`LV03' (EPSG:21781)"

    bool holds(double x, double y) const
    {
        // Room for the rounding of the box's own transformation.
        const auto within = [](double v, double low, double high) {
            const double slack = 1e-9 * (std::fabs(low) + std::fabs(high)) + 1e-9;
            return v >= low - slack && v <= high + slack;
        };
        return !known || (within(x, minX, maxX) && within(y, minY, maxY));
    }
};

// The PROJ context of the run and the transformation of the systems prepared last.
struct CoordTransform::Proj {
    PJ_CONTEXT* context = proj_context_create();
    PJ* transformation = nullptr;
    bool heights = false;
    Area areas[2]; // of the source's and the destination's system
    std::string message; // what PROJ said last

    Proj()
    {
        // PROJ's own words go into the run's messages, never to standard error.
        proj_log_func(context, this, [](void* data, int, const char* text) {
            if (text)
                static_cast<Proj*>(data)->message = text;
        });
        proj_log_level(context, PJ_LOG_ERROR);
    }
    ~Proj()
    {
        drop();
        proj_context_destroy(context);
    }
    void drop()
    {
        if (transformation)
            proj_destroy(transformation);
        transformation = nullptr;
    }
    // Why the last call failed, in PROJ's words.
    std::string reason(int code)
    {
        std::string text = message;
        if (const char* said = code ? proj_context_errno_string(context, code) : nullptr; said && text.empty())
            text = said;
        message.clear();
        return text.empty() ? "PROJ gives no reason" : text;
    }
    PJ* crs(int code)
    {
        return proj_create(context, ("EPSG:" + std::to_string(code)).c_str());
    }
    // PROJ gives a system's area of use in degrees of WGS 84: the box they span in the system.
    Area areaOf(PJ* system, const std::string& name)
    {
        Area area;
        area.name = name;
        double west = 0, south = 0, east = 0, north = 0;
        const char* areaName = nullptr;
        if (!proj_get_area_of_use(context, system, &west, &south, &east, &north, &areaName) || west <= -1000 ||
            !(west <= east) || !(south <= north))
            return area;
        PJ* degrees = crs(4326);
        PJ* raw = degrees ? proj_create_crs_to_crs_from_pj(context, degrees, system, nullptr, nullptr) : nullptr;
        PJ* normal = raw ? proj_normalize_for_visualization(context, raw) : nullptr;
        area.known = normal && proj_trans_bounds(context, normal, PJ_FWD, west, south, east, north, &area.minX,
                                                 &area.minY, &area.maxX, &area.maxY, kBoxDensity) &&
                     std::isfinite(area.minX) && std::isfinite(area.minY) && std::isfinite(area.maxX) &&
                     std::isfinite(area.maxY);
        for (PJ* object : {normal, raw, degrees})
            if (object)
                proj_destroy(object);
        message.clear();
        return area;
    }
    bool hasHeights(PJ* crs)
    {
        switch (proj_get_type(crs)) {
        case PJ_TYPE_COMPOUND_CRS:
        case PJ_TYPE_GEOGRAPHIC_3D_CRS:
        case PJ_TYPE_GEOCENTRIC_CRS:
            return true;
        default:
            break;
        }
        PJ* cs = proj_crs_get_coordinate_system(context, crs);
        const int axes = cs ? proj_cs_get_axis_count(context, cs) : 0;
        if (cs)
            proj_destroy(cs);
        return axes >= 3;
    }
};

// The names under which a reader keeps an arc's values.
struct CoordTransform::ArcNames {
    std::string primary, secondary, rotation, start, sweep, partRadius, middle;

    explicit ArcNames(const std::vector<RoleName>& roles)
    {
        for (const RoleName& role : roles)
            if (std::string* name = slot(role.role); name && name->empty())
                *name = role.name;
    }
    std::string* slot(GeometryRole role)
    {
        switch (role) {
        case GeometryRole::PrimaryAxis:
            return &primary;
        case GeometryRole::SecondaryAxis:
            return &secondary;
        case GeometryRole::Rotation:
            return &rotation;
        case GeometryRole::StartAngle:
            return &start;
        case GeometryRole::SweepAngle:
            return &sweep;
        case GeometryRole::PartRadius:
            return &partRadius;
        case GeometryRole::MiddleAngle:
            return &middle;
        default:
            return nullptr;
        }
    }
    static bool get(const EngineFeature& feature, const std::string& name, double& value)
    {
        return !name.empty() && feature.getAttribute(name.c_str(), value) && std::isfinite(value);
    }
    static void set(EngineFeature& feature, const std::string& name, double value)
    {
        double old = 0;
        if (!name.empty() && feature.getAttribute(name.c_str(), old))
            feature.setAttribute(name.c_str(), value);
    }
};

CoordTransform::CoordTransform(EngineCoordSysManager& systems, const std::string& family) : systems_(systems)
{
    if (family.empty()) {
        for (const std::vector<RoleName>& roles : sourceArcRoles())
            names_.emplace_back(roles);
    } else if (const std::vector<RoleName> roles = sourceRoles(family, GeometryClass::Arc); !roles.empty()) {
        // A reader's circles and ellipses keep their values under the names of its arcs.
        names_.emplace_back(roles);
    }
}

CoordTransform::~CoordTransform() = default;

bool CoordTransform::active() const
{
    return proj_ && proj_->transformation;
}

bool CoordTransform::prepare(const WordLines& lines, const std::string& readerKeyword,
                             const std::string& writerKeyword, std::string& error)
{
    RunSystems systems;
    sourceNamed_ = systemLineValue(lines, readerKeyword);
    return runSystems(lines, readerKeyword, writerKeyword, systems, error) &&
           prepare(systems.source, systems.destination, error);
}

bool CoordTransform::prepare(const std::string& source, const std::string& destination, std::string& error)
{
    source_ = source;
    destination_ = destination;
    description_.clear();
    labelsOnly_ = false;
    if (proj_)
        proj_->drop();
    int codes[2] = {0, 0};
    std::string units[2];
    const std::string* names[2] = {&source_, &destination_};
    const char* sides[2] = {"source", "destination"};
    for (int side = 0; side < 2; ++side) {
        const std::string& name = *names[side];
        if (name.empty())
            continue;
        tvvkxStringArray params;
        if (systems_.fetchParameters(name.c_str(), params) != 0) {
            error = std::string("The ") + sides[side] + " coordinate system " + quoted(name) +
                    " is not defined in coordsys.db";
            return false;
        }
        codes[side] = epsgCode(params.entries() > 1 ? params.elementAt(1) : "");
        units[side] = unitsOf(params);
        if (codes[side] == 0) {
            error = std::string("No transformation is known for the ") + sides[side] + " coordinate system " +
                    quoted(name) + ": coordsys.db gives it no EPSG code";
            return false;
        }
    }
    if (source_.empty() && destination_.empty())
        return true;
    if (source_.empty()) {
        // Coordinates of no known system go out labelled as the destination's: whether they are is for
        // the user to see.
        labelsOnly_ = true;
        description_ = (sourceNamed_.empty() ? std::string("The source's coordinate system is not named")
                                             : "The source's coordinate system is " + quoted(sourceNamed_)) +
                       ", the destination's " + quoted(destination_) +
                       ": the coordinates are written as read, not transformed, as if they were in " +
                       quoted(destination_);
        return true;
    }
    if (destination_.empty() || codes[0] == codes[1]) {
        description_ = "Coordinates stay in the coordinate system " + quoted(source_);
        return true;
    }
    // A tenth of a millimetre: 10 decimals of a degree, 4 of a metre.
    lengthDecimals_ = startsWithIgnoreCase(units[1], "deg") ? 10 : 4;
    sameUnits_ = equalsIgnoreCase(units[0], units[1]);
    // The context is made once, for every transformation the run prepares.
    if (!proj_)
        proj_ = std::make_unique<Proj>();
    Proj& proj = *proj_;
    PJ* crs[2] = {nullptr, nullptr};
    const auto release = [&] {
        for (PJ* c : crs)
            if (c)
                proj_destroy(c);
    };
    for (int side = 0; side < 2; ++side)
        if (!(crs[side] = proj.crs(codes[side]))) {
            error = std::string("No transformation is known for the ") + sides[side] + " coordinate system " +
                    quoted(*names[side]) + " (EPSG:" +
                    std::to_string(codes[side]) + "): " + proj.reason(proj_context_errno(proj.context));
            release();
            return false;
        }
    PJ* raw = proj_create_crs_to_crs_from_pj(proj.context, crs[0], crs[1], nullptr, nullptr);
    // Easting and northing, longitude and latitude, whatever order the authority gives the axes.
    PJ* normal = raw ? proj_normalize_for_visualization(proj.context, raw) : nullptr;
    if (raw)
        proj_destroy(raw);
    if (!normal) {
        error = "No transformation is known from " + quoted(source_) + " (EPSG:" + std::to_string(codes[0]) +
                ") to " + quoted(destination_) + " (EPSG:" + std::to_string(codes[1]) +
                "): " + proj.reason(proj_context_errno(proj.context));
        release();
        return false;
    }
    proj.transformation = normal;
    proj.heights = proj.hasHeights(crs[0]) && proj.hasHeights(crs[1]);
    for (int side = 0; side < 2; ++side)
        proj.areas[side] = proj.areaOf(crs[side], quoted(*names[side]) + " (EPSG:" + std::to_string(codes[side]) + ")");
    release();
    description_ = "Coordinates are transformed from " + quoted(source_) + " (EPSG:" + std::to_string(codes[0]) +
                   ") to " + quoted(destination_) + " (EPSG:" + std::to_string(codes[1]) + ")" +
                   (proj.heights ? ", heights too" : "; heights stay as read");
    return true;
}

bool CoordTransform::transformBox(double& minX, double& minY, double& maxX, double& maxY)
{
    if (!active())
        return false;
    Proj& proj = *proj_;
    double box[4] = {0, 0, 0, 0};
    const bool done = proj_trans_bounds(proj.context, proj.transformation, PJ_FWD, minX, minY, maxX, maxY, &box[0],
                                        &box[1], &box[2], &box[3], kBoxDensity) != 0 &&
                      std::all_of(std::begin(box), std::end(box), [](double v) { return std::isfinite(v); });
    proj.message.clear();
    if (!done)
        return false;
    minX = box[0];
    minY = box[1];
    maxX = box[2];
    maxY = box[3];
    return true;
}

bool CoordTransform::transformPoint(double& x, double& y, double& z)
{
    Proj& proj = *proj_;
    proj_errno_reset(proj.transformation);
    proj.message.clear();
    const PJ_COORD out =
        proj_trans(proj.transformation, PJ_FWD, proj_coord(x, y, proj.heights ? z : 0.0, HUGE_VAL));
    if (!std::isfinite(out.xyzt.x) || !std::isfinite(out.xyzt.y) || (proj.heights && !std::isfinite(out.xyzt.z))) {
        failedX_ = x;
        failedY_ = y;
        return false;
    }
    if (!outsideArea_) {
        outsideArea_ = !proj.areas[0].holds(x, y)                      ? &proj.areas[0]
                       : !proj.areas[1].holds(out.xyzt.x, out.xyzt.y) ? &proj.areas[1]
                                                                       : nullptr;
        outsideX_ = x;
        outsideY_ = y;
        outsideToX_ = out.xyzt.x;
        outsideToY_ = out.xyzt.y;
    }
    x = out.xyzt.x;
    y = out.xyzt.y;
    if (proj.heights)
        z = out.xyzt.z;
    return true;
}

std::string CoordTransform::failure(const EngineFeature& feature) const
{
    return "Feature " + std::to_string(features_) + " of type " + quoted(feature.featureType()) +
           ": the coordinate (" + coordinateText(failedX_) + ", " + coordinateText(failedY_) +
           ") cannot be transformed from " + quoted(source_) + " to " + quoted(destination_) + ": " +
           proj_->reason(proj_errno(proj_->transformation));
}

// What the transformation computes (a coordinate, an arc's values) carries the digits of the arithmetic
// and of PROJ beyond the data's: a computed value keeps the decimals its source value was given (a
// length or coordinate where its unit stays) and those that a tenth of a millimetre needs, and no more,
// so that a writer rounding it to its decimals cuts nothing the source held.
double CoordTransform::settledLength(double computed, double given) const
{
    return atDecimals(computed, std::max(sameUnits_ ? givenDecimals(given) : 0, lengthDecimals_));
}

// An angle in degrees of an arc of the radius: the decimals a tenth of a millimetre along it needs.
double CoordTransform::settledAngle(double computed, double given, double radius) const
{
    const double step = std::pow(10.0, -lengthDecimals_) / radius / kDegree;
    const int needed = step > 0 && std::isfinite(step) ? std::clamp(int(std::ceil(-std::log10(step))), 0, 15) : 15;
    return atDecimals(computed, std::max(givenDecimals(given), needed));
}

// A direction (a start or a rotation) keeps the form of its range, 0 to 360: a full turn is 0.
double CoordTransform::settledDirection(double computed, double given, double radius) const
{
    const double angle = settledAngle(turn(computed), given, radius);
    return angle >= 360.0 ? angle - 360.0 : angle;
}

// A circle or arc about the feature's one point: see the header.
bool CoordTransform::transformArc(EngineFeature& feature, const ArcNames& n)
{
    double cx = 0, cy = 0, cz = 0, a = 0, b = 0, rotation = 0, start = 0, sweep = 0, part = 0;
    feature.getCoordinate(0, cx, cy, cz);
    // The point an arc was given through is the source's: the arc moved, its middle is worked out anew.
    if (!n.middle.empty())
        feature.removeAttribute(n.middle);
    ArcNames::get(feature, n.primary, a);
    if (!ArcNames::get(feature, n.secondary, b) || !(b > 0))
        b = a;
    ArcNames::get(feature, n.rotation, rotation);
    const bool isArc = ArcNames::get(feature, n.start, start) && ArcNames::get(feature, n.sweep, sweep);
    const bool full = !isArc || std::fabs(sweep) >= 360.0 - 1e-9;
    // The point at parametric angle t (degrees) of the ellipse, rotated.
    const auto at = [&](double t, double& x, double& y) {
        const double ex = a * std::cos(t * kDegree), ey = b * std::sin(t * kDegree);
        const double cr = std::cos(rotation * kDegree), sr = std::sin(rotation * kDegree);
        x = cx + ex * cr - ey * sr;
        y = cy + ex * sr + ey * cr;
    };
    double x = cx, y = cy, z = cz;
    if (!transformPoint(x, y, z))
        return false;
    if (std::fabs(a - b) <= 1e-9 * a) {
        // A full circle from its start (or from east) a third of a turn at a time.
        const double ts[3] = {start, start + (full ? 120.0 : sweep / 2), start + (full ? 240.0 : sweep)};
        Point p[3];
        for (int i = 0; i < 3; ++i) {
            double pz = cz;
            at(ts[i], p[i].x, p[i].y);
            if (!transformPoint(p[i].x, p[i].y, pz))
                return false;
        }
        const auto circle = circleThrough(p[0], p[1], p[2]);
        if (!circle) {
            // Too small to tell: the centre goes where it goes, the radius as far as its points went.
            double r = 0;
            for (const Point& q : p)
                r += std::hypot(q.x - x, q.y - y) / 3;
            feature.setCoordinate(0, settledLength(x, cx), settledLength(y, cy), z);
            ArcNames::set(feature, n.primary, settledLength(r, a));
            ArcNames::set(feature, n.secondary, settledLength(r, b));
            return true;
        }
        // Between the three points the image may leave the circle: how far, at the points halfway, told
        // in the system of metres (the radius of the side that is larger).
        double off = 0;
        for (const double t : {full ? 60.0 : sweep / 4, full ? 180.0 : sweep * 3 / 4}) {
            Point q;
            double qz = cz;
            at(start + t, q.x, q.y);
            if (transformPoint(q.x, q.y, qz))
                off = std::max(off, std::fabs(std::hypot(q.x - circle->centre.x, q.y - circle->centre.y) - circle->radius));
        }
        const double metres = off / circle->radius * std::max(a, circle->radius);
        if (metres > 0.001)
            bent_.warn("Features of type " + quoted(feature.featureType()) + " whose " +
                           (full ? "circles" : "arcs") + " are no circles in " + quoted(destination_),
                       "Feature " + std::to_string(features_) + " of type " + quoted(feature.featureType()) +
                           ": its " + (full ? "circle" : "arc") + " of radius " + coordinateText(a) +
                           " is no circle in " + quoted(destination_) +
                           "; it is written as the circle through three of its points, which the rest of it "
                           "leaves by up to " +
                           coordinateText(std::round(metres * 1000) / 1000) + " m");
        const double turned = sweepThrough(circle->centre, p[0], p[1], p[2]);
        // A change that mirrors turns the arc the other way: it is kept counter-clockwise from its other
        // end where it was so, and a line part's radius says the turn is the other one.
        const bool mirrored = full ? turned < 0 : (turned < 0) != (sweep < 0);
        double newStart = angleOf(circle->centre, p[0]) - rotation;
        double newSweep = full ? sweep : turned;
        if (!full && mirrored) {
            newStart += newSweep;
            newSweep = -newSweep;
        }
        feature.setCoordinate(0, settledLength(circle->centre.x, cx), settledLength(circle->centre.y, cy), z);
        const double radius = circle->radius;
        ArcNames::set(feature, n.primary, settledLength(radius, a));
        ArcNames::set(feature, n.secondary, settledLength(radius, b));
        if (isArc) {
            ArcNames::set(feature, n.start, settledDirection(newStart, start, radius));
            ArcNames::set(feature, n.sweep, settledAngle(newSweep, sweep, radius));
        }
        if (ArcNames::get(feature, n.partRadius, part) && part != 0)
            ArcNames::set(feature, n.partRadius, settledLength((part < 0) != mirrored ? -radius : radius, part));
        return true;
    }
    // An ellipse: the images of the ends of its axes are conjugate semi-diameters of the new one.
    double ux = 0, uy = 0, vx = 0, vy = 0, uz = cz, vz = cz;
    const double cr = std::cos(rotation * kDegree), sr = std::sin(rotation * kDegree);
    ux = cx + a * cr;
    uy = cy + a * sr;
    vx = cx - b * sr;
    vy = cy + b * cr;
    if (!transformPoint(ux, uy, uz) || !transformPoint(vx, vy, vz))
        return false;
    double m00 = ux - x, m10 = uy - y, m01 = vx - x, m11 = vy - y;
    // A mirroring change runs the parametric angle backwards: the second diameter turned round runs it
    // forwards again, from the other end.
    const bool mirrored = m00 * m11 - m01 * m10 < 0;
    if (mirrored) {
        m01 = -m01;
        m11 = -m11;
        if (isArc)
            start = -(start + sweep);
    }
    // The ellipse's axes and their turn: the singular values of [u v] and the rotations about them.
    const double e = (m00 + m11) / 2, f = (m00 - m11) / 2, g = (m10 + m01) / 2, h = (m10 - m01) / 2;
    const double q = std::hypot(e, h), r = std::hypot(f, g);
    const double a1 = std::atan2(g, f), a2 = std::atan2(h, e);
    const double theta = (a2 - a1) / 2 / kDegree, phi = (a2 + a1) / 2 / kDegree;
    feature.setCoordinate(0, settledLength(x, cx), settledLength(y, cy), z);
    double givenRotation = 0;
    ArcNames::get(feature, n.rotation, givenRotation);
    ArcNames::set(feature, n.primary, settledLength(q + r, a));
    ArcNames::set(feature, n.secondary, settledLength(q - r, b));
    ArcNames::set(feature, n.rotation, settledDirection(phi, givenRotation, q + r));
    if (isArc)
        ArcNames::set(feature, n.start, settledDirection(start + theta, start, q + r));
    return true;
}

namespace {

// The first, middle and last point of a line.
void lineEnds(const EngineFeature& feature, Point (&p)[3])
{
    const int count = feature.numCoords();
    const int at[3] = {0, (count - 1) / 2, count - 1};
    for (int i = 0; i < 3; ++i)
        feature.getCoordinate(at[i], p[i].x, p[i].y);
}

// Which way a line turns from its first point through its middle one to its last: 1 left, -1 right.
int turning(const EngineFeature& feature)
{
    Point p[3];
    lineEnds(feature, p);
    const double cross = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

} // namespace

// A line stroked from an arc that still carries the arc's values, which it gets anew from its points.
void CoordTransform::refitStrokedArc(EngineFeature& feature, int turnedBefore)
{
    double a = 0, part = 0, start = 0, sweep = 0;
    const ArcNames* found = nullptr;
    for (const ArcNames& names : names_)
        if (ArcNames::get(feature, names.primary, a) || (ArcNames::get(feature, names.partRadius, part) && part != 0)) {
            found = &names;
            break;
        }
    if (!found)
        return;
    const ArcNames& n = *found;
    const bool partArc = ArcNames::get(feature, n.partRadius, part) && part != 0;
    Point p[3];
    lineEnds(feature, p);
    const auto circle = circleThrough(p[0], p[1], p[2]);
    if (!circle)
        return;
    const double radius = circle->radius;
    double secondary = a;
    ArcNames::get(feature, n.secondary, secondary);
    ArcNames::set(feature, n.primary, settledLength(radius, a));
    ArcNames::set(feature, n.secondary, settledLength(radius, secondary));
    if (ArcNames::get(feature, n.start, start) && ArcNames::get(feature, n.sweep, sweep)) {
        double rotation = 0;
        ArcNames::get(feature, n.rotation, rotation);
        ArcNames::set(feature, n.start, settledDirection(angleOf(circle->centre, p[0]) - rotation, start, radius));
        ArcNames::set(feature, n.sweep, settledAngle(sweepThrough(circle->centre, p[0], p[1], p[2]), sweep, radius));
    }
    // The sign of a part's radius says which way the line turns: a mirroring change turns it round.
    if (partArc)
        ArcNames::set(feature, n.partRadius,
                      settledLength(turning(feature) == -turnedBefore ? -std::copysign(radius, part)
                                                                      : std::copysign(radius, part),
                                    part));
}

void CoordTransform::tellOutside(const EngineFeature& feature)
{
    const Area& area = *outsideArea_;
    outsideArea_ = nullptr;
    const std::string from = "(" + coordinateText(outsideX_) + ", " + coordinateText(outsideY_) + ")";
    const std::string to = "(" + coordinateText(outsideToX_) + ", " + coordinateText(outsideToY_) + ")";
    const std::string where = &area == &proj_->areas[0]
                                  ? " lies outside the area of use of " + area.name + "; PROJ transforms it to " + to
                                  : " becomes " + to + ", outside the area of use of " + area.name;
    outside_.warn("Features of type " + quoted(feature.featureType()) +
                      " with coordinates outside the area of use of " + area.name,
                  "Feature " + std::to_string(features_) + " of type " + quoted(feature.featureType()) +
                      ": the coordinate " + from + where +
                      ", which is written as PROJ computes it and may lie far from where it belongs");
}

bool CoordTransform::apply(EngineFeature& feature, std::string& error)
{
    ++features_;
    outsideArea_ = nullptr;
    if (!destination_.empty())
        feature.setCoordSys(destination_);
    else if (!source_.empty())
        feature.setCoordSys(source_);
    if (labelsOnly_ && feature.numCoords() > 0 && labelled_++ == 0 && report_)
        report_(VKX_LOG_WARN, description_);
    if (!active() || feature.numCoords() == 0)
        return true;
    if (feature.getGeometryType() == VKX_GEOM_POINT && feature.numCoords() == 1)
        for (const ArcNames& names : names_)
            if (double a = 0; ArcNames::get(feature, names.primary, a) && a > 0) {
                if (!transformArc(feature, names)) {
                    error = failure(feature);
                    return false;
                }
                if (outsideArea_)
                    tellOutside(feature);
                return true;
            }
    const bool line = feature.getGeometryType() == VKX_GEOM_LINE && feature.numCoords() >= 3;
    const int turnedBefore = line ? turning(feature) : 0;
    if (!feature.vertexPositions(positions_)) {
        error = "Feature " + std::to_string(features_) + " of type " + quoted(feature.featureType()) +
                ": the part counts of its aggregate do not fit its coordinates, which therefore cannot be "
                "transformed from " +
                quoted(source_) + " to " + quoted(destination_);
        return false;
    }
    for (const int i : positions_) {
        double x = 0, y = 0, z = 0;
        feature.getCoordinate(i, x, y, z);
        const double givenX = x, givenY = y;
        if (!transformPoint(x, y, z)) {
            error = failure(feature);
            return false;
        }
        feature.setCoordinate(i, settledLength(x, givenX), settledLength(y, givenY), z);
    }
    if (line)
        refitStrokedArc(feature, turnedBefore);
    if (outsideArea_)
        tellOutside(feature);
    return true;
}

std::vector<std::string> CoordTransform::summary() const
{
    std::vector<std::string> lines = outside_.summary();
    for (std::string& line : bent_.summary())
        lines.push_back(std::move(line));
    if (labelled_ > 0)
        lines.push_back("Features whose coordinates, of a system not known, were written as read as " +
                        quoted(destination_) + ": " + std::to_string(labelled_));
    return lines;
}

bool CoordTransform::applyFrom(EngineFeature& feature, std::string& error)
{
    tvvkxString system;
    feature.getCoordSys(system);
    if (source_ != system.c_str() && !prepare(system.c_str(), destination_, error))
        return false;
    return apply(feature, error);
}

} // namespace vkxengine
