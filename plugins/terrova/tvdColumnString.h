#pragma once
// A character, decimal, date or time column: the value travels as text in a heap buffer. Character
// columns (110, 116, 122) cut a longer text to `length`; decimal, date and time columns send the whole
// text (the database decides) and take an empty text as NULL.
//
// Fetch buffers are sized by the text the database sends: a decimal of precision p needs p + 3 bytes
// with its sign, point and terminator; a date, time or timestamp column is as long as its text (the
// table makes it so), and a character column may send four bytes of UTF-8 for each character.

#include <memory>
#include <string>
#include <vector>

#include "tvdColumn.h"

class tvdColumnString : public tvdColumn
{
public:
    tvdColumnString();

    bool bindParameter(db2cli::SQLHSTMT statement, db2cli::SQLUSMALLINT number) override;
    bool bindColumn(db2cli::SQLHSTMT statement, db2cli::SQLUSMALLINT number) override;
    bool fromFeature(tvuFeature& feature) override;
    // The value is a C string.
    bool setValue(const void* value) override { return setValue(static_cast<const char*>(value)); }
    bool setValue(const char* text);
    bool toFeature(tvuFeature& feature) override;
    // The value is a tvtString.
    bool getValue(void* value) override;
    bool takeCollectedValue() override;
    void dropCollectedValue() override;
    bool appendDefinition(tvtString& text) override;
    bool acceptsType(const char* name, std::int32_t length, std::int16_t scale) override;
    bool adoptType(const tvtString& name, std::int32_t length, std::int16_t scale) override;
    const void* valueData() const override { return buffer.get(); }
    bool valueIsRounded() const override { return rounded; }

    // Bytes of the buffer a fetch is bound to.
    std::int32_t fetchBufferSize() const;
    const char* text() const { return buffer != nullptr ? buffer.get() : ""; }

private:
    static constexpr std::int32_t maxBytesPerCharacter = 4;

    bool isCharacterType() const;
    bool allocate(std::int32_t size);
    bool bind();
    bool storeText(const char* text);

    std::unique_ptr<char[]> buffer;
    std::int32_t bufferSize = 0;
    tvtString scratch;
    db2cli::SQLHSTMT statement = nullptr;
    db2cli::SQLUSMALLINT position = 0;
    std::vector<std::unique_ptr<std::string>> collected;
    bool rounded = false;
};
