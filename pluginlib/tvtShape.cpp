/*
 * Implements what the whole geometry tree shares: lookups between type codes and names, serial
 * numbers, state flags, comparison and the fixed common block of the in-memory form. Writing runs
 * from writeOBRHeader through the writeBlock template to writeCommonBlock, reading from
 * readOBRHeader to readCommonBlock, so both ends and obrSize must agree on field order and size.
 * The virtual methods give the defaults for a shape without parts of its own. Constructors draw
 * serials from one counter, and copying, moving and assigning differ in what they do with that
 * serial.
 */
#include "tvtShape.h"

#include <cstring>
#include <utility>

#include "tvuBytes.h"
#include "tvuStream.h"

namespace {
// Process-wide; the engine calls a plug-in from one thread only. Unsigned so that wrapping after 2^32
// constructions is defined.
std::int32_t nextSerial()
{
    // Incremented before use, so the first shape gets serial 1 and 0 appears only after a full
    // wrap.
    static std::uint32_t counter = 0;
    return static_cast<std::int32_t>(++counter);
}

struct TypeName {
    std::int32_t code;
    const char* name;
};

constexpr TypeName typeNames[] = {
    {0, "NULL"},
    {1, "VOID"},
    {2, "BOOL"},
    {3, "WORD"},
    {4, "INT8"},
    {5, "UINT8"},
    {6, "INT16"},
    {7, "UINT16"},
    {8, "INT32"},
    {9, "UINT32"},
    {10, "FLOAT32"},
    {11, "FLOAT64"},
    {12, "FLOAT128"},
    {13, "DECIMAL"},
    {16, "GEOMETRY"},
    {17, "GEOMETRYCOLLECTION"},
    {32, "POINT"},
    {33, "POINTCOLLECTION"},
    {48, "CURVE"},
    {49, "CURVECOLLECTION"},
    {50, "LINE"},
    {51, "LINECOLLECTION"},
    {52, "LINESTRING"},
    {53, "LINESTRINGCOL"},
    {54, "ARC"},
    {55, "ARC_SET"},
    {56, "CIRCULARARC"},
    {57, "CIRCULARARCCOL"},
    {64, "RING"},
    {65, "RING_SET"},
    {66, "ELLIPSE"},
    {67, "ELLIPSE_SET"},
    {68, "CIRCLE"},
    {69, "CIRCLECOLLECTION"},
    {80, "POLYGON"},
    {81, "POLYGONCOLLECTION"},
    {100, "DATE"},
    {101, "TIME"},
    {102, "TIMESTAMP"},
    {110, "STRING"},
    {111, "STRING_SET"},
    {116, "VARCHAR"},
    {122, "LONGVARCHAR"},
    {128, "UBYTERASTER"},
    {129, "UBYTERASTERSET"},
    {130, "BYTERASTER"},
    {131, "BYTERASTERSET"},
    {144, "USHORTRASTER"},
    {145, "USHORTRASTERSET"},
    {146, "SHORTRASTER"},
    {147, "SHORTRASTERSET"},
    {160, "UINTRASTER"},
    {161, "UINTRASTERSET"},
    {162, "INTRASTER"},
    {163, "INTRASTERSET"},
    {176, "FLOATRASTER"},
    {177, "FLOATRASTERSET"},
    {178, "DOUBLERASTER"},
    {179, "DOUBLERASTERSET"},
};

// Not the inverse of typeNames: the collections have other spellings here. MULTIPOINT gives 33,
// while tvTypeName(33) gives POINTCOLLECTION, so a name from that table cannot in general be fed
// back through this one.
constexpr TypeName geometryKeywords[] = {
    {32, "POINT"},      {52, "LINESTRING"},      {80, "POLYGON"},      {68, "CIRCLE"},
    {56, "CIRCULARARC"}, {17, "GEOMETRYCOLLECTION"}, {33, "MULTIPOINT"}, {53, "MULTILINESTRING"},
    {81, "MULTIPOLYGON"}, {16, "GEOMETRY"},
};
} // namespace

tvtString tvTypeName(std::int32_t code)
{
    for (const TypeName& entry : typeNames)
        if (entry.code == code)
            return tvtString(entry.name);
    return tvtString("UNKNOWN TYPE");
}

std::int32_t tvGeometryTypeFromName(const char* name)
{
    if (name == nullptr)
        return tvTypeNull;
    for (const TypeName& entry : geometryKeywords)
        if (std::strcmp(entry.name, name) == 0)
            return entry.code;
    return tvTypeNull;
}

tvtShape::tvtShape() : serial_(nextSerial()) {}

tvtShape::tvtShape(const tvtShape& other)
    : serial_(nextSerial()), type_(other.type_), empty_(other.empty_), valid_(other.valid_),
      acceptInvalid_(other.acceptInvalid_), precision_(other.precision_), point_(other.point_), box_(other.box_),
      tag_(other.tag_), word1_(other.word1_), word2_(other.word2_), word3_(other.word3_),
      spatialReference_(other.spatialReference_), lastMessage_(other.lastMessage_)
{
}

