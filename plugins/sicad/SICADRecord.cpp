/*
 * Keeps records of named values, a table that files them by type name, and the fixed lists of
 * element kinds and column types. A record holds its values in a map and, beside it, the names in
 * the order they were added, so it can be read in either order. The table makes records on demand
 * and walks them with one cursor, which addAttribute and recordFor send back to the start. The
 * kind lookup and the catalogue are built once, on first use.
 */
#include "SICADRecord.h"

#include <array>
#include <iterator>
#include <set>
#include <string_view>

namespace {

// A name's position is its kind code, so entries must not move: LI is 1, FL is 15, and the two
// empty names fill 31 and 32 so that OB stays 33.
constexpr std::array<const char*, 34> kKindNames = {
    "PK", "LI", "TX", "KR", "BO", "SY", "TP", "PA", "AW", "PM", "M1", "MS", "PG", "LY", "RN", "FL", "FR",
    "SN", "PI", "PR", "MM", "MT", "GE", "LT", "TF", "TA", "RO", "QS", "QD", "FI", "FD", "", "", "OB"};

struct CatalogueGroup {
    const char* columnType;
    std::vector<const char*> names;
};

SICADCatalogue buildCatalogue()
{
    const std::vector<CatalogueGroup> groups = {
        {"char(2)", {"EB", "SM", "ST"}},
        {"char(4)", {"A", "AR", "ART", "KNZ", "NMP", "OBJ", "PKZ", "SFK", "ZSP"}},
        {"char(8)", {"BTR", "LE", "MKZ", "NAM", "TRA", "TYP", "VWS"}},
        {"char(20)", {"ENUM", "LBZ"}},
        {"char(50)", {"POINTER"}},
        {"char(54)", {"BEZ"}},
        {"char(100)", {"FRI"}},
        {"char(200)", {"FEL", "MT"}},
        {"char(254)", {"ABS", "F", "KOM", "NO1", "NO2", "S", "SFA", "SFW", "T1", "T2", "TXT"}},
        {"float", {"DX", "DY", "FLD", "H", "W", "W1", "W2", "X", "X1", "X2", "XD", "XMA", "XMI", "Y", "Y1",
                   "Y2", "YD", "YMA", "YMI"}},
        {"integer", {"NDX", "NDY", "PNR", "RNR", "SANUM", "STU"}},
        {"number(16,4)", {"AWE", "BR", "BRE", "DATUM", "DH", "DIS", "DR", "DWE", "FAK", "FLA", "HM", "HO", "HTF",
                          "HTH", "LEN", "M", "MTH", "MWE", "NRH", "NRR", "PWE", "QFH", "QW", "R", "RAD", "RO",
                          "SA", "WAN", "WEN"}},
        {"number(4,0)", {"BNR", "FRE", "INF", "KH", "KR", "MTL", "N", "N13", "NBY", "NO7", "NO8", "NR1", "NR2",
                         "QB", "QH", "VA"}},
    };
    SICADCatalogue catalogue;
    for (const CatalogueGroup& group : groups)
        for (const char* name : group.names)
            catalogue.emplace(name, group.columnType);
    return catalogue;
}

} // namespace

// Only the first two characters count, and case matters. "LI" leads to slot 76 * 256 + 73 = 19529,
// which holds 1, and so does "LI_HEAD"; a pair not in the list gives sicadNoKind. The casts keep
// characters above 127 from making a negative index. FLURSTUECK is excluded by its full name, or
// it would count as FL.
int sicadKindCode(const std::string& typeName, bool surface)
{
    // A table over every pair of first characters, built once.
    static const std::vector<signed char> codes = [] {
        std::vector<signed char> table(65536, sicadNoKind);
        for (std::size_t code = 0; code < kKindNames.size(); ++code) {
            const std::string_view name = kKindNames[code];
            if (name.size() == 2)
                table[static_cast<unsigned char>(name[0]) * 256 + static_cast<unsigned char>(name[1])] =
                    static_cast<signed char>(code);
        }
        return table;
    }();
    if (typeName.size() < 2 || typeName == "FLURSTUECK" || typeName == "PUNKT")
        return sicadNoKind;
    const int code = codes[static_cast<unsigned char>(typeName[0]) * 256 + static_cast<unsigned char>(typeName[1])];
    return code == sicadFL && surface ? sicadSurface : code;
}

const char* sicadKindName(int code)
{
    return code >= 0 && code < static_cast<int>(kKindNames.size()) ? kKindNames[code] : "";
}

void SICADRecord::setType(const tvtString& typeName, bool surface)
{
    typeName_ = typeName;
    kind_ = sicadKindCode(typeName.c_str(), surface);
}

bool SICADRecord::hasAttribute(const tvtString& name) const
{
    return values_.count(name.c_str()) != 0;
}

