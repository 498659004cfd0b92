#pragma once
// The OBR shape record: the library's binary form of one shape on a byte stream, a short common header
// followed by the shape's payload, which each shape class writes and reads itself (payloadSize,
// writePayload and readPayload of tvtShape). A polygon's payload holds its rings as whole records and a
// complex's payload a part table and one whole record per member, so the format nests. Numbers follow
// the stream's byte order; the record carries no byte-order mark and no header length (the container that
// stores the record, such as the database plug-in's geometry value, carries both).
//
// Header: dimension byte d (2 or 3), reference coordinate (d doubles), bounding box (two corners of d
// doubles, absent for a point), precision byte, valid byte, then L - 2 reserved bytes that a reader
// skips and a writer never produces. L, the header length, is a property of the reader (default 2).
//
// Reading trusts nothing in the record: it stops at the first stream error, never reserves memory from a
// count it has not checked against data actually read, fails with 83 on a bad count or a member it
// cannot make, and refuses nesting deeper than maxDepth. Nested records (rings, members) are read with
// the header length of the record around them.
//
// Nothing throws; failures are library message codes: 51 no stream bound, 52 part index out of range,
// 82 a shape that has no record form (the typed collections), 83 bad part table, count or nesting,
// 150 the shape does not fit the record's kind, 152 a dimension byte other than 2 or 3, or the stream's
// own code (65 closed, 66 end of data).

#include <cstdint>
#include <vector>

#include "tvtShape.h"

class tvuInputStream;
class tvuOutputStream;

// Codes the record leaves (texts in tvuMessage).
inline constexpr int tvCodeInvalidPointer = 51;
inline constexpr int tvCodeErrorWritingOBR = 82;
inline constexpr int tvCodeTypeMismatch = 150;
inline constexpr int tvCodeInvalidDimension = 152;

// The common header. It is a shape itself: a header read by tvfOBRRecord is kept in its shape fields
// until it is copied into the target shape.
class tvfOBRShapeHeader100 : public tvtShape {
public:
    static constexpr std::int32_t defaultHeaderLength = 2;

    tvfOBRShapeHeader100() = default;

    void setHeaderLength(std::int32_t n) { headerLength_ = n; }
    std::int32_t headerLength() const { return headerLength_; }

    // L + 8·d·k + 1 bytes for the shape's dimension d, with k = 1 for a point and 3 otherwise.
    std::int32_t size(const tvtShape& shape) const;
    // Dimension, reference coordinate, box (unless the shape is a point), precision and valid byte; true
    // when the stream's state is 0.
    bool write(tvuOutputStream& out, const tvtShape& shape) const;
    // Reads a header into the target's reference coordinate, box, precision and valid flag and clears
    // its empty flag; kind 32 reads no box. On failure lastMessage() holds the code.
    bool read(tvuInputStream& in, tvtShape& target, std::int32_t kind);
    // Reads the header into this object's own shape fields.
    bool readInto(tvuInputStream& in, std::int32_t kind);
    // Gives the shape this header's reference coordinate, box, precision and valid flag, and clears its
    // empty flag.
    void copyTo(tvtShape& shape) const;

protected:
    std::int32_t headerLength_ = defaultHeaderLength;
};

// What a record's header gave a polygon or complex, kept while its payload rebuilds the shape from its
// parts: the record's own values stand, not those the parts would give.
struct tvfOBRHeaderValues {
    explicit tvfOBRHeaderValues(const tvtShape& shape);
    // Puts the values back; the shape is valid only when the header said so and stillValid holds.
    void restore(tvtShape& shape, bool stillValid) const;

    tvtCoordinate point;
    tvtBoundingBox box;
    bool valid;
};

// Writes one record, reads one back into a shape, and gives random access to the parts of a stored
// collection. It serves one record at a time: bind() (or read(), which binds) starts afresh; header,
// part table and lists are read lazily, at most once per binding and in that order, since the input
// stream never moves backwards.
class tvfOBRRecord : public tvfOBRShapeHeader100 {
public:
    // Nested records deeper than this are refused with 83.
    static constexpr int maxDepth = 64;
    // The tags of a complex's part table, as the reader compares them (signed 16-bit).
    static constexpr std::int16_t tagPartCount = -21086;    // 44450
    static constexpr std::int16_t tagTypesOffset = -21085;  // 44451
    static constexpr std::int16_t tagOffsetsOffset = -21084; // 44452
    // The part table's bytes: the three tags with their 32-bit values.
    static constexpr std::int32_t partTableBytes = 18;

