// The geometry column over the scripted CLI: definitions and catalog types, encoding with its rebind
// when the array grows, NULL and failed geometries binding NULL, and fetched values into features.
#include "tvdColumnShape.h"

#include <gtest/gtest.h>

#include <string>

#include "EngineFeature.h"
#include "FakeCli.h"
#include "MemoryStreams.h"
#include "ShapeFixtures.h"
#include "tvcComplex.h"
#include "tvdConnection.h"
#include "tvdStatement.h"
#include "tvfOBR100.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"

using namespace db2cli;
using namespace fixtures;

namespace
{

std::string str(const tvtString& s)
{
    return std::string(s.c_str(), s.length());
}

// Encodes with the same codec that reads the column's values back in these tests. EXPECT doesn't
// stop here: a failed write is reported, and whatever was written so far is returned.
std::string blobOf(const tvtShape& shape)
{
    MemoryOutputStream out;
    tvfOBR100 codec;
    codec.setOutputStream(&out);
    EXPECT_TRUE(codec.write(shape));
    return std::string(out.sink.begin(), out.sink.end());
}

// The type and spatial reference of the value the column encoded.
std::pair<std::int32_t, std::int32_t> storedHeader(tvdColumnShape& column)
{
    const unsigned char* data = column.encoded().data();
    // The array may be longer than the value, so just the first indicator bytes are read. The
    // column must hold a value: with the NULL indicator -1 the range would be invalid.
    MemoryInputStream in(Bytes(data, data + column.indicator));
    tvfOBR100 codec;
    EXPECT_TRUE(codec.readHeader(&in));
    return {codec.type(), codec.spatialReference()};
}

std::int32_t storedType(tvdColumnShape& column)
{
    return storedHeader(column).first;
}

tvtPolyline bigLine(int vertices)
{
    tvtPolyline l;
    // x grows by one while y jumps within 0 to 12 (0, 7, 1, 8 and so on), so no two vertices are
    // equal, however long the line.
    for (int i = 0; i < vertices; ++i)
        l.addVertex(tvtCoordinate(i, (i * 7) % 13));
    return l;
}

class ShapeColumnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(connection.connect("DB", "ann", "pw"));
        ASSERT_TRUE(statement.allocate(connection));
    }

    // Setting a value adds to this count when the column has to bind its parameter again.
    int binds() const
    {
        int n = 0;
        for (const std::string& line : fake.journal())
            n += line.rfind("SQLBindParameter", 0) == 0 ? 1 : 0;
        return n;
    }

    // The statement on a fetched row holding the value in its only column.
    void fetchRow(const FakeCli::Cell& value)
    {
        // A new statement for each row drops the bindings and the cursor of the one before, so a
        // column has to be bound after this call, not before it.
        statement.release();
        ASSERT_TRUE(statement.allocate(connection));
        fake.addResult("SELECT G", {{value}});
        ASSERT_EQ(SQLExecDirect(statement.handle(), reinterpret_cast<const SQLCHAR*>("SELECT G"), SQL_NTS),
                  SQL_SUCCESS);
        ASSERT_EQ(SQLFetch(statement.handle()), SQL_SUCCESS);
    }

    FakeCli fake;
    // Sits between the fake and the connection, so that the handles below are released against the
    // fake before it is uninstalled.
    ScopedApi installed{fake};
    tvdConnection connection;
    tvdStatement statement;
};

