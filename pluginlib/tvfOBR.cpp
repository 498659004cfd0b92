#include "tvfOBR.h"

#include <algorithm>

#include "tvShapeBuilder.h"
#include "tvcComplex.h"
#include "tvtCArc.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"
#include "tvtPolyline.h"
#include "tvuStream.h"

namespace {

constexpr std::int32_t pointHeaderCorners = 1; // the reference coordinate only
constexpr std::int32_t shapeHeaderCorners = 3; // the reference coordinate and two box corners
// Part table of a complex: three tags with their 32-bit values.
constexpr std::int32_t partTableBytes = 18;
constexpr std::uint16_t tagBase = 44450;
constexpr std::uint32_t lineFixedBytes = 20; // length, second double, vertex count
constexpr std::uint32_t arcPayloadBytes = 64;
constexpr std::uint32_t circlePayloadBytes = 24;
constexpr std::uint32_t polygonFixedBytes = 20; // perimeter, area, ring count
constexpr int tvCodeOverlappingRings = 165;
// At most this many vertices are reserved ahead of the data, so that a forged count costs nothing.
constexpr std::size_t reserveStep = 1024;

// The tags as stored: the 16-bit patterns of 44450, 44451, 44452.
constexpr std::int16_t storedTag(int i)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(tagBase + i));
}
static_assert(storedTag(0) == tvfOBRRecord::tagPartCount && storedTag(1) == tvfOBRRecord::tagTypesOffset &&
              storedTag(2) == tvfOBRRecord::tagOffsetsOffset);

bool isTypedCollection(std::int32_t type)
{
    return type == tvTypePointCollection || type == tvTypeLineStringCollection || type == tvTypeRingSet ||
           type == tvTypePolygonCollection;
}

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

// What the header gave a polygon or complex, kept while the payload rebuilds it from its parts: the
// record's own values stand, not those the parts would give.
struct HeaderValues {
    explicit HeaderValues(const tvtShape& shape)
        : point(shape.point()), box(shape.boundingBox()), valid(shape.isValid())
    {
    }
    void restore(tvtShape& shape, bool stillValid) const
    {
        shape.setPoint(point);
        shape.resetBox(box);
        shape.setValid(stillValid);
        shape.setEmpty(false);
    }
    tvtCoordinate point;
    tvtBoundingBox box;
    bool valid;
};

} // namespace

// The payloads of every shape kind. The vertex store of lines and rings is protected: a stored line is
// taken back exactly as it was written, without the vertex checks, duplicate dropping and re-ordering of
// addVertex (whose cost grows with the square of the vertex count).
class tvfOBRCodec {
public:
    static std::uint32_t payloadSize(const tvtShape& shape, std::uint32_t& parts);
    static std::int32_t recordSize(const tvtShape& shape);
    static bool writeRecord(tvuOutputStream& out, const tvtShape& shape, int& error);
    static bool writePayload(tvuOutputStream& out, const tvtShape& shape, std::int64_t start, int& error);
    // The shape's header fields are already set; dimension is the record's.
    static bool readPayload(tvfOBRRecord& record, tvuInputStream& in, tvtShape& shape, int dimension);

private:
    struct LineAccess : tvtPolyline {
        static std::vector<tvtCoordinate>& vertices(tvtPolyline& line) { return line.*(&LineAccess::vertices_); }
        static double& length(tvtPolyline& line) { return line.*(&LineAccess::length_); }
        static bool& closed(tvtPolyline& line) { return line.*(&LineAccess::closed_); }
    };
    struct RingAccess : tvtRing {
        static double& area(tvtRing& ring) { return ring.*(&RingAccess::area_); }
    };

    static void writeLine(tvuOutputStream& out, const tvtPolyline& line, double second, int dimension);
    static bool writeComplex(tvuOutputStream& out, const tvcComplex& complex, std::int64_t start, int& error);
    static bool readLine(tvuInputStream& in, tvtPolyline& line, tvtRing* ring, int dimension);
    static bool readArc(tvuInputStream& in, tvtCArc& arc);
    static bool readCircle(tvuInputStream& in, tvtCircle& circle);
    static bool readPolygon(tvfOBRRecord& record, tvuInputStream& in, tvtPolygon& polygon);
    static bool readComplex(tvfOBRRecord& record, tvuInputStream& in, tvcComplex& complex);
};

