#pragma once
// A geometry column. Writing encodes the feature's geometry as a "1.00" geometry blob into a byte array
// bound as the insert parameter; reading fetches the blob of the current row piece by piece, decodes it
// and gives the feature the shape and its "tv_type" attribute.
//
// A NULL value has indicator -1 on both sides: a fetched NULL gives the feature the column's geometry
// type and no geometry. A geometry that cannot be encoded binds NULL for its row, so the value of an
// earlier row is never written again.

#include <cstdint>
#include <memory>

#include "ItvfOBR.h"
#include "tvdColumn.h"
#include "tvdDB2CLIInputStream.h"
#include "tvuArrayOutputStream.h"

class tvtShape;

class tvdColumnShape : public tvdColumn
{
public:
    tvdColumnShape(bool typedGeometry, bool companionGeometry);
    ~tvdColumnShape() override;

    bool bindParameter(db2cli::SQLHSTMT statement, db2cli::SQLUSMALLINT number) override;
    // Only remembers the statement and column: the value is read after the fetch.
    bool bindColumn(db2cli::SQLHSTMT statement, db2cli::SQLUSMALLINT number) override;
    bool fromFeature(tvuFeature& feature) override;
    // The value is a tvtShape; null for NULL, which is stored whether or not the column is nullable.
    bool setValue(const void* value) override { return setValue(static_cast<const tvtShape*>(value)); }
    bool setValue(const tvtShape* shape);
    bool toFeature(tvuFeature& feature) override;
    // The value is a tvtShape of the stored type; a NULL value leaves it unchanged.
    bool getValue(void* value) override;
    // Geometry takes no part in collecting values.
    bool takeCollectedValue() override { return false; }
    void dropCollectedValue() override {}
    bool appendDefinition(tvtString& text) override;
    bool acceptsType(const char* name, std::int32_t length, std::int16_t scale) override;
    bool adoptType(const tvtString& name, std::int32_t length, std::int16_t scale) override;
    // After setValue the encoded bytes are all in the array.
    const void* valueData() const override { return boundValue; }
    // decimals: the precision of every written shape; -1 fits it to each shape's coordinates.
    virtual void setSpatialReference(std::int32_t number, std::int32_t decimals);

    // The spatial-reference number given to every written shape.
    std::int32_t spatialReference() const { return spatialReference_; }
    std::int32_t precision() const { return precision_; }
    // The encoded value of the last setValue: its bytes are encodeStream's first indicator bytes.
    tvuArrayOutputStream& encoded() { return encodeStream; }

    // The "tv_type" text of a type code; null for 16, which sets none.
    static const char* tvTypeText(std::int32_t tvType);

private:
    bool bind(bool warningFails);
    // Opens the value of the current row; indicator becomes -1 for NULL. False when the CLI failed.
    bool fetchValue();
    bool failEncoding(int code);
    std::int32_t centredType(tvuFeature& feature) const;
    bool shapeOf(tvuFeature& feature, std::unique_ptr<tvtShape>& shape) const;

    const unsigned char* boundValue = nullptr;
    tvuArrayOutputStream encodeStream;
    tvdDB2CLIInputStream decodeStream;
    std::unique_ptr<ItvfOBR> codec;
    std::int32_t spatialReference_ = 0;
    std::int32_t precision_ = 3;
    bool typedGeometry;
    bool companionGeometry;
    db2cli::SQLHSTMT statement = nullptr;
    db2cli::SQLUSMALLINT position = 0;
};

// The attributes an arc's or ellipse's centre carries: primary axis, secondary axis, rotation, start
// angle, sweep angle (degrees).
extern const char* const tvdArcAttributeNames[5];

// Fills the feature's geometry from a codec whose header has been read, through the feature's scratch
// shape of the stored type; other types (collections among them) give `failures` 151 with the type's
// name, a value that cannot be decoded the codec's code. Answers whether the feature got its geometry.
bool readGeometry(tvuFeature& feature, ItvfOBR& codec, tvuMessage& failures);
