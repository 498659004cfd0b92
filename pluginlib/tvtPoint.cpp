/*
 * Keeps a single position as a shape: set() fills the position and its box together, and the
 * constructors that take a coordinate, as well as the block reader, go through it. The block form
 * stores the coordinate twice, then one precision byte.
 */
#include "tvtPoint.h"

#include "tvPrimitives.h"
#include "tvuBytes.h"
#include "tvuStream.h"

tvtPoint::tvtPoint()
{
    type_ = tvTypePoint;
}

tvtPoint::tvtPoint(const tvtCoordinate& c) : tvtPoint()
{
    set(c);
}

tvtPoint::tvtPoint(std::int32_t tag, const tvtCoordinate& c) : tvtPoint(c)
{
    tag_ = tag;
}

std::unique_ptr<tvtShape> tvtPoint::clone() const
{
    return std::make_unique<tvtPoint>(*this);
}

int tvtPoint::locate(const tvtCoordinate& c) const
{
    if (empty_)
        return 0;
    return tvEqualPoints(point_, c, precision_) ? 3 : 0;
}

std::int32_t tvtPoint::obrSize(int dimension) const
{
    // Two coordinates of 8-byte doubles plus the precision byte: 33 bytes in two dimensions, 49 in
    // three.
    return 16 * dimension + 1;
}

bool tvtPoint::writeOBRHeader(unsigned char* address, int order, int dimension, std::int32_t& written) const
{
    written = 0;
    if (!tvIsOBRDimension(dimension))
        return false;
    unsigned char* cursor = address;
    tvWriteCoordinate(point_, cursor, order, dimension);
    tvWriteCoordinate(point_, cursor, order, dimension);
    tvPutByte(static_cast<std::uint8_t>(precision_), cursor, order);
    written = static_cast<std::int32_t>(cursor - address);
    return true;
}

bool tvtPoint::readOBRHeader(const unsigned char* address, std::int32_t length, int order, int dimension,
                             std::int32_t& read)
{
    tvuByteReader in(address, length, order);
    tvtCoordinate twice[2];
    std::uint8_t precision = 0;
    read = 0;
    // The values land in locals first, so a bad dimension or a short block leaves position, box
    // and precision as they were.
    if (!tvIsOBRDimension(dimension) || !in.getCoordinates(twice, 2, dimension) || !in.getByte(precision)) {
        lastMessage_ = tvCodeErrorReadingOBR;
        return false;
    }
    set(twice[1]);
    precision_ = static_cast<std::int8_t>(precision);
    read = static_cast<std::int32_t>(in.position());
    return true;
}

void tvtPoint::set(const tvtCoordinate& c)
{
    box_.reset(c);
    point_ = c;
    empty_ = false;
}