    tvfOBRRecord() = default;
    tvfOBRRecord(const tvfOBRRecord&) = delete;
    tvfOBRRecord& operator=(const tvfOBRRecord&) = delete;

    // L of the record and of its header part.
    void setHeaderLength(std::int32_t n);
    // Collections 17, 49, 61: mixed members (member type 1). 33, 51, 53, 55, 57, 65, 67, 69, 81: members
    // of code - 1. Anything else is a single shape of that code. Must precede reading.
    void setType(std::int32_t code);
    // The stream's current position becomes the record's start; everything read before is forgotten.
    void bind(tvuInputStream& in);

    // The typed collections (33, 53, 65, 81) have no record form: 82 and nothing written.
    bool write(tvuOutputStream& out, const tvtShape& shape);
    // Binds the stream and reads the record into a shape whose type must be the record's kind.
    bool read(tvuInputStream& in, tvtShape& shape);
    // Reads the bound record into the shape, taking the header already read when there is one.
    bool readInto(tvtShape& shape);
    // Bytes write() produces for the shape; 0 for a shape without parts.
    std::int32_t size(const tvtShape& shape) const;

    bool readHeader();
    // The header of the bound record, read first when needed.
    int dimension();
    const tvtCoordinate& point();
    const tvtBoundingBox& boundingBox();
    std::int8_t precision();
    bool isValid();

    // False with 150 when no type was set.
    bool isCollection();
    // 0 when no type was set, 1 for a single shape, else the number of members.
    std::uint32_t numParts();
    // The tv type of part n; 52 and 0 when n is out of range.
    std::int32_t partType(std::int32_t n);
    // Reads part n into a shape of the part's type.
    bool readPart(std::int32_t n, tvtShape& shape);

    // The database plug-in's names for bind, setHeaderLength and readInto (its header calls the header
    // length the trailer length: the bytes behind a header's coordinates).
    void attach(tvuInputStream& in) { bind(in); }
    void setTrailerLength(std::int32_t n) { setHeaderLength(n); }
    bool readShape(tvtShape& shape) { return readInto(shape); }

    int error() const { return error_; }
    std::int32_t collectionType() const { return collectionType_; }
    std::int32_t memberType() const { return memberType_; }

    // Bytes a record of the shape takes: the header as write() produces it, the shape's payload and, for
    // a collection, its part table; 0 for a shape without parts.
    static std::int32_t recordSize(const tvtShape& shape);
    // Reads a record that lies inside the one `outer` is reading (a polygon's ring, a complex's member)
    // into the shape: a record object of its own, with the outer record's header length, one level
    // deeper. Without an outer record: header length 2, first level. On failure error holds the code.
    static bool readNested(const tvfOBRRecord* outer, tvuInputStream& in, tvtShape& shape, std::int32_t type,
                           int& error);

private:
    bool readPartTable();
    bool readLists();
    bool readList(std::int32_t offset, bool wide, std::vector<std::int32_t>& list);
    bool readTables();
    bool readPayloadInto(tvtShape& shape);
    bool fail(int code);

    tvuInputStream* stream_ = nullptr;
    std::vector<std::int32_t> memberTypes_;
    std::vector<std::int32_t> memberOffsets_;
    std::int32_t boundHeaderLength_ = defaultHeaderLength;
    std::int64_t start_ = -1;
    std::uint32_t parts_ = 0;
    std::int32_t typesOffset_ = -1;
    std::int32_t offsetsOffset_ = -1;
    std::int32_t collectionType_ = 0;
    std::int32_t memberType_ = 0;
    bool headerRead_ = false;
    bool tableRead_ = false;
    bool allRead_ = false;
    int error_ = 0;
    // How deep this record lies inside other records.
    int depth_ = 0;
};
