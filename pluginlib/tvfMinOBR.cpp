/*
 * Builds, writes and reads back the table that describes the members of a collection held in one
 * memory block. For writing, addMember gathers size, dimension, type and a pointer for each
 * accepted shape, offsetOf derives the layout from those lists, and write puts down tags, lists
 * and member blocks. For reading, read checks tags, lists and offsets before memberOffset and its
 * siblings answer from them. The static functions join the table to the collection's common block;
 * a member that is itself a collection can lead back into readCollection, which counts the depth
 * in a file-wide counter.
 */
#include "tvfMinOBR.h"

#include <algorithm>

#include "tvShapeBuilder.h"
#include "tvcCollection.h"
#include "tvfOBR.h"
#include "tvuBytes.h"
#include "tvuStream.h"

namespace {

// A tag entry: the 16-bit tag and its 32-bit value.
constexpr std::int32_t tagEntryBytes = 6;
// findTag steps over unknown tags inside this range and ends its scan at the first tag outside it,
// so running on into the offset list normally stops it.
constexpr std::int32_t lowestTag = 44445;
constexpr std::int32_t highestTag = 44454;
// Any tag other than those of the lists asks offsetOf for the table size.
constexpr std::int32_t anyOtherTag = 99999;

// Collections inside collections being read right now; the engine calls a plug-in from one thread.
int nestedReads = 0;

// Counts one level for as long as it lives, so each return path of readCollection gives the level
// back. A copy would decrement without having incremented, hence no copying.
struct NestedRead {
    NestedRead() { ++nestedReads; }
    ~NestedRead() { --nestedReads; }
    NestedRead(const NestedRead&) = delete;
    NestedRead& operator=(const NestedRead&) = delete;
    bool tooDeep() const { return nestedReads > tvfOBRRecord::maxDepth; }
};

// offsetOf reckons 6 bytes for each entry written here. The tag goes out as its 16-bit pattern:
// 44453 is stored as -21083.
void putTag(std::int32_t tag, std::int32_t value, unsigned char*& cursor, int order)
{
    tvPutInt16(static_cast<std::int16_t>(tag), cursor, order);
    tvPutInt32(value, cursor, order);
}

} // namespace

tvfMinOBR::tvfMinOBR() = default;

// A complex may hold a line or ring without vertices (or a ring not closed); its block says just that, so
// it is stored and read back like any other member.
bool tvfMinOBR::isKeptWhenEmpty(const tvtShape& shape)
{
    return shape.type() == tvTypeLineString || shape.type() == tvTypeRing;
}

// The dimension argument is ignored because addMember measured each member at its own dimension.
// The sum means something only while writing, as read puts offsets into sizes_.
std::int32_t tvfMinOBR::obrSize(int) const
{
    std::int32_t size = tableSize();
    for (std::int32_t memberSize : sizes_)
        size += memberSize;
    return size;
}

// The layout follows from the count and the two list flags, so it is final only after the last
// addMember. With 3 members, types listed and no dimensions, the offsets start at 24 + 6 = 30, the
// types at 30 + 12 = 42, and the table ends at 42 + 6 = 48.
std::int32_t tvfMinOBR::offsetOf(std::int32_t tag) const
{
    const auto n = static_cast<std::int32_t>(count_);
    const std::int32_t offsets =
        fixedTagBytes_ + (typesListed_ ? tagEntryBytes : 0) + (dimsListed_ ? tagEntryBytes : 0);
    const std::int32_t types = offsets + 4 * n;
    const std::int32_t dimensions = types + (typesListed_ ? 2 * n : 0);
    switch (tag) {
    case tagOffsets:
        return offsets;
    case tagTypes:
        return typesListed_ ? types : 0;
    case tagDimensions:
        return dimsListed_ ? dimensions : 0;
    default:
        return dimensions + (dimsListed_ ? n : 0);
    }
}

