#include "EngineFeature.h"

#include "Text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>

namespace vkxengine {

static_assert(std::is_nothrow_move_constructible_v<EngineFeature> && std::is_nothrow_move_assignable_v<EngineFeature>,
              "a growing vector of features must move them, not copy them");

namespace {

struct Box {
    double minX = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    bool empty() const { return minX > maxX; }
};

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Layout numbers are handed out once each, for every feature of the process (0: no names at all).
std::uint64_t newLayout()
{
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
// Whether name is exactly held, compared byte by byte up to name's end: no call of the library's string
// functions, which cost more than the loop for names as short as these. No held name has a NUL byte (each
// was set through a name's text up to its end), so name cannot end inside a run of bytes equal to held's:
// one test a byte does, and none reads past name's end.
bool isName(const std::string& held, const char* name)
{
    const char* h = held.data();
    const size_t n = held.size();
    for (size_t i = 0; i < n; ++i)
        if (name[i] != h[i])
            return false;
    return name[n] == '\0';
}

// The same for a name whose length is known, eight bytes at a time.
bool isName(const std::string& held, const char* name, size_t length)
{
    if (held.size() != length)
        return false;
    const char* h = held.data();
    for (; length >= 8; length -= 8, h += 8, name += 8) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, h, 8);
        std::memcpy(&b, name, 8);
        if (a != b)
            return false;
    }
    for (; length > 0; --length)
        if (*h++ != *name++)
            return false;
    return true;
}

// to = from, for the texts a reader sets feature after feature: mostly into a string of the same or about
// the same size, whose room the library's general assign weighs again at every call.
void assignText(std::string& to, const char* from)
{
    const size_t n = std::strlen(from);
    const char* const room = to.data();
    // Text that reaches into the string's own room goes the general way.
    const std::less<const char*> before;
    if (n > to.capacity() || !(before(from + n, room) || before(room + to.capacity(), from))) {
        to.assign(from, n);
        return;
    }
    const size_t held = to.size();
    if (n <= held) {
        std::memcpy(to.data(), from, n);
        to.resize(n);
    } else {
        std::memcpy(to.data(), from, held);
        to.append(from + held, n - held);
    }
}

// Stroking step of arcToLine, in degrees.
constexpr double kArcStep = 5.0;

} // namespace

const EngineFeature::Attribute* EngineFeature::find(const char* name) const
{
    if (!name)
        return nullptr;
    const size_t length = std::strlen(name);
    size_t first = hint_.next.load(std::memory_order_relaxed);
    if (first >= used_)
        first = 0;
    for (size_t k = 0; k < used_; ++k) {
        const size_t i = first + k < used_ ? first + k : first + k - used_;
        if (isName(attributes_[i].name, name, length)) {
            hint_.next.store(std::uint32_t(i + 1), std::memory_order_relaxed);
            return &attributes_[i];
        }
    }
    return nullptr;
}

EngineFeature::Attribute& EngineFeature::slotFor(const char* name)
{
    // No two slots hold one name, so a name in the next slot is not set yet: a reader that sets the
    // names of the last feature again finds each in its place, and the layout stays as it was.
    if (used_ < attributes_.size() && isName(attributes_[used_].name, name))
        return attributes_[used_++];
    const size_t length = std::strlen(name);
    for (size_t i = 0; i < attributes_.size(); ++i) {
        if (!isName(attributes_[i].name, name, length))
            continue;
        if (i < used_)
            return attributes_[i];
        // A slot kept for reuse under the name moves up to be the next.
        Attribute& from = attributes_[i];
        Attribute& to = attributes_[used_];
        from.name.swap(to.name);
        from.text.swap(to.text);
        std::swap(from.kind, to.kind);
        std::swap(from.integer, to.integer);
        std::swap(from.real, to.real);
        layout_ = newLayout();
        return attributes_[used_++];
    }
    if (used_ == attributes_.size())
        attributes_.emplace_back();
    Attribute& slot = attributes_[used_++];
    slot.name.assign(name, length);
    layout_ = newLayout();
    return slot;
}

