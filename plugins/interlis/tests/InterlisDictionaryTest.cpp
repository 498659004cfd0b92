/*
 * Exercises the element dictionary on a small hand-built tree: adding, lookup by id and by name,
 * definitions found through the scopes, sibling and table walks, and copying. The Tree fixture
 * adds parents before their children, because an add needs the id of a parent that is already
 * there, and it keeps the returned ids for comparison. Topics and their tables also go into a name
 * index whose keys join topic and table with an underscore, and the tests on shared and repeated
 * keys turn on that. Trees are built anew inside the tests, so a test may change its own freely.
 */
#include <gtest/gtest.h>

#include "InterlisDictionary.h"

namespace {

InterlisElement node(const char* baseName, std::int32_t kind, const char* name, bool geometric = false)
{
    InterlisElement e;
    e.setBaseName(baseName);
    e.setKind(kind);
    e.setName(name);
    e.setGeometric(geometric);
    return e;
}

InterlisAttribute definition(const char* name, std::int32_t kind)
{
    InterlisAttribute d;
    d.setName(name);
    d.setKind(kind);
    return d;
}

// Root > transfer > model > topics Base (Roads, Roads_Geom, Houses) and Empty, then Other (Rivers).
struct Tree {
    InterlisDictionary dict;
    std::int32_t root, transfer, model, base, roads, roadsGeom, houses, empty, other, rivers, attribute;

    Tree()
    {
        // The root holds the definition of TEXT, which the scope test has to reach from a table
        // four levels further down.
        InterlisElement r = node("", KIND_NONE, "");
        r.addAttribute(definition("TEXT", KIND_TEXT));
        root = dict.setRoot(r);
        transfer = add(node("TRANSFER", KIND_TRANSFER, "T"), root);
        model = add(node("MODEL", KIND_MODEL, "M"), transfer);
        base = add(node("TOPIC", KIND_TOPIC, "Base"), model);
        roads = add(node("TABLE", KIND_TABLE, "Roads"), base);
        // Pos is the one geometric child of Roads and is added first, so Name has index 1 there.
        attribute = add(node("COORD2", KIND_COORD2, "Pos", true), roads);
        add(node("TEXT", KIND_TEXT, "Name"), roads);
        // With its topic this table has the key Base_Roads_Geom: a table name may itself contain
        // the separator.
        roadsGeom = add(node("SURFACETABLE", KIND_SURFACETABLE, "Roads_Geom"), base);
        houses = add(node("TABLE", KIND_TABLE, "Houses"), base);
        other = add(node("TOPIC", KIND_TOPIC, "Other"), model);
        rivers = add(node("TABLE", KIND_TABLE, "Rivers"), other);
        // Empty is added after Other, so it is the topic that the table walk meets behind Rivers.
        empty = add(node("TOPIC", KIND_TOPIC, "Empty"), model);
    }
    // Takes the element by value, so a temporary from node() can be handed on as a named object,
    // and whatever add() does to it stays in this copy.
    std::int32_t add(InterlisElement e, std::int32_t parent) { return dict.add(e, parent); }
};

} // namespace

TEST(InterlisDictionaryTest, WithoutRootEveryQueryAnswersNothing)
{
    InterlisDictionary dict;
    InterlisElement e = node("TABLE", KIND_TABLE, "x");
    EXPECT_EQ(dict.add(e, 1), NO_ID);
    EXPECT_EQ(e.id(), NO_ID);
    EXPECT_EQ(dict.rootId(), NO_ID);
    EXPECT_FALSE(dict.getElement(1, e));
    EXPECT_EQ(dict.element(1), nullptr);
    EXPECT_EQ(dict.childCount(1), 0);
    EXPECT_EQ(dict.firstTable(1), NO_ID);
    EXPECT_FALSE(dict.hasAttribute(1, "TEXT"));
}

