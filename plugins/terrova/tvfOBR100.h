#pragma once
// The geometry blob of format version "1.00". The writer writes the host's byte order and the five
// header entries in a fixed order; the reader takes either byte order, the entries in any order with
// unknown tags skipped, and ends the header at the record offset. Reading trusts nothing in the value:
// any failure of the stream ends the header with the stream's code, so a cut or broken value is
// refused without reading past its end.

#include "ItvfOBR.h"
#include "tvfOBR.h"

class tvfOBR100 : public virtual ItvfOBR
{
public:
    // The header's size as the writer writes it.
    static constexpr std::int32_t headerSize = 34;
    // The tags, as the reader compares them (signed 16-bit).
    static constexpr std::int16_t tagEnd = -1;
    static constexpr std::int16_t tagVersion = -21091;       // 44445
    static constexpr std::int16_t tagTrailerLength = -21090; // 44446
    static constexpr std::int16_t tagType = -21089;          // 44447
    static constexpr std::int16_t tagRecordOffset = -21088;  // 44448
    static constexpr std::int16_t tagSpatialReference = -21087; // 44449

    tvfOBR100() = default;

    void setOutputStream(tvuOutputStream* stream) override { output = stream; }
    bool readHeader(tvuInputStream* stream) override;
    std::int32_t type() override { return headerType; }
    std::int32_t spatialReference() override { return headerSpatialReference; }
    int dimension() override { return record.dimension(); }
    const tvtCoordinate& point() override { return record.point(); }
    const tvtBoundingBox& boundingBox() override { return record.boundingBox(); }
    std::int8_t precision() override { return record.precision(); }
    bool isValid() override { return record.isValid(); }
    bool isCollection() override;
    std::uint32_t numParts() override { return record.numParts(); }
    std::int32_t partType(std::int32_t index) override;
    bool readPart(std::int32_t index, tvtShape& shape) override;
    std::unique_ptr<tvtShape> newPart(std::int32_t index) override;
    bool readShape(tvtShape& shape) override;
    std::unique_ptr<tvtShape> newShape() override;
    bool readFrom(tvuInputStream* stream, tvtShape& shape) override;
    std::unique_ptr<tvtShape> readNewFrom(tvuInputStream* stream) override;
    bool write(const tvtShape& shape) override;
    bool writeTo(tvuOutputStream* stream, const tvtShape& shape) override;
    std::int32_t size(const tvtShape& shape) override;

private:
    bool fail(int code);
    bool readMark(tvuInputStream& stream);
    bool readEntries(tvuInputStream& stream);

    tvfOBRRecord record;
    tvuInputStream* input = nullptr;
    tvuOutputStream* output = nullptr;
    std::int16_t formatNumber = 44;
    char versionText[5] = {'1', '.', '0', '0', 0};
    std::int32_t trailerLengthOut = 2;
    std::int32_t headerTrailerLength = 2;
    std::int32_t headerSpatialReference = 0;
    std::int32_t headerType = 0;
    std::int32_t headerRecordOffset = -1;
};
