#include "EngineFeature.h"

#include "tvvkxString.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vkxengine;

TEST(EngineFeatureTest, AttributesConvertAsDocumented)
{
    EngineFeature f;
    f.setAttribute("i", 42);
    f.setAttribute("d", -2.75);
    f.setAttribute("big", 1e12);
    f.setAttribute("num", " 12 ");
    f.setAttribute("word", "twelve");
    int i = 0;
    double d = 0;
    tvvkxString s;
    EXPECT_TRUE(f.getAttribute("i", d) && d == 42.0);
    EXPECT_TRUE(f.getAttribute("d", i) && i == -2) << "a double is truncated toward zero";
    EXPECT_FALSE(f.getAttribute("big", i)) << "out of the integer range";
    EXPECT_TRUE(f.getAttribute("num", i) && i == 12);
    EXPECT_FALSE(f.getAttribute("word", d));
    EXPECT_TRUE(f.getAttribute("d", s));
    EXPECT_STREQ(s.c_str(), "-2.75");
    EXPECT_FALSE(f.getAttribute("missing", s));

    f.setAttribute("i", "now text");
    tvvkxStringArray names;
    f.getAllAttributeNames(names);
    ASSERT_EQ(names.entries(), 5) << "setting a name again replaces it in place";
    EXPECT_STREQ(names.elementAt(0), "i");
    EXPECT_FALSE(f.getAttribute("i", i));

    f.reset();
    EXPECT_EQ(f.attributeCount(), 0);
    EXPECT_FALSE(f.getAttribute("d", d));
}

// The layout number tells two features apart by the names they hold, in order: a reader that fills
// the one feature it is given with the same names keeps the number, any other change takes a new one.
TEST(EngineFeatureTest, TheLayoutChangesWithTheNamesAndTheirOrderOnly)
{
    const auto fill = [](EngineFeature& f, std::initializer_list<const char*> names) {
        f.reset();
        for (const char* name : names)
            f.setAttribute(name, 1);
    };
    EngineFeature f;
    fill(f, {"a", "b", "c"});
    const auto abc = f.layout();
    fill(f, {"a", "b", "c"});
    EXPECT_EQ(f.layout(), abc) << "the same names again";
    f.setAttribute("b", "again");
    EXPECT_EQ(f.layout(), abc) << "a value replaced";
    EngineFeature copy = f;
    EXPECT_EQ(copy.layout(), abc);
    copy.setAttribute("d", 2);
    EXPECT_NE(copy.layout(), abc);
    EXPECT_EQ(f.layout(), abc) << "the copy's change is its own";

    fill(f, {"b", "a", "c"});
    EXPECT_NE(f.layout(), abc) << "another order";
    EXPECT_EQ(f.attributeName(0), "b");
    EXPECT_EQ(f.attributeName(1), "a");
    fill(f, {"a", "b"});
    const auto ab = f.layout();
    fill(f, {"a", "b", "x"});
    EXPECT_NE(f.layout(), ab);
    f.removeAttribute("x");
    EXPECT_NE(f.layout(), ab) << "a removal is a change too";

    // Names set in changing orders are each found under their own value.
    for (int round = 0; round < 3; ++round) {
        f.reset();
        f.setAttribute(round % 2 ? "b" : "a", 1);
        f.setAttribute(round % 2 ? "a" : "b", 2);
        f.setAttribute("b", 3);
        int value = 0;
        EXPECT_EQ(f.attributeCount(), 2);
        EXPECT_TRUE(f.getAttribute("b", value) && value == 3);
        EXPECT_TRUE(f.getAttribute("a", value) && value == (round % 2 ? 2 : 1));
    }
    std::string scratch;
    EXPECT_EQ(f.attributeText(1, scratch), "3");
}

