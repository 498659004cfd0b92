/*
 * Keeps the lists of a tree node, which are its attribute definitions, child ids and identifier
 * keys, next to its own name and ids. Children are held as ids, so walking the tree needs a store
 * that resolves them. Lookups are linear searches, and the adding methods refuse bad input by
 * returning false with the lists unchanged.
 */
#include "InterlisElement.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<std::int32_t> lastId{0};
}

bool InterlisElement::setName(const tvtString& name)
{
    elementName_ = name;
    return true;
}

bool InterlisElement::setId(std::int32_t id)
{
    id_ = id;
    return true;
}

bool InterlisElement::setParentId(std::int32_t id)
{
    parentId_ = id;
    return true;
}

bool InterlisElement::setOptional(bool optional)
{
    optional_ = optional ? 1 : 0;
    return true;
}

bool InterlisElement::setBase(const InterlisAttribute& base)
{
    InterlisAttribute::operator=(base);
    return true;
}

std::int32_t InterlisElement::newId()
{
    return ++lastId;
}

// The pointer leads into attributes_ and holds until the next addAttribute, which may move the
// vector; findAttribute hands out a copy instead.
const InterlisAttribute* InterlisElement::definition(const char* name) const
{
    for (const InterlisAttribute& a : attributes_)
        if (a.name() == name)
            return &a;
    return nullptr;
}

bool InterlisElement::addAttribute(const InterlisAttribute& definition)
{
    // The parameter hides the method of the same name, so the search has to be called through
    // this.
    if (definition.name().length() == 0 || definition.kind() == KIND_NONE ||
        this->definition(definition.name().c_str()) != nullptr)
        return false;
    attributes_.push_back(definition);
    return true;
}

bool InterlisElement::findAttribute(const char* name, InterlisAttribute& definition) const
{
    const InterlisAttribute* found = this->definition(name);
    if (found == nullptr)
        return false;
    definition = *found;
    return true;
}

bool InterlisElement::hasAttribute(const char* name) const
{
    return definition(name) != nullptr;
}

bool InterlisElement::addChild(std::int32_t id)
{
    if (std::find(childIds_.begin(), childIds_.end(), id) != childIds_.end())
        return false;
    childIds_.push_back(id);
    return true;
}

bool InterlisElement::childAt(int index, std::int32_t& id) const
{
    if (index < 0 || index >= childCount())
        return false;
    id = childIds_[static_cast<std::size_t>(index)];
    return true;
}

std::vector<tvtString> InterlisElement::identifier(int n) const
{
    if (n < 0 || n >= identifierCount())
        return {};
    return identifiers_[static_cast<std::size_t>(n)];
}

bool InterlisElement::addIdentifierPart(const tvtString& attributeName, int n)
{
    if (n < 0)
        return false;
    // Missing keys before n are filled with empty ones: on an element without keys, n = 2 makes
    // keys 0, 1 and 2, and the name goes into key 2.
    while (identifierCount() <= n)
        identifiers_.emplace_back();
    identifiers_[static_cast<std::size_t>(n)].push_back(attributeName);
    return true;
}
