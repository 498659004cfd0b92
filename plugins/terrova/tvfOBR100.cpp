/*
 * Writes a shape as a byte-order mark, a format number and tagged header entries followed by the
 * shape record, and reads the same layout back. The header is handled here; the record's bytes are
 * left to the record member, which readHeader positions and gives its type and trailer length. A
 * caller reads either in one call from a stream, or calls readHeader first and then asks for the
 * whole shape or single parts. Failures leave their code in errorCode.
 */
#include "tvfOBR100.h"

#include <cstring>

#include "tvShapeBuilder.h"
#include "tvuStream.h"

namespace
{

constexpr std::uint16_t markLowFirst = 0x4949;  // "II"
constexpr std::uint16_t markHighFirst = 0x4D4D; // "MM"

} // namespace

std::unique_ptr<ItvfOBR> tvCreateOBR100()
{
    return std::make_unique<tvfOBR100>();
}

// Returns false so that a caller can record the code and leave in one statement.
bool tvfOBR100::fail(int code)
{
    errorCode = code;
    return false;
}

// A null stream or an empty shape is refused before anything is written, and the stream then stays
// open; past those checks it is closed whether or not the write succeeds.
bool tvfOBR100::writeTo(tvuOutputStream* stream, const tvtShape& shape)
{
    if (stream == nullptr)
        return fail(tvCodeInvalidPointer);
    if (shape.isEmpty())
        return fail(tvCodeNullValue);
    stream->keepOrder();
    stream->writeUInt16(tvIsLittleEndian() ? markLowFirst : markHighFirst);
    stream->writeInt16(formatNumber);
    std::int32_t version = 0;
    // Copies the text's first four bytes unchanged into the integer, so versionText must hold at
    // least four.
    std::memcpy(&version, versionText, sizeof version);
    const std::uint16_t tags[] = {44445, 44446, 44449, 44447};
    const std::int32_t values[] = {version, trailerLengthOut, shape.spatialReference(), shape.type()};
    for (int i = 0; i < 4; ++i) {
        stream->writeUInt16(tags[i]);
        stream->writeInt32(values[i]);
    }
    // The offset entry must come last, because readEntries stops at it.
    stream->writeUInt16(44448);
    // The position is taken before the value itself is written, so 4 is added to step over it:
    // with the mark at position 0, the value starts at 30 and the record at 34.
    stream->writeInt32(static_cast<std::int32_t>(stream->position() + 4));
    const bool written = !stream->hasError() && record.write(*stream, shape);
    // Taken before close, so that the code reported is that of the write; the record's own error
    // goes first.
    const int streamState = stream->state();
    stream->close();
    if (!written)
        return fail(record.error() != 0 ? record.error() : streamState);
    errorCode = 0;
    return true;
}

bool tvfOBR100::write(const tvtShape& shape)
{
    return writeTo(output, shape);
}

std::int32_t tvfOBR100::size(const tvtShape& shape)
{
    return record.size(shape) + headerSize;
}

bool tvfOBR100::readMark(tvuInputStream& stream)
{
    // The mark is read byte by byte, since the byte order is unknown until it is decided; it must
    // be set before the format number, the first value of two bytes.
    const std::uint8_t first = stream.readByte();
    if (stream.state() != tvsGood)
        return fail(stream.state());
    if (first != 'I' && first != 'M')
        return fail(tvCodeErrorReadingOBR);
    const std::uint8_t second = stream.readByte();
    if (stream.state() != tvsGood)
        return fail(stream.state());
    if (second != first)
        return fail(tvCodeErrorReadingOBR);
    stream.setSwap(first == 'I' ? 1 : 0);
    const std::int16_t format = stream.readInt16();
    if (stream.state() != tvsGood)
        return fail(stream.state());
    if (format != formatNumber)
        return fail(tvCodeErrorReadingOBR);
    return true;
}