bool EngineFeature::copyAttribute(const EngineFeature& source, const std::string& from, const std::string& to)
{
    const Attribute* found = source.find(from.c_str());
    if (!found || (&source == this && from == to))
        return found != nullptr;
    const Attribute copy = *found; // the slot may move when the target is new
    Attribute& target = slotFor(to.c_str());
    target.kind = copy.kind;
    target.integer = copy.integer;
    target.real = copy.real;
    target.text = copy.text;
    return true;
}

void EngineFeature::removeAttribute(const std::string& name)
{
    const Attribute* found = find(name.c_str());
    if (!found)
        return;
    // Later attributes keep their order; the freed slot goes to the end for reuse.
    const auto at = attributes_.begin() + (found - attributes_.data());
    std::rotate(at, at + 1, attributes_.begin() + std::ptrdiff_t(used_));
    --used_;
    layout_ = newLayout();
}

void EngineFeature::slotsRenamed()
{
    // A slot kept for reuse under a name now in use would be taken for the next attribute of that name.
    for (size_t j = attributes_.size(); j-- > used_;) {
        const std::string& name = attributes_[j].name;
        if (std::any_of(attributes_.begin(), attributes_.begin() + std::ptrdiff_t(used_),
                        [&](const Attribute& a) { return a.name == name; }))
            attributes_.erase(attributes_.begin() + std::ptrdiff_t(j));
    }
    layout_ = newLayout();
}

std::string_view EngineFeature::attributeText(int index, std::string& scratch) const
{
    const Attribute& a = attributes_[size_t(index)];
    switch (a.kind) {
    case Kind::Integer:
        scratch = formatNumber(a.integer);
        return scratch;
    case Kind::Double:
        scratch = formatNumber(a.real);
        return scratch;
    case Kind::Text:
        break;
    }
    return a.text;
}

int EngineFeature::getAttribute(const char* name, double& value) const
{
    const Attribute* a = find(name);
    if (!a)
        return 0;
    switch (a->kind) {
    case Kind::Integer:
        value = a->integer;
        return 1;
    case Kind::Double:
        value = a->real;
        return 1;
    case Kind::Text:
        return parseNumber(a->text, value) ? 1 : 0;
    }
    return 0;
}

int EngineFeature::getAttribute(const char* name, int& value) const
{
    const Attribute* a = find(name);
    if (!a)
        return 0;
    switch (a->kind) {
    case Kind::Integer:
        value = a->integer;
        return 1;
    case Kind::Double:
        if (!std::isfinite(a->real) || a->real <= double(std::numeric_limits<int>::min()) - 1.0 ||
            a->real >= double(std::numeric_limits<int>::max()) + 1.0)
            return 0;
        value = int(a->real);
        return 1;
    case Kind::Text:
        return parseNumber(a->text, value) ? 1 : 0;
    }
    return 0;
}

int EngineFeature::getAttribute(const char* name, IVKXString& value) const
{
    const Attribute* a = find(name);
    if (!a)
        return 0;
    switch (a->kind) {
    case Kind::Integer:
        value.assign(formatNumber(a->integer).c_str());
        break;
    case Kind::Double:
        value.assign(formatNumber(a->real).c_str());
        break;
    case Kind::Text:
        value.assign(a->text.c_str());
        break;
    }
    return 1;
}

void EngineFeature::getAllAttributeNames(IVKXStringArray& names) const
{
    for (size_t i = 0; i < used_; ++i)
        names.append(attributes_[i].name.c_str());
}

void EngineFeature::setAttribute(const char* name, int value)
{
    if (!name)
        return;
    Attribute& a = slotFor(name);
    a.kind = Kind::Integer;
    a.integer = value;
}

void EngineFeature::setAttribute(const char* name, double value)
{
    if (!name)
        return;
    Attribute& a = slotFor(name);
    a.kind = Kind::Double;
    a.real = value;
}

void EngineFeature::setAttribute(const char* name, const char* value)
{
    if (!name)
        return;
    Attribute& a = slotFor(name);
    a.kind = Kind::Text;
    assignText(a.text, value ? value : "");
}