TEST(EngineFeatureTest, AggregateHeadersAreNoCoordinates)
{
    // A point part, then a line part of two vertices.
    EngineFeature f;
    f.setGeometryType(VKX_GEOM_AGGREGATE);
    for (const auto& [x, y] : {std::pair{1.0, 1.0}, {5.0, 6.0}, {2.0, 2.0}, {-1.0, 0.0}, {3.0, 9.0}})
        f.addCoordinate(x, y, 0);
    double minX, maxX, minY, maxY;
    ASSERT_EQ(f.boundingBox(minX, maxX, minY, maxY), 0);
    EXPECT_EQ(minX, -1.0);
    EXPECT_EQ(maxX, 5.0);
    EXPECT_EQ(minY, 0.0);
    EXPECT_EQ(maxY, 9.0);

    EngineFeatureVector parts;
    ASSERT_EQ(f.splitAggregate(parts, 0), 0);
    ASSERT_EQ(parts.entries(), 2);
    EXPECT_EQ(parts.elementAt(0)->getGeometryType(), VKX_GEOM_POINT);
    EXPECT_EQ(parts.elementAt(1)->numCoords(), 2);
    EXPECT_EQ(parts.elementAt(2), nullptr);
}

TEST(EngineFeatureTest, RefusesPartCountsThatDoNotFit)
{
    for (const double count : {-1.0, 5.0, std::nan("")}) {
        SCOPED_TRACE(count);
        EngineFeature f;
        f.setGeometryType(VKX_GEOM_AGGREGATE);
        f.addCoordinate(2, count, 0);
        f.addCoordinate(0, 0, 0);
        double a, b, c, d;
        EXPECT_NE(f.boundingBox(a, b, c, d), 0);
        EngineFeatureVector parts;
        EXPECT_NE(f.splitAggregate(parts, 0), 0);
    }
}

TEST(EngineFeatureTest, RefusesPartHeadersWithoutAGeometryCode)
{
    for (const double code : {std::nan(""), -2.0, 1e300}) {
        SCOPED_TRACE(code);
        EngineFeature f;
        f.setGeometryType(VKX_GEOM_AGGREGATE);
        f.addCoordinate(code, 1, 0);
        f.addCoordinate(0, 0, 0);
        double a, b, c, d;
        EXPECT_NE(f.boundingBox(a, b, c, d), 0);
        EngineFeatureVector parts;
        EXPECT_NE(f.splitAggregate(parts, 0), 0);
    }
}

TEST(EngineFeatureTest, DonutPartsAreItsRings)
{
    EngineFeature f;
    f.setGeometryType(VKX_GEOM_DONUT);
    const double rings[][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {2, 2}, {3, 2}, {3, 3}, {2, 2}};
    for (const auto& c : rings)
        f.addCoordinate(c[0], c[1], 0);
    EngineFeatureVector parts;
    ASSERT_EQ(f.getDonutParts(parts), 0);
    ASSERT_EQ(parts.entries(), 2);
    EXPECT_EQ(parts.elementAt(0)->numCoords(), 4);
    EXPECT_EQ(parts.elementAt(1)->getXCoordinate(0), 2.0);
    f.setGeometryType(VKX_GEOM_LINE);
    EXPECT_NE(f.getDonutParts(parts), 0);
}

TEST(EngineFeatureTest, ArcToLineTracesTheEllipse)
{
    EngineFeature f;
    f.setGeometryType(VKX_GEOM_POINT);
    ASSERT_EQ(f.arcToLine(10, 20, 4, 2, 0, 0, 90, 90), 0);
    EXPECT_EQ(f.getGeometryType(), VKX_GEOM_LINE);
    ASSERT_GE(f.numCoords(), 2);
    // Start: the primary axis turned by 90 degrees; end: the secondary axis turned likewise.
    EXPECT_NEAR(f.getXCoordinate(0), 10, 1e-9);
    EXPECT_NEAR(f.getYCoordinate(0), 24, 1e-9);
    EXPECT_NEAR(f.getXCoordinate(f.numCoords() - 1), 8, 1e-9);
    EXPECT_NEAR(f.getYCoordinate(f.numCoords() - 1), 20, 1e-9);
    EXPECT_NE(f.arcToLine(0, 0, -1, 1, 0, 0, 90, 0), 0);
}

// Names are found by their whole text: one that begins another, or is cut from it, is another name, also
// where it stands in the slot the name was set in before.
TEST(EngineFeatureTest, NamesThatBeginAlikeAreDifferentNames)
{
    EngineFeature f;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        f.reset();
        f.setAttribute("radius", 1);
        f.setAttribute(round == 0 ? "rad" : "radius2", 2);
        f.setAttribute("", 3);
        int value = 0;
        EXPECT_EQ(f.attributeCount(), 3);
        EXPECT_TRUE(f.getAttribute("radius", value) && value == 1);
        EXPECT_TRUE(f.getAttribute(round == 0 ? "rad" : "radius2", value) && value == 2);
        EXPECT_TRUE(f.getAttribute("", value) && value == 3);
        EXPECT_FALSE(f.getAttribute("radiu", value));
        EXPECT_FALSE(f.getAttribute("radius22", value));
    }
}

