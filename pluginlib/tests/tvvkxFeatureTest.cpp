/*
 * Tests the adapter that carries feature types, attributes and geometry between the plug-in's
 * shapes and an engine feature held in memory. Most tests build a Fixture, whose writer and reader
 * share one MemoryFeature, so a written value can be checked in the engine's own fields or read
 * back through the other adapter. Tests of reading often skip the writer: they fill the coordinate
 * list by hand and then set the engine kind that says how to interpret it. A refused call leaves a
 * code, and sometimes an argument, in the message of the adapter that was asked.
 */
#include "tvvkxFeature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MemoryFeature.h"
#include "ShapeFixtures.h"
#include "tvcComplex.h"
#include "tvtCArc.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"
#include "tvtPolyline.h"
#include "tvvkxFactoryDef.h"

namespace {

using namespace fixtures;

// The order counts, because the adapter picks names by position: type 68 zeroes the first three
// and type 54 all five, which GeometryTypesMapToEngineCodes checks by index.
const tvtString arcNames[tvuFeature::attributeNameCount] = {"ellipse_pax", "ellipse_sax", "ellipse_rot",
                                                            "ellipse_stangle", "ellipse_swangle"};

// An engine feature and one adapter writing into it, another reading from it.
struct Fixture {
    // An adapter serves one direction at a time, so a round trip needs two of them on the same
    // engine feature.
    Fixture()
    {
        writer.attachForWriting(engine);
        reader.attachForReading(engine);
    }
    // Coordinates as the engine holds them, in the order x y.
    void coords(std::initializer_list<std::pair<double, double>> list)
    {
        // Only the coordinate list is emptied. Attributes and dimension from an earlier step stay,
        // so a test that reuses the fixture has to reset what it depends on.
        engine.coords.clear();
        // The zero height is a filler: whether a coordinate read back has a z depends on the
        // engine's dimension, not on this value.
        for (const auto& [x, y] : list)
            engine.addCoordinate(x, y, 0.0);
    }
    // Reports the reader's message only; a failure of the writer does not show here.
    int code() const { return reader.message().code(); }
    std::string argument() const
    {
        // A message without arguments reads as an empty string, so tables can compare it like any
        // other. The text is copied out before the next message can replace it.
        const auto& args = reader.message().arguments();
        return args.empty() ? "" : args[0].c_str();
    }