TEST(tvdColumnShapeTest, DefinitionsNameTheSpatialTypeAndTheCompanion)
{
    struct Case {
        const char* name;
        bool typed;
        bool companion;
        std::int32_t tvType;
        bool nullable;
        const char* expected;
    };
    // The first flag decides between the type's own name and GEOMETRY. The second adds a companion
    // column, named MI_ plus the name, which is GEOMETRY even beside a LINESTRING and takes over
    // NOT NULL.
    const Case cases[] = {
        {"typed point", true, false, 32, true, "\"LOCATION\" TERROVA.POINT COMPACT NOT LOGGED"},
        {"untyped point", false, false, 32, true, "\"LOCATION\" TERROVA.GEOMETRY COMPACT NOT LOGGED"},
        {"not nullable", true, false, 80, false, "\"LOCATION\" TERROVA.POLYGON NOT NULL COMPACT NOT LOGGED"},
        {"with companion", true, true, 52, false,
         "\"LOCATION\" TERROVA.LINESTRING NOT NULL COMPACT NOT LOGGED, \"MI_LOCATION\" TERROVA.GEOMETRY NOT NULL "
         "COMPACT NOT LOGGED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tvdColumnShape column(c.typed, c.companion);
        column.setName("location");
        column.tvType = c.tvType;
        column.setNullable(c.nullable);
        tvtString text;
        EXPECT_TRUE(column.appendDefinition(text));
        EXPECT_EQ(str(text), c.expected);
    }

    tvdColumnShape longName(true, true);
    // Names are cut to 18 characters. The companion's prefix counts, so it keeps 15 of the name:
    // MI_A_VERY_LONG_NAM. The quotes lie beyond the cut and don't show up.
    longName.setName("a_very_long_name_of_a \"shape\"");
    longName.tvType = 16;
    tvtString text;
    EXPECT_TRUE(longName.appendDefinition(text));
    EXPECT_EQ(str(text), "\"A_VERY_LONG_NAME_O\" TERROVA.GEOMETRY COMPACT NOT LOGGED, \"MI_A_VERY_LONG_NAM\" "
                         "TERROVA.GEOMETRY COMPACT NOT LOGGED");

    tvdColumnShape collection(true, false);
    collection.setName("parts");
    collection.tvType = 17;
    tvtString partial;
    // The type is refused after the name has been appended, so on false the caller's text holds a
    // partial definition and must not be used.
    EXPECT_FALSE(collection.appendDefinition(partial));
    EXPECT_EQ(str(partial), "\"PARTS\"");
    EXPECT_EQ(collection.message.code(), 151);
    EXPECT_EQ(str(collection.message.text()), "Unsupported type 'GEOMETRYCOLLECTION'.");
}

TEST(tvdColumnShapeTest, CatalogTypesHoldTheirKindsOfGeometry)
{
    struct Case {
        std::int32_t tvType;
        const char* catalog;
        bool accepted;
    };
    // CURVE takes lines (52) and arcs (56), SURFACE takes circles (68) and polygons (80), and
    // POINT refuses a line. Names match as a whole: POLYGONS isn't POLYGON.
    const Case cases[] = {
        {56, "CURVE", true},       {80, "CURVE", false},      {52, "CURVE", true},   {16, "GEOMETRY", true},
        {32, "POINT", true},       {52, "POINT", false},      {68, "SURFACE", true}, {80, "SURFACE", true},
        {68, "CIRCLE", true},      {80, "POLYGON", true},     {80, "POLYGONS", false}, {56, "CIRCULARARC", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tvType) + " in " + c.catalog);
        tvdColumnShape column(true, false);
        column.tvType = c.tvType;
        EXPECT_EQ(column.acceptsType(c.catalog, 0, 0), c.accepted);
    }
    for (const std::int32_t tvType : {16, 32, 52, 56, 68, 80}) {
        tvdColumnShape column(true, false);
        column.tvType = tvType;
        column.setLength(209715200);
        // A BLOB is adopted at 1024 although the column's length is 209715200, so the catalog
        // length doesn't decide here. The long bit data type further down switches sqlType to -4,
        // the CLI's long binary.
        EXPECT_TRUE(column.adoptType("BLOB", 1024, 0));
        EXPECT_FALSE(column.adoptType("VARCHAR FOR BIT DATA", 32672, 0));
        EXPECT_TRUE(column.adoptType("LONG VARCHAR FOR BIT DATA", 209715200, 0));
        EXPECT_EQ(column.sqlType, -4);
    }
}

TEST_F(ShapeColumnTest, LineColumnStoresARingAsALineAndRefusesAPolygonOfTwoRings)
{
    tvdColumnShape column(true, false);
    column.tvType = 52;
    ASSERT_TRUE(column.bindParameter(statement.handle(), 1));
    EXPECT_EQ(column.indicator, -1);

    // The ring is a temporary that is gone after this statement. That is enough, because the
    // column encodes the shape during the call and storedType reads the encoded bytes.
    ASSERT_TRUE(column.setValue(&static_cast<const tvtShape&>(square(0, 0, 10))));
    EXPECT_EQ(storedType(column), 52);
    tvtPolygon one;
    one.addRing(square(0, 0, 5));
    ASSERT_TRUE(column.setValue(&one));
    EXPECT_EQ(storedType(column), 52);

    // A line can't hold a second ring, so the value fails. The line stored before isn't left in
    // place: the indicator goes to -1.
    const tvtPolygon two = squareWithHole();
    EXPECT_FALSE(column.setValue(&two));
    EXPECT_EQ(column.message.code(), 150);
    EXPECT_EQ(column.indicator, -1);
}

