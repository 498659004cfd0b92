/*
 * Writes a shape as a record in a stream and reads it back: a header with dimension, coordinates,
 * precision and validity, then a collection's part table and lists, then the payload that the
 * shape handles itself. A record gets its type from setType and its stream from bind; header,
 * table and lists are then read when first needed and kept. The stream moves forward, so these
 * steps depend on their order, and headerRead_, tableRead_ and allRead_ guard against taking the
 * same bytes twice. Collection members are read by fresh records one level deeper, through
 * readNested.
 */
#include "tvfOBR.h"

#include "tvuStream.h"

namespace {

constexpr std::int32_t pointHeaderCorners = 1; // the reference coordinate only
constexpr std::int32_t shapeHeaderCorners = 3; // the reference coordinate and two box corners
constexpr std::uint16_t tagBase = 44450;

// The tags as stored: the 16-bit patterns of 44450, 44451, 44452.
constexpr std::int16_t storedTag(int i)
{
    // 44450 does not fit a signed 16-bit number and becomes -21086. The assertion below ties these
    // patterns to the signed constants that readPartTable compares with.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(tagBase + i));
}
static_assert(storedTag(0) == tvfOBRRecord::tagPartCount && storedTag(1) == tvfOBRRecord::tagTypesOffset &&
              storedTag(2) == tvfOBRRecord::tagOffsetsOffset);

bool isTypedCollection(std::int32_t type)
{
    return type == tvTypePointCollection || type == tvTypeLineStringCollection || type == tvTypeRingSet ||
           type == tvTypePolygonCollection;
}

// Each coordinate value takes 8 bytes: a 2D shape other than a point has 8 * 2 * 3 = 48 bytes of
// coordinates, a 3D point 8 * 3 * 1 = 24.
std::int32_t headerBytes(std::int32_t headerLength, int dimension, std::int32_t type)
{
    const std::int32_t corners = type == tvTypePoint ? pointHeaderCorners : shapeHeaderCorners;
    return headerLength + 8 * dimension * corners + 1;
}

// A failed stream read keeps its own code; a read that merely found nonsense gives 83.
int streamCode(const tvuInputStream& in)
{
    return in.state() != tvsGood ? in.state() : tvCodeErrorReadingOBR;
}

} // namespace

// --- tvfOBRHeaderValues --------------------------------------------------------------------------

tvfOBRHeaderValues::tvfOBRHeaderValues(const tvtShape& shape)
    : point(shape.point()), box(shape.boundingBox()), valid(shape.isValid())
{
}

// Overwrites what the shape holds now with the values taken at construction. stillValid can only
// take validity away; it cannot make a shape valid that was invalid then.
void tvfOBRHeaderValues::restore(tvtShape& shape, bool stillValid) const
{
    shape.setPoint(point);
    shape.resetBox(box);
    shape.setValid(valid && stillValid);
    shape.setEmpty(false);
}

// --- tvfOBRShapeHeader100 ------------------------------------------------------------------------

std::int32_t tvfOBRShapeHeader100::size(const tvtShape& shape) const
{
    return headerBytes(headerLength_, shape.dimension(), shape.type());
}

// The stream's state is tested once, after the last byte, so a false return may leave part of a
// header behind.
bool tvfOBRShapeHeader100::write(tvuOutputStream& out, const tvtShape& shape) const
{
    const int d = shape.dimension();
    out.writeByte(static_cast<std::uint8_t>(d));
    out.writeCoordinate(shape.point(), d);
    // A point's box is just its coordinate, so it is left out here and rebuilt by read.
    if (shape.type() != tvTypePoint)
        out.writeBoundingBox(shape.boundingBox(), d);
    out.writeByte(static_cast<std::uint8_t>(shape.precision()));
    out.writeByte(shape.isValid() ? 1 : 0);
    return out.state() == tvsGood;
}

