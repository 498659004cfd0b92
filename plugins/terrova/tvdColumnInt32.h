#pragma once
// An integer column (INTEGER, or SMALLINT for small and boolean values).

#include <cstdint>

#include "tvdColumnNumber.h"

class tvdColumnInt32 : public tvdColumnNumber<std::int32_t>
{
public:
    tvdColumnInt32();

    bool appendDefinition(tvtString& text) override;
    bool acceptsType(const char* name, std::int32_t length, std::int16_t scale) override;
    bool adoptType(const tvtString& name, std::int32_t length, std::int16_t scale) override;

private:
    // The catalog types that hold every value of the column, by the given comparison of names.
    bool holds(const char* name, std::int32_t length, std::int16_t scale, bool (*matches)(const char*, const char*));
};