TEST_F(ShapeColumnTest, AFailedGeometryBindsNullNeverThePreviousValue)
{
    tvdColumnShape column(false, false);
    column.tvType = 16;
    ASSERT_TRUE(column.bindParameter(statement.handle(), 1));
    const tvtPoint point(tvtCoordinate(1, 2));
    ASSERT_TRUE(column.setValue(&point));
    EXPECT_EQ(column.indicator, 53);
    // A line without vertices is an error with 250 even though the column may be NULL, while the
    // null pointer further down is a plain NULL and succeeds. In both cases the 53 bytes of the
    // point must not be sent with this row.
    const tvtPolyline empty;
    EXPECT_FALSE(column.setValue(&empty));
    EXPECT_EQ(column.message.code(), 250);
    EXPECT_EQ(column.indicator, -1);
    EXPECT_TRUE(column.setValue(static_cast<const tvtShape*>(nullptr)));
    EXPECT_EQ(column.indicator, -1);
}

TEST_F(ShapeColumnTest, AGrowingArrayIsBoundAgainAtItsNewAddress)
{
    tvdColumnShape column(false, false);
    column.tvType = 52;
    ASSERT_TRUE(column.bindParameter(statement.handle(), 3));
    const tvtPolyline small = bigLine(3);
    ASSERT_TRUE(column.setValue(&small));
    EXPECT_EQ(binds(), 1);
    // 2000 vertices need more room than the array has, so it grows and may move. The CLI keeps the
    // address of the first binding and would read the old memory at execution if the column didn't
    // bind again, under the same parameter number.
    const tvtPolyline large = bigLine(2000);
    ASSERT_TRUE(column.setValue(&large));
    EXPECT_EQ(binds(), 2);
    EXPECT_EQ(fake.journal().back().rfind("SQLBindParameter 3", 0), 0u) << fake.journal().back();
    // The length sent is what was written, not the capacity of the array.
    EXPECT_EQ(column.indicator, column.encoded().position());
    tvfOBR100 codec;
    EXPECT_EQ(column.indicator, codec.size(large));

    const tvtPolyline larger = bigLine(5000);
    // Answers the third binding, which the 5000 vertices force. Even a warning counts as a failure
    // here, and the column reports 222 with a text of its own instead of the CLI's.
    fake.answer("SQLBindParameter", 3, SQL_SUCCESS_WITH_INFO, "too long");
    EXPECT_FALSE(column.setValue(&larger));
    EXPECT_EQ(column.message.code(), 222);
    EXPECT_EQ(str(column.message.text()), "Can't bind a CLI parameter or column.");
}

TEST_F(ShapeColumnTest, FeatureWithoutCoordinatesIsNullAndAFailedGeometryIsLogged)
{
    // Receives what the column delegates and counts the features handed over for logging.
    struct Root : tvuMessage {
        void logFeature(tvuFeature&) override { ++logged; }
        int logged = 0;
    } root;
    tvdColumnShape column(true, false);
    column.tvType = 52;
    column.message.delegateTo(root);
    // The first number is the one that ends up in the header of the stored value.
    column.setSpatialReference(31468, 2);

    EngineFeature feature;
    feature.engine.geometryType = 2; // a line
    for (const auto& [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}})
        feature.engine.addCoordinate(x, y, 0);
    ASSERT_TRUE(column.fromFeature(feature.reader));
    EXPECT_EQ(storedHeader(column), std::make_pair(52, 31468));
    EXPECT_EQ(column.spatialReference(), 31468);
    EXPECT_EQ(root.logged, 0);

    // No coordinates is no geometry, whatever kind the feature names (as a NULL read back gives it):
    // NULL, with nothing reported.
    for (const int kind : {0, 1, 2, 4}) {
        // The column is the one that stored the line above, so the indicator -1 shows that this
        // value is gone.
        SCOPED_TRACE(kind);
        EngineFeature nothing;
        nothing.engine.geometryType = kind;
        EXPECT_TRUE(column.fromFeature(nothing.reader));
        EXPECT_EQ(column.indicator, -1);
        EXPECT_EQ(column.message.code(), 0);
        EXPECT_EQ(root.logged, 0);
    }

    // One coordinate is some geometry, but too little for a line. Unlike a feature without
    // coordinates, this fails, is logged once and sends NULL.
    EngineFeature single;
    single.engine.geometryType = 2;
    single.engine.addCoordinate(1, 1, 0);
    EXPECT_FALSE(column.fromFeature(single.reader));
    EXPECT_EQ(root.logged, 1);
    EXPECT_EQ(column.indicator, -1);
}