// Pairs of tag and value up to the record offset. A stream that fails ends the header with its own
// code: a closed or broken stream reads zeros, which would otherwise pass as skipped tags for ever.
bool tvfOBR100::readEntries(tvuInputStream& stream)
{
    for (;;) {
        // Tags above 32767 turn negative here: 44448 becomes -21088.
        const std::int16_t tag = static_cast<std::int16_t>(stream.readUInt16());
        const std::int32_t value = stream.readInt32();
        if (stream.state() != tvsGood)
            return fail(stream.state());
        switch (tag) {
        // An end tag before the record offset is an error, as the record's place is then unknown.
        case tagEnd:
            return fail(tvCodeErrorReadingOBR);
        case tagTrailerLength:
            headerTrailerLength = value;
            break;
        case tagType:
            headerType = value;
            break;
        case tagSpatialReference:
            headerSpatialReference = value;
            break;
        case tagRecordOffset:
            headerRecordOffset = value;
            return true;
        default:
            // Skipping needs no length, as each entry is a two-byte tag and a four-byte value.
            break; // the version, and any tag this reader does not know
        }
    }
}

bool tvfOBR100::readHeader(tvuInputStream* stream)
{
    input = stream;
    // Set anew so that an entry absent from this header does not keep an earlier header's value.
    headerTrailerLength = 2;
    headerType = 0;
    headerRecordOffset = -1;
    errorCode = 0;
    if (stream == nullptr)
        return fail(tvCodeInvalidPointer);
    if (!readMark(*stream) || !readEntries(*stream))
        return false;
    stream->seek(headerRecordOffset);
    record.attach(*stream);
    record.setTrailerLength(headerTrailerLength);
    record.setType(headerType);
    return true;
}

bool tvfOBR100::isCollection()
{
    const bool collection = record.isCollection();
    // False can also mean that the record failed, so its error is kept to tell the two apart.
    if (!collection && record.error() != 0)
        errorCode = record.error();
    return collection;
}

std::int32_t tvfOBR100::partType(std::int32_t index)
{
    const std::int32_t partType = record.partType(index);
    if (record.error() != 0)
        errorCode = record.error();
    return partType;
}

bool tvfOBR100::readPart(std::int32_t index, tvtShape& shape)
{
    if (!record.readPart(index, shape))
        return fail(record.error());
    return true;
}

std::unique_ptr<tvtShape> tvfOBR100::newPart(std::int32_t index)
{
    std::unique_ptr<tvtShape> shape = tvCreateShape(partType(index));
    if (shape == nullptr || !readPart(index, *shape))
        return nullptr;
    return shape;
}

// Needs a readHeader that succeeded, which attaches the record to the stream.
bool tvfOBR100::readShape(tvtShape& shape)
{
    if (input == nullptr)
        return fail(tvCodeInvalidPointer);
    if (!record.readShape(shape))
        return fail(record.error());
    errorCode = 0;
    return true;
}

std::unique_ptr<tvtShape> tvfOBR100::newShape()
{
    std::unique_ptr<tvtShape> shape = tvCreateShape(type());
    if (shape == nullptr || !readShape(*shape))
        return nullptr;
    return shape;
}

// A header that fails ends the read: the record would otherwise read on with the type of an earlier
// value.
bool tvfOBR100::readFrom(tvuInputStream* stream, tvtShape& shape)
{
    if (!readHeader(stream))
        return false;
    // A null stream never gets here: readHeader has refused it.
    if (!record.read(*stream, shape))
        return fail(record.error());
    errorCode = 0;
    return true;
}

std::unique_ptr<tvtShape> tvfOBR100::readNewFrom(tvuInputStream* stream)
{
    if (!readHeader(stream))
        return nullptr;
    // The shape can be made only between header and record, since the header names its type.
    std::unique_ptr<tvtShape> shape = tvCreateShape(type());
    if (shape == nullptr)
        return nullptr;
    if (!record.read(*stream, *shape)) {
        fail(record.error());
        return nullptr;
    }
    errorCode = 0;
    return shape;
}