void EngineFeature::setFeatureType(const char* type)
{
    assignText(type_, type ? type : "");
}

int EngineFeature::getCoordinate(int index, double& x, double& y, double& z) const
{
    if (index < 0 || size_t(index) >= coords_.size())
        return 0;
    const Coord& c = coords_[size_t(index)];
    x = c.x;
    y = c.y;
    z = c.z;
    return 1;
}

int EngineFeature::getCoordinate(int index, double& x, double& y) const
{
    double z = 0;
    return getCoordinate(index, x, y, z);
}

double EngineFeature::getXCoordinate(int index) const
{
    return index >= 0 && size_t(index) < coords_.size() ? coords_[size_t(index)].x : 0.0;
}

double EngineFeature::getYCoordinate(int index) const
{
    return index >= 0 && size_t(index) < coords_.size() ? coords_[size_t(index)].y : 0.0;
}

double EngineFeature::getZCoordinate(int index) const
{
    return index >= 0 && size_t(index) < coords_.size() ? coords_[size_t(index)].z : 0.0;
}

int EngineFeature::arcToLine(double centreX, double centreY, double primaryAxis, double secondaryAxis,
                             double, double startAngle, double endAngle, double rotation)
{
    const double values[] = {centreX, centreY, primaryAxis, secondaryAxis, startAngle, endAngle, rotation};
    if (std::any_of(std::begin(values), std::end(values), [](double v) { return !std::isfinite(v); }) ||
        primaryAxis < 0 || secondaryAxis < 0)
        return 1;
    const double sweep = endAngle - startAngle;
    const int steps = std::clamp(int(std::ceil(std::fabs(sweep) / kArcStep)), 1, 3600);
    const double cosR = std::cos(rotation * kDegree);
    const double sinR = std::sin(rotation * kDegree);
    coords_.clear();
    for (int i = 0; i <= steps; ++i) {
        const double t = (startAngle + sweep * i / steps) * kDegree;
        const double ex = primaryAxis * std::cos(t);
        const double ey = secondaryAxis * std::sin(t);
        coords_.push_back({centreX + ex * cosR - ey * sinR, centreY + ex * sinR + ey * cosR, 0.0});
    }
    geometry_ = VKX_GEOM_LINE;
    return 0;
}

int EngineFeature::getCoordSys(IVKXString& name) const
{
    name.assign(coordSys_.c_str());
    return coordSys_.empty() ? 0 : 1;
}

void EngineFeature::reset()
{
    type_.clear();
    coordSys_.clear();
    used_ = 0;
    geometry_ = VKX_GEOM_UNDEFINED;
    dimension_ = 2;
    coords_.clear();
}

namespace {

// The geometry code a part header carries in its x; -1 when x is no code at all (NaN, out of range).
int partCode(double x)
{
    if (!(x >= 0 && x <= double(std::numeric_limits<int>::max())))
        return -1;
    return int(x);
}

} // namespace

// Checks that the part headers between first and end fit the list, nested aggregates included.
bool EngineFeature::validPart(size_t first, size_t end) const
{
    size_t i = first;
    while (i < end) {
        const Coord& header = coords_[i];
        if (!(header.y >= 0) || header.y > double(end - i - 1) || partCode(header.x) < 0)
            return false;
        const size_t count = size_t(header.y);
        if (partCode(header.x) == VKX_GEOM_AGGREGATE && !validPart(i + 1, i + 1 + count))
            return false;
        i += 1 + count;
    }
    return true;
}

void EngineFeature::setCoordinate(int index, double x, double y, double z)
{
    if (index >= 0 && size_t(index) < coords_.size())
        coords_[size_t(index)] = {x, y, z};
}

