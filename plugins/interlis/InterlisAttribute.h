#pragma once
// A named, typed model definition: a predefined type, a DOMAIN definition, the type of a table or line
// attribute, and the base part of every model element. Records are values: a copy copies every field,
// the enumeration included.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "InterlisKind.h"
#include "tvtString.h"

// One axis or value range of a type, a fixed 32-byte block. digits: for a number the characters of the
// maximum's text before its decimal point (the whole text for an integer); for a RANGE the total width;
// for TEXT the maximum length; for DATE 8; for an enumeration the number of values.
struct InterlisRange {
    double minimum = 0.0;
    double maximum = 0.0;
    std::int32_t digits = 0;
    std::int32_t decimals = 0;
    std::int32_t exponentDigits = 0;
    std::uint8_t real = 0;
    std::uint8_t hex = 0;
    std::uint8_t scaled = 0;
    std::uint8_t pad = 0;
};
static_assert(sizeof(InterlisRange) == 32, "a range is a 32-byte block");

class InterlisAttribute {
public:
    using Enumeration = std::map<std::int32_t, tvtString>;

    InterlisAttribute() = default;
    virtual ~InterlisAttribute() = default;
    InterlisAttribute(const InterlisAttribute&) = default;
    InterlisAttribute& operator=(const InterlisAttribute&) = default;

    const tvtString& name() const { return name_; }
    bool setName(const tvtString& name);
    bool setName(const char* name);
    std::int32_t kind() const { return kind_; }
    bool setKind(std::int32_t kind);
    std::int32_t vertexKind() const { return vertexKind_; }
    bool setVertexKind(std::int32_t kind);
    double accuracy() const { return accuracy_; }
    bool setAccuracy(double accuracy);
    const tvtString& explanation() const;
    bool setExplanation(const char* text);
    const tvtString& reference() const;
    bool setReference(const tvtString& reference);
    bool geometric() const { return geometric_ != 0; }
    bool setGeometric(bool geometric);

    const InterlisRange& range1() const { return range1_; }
    const InterlisRange& range2() const { return range2_; }
    const InterlisRange& range3() const { return range3_; }
    InterlisRange& range1() { return range1_; }
    InterlisRange& range2() { return range2_; }
    InterlisRange& range3() { return range3_; }
    bool hasRange1() const { return hasRange1_ != 0; }
    bool hasRange2() const { return hasRange2_ != 0; }
    bool hasRange3() const { return hasRange3_ != 0; }
    // Copy the whole block and set that range's flag.
    bool setRange1(const InterlisRange& range);
    bool setRange2(const InterlisRange& range);
    bool setRange3(const InterlisRange& range);
    // Clear flags only: the blocks keep their bytes.
    void clearRanges();
    void clearRanges23();
    void clearRange3();

    // The code of a value name (exact match), or -1.
    std::int32_t codeOf(const char* valueName) const;
    // The value name of a code, or null.
    const tvtString* nameOf(std::int32_t code) const;
    // False when the name or the code is already present.
    bool addEnumValue(std::int32_t code, const tvtString& valueName);
    void clearEnumeration();
    // Ascending code order.
    const Enumeration& enumeration() const;

private:
    // What few definitions have: an enumeration, an explanation, a reference. Held apart, so that the
    // many attributes of a large model without them stay small; copied with the record.
    struct Extras {
        Enumeration enumeration;
        // The codes by value name: enumerations of many thousand values are built and looked up by name.
        std::unordered_map<std::string, std::int32_t> codes;
        tvtString explanation;
        tvtString reference;
    };
    class ExtrasPart {
    public:
        ExtrasPart() = default;
        ExtrasPart(const ExtrasPart& other) : extras_(other.extras_ ? std::make_unique<Extras>(*other.extras_) : nullptr) {}
        ExtrasPart& operator=(const ExtrasPart& other)
        {
            if (this != &other)
                extras_ = other.extras_ ? std::make_unique<Extras>(*other.extras_) : nullptr;
            return *this;
        }
        ExtrasPart(ExtrasPart&&) noexcept = default;
        ExtrasPart& operator=(ExtrasPart&&) noexcept = default;
        ~ExtrasPart() = default;

        const Extras* get() const { return extras_.get(); }
        Extras& made()
        {
            if (!extras_)
                extras_ = std::make_unique<Extras>();
            return *extras_;
        }

    private:
        std::unique_ptr<Extras> extras_;
    };

    tvtString name_;
    std::int32_t kind_ = KIND_NONE;
    std::int32_t vertexKind_ = KIND_COORD2;
    InterlisRange range1_;
    InterlisRange range2_;
    InterlisRange range3_;
    std::uint8_t hasRange1_ = 0;
    std::uint8_t hasRange2_ = 0;
    std::uint8_t hasRange3_ = 0;
    double accuracy_ = 0.0;
    ExtrasPart extras_;
    std::uint8_t geometric_ = 0;
};
