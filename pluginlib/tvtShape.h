#pragma once
// Root of the plug-ins' geometry tree, the tv type code space shared by shapes, feature geometry and
// database column types, and its names.
//
// Nothing throws. An operation that fails returns false (or an empty result) and leaves a library
// message code in lastMessage; a building operation also clears valid. A new shape accepts invalid
// input (acceptInvalid set): it takes an invalid part and turns invalid itself; setStrict(true) makes a
// valid shape refuse such parts instead.

#include <cstdint>
#include <memory>

#include "tvtCoordinate.h"
#include "tvtString.h"

class tvfOBRRecord;
class tvuByteReader;
class tvuInputStream;
class tvuOutputStream;

// tv type codes: an even geometry code names the kind, the next odd code its collection.
enum tvType : std::int32_t {
    tvTypeNull = 0,
    tvTypeVoid = 1,
    tvTypeBool = 2,
    tvTypeWord = 3,
    tvTypeInt8 = 4,
    tvTypeUInt8 = 5,
    tvTypeInt16 = 6,
    tvTypeUInt16 = 7,
    tvTypeInt32 = 8,
    tvTypeUInt32 = 9,
    tvTypeFloat32 = 10,
    tvTypeFloat64 = 11,
    tvTypeFloat128 = 12,
    tvTypeDecimal = 13,
    tvTypeGeometry = 16,
    tvTypeGeometryCollection = 17,
    tvTypePoint = 32,
    tvTypePointCollection = 33,
    tvTypeCurve = 48,
    tvTypeCurveCollection = 49,
    tvTypeLine = 50,
    tvTypeLineCollection = 51,
    tvTypeLineString = 52,
    tvTypeLineStringCollection = 53,
    tvTypeArc = 54,
    tvTypeArcSet = 55,
    tvTypeCircularArc = 56,
    tvTypeCircularArcCollection = 57,
    tvTypeRing = 64,
    tvTypeRingSet = 65,
    tvTypeEllipse = 66,
    tvTypeEllipseSet = 67,
    tvTypeCircle = 68,
    tvTypeCircleCollection = 69,
    tvTypePolygon = 80,
    tvTypePolygonCollection = 81,
    tvTypeDate = 100,
    tvTypeTime = 101,
    tvTypeTimestamp = 102,
    tvTypeString = 110,
    tvTypeStringSet = 111,
    tvTypeVarchar = 116,
    tvTypeLongVarchar = 122,
    tvTypeUByteRaster = 128,
    tvTypeUByteRasterSet = 129,
    tvTypeByteRaster = 130,
    tvTypeByteRasterSet = 131,
    tvTypeUShortRaster = 144,
    tvTypeUShortRasterSet = 145,
    tvTypeShortRaster = 146,
    tvTypeShortRasterSet = 147,
    tvTypeUIntRaster = 160,
    tvTypeUIntRasterSet = 161,
    tvTypeIntRaster = 162,
    tvTypeIntRasterSet = 163,
    tvTypeFloatRaster = 176,
    tvTypeFloatRasterSet = 177,
    tvTypeDoubleRaster = 178,
    tvTypeDoubleRasterSet = 179,
};

// "UNKNOWN TYPE" for a code without a name.
tvtString tvTypeName(std::int32_t code);
// The geometry keywords of the text form, compared case-sensitively; 0 for any other text.
std::int32_t tvGeometryTypeFromName(const char* name);

// The dimensions the in-memory form knows: 2 and 3.
inline bool tvIsOBRDimension(int dimension)
{
    return dimension == 2 || dimension == 3;
}

// Library message codes that shapes leave in lastMessage (texts in tvuMessage).
inline constexpr int tvCodeIndexOutOfRange = 52;
inline constexpr int tvCodeErrorReadingOBR = 83;
inline constexpr int tvCodeUncleanGeometry = 160;
inline constexpr int tvCodeVertexOnGeometry = 161;
inline constexpr int tvCodeSelfIntersecting = 162;
inline constexpr int tvCodeLineClosed = 163;
inline constexpr int tvCodeVertexNotOnLine = 164;
inline constexpr int tvCodeNullValue = 250;

class tvtShape {
public:
    static constexpr std::int8_t defaultPrecision = 3;

    tvtShape();
    // A new serial; every other field copied, flags and precision included.
    tvtShape(const tvtShape& other);
    // The same shape in a new place (a vector growing): it keeps its serial; the shape left behind takes
    // a new one.
    tvtShape(tvtShape&& other) noexcept;
    tvtShape& operator=(const tvtShape& other) { return assign(other); }