// An arc or circle reaches the writer as its centre point with its values: the column of its kind, and
// a column of any shape, store the arc or circle, never the bare centre.
TEST_F(ShapeColumnTest, CentrePointsWithTheirValuesAreStoredAsTheArcOrCircleTheyStandFor)
{
    // Selects the attributes that go with the point: none, the axes and the rotation, or these
    // with start and sweep as well.
    enum Values { none, circle, arc };
    struct Case {
        const char* name;
        std::int32_t column;
        int geometryType;
        Values values;
        std::int32_t stored;
    };
    // A column of type 16 leaves the choice to the values: with them the point becomes 56 or 68,
    // without them it stays 32. The point column ignores them.
    const Case cases[] = {
        {"arc in an arc column", 56, 1, arc, 56},
        {"circle in a circle column", 68, 1, circle, 68},
        {"arc in a column of any shape", 16, 1, arc, 56},
        {"circle in a column of any shape", 16, 1, circle, 68},
        {"point in a column of any shape", 16, 1, none, 32},
        {"line in a column of any shape", 16, 2, none, 52},
        {"point in a point column keeps being a point", 32, 1, arc, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tvdColumnShape column(true, false);
        column.tvType = c.column;
        EngineFeature feature;
        feature.engine.geometryType = c.geometryType;
        feature.engine.addCoordinate(600050, 200050, 0);
        if (c.geometryType == 2)
            feature.engine.addCoordinate(600060, 200050, 0);
        // The fourth letter tells the names apart: the r of tv_rotation gives 0, the p and s of
        // the two axes give 10. Equal axes describe a circle.
        if (c.values != none)
            for (const char* axis : {"tv_prim_axis", "tv_sec_axis", "tv_rotation"})
                feature.engine.setAttribute(axis, axis[3] == 'r' ? 0.0 : 10.0);
        // Start 0 and sweep 90 make it a quarter arc; without them the same axes stand for the
        // full circle.
        if (c.values == arc) {
            feature.engine.setAttribute("tv_start", 0.0);
            feature.engine.setAttribute("tv_sweep", 90.0);
        }
        ASSERT_TRUE(column.fromFeature(feature.reader)) << column.message.code();
        EXPECT_EQ(storedType(column), c.stored);
    }

    // An arc column cannot make an arc of a point without its values: the row fails, it is no point.
    tvdColumnShape column(true, false);
    column.tvType = 56;
    EngineFeature bare;
    bare.engine.geometryType = 1;
    bare.engine.addCoordinate(1, 1, 0);
    EXPECT_FALSE(column.fromFeature(bare.reader));
    EXPECT_EQ(column.indicator, -1);
}

TEST_F(ShapeColumnTest, FetchedValuesGiveTheFeatureItsShapeAndType)
{
    const tvtCircle circle(tvtCoordinate(5, 5), 2);
    struct Case {
        const char* name;
        std::int32_t tvType;
        FakeCli::Cell value;
        bool ok;
        const char* tvTypeText;
        int geometryType;
    };
    // A circle comes out as a point, geometry type 1, and tv_type tells what it is. For NULL a
    // polygon column still names its kind, with 4 where the polygon with a hole gives 8. A
    // geometry column can't know the kind, so tv_type stays unset and the type 0.
    const Case cases[] = {
        {"circle in a circle column", 68, blobOf(circle), true, "tv_ellipse", 1},
        {"circle in a geometry column", 16, blobOf(circle), true, "tv_ellipse", 1},
        {"point in a geometry column", 16, blobOf(tvtPoint(tvtCoordinate(3, 4))), true, "tv_point", 1},
        {"polygon", 80, blobOf(squareWithHole()), true, "tv_polygon", 8},
        {"NULL in a polygon column", 80, std::nullopt, true, "tv_polygon", 4},
        {"NULL in a geometry column", 16, std::nullopt, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(fetchRow(c.value));
        tvdColumnShape column(true, false);
        column.tvType = c.tvType;
        ASSERT_TRUE(column.bindColumn(statement.handle(), 1));
        EngineFeature feature;
        EXPECT_EQ(column.toFeature(feature.writer), c.ok) << column.message.code();
        EXPECT_EQ(column.isNull(), !c.value.has_value());
        if (c.tvTypeText != nullptr) {
            EXPECT_EQ(std::get<std::string>(feature.engine.attribute("tv_type")), c.tvTypeText);
        } else {
            EXPECT_FALSE(feature.engine.has("tv_type"));
        }
        EXPECT_EQ(feature.engine.geometryType, c.geometryType);
        EXPECT_EQ(feature.engine.coords.empty(), !c.value.has_value());
    }
}

TEST_F(ShapeColumnTest, CollectionsAndBrokenValuesAreRefusedByName)
{
    tvcComplex complex;
    complex.add(tvtPoint(tvtCoordinate(0, 0)));
    const struct {
        const char* name;
        std::string value;
        const char* text;
    } cases[] = {
        {"collection", blobOf(complex), "Unsupported type 'GEOMETRYCOLLECTION'."},
        {"not a blob", std::string("no geometry here"), "Unsupported type 'NULL'."},
    };
    // Both rows fail with 151, and the text names the type found. Bytes that are no geometry are
    // reported as type NULL, which is not a NULL value: for that toFeature succeeds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(fetchRow(c.value));
        tvdColumnShape column(true, false);
        column.tvType = 16;
        ASSERT_TRUE(column.bindColumn(statement.handle(), 1));
        EngineFeature feature;
        EXPECT_FALSE(column.toFeature(feature.writer));
        EXPECT_EQ(column.message.code(), 151);
        EXPECT_EQ(str(column.message.text()), c.text);
    }
}

TEST_F(ShapeColumnTest, AValueTheCliCannotDeliverIsReportedWithItsText)
{
    ASSERT_NO_FATAL_FAILURE(fetchRow(blobOf(tvtPoint(tvtCoordinate(1, 2)))));
    tvdColumnShape column(true, false);
    column.tvType = 32;
    ASSERT_TRUE(column.bindColumn(statement.handle(), 1));
    // bindColumn has already succeeded by now. The value is read with SQLGetData when it is asked
    // for, so the error appears in toFeature.
    fake.answer("SQLGetData", 1, SQL_ERROR, "connection lost");
    EngineFeature feature;
    EXPECT_FALSE(column.toFeature(feature.writer));
    EXPECT_EQ(column.message.code(), 200);
    EXPECT_EQ(str(column.message.text()), "connection lost");

    ASSERT_NO_FATAL_FAILURE(fetchRow(blobOf(tvtPoint(tvtCoordinate(1, 2)))));
    // fetchRow replaced the statement, so the column has to be bound to the new one.
    ASSERT_TRUE(column.bindColumn(statement.handle(), 1));
    // Calls are counted over the whole test: toFeature used the first SQLGetData, and getValue
    // makes the second.
    fake.answer("SQLGetData", 2, SQL_ERROR, "still lost");
    tvtPoint point;
    EXPECT_FALSE(column.getValue(&point));
    EXPECT_EQ(column.message.code(), 200);
    EXPECT_EQ(str(column.message.text()), "still lost");
}

TEST_F(ShapeColumnTest, GetValueReadsTheFetchedShapeAndLeavesItForNull)
{
    const tvtPolygon polygon = squareWithHole();
    ASSERT_NO_FATAL_FAILURE(fetchRow(blobOf(polygon)));
    tvdColumnShape column(true, false);
    column.tvType = 80;
    ASSERT_TRUE(column.bindColumn(statement.handle(), 1));
    tvtPolygon back;
    ASSERT_TRUE(column.getValue(&back)) << column.message.code();
    EXPECT_TRUE(back.isEqual(polygon));
    EXPECT_FALSE(column.getValue(nullptr));
    EXPECT_EQ(column.message.code(), 51);

    ASSERT_NO_FATAL_FAILURE(fetchRow(std::nullopt));
    ASSERT_TRUE(column.bindColumn(statement.handle(), 1));
    tvtPolygon untouched = squareWithHole();
    // NULL returns true and leaves the target alone, so a caller that must tell NULL from a value
    // has to ask isNull.
    EXPECT_TRUE(column.getValue(&untouched));
    EXPECT_TRUE(untouched.isEqual(polygon));
}

} // namespace