// Delegates to the copy constructor, so the source keeps its fields and is not emptied. If the
// source has serial 7 and the copy draws 12, the swap leaves 7 on the new shape and 12 on the
// source.
tvtShape::tvtShape(tvtShape&& other) noexcept : tvtShape(static_cast<const tvtShape&>(other))
{
    std::swap(serial_, other.serial_);
}

// Only the flag changes; the reference coordinate, box, tag and words keep their old values.
void tvtShape::clear()
{
    empty_ = true;
}

std::unique_ptr<tvtShape> tvtShape::clone() const
{
    return nullptr;
}

// Ignores the empty and valid flags, precision, words and spatial reference. Emptiness is checked
// by operator==, so a direct call can find two empty shapes equal.
bool tvtShape::isEqual(const tvtShape& other) const
{
    return tag_ == other.tag_ && type_ == other.type_ && point_.isEqual(other.point_) && box_ == other.box_;
}

int tvtShape::locate(const tvtCoordinate&) const
{
    return 0;
}

// Three coordinates (the reference and two box corners) of 8-byte doubles make 24 bytes per
// dimension, plus one precision byte: 49 bytes for dimension 2 and 73 for 3. A change to
// writeCommonBlock has to be matched here, since callers size their buffers by it.
std::int32_t tvtShape::obrSize(int dimension) const
{
    return 24 * dimension + 1;
}

bool tvtShape::writeOBRHeader(unsigned char* address, int order, int dimension, std::int32_t& written) const
{
    // The empty callback adds nothing behind the common block.
    return writeBlock(address, order, dimension, written, [](unsigned char*&) {});
}

bool tvtShape::readOBRHeader(const unsigned char* address, std::int32_t length, int order, int dimension,
                             std::int32_t& read)
{
    tvuByteReader in(address, length, order);
    // Cleared first so that a failed read reports no bytes taken.
    read = 0;
    if (!tvIsOBRDimension(dimension) || !readCommonBlock(in, dimension)) {
        lastMessage_ = tvCodeErrorReadingOBR;
        return false;
    }
    read = static_cast<std::int32_t>(in.position());
    return true;
}

void tvtShape::writeCommonBlock(unsigned char*& cursor, int order, int dimension) const
{
    tvWriteCoordinate(point_, cursor, order, dimension);
    tvWriteBoundingBox(box_, cursor, order, dimension);
    tvPutByte(static_cast<std::uint8_t>(precision_), cursor, order);
}

// Reads in the order writeCommonBlock writes. Everything goes into locals first, so a buffer that
// ends halfway leaves the shape as it was.
bool tvtShape::readCommonBlock(tvuByteReader& in, int dimension)
{
    tvtCoordinate point;
    tvtCoordinate corners[2];
    std::uint8_t precision = 0;
    if (!in.getCoordinate(point, dimension) || !in.getCoordinates(corners, 2, dimension) ||
        !in.getByte(precision))
        return false;
    point_ = point;
    // The reset drops the old box; extending alone would merge it with the one just read.
    box_.reset(corners[0]);
    box_.extend(corners[1]);
    // Undoes the unsigned cast made when writing: a precision of -1 is stored as byte 255 and
    // comes back as -1.
    precision_ = static_cast<std::int8_t>(precision);
    return true;
}

std::uint32_t tvtShape::payloadSize(std::uint32_t& parts) const
{
    parts = 1;
    return 0;
}

bool tvtShape::readPayload(tvuInputStream&, std::uint32_t, const std::int32_t*, const std::int32_t*,
                           const tvfOBRRecord*)
{
    return true;
}

bool tvtShape::writePayload(tvuOutputStream&, std::int64_t) const
{
    return true;
}

bool tvtShape::operator==(const tvtShape& other) const
{
    // Checked before the virtual isEqual, so a derived shape that overrides only isEqual still
    // gets the rule for empty shapes.
    if (empty_ || other.empty_)
        return false;
    return isEqual(other);
}

tvtShape& tvtShape::assign(const tvtShape& other)
{
    if (this == &other)
        return *this;
    type_ = other.type_;
    empty_ = other.empty_;
    valid_ = other.valid_;
    tag_ = other.tag_;
    word1_ = other.word1_;
    word2_ = other.word2_;
    word3_ = other.word3_;
    spatialReference_ = other.spatialReference_;
    lastMessage_ = other.lastMessage_;
    point_ = other.point_;
    box_ = other.box_;
    return *this;
}

// Sets both flags together, because an invalid shape must not be strict. After this,
// setStrict(true) fails until setValid(true) is called.
void tvtShape::setInvalid()
{
    valid_ = false;
    acceptInvalid_ = true;
}

bool tvtShape::setStrict(bool flag)
{
    if (!flag) {
        acceptInvalid_ = true;
        return true;
    }
    if (!valid_)
        return false;
    acceptInvalid_ = false;
    return true;
}

void tvtShape::spanMemberBox(const tvtBoundingBox& memberBox, bool firstMember)
{
    if (firstMember)
        box_.reset(memberBox);
    else
        box_.extend(memberBox);
    // Recomputed after each member, so the centre is right however many have been added. Boxes
    // (0,0)-(2,2) and then (4,0)-(6,4) give the centre (1,1) first and (3,2) after the second.
    point_ = (box_.min() + box_.max()) / 2;
}
