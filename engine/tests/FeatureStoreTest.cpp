/*
 * Checks that a feature put into the store comes back unchanged and that the store keeps a
 * bounding box for a feature with coordinates. One helper builds features from a type, a geometry
 * code and coordinates; the other flattens what can be read from a feature into one text, so that
 * two features are compared as strings. Features are added first and then read by their index,
 * which counts from zero in the order of adding.
 */
#include "FeatureStore.h"

#include "tvvkxString.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

using namespace vkxengine;

namespace {

// Everything a reader of the feature can ask, as one text.
std::string describe(const EngineFeature& f)
{
    tvvkxString text;
    std::string out = "type=" + f.featureType() + " geometry=" + std::to_string(f.getGeometryType()) +
                      " dimension=" + std::to_string(f.getDimension());
    f.getCoordSys(text);
    out += " cs=" + std::string(text.c_str());
    for (int i = 0; i < f.numCoords(); ++i) {
        double x = 0, y = 0, z = 0;
        f.getCoordinate(i, x, y, z);
        char buffer[96];
        // 17 significant digits tell any two different doubles apart. The sign of z is also
        // written as a mark of its own: -0.0 ends as "-0-)", 0.0 as "0)". A number takes at most
        // 24 characters, so three with their separators fit the 96 bytes.
        std::snprintf(buffer, sizeof buffer, " (%.17g %.17g %.17g%s)", x, y, z, std::signbit(z) ? "-" : "");
        out += buffer;
    }
    tvvkxStringArray names;
    f.getAllAttributeNames(names);
    for (int i = 0; i < names.entries(); ++i) {
        int integer = 0;
        double real = 0;
        // The kind shows in what reads back: a text "12" reads as a number too, an integer never
        // as a fraction.
        f.getAttribute(names.elementAt(i), text);
        // The letters record which conversions succeed: the integer 12 under "count" gives "
        // count=12/id", and a text that is no number gives neither letter.
        out += std::string(" ") + names.elementAt(i) + "=" + text.c_str() + "/" +
               (f.getAttribute(names.elementAt(i), integer) ? "i" : "") +
               (f.getAttribute(names.elementAt(i), real) ? "d" : "");
    }
    return out;
}

EngineFeature feature(const char* type, int code, std::initializer_list<std::array<double, 3>> coords)
{
    EngineFeature f;
    f.setFeatureType(type);
    f.setGeometryType(code);
    for (const auto& c : coords)
        f.addCoordinate(c[0], c[1], c[2]);
    return f;
}

} // namespace

TEST(FeatureStoreTest, ReadsBackEachFeatureAsItWasStored)
{
    EngineFeature plain = feature("spot", VKX_GEOM_POINT, {{1.5, -2.25, 0}});
    plain.setAttribute("code", "007");
    plain.setAttribute("count", 12);
    plain.setAttribute("ratio", 0.1);
    plain.setAttribute("empty", "");
    EngineFeature heights = feature("wall", VKX_GEOM_LINE, {{0, 0, 0}, {1, 1, 431.5}, {2, 2, -0.0}});
    heights.setDimension(3);
    heights.setCoordSys("LV95");
    EngineFeature bare;
    // A NaN is unequal even to itself, so comparing coordinates as numbers would fail for this
    // feature; as printed text both sides agree.
    EngineFeature odd = feature("", VKX_GEOM_AGGREGATE, {{VKX_GEOM_POINT, 1, 0}, {std::nan(""), 1e308, 0}});
    odd.setAttribute("text", std::string("a\0b\ttab", 7).c_str());
    odd.setAttribute("max", std::numeric_limits<int>::min());
    // A feature far larger than one block of the store.
    EngineFeature huge = feature("huge", VKX_GEOM_LINE, {});
    for (int i = 0; i < 400000; ++i)
        huge.addCoordinate(i, -i, 0);
    huge.setAttribute("note", std::string(100000, 'x').c_str());
    // The cases refer to the features above without copying them, so those must live as long as
    // the table.
    struct Case {
        const char* name;
        const EngineFeature& stored;
    } cases[] = {
        {"values of every kind, in their order", plain},
        {"heights, a negative zero height, dimension and coordinate system", heights},
        {"nothing at all", bare},
        {"no type, odd numbers, a text with a tab", odd},
        {"larger than a block", huge},
    };
    FeatureStore store;
    for (const Case& c : cases)
        store.add(c.stored);
    ASSERT_EQ(store.size(), std::size(cases));
    // Read back in another order into a feature that held something else, so that nothing of an
    // earlier feature shows through.
    EngineFeature target = huge;
    // The test comes before the decrement, so the body sees 4 down to 0 although the index is
    // unsigned.
    for (size_t i = std::size(cases); i-- > 0;) {
        SCOPED_TRACE(cases[i].name);
        store.get(i, target);
        EXPECT_EQ(describe(target), describe(cases[i].stored));
    }
}

TEST(FeatureStoreTest, KeepsTheEnvelopeOfFeaturesWithCoordinates)
{
    FeatureStore store;
    // The smallest x comes from the second vertex and the smallest y from the first, so each axis
    // must be bounded by itself.
    store.add(feature("line", VKX_GEOM_LINE, {{3, 4, 0}, {-1, 9, 0}}));
    store.add(feature("none", VKX_GEOM_UNDEFINED, {}));
    ASSERT_TRUE(store.located(0));
    EXPECT_EQ(store.envelope(0).minX, -1);
    EXPECT_EQ(store.envelope(0).maxX, 3);
    EXPECT_EQ(store.envelope(0).minY, 4);
    EXPECT_EQ(store.envelope(0).maxY, 9);
    EXPECT_FALSE(store.located(1));
    const Envelope everything{-1e300, -1e300, 1e300, 1e300};
    EXPECT_FALSE(store.envelope(1).meets(everything)) << "a feature without coordinates meets no box";
}