    virtual void clear();
    virtual ~tvtShape() = default;
    // A new copy owned by the caller; null for the plain base shape.
    virtual std::unique_ptr<tvtShape> clone() const;
    // Same tag, type, reference coordinate and box.
    virtual bool isEqual(const tvtShape& other) const;
    // 0 outside, 1 inside, 2 on the boundary, 3 on a vertex.
    virtual int locate(const tvtCoordinate& c) const;
    // The in-memory form: the shape's block in a caller's buffer, numbers in the byte order of the call
    // (order 1 low byte first, 0 high byte first), coordinates as d doubles whatever their own z (d is 2
    // or 3). The plain shape, an arc and a circle have the common block only: reference coordinate, box
    // corners and precision byte.
    // Bytes of the shape's block for dimension d.
    virtual std::int32_t obrSize(int dimension) const;
    // Writes the block into a buffer of at least obrSize(d) bytes; written is the bytes written. False
    // (nothing written) for a dimension other than 2 or 3.
    virtual bool writeOBRHeader(unsigned char* address, int order, int dimension,
                                std::int32_t& written) const;
    // Reads a block back from a buffer of length bytes, never past its end; read is the bytes the block
    // took. A cut or malformed block gives false with 83 in lastMessage.
    virtual bool readOBRHeader(const unsigned char* address, std::int32_t length, int order, int dimension,
                               std::int32_t& read);
    // The payload of the shape's OBR record (tvfOBR.h), behind the record's header: its size in bytes
    // and its part count. The plain shape, like a point, has none (0 bytes, 1 part); a polygon counts
    // its ring records, a complex its member records (without its part table).
    virtual std::uint32_t payloadSize(std::uint32_t& parts) const;
    // Reads the payload into a shape whose header fields the record has already set. types and offsets
    // are a complex's member lists (parts entries each); record is the record being read, whose header
    // length and depth nested records (rings, members) take. False with the code in lastMessage.
    virtual bool readPayload(tvuInputStream& in, std::uint32_t parts, const std::int32_t* types,
                             const std::int32_t* offsets, const tvfOBRRecord* record = nullptr);
    // start: the stream position of the record's first byte. False when the stream fails or a nested
    // record cannot be written.
    virtual bool writePayload(tvuOutputStream& out, std::int64_t start) const;
    // False when either shape is empty, so an empty shape never equals anything, itself included.
    virtual bool operator==(const tvtShape& other) const;
    virtual bool operator!=(const tvtShape& other) const { return !(*this == other); }

    // Copies the shape fields but keeps this shape's serial, acceptInvalid flag and precision.
    tvtShape& assign(const tvtShape& other);

    std::int32_t serial() const { return serial_; }
    bool isSameObject(const tvtShape& other) const { return serial_ == other.serial_; }
    std::int32_t type() const { return type_; }
    void setType(std::int32_t code) { type_ = code; }
    bool isEmpty() const { return empty_; }
    bool setEmpty(bool flag) { return empty_ = flag; }
    bool isValid() const { return valid_; }
    void setValid(bool flag) { valid_ = flag; }
    bool acceptsInvalid() const { return acceptInvalid_; }
    void setInvalid();
    // Only a valid shape can become strict; an invalid one stays unchanged and false is returned.
    bool setStrict(bool flag);
    std::int8_t precision() const { return precision_; }
    void setPrecision(std::int8_t n) { precision_ = n; }
    std::int32_t tag() const { return tag_; }
    void setTag(std::int32_t n) { tag_ = n; }
    std::int32_t word1() const { return word1_; }
    std::int32_t word2() const { return word2_; }
    std::int32_t word3() const { return word3_; }
    void setWord1(std::int32_t n) { word1_ = n; }
    void setWord2(std::int32_t n) { word2_ = n; }
    void setWord3(std::int32_t n) { word3_ = n; }
    std::int32_t spatialReference() const { return spatialReference_; }
    void setSpatialReference(std::int32_t n) { spatialReference_ = n; }
    int lastMessage() const { return lastMessage_; }
    void setLastMessage(int code) { lastMessage_ = code; }

    // The reference coordinate: a point's position, a circle's or arc's centre, a polyline's middle of
    // its first and last vertex, a closed ring's or polygon's area centroid.
    const tvtCoordinate& point() const { return point_; }
    void setPoint(const tvtCoordinate& c) { point_ = c; }
    int dimension() const { return point_.hasZ() ? 3 : 2; }
    const tvtBoundingBox& boundingBox() const { return box_; }
    void extendBox(const tvtCoordinate& c) { box_.extend(c); }
    void extendBox(const tvtBoundingBox& box) { box_.extend(box); }
    void resetBox(const tvtCoordinate& c) { box_.reset(c); }
    void resetBox(const tvtBoundingBox& box) { box_.reset(box); }

protected:
    // The common block of the in-memory form at the cursor, which moves behind it.
    void writeCommonBlock(unsigned char*& cursor, int order, int dimension) const;
    // Writes the common block and behind it what more lays at the cursor; false, nothing written, for a
    // dimension other than 2 or 3.
    template <typename More>
    bool writeBlock(unsigned char* address, int order, int dimension, std::int32_t& written,
                    More&& more) const
    {
        written = 0;
        if (!tvIsOBRDimension(dimension))
            return false;
        unsigned char* cursor = address;
        writeCommonBlock(cursor, order, dimension);
        more(cursor);
        written = static_cast<std::int32_t>(cursor - address);
        return true;
    }
    // Reads the common block; nothing changes unless it is read whole.
    bool readCommonBlock(tvuByteReader& in, int dimension);

    // Collections: the box spans the members' boxes (reset by the first) and the reference coordinate
    // is the box's centre.
    void spanMemberBox(const tvtBoundingBox& memberBox, bool firstMember);

    std::int32_t serial_;
    std::int32_t type_ = tvTypeNull;
    bool empty_ = true;
    bool valid_ = true;
    bool acceptInvalid_ = true;
    std::int8_t precision_ = defaultPrecision;
    tvtCoordinate point_;
    tvtBoundingBox box_;
    std::int32_t tag_ = 0;
    std::int32_t word1_ = 0;
    std::int32_t word2_ = 0;
    std::int32_t word3_ = 0;
    std::int32_t spatialReference_ = 0;
    // Diagnostic only: read accessors that fail (an index out of range) record it too.
    mutable int lastMessage_ = 0;
};
