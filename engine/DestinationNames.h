#pragma once
// Names a writer accepts, made from the source's names and kept unique within the destination:
// - INTERLIS: a letter, then letters, digits and "_"; no INTERLIS keyword; not a name the writer
//   keeps for itself (its geometry attribute "Geometrie", its arc values);
// - TERROVA: upper case, a letter, then letters, digits and "_", at most 18 characters; an attribute
//   is no column the writer makes itself ("GEOM_ID", the geometry column named after the table);
// - SICAD: type names begin with the element kind of their geometry and go on with two digits;
//   attribute names are letters, digits and "_", behind the writer's prefix "sicad_";
// - GENERIC: names as they are.
// Other characters become "_"; a name taken already gets a number at its end.

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace vkxengine {

class NameSet {
public:
    explicit NameSet(std::string form, bool ignoreCase = false)
        : form_(std::move(form)), ignoreCase_(ignoreCase)
    {
    }

    // The name that stands for wanted, made unique and reserved.
    std::string take(const std::string& wanted, size_t maxLength = 0);
    // The first free name of the prefix and a number of at least two digits ("LY01", "LY02" ...),
    // reserved.
    std::string takeNumbered(const std::string& prefix);
    void reserve(const std::string& name) { taken_.insert(key(name)); }
    bool taken(const std::string& name) const { return taken_.count(key(name)) != 0; }

private:
    std::string key(const std::string& name) const;

    std::string form_;
    bool ignoreCase_;
    std::set<std::string> taken_;
    // Per stem, the number to try first: every smaller one was taken when it was last asked for, and
    // names are never given back, so each stem is counted up once, not once per name.
    std::map<std::string, int> nextNumber_;
};

// The name in the form's rules, before it is made unique.
std::string destinationTypeName(std::string_view form, const std::string& sourceType);
std::string destinationAttributeName(std::string_view form, const std::string& sourceName);

// The longest names the form takes (0: no limit).
size_t maxTypeNameLength(std::string_view form);
size_t maxAttributeNameLength(std::string_view form);
// The longest schema name the form's writer takes (0: no limit, or no schema).
size_t maxSchemaNameLength(std::string_view form);

} // namespace vkxengine
