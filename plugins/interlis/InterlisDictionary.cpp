/*
 * Keeps the model tree as a map from id to element, where parents and children refer to each other
 * by id. The root must be set before anything is added, and a parent before its children, since
 * add() looks the parent up. A second map leads from names to the ids of topics and tables and
 * spares a search through the tree. Elements are stored as copies, so later changes must go
 * through the dictionary's own methods. Lookups answer an unknown id with null, NO_ID, zero or an
 * empty list, which lets calls be chained without a test between them.
 */
#include "InterlisDictionary.h"

namespace {

// Tests the base name, not the element's own name; together with the container test below it
// steers the walk of firstTable and nextTable.
bool isTableKindName(const tvtString& name)
{
    return name == "TABLE" || name == "SURFACETABLE" || name == "AREATABLE";
}

bool isContainerKindName(const tvtString& name)
{
    return name == "GLOBAL" || name == "TRANSFER" || name == "MODEL" || name == "TOPIC";
}

} // namespace

InterlisDictionary::InterlisDictionary(InterlisElement& root)
{
    setRoot(root);
}

std::int32_t InterlisDictionary::setRoot(InterlisElement& root)
{
    std::int32_t id = InterlisElement::newId();
    // The id is set before the copy is stored, so that the caller's element and the stored root
    // carry the same one.
    root.setId(id);
    rootId_ = id;
    elements_.clear();
    elements_.emplace(id, root);
    hasRoot_ = 1;
    return id;
}

// Enters the element below a stored parent and returns its new id, or NO_ID when the parent is
// unknown. The caller's element receives the id, parent and position too, and all three must be
// set before the copy is stored at the end.
std::int32_t InterlisDictionary::add(InterlisElement& element, std::int32_t parentId)
{
    InterlisElement* parent = stored(parentId);
    if (parent == nullptr)
        return NO_ID;
    element.setParentId(parentId);
    std::int32_t id = InterlisElement::newId();
    element.setId(id);
    // Read before the id is appended, so the count is the new position: with two children present
    // the element gets index 2. nextSibling relies on this.
    element.setIndexInParent(parent->childCount());
    parent->appendNewChild(id);
    const std::int32_t kind = element.kind();
    // Table "Lines" of topic "Roads" is indexed as "Roads_Lines", a topic under its bare name. A
    // later element with the same key takes the entry over, so whoever looks up a table of a given
    // topic must check the parent and name of what is found.
    if (parent->kind() == KIND_TOPIC &&
        (kind == KIND_TABLE || kind == KIND_SURFACETABLE || kind == KIND_AREATABLE))
        byName_[std::string(parent->name().c_str()) + "_" + element.name().c_str()] = id;
    else if (kind == KIND_TOPIC)
        byName_[element.name().c_str()] = id;
    elements_.insert_or_assign(id, element);
    return id;
}

// The way to change an element in place: the pointer leads to the stored copy itself.
InterlisElement* InterlisDictionary::stored(std::int32_t id)
{
    if (!hasRoot_)
        return nullptr;
    auto it = elements_.find(id);
    return it == elements_.end() ? nullptr : &it->second;
}

bool InterlisDictionary::makeTwoDimensional(std::int32_t id)
{
    InterlisElement* e = stored(id);
    if (e == nullptr)
        return false;
    // COORD2 is let through as well, so that its third range is cleared like that of a reduced
    // COORD3. Line, surface and area types keep their own kind and change only that of their
    // vertices.
    if (e->kind() == KIND_COORD3 || e->kind() == KIND_COORD2) {
        e->setKind(KIND_COORD2);
        e->setBaseName("COORD2");
    } else if (interlisIsLineKind(e->kind()) || interlisIsSurfaceKind(e->kind()) || interlisIsAreaKind(e->kind())) {
        e->setVertexKind(KIND_COORD2);
    } else {
        return false;
    }
    e->clearRange3();
    return true;
}

bool InterlisDictionary::setPlanarDecimals(std::int32_t id, std::int32_t decimals)
{
    InterlisElement* e = stored(id);
    if (e == nullptr || !(e->kind() == KIND_COORD2 || e->kind() == KIND_COORD3 || interlisIsLineKind(e->kind()) ||
                          interlisIsSurfaceKind(e->kind()) || interlisIsAreaKind(e->kind())))
        return false;
    // Only the number of decimals changes; the limits, and the flags that say whether the ranges
    // count, stay as they are.
    e->range1().decimals = decimals;
    e->range2().decimals = decimals;
    return true;
}

