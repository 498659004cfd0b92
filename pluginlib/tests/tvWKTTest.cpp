/*
 * Checks the text form of shapes in both directions and along two routes. One route is the
 * library's array writer and reader, driven by a tvWKTContext; the other is standard streams,
 * through the shift operators and tvReadShape. The helpers text and streamed turn a shape into a
 * string by each route, and readInto parses text into a shape the caller has made. The tests
 * compare exact strings, or write a shape, read it back and compare it with the original. They
 * also pin down error codes, the state a stream is left in, how words are split and how deep
 * bodies may nest.
 */
#include "tvWKT.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "ShapeFixtures.h"
#include "tvShapeBuilder.h"
#include "tvcCollection.h"
#include "tvcComplex.h"
#include "tvfOBR.h"
#include "tvtCArc.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"
#include "tvtPolyline.h"
#include "tvuReader.h"
#include "tvuWriter.h"

namespace {

using namespace fixtures;

// A failed write is recorded as a test failure but does not end the function, so the caller still
// compares whatever text was produced.
std::string text(const tvtShape& shape)
{
    tvuArrayWriter writer;
    tvWKTContext context;
    EXPECT_TRUE(context.writeShape(writer, shape));
    return writer.text();
}

// Takes the default stream format. The round trip test expects this string to match the one from
// text exactly.
std::string streamed(const tvtShape& shape)
{
    std::ostringstream out;
    out << shape;
    return out.str();
}

// Reads the text into a shape of the given kind through a library reader.
struct Read {
    bool ok;
    int code;
    // A copy, because the context that holds the message is destroyed when readInto returns.
    std::string message;
};

// The length leaves out the terminating null, so the reader meets the end of its data right after
// the last visible character. The shape decides which keyword is accepted: a polyline's text read
// into a point fails with code 150.
Read readInto(const char* wkt, tvtShape& shape)
{
    tvuArrayReader reader(wkt, static_cast<std::int64_t>(std::strlen(wkt)));
    tvWKTContext context;
    const bool ok = context.readInto(reader, shape);
    return {ok, context.code(), context.message().c_str()};
}

TEST(tvWKTTest, ShapesAreWrittenWithTheirPrecision)
{
    tvtPoint point(tvtCoordinate(1, 2));
    point.setPrecision(2);
    EXPECT_EQ(text(point), "POINT (1.00 2.00)");
    EXPECT_EQ(text(tvtPoint()), "POINT EMPTY");

    // The collection itself is given no precision here, yet its text has the two decimals that
    // were set on its members.
    tvcComplex complex;
    complex.add(point);
    complex.add(line({{0, 0}, {1, 1}}, 2));
    EXPECT_EQ(text(complex), "GEOMETRYCOLLECTION (POINT (1.00 2.00), LINESTRING (0.00 0.00, 1.00 1.00))");
    EXPECT_EQ(text(tvcComplex()), "GEOMETRYCOLLECTION EMPTY");

    // Points without a precision of their own come out with three decimals. The members are
    // written without inner parentheses, though reading takes both forms.
    tvcPoint points;
    points.add(tvtPoint(tvtCoordinate(1, 2)));
    points.add(tvtPoint(tvtCoordinate(3, 4)));
    EXPECT_EQ(text(points), "MULTIPOINT (1.000 2.000, 3.000 4.000)");

    // Precision 0 does not mean whole numbers: the text then has six decimals, so 1 becomes
    // 1.000000.
    tvtPoint point3D(tvtCoordinate(1, 2, 3));
    point3D.setPrecision(0);
    EXPECT_EQ(text(point3D), "POINT (1.000000 2.000000 3.000000)");
}

TEST(tvWKTTest, RingsAreWrittenAsPolygons)
{
    EXPECT_EQ(text(square(0, 0, 1)), "POLYGON ((0.000 0.000, 1.000 0.000, 1.000 1.000, 0.000 1.000, 0.000 0.000))");
    // Two vertices do not close a ring, so the text is EMPTY although the ring holds points.
    tvtRing open;
    open.addVertex(tvtCoordinate(0, 0));
    open.addVertex(tvtCoordinate(1, 0));
    EXPECT_EQ(text(open), "POLYGON EMPTY");

    // In a ring set each ring becomes a polygon of its own, with its own pair of parentheses
    // inside the outer pair.
    tvcRing rings;
    rings.add(square(0, 0, 1));
    rings.add(square(5, 5, 1));
    EXPECT_EQ(text(rings), "MULTIPOLYGON (((0.000 0.000, 1.000 0.000, 1.000 1.000, 0.000 1.000, 0.000 0.000)), "
                           "((5.000 5.000, 6.000 5.000, 6.000 6.000, 5.000 6.000, 5.000 5.000)))");
    EXPECT_EQ(text(tvcRing()), "MULTIPOLYGON EMPTY");

    // Here the second ring is a hole, so it shares the polygon's parentheses with the outer ring
    // and does not start another polygon.
    EXPECT_EQ(text(squareWithHole()),
              "POLYGON ((0.000 0.000, 10.000 0.000, 10.000 10.000, 0.000 10.000, 0.000 0.000), "
              "(2.000 2.000, 4.000 2.000, 4.000 4.000, 2.000 4.000, 2.000 2.000))");
}

TEST(tvWKTTest, ArcsAndCirclesHaveTheirPointsAndRadius)
{
    const tvtCArc arc(tvtCoordinate(1, 0), tvtCoordinate(0, 1), tvtCoordinate(-1, 0));
    EXPECT_EQ(text(arc), "CIRCULARARC (1.000 0.000, 0.000 1.000, -1.000 0.000)");
    EXPECT_EQ(text(tvtCircle(tvtCoordinate(5, 5), 2)), "CIRCLE (5.000 5.000, 2.000)");

    // The circle starts out empty, so the centre and the radius can only come from the text.
    // Numbers without decimals are accepted.
    tvtCircle circle;
    ASSERT_TRUE(readInto("CIRCLE (5 5, 2)", circle).ok);
    EXPECT_EQ(circle.center(), tvtCoordinate(5, 5));
    EXPECT_EQ(circle.radius(), 2.0);
}

TEST(tvWKTTest, UnhandledTypesAreNamed)
{
    // A bare shape with its type set by hand gives the writer a kind it has no text for.
    tvtShape date;
    date.setType(tvTypeDate);
    tvuArrayWriter writer;
    tvWKTContext context;
    EXPECT_FALSE(context.writeShape(writer, date));
    EXPECT_EQ(context.code(), 150);
    EXPECT_STREQ(context.message().c_str(), "Unhandled type DATE");
    // Uses the same writer as the refused call, so the empty text below shows that neither call
    // wrote anything.
    EXPECT_TRUE(context.writeShape(writer, tvtShape())); // type 0 writes nothing
    EXPECT_STREQ(writer.text(), "");
}

// Every kind written by the library writer and by a standard stream reads back equal.
TEST(tvWKTTest, EveryKindReadsBackWhatWasWritten)
{
    // This collection goes inside another one below, so that the round trip passes through more
    // than one level of nesting. The coordinates in all the cases fit in three decimals, so the
    // text loses nothing by rounding.
    tvcComplex complex;
    complex.add(tvtPoint(tvtCoordinate(1, 2)));
    complex.add(squareWithHole());
    complex.add(tvtCircle(tvtCoordinate(5, 5), 1.5));
    tvcComplex nested;
    nested.add(complex);
    nested.add(line({{0, 0}, {1, 1}}));
    tvcPoint points;
    points.add(tvtPoint(tvtCoordinate(1, 2)));
    points.add(tvtPoint(tvtCoordinate(3, -4)));
    tvcPolyline lines;
    lines.add(line({{0, 0}, {1, 1}}));
    lines.add(line({{2, 2}, {3, 1}, {4, 4}}));
    tvcPolygon polygons;
    polygons.add(squareWithHole());
    tvtPolygon far;
    far.addRing(square(20, 20, 1));
    polygons.add(far);

    const std::pair<const char*, std::shared_ptr<tvtShape>> cases[] = {
        {"point", std::make_shared<tvtPoint>(tvtCoordinate(1.5, -2))},
        {"point 3D", std::make_shared<tvtPoint>(tvtCoordinate(1, 2, -3))},
        {"line string", std::make_shared<tvtPolyline>(line({{0, 0}, {3, 0}, {3, 4}}))},
        {"line string 3D", std::make_shared<tvtPolyline>(line({{0, 0, 1}, {3, 0, -2}}))},
        {"arc", std::make_shared<tvtCArc>(tvtCoordinate(1, 0), tvtCoordinate(0, 1), tvtCoordinate(-1, 0))},
        {"circle", std::make_shared<tvtCircle>(tvtCoordinate(5, 5), 2)},
        {"polygon with a hole", std::make_shared<tvtPolygon>(squareWithHole())},
        {"complex", std::make_shared<tvcComplex>(nested)},
        {"multipoint", std::make_shared<tvcPoint>(points)},
        {"multilinestring", std::make_shared<tvcPolyline>(lines)},
        {"multipolygon", std::make_shared<tvcPolygon>(polygons)},
    };
    for (const auto& [name, shape] : cases) {
        SCOPED_TRACE(name);
        const std::string written = text(*shape);
        EXPECT_EQ(streamed(*shape), written);

        // Cloning and then clearing gives an empty shape of the same kind. The kind has to match
        // the keyword, and the shape has to be empty, or equality could come from old contents.
        std::unique_ptr<tvtShape> back = shape->clone();
        back->clear();
        const Read r = readInto(written.c_str(), *back);
        EXPECT_TRUE(r.ok) << r.message;
        EXPECT_TRUE(back->isEqual(*shape)) << written;

        std::istringstream in(written);
        // Here no shape is passed in: the stream reader chooses the kind from the keyword.
        std::unique_ptr<tvtShape> fromStream = tvReadShape(in);
        // Must stop the test on null, because the next line dereferences the result.
        ASSERT_NE(fromStream, nullptr) << written;
        EXPECT_TRUE(fromStream->isEqual(*shape));
        EXPECT_FALSE(in.fail());
    }
}

TEST(tvWKTTest, MultipointsAreReadInBothForms)
{
    tvcPoint points;
    ASSERT_TRUE(readInto("MULTIPOINT ((1 2), (3 4))", points).ok);
    EXPECT_EQ(points.numMembers(), 2u);
    // Reads the same two points in the other form into the same collection; there are still two
    // members afterwards.
    ASSERT_TRUE(readInto("MULTIPOINT (1 2, 3 4)", points).ok);
    EXPECT_EQ(points.numMembers(), 2u);
    EXPECT_EQ(points.member(1).coordinate(), tvtCoordinate(3, 4));

    // The two readers differ here. With the array reader, readShape refuses to create a shape for
    // MULTIPOINT, although readInto fills an existing collection from such text. The stream reader
    // below takes the same text and returns a point collection.
    const char* wkt = "MULTIPOINT ((1 2))";
    tvuArrayReader reader(wkt, static_cast<std::int64_t>(std::strlen(wkt)));
    tvWKTContext context;
    EXPECT_EQ(context.readShape(reader), nullptr);
    EXPECT_EQ(context.code(), 150);
    EXPECT_STREQ(context.message().c_str(), "Unhandled type MULTIPOINT");

    std::istringstream in(wkt);
    std::unique_ptr<tvtShape> shape = tvReadShape(in);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->type(), tvTypePointCollection);
}

