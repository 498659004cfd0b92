/*
 * Adds the SQL definition and the catalog type checks to the inherited value handling; the name
 * comparison is passed into holds so both checks share it.
 */
#pragma once
// A double column (DOUBLE, or FLOAT).

#include "tvdColumnNumber.h"

class tvdColumnFloat64 : public tvdColumnNumber<double>
{
public:
    tvdColumnFloat64();

    bool appendDefinition(tvtString& text) override;
    bool acceptsType(const char* name, std::int32_t length, std::int16_t scale) override;
    bool adoptType(const tvtString& name, std::int32_t length, std::int16_t scale) override;

private:
    bool holds(const char* name, std::int16_t scale, bool (*matches)(const char*, const char*)) const;
};