const InterlisElement* InterlisDictionary::element(std::int32_t id) const
{
    if (!hasRoot_)
        return nullptr;
    auto it = elements_.find(id);
    return it == elements_.end() ? nullptr : &it->second;
}

bool InterlisDictionary::getElement(std::int32_t id, InterlisElement& element) const
{
    const InterlisElement* found = this->element(id);
    // The caller's element is left untouched when the id is unknown.
    if (found == nullptr)
        return false;
    element = *found;
    return true;
}

// Nothing is printed for a name that is not recorded: the engine would show it as a log line.
bool InterlisDictionary::getElementByName(const char* name, InterlisElement& element) const
{
    return getElement(idOf(name), element);
}

std::int32_t InterlisDictionary::idOf(const char* name) const
{
    if (!hasRoot_ || name == nullptr)
        return NO_ID;
    auto it = byName_.find(name);
    return it == byName_.end() ? NO_ID : it->second;
}

const InterlisElement* InterlisDictionary::elementByName(const char* name) const
{
    return element(idOf(name));
}

std::int32_t InterlisDictionary::parentOf(std::int32_t id) const
{
    const InterlisElement* e = element(id);
    return e == nullptr ? NO_ID : e->parentId();
}

int InterlisDictionary::childCount(std::int32_t id) const
{
    const InterlisElement* e = element(id);
    return e == nullptr ? 0 : e->childCount();
}

std::int32_t InterlisDictionary::childAt(std::int32_t id, int n) const
{
    const InterlisElement* e = element(id);
    std::int32_t child = NO_ID;
    if (e == nullptr || !e->childAt(n, child))
        return NO_ID;
    return child;
}

std::int32_t InterlisDictionary::childByName(std::int32_t id, const char* name) const
{
    const InterlisElement* e = element(id);
    if (e == nullptr || name == nullptr)
        return NO_ID;
    // A topic's tables are found through the name index, so that a topic of many tables is not
    // searched table by table; the index's "topic_table" may name another element, which is checked.
    if (e->kind() == KIND_TOPIC) {
        const InterlisElement* table = elementByName((std::string(e->name().c_str()) + "_" + name).c_str());
        if (table != nullptr && table->parentId() == id && table->name() == name)
            return table->id();
    }
    // Reached by elements other than topics, by children the index does not hold, and by tables
    // whose key now names another element.
    for (std::int32_t child : e->childIds()) {
        const InterlisElement* c = element(child);
        if (c != nullptr && c->name() == name)
            return child;
    }
    return NO_ID;
}

std::int32_t InterlisDictionary::tableOfTopic(std::int32_t topicId, const tvtString& name) const
{
    const InterlisElement* topic = element(topicId);
    if (topic == nullptr || topic->kind() != KIND_TOPIC)
        return NO_ID;
    // "A_B_C" may name table B_C of topic A as well as table C of topic A_B: the index holds one of them.
    const std::int32_t id = idOf((topic->name() + "_" + name).c_str());
    const InterlisElement* table = element(id);
    // If table C of topic A_B was added after table B_C of topic A, the key "A_B_C" leads to C.
    // Asking topic A for B_C then fails on the parent, and the search among A's children finds it.
    if (table != nullptr && table->parentId() == topicId && table->name() == name)
        return id;
    return childByName(topicId, name.c_str());
}

bool InterlisDictionary::hasChildNamed(std::int32_t id, const char* name) const
{
    return childByName(id, name) != NO_ID;
}

std::int32_t InterlisDictionary::nextSibling(std::int32_t id) const
{
    const InterlisElement* e = element(id);
    const InterlisElement* parent = e == nullptr ? nullptr : element(e->parentId());
    if (parent == nullptr)
        return NO_ID;
    const std::vector<std::int32_t>& ids = parent->childIds();
    const auto next = static_cast<std::size_t>(e->indexInParent()) + 1;
    // The stored position is used only if the parent's list really has this id there. Of three
    // children, index 0 leads to ids[1], while index 2 gives next = 3 and so NO_ID. The test for a
    // negative index stands first, because next - 1 would not be a valid position then.
    return e->indexInParent() >= 0 && next < ids.size() && ids[next - 1] == id ? ids[next] : NO_ID;
}