// The header does not name the shape's type, so kind alone decides whether box corners are
// expected; a wrong kind would shift every byte that follows. Once the dimension is accepted,
// target is changed even if the call then fails.
bool tvfOBRShapeHeader100::read(tvuInputStream& in, tvtShape& target, std::int32_t kind)
{
    const auto d = static_cast<std::int8_t>(in.readByte());
    if (in.state() != tvsGood) {
        lastMessage_ = in.state();
        return false;
    }
    // Checked before any coordinate is read, because d sets how many values follow.
    if (d < 2 || d > 3) {
        lastMessage_ = tvCodeInvalidDimension;
        return false;
    }
    tvtCoordinate point;
    in.readCoordinate(point, d);
    target.setPoint(point);
    if (kind == tvTypePoint) {
        target.resetBox(point);
    } else {
        tvtCoordinate min;
        tvtCoordinate max;
        in.readCoordinate(min, d);
        in.readCoordinate(max, d);
        // Resetting to one corner first drops whatever box the target had before the other corner
        // widens it.
        target.resetBox(min);
        target.extendBox(max);
    }
    target.setPrecision(static_cast<std::int8_t>(in.readByte()));
    target.setValid(in.readByte() == 1);
    target.setEmpty(false);
    // Reserved bytes stand behind the fixed part; without the skip the payload would be read too
    // early.
    if (headerLength_ > defaultHeaderLength)
        in.skip(headerLength_ - defaultHeaderLength);
    if (in.state() != tvsGood) {
        lastMessage_ = in.state();
        return false;
    }
    return true;
}

// The object is its own target, so the values land in the fields that copyTo and the record's
// accessors use later.
bool tvfOBRShapeHeader100::readInto(tvuInputStream& in, std::int32_t kind)
{
    valid_ = true;
    return read(in, *this, kind);
}

// Sets the same five things as read but without touching the stream, for a shape that is supplied
// after the header has gone by.
void tvfOBRShapeHeader100::copyTo(tvtShape& shape) const
{
    shape.setPoint(point_);
    shape.resetBox(box_);
    shape.setPrecision(precision_);
    shape.setValid(valid_);
    shape.setEmpty(false);
}

// --- tvfOBRRecord --------------------------------------------------------------------------------

void tvfOBRRecord::setHeaderLength(std::int32_t n)
{
    tvfOBRShapeHeader100::setHeaderLength(n);
}

// Splits a type code into two: collectionType_ 1 means a single shape whose code is in
// memberType_, while memberType_ 1 means a collection whose member types come from a list. Code 0
// falls to the default and leaves memberType_ 0, which read and readInto refuse.
void tvfOBRRecord::setType(std::int32_t code)
{
    switch (code) {
    case tvTypeGeometryCollection:
    case tvTypeCurveCollection:
    case 61:
        collectionType_ = code;
        memberType_ = 1;
        break;
    case tvTypePointCollection:
    case tvTypeLineCollection:
    case tvTypeLineStringCollection:
    case tvTypeArcSet:
    case tvTypeCircularArcCollection:
    case tvTypeRingSet:
    case tvTypeEllipseSet:
    case tvTypeCircleCollection:
    case tvTypePolygonCollection:
        collectionType_ = code;
        // Relies on each of these collection codes being one above the code of its members.
        memberType_ = code - 1;
        break;
    default:
        collectionType_ = 1;
        memberType_ = code;
        break;
    }
}

// The stream must stand at the record's first byte, since the offsets in the table are added to
// start_. All that was kept from an earlier record is dropped.
void tvfOBRRecord::bind(tvuInputStream& in)
{
    stream_ = &in;
    start_ = in.position() < 0 ? 0 : in.position();
    // Kept apart from headerLength_ so that nested records use the length in force at binding,
    // even if it is changed later.
    boundHeaderLength_ = headerLength_;
    parts_ = 0;
    // A negative offset means the tag was not seen; readList then reads on from the present
    // position without a seek.
    typesOffset_ = -1;
    offsetsOffset_ = -1;
    memberTypes_.clear();
    memberOffsets_.clear();
    headerRead_ = false;
    tableRead_ = false;
    allRead_ = false;
    error_ = 0;
}

bool tvfOBRRecord::fail(int code)
{
    error_ = code;
    return false;
}

