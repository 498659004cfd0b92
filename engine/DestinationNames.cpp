/*
 * Fits source names to the spelling rules of a destination form and hands out names that do not
 * repeat. The destination functions look at one name at a time: they replace characters and add
 * letters, but neither shorten a name nor notice that two sources end up alike. NameSet settles
 * that afterwards, cutting to a length limit and numbering repeats, and it remembers each name it
 * hands out. A rewritten name should therefore go through the set before it is used.
 */
#include "DestinationNames.h"

#include "Text.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>

namespace vkxengine {

namespace {

// The words of an INTERLIS model that cannot name a table or an attribute.
constexpr std::string_view kInterlisKeywords[] = {
    "NO",        "ANY",       "END",        "FIX",        "I16",        "I32",         "TID",
    "ARCS",      "AREA",      "BASE",       "CODE",       "DIM1",       "DIM2",        "DATE",
    "FONT",      "FREE",      "ISO8",       "TEXT",       "VIEW",       "WITH",        "BLANK",
    "GRADS",     "IDENT",     "MODEL",      "TABLE",      "TOPIC",      "COORD2",      "COORD3",
    "DOMAIN",    "FORMAT",    "LAYOUT",     "ROMAN8",     "VERTEX",     "CIRCLES",     "CONTOUR",
    "DEFAULT",   "DEGREES",   "RADIANS",    "SURFACE",    "TIDSIZE",    "WITHOUT",     "CONTINUE",
    "LINEATTR",  "LINESIZE",  "OPTIONAL",   "OVERLAPS",   "POLYLINE",   "TRANSFER",    "PERIPHERY",
    "STRAIGHTS", "UNDEFINED", "HALIGNMENT", "VALIGNMENT", "VERTEXINFO", "DERIVATIVES", "OVERLAPPING"};

bool isAsciiAlnum(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Letters, digits and "_"; anything else becomes "_"; a name that does not begin with a letter gets
// one in front.
std::string plainName(const std::string& name, char lead)
{
    std::string result;
    // Works byte by byte, so a letter of two bytes in UTF-8 becomes two underscores.
    for (char c : name)
        result += isAsciiAlnum(c) || c == '_' ? c : '_';
    if (result.empty() || !std::isalpha(static_cast<unsigned char>(result.front())))
        result.insert(result.begin(), lead);
    return result;
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Compares case as it stands: "TABLE" is a keyword here, "Table" is not.
bool isInterlisKeyword(const std::string& name)
{
    return std::find(std::begin(kInterlisKeywords), std::end(kInterlisKeywords), name) !=
           std::end(kInterlisKeywords);
}

} // namespace

std::string NameSet::key(const std::string& name) const
{
    // Folds case for comparison only; the name handed out keeps its own case.
    return ignoreCase_ ? upper(name) : name;
}

std::string NameSet::take(const std::string& wanted, size_t maxLength)
{
    std::string name = maxLength > 0 && wanted.size() > maxLength ? wanted.substr(0, maxLength) : wanted;
    if (taken(name)) {
        // Counted under the whole wanted name, not the cut one. The counter only says where to
        // start looking; taken() still decides, since a numbered name may already be in the set.
        int& next = nextNumber_["_" + key(wanted)];
        for (int n = std::max(next, 1);; ++n) {
            const std::string suffix = "_" + formatNumber(n);
            std::string stem = wanted;
            // The stem gives way to the suffix: with a limit of 18, a name of 20 characters keeps
            // 16 before "_1" and 15 before "_10". A limit shorter than the suffix leaves the
            // suffix alone, over the limit.
            if (maxLength > 0 && stem.size() + suffix.size() > maxLength)
                stem.resize(maxLength > suffix.size() ? maxLength - suffix.size() : 0);
            name = stem + suffix;
            if (!taken(name)) {
                next = n + 1;
                break;
            }
        }
    }
    reserve(name);
    return name;
}

std::string NameSet::takeNumbered(const std::string& prefix)
{
    int& next = nextNumber_[key(prefix)];
    for (int n = std::max(next, 1);; ++n) {
        // Two digits at least: prefix "L" gives "L01", "L09", "L10", then "L100". No length limit
        // applies here.
        std::string name = prefix + (n < 10 ? "0" : "") + formatNumber(n);
        if (!taken(name)) {
            next = n + 1;
            reserve(name);
            return name;
        }
    }
}

namespace {

// A name in the rules of INTERLIS or Terrova (led by the letter where it begins with none); nothing
// for a form without such rules.
std::optional<std::string> ruledName(std::string_view form, const std::string& name, char lead)
{
    if (equalsIgnoreCase(form, "INTERLIS")) {
        std::string plain = plainName(name, lead);
        return isInterlisKeyword(plain) ? plain + "_" : plain;
    }
    if (equalsIgnoreCase(form, "TERROVA"))
        return upper(plainName(name, lead));
    return std::nullopt;
}

} // namespace

std::string destinationTypeName(std::string_view form, const std::string& sourceType)
{
    return ruledName(form, sourceType, 'T').value_or(sourceType);
}

std::string destinationAttributeName(std::string_view form, const std::string& sourceName)
{
    if (const auto name = ruledName(form, sourceName, 'A'))
        return *name;
    if (equalsIgnoreCase(form, "SICAD")) {
        // A name already prefixed keeps its prefix, so it is not doubled; "9a" becomes
        // "sicad_A9a".
        const bool prefixed = sourceName.starts_with("sicad_") || sourceName.starts_with("child_") ||
                              sourceName.starts_with("satz_");
        return prefixed ? plainName(sourceName, 'A') : "sicad_" + plainName(sourceName, 'A');
    }
    return sourceName;
}

size_t maxTypeNameLength(std::string_view form)
{
    // 0 means no limit, as NameSet::take reads it.
    return equalsIgnoreCase(form, "TERROVA") ? 18 : 0;
}

size_t maxAttributeNameLength(std::string_view form)
{
    return equalsIgnoreCase(form, "TERROVA") ? 18 : 0;
}

size_t maxSchemaNameLength(std::string_view form)
{
    return equalsIgnoreCase(form, "TERROVA") ? 8 : 0;
}

} // namespace vkxengine
