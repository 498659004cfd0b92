/*
 * Packs features into untagged byte records laid end to end in large blocks, and unpacks them by
 * index into a feature the caller supplies. Because a record does not describe its own layout, add
 * and get must handle the same fields in the same order and widths. Type, coordinate system and
 * attribute names are stored as numbers into one shared list of texts, so a repeated name costs
 * four bytes. Envelopes, when kept, are appended in step with the records.
 */
#include "FeatureStore.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace vkxengine {

namespace {

// Big enough that the block list stays short, small enough that the last one wastes little.
constexpr size_t kBlockBytes = size_t(4) << 20;
constexpr std::uint8_t kHeights = 1;

template <class T> void put(std::byte*& out, const T& value)
{
    // Records are packed without padding, so a value may sit at an unaligned address; copying
    // bytes avoids a misaligned access.
    std::memcpy(out, &value, sizeof(T));
    out += sizeof(T);
}

template <class T> T take(const std::byte*& in)
{
    T value;
    std::memcpy(&value, in, sizeof(T));
    in += sizeof(T);
    return value;
}

// A height of +0 is no height; any other (-0 too) is kept.
bool isNoHeight(double z)
{
    return z == 0 && !std::signbit(z);
}

} // namespace

uint32_t FeatureStore::intern(const std::string& text)
{
    // The number offered is the position the text gets if it is new; a known text keeps its old
    // one.
    const auto [found, added] = textIndex_.try_emplace(text, uint32_t(texts_.size()));
    if (added)
        texts_.push_back(text);
    return found->second;
}

uint32_t FeatureStore::internName(size_t slot, const std::string& name)
{
    // Readers fill one feature again and again, so a slot mostly holds the name it held before.
    if (slot >= lastNames_.size())
        lastNames_.resize(slot + 1, kNoText);
    uint32_t& last = lastNames_[slot];
    if (last == kNoText || texts_[last] != name)
        last = intern(name);
    return last;
}

std::byte* FeatureStore::allocate(size_t bytes)
{
    // What is left of the current block is given up. Blocks never move once made, so the pointers
    // in records_ stay valid, and a request above 4 MiB gets a block of its own size.
    if (bytes > blockFree_) {
        const size_t size = std::max(bytes, kBlockBytes);
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
        blockNext_ = blocks_.back().get();
        blockFree_ = size;
    }
    std::byte* at = blockNext_;
    blockNext_ += bytes;
    blockFree_ -= bytes;
    return at;
}

void FeatureStore::add(const EngineFeature& feature)
{
    bool heights = false;
    // One real height makes the whole feature store z, 24 bytes a coordinate instead of 16.
    for (const EngineFeature::Coord& c : feature.coords_)
        heights = heights || !isNoHeight(c.z);
    const uint32_t type = internName(0, feature.type_);
    const uint32_t coordSys = internName(1, feature.coordSys_);
    // Must match the writes below byte for byte, as nothing checks the end. Two flat points and
    // one integer attribute take 12 + 2 + 4 + 32 + 4 + 9 = 63 bytes.
    size_t bytes = 3 * 4 + 2 + 4 + feature.coords_.size() * (heights ? 24 : 16) + 4;
    for (size_t i = 0; i < feature.used_; ++i) {
        const EngineFeature::Attribute& a = feature.attributes_[i];
        bytes += 5 + (a.kind == EngineFeature::Kind::Integer  ? 4
                      : a.kind == EngineFeature::Kind::Double ? 8
                                                              : 4 + a.text.size());
    }
    std::byte* out = allocate(bytes);
    records_.push_back(out);
    put(out, type);
    put(out, coordSys);
    put(out, std::int32_t(feature.geometry_));
    put(out, std::uint8_t(feature.dimension_));
    put(out, std::uint8_t(heights ? kHeights : 0));
    put(out, std::uint32_t(feature.coords_.size()));
    for (const EngineFeature::Coord& c : feature.coords_) {
        put(out, c.x);
        put(out, c.y);
        if (heights)
            put(out, c.z);
    }
    put(out, std::uint32_t(feature.used_));
    for (size_t i = 0; i < feature.used_; ++i) {
        const EngineFeature::Attribute& a = feature.attributes_[i];
        // Slots 0 and 1 remember the type and coordinate system, so attribute names start at 2.
        put(out, internName(2 + i, a.name));
        put(out, std::uint8_t(a.kind));
        switch (a.kind) {
        case EngineFeature::Kind::Integer:
            put(out, std::int32_t(a.integer));
            break;
        case EngineFeature::Kind::Double:
            put(out, a.real);
            break;
        case EngineFeature::Kind::Text:
            put(out, std::uint32_t(a.text.size()));
            std::memcpy(out, a.text.data(), a.text.size());
            out += a.text.size();
            break;
        }
    }

    if (!keepsEnvelopes_)
        return;
    // NaN marks a feature without an envelope: no coordinates, no points, or part headers that do
    // not fit. An entry is still pushed, to keep the indexes aligned.
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    Envelope box{kNone, kNone, kNone, kNone};
    if (feature.numCoords() == 0 || feature.boundingBox(box.minX, box.maxX, box.minY, box.maxY) != 0)
        box = {kNone, kNone, kNone, kNone};
    envelopes_.push_back(box);
}

bool FeatureStore::located(size_t index) const
{
    return !std::isnan(envelopes_[index].minX);
}

void FeatureStore::get(size_t index, EngineFeature& target) const
{
    const std::byte* in = records_[index];
    target.type_ = texts_[take<std::uint32_t>(in)];
    target.coordSys_ = texts_[take<std::uint32_t>(in)];
    target.geometry_ = take<std::int32_t>(in);
    target.dimension_ = take<std::uint8_t>(in);
    const bool heights = (take<std::uint8_t>(in) & kHeights) != 0;
    target.coords_.resize(take<std::uint32_t>(in));
    for (EngineFeature::Coord& c : target.coords_) {
        c.x = take<double>(in);
        c.y = take<double>(in);
        c.z = heights ? take<double>(in) : 0.0;
    }
    target.used_ = take<std::uint32_t>(in);
    // Only grows: surplus slots stay for reuse with their strings' memory.
    if (target.attributes_.size() < target.used_)
        target.attributes_.resize(target.used_);
    for (size_t i = 0; i < target.used_; ++i) {
        EngineFeature::Attribute& a = target.attributes_[i];
        a.name = texts_[take<std::uint32_t>(in)];
        a.kind = EngineFeature::Kind(take<std::uint8_t>(in));
        switch (a.kind) {
        case EngineFeature::Kind::Integer:
            a.integer = take<std::int32_t>(in);
            break;
        case EngineFeature::Kind::Double:
            a.real = take<double>(in);
            break;
        case EngineFeature::Kind::Text: {
            const auto length = take<std::uint32_t>(in);
            a.text.assign(reinterpret_cast<const char*>(in), length);
            in += length;
            break;
        }
        }
    }
    // If the target held A and B and the record has only B, slot 0 is now B and the spare slot 1
    // still is too; this erases the spare.
    target.slotsRenamed();
}

} // namespace vkxengine