// Collects the ids of the direct children that pass the test, in the order of the parent's list;
// ids with no stored element are skipped.
template <typename Test>
std::vector<std::int32_t> InterlisDictionary::childrenWhere(std::int32_t id, Test test) const
{
    std::vector<std::int32_t> ids;
    const InterlisElement* e = element(id);
    if (e == nullptr)
        return ids;
    for (std::int32_t child : e->childIds()) {
        const InterlisElement* c = element(child);
        if (c != nullptr && test(*c))
            ids.push_back(child);
    }
    return ids;
}

std::vector<std::int32_t> InterlisDictionary::geometricChildren(std::int32_t id) const
{
    return childrenWhere(id, [](const InterlisElement& e) { return e.geometric(); });
}

int InterlisDictionary::geometricChildCount(std::int32_t id) const
{
    // Builds the whole list to count it, so a caller that needs both should take the list and its
    // size.
    return static_cast<int>(geometricChildren(id).size());
}

std::vector<std::int32_t> InterlisDictionary::optionalChildren(std::int32_t id) const
{
    return childrenWhere(id, [](const InterlisElement& e) { return e.optional(); });
}

int InterlisDictionary::optionalChildCount(std::int32_t id) const
{
    return static_cast<int>(optionalChildren(id).size());
}

bool InterlisDictionary::addAttribute(std::int32_t id, const InterlisAttribute& definition)
{
    InterlisElement* e = stored(id);
    return e != nullptr && e->addAttribute(definition);
}

// Searches the element's own attributes first, then those of each ancestor, so the nearest
// definition hides one of the same name further up. The name must not be null, which both callers
// check. The result points into a stored element.
const InterlisAttribute* InterlisDictionary::definitionUp(std::int32_t id, const char* name) const
{
    // The depth of a model tree is small; the step bound only guards against a damaged parent chain.
    for (std::size_t steps = 0; steps <= elements_.size(); ++steps) {
        const InterlisElement* e = element(id);
        if (e == nullptr)
            return nullptr;
        for (const InterlisAttribute& a : e->attributes())
            if (a.name() == name)
                return &a;
        id = e->parentId();
    }
    return nullptr;
}

bool InterlisDictionary::findAttribute(std::int32_t id, const char* name, InterlisAttribute& definition) const
{
    const InterlisAttribute* found = name == nullptr ? nullptr : definitionUp(id, name);
    if (found == nullptr)
        return false;
    definition = *found;
    return true;
}

bool InterlisDictionary::hasAttribute(std::int32_t id, const char* name) const
{
    return name != nullptr && definitionUp(id, name) != nullptr;
}

bool InterlisDictionary::addIdentifierPart(std::int32_t id, const tvtString& attributeName, int n)
{
    InterlisElement* e = stored(id);
    return e != nullptr && e->addIdentifierPart(attributeName, n);
}

// Goes down by the first child at each level, for example from TRANSFER through MODEL and TOPIC to
// a TABLE. A first child that is neither container nor table ends the search with NO_ID.
std::int32_t InterlisDictionary::firstTable(std::int32_t id) const
{
    for (std::size_t steps = 0; steps <= elements_.size(); ++steps) {
        const InterlisElement* child = element(childAt(id, 0));
        if (child == nullptr)
            return NO_ID;
        if (isTableKindName(child->baseName()))
            return child->id();
        if (!isContainerKindName(child->baseName()))
            return NO_ID;
        id = child->id();
    }
    return NO_ID;
}

// Continues the walk that firstTable begins. After the last table of a topic there is no sibling,
// so p climbs to the topic, and that topic's next sibling is searched from its first child down.
std::int32_t InterlisDictionary::nextTable(std::int32_t id) const
{
    std::int32_t p = id;
    for (std::size_t steps = 0; steps <= elements_.size(); ++steps) {
        std::int32_t sibling = nextSibling(p);
        if (sibling == NO_ID) {
            p = parentOf(p);
            // At the root nothing is left to the right, so the walk is over.
            if (p == NO_ID || p == rootId_)
                return NO_ID;
            continue;
        }
        const InterlisElement* s = element(sibling);
        if (s == nullptr)
            return NO_ID;
        // A sibling that is itself a table is the answer; another one is entered to look for a
        // table inside it.
        return isTableKindName(s->baseName()) ? sibling : firstTable(sibling);
    }
    return NO_ID;
}