// A name set again after a reset is matched with the name its slot held by their whole texts, as string
// equality has it: the slot (and the layout) is kept for the same name only; any other name, one that
// begins or is cut from the held one or differs in one byte anywhere, is a name of its own.
TEST(EngineFeatureTest, ANameSetAgainKeepsItsSlotOnlyWhenItIsTheSame)
{
    const char* const held[] = {"radius", "interlis_type", "a", "", "ellipse_stangle"};
    const char* const asked[] = {"radius", "radiu", "radius2", "Radius", "radiuS", "rad\0ius", "interlis_type",
                                 "interlis_typ", "interlis_types", "interlis_tipe", "a", "b", "", "ellipse_stangle",
                                 "ellipse_swangle", "ellipse_stangle_"};
    for (const char* h : held)
        for (const char* a : asked) {
            SCOPED_TRACE(std::string(h) + " / " + a);
            EngineFeature f;
            f.setAttribute(h, 1);
            const std::uint64_t before = f.layout();
            f.reset();
            f.setAttribute(a, 2);
            const bool same = std::string(h) == std::string(a);
            EXPECT_EQ(f.layout() == before, same);
            ASSERT_EQ(f.attributeCount(), 1);
            EXPECT_EQ(f.attributeName(0), std::string(a));
            int value = 0;
            EXPECT_TRUE(f.getAttribute(a, value) && value == 2);
            EXPECT_EQ(f.getAttribute(h, value) != 0, same);
        }
}

// Texts set one after another into the same attribute and the feature type, longer, shorter, of the same
// length, empty, or taken from the attribute's own text, read back as the plain string assignment has
// them.
TEST(EngineFeatureTest, TextsSetAgainReadBackAsSet)
{
    const std::string texts[] = {"Line_500007", "Line_1", "", "Point_12345678901234567890", "abc", "abd",
                                 "a", std::string(100, 'x'), "Line_500008", "Line_500008", "y"};
    EngineFeature f;
    for (const std::string& first : texts)
        for (const std::string& second : texts) {
            SCOPED_TRACE(first + " / " + second);
            f.reset();
            f.setFeatureType(first.c_str());
            f.setAttribute("t", first.c_str());
            f.reset();
            f.setFeatureType(second.c_str());
            f.setAttribute("t", second.c_str());
            EXPECT_EQ(f.featureType(), second);
            tvvkxString value;
            ASSERT_TRUE(f.getAttribute("t", value));
            EXPECT_EQ(std::string(value.c_str()), second);
            // The attribute's own text, from its second byte on.
            if (second.size() < 2)
                continue;
            std::string scratch;
            f.setAttribute("t", f.attributeText(0, scratch).data() + 1);
            ASSERT_TRUE(f.getAttribute("t", value));
            EXPECT_EQ(std::string(value.c_str()), second.substr(1));
        }
}

// Readers ask for attributes mostly in their order, and a feature looks for the next one first; whatever
// the order asked, every attribute in use is found, and none of the slots a reset keeps for reuse.
TEST(EngineFeatureTest, EveryAttributeInUseIsFoundInAnyOrderAndNoneKeptForReuse)
{
    EngineFeature f;
    for (const char* name : {"a", "b", "c", "d"})
        f.setAttribute(name, int(name[0]));
    int value = 0;
    for (const char* name : {"a", "b", "c", "d", "d", "b", "a", "c", "a"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(f.getAttribute(name, value) && value == int(name[0]));
    }
    ASSERT_TRUE(f.getAttribute("d", value));
    f.reset();
    f.setAttribute("x", 1);
    for (const char* kept : {"a", "b", "c", "d"})
        EXPECT_FALSE(f.getAttribute(kept, value)) << kept;
    EXPECT_TRUE(f.getAttribute("x", value) && value == 1);
    const EngineFeature copy = f;
    EXPECT_FALSE(copy.getAttribute("d", value));
    EXPECT_TRUE(copy.getAttribute("x", value));
}