// --- tvfOBRShapeHeader100 ------------------------------------------------------------------------

std::int32_t tvfOBRShapeHeader100::size(const tvtShape& shape) const
{
    return headerBytes(headerLength_, shape.dimension(), shape.type());
}

bool tvfOBRShapeHeader100::write(tvuOutputStream& out, const tvtShape& shape) const
{
    const int d = shape.dimension();
    out.writeByte(static_cast<std::uint8_t>(d));
    out.writeCoordinate(shape.point(), d);
    if (shape.type() != tvTypePoint)
        out.writeBoundingBox(shape.boundingBox(), d);
    out.writeByte(static_cast<std::uint8_t>(shape.precision()));
    out.writeByte(shape.isValid() ? 1 : 0);
    return out.state() == tvsGood;
}

bool tvfOBRShapeHeader100::read(tvuInputStream& in, tvtShape& target, std::int32_t kind)
{
    const auto d = static_cast<std::int8_t>(in.readByte());
    if (in.state() != tvsGood) {
        lastMessage_ = in.state();
        return false;
    }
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
        target.resetBox(min);
        target.extendBox(max);
    }
    target.setPrecision(static_cast<std::int8_t>(in.readByte()));
    target.setValid(in.readByte() == 1);
    target.setEmpty(false);
    if (headerLength_ > defaultHeaderLength)
        in.skip(headerLength_ - defaultHeaderLength);
    if (in.state() != tvsGood) {
        lastMessage_ = in.state();
        return false;
    }
    return true;
}

bool tvfOBRShapeHeader100::readInto(tvuInputStream& in, std::int32_t kind)
{
    valid_ = true;
    return read(in, *this, kind);
}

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
        memberType_ = code - 1;
        break;
    default:
        collectionType_ = 1;
        memberType_ = code;
        break;
    }
}

void tvfOBRRecord::bind(tvuInputStream& in)
{
    stream_ = &in;
    start_ = in.position() < 0 ? 0 : in.position();
    boundHeaderLength_ = headerLength_;
    parts_ = 0;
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

bool tvfOBRRecord::write(tvuOutputStream& out, const tvtShape& shape)
{
    error_ = 0;
    return tvfOBRCodec::writeRecord(out, shape, error_);
}

std::int32_t tvfOBRRecord::size(const tvtShape& shape) const
{
    return tvfOBRCodec::recordSize(shape);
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
    if (collectionType_ == 1) {
        if (shape.type() != memberType_)
            return fail(tvCodeTypeMismatch);
    } else {
        if (shape.type() != collectionType_)
            return fail(tvCodeTypeMismatch);
        // The typed collections have no record form of their own.
        if (memberType_ != 1)
            return fail(tvCodeErrorReadingOBR);
        if (!readTables())
            return false;
    }
    if (!tvfOBRCodec::readPayload(*this, in, shape, tvtShape::dimension()))
        return fail(error_ != 0 ? error_ : (shape.lastMessage() != 0 ? shape.lastMessage() : streamCode(in)));
    if (in.state() != tvsGood)
        return fail(in.state());
    return true;
}

bool tvfOBRRecord::readHeader()
{
    if (stream_ == nullptr)
        return fail(tvCodeInvalidPointer);
    if (!tvfOBRShapeHeader100::readInto(*stream_, memberType_))
        return fail(lastMessage_);
    headerRead_ = true;
    return true;
}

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

bool tvfOBRRecord::isCollection()
{
    if (collectionType_ == 0)
        return fail(tvCodeTypeMismatch);
    return collectionType_ != 1;
}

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
    if (!stream_->seek(start_ + memberOffsets_[n]))
        return fail(streamCode(*stream_));
    return readNested(*stream_, shape, type);
}