TEST(InterlisDictionaryTest, AddUnderAMissingParentChangesNothing)
{
    Tree t;
    InterlisElement e = node("TABLE", KIND_TABLE, "Lost");
    // These two values must survive the refused add: the element keeps 77 and 78 and does not take
    // over the missing parent 123456.
    e.setId(77);
    e.setParentId(78);
    EXPECT_EQ(t.dict.add(e, 123456), NO_ID);
    EXPECT_EQ(e.id(), 77);
    EXPECT_EQ(e.parentId(), 78);
}

TEST(InterlisDictionaryTest, AddKeepsACopyAndIndexesTopicsAndTheirTablesOnly)
{
    Tree t;
    EXPECT_EQ(t.dict.idOf("Base"), t.base);
    EXPECT_EQ(t.dict.idOf("Base_Roads"), t.roads);
    EXPECT_EQ(t.dict.idOf("Base_Roads_Geom"), t.roadsGeom);
    EXPECT_EQ(t.dict.idOf("Roads"), NO_ID);
    EXPECT_EQ(t.dict.idOf("Pos"), NO_ID) << "attributes are never indexed";
    EXPECT_EQ(t.dict.idOf("M"), NO_ID) << "models are not indexed";
    EXPECT_EQ(t.dict.parentOf(t.roads), t.base);
    EXPECT_EQ(t.dict.childCount(t.base), 3);
    EXPECT_EQ(t.dict.childAt(t.base, 1), t.roadsGeom);
    EXPECT_EQ(t.dict.childAt(t.base, 3), NO_ID);
    EXPECT_EQ(t.dict.childByName(t.roads, "Name"), t.dict.childAt(t.roads, 1));
    EXPECT_FALSE(t.dict.hasChildNamed(t.roads, "name"));

    InterlisElement table;
    ASSERT_TRUE(t.dict.getElementByName("Other_Rivers", table));
    EXPECT_EQ(table.name(), "Rivers");
    EXPECT_FALSE(t.dict.getElementByName("Rivers", table));
    table.setName("Changed");
    EXPECT_EQ(t.dict.elementByName("Other_Rivers")->name(), "Rivers") << "the dictionary keeps its own copy";

    InterlisElement again = node("TABLE", KIND_TABLE, "Roads");
    // A repeated table name is accepted under a new id, so an id kept from before and a lookup of
    // Base_Roads no longer agree.
    std::int32_t later = t.dict.add(again, t.base);
    EXPECT_NE(later, t.roads);
    EXPECT_EQ(t.dict.idOf("Base_Roads"), later) << "a later element with the same key replaces the entry";
}

TEST(InterlisDictionaryTest, SiblingsAndGeometricAndOptionalChildren)
{
    Tree t;
    EXPECT_EQ(t.dict.nextSibling(t.roads), t.roadsGeom);
    EXPECT_EQ(t.dict.nextSibling(t.houses), NO_ID);
    EXPECT_EQ(t.dict.nextSibling(t.root), NO_ID);
    EXPECT_EQ(t.dict.geometricChildCount(t.roads), 1);
    EXPECT_EQ(t.dict.geometricChildren(t.roads), std::vector<std::int32_t>{t.attribute});
    EXPECT_EQ(t.dict.optionalChildCount(t.roads), 0);
}

// A table is found by its topic and name through the name index, also where two topics' tables share
// a key ("Base" + "Roads_X" and "Base_Roads" + "X").
TEST(InterlisDictionaryTest, ATopicsTableIsFoundByNameWhateverTheIndexHolds)
{
    Tree t;
    const std::int32_t baseRoads = t.add(node("TOPIC", KIND_TOPIC, "Base_Roads"), t.model);
    const std::int32_t x = t.add(node("TABLE", KIND_TABLE, "X"), baseRoads);
    // X of Base_Roads and this table both come to the key Base_Roads_X, and the later one takes
    // the index entry. X must still be found under its own topic, so an index hit alone cannot
    // decide; the parent has to match too.
    const std::int32_t roadsX = t.add(node("TABLE", KIND_TABLE, "Roads_X"), t.base);
    EXPECT_EQ(t.dict.tableOfTopic(t.base, "Roads"), t.roads);
    EXPECT_EQ(t.dict.tableOfTopic(t.base, "Roads_Geom"), t.roadsGeom);
    EXPECT_EQ(t.dict.tableOfTopic(t.base, "Roads_X"), roadsX);
    EXPECT_EQ(t.dict.tableOfTopic(baseRoads, "X"), x);
    EXPECT_EQ(t.dict.tableOfTopic(t.other, "Roads"), NO_ID);
    EXPECT_EQ(t.dict.tableOfTopic(t.base, "Rivers"), NO_ID);
    EXPECT_EQ(t.dict.tableOfTopic(t.roads, "Pos"), NO_ID) << "no topic";
    EXPECT_EQ(t.dict.nextSibling(t.houses), roadsX) << "a sibling added later follows";
}

