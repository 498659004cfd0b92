#pragma once
// The engine's feature: a type, named attributes, a geometry code, a dimension, a flat coordinate
// list and a coordinate-system name.
//
// Attributes keep the kind they were set with (integer, double or text) and their order of first
// setting; setting a name again replaces its value and kind. Reading converts:
// - as integer: an integer as it is; a finite double within the integer range, truncated toward zero;
//   a text only when all of it (blanks around it aside) is a whole number;
// - as double: an integer or double as it is; a text only when all of it is a number;
// - as text: an integer in decimal, a double as the shortest text that reads back the same.
// A value that cannot be converted reads as absent (0 is answered).
//
// The names of the attributes, in order, make the feature's layout; a feature handed the same names
// in the same order again and again (as a reader fills the one feature it is given) keeps its layout
// number, so that what was found out about one layout need not be found out again per feature. A
// number is never given to two different layouts, whichever features hold them.
//
// An aggregate (code 512) holds its parts in the one coordinate list: per part a header coordinate
// whose x is the part's code and y its coordinate count, then the part's coordinates (a part that is
// itself an aggregate counts its own headers). Operations that walk the parts refuse a list whose
// counts do not fit it.

#include "vkxinterfaces.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vkxengine {

class EngineFeature final : public IVKXFeature {
public:
    using IVKXFeature::getAttribute;
    using IVKXFeature::getCoordinate;
    using IVKXFeature::setAttribute;

    EngineFeature() = default;
    EngineFeature(const EngineFeature&) = default;
    EngineFeature& operator=(const EngineFeature&) = default;
    // Moves never throw, so that containers of features move them when they grow instead of copying.
    EngineFeature(EngineFeature&&) noexcept = default;
    EngineFeature& operator=(EngineFeature&&) noexcept = default;
    ~EngineFeature() = default;

    int getAttribute(const char* name, double& value) const override;
    int getAttribute(const char* name, int& value) const override;
    int getAttribute(const char* name, IVKXString& value) const override;
    void getAllAttributeNames(IVKXStringArray& names) const override;
    void setAttribute(const char* name, int value) override;
    void setAttribute(const char* name, double value) override;
    void setAttribute(const char* name, const char* value) override;
    void setFeatureType(const char* type) override;
    void getFeatureType(IVKXString& type) const override { type.assign(type_.c_str()); }
    void setGeometryType(int code) override { geometry_ = code; }
    int getGeometryType() const override { return geometry_; }
    int getDimension() const override { return dimension_; }
    void setDimension(int dimension) override { dimension_ = dimension == 3 ? 3 : 2; }
    int numCoords() const override { return int(coords_.size()); }
    void resetCoords() override { coords_.clear(); }
    int getCoordinate(int index, double& x, double& y, double& z) const override;
    int getCoordinate(int index, double& x, double& y) const override;
    double getXCoordinate(int index) const override;
    double getYCoordinate(int index) const override;
    double getZCoordinate(int index) const override;
    void addCoordinate(double x, double y, double z) override { coords_.push_back({x, y, z}); }
    int arcToLine(double centreX, double centreY, double primaryAxis, double secondaryAxis, double reserved,
                  double startAngle, double endAngle, double rotation) override;
    int getCoordSys(IVKXString& name) const override;
    void reset() override;
    int boundingBox(double& minX, double& maxX, double& minY, double& maxY) const override;
    int splitAggregate(IVKXFeatureVector& parts, int reserved) const override;
    int getDonutParts(IVKXFeatureVector& parts) const override;

    // Not part of the interface: the engine's own access.
    const std::string& featureType() const { return type_; }
    void setCoordSys(std::string name) { coordSys_ = std::move(name); }
    int attributeCount() const { return int(used_); }
    // By position, 0 to attributeCount() - 1.
    const std::string& attributeName(int index) const { return attributes_[size_t(index)].name; }
    // The value as a text: a text as it is, a number formatted into scratch.
    std::string_view attributeText(int index, std::string& scratch) const;
    // The position of the attribute of that name, -1 when there is none.
    int attributeIndex(const char* name) const
    {
        const Attribute* a = find(name);
        return a ? int(a - attributes_.data()) : -1;
    }
    // Equal for two features only while they hold the same attribute names in the same order.
    std::uint64_t layout() const { return layout_; }
    // The value, of its kind, under a second name; false when there is none to copy.
    bool copyAttribute(const std::string& from, const std::string& to) { return copyAttribute(*this, from, to); }
    // The value of another feature's attribute, of its kind, under a name of this one.
    bool copyAttribute(const EngineFeature& source, const std::string& from, const std::string& to);
    void removeAttribute(const std::string& name);
    // Replaces a coordinate; an index out of range changes nothing.
    void setCoordinate(int index, double x, double y, double z);
    // The positions of the coordinates that are points of the geometry: all but the part headers of an
    // aggregate. False when the part headers do not fit the list.
    bool vertexPositions(std::vector<int>& positions) const;
    // For code that writes the names of the used slots itself (a store that fills features back):
    // keeps any two slots, used or kept for reuse, under different names and gives the feature a new
    // layout number, as setAttribute does. It must be called after every such write.
    void slotsRenamed();

private:
    friend class FeatureStore; // stores features compactly and reads them back
    enum class Kind { Integer, Double, Text };
    struct Attribute {
        std::string name;
        Kind kind = Kind::Integer;
        int integer = 0;
        double real = 0;
        std::string text;
    };
    struct Coord {
        double x, y, z;
    };

    const Attribute* find(const char* name) const;
    // Where find looks first: after the slot it found last. Readers of a feature mostly ask for its
    // attributes in their order. Atomic, so that const reads from several threads stay sound; copies
    // start from the copied hint.
    struct Hint {
        mutable std::atomic<std::uint32_t> next{0};
        Hint() = default;
        Hint(const Hint& other) noexcept : next(other.next.load(std::memory_order_relaxed)) {}
        Hint& operator=(const Hint& other) noexcept
        {
            next.store(other.next.load(std::memory_order_relaxed), std::memory_order_relaxed);
            return *this;
        }
    };
    Attribute& slotFor(const char* name);
    bool validPart(size_t first, size_t end) const;
    template <class Visit>
    bool visitVertices(Visit&& visit) const;
    EngineFeature partFeature(int code, size_t first, size_t end) const;

    std::string type_;
    std::string coordSys_;
    // Slots beyond used_ are kept for reuse, so a feature read again and again allocates nothing. No
    // two slots, used or not, hold the same name, and no name holds a NUL byte (all come from setAttribute,
    // or from other features' slots through the store).
    std::vector<Attribute> attributes_;
    size_t used_ = 0;
    // The layout of the names of all slots, used or kept for reuse; a new number whenever one changes.
    std::uint64_t layout_ = 0;
    Hint hint_;
    int geometry_ = VKX_GEOM_UNDEFINED;
    int dimension_ = 2;
    std::vector<Coord> coords_;
};

// Owns the features it holds: clear() destroys them.
class EngineFeatureVector final : public IVKXFeatureVector {
public:
    EngineFeatureVector() = default;
    EngineFeatureVector(const EngineFeatureVector&) = delete;
    EngineFeatureVector& operator=(const EngineFeatureVector&) = delete;
    ~EngineFeatureVector() { clear(); }

    int entries() const override { return int(features_.size()); }
    // An index out of range answers a reference to a null pointer.
    IVKXFeature*& elementAt(int index) override;
    void clear() override;

    void add(const EngineFeature& feature);

private:
    std::vector<IVKXFeature*> features_;
    IVKXFeature* none_ = nullptr;
};

} // namespace vkxengine