    // Declared before the adapters attached to it, so it is destroyed after them.
    MemoryFeature engine;
    tvvkxFeature writer{arcNames};
    tvvkxFeature reader{arcNames};
};

// Before any attachment, reads and writes fail with code 51, while the coordinate count is simply
// 0 and getShape gives null.
TEST(tvvkxFeatureTest, AttachingOneSideDetachesTheOther)
{
    MemoryFeature a;
    MemoryFeature b;
    tvvkxFeature feature(arcNames);
    EXPECT_EQ(feature.engineFeature(), nullptr);
    EXPECT_EQ(feature.numCoordinates(), 0u);
    EXPECT_FALSE(feature.setFeatureType("T"));
    EXPECT_EQ(feature.message().code(), 51);
    tvtString type;
    // Cleared so that the second 51 must come from getFeatureType and is not left over from
    // setFeatureType.
    feature.message().clear();
    EXPECT_FALSE(feature.getFeatureType(type));
    EXPECT_EQ(feature.message().code(), 51);
    EXPECT_EQ(feature.getShape(-1), nullptr);

    feature.attachForWriting(a);
    EXPECT_EQ(feature.engineFeature(), &a);
    EXPECT_TRUE(feature.setFeatureType("T"));
    EXPECT_FALSE(feature.getFeatureType(type)); // a feature being filled is not read
    // Goes straight into the engine object. Counting coordinates works on a feature attached for
    // writing, although its feature type cannot be read.
    a.addCoordinate(1, 2, 0);
    EXPECT_EQ(feature.numCoordinates(), 1u);

    feature.attachForReading(b);
    EXPECT_EQ(feature.engineFeature(), &b);
    // The direction has changed along with the feature. The count of 0 below shows both that
    // nothing was written to b and that the coordinate in a is no longer seen.
    EXPECT_FALSE(feature.setPoint(tvtCoordinate(1, 2)));
    EXPECT_EQ(feature.numCoordinates(), 0u);
}

TEST(tvvkxFeatureTest, AttributesAndFeatureTypeTravelBothWays)
{
    Fixture f;
    EXPECT_TRUE(f.writer.setFeatureType("Roads"));
    // The argument's type picks the overload, so these three calls store an integer, a double and
    // a string, and each is read back into a variable of the same type.
    EXPECT_TRUE(f.writer.setAttribute("lanes", std::int32_t{4}));
    EXPECT_TRUE(f.writer.setAttribute("width", 7.5));
    EXPECT_TRUE(f.writer.setAttribute("name", tvtString("Main Street")));

    tvtString type;
    std::int32_t lanes = 0;
    double width = 0.0;
    tvtString name;
    EXPECT_TRUE(f.reader.getFeatureType(type));
    EXPECT_STREQ(type.c_str(), "Roads");
    EXPECT_TRUE(f.reader.getAttribute("lanes", lanes));
    EXPECT_EQ(lanes, 4);
    EXPECT_TRUE(f.reader.getAttribute("width", width));
    EXPECT_EQ(width, 7.5);
    EXPECT_TRUE(f.reader.getAttribute("name", name));
    EXPECT_STREQ(name.c_str(), "Main Street");

    EXPECT_FALSE(f.reader.getAttribute("missing", lanes));
    EXPECT_EQ(f.code(), 61);
    EXPECT_FALSE(f.reader.getAttribute("missing", width));
    EXPECT_FALSE(f.reader.getAttribute("missing", name));
    EXPECT_EQ(f.code(), 61);
}

TEST(tvvkxFeatureTest, GeometryTypesMapToEngineCodes)
{
    // Pairs a plug-in geometry type with the engine kind it gives and the number of arc attributes
    // that are set to zero along with it.
    struct Case {
        std::int32_t type;
        int code;
        int attributes;
    };
    // Types 17 and 56 have no engine kind and give 0. Type 80 gives 4 here, but 8 when a
    // coordinate list is written with it, as the next test shows.
    const Case cases[] = {{32, 1, 0}, {52, 2, 0}, {54, 1, 5}, {64, 4, 0}, {80, 4, 0}, {68, 1, 3}, {17, 0, 0}, {56, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Fixture f;
        // One coordinate is put in first, so that the empty list below proves that setting the
        // type drops old geometry.
        f.coords({{1, 2}});
        EXPECT_TRUE(f.writer.setGeometryType(c.type));
        EXPECT_EQ(f.engine.geometryType, c.code);
        EXPECT_TRUE(f.engine.coords.empty());
        EXPECT_EQ(static_cast<int>(f.engine.attributes.size()), c.attributes);
        // Names are zeroed from the front of arcNames: a count of 3 covers ellipse_pax,
        // ellipse_sax and ellipse_rot, a count of 5 also the two angles.
        for (int i = 0; i < c.attributes; ++i)
            EXPECT_EQ(f.engine.number(arcNames[i].c_str()), 0.0);
    }
    Fixture f;
    f.engine.geometryType = 2;
    EXPECT_TRUE(f.writer.clearGeometry());
    EXPECT_EQ(f.engine.geometryType, 0);
}

TEST(tvvkxFeatureTest, CoordinateListsAndPoints)
{
    struct Case {
        std::int32_t type;
        int code;
    };
    // Type 17 gives kind 0, yet both coordinates are stored all the same.
    for (const Case& c : {Case{32, 1}, Case{52, 2}, Case{64, 4}, Case{80, 8}, Case{17, 0}}) {
        SCOPED_TRACE(c.type);
        Fixture f;
        // The list mixes a vertex without height and one with: the missing z is stored as 0.0 and
        // the other keeps its 5.0.
        EXPECT_TRUE(f.writer.setCoordinates({tvtCoordinate(1, 2), tvtCoordinate(3, 4, 5)}, c.type));
        EXPECT_EQ(f.engine.geometryType, c.code);
        ASSERT_EQ(f.engine.coords.size(), 2u);
        EXPECT_EQ(f.engine.coords[0].z, 0.0);
        EXPECT_EQ(f.engine.coords[1].z, 5.0);
    }
    Fixture f;
    f.engine.geometryType = 2;
    // An empty list leaves no geometry at all: the kind falls back to 0 instead of naming a line
    // without vertices.
    EXPECT_TRUE(f.writer.setCoordinates({}, 52));
    EXPECT_EQ(f.engine.geometryType, 0);

    EXPECT_TRUE(f.writer.setPoint(tvtCoordinate(1, 2, 3)));
    EXPECT_EQ(f.engine.geometryType, 1);
    EXPECT_EQ(f.engine.dimension, 3);
    tvtCoordinate c;
    EXPECT_TRUE(f.reader.getPoint(c, -1));
    EXPECT_TRUE(c.hasZ());
    EXPECT_EQ(c.z(), 3.0);
    // The dimension follows the latest point, so it must drop from 3 back to 2. Otherwise the
    // point would be read with a height it was never given.
    EXPECT_TRUE(f.writer.setPoint(tvtCoordinate(4, 5)));
    EXPECT_EQ(f.engine.dimension, 2);
    EXPECT_TRUE(f.reader.getPoint(c, 7)); // a part of a feature that is no aggregate is the whole
    EXPECT_FALSE(c.hasZ());
    EXPECT_EQ(c.x(), 4.0);

    // Two coordinates under the line kind make no point, so the read is refused with 150.
    f.coords({{0, 0}, {1, 1}});
    f.engine.geometryType = 2;
    EXPECT_FALSE(f.reader.getPoint(c, -1));
    EXPECT_EQ(f.code(), 150);
}

TEST(tvvkxFeatureTest, CoordinatesOfEachKindComeBackWithTheirType)
{
    struct Case {
        int code;
        std::int32_t type;
        std::size_t count;
    };
    // Kinds 4 and 8 both come back as type 80, so the type alone does not tell a donut from a
    // plain polygon. Kind 0 succeeds with type 1 and an empty list, even though the engine holds
    // two coordinates.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 32, 2}, Case{2, 52, 2}, Case{4, 80, 2}, Case{8, 80, 2}}) {
        SCOPED_TRACE(c.code);
        Fixture f;
        f.coords({{1, 2}, {3, 4}});
        f.engine.geometryType = c.code;
        tvCoordinateList list;
        std::int32_t type = 0;
        EXPECT_TRUE(f.reader.getCoordinates(list, type, -1));
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(list.size(), c.count);
    }
    Fixture f;
    // With dimension 3 the stored height is handed out, so the vertex read below has a z.
    f.engine.dimension = 3;
    f.engine.geometryType = 2;
    f.engine.addCoordinate(1, 2, 3);
    tvCoordinateList list;
    std::int32_t type = 0;
    EXPECT_TRUE(f.reader.getCoordinates(list, type, -1));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].hasZ());
}