// The header, then the payload the shape writes itself. A shape whose own parts cannot be written (a
// typed collection among a complex's members, a complex without members) gives 82.
bool tvfOBRRecord::write(tvuOutputStream& out, const tvtShape& shape)
{
    error_ = 0;
    // A typed collection would give a header that no reader can take back.
    if (isTypedCollection(shape.type()))
        return fail(tvCodeErrorWritingOBR);
    // Taken before the header goes out, because payload offsets count from the record's first
    // byte.
    const std::int64_t start = out.position();
    tvfOBRShapeHeader100::write(out, shape);
    const bool written = shape.writePayload(out, start);
    // The stream's own failure is reported ahead of the general writing error, as it is the more
    // precise cause.
    if (out.state() != tvsGood)
        return fail(out.state());
    if (!written)
        return fail(tvCodeErrorWritingOBR);
    return true;
}

std::int32_t tvfOBRRecord::size(const tvtShape& shape) const
{
    return recordSize(shape);
}

std::int32_t tvfOBRRecord::recordSize(const tvtShape& shape)
{
    // What write() produces: it never writes reserved header bytes.
    std::uint32_t parts = 0;
    // payloadSize also fills in parts, so this call has to come before the test below.
    const std::int32_t size = headerBytes(defaultHeaderLength, shape.dimension(), shape.type()) +
                              static_cast<std::int32_t>(shape.payloadSize(parts));
    if (parts < 1)
        return 0;
    const auto n = static_cast<std::int32_t>(parts);
    switch (shape.type()) {
    case tvTypeGeometryCollection:
        // Three members add 2 * 3 = 6 bytes of types and 4 * 3 = 12 bytes of offsets, besides the
        // table's tag entries.
        return size + 2 * n + 4 * n + partTableBytes;
    case tvTypePointCollection:
    case tvTypeLineStringCollection:
    case tvTypeArcSet:
    case tvTypeCircularArcCollection:
    case tvTypeRingSet:
    case tvTypeEllipseSet:
    case tvTypeCircleCollection:
    case tvTypePolygonCollection:
        return size + 4 * n + partTableBytes;
    default:
        return size;
    }
}

bool tvfOBRRecord::read(tvuInputStream& in, tvtShape& shape)
{
    if (memberType_ == 0)
        return fail(tvCodeTypeMismatch);
    bind(in);
    shape.setWord3(static_cast<std::int32_t>(start_));
    if (!tvfOBRShapeHeader100::read(in, shape, shape.type()))
        return fail(lastMessage_);
    // The header part answers the accessors as if readHeader had read it.
    point_ = shape.point();
    box_ = shape.boundingBox();
    precision_ = shape.precision();
    valid_ = shape.isValid();
    headerRead_ = true;
    return readPayloadInto(shape);
}

// With the header already read, its values are copied and reading goes on from where the stream
// stands. Otherwise this is a whole read, which binds again at the present position.
bool tvfOBRRecord::readInto(tvtShape& shape)
{
    if (stream_ == nullptr)
        return fail(tvCodeInvalidPointer);
    if (memberType_ == 0)
        return fail(tvCodeTypeMismatch);
    if (!headerRead_)
        return read(*stream_, shape);
    copyTo(shape);
    shape.setWord3(static_cast<std::int32_t>(start_));
    return readPayloadInto(shape);
}

// What follows the header: a single shape's payload, or a collection's tables and members.
bool tvfOBRRecord::readPayloadInto(tvtShape& shape)
{
    tvuInputStream& in = *stream_;
    std::uint32_t parts = 1;
    const std::int32_t* types = nullptr;
    const std::int32_t* offsets = nullptr;
    if (collectionType_ == 1) {
        if (shape.type() != memberType_)
            return fail(tvCodeTypeMismatch);
    } else {
        if (shape.type() != collectionType_)
            return fail(tvCodeTypeMismatch);
        // The typed collections have no record form of their own.
        if (memberType_ != 1)
            return fail(tvCodeErrorReadingOBR);
        // The tables stand ahead of the members, so they must be consumed before the payload. The
        // two pointers below look into this record's own vectors and hold only until those change.
        if (!readTables())
            return false;
        parts = parts_;
        types = memberTypes_.data();
        offsets = memberOffsets_.data();
    }
    if (!shape.readPayload(in, parts, types, offsets, this))
        return fail(shape.lastMessage() != 0 ? shape.lastMessage() : streamCode(in));
    // A shape may report success although the stream failed on its last bytes, so the state is
    // tested once more.
    if (in.state() != tvsGood)
        return fail(in.state());
    return true;
}

