/*
 * Implements the collection that holds shapes of mixed types, each owned as a clone, so later
 * changes to the caller's shape don't reach it. Adding, removing and replacing keep the bounding
 * box and the empty flag in step with the member list. The same members can be stored as a stream
 * payload, with tables of types and offsets ahead of the members' own records, or as an in-memory
 * block handled by tvfMinOBR. Both ways of reading clear the collection and then pass each member
 * through add.
 */
#include "tvcComplex.h"

#include "tvShapeBuilder.h"
#include "tvfMinOBR.h"
#include "tvfOBR.h"
#include "tvuStream.h"

tvcComplex::tvcComplex()
{
    type_ = tvTypeGeometryCollection;
}

tvcComplex::tvcComplex(const tvcComplex& other) : tvtShape(other)
{
    for (const auto& m : other.members_)
        members_.push_back(m->clone());
}

tvcComplex& tvcComplex::assign(const tvcComplex& other)
{
    // Without this test, clearing the list would destroy the very members about to be cloned.
    if (this == &other)
        return *this;
    tvtShape::assign(other);
    members_.clear();
    for (const auto& m : other.members_)
        members_.push_back(m->clone());
    return *this;
}

void tvcComplex::clear()
{
    members_.clear();
    empty_ = true;
}

std::unique_ptr<tvtShape> tvcComplex::clone() const
{
    return std::make_unique<tvcComplex>(*this);
}

bool tvcComplex::isEqual(const tvtShape& other) const
{
    // Members are compared position by position, so the same shapes in another order are not
    // equal.
    const auto* complex = dynamic_cast<const tvcComplex*>(&other);
    if (complex == nullptr || other.type() != tvTypeGeometryCollection || !tvtShape::isEqual(other) ||
        complex->members_.size() != members_.size())
        return false;
    for (std::size_t i = 0; i < members_.size(); ++i)
        if (!members_[i]->isEqual(*complex->members_[i]))
            return false;
    return true;
}

bool tvcComplex::add(const tvtShape& shape)
{
    // Cloning comes first, so a failed clone leaves the collection unchanged, and the collection
    // can even be added to itself.
    std::unique_ptr<tvtShape> copy = shape.clone();
    if (!copy)
        return false;
    if (!shape.isValid()) {
        // An invalid shape is either turned away with a code in lastMessage_ or, when
        // acceptInvalid_ is set, taken in at the cost of marking the whole collection invalid.
        if (!acceptInvalid_) {
            lastMessage_ = tvCodeUncleanGeometry;
            return false; // the copy goes with the pointer
        }
        valid_ = false;
    }
    // This must precede the push_back: an empty list tells spanMemberBox that this is the first
    // member.
    spanMemberBox(shape.boundingBox(), members_.empty());
    empty_ = false;
    members_.push_back(std::move(copy));
    return true;
}

bool tvcComplex::remove(const tvtShape& shape)
{
    for (auto m = members_.begin(); m != members_.end(); ++m) {
        if (**m == shape) {
            // Only the first match goes; further equal members stay.
            members_.erase(m);
            afterRemoval();
            return true;
        }
    }
    return false;
}

bool tvcComplex::removeAt(std::uint32_t n)
{
    if (n >= members_.size())
        return false;
    members_.erase(members_.begin() + n);
    afterRemoval();
    return true;
}

bool tvcComplex::replace(std::uint32_t n, const tvtShape& shape)
{
    if (n >= members_.size())
        return false;
    // Cloned before the old member goes, since shape may be that member.
    std::unique_ptr<tvtShape> copy = shape.clone();
    if (!copy)
        return false;
    members_[n] = std::move(copy);
    update();
    return true;
}

const tvtShape& tvcComplex::member(std::uint32_t n) const
{
    if (n < members_.size())
        return *members_[n];
    static tvtShape emptyShape;
    emptyShape.setEmpty(true);
    return emptyShape;
}

void tvcComplex::update()
{
    // The first member starts the box afresh, so it can shrink after a removal. With no members
    // the loop does nothing and the old box stays, which is why afterRemoval sets the empty flag
    // instead.
    for (std::size_t i = 0; i < members_.size(); ++i)
        spanMemberBox(members_[i]->boundingBox(), i == 0);
}

void tvcComplex::afterRemoval()
{
    if (members_.empty())
        empty_ = true;
    else
        update();
}

// --- OBR payload ---------------------------------------------------------------------------------

std::uint32_t tvcComplex::payloadSize(std::uint32_t& parts) const
{
    parts = numMembers();
    std::uint32_t bytes = 0;
    // Only the members' records are summed; the tables written ahead of them are not in the
    // result.
    for (const auto& m : members_)
        bytes += static_cast<std::uint32_t>(tvfOBRRecord::recordSize(*m));
    return bytes;
}

