#pragma once
// A node of the model tree. Its base part holds the element's kind and kind name ("TRANSFER", "MODEL",
// "TOPIC", "TABLE", "SURFACETABLE", "AREATABLE") or, for an attribute element, the attribute's whole
// type; its own name is the transfer, model, topic, table or attribute name.
//
// Ids come from one counter for the whole process (first id 1) and are never reused.

#include <cstdint>
#include <vector>

#include "InterlisAttribute.h"

class InterlisElement : public InterlisAttribute {
public:
    InterlisElement() = default;
    InterlisElement(const InterlisElement&) = default;
    InterlisElement& operator=(const InterlisElement&) = default;

    // The element's own name; the base part's name is baseName().
    const tvtString& name() const { return elementName_; }
    bool setName(const tvtString& name);
    const tvtString& baseName() const { return InterlisAttribute::name(); }
    bool setBaseName(const char* name) { return InterlisAttribute::setName(name); }
    const InterlisAttribute& base() const { return *this; }

    std::int32_t id() const { return id_; }
    bool setId(std::int32_t id);
    std::int32_t parentId() const { return parentId_; }
    bool setParentId(std::int32_t id);
    bool optional() const { return optional_ != 0; }
    bool setOptional(bool optional);

    // Replaces the whole base part: kind, kind name or type, ranges, enumeration, texts and flags.
    bool setBase(const InterlisAttribute& base);

    // The next id of the process-wide counter.
    static std::int32_t newId();

    // Definitions in this element's scope. False for an empty name, kind 0, or a name already there.
    bool addAttribute(const InterlisAttribute& definition);
    bool findAttribute(const char* name, InterlisAttribute& definition) const;
    bool hasAttribute(const char* name) const;
    const std::vector<InterlisAttribute>& attributes() const { return attributes_; }

    // False when the id is already a child.
    bool addChild(std::int32_t id);
    // A new id, which cannot be a child yet: appended without the search addChild makes.
    void appendNewChild(std::int32_t id) { childIds_.push_back(id); }
    // Where the element stands among its parent's children (set when the dictionary stores it), so that
    // the next sibling is found without a search of the parent's list.
    std::int32_t indexInParent() const { return indexInParent_; }
    void setIndexInParent(std::int32_t index) { indexInParent_ = index; }
    int childCount() const { return static_cast<int>(childIds_.size()); }
    bool childAt(int index, std::int32_t& id) const;
    const std::vector<std::int32_t>& childIds() const { return childIds_; }

    // The IDENT clause: identifier n lists the attribute names of the n-th key.
    int identifierCount() const { return static_cast<int>(identifiers_.size()); }
    std::vector<tvtString> identifier(int n) const;
    bool addIdentifierPart(const tvtString& attributeName, int n);

private:
    const InterlisAttribute* definition(const char* name) const;

    tvtString elementName_;
    std::int32_t id_ = NO_ID;
    std::int32_t parentId_ = NO_ID;
    std::uint8_t optional_ = 0;
    std::int32_t indexInParent_ = -1;
    std::vector<std::int32_t> childIds_;
    std::vector<InterlisAttribute> attributes_;
    std::vector<std::vector<tvtString>> identifiers_;
};