TEST(tvvkxFeatureTest, ShapesAreWrittenAsTheEngineHoldsThem)
{
    Fixture f;
    tvtPolygon donut;
    donut.addRing(square(0, 0, 10));
    // With a second ring the polygon becomes kind 8. Each closed square has five vertices, so the
    // list holds 10 and the hole starts at index 5, with x = 2.
    donut.addRing(square(2, 2, 2));
    ASSERT_TRUE(f.writer.setShape(donut));
    EXPECT_EQ(f.engine.geometryType, 8);
    EXPECT_EQ(f.engine.coords.size(), 10u);
    EXPECT_EQ(f.engine.coords[5].x, 2.0);

    tvtPolygon single;
    // A single ring gives kind 4, so the number of rings decides between the two kinds.
    single.addRing(square(0, 0, 1));
    f.writer.setShape(single);
    EXPECT_EQ(f.engine.geometryType, 4);

    // The vertices carry heights, which raises the engine's dimension to 3; the open ring further
    // down, without heights, must bring it back to 2.
    tvtPolyline line;
    line.addVertex(tvtCoordinate(0, 0, 1));
    line.addVertex(tvtCoordinate(1, 1, 2));
    f.writer.setShape(line);
    EXPECT_EQ(f.engine.geometryType, 2);
    EXPECT_EQ(f.engine.dimension, 3);
    EXPECT_EQ(f.engine.coords[1].z, 2.0);

    f.writer.setShape(square(0, 0, 1));
    EXPECT_EQ(f.engine.geometryType, 4);
    // A ring whose ends do not meet bounds no area, so it is written as a line, whereas the closed
    // square above is written as kind 4.
    tvtRing open;
    open.addVertex(tvtCoordinate(0, 0));
    open.addVertex(tvtCoordinate(1, 0));
    f.writer.setShape(open);
    EXPECT_EQ(f.engine.geometryType, 2);
    EXPECT_EQ(f.engine.dimension, 2);

    tvtCArc arc;
    // A sweep of -45 from 90 covers the angles between 45 and 90. It is stored with a positive
    // sweep, so the start becomes 90 - 45 = 45 and the sweep 45. The only coordinate is the
    // centre.
    ASSERT_TRUE(arc.setByAngles(tvtCoordinate(5, 5), 2.0, 90.0, -45.0));
    f.writer.setShape(arc);
    EXPECT_EQ(f.engine.geometryType, 1);
    ASSERT_EQ(f.engine.coords.size(), 1u);
    EXPECT_NEAR(f.engine.coords[0].x, 5.0, 1e-9);
    EXPECT_NEAR(f.engine.number("ellipse_pax"), 2.0, 1e-12);
    EXPECT_NEAR(f.engine.number("ellipse_sax"), 2.0, 1e-12);
    EXPECT_EQ(f.engine.number("ellipse_rot"), 0.0);
    EXPECT_NEAR(f.engine.number("ellipse_stangle"), 45.0, 1e-9);
    EXPECT_NEAR(f.engine.number("ellipse_swangle"), 45.0, 1e-9);

    // The arc's attributes would otherwise still be there, and the check that a circle writes no
    // start angle could not hold.
    f.engine.attributes.clear();
    f.writer.setShape(tvtCircle(tvtCoordinate(1, 1), 2.5));
    EXPECT_EQ(f.engine.geometryType, 1);
    EXPECT_EQ(f.engine.number("ellipse_pax"), 2.5);
    EXPECT_EQ(f.engine.number("ellipse_sax"), 2.5);
    EXPECT_FALSE(f.engine.has("ellipse_stangle"));

    tvcComplex complex;
    // Even a collection of one plain point is written without geometry, and the circle's centre
    // from the step before is gone as well.
    complex.add(tvtPoint(tvtCoordinate(1, 2)));
    f.writer.setShape(complex);
    EXPECT_EQ(f.engine.geometryType, 0);
    EXPECT_TRUE(f.engine.coords.empty());
}