TEST(InterlisDictionaryTest, DefinitionsAreFoundUpTheScopes)
{
    Tree t;
    ASSERT_TRUE(t.dict.addAttribute(t.base, definition("TopicDomain", KIND_DIM1)));
    ASSERT_TRUE(t.dict.addAttribute(t.model, definition("ModelDomain", KIND_DIM1)));
    ASSERT_TRUE(t.dict.addAttribute(t.transfer, definition("TransferDomain", KIND_DIM1)));
    EXPECT_FALSE(t.dict.addAttribute(t.transfer, definition("TransferDomain", KIND_TEXT)));
    EXPECT_FALSE(t.dict.addAttribute(999999, definition("X", KIND_TEXT)));
    // Seen from Roads, the four names lie in the topic, the model, the transfer and the root, so
    // each step of the climb is needed once.
    for (const char* name : {"TopicDomain", "ModelDomain", "TransferDomain", "TEXT"}) {
        SCOPED_TRACE(name);
        InterlisAttribute found;
        EXPECT_TRUE(t.dict.findAttribute(t.roads, name, found));
        EXPECT_EQ(found.name(), name);
    }
    EXPECT_FALSE(t.dict.hasAttribute(t.rivers, "TopicDomain")) << "another topic's domain is not in scope";
    EXPECT_FALSE(t.dict.hasAttribute(t.roads, "Missing"));
    EXPECT_TRUE(t.dict.addIdentifierPart(t.roads, "Name", 0));
    EXPECT_EQ(t.dict.element(t.roads)->identifierCount(), 1);
}

TEST(InterlisDictionaryTest, TableWalkVisitsTablesInModelOrderAndStopsAtATopicWithoutTables)
{
    Tree t;
    std::vector<std::int32_t> walk;
    // The step from Houses to Rivers crosses from one topic into the next. After Rivers comes
    // Empty, which has no tables, and the walk ends there with NO_ID.
    for (std::int32_t id = t.dict.firstTable(t.root); id != NO_ID; id = t.dict.nextTable(id))
        walk.push_back(id);
    EXPECT_EQ(walk, (std::vector<std::int32_t>{t.roads, t.roadsGeom, t.houses, t.rivers}));
    EXPECT_EQ(t.dict.nextTable(t.root), NO_ID);
    EXPECT_EQ(t.dict.firstTable(t.empty), NO_ID);
    EXPECT_EQ(t.dict.firstTable(t.roads), NO_ID) << "an attribute is no table";
}

TEST(InterlisDictionaryTest, SetRootEmptiesTheElementsAndCopiesWholeDictionaries)
{
    Tree t;
    // Copied before the root is replaced, so the same id can be asked of both: it is gone from the
    // emptied dictionary and still present in the copy.
    InterlisDictionary copy = t.dict;
    InterlisElement root = node("", KIND_NONE, "");
    std::int32_t id = t.dict.setRoot(root);
    EXPECT_EQ(root.id(), id);
    EXPECT_EQ(t.dict.element(t.roads), nullptr);
    EXPECT_NE(copy.element(t.roads), nullptr);
    EXPECT_EQ(copy.rootId(), t.root);
}
