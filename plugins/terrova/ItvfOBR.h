#pragma once
// The geometry blob codec interface: a small tagged header (byte-order mark, format number, version,
// trailer length, spatial reference, type, record offset) followed by one OBR shape record. Every
// failure leaves a library message code in errorCode; the codec reports through no message object.

#include <cstdint>
#include <memory>

#include "tvtCoordinate.h"

class tvtShape;
class tvuInputStream;
class tvuOutputStream;

class ItvfOBR
{
public:
    virtual ~ItvfOBR() = default;
    virtual void setOutputStream(tvuOutputStream* stream) = 0;
    // Reads the header, leaves the stream at the shape record and prepares the record for reading.
    virtual bool readHeader(tvuInputStream* stream) = 0;
    virtual std::int32_t type() = 0;
    virtual std::int32_t spatialReference() = 0;
    // Values of the record's own header, read from the stream when needed.
    virtual int dimension() = 0;
    virtual const tvtCoordinate& point() = 0;
    virtual const tvtBoundingBox& boundingBox() = 0;
    virtual std::int8_t precision() = 0;
    virtual bool isValid() = 0;
    virtual bool isCollection() = 0;
    virtual std::uint32_t numParts() = 0;
    virtual std::int32_t partType(std::int32_t index) = 0;
    virtual bool readPart(std::int32_t index, tvtShape& shape) = 0;
    // A new shape of the part's type, owned by the caller; null when none can be made or read.
    virtual std::unique_ptr<tvtShape> newPart(std::int32_t index) = 0;
    virtual bool readShape(tvtShape& shape) = 0;
    virtual std::unique_ptr<tvtShape> newShape() = 0;
    virtual bool readFrom(tvuInputStream* stream, tvtShape& shape) = 0;
    virtual std::unique_ptr<tvtShape> readNewFrom(tvuInputStream* stream) = 0;
    virtual bool write(const tvtShape& shape) = 0;
    virtual bool writeTo(tvuOutputStream* stream, const tvtShape& shape) = 0;
    // The bytes of the whole value: the record's size plus the header's 34.
    virtual std::int32_t size(const tvtShape& shape) = 0;

    int errorCode = 0;
};

// The codec of format version "1.00"; the caller owns it.
std::unique_ptr<ItvfOBR> tvCreateOBR100();