bool tvfMinOBR::findTag(std::int32_t tag, std::int32_t& value) const
{
    // The scan is held to 24 + 12 = 36 bytes, room for six entries, or to the buffer when that is
    // shorter.
    const std::int32_t scanned = std::min(maxTagBytes(), tableLength_);
    tvuByteReader in(tableStart_, scanned, order_);
    std::int16_t found = 0;
    std::int32_t foundValue = 0;
    while (in.getInt16(found) && in.getInt32(foundValue)) {
        // The tags lie above 32767 and come out of the 16-bit read as negative numbers; going
        // through uint16_t turns -21090 back into 44446 before the comparison.
        const std::int32_t t = static_cast<std::uint16_t>(found);
        if (t == tag) {
            value = foundValue;
            return true;
        }
        if (t < lowestTag || t > highestTag)
            return false;
    }
    return false;
}

// Has to be called before a size or offset is asked for, since it adds a tag entry and 2 bytes per
// member.
bool tvfMinOBR::listTypes(bool)
{
    typesListed_ = true;
    return true;
}

// Keeps only a pointer to the shape, so the shape must outlive the call to write. A refused shape
// leaves the count and the lists alone, which keeps index i on the same member in all four lists.
bool tvfMinOBR::addMember(bool, const tvtShape& shape)
{
    spatialReference_ = shape.spatialReference();
    if (shape.isEmpty() && !isKeptWhenEmpty(shape))
        return false;
    const int d = shape.dimension();
    // dimension_ starts at 2, so without the count test a first member with z would ask for a
    // dimension list by itself. A 2D member after a 3D one, or the reverse, sets the flag for
    // good.
    if (count_ > 0 && d != dimension_)
        dimsListed_ = true;
    if (d == 3)
        dimension_ = 3;
    if (!typesListed_ &&
        std::any_of(types_.begin(), types_.end(), [&](std::int32_t t) { return t != shape.type(); }))
        typesListed_ = true;
    // Measured at the same dimension that write later passes to writeOBRHeader; if the two
    // differed, the offsets summed from sizes_ would miss the blocks.
    sizes_.push_back(shape.obrSize(d));
    dimensions_.push_back(static_cast<std::uint8_t>(d));
    types_.push_back(shape.type());
    shapes_.push_back(&shape);
    ++count_;
    return true;
}

// Entries and lists go out in the order offsetOf assumes: offsets, types, dimensions. A change to
// one of the two functions needs the same change in the other.
bool tvfMinOBR::write(unsigned char* tableStart)
{
    unsigned char* cursor = tableStart;
    putTag(tagSpatialReference, spatialReference_, cursor, order_);
    putTag(tagDimension, dimension_, cursor, order_);
    putTag(tagCount, static_cast<std::int32_t>(count_), cursor, order_);
    putTag(tagOffsets, offsetOf(tagOffsets), cursor, order_);
    if (typesListed_)
        putTag(tagTypes, offsetOf(tagTypes), cursor, order_);
    if (dimsListed_)
        putTag(tagDimensions, offsetOf(tagDimensions), cursor, order_);
    std::vector<std::int32_t> offsets;
    // The first block follows the table directly. With a 48-byte table and sizes 100, 60 and 80,
    // the offsets are 48, 148 and 208.
    std::int32_t offset = tableSize();
    for (std::int32_t size : sizes_) {
        offsets.push_back(offset);
        tvPutInt32(offset, cursor, order_);
        offset += size;
    }
    if (typesListed_)
        for (std::int32_t type : types_)
            tvPutInt16(static_cast<std::int16_t>(type & 0xFFFF), cursor, order_);
    if (dimsListed_)
        for (std::uint8_t d : dimensions_)
            tvPutByte(d, cursor, order_);
    for (std::uint32_t i = 0; i < count_; ++i) {
        std::int32_t written = 0;
        shapes_[i]->writeOBRHeader(tableStart + offsets[i], order_, dimensions_[i], written);
    }
    return true;
}