// A record inside this one: a polygon's ring, a complex's member, a part read on its own. It shares the
// header length of this record and lies one level deeper.
bool tvfOBRRecord::readNested(tvuInputStream& in, tvtShape& shape, std::int32_t type)
{
    if (depth_ + 1 > maxDepth)
        return fail(tvCodeErrorReadingOBR);
    tvfOBRRecord nested;
    nested.depth_ = depth_ + 1;
    nested.setHeaderLength(boundHeaderLength_);
    nested.setType(type);
    if (!nested.read(in, shape))
        return fail(nested.error());
    return true;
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
        parts_ = 1;
        tableRead_ = true;
        return true;
    }
    tvuInputStream& in = *stream_;
    std::int32_t parts = 0;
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
    const bool withTypes = memberType_ == 0 || memberType_ == 1;
    if (withTypes && collectionType_ == 0)
        return fail(tvCodeErrorReadingOBR);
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

bool tvfOBRRecord::readTables()
{
    if (stream_ == nullptr)
        return fail(tvCodeInvalidPointer);
    return readPartTable() && readLists();
}

// --- tvfOBRCodec ---------------------------------------------------------------------------------

std::uint32_t tvfOBRCodec::payloadSize(const tvtShape& shape, std::uint32_t& parts)
{
    parts = 1;
    const auto d = static_cast<std::uint32_t>(shape.dimension());
    if (const auto* line = dynamic_cast<const tvtPolyline*>(&shape))
        return lineFixedBytes + 8 * d * line->numPoints();
    if (dynamic_cast<const tvtCArc*>(&shape) != nullptr)
        return arcPayloadBytes;
    if (dynamic_cast<const tvtCircle*>(&shape) != nullptr)
        return circlePayloadBytes;
    if (const auto* polygon = dynamic_cast<const tvtPolygon*>(&shape)) {
        std::uint32_t bytes = polygonFixedBytes;
        for (std::uint32_t i = 0; i < polygon->numRings(); ++i)
            bytes += static_cast<std::uint32_t>(recordSize(polygon->ring(i)));
        return bytes;
    }
    if (const auto* complex = dynamic_cast<const tvcComplex*>(&shape)) {
        std::uint32_t bytes = 0;
        parts = complex->numMembers();
        for (std::uint32_t i = 0; i < parts; ++i)
            bytes += static_cast<std::uint32_t>(recordSize(complex->member(i)));
        return bytes;
    }
    return shape.payloadSize(parts);
}

