#pragma once
// One record of SICAD sequential data as the reader takes it from the text: an element record
// ("ETYP=<type> STU=<level> ENUM=<number> NAME=VALUE ...") or a type record ("SATZTYP <type>"),
// followed by its attribute lines up to a separator line ("*..."), the next record or the end of the
// volume. Coordinates: an "X" (or "XD") line followed by a "Y" (or "YD") line is a pair; an "FLD" line
// starts a list of values that continues on the following lines that begin with a blank or a tab.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SICADValues.h"

struct SICADPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const SICADPoint& other) const { return x == other.x && y == other.y; }
};

// Text of a record that cannot be taken as what it stands for: a number that is none (in a numeric
// attribute line or header field), a coordinate line without its partner, a NUL byte, an attribute
// line that repeats a name (the first value stays), a further coordinate pair (the element stands at
// its first), the X and Y lines or the FLD list of a line whose points its following elements give.
// The reader names each; nothing of it becomes data.
struct SICADDamage {
    enum class Kind { notANumber, noPartner, nulByte, repeated, furtherPair, noPlaceInLine };
    Kind kind = Kind::notANumber;
    std::uint64_t line = 0; // in the volume, from 1
    std::string name;       // the attribute line's name ("X", "FLD", "R")
    std::string value;      // its value as it stands
    std::string kept{};     // repeated: the first value, which stays
};

struct SICADElement {
    bool isTypeRecord = false;   // "SATZTYP"
    std::string type;            // the value after "ETYP=" (or after "SATZTYP")
    std::string kind;            // its first two characters; the whole type of a type record
    int kindCode = 32;           // the kind code of the type (no kind for a type record)
    unsigned level = 1;          // "STU"; 1 when the header has none
    bool hasEnum = false;
    std::string enumText;        // "ENUM"
    SICADValues fields;          // "ETYP" with the type, then the header's NAME=VALUE fields in order
    SICADValues attributes;      // the attribute lines other than coordinates, values decoded
    std::vector<SICADPoint> points;
    std::vector<double> fieldValues; // the FLD list
    bool hasAttributeLines = false;
    std::uint32_t volume = 0;    // the volume it stands in, from 0
    std::int64_t offset = 0;     // where the header line starts (in the volume)
    std::uint64_t line = 0;      // its line number in the volume, from 1
    std::vector<SICADDamage> damage;
    // The end of the volume ended its block and visibly cut it short: why; null when the record is
    // whole (a volume may end an element where a separator line would).
    const char* cutShort = nullptr;

    // Empties the element and keeps the room its lists have, for the next record.
    void clear();
};

// How a line of the text starts a record, by its first token (delimited by blank, tab, "=" or "*").
enum class SICADLineKind { element, typeRecord, separator, blank, other };
SICADLineKind sicadLineKind(std::string_view line);
// An attribute line "X" or "XD" (after any blanks): the first line of a coordinate pair.
bool sicadIsCoordinateLine(std::string_view line);

// A header line taken apart without copying: views into the line.
struct SICADHeaderView {
    bool isTypeRecord = false;
    std::string_view type;
    unsigned level = 1;
    std::string_view enumText;
    std::vector<std::pair<std::string_view, std::string_view>> fields; // NAME=VALUE in their order

    template <typename Visit> void forEachField(Visit visit) const
    {
        for (const auto& [name, value] : fields)
            visit(name, value);
    }
};

// False when the line holds no usable type: none ("ETYP= STU=1" names none: the type is no field),
// or one with control characters.
bool sicadScanHeader(std::string_view line, SICADHeaderView& header);
// Parses the header line into the element (type, kind, level, ENUM, fields); false when the line
// holds no type. A field of a numeric attribute whose value is no number is left out, as damage of
// the element's line.
bool sicadParseHeader(std::string_view line, SICADElement& element);

// Collects the attribute block line by line; feed() answers false when the line ends the block
// (a separator line, which is consumed, or a header line, which is not); finish() ends it at the end
// of the volume. Damaged text goes to the element's damage list.
class SICADBlockParser {
public:
    explicit SICADBlockParser(SICADElement& element) : element_(element) {}
    // consumed is false when the line belongs to the next record. An X (XD) line and the next
    // coordinate line, when that is a Y (YD) line, form a pair; a line without its partner, or a pair of
    // which a value is no number, gives no point. number is the line's number in the volume.
    bool feed(std::string_view line, std::uint64_t number, bool& consumed);
    // Where the end of the volume ends the block (before finish): why the record is visibly cut short
    // there (an X line without its Y line, an FLD list of an odd number of values), or null.
    const char* cutShort() const;
    void finish();

private:
    void attributeLine(std::string_view line);
    void fieldValue(std::string_view value);
    void addAttribute(std::string_view name, std::string_view value);
    void damage(SICADDamage::Kind kind, std::string_view name, std::string_view value);
    void lonePartner();

    SICADElement& element_;
    bool inList_ = false;
    bool hasX_ = false;   // an X line waits for its Y line
    bool xValid_ = false; // and its value is a number
    double x_ = 0.0;
    std::uint64_t xLine_ = 0;
    bool xIsXD_ = false;
    std::string xValue_;
    std::uint64_t line_ = 0;
    std::uint64_t fieldLine_ = 0; // the last value of the FLD list: its line and its text
    std::string fieldText_;
};

// The decoded value of an attribute line: a "Z" form is decoded for the names whose column type is
// numeric, and for names the catalogue lacks when all after the "Z" are two or more hexadecimal
// digits; the apostrophes around a text are removed.
std::string sicadAttributeValue(std::string_view name, std::string_view raw);
// Whether the value is one that sicadAttributeValue decodes.
bool sicadDecodesValue(std::string_view name, std::string_view raw);