// A shape is written as the class it is of, whatever its type code says: a ring coded as a line string
// is a line, a line coded as a ring or a point coded as a line string is none of the classes their codes
// name, and has no geometry.
TEST(tvvkxFeatureTest, ShapesCodedAsAnotherClassAreWrittenAsTheClassTheyAre)
{
    tvtRing ringAsLine = square(0, 0, 1);
    ringAsLine.setType(tvTypeLineString);
    tvtPolyline lineAsRing;
    lineAsRing.addVertex(tvtCoordinate(0, 0));
    lineAsRing.addVertex(tvtCoordinate(1, 1));
    lineAsRing.setType(tvTypeRing);
    tvtPoint pointAsLine(tvtCoordinate(1, 2));
    pointAsLine.setType(tvTypeLineString);
    const struct {
        const char* name;
        // A reference keeps the object's real class together with the type code set above. The
        // shapes must outlive this table.
        const tvtShape& shape;
        int geometry;
        std::size_t coordinates;
    } cases[] = {
        {"ring coded as a line string", ringAsLine, 2, 5},
        {"line coded as a ring", lineAsRing, 0, 0},
        {"point coded as a line string", pointAsLine, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // The call succeeds even for shapes that end up without geometry, so success alone does
        // not mean that coordinates were written.
        ASSERT_TRUE(f.writer.setShape(c.shape));
        EXPECT_EQ(f.engine.geometryType, c.geometry);
        EXPECT_EQ(f.engine.coords.size(), c.coordinates);
    }
}

TEST(tvvkxFeatureTest, ShapesReadBackFromTheEngine)
{
    Fixture f;
    tvtPolygon donut;
    donut.addRing(square(0, 0, 10));
    donut.addRing(square(2, 2, 2));
    f.writer.setShape(donut);
    std::unique_ptr<tvtShape> back = f.reader.getShape(-1);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->type(), tvTypePolygon);
    EXPECT_EQ(static_cast<tvtPolygon&>(*back).numRings(), 2u);
    // The 10 by 10 outer ring less the 2 by 2 hole: 100 - 4 = 96. A hole read back as a second
    // outer ring would not give this.
    EXPECT_EQ(static_cast<tvtPolygon&>(*back).area(), 96.0);

    // A ring whose last coordinate differs from its first comes back closed.
    f.coords({{0, 0}, {4, 0}, {4, 4}});
    f.engine.geometryType = 4;
    tvtRing ring;
    ASSERT_TRUE(f.reader.getShape(ring, -1));
    EXPECT_TRUE(ring.isClosed());
    EXPECT_EQ(ring.numPoints(), 4u);
    // A polyline can take a polygon's ring too, and gets it closed in the same way.
    tvtPolyline asLine;
    ASSERT_TRUE(f.reader.getShape(asLine, -1));
    EXPECT_TRUE(asLine.isClosed());

    // The same three vertices under kind 2 come back as a line string: the kind chooses the class,
    // not the coordinates.
    f.coords({{0, 0}, {4, 0}, {4, 4}});
    f.engine.geometryType = 2;
    back = f.reader.getShape(-1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->type(), tvTypeLineString);

    tvtCArc arc;
    ASSERT_TRUE(arc.setByAngles(tvtCoordinate(5, 5), 2.0, 90.0, -45.0));
    f.writer.setShape(arc);
    tvtCArc arcBack;
    // The arc returns as 45 and 45, not as the 90 and -45 it was built with: it covers the same
    // curve, but the direction of its sweep is lost.
    ASSERT_TRUE(f.reader.getShape(arcBack, -1));
    EXPECT_NEAR(arcBack.startAngle(), 45.0, 1e-9);
    EXPECT_NEAR(arcBack.sweepAngle(), 45.0, 1e-9);
    EXPECT_NEAR(arcBack.radius(), 2.0, 1e-9);
    back = f.reader.getShape(-1); // the same feature read without a shape to fill is a point
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->type(), tvTypePoint);

    // The two axes differ on purpose: the circle takes their mean as its radius, (2 + 4) / 2 = 3.
    f.engine.setAttribute("ellipse_pax", 2.0);
    f.engine.setAttribute("ellipse_sax", 4.0);
    tvtCircle circle;
    ASSERT_TRUE(f.reader.getShape(circle, -1));
    EXPECT_EQ(circle.radius(), 3.0);
    EXPECT_NEAR(circle.center().x(), 5.0, 1e-9);

    // An arc needs its sweep angle. Without that attribute the read fails with 81 instead of
    // assuming a value.
    f.engine.attributes.erase("ellipse_swangle");
    EXPECT_FALSE(f.reader.getShape(arcBack, -1));
    EXPECT_EQ(f.code(), 81);
}