// n values of width bytes at the offset that tag gives, into the member lists.
bool tvfMinOBR::readList(std::int32_t tag, std::int32_t width)
{
    std::int32_t offset = 0;
    if (!findTag(tag, offset) || offset < 0)
        return false;
    tvuByteReader in(tableStart_, tableLength_, order_);
    // The product is formed in 64 bits so that a large count cannot overflow, and the whole list
    // is checked here so that the loop stays inside the buffer.
    if (!in.skip(offset) || !in.has(static_cast<std::int64_t>(width) * count_))
        return false;
    for (std::uint32_t i = 0; i < count_; ++i) {
        std::int32_t value = 0;
        std::int16_t shortValue = 0;
        std::uint8_t byte = 0;
        if (width == 4)
            in.getInt32(value);
        else if (width == 2 && in.getInt16(shortValue))
            value = shortValue;
        else if (in.getByte(byte))
            value = byte;
        if (tag == tagOffsets)
            sizes_[i] = value;
        else if (tag == tagTypes)
            types_[i] = value;
        else
            dimensions_[i] = static_cast<std::uint8_t>(value);
    }
    return in.ok();
}

// The flags and the count are set before the lists are read, because readList runs over the count
// and offsetsAreInOrder derives the table size from both. offsetsRead_ turns true only at the very
// end, so memberOffset answers 0 after a failed read.
bool tvfMinOBR::read(const unsigned char* tableStart, std::int32_t length)
{
    tableStart_ = tableStart;
    tableLength_ = std::max(length, 0);
    offsetsRead_ = false;
    std::int32_t reference = 0;
    std::int32_t d = 0;
    std::int32_t n = 0;
    if (!findTag(tagSpatialReference, reference) || !findTag(tagDimension, d) || !findTag(tagCount, n))
        return false;
    // Each member takes at least its offset: a larger count cannot be true.
    if (n < 1 || n > tableLength_ / 4 || (d != 2 && d != 3))
        return false;
    spatialReference_ = reference;
    dimension_ = d;
    count_ = static_cast<std::uint32_t>(n);
    std::int32_t value = 0;
    dimsListed_ = d == 3 && findTag(tagDimensions, value) && value != 0;
    // A flag already set by listTypes stays set, so such a table fails below when it has no type
    // list. Otherwise a missing list leaves the types at 0.
    typesListed_ = typesListed_ || (findTag(tagTypes, value) && value != 0);
    sizes_.assign(count_, 0);
    dimensions_.assign(count_, static_cast<std::uint8_t>(d));
    types_.assign(count_, 0);
    shapes_.clear();
    if (!readList(tagOffsets, 4) || (dimsListed_ && !readList(tagDimensions, 1)) ||
        (typesListed_ && !readList(tagTypes, 2)) || !offsetsAreInOrder())
        return false;
    offsetsRead_ = true;
    return true;
}

// Each member's block lies behind the table and behind the member before it, inside the buffer: offsets
// that repeat or go back would read one block over and over (nested, twice per level doubles the work at
// every level).
bool tvfMinOBR::offsetsAreInOrder() const
{
    // With a 48-byte table, offsets 48 and 148 pass, while 48 and 48 fail because the second must
    // be at least 49. Only starting points are compared here; readCollection checks how far each
    // block reaches.
    std::int32_t earliest = tableSize();
    for (const std::int32_t offset : sizes_) {
        if (offset < earliest || offset >= tableLength_)
            return false;
        earliest = offset + 1;
    }
    return true;
}

std::int32_t tvfMinOBR::memberOffset(std::uint32_t i) const
{
    return offsetsRead_ && i < count_ ? sizes_[i] : 0;
}

std::int32_t tvfMinOBR::memberType(std::uint32_t i) const
{
    return i < count_ && i < types_.size() ? types_[i] : 0;
}

int tvfMinOBR::memberDimension(std::uint32_t i) const
{
    return i < count_ && i < dimensions_.size() ? dimensions_[i] : 0;
}

// A type that tvCreateCollection does not know goes on to tvCreateShape, and a null answer from
// there is passed on, so callers must expect null.
std::unique_ptr<tvtShape> tvfMinOBR::newMember(std::int32_t type)
{
    // Arcs and circles keep too little in this form to be members.
    if (type == tvTypeCircularArc || type == tvTypeCircle)
        return nullptr;
    std::unique_ptr<tvtShape> collection = tvCreateCollection(type);
    return collection != nullptr ? std::move(collection) : tvCreateShape(type);
}

