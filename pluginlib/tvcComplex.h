#pragma once
// A collection of shapes of any kind (tv type 17, "GEOMETRYCOLLECTION"). Each member is a clone of the
// shape handed in, owned by the complex; callers keep what they hand in. While there are members the
// box spans theirs and the reference coordinate is the box's centre; without members the complex is
// empty.

#include <cstdint>
#include <memory>
#include <vector>

#include "tvtShape.h"

class tvcComplex : public tvtShape {
public:
    tvcComplex();
    tvcComplex(const tvcComplex& other);
    tvcComplex& operator=(const tvcComplex& other) { return assign(other); }
    tvcComplex& assign(const tvcComplex& other);

    void clear() override;
    std::unique_ptr<tvtShape> clone() const override;
    // Another complex with equal members in the same order.
    bool isEqual(const tvtShape& other) const override;

    // An invalid shape is refused (160) by a strict complex and makes a lenient one invalid.
    bool add(const tvtShape& shape);
    // Takes out the first member equal to shape (operator ==).
    bool remove(const tvtShape& shape);
    bool removeAt(std::uint32_t n);
    // Member n becomes a clone of shape, even when shape is member n itself.
    bool replace(std::uint32_t n, const tvtShape& shape);
    // Member n, or a shared empty shape when there is none. Good until the list changes.
    const tvtShape& member(std::uint32_t n) const;
    std::uint32_t numMembers() const { return static_cast<std::uint32_t>(members_.size()); }
    void update();

    // OBR payload: the members' records, behind the part table the complex writes first (tags with the
    // member count and the offsets of the two lists, then the member types and the member offsets, all
    // counted from the record's first byte). A complex without members cannot be written: its record
    // would have no size. Read back, each member is made of its stored type and read at its offset from
    // the record's start (word3); box, reference coordinate and validity stay those of the header.
    std::uint32_t payloadSize(std::uint32_t& parts) const override;
    bool readPayload(tvuInputStream& in, std::uint32_t parts, const std::int32_t* types,
                     const std::int32_t* offsets, const tvfOBRRecord* record = nullptr) override;
    bool writePayload(tvuOutputStream& out, std::int64_t start) const override;

    // In-memory block: the common block, then the member table (types always listed) and the members'
    // blocks. Read back, each member is made of its listed type and added (a refusal is passed over).
    std::int32_t obrSize(int dimension) const override;
    bool writeOBRHeader(unsigned char* address, int order, int dimension,
                        std::int32_t& written) const override;
    bool readOBRHeader(const unsigned char* address, std::int32_t length, int order, int dimension,
                       std::int32_t& read) override;

private:
    std::vector<const tvtShape*> memberList() const;
    void afterRemoval();

    std::vector<std::unique_ptr<tvtShape>> members_;
};