// A name goes into order_ only after emplace has taken it, so a refused duplicate changes neither
// container and the first value stands.
bool SICADRecord::addAttribute(const tvtString& name, const tvtString& value)
{
    if (!values_.emplace(name.c_str(), value.c_str()).second)
        return false;
    order_.emplace_back(name.c_str());
    return true;
}

bool SICADRecord::setAttribute(const tvtString& name, const tvtString& value)
{
    const auto found = values_.find(name.c_str());
    if (found == values_.end())
        return false;
    found->second = value.c_str();
    return true;
}

tvtString SICADRecord::attributeValue(const tvtString& name) const
{
    const auto found = values_.find(name.c_str());
    return found == values_.end() ? tvtString() : tvtString(found->second.c_str());
}

bool SICADRecord::entryAt(int index, tvtString& name, tvtString& value) const
{
    if (index < 0 || index >= static_cast<int>(order_.size()))
        return false;
    name = order_[static_cast<std::size_t>(index)].c_str();
    value = attributeValue(name);
    return true;
}

// n counts from 1 and follows the map's own order, whereas entryAt counts from 0 in the order of
// adding.
bool SICADRecord::entryByOrder(int n, tvtString& name, tvtString& value) const
{
    if (n < 1 || n > count())
        return false;
    auto entry = values_.begin();
    std::advance(entry, n - 1);
    name = entry->first.c_str();
    value = entry->second.c_str();
    return true;
}

// A present name takes the new value and is listed again. Copying A=3 into A=1, B=2 gives the
// order A, B, A, and entryAt then answers A=3 at both 0 and 2. The other record must not be this
// one, since order_ grows while the loop walks the other's.
void SICADRecord::copyFrom(const SICADRecord& other)
{
    for (const std::string& name : other.order_) {
        values_[name] = other.values_.at(name);
        order_.push_back(name);
    }
}

// The surface flag counts only when the type's record is made here; later calls cannot change the
// kind. An attribute already present keeps its first column type. The cursor restarts because a
// new record can shift the positions it counts.
void SICADSchemaTable::addAttribute(const tvtString& typeName, const tvtString& attributeName,
                                    const tvtString& columnType, bool surface)
{
    auto found = records_.find(typeName.c_str());
    if (found == records_.end()) {
        found = records_.emplace(typeName.c_str(), SICADRecord()).first;
        found->second.setType(typeName, surface);
    }
    found->second.addAttribute(attributeName, columnType);
    cursor_ = 0;
}

void SICADSchemaTable::addRecord(const SICADRecord& record)
{
    records_.emplace(record.typeName().c_str(), record);
    order_.emplace_back(record.typeName().c_str());
}

SICADRecord& SICADSchemaTable::recordFor(const std::string& typeName, bool surface)
{
    auto found = records_.find(typeName);
    if (found == records_.end()) {
        found = records_.emplace(typeName, SICADRecord()).first;
        found->second.setType(typeName.c_str(), surface);
        cursor_ = 0;
    }
    return found->second;
}

bool SICADSchemaTable::findRecord(const tvtString& typeName, SICADRecord& record) const
{
    const SICADRecord* found = this->record(typeName.c_str());
    if (found)
        record = *found;
    return found != nullptr;
}

const SICADRecord* SICADSchemaTable::record(std::string_view typeName) const
{
    const auto found = records_.find(typeName);
    return found == records_.end() ? nullptr : &found->second;
}

// The cursor is a position, so each call steps to it from the first record. After the last record
// the answer stays false until the cursor is set back to 0.
bool SICADSchemaTable::nextRecord(SICADRecord& record)
{
    if (cursor_ >= records_.size())
        return false;
    record = std::next(records_.begin(), static_cast<std::ptrdiff_t>(cursor_))->second;
    ++cursor_;
    return true;
}

const SICADCatalogue& sicadAttributeCatalogue()
{
    static const SICADCatalogue catalogue = buildCatalogue();
    return catalogue;
}

// An unknown name is entered as char(254), so the catalogue passed in grows. The shared one is
// const, so a caller needs a copy of its own.
std::string sicadColumnType(SICADCatalogue& catalogue, const std::string& name)
{
    return catalogue.emplace(name, "char(254)").first->second;
}

bool sicadIsNumericColumn(const std::string& columnType)
{
    return columnType == "float" || columnType == "integer" || columnType.starts_with("number(");
}

// The set is drawn from the shared catalogue, so a name unknown there is not numeric. SANUM is an
// integer and gives true; ENUM is char(20) and gives false. std::less<> lets a string_view be
// looked up without making a string.
bool sicadIsNumericName(std::string_view name)
{
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> numeric;
        for (const auto& [attribute, columnType] : sicadAttributeCatalogue())
            if (sicadIsNumericColumn(columnType))
                numeric.insert(attribute);
        return numeric;
    }();
    return names.find(name) != names.end();
}