// Does not test headerRead_ itself; the callers do, because a second run would take payload bytes
// for a header.
bool tvfOBRRecord::readHeader()
{
    if (stream_ == nullptr)
        return fail(tvCodeInvalidPointer);
    if (!tvfOBRShapeHeader100::readInto(*stream_, memberType_))
        return fail(lastMessage_);
    headerRead_ = true;
    return true;
}

// Like the accessors below, the first call may read the header and move the stream past it. A
// failed read shows only through the recorded error, not in the value returned.
int tvfOBRRecord::dimension()
{
    if (!headerRead_)
        readHeader();
    return tvtShape::dimension();
}

const tvtCoordinate& tvfOBRRecord::point()
{
    if (!headerRead_)
        readHeader();
    return point_;
}

const tvtBoundingBox& tvfOBRRecord::boundingBox()
{
    if (!headerRead_)
        readHeader();
    return box_;
}

std::int8_t tvfOBRRecord::precision()
{
    if (!headerRead_)
        readHeader();
    return precision_;
}

bool tvfOBRRecord::isValid()
{
    if (!headerRead_)
        readHeader();
    return valid_;
}

// Needs no stream, only a type. False means either a single shape or a missing type; only the
// latter records an error.
bool tvfOBRRecord::isCollection()
{
    if (collectionType_ == 0)
        return fail(tvCodeTypeMismatch);
    return collectionType_ != 1;
}

// A single shape counts as one part and 0 stands for failure. For a collection of mixed members
// the call also takes the stream through the part table.
std::uint32_t tvfOBRRecord::numParts()
{
    if (!headerRead_ && !readHeader())
        return 0;
    if (collectionType_ == 0)
        return 0;
    if (collectionType_ == 1)
        return 1;
    if (!readPartTable())
        return 0;
    return parts_;
}

// A listed type is used when the members may differ; otherwise the type follows from the record's
// own. 0 is returned on failure, with the code recorded.
std::int32_t tvfOBRRecord::partType(std::int32_t n)
{
    if (!readTables())
        return 0;
    if (n < 0 || static_cast<std::uint32_t>(n) >= parts_) {
        fail(tvCodeIndexOutOfRange);
        return 0;
    }
    return memberType_ == 0 || memberType_ == 1 ? memberTypes_[n] : memberType_;
}

bool tvfOBRRecord::readPart(std::int32_t n, tvtShape& shape)
{
    if (!readTables())
        return false;
    if (n < 0 || static_cast<std::uint32_t>(n) >= parts_)
        return fail(tvCodeIndexOutOfRange);
    const std::int32_t type = partType(n);
    if (shape.type() != type)
        return fail(tvCodeTypeMismatch);
    if (collectionType_ == 1)
        return readInto(shape);
    // Offsets count from the record's start. As the stream only moves forward, parts have to be
    // fetched in the order in which they are stored.
    if (!stream_->seek(start_ + memberOffsets_[n]))
        return fail(streamCode(*stream_));
    int error = 0;
    if (!readNested(this, *stream_, shape, type, error))
        return fail(error);
    return true;
}

// A part read on its own counts as nested too, so that the depth limit holds however the parts are
// reached.
bool tvfOBRRecord::readNested(const tvfOBRRecord* outer, tvuInputStream& in, tvtShape& shape,
                              std::int32_t type, int& error)
{
    // A member read without an outer record is level 1, and each record inside another adds one.
    // Level maxDepth itself is still accepted.
    const int depth = outer == nullptr ? 1 : outer->depth_ + 1;
    if (depth > maxDepth) {
        error = tvCodeErrorReadingOBR;
        return false;
    }
    tvfOBRRecord nested;
    nested.depth_ = depth;
    nested.setHeaderLength(outer == nullptr ? defaultHeaderLength : outer->boundHeaderLength_);
    // The nested record binds at the stream's present position, so the caller must have brought
    // the stream to the member's first byte. Offsets inside the member then count from there.
    nested.setType(type);
    if (nested.read(in, shape))
        return true;
    error = nested.error();
    return false;
}