std::int32_t tvfOBRCodec::recordSize(const tvtShape& shape)
{
    // What write() produces: it never writes reserved header bytes.
    std::int32_t size = headerBytes(tvfOBRShapeHeader100::defaultHeaderLength, shape.dimension(), shape.type());
    std::uint32_t parts = 0;
    size += static_cast<std::int32_t>(payloadSize(shape, parts));
    if (parts < 1)
        return 0;
    const auto n = static_cast<std::int32_t>(parts);
    switch (shape.type()) {
    case tvTypeGeometryCollection:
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

bool tvfOBRCodec::writeRecord(tvuOutputStream& out, const tvtShape& shape, int& error)
{
    // A typed collection would give a header that no reader can take back.
    if (isTypedCollection(shape.type())) {
        error = tvCodeErrorWritingOBR;
        return false;
    }
    const std::int64_t start = out.position();
    tvfOBRShapeHeader100 header;
    header.write(out, shape);
    if (!writePayload(out, shape, start, error))
        return false;
    if (out.state() != tvsGood) {
        error = out.state();
        return false;
    }
    return true;
}

void tvfOBRCodec::writeLine(tvuOutputStream& out, const tvtPolyline& line, double second, int dimension)
{
    out.writeDouble(line.length());
    out.writeDouble(second);
    out.writeInt32(static_cast<std::int32_t>(line.numPoints()));
    for (std::uint32_t i = 0; i < line.numPoints(); ++i)
        out.writeCoordinate(line.vertex(i), dimension);
}

bool tvfOBRCodec::writePayload(tvuOutputStream& out, const tvtShape& shape, std::int64_t start, int& error)
{
    const int d = shape.dimension();
    if (const auto* ring = dynamic_cast<const tvtRing*>(&shape)) {
        writeLine(out, *ring, ring->area(), d);
    } else if (const auto* line = dynamic_cast<const tvtPolyline*>(&shape)) {
        writeLine(out, *line, 0.0, d);
    } else if (const auto* arc = dynamic_cast<const tvtCArc*>(&shape)) {
        out.writeDouble(arc->length());
        out.writeDouble(0.0);
        out.writeCoordinate(arc->startPoint(), 2);
        out.writeCoordinate(arc->middle(), 2);
        out.writeCoordinate(arc->endPoint(), 2);
    } else if (const auto* circle = dynamic_cast<const tvtCircle*>(&shape)) {
        out.writeDouble(circle->perimeter());
        out.writeDouble(circle->area());
        out.writeDouble(circle->radius());
    } else if (const auto* polygon = dynamic_cast<const tvtPolygon*>(&shape)) {
        out.writeDouble(polygon->perimeter());
        out.writeDouble(polygon->area());
        out.writeInt32(static_cast<std::int32_t>(polygon->numRings()));
        for (std::uint32_t i = 0; i < polygon->numRings(); ++i)
            if (!writeRecord(out, polygon->ring(i), error))
                return false;
    } else if (const auto* complex = dynamic_cast<const tvcComplex*>(&shape)) {
        return writeComplex(out, *complex, start, error);
    } else {
        shape.writePayload(out, start);
    }
    return true;
}

// The part table with the member types, then the member offsets counted from the complex's first byte,
// then the members.
bool tvfOBRCodec::writeComplex(tvuOutputStream& out, const tvcComplex& complex, std::int64_t start, int& error)
{
    const std::int32_t n = static_cast<std::int32_t>(complex.numMembers());
    // Without members the record's size would be 0 while the table is still written, which would shift
    // every later member of an enclosing complex.
    if (n < 1) {
        error = tvCodeErrorWritingOBR;
        return false;
    }
    const std::int32_t h = static_cast<std::int32_t>(out.position() - start);
    out.writeInt16(tvfOBRRecord::tagPartCount);
    out.writeInt32(n);
    out.writeInt16(tvfOBRRecord::tagTypesOffset);
    out.writeInt32(h + partTableBytes);
    out.writeInt16(tvfOBRRecord::tagOffsetsOffset);
    out.writeInt32(h + partTableBytes + 2 * n);
    for (std::int32_t i = 0; i < n; ++i)
        out.writeInt16(static_cast<std::int16_t>(complex.member(i).type()));
    std::int32_t offset = h + partTableBytes + 6 * n;
    for (std::int32_t i = 0; i < n; ++i) {
        out.writeInt32(offset);
        offset += recordSize(complex.member(i));
    }
    for (std::int32_t i = 0; i < n; ++i)
        if (!writeRecord(out, complex.member(i), error))
            return false;
    return true;
}

bool tvfOBRCodec::readPayload(tvfOBRRecord& record, tvuInputStream& in, tvtShape& shape, int dimension)
{
    if (auto* ring = dynamic_cast<tvtRing*>(&shape))
        return readLine(in, *ring, ring, dimension);
    if (auto* line = dynamic_cast<tvtPolyline*>(&shape))
        return readLine(in, *line, nullptr, dimension);
    if (auto* arc = dynamic_cast<tvtCArc*>(&shape))
        return readArc(in, *arc);
    if (auto* circle = dynamic_cast<tvtCircle*>(&shape))
        return readCircle(in, *circle);
    if (auto* polygon = dynamic_cast<tvtPolygon*>(&shape))
        return readPolygon(record, in, *polygon);
    if (auto* complex = dynamic_cast<tvcComplex*>(&shape))
        return readComplex(record, in, *complex);
    shape.readPayload(in, record.parts_, nullptr, nullptr);
    return in.state() == tvsGood;
}

bool tvfOBRCodec::readLine(tvuInputStream& in, tvtPolyline& line, tvtRing* ring, int dimension)
{
    line.setEmpty(true);
    const double length = in.readDouble();
    const double second = in.readDouble();
    const std::int32_t n = in.readInt32();
    if (in.state() != tvsGood)
        return false;
    if (n < 1) {
        line.setLastMessage(tvCodeErrorReadingOBR);
        return false;
    }
    std::vector<tvtCoordinate>& vertices = LineAccess::vertices(line);
    vertices.clear();
    vertices.reserve(std::min<std::size_t>(reserveStep, static_cast<std::size_t>(n)));
    for (std::int32_t i = 0; i < n; ++i) {
        tvtCoordinate c;
        if (!in.readCoordinate(c, dimension))
            return false;
        vertices.push_back(c);
    }
    LineAccess::length(line) = length;
    if (ring != nullptr)
        RingAccess::area(*ring) = second;
    LineAccess::closed(line) = n > 1 && vertices.front() == vertices.back();
    line.setEmpty(false);
    return true;
}

bool tvfOBRCodec::readArc(tvuInputStream& in, tvtCArc& arc)
{
    const tvtCoordinate center = arc.point();
    arc.clear();
    arc.setLastMessage(0);
    in.readDouble(); // the length follows from the points
    in.readDouble();
    tvtCoordinate start;
    tvtCoordinate middle;
    tvtCoordinate end;
    in.readCoordinate(start, 2);
    in.readCoordinate(middle, 2);
    if (!in.readCoordinate(end, 2))
        return false;
    if (!arc.set(start, middle, end)) {
        arc.setLastMessage(tvCodeErrorReadingOBR);
        return false;
    }
    // The centre stays the reference coordinate the header gave.
    arc.setPoint(center);
    return true;
}

bool tvfOBRCodec::readCircle(tvuInputStream& in, tvtCircle& circle)
{
    circle.setEmpty(true);
    circle.setLastMessage(0);
    in.readDouble(); // perimeter and area follow from the radius
    in.readDouble();
    const double radius = in.readDouble();
    if (in.state() != tvsGood)
        return false;
    const tvtCoordinate center = circle.point();
    circle.setRadius(radius);
    circle.setPoint(center);
    circle.setEmpty(false);
    return true;
}

// Rings go through addRing, which keeps the polygon's bookkeeping; a polygon the header calls invalid
// takes them unchecked. Box and reference coordinate stay those of the header.
bool tvfOBRCodec::readPolygon(tvfOBRRecord& record, tvuInputStream& in, tvtPolygon& polygon)
{
    const HeaderValues header(polygon);
    polygon.clear();
    polygon.setValid(header.valid);
    in.readDouble(); // perimeter and area follow from the rings
    in.readDouble();
    const std::int32_t r = in.readInt32();
    if (in.state() != tvsGood)
        return false;
    if (r < 1) {
        polygon.setLastMessage(tvCodeErrorReadingOBR);
        return false;
    }
    for (std::int32_t i = 0; i < r; ++i) {
        tvtRing ring;
        int code = 0;
        if (!record.readNested(in, ring, tvTypeRing))
            code = record.error_;
        else if (!polygon.addRing(ring))
            code = polygon.lastMessage() != 0 ? polygon.lastMessage() : tvCodeOverlappingRings;
        if (code != 0) {
            polygon.clear();
            polygon.setLastMessage(code);
            return false;
        }
    }
    header.restore(polygon, polygon.isValid());
    return true;
}

// Each member is made empty of its type, read at its offset and added; a type that cannot be made, or
// a member that cannot be read, ends the read.
bool tvfOBRCodec::readComplex(tvfOBRRecord& record, tvuInputStream& in, tvcComplex& complex)
{
    const HeaderValues header(complex);
    complex.clear();
    for (std::uint32_t i = 0; i < record.parts_; ++i) {
        const std::int32_t type = record.memberTypes_[i];
        std::unique_ptr<tvtShape> member = tvCreateShape(type);
        if (member == nullptr)
            return record.fail(tvCodeErrorReadingOBR);
        if (!in.seek(record.start_ + record.memberOffsets_[i]))
            return record.fail(streamCode(in));
        if (!record.readNested(in, *member, type))
            return false;
        if (!complex.add(*member))
            return record.fail(complex.lastMessage() != 0 ? complex.lastMessage() : tvCodeErrorReadingOBR);
    }
    header.restore(complex, header.valid && complex.isValid());
    return true;
}
