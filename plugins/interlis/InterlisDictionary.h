#pragma once
// The model tree: stored copies of every element under its id, and a name index of topics
// ("topic") and of the tables and line tables of a topic ("topic_table").
//
// The dictionary keeps its own copies: changing a caller's record after adding it changes nothing
// stored; stored elements change only through the operations here. Elements are never removed. While
// there is no root every query answers false, 0, NO_ID or null.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "InterlisElement.h"

class InterlisDictionary {
public:
    InterlisDictionary() = default;
    explicit InterlisDictionary(InterlisElement& root);

    // Takes a new id (written into the caller's element), empties the elements (not the name index),
    // stores a copy; answers the id.
    std::int32_t setRoot(InterlisElement& root);
    // Stores a copy of the element under the parent; writes parent and new id into the caller's
    // element. NO_ID (and nothing changed) without a root or when the parent is not stored.
    std::int32_t add(InterlisElement& element, std::int32_t parentId);
    std::int32_t rootId() const { return rootId_; }
    bool hasRoot() const { return hasRoot_ != 0; }

    bool getElement(std::int32_t id, InterlisElement& element) const;
    bool getElementByName(const char* name, InterlisElement& element) const;
    std::int32_t idOf(const char* name) const;
    const InterlisElement* element(std::int32_t id) const;
    const InterlisElement* elementByName(const char* name) const;
    std::int32_t parentOf(std::int32_t id) const;
    int childCount(std::int32_t id) const;
    std::int32_t childAt(std::int32_t id, int n) const;
    std::int32_t childByName(std::int32_t id, const char* name) const;
    bool hasChildNamed(std::int32_t id, const char* name) const;
    // The table or line table of the topic by its name, through the name index: a topic of many
    // tables is not searched.
    std::int32_t tableOfTopic(std::int32_t topicId, const tvtString& name) const;
    // The id after it in its parent's child list, or NO_ID.
    std::int32_t nextSibling(std::int32_t id) const;
    int geometricChildCount(std::int32_t id) const;
    std::vector<std::int32_t> geometricChildren(std::int32_t id) const;
    int optionalChildCount(std::int32_t id) const;
    std::vector<std::int32_t> optionalChildren(std::int32_t id) const;

    // Makes the coordinates of a stored point, line or surface element two-dimensional: a COORD3 point
    // becomes COORD2, a line or surface takes COORD2 vertices; the third range goes. False for any other
    // element.
    bool makeTwoDimensional(std::int32_t id);
    // The decimals of the x and y ranges of a stored point, line or surface element; false for any other.
    bool setPlanarDecimals(std::int32_t id, std::int32_t decimals);

    bool addAttribute(std::int32_t id, const InterlisAttribute& definition);
    // Searches the element, then its parent, and so on up to the root.
    bool findAttribute(std::int32_t id, const char* name, InterlisAttribute& definition) const;
    bool hasAttribute(std::int32_t id, const char* name) const;
    bool addIdentifierPart(std::int32_t id, const tvtString& attributeName, int n);

    // The table walk in model order: each line table right after its owning table, topic after topic.
    std::int32_t firstTable(std::int32_t id) const;
    std::int32_t nextTable(std::int32_t id) const;

private:
    InterlisElement* stored(std::int32_t id);
    const InterlisAttribute* definitionUp(std::int32_t id, const char* name) const;
    template <typename Test> std::vector<std::int32_t> childrenWhere(std::int32_t id, Test test) const;

    std::map<std::string, std::int32_t> byName_;
    std::map<std::int32_t, InterlisElement> elements_;
    std::uint8_t hasRoot_ = 0;
    std::int32_t rootId_ = NO_ID;
};
