/*
 * Pins down how shapes behave from construction onwards: starting values, serial numbers, copying,
 * moving, equality, strictness, type names and the bounding box. tvtShape is tested directly, and
 * tvtPoint stands in where a tag or coordinates are needed. Serial numbers run on from one object
 * to the next, so they are compared with those of neighbouring shapes, not with fixed values.
 * Within a test the order of calls matters, as later expectations build on the state left by
 * earlier ones.
 */
#include "tvtPoint.h"
#include "tvtShape.h"

#include <gtest/gtest.h>

#include <utility>

#include <string>

namespace {

std::string str(const tvtString& s)
{
    return std::string(s.c_str(), s.length());
}

TEST(tvtShapeTest, NewShapeFields)
{
    const tvtShape shape;
    EXPECT_EQ(shape.type(), tvTypeNull);
    EXPECT_TRUE(shape.isEmpty());
    EXPECT_TRUE(shape.isValid());
    EXPECT_TRUE(shape.acceptsInvalid());
    EXPECT_EQ(shape.precision(), 3);
    EXPECT_TRUE(shape.boundingBox().isEmpty());
    EXPECT_EQ(shape.lastMessage(), 0);
    EXPECT_EQ(shape.dimension(), 2);
    EXPECT_EQ(shape.clone(), nullptr);
    EXPECT_EQ(shape.locate(tvtCoordinate(0, 0)), 0);
    // Starts at 0 so that the 1 expected below can only have been written by payloadSize through
    // its parameter.
    std::uint32_t parts = 0;
    EXPECT_EQ(shape.payloadSize(parts), 0u);
    EXPECT_EQ(parts, 1u);
    EXPECT_EQ(shape.obrSize(2), 49);
}

TEST(tvtShapeTest, SerialsAreConsecutiveAndCopiesGetTheirOwn)
{
    tvtShape first;
    tvtShape second;
    EXPECT_EQ(second.serial(), first.serial() + 1);
    // The copy must directly follow second: another shape constructed in between would take the
    // serial expected here.
    const tvtShape copy(first);
    EXPECT_EQ(copy.serial(), second.serial() + 1);
    EXPECT_FALSE(copy.isSameObject(first));
    EXPECT_TRUE(first.isSameObject(first));
    // A move is the same shape in another place; the one left behind is another.
    const std::int32_t serial = first.serial();
    const tvtShape moved(std::move(first));
    EXPECT_EQ(moved.serial(), serial);
    EXPECT_FALSE(moved.isSameObject(first));
}

TEST(tvtShapeTest, AssignmentKeepsSerialAcceptInvalidAndPrecision)
{
    tvtPoint source(7, tvtCoordinate(1, 2));
    source.setPrecision(5);
    source.setInvalid();
    source.setSpatialReference(21781);
    source.setWord3(99);
    tvtPoint target;
    // The target differs from the source in precision (2 against 5) and strictness, so a value
    // wrongly copied would show. Strictness is set while the target is still valid; the assignment
    // then makes it strict and invalid at once, a state that setStrict(true) itself refuses to
    // create.
    target.setPrecision(2);
    ASSERT_TRUE(target.setStrict(true));
    const std::int32_t serial = target.serial();
    target = source;
    EXPECT_EQ(target.serial(), serial);
    EXPECT_EQ(target.precision(), 2);
    EXPECT_FALSE(target.acceptsInvalid());
    EXPECT_FALSE(target.isValid());
    EXPECT_EQ(target.tag(), 7);
    EXPECT_EQ(target.spatialReference(), 21781);
    EXPECT_EQ(target.word3(), 99);
    EXPECT_EQ(target.point(), tvtCoordinate(1, 2));

    const tvtPoint copy(source);
    EXPECT_EQ(copy.precision(), 5) << "a copy takes the precision too";
    EXPECT_TRUE(copy.acceptsInvalid());
}

TEST(tvtShapeTest, EqualityNeedsNonEmptyShapesWithTheSameTag)
{
    const tvtShape empty;
    // Equality is not reflexive for empty shapes, so a search by == cannot find one.
    EXPECT_FALSE(empty == empty);
    EXPECT_TRUE(empty != empty);
    const tvtPoint a(1, tvtCoordinate(3, 4));
    const tvtPoint b(2, tvtCoordinate(3, 4));
    // c differs from a by 0.0004 in x and still counts as equal, so coordinates are not compared
    // exactly; b has the coordinates of a and fails by its tag alone.
    const tvtPoint c(1, tvtCoordinate(3.0004, 4));
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a == c);
    EXPECT_TRUE(a.isEqual(c));
}

TEST(tvtShapeTest, StrictnessNeedsAValidShape)
{
    tvtShape shape;
    EXPECT_TRUE(shape.setStrict(true));
    EXPECT_FALSE(shape.acceptsInvalid());
    EXPECT_TRUE(shape.setStrict(false));
    EXPECT_TRUE(shape.acceptsInvalid());
    shape.setValid(false);
    EXPECT_FALSE(shape.setStrict(true));
    EXPECT_TRUE(shape.acceptsInvalid());
    shape.setValid(true);
    ASSERT_TRUE(shape.setStrict(true));
    // On a strict shape setInvalid also drops the strictness, unlike the assignment tested above,
    // which keeps it.
    shape.setInvalid();
    EXPECT_FALSE(shape.isValid());
    EXPECT_TRUE(shape.acceptsInvalid());
}

TEST(tvtShapeTest, TypeNamesAndGeometryKeywords)
{
    EXPECT_EQ(str(tvTypeName(54)), "ARC");
    EXPECT_EQ(str(tvTypeName(14)), "UNKNOWN TYPE");
    EXPECT_EQ(str(tvTypeName(0)), "NULL");
    EXPECT_EQ(str(tvTypeName(53)), "LINESTRINGCOL");
    EXPECT_EQ(str(tvTypeName(179)), "DOUBLERASTERSET");
    EXPECT_EQ(str(tvTypeName(122)), "LONGVARCHAR");
    // Keywords are matched by case: "point" gives 0 where "POINT" gives 32. Null gives 0 too.
    EXPECT_EQ(tvGeometryTypeFromName("point"), 0);
    EXPECT_EQ(tvGeometryTypeFromName(nullptr), 0);
    const struct {
        const char* name;
        std::int32_t code;
    } keywords[] = {{"POINT", 32},      {"LINESTRING", 52},         {"POLYGON", 80},    {"CIRCLE", 68},
                    {"CIRCULARARC", 56}, {"GEOMETRYCOLLECTION", 17}, {"MULTIPOINT", 33}, {"MULTILINESTRING", 53},
                    {"MULTIPOLYGON", 81}, {"GEOMETRY", 16},          {"RING", 0}};
    for (const auto& k : keywords) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(tvGeometryTypeFromName(k.name), k.code);
    }
}

TEST(tvtShapeTest, BoxHelpers)
{
    tvtShape shape;
    shape.resetBox(tvtCoordinate(1, 1));
    shape.extendBox(tvtCoordinate(3, 4));
    // Extending only widens: the minimum moves to (-1, 0), while the maximum stays at (3, 4)
    // although this box ends at (0, 0).
    shape.extendBox(tvtBoundingBox(tvtCoordinate(-1, 0), tvtCoordinate(0, 0)));
    EXPECT_EQ(shape.boundingBox(), tvtBoundingBox(tvtCoordinate(-1, 0), tvtCoordinate(3, 4)));
    shape.setPoint(tvtCoordinate(1, 2, 3));
    EXPECT_EQ(shape.dimension(), 3);
}

} // namespace