// Longitudes and latitudes a few metres apart: a shape the caller gives is filled as finely as the
// library's own, its rings and hole kept.
TEST(tvvkxFeatureTest, ACallersShapeInDegreesKeepsItsVertices)
{
    Fixture f;
    // Within a ring, longitudes differ by at most 0.0004 and latitudes by at most 0.00027, less
    // than one unit at three decimals, so the caller's shape needs a finer precision before it is
    // filled. No ring count is stored: the fourth pair repeats the first and ends the outer ring,
    // and the fifth begins the hole.
    f.coords({{7.43994, 46.95108}, {7.44034, 46.95108}, {7.44034, 46.95135}, {7.43994, 46.95108},
              {7.44008, 46.95117}, {7.44021, 46.95117}, {7.44021, 46.95126}, {7.44008, 46.95117}});
    f.engine.geometryType = 8;
    tvtPolygon donut;
    ASSERT_TRUE(f.reader.getShape(donut, -1)) << f.code();
    EXPECT_EQ(donut.numRings(), 2u);
    EXPECT_EQ(donut.ring(0).numPoints(), 4u);
}

// A shape keeps every vertex a millimetre or more from its neighbour, in degrees as in metres, at the
// precision it is fitted to; what a precision its owner chose still merges is counted, and so are the
// rings and lines left without area or length.
TEST(tvvkxFeatureTest, VerticesThePrecisionMergesAreCounted)
{
    // A millimetre of latitude is about 9e-9 of a degree.
    const double mm = 9e-9;
    const double lon = 7.4412596, lat = 46.9510827, east = 2600200.0, north = 1200000.0;
    const struct {
        const char* name;
        int kind;
        std::vector<std::pair<double, double>> coords;
        int precision; // chosen by the owner; -1: fitted
        // Fewer vertices can be kept than were given with nothing counted as merged: an exact
        // repeat is dropped silently, so "a vertex given twice" keeps 2 of 3 and merges 0.
        std::uint32_t kept;
        // In "seven decimals in degrees" the latitudes differ by 2.7e-8, less than a unit of 1e-7.
        // One vertex is kept and one merged, and the line left without length counts as one
        // collapsed.
        int merged, collapsed;
    } cases[] = {
        {"legs of a millimetre in degrees", 2, {{lon, lat}, {lon, lat + mm}, {lon, lat + 2 * mm}}, -1, 3, 0, 0},
        {"a centimetre triangle in degrees", 4,
         {{lon, lat}, {lon + 10 * mm, lat}, {lon + 5 * mm, lat + 8 * mm}, {lon, lat}}, -1, 4, 0, 0},
        {"a millimetre in metres", 2, {{east, north}, {east + 0.001, north}}, -1, 2, 0, 0},
        {"a vertex given twice", 2, {{east, north}, {east, north}, {east + 1, north}}, -1, 2, 0, 0},
        {"an 80 by 40 metre pentagon at three decimals in degrees", 4,
         {{7.438632, 46.951083}, {7.439683, 46.951083}, {7.439683, 46.951353}, {7.439421, 46.951443},
          {7.438632, 46.951443}, {7.438632, 46.951083}},
         3, 3, 3, 1},
        {"seven decimals in degrees", 2, {{lon, lat}, {lon, lat + 3 * mm}}, 7, 1, 1, 1},
        {"a tenth of a millimetre in metres", 2, {{east, north}, {east + 0.0001, north}, {east + 1, north}}, -1, 2, 1,
         0},
        {"a ring closed early", 4,
         {{east, north}, {east + 10, north}, {east + 10, north + 10}, {east + 0.0002, north}, {east, north + 5}},
         -1, 4, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Set before the shape is read, since the precision acts while vertices are added. For -1
        // the call is left out and the reader fits a precision to the coordinates.
        if (c.precision >= 0)
            f.reader.setSpatialReference(0, static_cast<std::int8_t>(c.precision));
        f.engine.coords.clear();
        for (const auto& [x, y] : c.coords)
            f.engine.addCoordinate(x, y, 0.0);
        f.engine.geometryType = c.kind;
        const std::unique_ptr<tvtShape> shape = f.reader.getShape(-1);
        ASSERT_NE(shape, nullptr);
        // The table holds only kinds 2 and 4, so whatever is not a line here is a polygon, and its
        // vertices are counted in its outer ring.
        const tvtPolyline& line = c.kind == 2 ? static_cast<const tvtPolyline&>(*shape)
                                             : static_cast<const tvtPolygon&>(*shape).ring(0);
        EXPECT_EQ(line.numPoints(), c.kept);
        EXPECT_EQ(f.reader.merged().vertices, c.merged);
        EXPECT_EQ(f.reader.merged().collapsed, c.collapsed);
        // A first ordinate above 360 cannot be degrees, so three decimals are expected, which is a
        // millimetre in metres. Degrees need nine, where a millimetre, about 9e-9, is still nine
        // units.
        const int fitted = c.coords[0].first > 360 ? 3 : 9;
        EXPECT_EQ(static_cast<int>(f.reader.merged().precision), c.precision >= 0 ? c.precision : fitted);
        // The next feature attached, which no shape was built of yet, has merged nothing.
        f.reader.attachForReading(f.engine);
        EXPECT_EQ(f.reader.merged().vertices, 0);
    }
}

TEST(tvvkxFeatureTest, KindsAndShapesThatDoNotFitAreRefused)
{
    struct Case {
        const char* name;
        int kind;
        // Held through the base class, so that one table covers targets of several classes.
        std::shared_ptr<tvtShape> shape;
        int code;
        const char* argument;
    };
    const Case cases[] = {
        {"point into a line", 1, std::make_shared<tvtPolyline>(), 151, ""},
        {"line into a polygon", 2, std::make_shared<tvtPolygon>(), 0, ""},
        {"polygon into a point", 4, std::make_shared<tvtPoint>(), 150, ""},
        {"donut into a ring", 8, std::make_shared<tvtRing>(), 150, ""},
        {"aggregate into a line", 512, std::make_shared<tvtPolyline>(), 150, ""},
        {"point in polygon", 256, std::make_shared<tvtPoint>(), 151, "PIP/NOTYPE"},
        {"unknown kind", 3, std::make_shared<tvtPoint>(), 151, "PIP/NOTYPE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // One closed triangle serves every row, so only the kind and the target shape decide the
        // outcome.
        f.coords({{0, 0}, {1, 0}, {1, 1}, {0, 0}});
        f.engine.geometryType = c.kind;
        EXPECT_FALSE(f.reader.getShape(*c.shape, -1));
        EXPECT_EQ(f.code(), c.code);
        EXPECT_EQ(f.argument(), c.argument);
    }
    Fixture f;
    f.engine.geometryType = 0;
    // Kind 0 is not a failure: the call answers true and leaves the shape as it was. A true result
    // therefore does not prove that the shape was filled.
    tvtPoint untouched(tvtCoordinate(7, 7));
    EXPECT_TRUE(f.reader.getShape(untouched, -1));
    EXPECT_EQ(untouched.coordinate().x(), 7.0);
    // Null can mean no geometry as well as a failure; only the message tells them apart, as for
    // kind 256 below.
    EXPECT_EQ(f.reader.getShape(-1), nullptr);
    f.engine.geometryType = 256;
    EXPECT_EQ(f.reader.getShape(-1), nullptr);
    EXPECT_EQ(f.argument(), "PIP/NOTYPE");
}

// A point part and a two-vertex line part: (1, 1), the point, (2, 2), two vertices.
void pointAndLine(Fixture& f)
{
    // A header coordinate comes before each part: x is the part's engine kind and y the number of
    // coordinates that follow. Part 1 thus starts with its header at index 2 and owns the two
    // coordinates after it.
    f.coords({{1, 1}, {5, 6}, {2, 2}, {0, 0}, {3, 4}});
    f.engine.geometryType = 512;
}

TEST(tvvkxFeatureTest, AggregatePartsAreFoundByNumber)
{
    Fixture f;
    pointAndLine(f);
    tvtCoordinate c;
    // The header is skipped: x is 5 from the point itself, not 1 from the header.
    ASSERT_TRUE(f.reader.getPoint(c, 0));
    EXPECT_EQ(c.x(), 5.0);
    tvCoordinateList list;
    std::int32_t type = 0;
    ASSERT_TRUE(f.reader.getCoordinates(list, type, 1));
    EXPECT_EQ(type, tvTypeLineString);
    EXPECT_EQ(list.size(), 2u);
    std::unique_ptr<tvtShape> line = f.reader.getShape(1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->type(), tvTypeLineString);

    // Parts count from 0, so with two parts the number 2 lies past the end.
    EXPECT_EQ(f.reader.getShape(2), nullptr);
    EXPECT_EQ(f.code(), 52);
    // Only -1 stands for the whole feature; another negative number is a part that does not exist.
    EXPECT_FALSE(f.reader.getPoint(c, -7));
    EXPECT_EQ(f.code(), 52);

    // Emptied first, so that the last check shows the refused call added nothing. An aggregate as
    // a whole has no single coordinate type to report.
    list.clear();
    EXPECT_FALSE(f.reader.getCoordinates(list, type, -1));
    EXPECT_EQ(f.code(), 151);
    EXPECT_EQ(f.argument(), "PIP/AGGREGATE");
    EXPECT_TRUE(list.empty());

    std::unique_ptr<tvtShape> whole = f.reader.getShape(-1);
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(whole->type(), tvTypeGeometryCollection);
    const auto& complex = static_cast<const tvcComplex&>(*whole);
    ASSERT_EQ(complex.numMembers(), 2u);
    EXPECT_EQ(complex.member(0).type(), tvTypePoint);
    EXPECT_EQ(complex.member(1).type(), tvTypeLineString);
}

TEST(tvvkxFeatureTest, PartHeadersThatRunOutsideTheListFail)
{
    struct Case {
        const char* name;
        // Goes into the y of the second part's header. NaN and 1e12 cannot be converted to an int
        // with a defined result, so such a count has to be checked while it is still a double.
        double count;
    };
    for (const Case& c : {Case{"count -1 would never advance", -1.0}, Case{"count past the list", 9.0},
                          Case{"count not a number", std::nan("")}, Case{"count beyond int", 1e12}}) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.coords({{1, 1}, {5, 6}, {2, c.count}, {0, 0}, {3, 4}});
        f.engine.geometryType = 512;
        tvtCoordinate point;
        // The first part lies before the bad header and can still be read.
        EXPECT_TRUE(f.reader.getPoint(point, 0));
        EXPECT_EQ(f.reader.getShape(1), nullptr);
        EXPECT_EQ(f.code(), 52);
        // One bad header fails the whole aggregate: the caller gets null, not a collection of the
        // parts before it.
        EXPECT_EQ(f.reader.getShape(-1), nullptr);
        EXPECT_EQ(f.code(), 52);
    }
}

TEST(tvvkxFeatureTest, AggregatesBecomeComplexesPartByPart)
{
    Fixture f;
    // A donut part with its hole, a skipped point-in-polygon part, a nested aggregate of one point, and a
    // line part whose single vertex makes no line.
    f.coords({{8, 10},  {0, 0},  {10, 0}, {10, 10}, {0, 10}, {0, 0},  {2, 2}, {4, 2}, {4, 4}, {2, 4},
              {2, 2},   {256, 1}, {5, 5},  {512, 2}, {1, 1},  {7, 7}, {2, 1}, {9, 9}});
    // The count in a nested aggregate's header includes the headers inside it: (512, 2) covers the
    // header (1, 1) and the point (7, 7), after which (2, 1) is again a part of the outer list.
    f.engine.geometryType = 512;
    std::unique_ptr<tvtShape> whole = f.reader.getShape(-1);
    ASSERT_NE(whole, nullptr);
    const auto& complex = static_cast<const tvcComplex&>(*whole);
    // Four parts give three members, because the part of kind 256 is left out without failing the
    // rest.
    ASSERT_EQ(complex.numMembers(), 3u);
    ASSERT_EQ(complex.member(0).type(), tvTypePolygon);
    EXPECT_EQ(static_cast<const tvtPolygon&>(complex.member(0)).numRings(), 2u);
    ASSERT_EQ(complex.member(1).type(), tvTypeGeometryCollection);
    EXPECT_EQ(static_cast<const tvcComplex&>(complex.member(1)).numMembers(), 1u);
    EXPECT_EQ(complex.member(2).type(), tvTypeLineString);
    // The line without a usable extent stays as an empty member, so the members after such a part
    // would keep their order.
    EXPECT_TRUE(complex.member(2).isEmpty());
    EXPECT_EQ(complex.boundingBox(), tvtBoundingBox(tvtCoordinate(0, 0), tvtCoordinate(10, 10)));

    f.coords({{1, 1}, {5, 6}, {3, 1}, {0, 0}});
    // Cleared so that the code below belongs to this read. Kind 3, unlike 256, fails the whole
    // aggregate, and the argument names the offending number.
    f.reader.message().clear();
    EXPECT_EQ(f.reader.getShape(-1), nullptr);
    EXPECT_EQ(f.code(), 151);
    EXPECT_EQ(f.argument(), "type(3)");
}

TEST(tvvkxFeatureTest, HandedOutShapesCarryTheSpatialReference)
{
    Fixture f;
    f.reader.setSpatialReference(21781, 2);
    f.coords({{1, 1}, {5, 6}});
    f.engine.geometryType = 512;
    std::unique_ptr<tvtShape> whole = f.reader.getShape(-1);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->spatialReference(), 21781);
    // Reference and precision reach the members too, not just the collection that holds them.
    EXPECT_EQ(static_cast<const tvcComplex&>(*whole).member(0).spatialReference(), 21781);
    EXPECT_EQ(static_cast<const tvcComplex&>(*whole).member(0).precision(), 2);
    EXPECT_EQ(f.reader.scratchShape(tvTypeCircle)->spatialReference(), 21781);
    // There is no scratch shape for a collection, so callers must expect null for that type.
    EXPECT_EQ(f.reader.scratchShape(tvTypeGeometryCollection), nullptr);
}

TEST(tvvkxFeatureTest, FactoryDefinitionsAreStringAttributesZeroToTwo)
{
    Fixture f;
    tvvkxFactoryDef def;
    def.build(0, 18);
    // Runs one step past both ends: -1 and 3 write no attribute, yet the lists are emptied for
    // them as well.
    for (int n = -1; n <= 3; ++n) {
        // Built anew in each pass, because submit leaves all three lists empty.
        std::vector<tvtString> inputs{"T_PIP"}, keywords, outputs{"none", "T"};
        def.submit(f.writer, inputs, keywords, outputs, n);
        EXPECT_TRUE(inputs.empty() && keywords.empty() && outputs.empty());
    }
    EXPECT_EQ(f.engine.order, (std::vector<std::string>{"vkx_factory{0}", "vkx_factory{1}", "vkx_factory{2}"}));
    // std::get throws if the attribute holds another type than a string, so this checks the type
    // along with the text.
    EXPECT_EQ(std::get<std::string>(f.engine.attribute("vkx_factory{2}")),
              "PIPComponentsFactory|||INPUT FEATURE_TYPE T_PIP|||OUTPUT POLYGON FEATURE_TYPE T");
}

} // namespace
