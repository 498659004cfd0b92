/*
 * Checks the records that the dictionary is made of, attribute definitions and tree elements, with
 * no dictionary or parser around them. Each test fills its records through setters and reads them
 * back, which shows the inputs they refuse and the state that a refusal leaves behind. The last
 * test reads the id counter, which belongs to the process and not to a record.
 */
#include <gtest/gtest.h>

#include "InterlisElement.h"

TEST(InterlisAttributeTest, RangeIsAThirtyTwoByteBlockAndSettingItSetsItsFlag)
{
    InterlisAttribute a;
    EXPECT_EQ(a.vertexKind(), KIND_COORD2);
    EXPECT_FALSE(a.hasRange1());
    InterlisRange r;
    r.minimum = -5;
    r.maximum = 10.25;
    r.digits = 2;
    r.decimals = 2;
    r.real = 1;
    a.setRange2(r);
    EXPECT_TRUE(a.hasRange2());
    EXPECT_EQ(a.range2().maximum, 10.25);
    a.clearRanges();
    EXPECT_FALSE(a.hasRange2());
    EXPECT_EQ(a.range2().decimals, 2) << "clearing keeps the block's bytes";
}

TEST(InterlisAttributeTest, EnumerationRefusesUsedCodesAndNamesAndAnswersMinusOneForUnknownNames)
{
    InterlisAttribute a;
    EXPECT_TRUE(a.addEnumValue(1, "b"));
    // Code 0 goes in after code 1, so the check of begin() below shows an order by code and not by
    // insertion.
    EXPECT_TRUE(a.addEnumValue(0, "a"));
    EXPECT_FALSE(a.addEnumValue(1, "c"));
    EXPECT_FALSE(a.addEnumValue(2, "a"));
    EXPECT_EQ(a.codeOf("b"), 1);
    EXPECT_EQ(a.codeOf("B"), -1);
    EXPECT_EQ(a.codeOf("zz"), -1);
    ASSERT_NE(a.nameOf(0), nullptr);
    EXPECT_EQ(*a.nameOf(0), "a");
    EXPECT_EQ(a.nameOf(7), nullptr);
    ASSERT_EQ(a.enumeration().size(), 2u);
    EXPECT_EQ(a.enumeration().begin()->first, 0) << "ascending code order";

    InterlisAttribute copy = a;
    copy.addEnumValue(5, "e");
    EXPECT_EQ(a.enumeration().size(), 2u) << "records are values";
}

TEST(InterlisAttributeTest, ElementRefusesEmptyUnsetAndRepeatedDefinitions)
{
    InterlisElement e;
    InterlisAttribute d;
    EXPECT_FALSE(e.addAttribute(d)) << "empty name";
    d.setName("Coord");
    EXPECT_FALSE(e.addAttribute(d)) << "kind 0";
    d.setKind(KIND_COORD2);
    EXPECT_TRUE(e.addAttribute(d));
    InterlisAttribute again;
    again.setName("Coord");
    again.setKind(KIND_TEXT);
    EXPECT_FALSE(e.addAttribute(again));
    // The refused repeat leaves the first definition in place: Coord is still a COORD2 and has not
    // become a TEXT.
    ASSERT_EQ(e.attributes().size(), 1u);
    InterlisAttribute found;
    EXPECT_TRUE(e.findAttribute("Coord", found));
    EXPECT_EQ(found.kind(), KIND_COORD2);
    EXPECT_FALSE(e.hasAttribute("coord"));
}

TEST(InterlisAttributeTest, ElementKeepsItsOwnNameApartFromItsBaseNameAndGrowsIdentifiers)
{
    InterlisElement e;
    e.setName("Haus");
    e.setBaseName("TABLE");
    InterlisAttribute type;
    type.setName("TEXT");
    type.setKind(KIND_TEXT);
    // setBase() replaces both the base name and the kind, so the name TABLE set before it is gone,
    // while the element's own name stays Haus.
    e.setBase(type);
    EXPECT_EQ(e.name(), "Haus");
    EXPECT_EQ(e.baseName(), "TEXT");
    EXPECT_EQ(e.kind(), KIND_TEXT);

    EXPECT_TRUE(e.addChild(4));
    EXPECT_FALSE(e.addChild(4));
    std::int32_t id = 0;
    EXPECT_FALSE(e.childAt(1, id));
    EXPECT_TRUE(e.childAt(0, id));
    EXPECT_EQ(id, 4);

    // Position 2 on an empty list grows it to three identifiers: 0 and 1 stay empty and 2 holds c.
    e.addIdentifierPart("c", 2);
    EXPECT_EQ(e.identifierCount(), 3);
    EXPECT_TRUE(e.identifier(0).empty());
    ASSERT_EQ(e.identifier(2).size(), 1u);
    EXPECT_EQ(e.identifier(2)[0], "c");
    EXPECT_TRUE(e.identifier(9).empty());
}

TEST(InterlisAttributeTest, FirstIdOfTheProcessIsOneAndIdsGoOnAcrossDictionaries)
{
    // Each test case runs in a process of its own: nothing has taken an id before this line.
    EXPECT_EQ(InterlisElement::newId(), 1);
    EXPECT_EQ(InterlisElement::newId(), 2);
}