// A type that cannot be made, or a member that cannot be read, ends the read with the code.
bool tvcComplex::readPayload(tvuInputStream& in, std::uint32_t parts, const std::int32_t* types,
                             const std::int32_t* offsets, const tvfOBRRecord* record)
{
    // Taken before clear and add change the shape's own values, and put back only once every
    // member has been read.
    const tvfOBRHeaderValues header(*this);
    clear();
    // The tables are needed only when there are parts; a count of zero skips the loop and succeeds
    // with no members.
    if (parts > 0 && (types == nullptr || offsets == nullptr)) {
        lastMessage_ = tvCodeErrorReadingOBR;
        return false;
    }
    for (std::uint32_t i = 0; i < parts; ++i) {
        std::unique_ptr<tvtShape> member = tvCreateShape(types[i]);
        if (member == nullptr) {
            lastMessage_ = tvCodeErrorReadingOBR;
            return false;
        }
        // Each member is reached by its own offset from word3_, so the records need not follow one
        // another. The sum is made in 64 bits and cannot overflow.
        if (!in.seek(static_cast<std::int64_t>(word3_) + offsets[i])) {
            lastMessage_ = in.state() != tvsGood ? in.state() : tvCodeErrorReadingOBR;
            return false;
        }
        int code = 0;
        if (!tvfOBRRecord::readNested(record, in, *member, types[i], code)) {
            lastMessage_ = code;
            return false;
        }
        // Zeroed so that a code found after a refusal is add's own, such as the one for an invalid
        // shape. If add leaves none, the general reading error stands in. Members already added
        // stay after a failure.
        lastMessage_ = 0;
        if (!add(*member)) {
            if (lastMessage_ == 0)
                lastMessage_ = tvCodeErrorReadingOBR;
            return false;
        }
    }
    header.restore(*this, valid_);
    return true;
}

bool tvcComplex::writePayload(tvuOutputStream& out, std::int64_t start) const
{
    const auto n = static_cast<std::int32_t>(members_.size());
    // Without members the record's size would be 0 while the table is still written, which would shift
    // every later member of an enclosing complex.
    if (n < 1)
        return false;
    // Offsets count from start, so the bytes already written there are included.
    const auto h = static_cast<std::int32_t>(out.position() - start);
    const std::int32_t typesOffset = h + tvfOBRRecord::partTableBytes;
    out.writeInt16(tvfOBRRecord::tagPartCount);
    out.writeInt32(n);
    out.writeInt16(tvfOBRRecord::tagTypesOffset);
    out.writeInt32(typesOffset);
    out.writeInt16(tvfOBRRecord::tagOffsetsOffset);
    out.writeInt32(typesOffset + 2 * n);
    for (const auto& m : members_)
        out.writeInt16(static_cast<std::int16_t>(m->type()));
    // The types take 2 bytes each and the offsets 4, hence 6 * n. With three members the offset
    // table starts 6 bytes after typesOffset and the first record 18 bytes after it.
    std::int32_t offset = typesOffset + 6 * n;
    for (const auto& m : members_) {
        out.writeInt32(offset);
        // The table is written before the records, so recordSize must give exactly the bytes that
        // write puts out below; otherwise every later offset would point wrong.
        offset += tvfOBRRecord::recordSize(*m);
    }
    tvfOBRRecord memberRecord;
    for (const auto& m : members_)
        if (!memberRecord.write(out, *m))
            return false;
    return out.state() == tvsGood;
}

// --- In-memory block -----------------------------------------------------------------------------

std::vector<const tvtShape*> tvcComplex::memberList() const
{
    // The pointers are borrowed and hold only until the member list changes, so each call builds a
    // new list.
    std::vector<const tvtShape*> list;
    for (const auto& m : members_)
        list.push_back(m.get());
    return list;
}

std::int32_t tvcComplex::obrSize(int dimension) const
{
    return tvfMinOBR::collectionSize(*this, memberList(), true, dimension);
}

bool tvcComplex::writeOBRHeader(unsigned char* address, int order, int dimension, std::int32_t& written) const
{
    return tvfMinOBR::writeCollection(*this, memberList(), true, address, order, dimension, written);
}

bool tvcComplex::readOBRHeader(const unsigned char* address, std::int32_t length, int order, int dimension,
                               std::int32_t& read)
{
    clear();
    // newMember supplies the shapes to be filled. The result of add is ignored here, so a refused
    // member is skipped and reading goes on, whereas readPayload stops at the first refusal.
    return tvfMinOBR::readCollection(*this, address, length, order, dimension, read, true,
                                     tvfMinOBR::newMember, [this](const tvtShape& member) { add(member); });
}