// Calls visit with the position of every coordinate that is a point of the geometry; false when the
// part headers of an aggregate do not fit the list. Headers are recognised by walking: each one's count
// tells where the next one stands.
template <class Visit>
bool EngineFeature::visitVertices(Visit&& visit) const
{
    if (geometry_ != VKX_GEOM_AGGREGATE) {
        for (size_t i = 0; i < coords_.size(); ++i)
            visit(i);
        return true;
    }
    if (!validPart(0, coords_.size()))
        return false;
    const auto walk = [&](auto&& self, size_t first, size_t end) -> void {
        for (size_t i = first; i < end;) {
            const size_t count = size_t(coords_[i].y);
            if (partCode(coords_[i].x) == VKX_GEOM_AGGREGATE)
                self(self, i + 1, i + 1 + count);
            else
                for (size_t k = i + 1; k < i + 1 + count; ++k)
                    visit(k);
            i += 1 + count;
        }
    };
    walk(walk, 0, coords_.size());
    return true;
}

bool EngineFeature::vertexPositions(std::vector<int>& positions) const
{
    positions.clear();
    return visitVertices([&](size_t i) { positions.push_back(int(i)); });
}

int EngineFeature::boundingBox(double& minX, double& maxX, double& minY, double& maxY) const
{
    Box box;
    const bool fits = visitVertices([&](size_t i) {
        const Coord& c = coords_[i];
        box.minX = std::min(box.minX, c.x);
        box.maxX = std::max(box.maxX, c.x);
        box.minY = std::min(box.minY, c.y);
        box.maxY = std::max(box.maxY, c.y);
    });
    if (!fits || box.empty())
        return 1;
    minX = box.minX;
    maxX = box.maxX;
    minY = box.minY;
    maxY = box.maxY;
    return 0;
}

EngineFeature EngineFeature::partFeature(int code, size_t first, size_t end) const
{
    EngineFeature part;
    part.type_ = type_;
    part.coordSys_ = coordSys_;
    part.attributes_.assign(attributes_.begin(), attributes_.begin() + long(used_));
    part.used_ = used_;
    part.layout_ = newLayout();
    part.dimension_ = dimension_;
    part.geometry_ = code;
    part.coords_.assign(coords_.begin() + long(first), coords_.begin() + long(end));
    return part;
}

int EngineFeature::splitAggregate(IVKXFeatureVector& parts, int) const
{
    auto* vector = dynamic_cast<EngineFeatureVector*>(&parts);
    if (!vector)
        return 1;
    if (geometry_ != VKX_GEOM_AGGREGATE) {
        vector->add(*this);
        return 0;
    }
    if (!validPart(0, coords_.size()))
        return 1;
    for (size_t i = 0; i < coords_.size();) {
        const size_t count = size_t(coords_[i].y);
        vector->add(partFeature(partCode(coords_[i].x), i + 1, i + 1 + count));
        i += 1 + count;
    }
    return 0;
}

int EngineFeature::getDonutParts(IVKXFeatureVector& parts) const
{
    auto* vector = dynamic_cast<EngineFeatureVector*>(&parts);
    if (!vector || (geometry_ != VKX_GEOM_DONUT && geometry_ != VKX_GEOM_POLYGON))
        return 1;
    // A ring ends where a coordinate returns to the ring's first; an unclosed rest is a ring too.
    for (size_t first = 0; first < coords_.size();) {
        size_t end = first + 1;
        while (end < coords_.size() &&
               !(coords_[end].x == coords_[first].x && coords_[end].y == coords_[first].y))
            ++end;
        end = std::min(end + 1, coords_.size());
        vector->add(partFeature(VKX_GEOM_POLYGON, first, end));
        first = end;
    }
    return 0;
}

IVKXFeature*& EngineFeatureVector::elementAt(int index)
{
    if (index < 0 || size_t(index) >= features_.size()) {
        none_ = nullptr;
        return none_;
    }
    return features_[size_t(index)];
}

void EngineFeatureVector::clear()
{
    for (IVKXFeature* feature : features_)
        delete static_cast<EngineFeature*>(feature);
    features_.clear();
}

void EngineFeatureVector::add(const EngineFeature& feature)
{
    features_.push_back(new EngineFeature(feature));
}

} // namespace vkxengine
