// Describing an existing table for reading against the test database: a column whose catalog name
// is not the name the SELECT gives it (upper case, at most 18 characters) is reported at the catalog
// step, by its own name and its table's; a column of any shape names in its schema the shapes it holds.
#include "tvdTableRead.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "EngineFeature.h"
#include "MemoryStreams.h"
#include "TestDatabase.h"
#include "tvfOBR100.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"
#include "tvvkxTableIn.h"

using testdb::run;

namespace
{

class tvdTableReadDbTest : public testdb::SchemaTest
{
protected:
    std::string schemaName() const override { return "TV_RNAME"; }
};

TEST_F(tvdTableReadDbTest, ColumnsTheSelectCannotNameFailTheDescription)
{
    struct Case {
        const char* column;
        bool selectable;
    };
    for (const Case c : {Case{"NAME", true}, Case{"A_NAME_OF_EIGHTEEN", true}, Case{"name", false},
                         Case{"Name", false}, Case{"A_NAME_OF_TWENTY_THREE", false}}) {
        SCOPED_TRACE(c.column);
        run(connection, "DROP TABLE IF EXISTS " + table("T"));
        ASSERT_EQ(run(connection, "CREATE TABLE " + table("T") + " (\"ID\" INTEGER, \"" + c.column + "\" CHAR(4))"),
                  db2cli::SQL_SUCCESS);
        ASSERT_TRUE(connection.commit());
        tvuMessage root;
        tvdTableRead read;
        read.message.delegateTo(root);
        EXPECT_EQ(read.describe(connection.handle(), schema.c_str(), "T"), c.selectable);
        if (c.selectable) {
            EXPECT_EQ(root.code(), 0) << root.text().c_str();
            continue;
        }
        EXPECT_EQ(root.code(), 19);
        ASSERT_EQ(root.arguments().size(), 2u);
        EXPECT_STREQ(root.arguments()[0].c_str(), c.column);
        EXPECT_EQ(std::string(root.arguments()[1].c_str()), schema + ".T");
    }
}

// The shape as a geometry value in the SQL of the test database.
std::string valueOf(const tvtShape& shape)
{
    MemoryOutputStream out;
    tvfOBR100 codec;
    codec.setOutputStream(&out);
    EXPECT_TRUE(codec.write(shape));
    std::string hex;
    for (const unsigned char byte : out.sink) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return "decode('" + hex + "', 'hex')";
}

// A column of any shape says so, then names the shapes it holds, the richest first, so that a
// destination of one shape per type takes its areas before its lines and its lines before its points;
// one that holds none names every shape.
// Its own schema: CTest runs each case as a process of its own, at the same time as the others.
class tvdAnyShapeReadDbTest : public testdb::SchemaTest
{
protected:
    std::string schemaName() const override { return "TV_RANY"; }
};

TEST_F(tvdAnyShapeReadDbTest, AColumnOfAnyShapeNamesTheShapesItHolds)
{
    tvtPolyline line;
    line.addVertex(tvtCoordinate(0, 0));
    line.addVertex(tvtCoordinate(3, 4));
    tvtPolyline boundary;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 0.0}})
        boundary.addVertex(tvtCoordinate(x, y));
    tvtPolygon area;
    ASSERT_TRUE(area.addRing(tvtRing(boundary)));
    const std::string point = valueOf(tvtPoint(tvtCoordinate(1, 2)));
    struct Case {
        const char* name;
        std::vector<std::string> values;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"areas", {valueOf(area), valueOf(area), "NULL"}, {"tv_geometry", "tv_polygon"}},
        {"points, a line and an area",
         {point, point, valueOf(line), valueOf(area)},
         {"tv_geometry", "tv_polygon", "tv_polyline", "tv_point"}},
        {"nothing",
         {"NULL"},
         {"tv_geometry", "tv_polygon", "tv_polyline", "tv_arc", "tv_ellipse", "tv_point"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(connection, "DROP TABLE IF EXISTS " + table("ANY"));
        ASSERT_EQ(
            run(connection, "CREATE TABLE " + table("ANY") + " (\"ID\" INTEGER, \"SHAPE\" TERROVA.GEOMETRY)"),
            db2cli::SQL_SUCCESS);
        for (const std::string& value : c.values)
            ASSERT_EQ(run(connection, "INSERT INTO " + table("ANY") + " VALUES (1, " + value + ")"),
                      db2cli::SQL_SUCCESS);
        ASSERT_TRUE(connection.commit());
        tvuMessage root;
        tvvkxTableIn read;
        read.message.delegateTo(root);
        ASSERT_TRUE(read.describe(connection.handle(), schema.c_str(), "ANY")) << root.text().c_str();
        EngineFeature schemaFeature;
        bool last = false;
        ASSERT_TRUE(read.buildSchemaFeature(schemaFeature.writer, last)) << root.text().c_str();
        std::vector<std::string> words;
        for (int i = 0; schemaFeature.engine.has(("vkx_geometry{" + std::to_string(i) + "}").c_str()); ++i)
            words.push_back(std::get<std::string>(
                schemaFeature.engine.attribute(("vkx_geometry{" + std::to_string(i) + "}").c_str())));
        EXPECT_EQ(words, c.words);
        EXPECT_EQ(root.code(), 0) << root.text().c_str();
    }
}

} // namespace
