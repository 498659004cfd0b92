#pragma once
// The compact member table of the in-memory form of collections.
//
// A collection's block is its common block, then this table, then each member's own block (written by
// the member's writeOBRHeader, at the member's own dimension). The table starts with tag entries (a
// 16-bit tag and a 32-bit value each): 44453 spatial reference, 44446 table dimension (3 when any member
// has z), 44447 member count, 44449 offset of the offset list, then 44448 offset of the type list and
// 44452 offset of the dimension list when those lists are present. The lists follow: the offset of each
// member's block (4 bytes), each member's tv type (2 bytes, when the members are not all of one type or
// always for a complex) and each member's dimension (1 byte, when the members differ in it). Offsets
// count from the table's first byte. All numbers are in the byte order of the call.
//
// Reading trusts nothing in the buffer: every tag, list and member block must lie inside the length the
// caller gives, each member's block behind the table and behind the block of the member before it
// (offsets distinct and increasing), and collections nested deeper than tvfOBRRecord::maxDepth are
// refused.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tvtShape.h"

class tvfMinOBR : public tvtShape {
public:
    static constexpr std::uint16_t tagSpatialReference = 44453;
    static constexpr std::uint16_t tagDimension = 44446;
    static constexpr std::uint16_t tagCount = 44447;
    static constexpr std::uint16_t tagOffsets = 44449;
    static constexpr std::uint16_t tagTypes = 44448;
    static constexpr std::uint16_t tagDimensions = 44452;

    tvfMinOBR();

    // The table size and the members' blocks.
    std::int32_t obrSize(int dimension) const override;

    // 44449, 44448, 44452: where that list starts (0 for a list that is not present); any other tag:
    // the table size.
    virtual std::int32_t offsetOf(std::int32_t tag) const;
    // Scans the tag entries of a table being read for tag; false when it is not among them.
    virtual bool findTag(std::int32_t tag, std::int32_t& value) const;
    virtual std::int32_t tableSize() const { return offsetOf(99999); }
    virtual std::int32_t maxTagBytes() const { return fixedTagBytes_ + 12; }
    virtual std::int32_t dataOffset() const { return tableSize(); }
    // Lists the member types whatever they are (a complex's table always does).
    virtual bool listTypes(bool = true);
    // Reads a table of length bytes at most; false when a required tag is missing, the count is 0, a
    // list does not fit or the member offsets are not increasing from the table's end to inside length.
    virtual bool read(const unsigned char* tableStart, std::int32_t length);

    // 1 low byte first, 0 high byte first.
    void setOrder(int order) { order_ = order == 1 ? 1 : 0; }
    // An empty member is refused, save a line or ring (isKeptWhenEmpty). The flag is not used.
    bool addMember(bool flag, const tvtShape& shape);
    // The tag entries, the lists and each member's block; the buffer holds obrSize bytes.
    bool write(unsigned char* tableStart);

    // After a successful read: where member i's block starts, from the table's first byte; else 0.
    std::int32_t memberOffset(std::uint32_t i) const;
    std::int32_t memberType(std::uint32_t i) const;
    int memberDimension(std::uint32_t i) const;
    int dimension() const { return dimension_; }
    std::uint32_t count() const { return count_; }

    // Lines and rings stand in a table even when empty: a complex may hold one.
    static bool isKeptWhenEmpty(const tvtShape& shape);
    // A new empty shape of a type the table can hold (17, 32, 33, 52, 53, 64, 65, 80, 81); none otherwise.
    static std::unique_ptr<tvtShape> newMember(std::int32_t type);
    // A new shape of type read from the block at address (length bytes at most); none for a type
    // without a shape class here, or when the shape stays empty (lines and rings excepted).
    static std::unique_ptr<tvtShape> readMember(const unsigned char* address, std::int32_t length, int order,
                                                int dimension, std::int32_t type);

    // A collection's block: its common block, then the table over members and their blocks.
    static std::int32_t collectionSize(const tvtShape& collection,
                                       const std::vector<const tvtShape*>& members, bool listAllTypes,
                                       int dimension);
    static bool writeCollection(const tvtShape& collection, const std::vector<const tvtShape*>& members,
                                bool listAllTypes, unsigned char* address, int order, int dimension,
                                std::int32_t& written);
    // Reads a collection's block: the common block into collection, the table, then each member into a
    // shape from make (given the member's listed type, 0 when none is listed), handed to add. Stops at a
    // table it cannot read, at a member whose block reaches back into the one before it, or at the first
    // member that cannot be read or comes back empty, lines and rings excepted (false then, code 83);
    // read is the bytes the block took.
    static bool readCollection(tvtShape& collection, const unsigned char* address, std::int32_t length,
                               int order, int dimension, std::int32_t& read, bool listAllTypes,
                               const std::function<std::unique_ptr<tvtShape>(std::int32_t)>& make,
                               const std::function<void(const tvtShape&)>& add);

private:
    bool readList(std::int32_t tag, std::int32_t width);
    bool offsetsAreInOrder() const;

    const unsigned char* tableStart_ = nullptr;
    std::int32_t tableLength_ = 0;
    int dimension_ = 2;
    std::int32_t fixedTagBytes_ = 24;
    int order_ = 1;
    bool dimsListed_ = false;
    bool offsetsRead_ = false;
    bool typesListed_ = false;
    std::uint32_t count_ = 0;
    // While writing each member's size at its own dimension; after reading the members' offsets.
    std::vector<std::int32_t> sizes_;
    std::vector<std::uint8_t> dimensions_;
    std::vector<std::int32_t> types_;
    std::vector<const tvtShape*> shapes_;
};