// The part table: pairs of a 16-bit tag and a 32-bit value, up to the offsets-offset tag.
bool tvfOBRRecord::readPartTable()
{
    if (tableRead_)
        return true;
    if (stream_ == nullptr)
        return fail(tvCodeInvalidPointer);
    if (!headerRead_ && !readHeader())
        return false;
    if (memberType_ != 0 && memberType_ != 1) {
        // A record without a list of member types has no tag entries read here; for a single shape
        // the payload follows the header directly, and scanning for tags would consume it.
        parts_ = 1;
        tableRead_ = true;
        return true;
    }
    tvuInputStream& in = *stream_;
    std::int32_t parts = 0;
    // Unknown tags are passed over together with their values. The offsets tag has to come last,
    // since the bytes behind it are no longer taken as entries; a stream that ends first leaves
    // the loop through its state.
    for (;;) {
        const std::int16_t tag = in.readInt16();
        const std::int32_t value = in.readInt32();
        if (in.state() != tvsGood)
            return fail(in.state());
        if (tag == -1)
            return fail(tvCodeErrorReadingOBR);
        if (tag == tagPartCount)
            parts = value;
        else if (tag == tagTypesOffset)
            typesOffset_ = value;
        else if (tag == tagOffsetsOffset) {
            offsetsOffset_ = value;
            break;
        }
    }
    if (parts < 1)
        return fail(tvCodeErrorReadingOBR);
    parts_ = static_cast<std::uint32_t>(parts);
    tableRead_ = true;
    return true;
}

// The member types and offsets, the list at the smaller offset first: the stream only moves forward.
bool tvfOBRRecord::readLists()
{
    if (allRead_)
        return true;
    // A single shape is its record's only part, with no lists: reading one would eat into its payload.
    if (collectionType_ == 1) {
        allRead_ = true;
        return true;
    }
    const bool withTypes = memberType_ == 0 || memberType_ == 1;
    if (withTypes && collectionType_ == 0)
        return fail(tvCodeErrorReadingOBR);
    // With types at offset 70 and offsets at 76 the types are read first; with the two swapped,
    // the offsets are. If either position is missing, the types are taken first.
    const bool typesFirst = typesOffset_ < 0 || offsetsOffset_ < 0 || typesOffset_ <= offsetsOffset_;
    bool ok = true;
    if (withTypes && typesFirst)
        ok = readList(typesOffset_, false, memberTypes_) && readList(offsetsOffset_, true, memberOffsets_);
    else if (withTypes)
        ok = readList(offsetsOffset_, true, memberOffsets_) && readList(typesOffset_, false, memberTypes_);
    else
        ok = readList(offsetsOffset_, true, memberOffsets_);
    if (!ok)
        return false;
    allRead_ = true;
    return true;
}

// One value per part, 32-bit when wide, else 16-bit, after a seek to the list when its offset is
// positive. The list grows only with values actually read.
bool tvfOBRRecord::readList(std::int32_t offset, bool wide, std::vector<std::int32_t>& list)
{
    tvuInputStream& in = *stream_;
    if (offset > 0 && !in.seek(start_ + offset))
        return fail(streamCode(in));
    list.clear();
    for (std::uint32_t i = 0; i < parts_; ++i) {
        const std::int32_t value = wide ? in.readInt32() : in.readInt16();
        if (in.state() != tvsGood)
            return fail(in.state());
        list.push_back(value);
    }
    return true;
}

// The part table has to come first, because it supplies the count and positions that readLists
// works from. Repeated calls cost nothing once both have succeeded.
bool tvfOBRRecord::readTables()
{
    if (stream_ == nullptr)
        return fail(tvCodeInvalidPointer);
    return readPartTable() && readLists();
}