std::unique_ptr<tvtShape> tvfMinOBR::readMember(const unsigned char* address, std::int32_t length, int order,
                                                int dimension, std::int32_t type)
{
    std::unique_ptr<tvtShape> shape = newMember(type);
    if (shape == nullptr)
        return nullptr;
    std::int32_t read = 0;
    if (!shape->readOBRHeader(address, length, order, dimension, read) ||
        (shape->isEmpty() && !isKeptWhenEmpty(*shape)))
        return nullptr;
    return shape;
}

// Feeds the members through addMember just as writeCollection does, so both leave out the same
// refused members and must stay in step. The qualified obrSize call takes the common block alone;
// a virtual call would reach the collection's own override.
std::int32_t tvfMinOBR::collectionSize(const tvtShape& collection,
                                       const std::vector<const tvtShape*>& members, bool listAllTypes,
                                       int dimension)
{
    tvfMinOBR table;
    if (listAllTypes)
        table.listTypes();
    for (const tvtShape* member : members)
        table.addMember(true, *member);
    return collection.tvtShape::obrSize(dimension) + table.obrSize(dimension);
}

bool tvfMinOBR::writeCollection(const tvtShape& collection, const std::vector<const tvtShape*>& members,
                                bool listAllTypes, unsigned char* address, int order, int dimension,
                                std::int32_t& written)
{
    written = 0;
    tvfMinOBR table;
    if (listAllTypes)
        table.listTypes();
    for (const tvtShape* member : members)
        table.addMember(true, *member);
    table.setOrder(order);
    std::int32_t common = 0;
    if (!collection.tvtShape::writeOBRHeader(address, order, dimension, common))
        return false;
    table.write(address + common);
    written = common + table.obrSize(dimension);
    return true;
}

// Members added before a failure stay in the collection, and read then tells how far the block had
// been taken in.
bool tvfMinOBR::readCollection(tvtShape& collection, const unsigned char* address, std::int32_t length,
                               int order, int dimension, std::int32_t& read, bool listAllTypes,
                               const std::function<std::unique_ptr<tvtShape>(std::int32_t)>& make,
                               const std::function<void(const tvtShape&)>& add)
{
    read = 0;
    const NestedRead nested;
    if (nested.tooDeep()) {
        collection.setLastMessage(tvCodeErrorReadingOBR);
        return false;
    }
    std::int32_t common = 0;
    if (!collection.tvtShape::readOBRHeader(address, length, order, dimension, common))
        return false;
    read = common;
    tvfMinOBR table;
    if (listAllTypes)
        table.listTypes();
    table.setOrder(order);
    const std::int32_t rest = length - common;
    if (!table.read(address + common, rest)) {
        collection.setLastMessage(tvCodeErrorReadingOBR);
        return false;
    }
    // Moves forward as blocks are consumed. With a common block of 40 bytes and a 32-byte table
    // for two members it starts at 72; if the first block starts there and takes 50 bytes, it
    // becomes 122 and the second offset must be at least 82. Gaps between blocks are allowed.
    std::int32_t furthest = common + std::min(table.tableSize(), rest);
    for (std::uint32_t i = 0; i < table.count(); ++i) {
        const std::int32_t offset = table.memberOffset(i);
        // A member's block must not reach back into the one before it.
        std::unique_ptr<tvtShape> member = common + offset >= furthest ? make(table.memberType(i)) : nullptr;
        std::int32_t memberRead = 0;
        if (member == nullptr ||
            !member->readOBRHeader(address + common + offset, rest - offset, order, table.memberDimension(i),
                                   memberRead) ||
            (member->isEmpty() && !isKeptWhenEmpty(*member))) {
            read = furthest;
            collection.setLastMessage(tvCodeErrorReadingOBR);
            return false;
        }
        // The member is destroyed at the end of this round, so add has to copy what it wants to
        // keep.
        add(*member);
        furthest = std::max(furthest, common + offset + memberRead);
    }
    read = furthest;
    return true;
}