TEST(tvWKTTest, ReadFailuresLeaveTheirCodeAndMessage)
{
    struct Case {
        const char* name;
        const char* wkt;
        std::shared_ptr<tvtShape> shape;
        int code;
        const char* message;
    };
    // A strict line refuses a vertex that runs back over the line: after 0 0 and 2 0, the point 1
    // 0 lies on the segment just drawn.
    auto strictLine = std::make_shared<tvtPolyline>();
    strictLine->setStrict(true);
    // Code 150 covers a wrong keyword, a bad number and an unknown member, so the message is
    // compared as well. Codes 81 and 66 part wrong text from missing text: a comma where the
    // closing parenthesis belongs gives 81, while data that ends inside the body gives 66.
    const Case cases[] = {
        {"keyword of another kind", "LINESTRING (0 0, 1 1)", std::make_shared<tvtPoint>(), 150, "Type mismatch"},
        {"ring body without its parentheses", "POLYGON (0 0, 1 0)", std::make_shared<tvtPolygon>(), 81,
         "Invalid WKT format"},
        {"missing closing parenthesis", "POINT (1 2 ,", std::make_shared<tvtPoint>(), 81, "Invalid WKT format"},
        {"text ends inside the body", "LINESTRING (0 0, 1", std::make_shared<tvtPolyline>(), 66, "TV_Error 66"},
        {"nothing at all", "", std::make_shared<tvtPoint>(), 66, "TV_Error 66"},
        {"not a number", "POINT (x 2)", std::make_shared<tvtPoint>(), 150, "TV_Error 150"},
        {"vertex refused by a strict line", "LINESTRING (0 0, 2 0, 1 0)", strictLine, 161, "TV_Error 161"},
        {"member of no known kind", "GEOMETRYCOLLECTION (TRIANGLE (0 0))", std::make_shared<tvcComplex>(), 150,
         "Unhandled type TRIANGLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = readInto(c.wkt, *c.shape);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.message, c.message);
    }
    // The last vertex in the text repeats the first, and the ring read from it counts as closed.
    tvtPolygon polygon;
    ASSERT_TRUE(readInto("POLYGON ((0 0, 1 0, 1 1, 0 0))", polygon).ok);
    ASSERT_EQ(polygon.numRings(), 1u);
    EXPECT_TRUE(polygon.ring(0).isClosed());
    // Success therefore does not mean the shape now matches the text: a caller who reuses a shape
    // has to clear it first, as the round trip test does.
    tvtPolyline empty = line({{0, 0}, {1, 1}});
    ASSERT_TRUE(readInto("LINESTRING EMPTY", empty).ok);
    EXPECT_EQ(empty.numPoints(), 2u); // EMPTY leaves the shape as it was
}

TEST(tvWKTTest, CoordinatesAndBoxesAsPointsAndMultipoints)
{
    // A coordinate and a box are each followed by a blank, which the text of a shape is not. The
    // box is written as its two corners, and a type value without a name becomes UNKNOWN TYPE.
    std::ostringstream out;
    out << tvtCoordinate(1, 2) << '|' << tvtBoundingBox(tvtCoordinate(0, 0), tvtCoordinate(1, 1)) << '|'
        << tvBoolean{true} << tvBoolean{false} << '|' << tvTypePoint << ' ' << static_cast<tvType>(999);
    EXPECT_EQ(out.str(), "POINT (1.000 2.000) |MULTIPOINT (0.000 0.000, 1.000 1.000) |TV_TRUETV_FALSE|POINT "
                         "UNKNOWN TYPE");

    std::istringstream in("POINT (1 2) MULTIPOINT (0 0, 5 -1) rest");
    tvtCoordinate c;
    tvtBoundingBox box;
    tvtString word;
    in >> c >> box >> word;
    ASSERT_FALSE(in.fail());
    EXPECT_EQ(c, tvtCoordinate(1, 2));
    // The corners in the text need not be the lowest and highest: from 0 0 and 5 -1 the box takes
    // the smaller and larger value on each axis, giving 0 -1 and 5 0.
    EXPECT_EQ(box, tvtBoundingBox(tvtCoordinate(0, -1), tvtCoordinate(5, 0)));
    EXPECT_STREQ(word.c_str(), "rest");

    std::istringstream bad("POINT 1 2");
    bad >> c;
    EXPECT_TRUE(bad.fail());

    // These forms have no keyword and no fixed decimals. A missing z is written as 0, the 2D box
    // drops its z values 7 and 9, and an empty box becomes EMPTY.
    tvWKTContext context;
    std::ostringstream forms;
    context.writeXYZ(forms, tvtCoordinate(1, 2));
    forms << '|';
    context.writeBox2D(forms, tvtBoundingBox(tvtCoordinate(0, 0, 7), tvtCoordinate(1, 1, 9)));
    forms << '|';
    context.writeBox(forms, tvtBoundingBox());
    EXPECT_EQ(forms.str(), "1 2 0|(0 0, 1 1)|EMPTY");
}

TEST(tvWKTTest, StreamFormatIsRestoredAfterABody)
{
    std::ostringstream out;
    out.precision(4);
    tvWKTContext().writeShape(out, tvtPoint(tvtCoordinate(1, 2)));
    // If the fixed format of the body stayed on the stream, this number would come out with
    // trailing zeros instead of as 0.5.
    out << ' ' << 0.5;
    EXPECT_EQ(out.str(), "POINT (1.000 2.000) 0.5");

    tvuArrayWriter writer;
    tvtPoint point(tvtCoordinate(1, 2));
    point.setPrecision(1);
    tvWKTContext().writeShape(writer, point);
    EXPECT_EQ(writer.decimals(), 1); // the library writer keeps the body's decimals
}

TEST(tvWKTTest, StreamShapesRequireTheirKind)
{
    // The first read has to stop right after its closing parenthesis, or the second would not find
    // its keyword.
    std::istringstream in("LINESTRING (0 0, 1 1) POLYGON ((0 0, 1 0, 1 1, 0 0))");
    tvtPolyline l;
    tvtPolygon p;
    in >> l >> p;
    ASSERT_FALSE(in.fail());
    EXPECT_EQ(l.numPoints(), 2u);
    EXPECT_EQ(p.numRings(), 1u);

    std::istringstream wrong("POINT (1 2)");
    wrong >> l;
    EXPECT_TRUE(wrong.fail());

    // EMPTY at the very end of the data is read all the same.
    std::istringstream empty("POINT EMPTY");
    std::unique_ptr<tvtShape> point = tvReadShape(empty);
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(point->isEmpty());
    EXPECT_FALSE(empty.fail());
    // A body is what follows the keyword, so EMPTY alone is a complete one. Meeting the end of the
    // data while reading it must not set the fail bit.
    std::istringstream body("EMPTY");
    EXPECT_TRUE(tvWKTContext().readBody(body, l));
    EXPECT_FALSE(body.fail());
}

TEST(tvWKTTest, WordsEndAtSeparatorsAndDelimiters)
{
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    // Blanks, tabs and line ends only separate words and are dropped. Commas, parentheses and
    // brackets also end a word, but come back as words of their own.
    const Case cases[] = {
        {"  ABC,DEF", {"ABC", ",", "DEF"}},
        {",DEF", {",", "DEF"}},
        {"\tMTID HELLO\r\nTABL T(x)[y]", {"MTID", "HELLO", "TABL", "T", "(", "x", ")", "[", "y", "]"}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        std::vector<std::string> words;
        tvtString word;
        while (in >> word)
            words.emplace_back(word.c_str());
        EXPECT_EQ(words, c.words);
        // The read that ends the loop fails and leaves the word empty, not holding the last word
        // found.
        EXPECT_STREQ(word.c_str(), "");
    }
    // The comma that ends ABC is not consumed; it stays in the stream for the next read.
    std::istringstream in("  ABC,DEF");
    tvtString word;
    in >> word;
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, ",DEF");

    // A long word has to arrive whole, not cut off or split at some buffer size.
    std::istringstream longWord(std::string(200, 'x') + " y");
    longWord >> word;
    EXPECT_EQ(word.length(), 200u);
}

// Both readers refuse bodies nested deeper than the OBR record allows, instead of running out of stack.
TEST(tvWKTTest, NestingDeeperThanTheRecordLimitIsRefused)
{
    // Wraps one point in the given number of collections: a depth of 2 gives GEOMETRYCOLLECTION
    // (GEOMETRYCOLLECTION (POINT (1 2))).
    auto nested = [](int depth) {
        std::string t;
        for (int i = 0; i < depth; ++i)
            t += "GEOMETRYCOLLECTION (";
        t += "POINT (1 2)";
        for (int i = 0; i < depth; ++i)
            t += ")";
        return t;
    };
    // Only openings, with no content and no closing. The expected code is 81 and not the 66 of
    // text that ends too early, so the refusal has to come from the depth, before the end is
    // reached.
    std::string flood;
    for (int i = 0; i < 50000; ++i)
        flood += "GEOMETRYCOLLECTION (";
    const std::string cases[] = {nested(tvfOBRRecord::maxDepth), nested(tvfOBRRecord::maxDepth + 1), flood};
    for (const std::string& t : cases) {
        // Only the first case, exactly at the limit, may be read. It is recognised by its address,
        // so the loop must go by reference; a copy would never match.
        const bool fits = &t == &cases[0];
        SCOPED_TRACE(t.size());
        tvuArrayReader reader(t.c_str(), static_cast<std::int64_t>(t.size()));
        tvWKTContext context;
        EXPECT_EQ(context.readShape(reader) != nullptr, fits);
        EXPECT_EQ(context.code(), fits ? 0 : 81);
        std::istringstream in(t);
        EXPECT_EQ(tvReadShape(in) != nullptr, fits);
    }
}

} // namespace
