// The judge of the translation matrix: it must see a cut value, a vertex that moved and a feature that
// went missing, and must not count what a format may change (number text, names, a stroked arc).
#include "DatasetComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using e2e::ArcGeometry;
using e2e::Coordinate;
using e2e::Dataset;
using e2e::DatasetFeature;

// The number is 1 for every feature built here, so the expected messages below read source #1 and
// destination #1 wherever the feature stands in its dataset. No arc is set; tests that need one
// assign it afterwards.
DatasetFeature feature(const std::string& type, std::vector<std::vector<Coordinate>> parts,
                       std::vector<std::pair<std::string, std::string>> attributes = {})
{
    DatasetFeature f;
    f.number = 1;
    f.type = type;
    f.parts = std::move(parts);
    f.attributes = std::move(attributes);
    return f;
}

// A judgement: a source, what arrived of it, what the run said, and how many losses the judge finds.
struct LossCase {
    const char* name;
    Dataset source;
    Dataset destination;
    e2e::RunReport run;
    size_t losses;
};

void expectLosses(const std::vector<LossCase>& cases)
{
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> losses = e2e::translationLosses(c.source, c.destination, c.run);
        EXPECT_EQ(losses.size(), c.losses) << testing::PrintToString(losses);
    }
}

// The pairs mark the edges of the normalising: 042 equals 42 as a number, but 1234.568 does not
// stand in for 1234.5678, a date without its time is not the date with it, and an empty text is
// not 0. Without that last pair a dropped zero could pass as kept.
TEST(DatasetComparisonTest, ValuesCompareNormalised)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"12.50", "12.5", true},
        {"042", "42", true},
        {"Main Street      ", "Main Street", true},
        {"2001-02-03", "20010203", true},
        {"Müller & Söhne", "Müller & Söhne", true},
        {"2001-02-03", "2001", false},
        {"2001-02-03 10:15:30", "2001-02-03", false},
        {"Müller", "Mller", false},
        {"1234.5678", "1234.568", false},
        {"0", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(e2e::sameValue(c.a, c.b), c.same);
        EXPECT_EQ(e2e::sameValue(c.b, c.a), c.same);
    }
}

TEST(DatasetComparisonTest, VerticesLieOnPointsSegmentsAndArcs)
{
    const DatasetFeature line = feature("road", {{{0, 0}, {10, 0}, {10, 10}}});
    const DatasetFeature point = feature("well", {{{5, 5}}});
    // The only vertex of this feature is the arc's centre. Once arc is set the curve counts
    // instead, which is why (0, 0) is expected to be off the feature although it is in its parts.
    DatasetFeature quarter = feature("kerb", {{{0, 0}}});
    // Centre, radius, start and sweep in degrees, counterclockwise from the x axis: this one runs
    // from (10, 0) to (0, 10), and its middle at 45 degrees has 10 x cos 45 = 7.0710678 for both x
    // and y.
    quarter.arc = ArcGeometry{{0, 0}, 10, 0, 90};
    DatasetFeature clockwise = quarter;
    // Start 90 with sweep -90 covers the same quarter from its other end. A check that took the
    // sweep as positive would look between 90 and 180 degrees and miss the middle at 45.
    clockwise.arc = ArcGeometry{{0, 0}, 10, 90, -90};
    struct Case {
        const char* name;
        const DatasetFeature& on;
        Coordinate at;
        bool lies;
    } cases[] = {
        {"inside a segment", line, {10, 4}, true},
        {"a millimetre beside it", line, {10.001, 4}, true},
        {"a centimetre beside it", line, {10.01, 4}, false},
        {"the point", point, {5, 5.001}, true},
        {"beside the point", point, {5, 5.01}, false},
        {"middle of the arc", quarter, {7.0710678, 7.0710678}, true},
        {"end of the arc", quarter, {0, 10}, true},
        {"on the circle, off the arc", quarter, {-10, 0}, false},
        {"the centre of an arc", quarter, {0, 0}, false},
        {"middle of a clockwise arc", clockwise, {7.0710678, 7.0710678}, true},
        {"off a clockwise arc", clockwise, {0, -10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(e2e::liesOn(c.at, c.on, e2e::kVertexTolerance), c.lies);
    }
}

// Compares the complete lines in their order, so wording, numbering and the closest match the
// judge picks are all fixed here. Changing a message means changing these texts with it.
TEST(DatasetComparisonTest, LossesNameWhatWasLost)
{
    // GEOM_ID is absent from several destinations below and no line is expected for it, so the
    // judge has to pass over this attribute.
    const Dataset source{
        "SRC",
        {feature("ROADS", {{{0, 0}, {10, 0}}}, {{"NAME", "Grünweg"}, {"WIDTH", "3.75"}, {"GEOM_ID", "1"}}),
         feature("WELLS", {{{5, 5}}}, {{"DEPTH", "40"}})}};
    struct Case {
        const char* name;
        // The first destination swaps the order, renames attributes and adds a vertex at (5, 0),
        // so features must be paired by content and not by position or name. In the last one the
        // road is the closest match left for the missing well, which gives three lines: the count,
        // the well's vertex and its value.
        Dataset destination;
        std::vector<std::string> losses;
    } cases[] = {
        {"renamed, retyped and reordered",
         {"DST",
          {feature("Wells", {{{5, 5}}}, {{"interlis_oid", "7"}, {"depth_m", "40.0"}}),
           feature("Roads", {{{0, 0}, {5, 0}, {10, 0}}}, {{"width", "3.750"}, {"name", "Grünweg  "}})}},
         {}},
        {"a value cut",
         {"DST",
          {feature("ROADS", {{{0, 0}, {10, 0}}}, {{"NAME", "Grü"}, {"WIDTH", "3.75"}}), source.features[1]}},
         {"source #1 `ROADS': value `Grünweg' of NAME is missing from destination #1 `ROADS', whose NAME "
          "holds `Grü'"}},
        {"its own name beside a reader's value of the name in another case",
         {"DST",
          {feature("ROADS", {{{0, 0}, {10, 0}}},
                   {{"NAME", "Grünweg"}, {"WIDTH", "3.75"}, {"name", "Hauptstrasse"}}),
           source.features[1]}},
         {}},
        {"a vertex moved",
         {"DST", {feature("ROADS", {{{0, 0}, {10, 1}}}, source.features[0].attributes), source.features[1]}},
         {"source #1 `ROADS': vertex (10, 0) is not on the geometry of destination #1 `ROADS', its closest "
          "match"}},
        {"a feature gone",
         {"DST", {source.features[0]}},
         {"2 features with geometry in the SRC source (ROADS 1, WELLS 1), 1 in the DST destination (ROADS 1)",
          "source #1 `WELLS': vertex (5, 5) is not on the geometry of destination #1 `ROADS', its closest "
          "match",
          "source #1 `WELLS': value `40' of DEPTH is missing from destination #1 `ROADS'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(e2e::translationLosses(source, c.destination), c.losses);
    }
}

// A further geometry of an INTERLIS object holds nothing but the object's identifier: it must arrive.
TEST(DatasetComparisonTest, AFurtherGeometryOfAnInterlisObjectKeepsItsIdentifier)
{
    const Dataset source{"INTERLIS", {feature("T_Bach_Quelle", {{{5, 5}}}, {{"interlis_oid", "7"}})}};
    struct Case {
        const char* name;
        // The name may change case and the value may carry a blank, but the 7 itself has to be
        // there: neither identifier 9 nor the name of the source type replaces it.
        std::vector<std::pair<std::string, std::string>> kept;
        size_t losses;
    } cases[] = {
        {"as a value", {{"INTERLIS_OID", "7"}}, 0},
        {"as the identifier", {{"interlis_oid", " 7"}}, 0},
        {"another object's", {{"interlis_oid", "9"}}, 1},
        {"not at all", {{"SOURCE_TYPE", "T_Bach_Quelle"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Dataset destination{"SICAD", {feature("PK", {{{5, 5}}}, c.kept)}};
        EXPECT_EQ(e2e::translationLosses(source, destination).size(), c.losses);
    }
}

// INTERLIS into INTERLIS an object keeps its identifier: another object's reference names it by it. Only
// an identifier its table gave out twice may change, and only where the run named the change.
TEST(DatasetComparisonTest, AnInterlisObjectKeepsTheIdentifierReferencesNameItBy)
{
    // x serves both as position and as Nummer, which stay unchanged in the destinations, so an
    // object can still be paired with its source when type and identifier differ.
    const auto object = [](const char* type, const char* id, double x) {
        return feature(type, {{{x, 0}}}, {{"interlis_oid", id}, {"Nummer", std::to_string(int(x))}});
    };
    const Dataset source{"INTERLIS", {object("A", "1", 1), object("B", "1", 2), object("B", "2", 3)}};
    // Table B gives 1 to two objects here. In the dataset above, 1 occurs in A and in B but only
    // once in each table, so there it is not a doubled identifier.
    const Dataset twice{"INTERLIS", {object("B", "1", 2), object("B", "1", 3)}};
    e2e::RunReport renumberingTold;
    // The flag excuses only identifiers doubled within their source table. B's 1 in the first
    // dataset is not one of them, so its change to 5 remains one loss although the run named it.
    renumberingTold.identifiersRenumbered = true;
    expectLosses({
        {"kept, tables merged", source, {"INTERLIS", {object("A", "1", 1), object("B", "1", 2), object("B", "2", 3)}},
         {}, 0},
        {"another one given, named", source,
         {"INTERLIS", {object("PK", "1", 1), object("PK", "5", 2), object("PK", "2", 3)}}, renumberingTold, 1},
        {"given twice, the second renumbered and named", twice,
         {"INTERLIS", {object("B", "1", 2), object("B", "7", 3)}}, renumberingTold, 0},
        {"given twice, renumbered without a word", twice, {"INTERLIS", {object("B", "1", 2), object("B", "7", 3)}},
         {}, 1},
        {"into another format", source, {"SICAD", {object("PK", "", 1), object("PK", "", 2), object("PK", "", 3)}},
         {}, 0},
    });
}

// An INTERLIS surface holds the identifier of its object, whose values are kept on the object: the
// destination keeps a source polygon's values there, and only there.
TEST(DatasetComparisonTest, AnInterlisSurfaceHoldsTheValuesOfItsObject)
{
    const std::vector<std::vector<Coordinate>> square{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}};
    const Dataset source{"SRC", {feature("FL", square, {{"NAM", "Hof"}})}};
    // The object has no parts, so it does not add to the features with geometry. The surface holds
    // only a reference to it, and the judge must follow that reference to find Hof.
    const DatasetFeature object = feature("T_FL", {}, {{"interlis_oid", "7"}, {"NAM", "Hof"}});
    struct Case {
        const char* name;
        // The link needs both halves: the attribute is named after the object's table (FL for
        // T_FL) and its value is the object's identifier. FL = 8 names no object here and FX = 7
        // points to another table, so each expects a loss. Outside INTERLIS the type may be cut,
        // so FL = 7 still finds T_F.
        Dataset destination;
        size_t losses;
    } cases[] = {
        {"the surface refers to its object", {"INTERLIS", {object, feature("T_FL_Geometrie", square, {{"FL", "7"}})}}, 0},
        {"another object", {"INTERLIS", {object, feature("T_FL_Geometrie", square, {{"FL", "8"}})}}, 1},
        {"another table's object", {"INTERLIS", {object, feature("T_FX_Geometrie", square, {{"FX", "7"}})}}, 1},
        // Through INTERLIS into another format, whose names may be cut: the two stay apart.
        {"another format", {"DST", {object, feature("T_FL_Geometrie", square, {{"FL", "7"}})}}, 0},
        {"another format, names cut",
         {"DST",
          {feature("T_F", {}, {{"INTERLIS_OID", "7"}, {"NAM", "Hof"}}),
           feature("T_F_1", square, {{"FL", "7"}})}},
         0},
        {"another format, an object with geometry of its own",
         {"DST",
          {feature("T_FL", square, {{"interlis_oid", "7"}, {"NAM", "Hof"}}),
           feature("T_FL_Geometrie", square, {{"FL", "7"}})}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(e2e::translationLosses(source, c.destination).size(), c.losses);
    }
}

// A geometry the destination cannot hold may be lost when the run said so: exactly as many features of
// the type as it counted, each arriving with all its values.
TEST(DatasetComparisonTest, AnnouncedGeometryLossesAreAcceptedExactly)
{
    // Of the three lines only the one that names a type and speaks of lost geometry counts. The
    // total names no type, and lost values are another matter; taking in either would excuse
    // losses the run did not announce.
    const e2e::AnnouncedLosses announced =
        e2e::announcedGeometryLosses({"|STATS |Features that lost their geometry: 1",
                                      "|STATS |Features of type `WELLS' that lost their geometry: 1",
                                      "|STATS |Features of type `ROADS' that lost values: 4"});
    EXPECT_EQ(announced, (e2e::AnnouncedLosses{{"WELLS", 1}}));

    const Dataset source{"SRC",
                         {feature("ROADS", {{{0, 0}, {10, 0}}}, {{"NAME", "Au"}}),
                          feature("WELLS", {{{5, 5}}}, {{"DEPTH", "40"}})}};
    const DatasetFeature road = source.features[0];
    struct Case {
        const char* name;
        // An announcement has to fit in type and number. With WELLS 2 both source geometries are
        // taken as given up and none is expected, yet the road still has one, so announcing too
        // much is a loss itself.
        e2e::AnnouncedLosses announced;
        std::vector<DatasetFeature> destination;
        size_t losses;
    } cases[] = {
        {"announced and arrived with its values",
         announced,
         {road, feature("WELLS", {}, {{"DEPTH", "40"}})},
         0},
        {"not announced", {}, {road, feature("WELLS", {}, {{"DEPTH", "40"}})}, 3},
        {"announced, but a value lost too", announced, {road, feature("WELLS", {}, {{"DEPTH", "4"}})}, 2},
        {"announced for another type", {{"ROADS", 1}}, {road, feature("WELLS", {}, {{"DEPTH", "40"}})}, 2},
        {"more announced than lost", {{"WELLS", 2}}, {road, feature("WELLS", {}, {{"DEPTH", "40"}})}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(e2e::translationLosses(source, {"DST", c.destination}, c.announced).size(), c.losses)
            << testing::PrintToString(e2e::translationLosses(source, {"DST", c.destination}, c.announced));
    }
}

// What a run said is read from its WARN and STATS lines: heights and rounding only where it both named
// and counted them.
TEST(DatasetComparisonTest, TheRunsReportIsReadFromItsLines)
{
    // Rounding has a WARN line but no STATS line among these, while heights and replaced
    // characters have both. Nothing here speaks of numbers outside their range.
    const e2e::RunReport report = e2e::runReport({
        "|WARN  |A feature of type `P' lost the heights of 3 vertices: SICAD is two-dimensional",
        "|STATS |Features that lost heights: 1",
        "|WARN  |A value of Tiefe was rounded to the model's 1 decimal",
        "|STATS |Features of type `T' that had texts cut: 2",
        "|STATS |Features of type `W' that lost their geometry: 1",
        "|WARN  |INTERLIS writer: the text `\xE2\x82\xAC' of A11 (feature type PK) holds U+20AC, which a transfer file "
        "cannot hold; it is written as `?'",
        "|STATS |Writer warnings about features of type `PK' (INTERLIS writer: the text \u2026 of \u2026 holds "
        "\u2026, which a transfer file cannot hold; it is written as `?'): 1",
        "|STATS |Writer warnings about features of type `Linien_Kante' (A feature is written without its geometry: "
        "the column \u2026 of the table \u2026 cannot take it (\u2026)): 2",
    });
    EXPECT_TRUE(report.replacedCharacters);
    EXPECT_FALSE(report.outOfRange);
    EXPECT_TRUE(report.heights);
    EXPECT_FALSE(report.rounding) << "named, not counted";
    EXPECT_EQ(report.cuts, (std::map<std::string, int>{{"T", 2}}));
    // Two kinds of line feed this map: W comes from the count of lost geometries by type,
    // Linien_Kante from the count of writer warnings about features written without their
    // geometry.
    EXPECT_EQ(report.geometry, (e2e::AnnouncedLosses{{"W", 1}, {"Linien_Kante", 2}}));
}

DatasetFeature withHeights(const std::string& type, std::vector<Coordinate> line,
                           std::vector<std::pair<std::string, std::string>> attributes = {})
{
    // The third number of a coordinate gives the height but does not mark it as present, so the
    // flag is set on each vertex.
    for (Coordinate& c : line)
        c.hasZ = true;
    return feature(type, {line}, std::move(attributes));
}

// What a format keeps beyond vertices and values: one object stays one feature (an INTERLIS line's
// parts are one object), heights, a SICAD element's level; and what the run says must be so.
TEST(DatasetComparisonTest, ObjectsHeightsLevelsAndTheRunsWordAreJudged)
{
    // The parts built with this share type and identifier, and each starts where the one before
    // ended, which is what makes the three one object. The default radius 0 stands for a straight
    // part.
    const auto part = [](std::vector<Coordinate> line, const char* radius = "0") {
        return feature("L", {std::move(line)}, {{"interlis_oid", "7"}, {"radius", radius}, {"Name", "Weg"}});
    };
    const Dataset parts{"INTERLIS",
                        {part({{0, 0}, {10, 0}}), part({{10, 0}, {10, 10}}, "5"), part({{10, 10}, {20, 10}})}};
    const DatasetFeature joined = feature("LY", {{{0, 0}, {10, 0}, {10, 10}, {20, 10}}}, {{"Name", "Weg"}});
    const Dataset heights{"TERROVA", {withHeights("P", {{1, 2, 430.5}})}};
    e2e::RunReport heightsTold;
    heightsTold.heights = true;
    DatasetFeature member = feature("PK", {{{1, 1}}}, {{"STU", "2"}, {"PNR", "71"}});
    DatasetFeature toplevel = member;
    // attributes[0] is STU because it comes first in member, so the order there matters. The
    // levels 2 and 1 are all that differs between the two features.
    toplevel.attributes[0].second = "1";
    const Dataset text{"SICAD", {feature("TX", {{{1, 1}}}, {{"NAM", "Kirchweg"}})}};
    e2e::RunReport cutTold;
    // The count does not excuse a cut value; it only has to be true. With the text unchanged the
    // false claim is the loss, and with Kirch for Kirchweg there is still one loss although the
    // cut was counted, so both cases expect 1.
    cutTold.cuts = {{"TX", 1}};
    // Rounded to one decimal, -2.75 gives -2.8, which a named rounding excuses. -2.7 is just as
    // near but is not accepted even then.
    const Dataset fine{"INTERLIS", {feature("S", {{{1, 1}}}, {{"Tiefe", "-2.75"}})}};
    e2e::RunReport roundingTold;
    roundingTold.rounding = true;
    // The euro sign takes three bytes in UTF-8 and arrives as a single question mark, while the
    // two bytes of each umlaut stay. The two texts therefore differ in length, and a comparison
    // byte by byte would lose step after the sign.
    const Dataset euro{"SICAD", {feature("TX", {{{1, 1}}}, {{"TXT", "15 \xE2\x82\xAC f\xC3\xBCr M\xC3\xBCller"}})}};
    const Dataset asked{"INTERLIS", {feature("TX", {{{1, 1}}}, {{"TXT", "15 ? f\xC3\xBCr M\xC3\xBCller"}})}};
    const Dataset huge{"TERROVA", {feature("P", {{{1, 1}}}, {{"FAKTOR", "1e+300"}, {"KLEIN", "5000000000"}})}};
    const Dataset undefinedValues{"INTERLIS", {feature("P", {{{1, 1}}})}};
    e2e::RunReport writerTold;
    writerTold.replacedCharacters = writerTold.outOfRange = true;
    // Two features with identifier 7 are one object only if they meet: (15, 0) and (-500, -500) do
    // not, so those stay two. The level cases differ in the destination's format: 2 turned into 1
    // is a loss into SICAD but not into TERROVA.
    expectLosses({
        {"a character written as ? without a word", euro, asked, {}, 1},
        {"a character written as ?, named and counted", euro, asked, writerTold, 0},
        {"numbers beyond the range left out without a word", huge, undefinedValues, {}, 2},
        {"numbers beyond the range left out, named and counted", huge, undefinedValues, writerTold, 0},
        {"a line's parts arrive as one feature", parts, {"SICAD", {joined}}, {}, 0},
        {"a line's parts arrive as features of their own",
         parts,
         {"SICAD", {feature("LY", {{{0, 0}, {10, 0}}}), feature("LY", {{{10, 0}, {10, 10}}}),
                    feature("LY", {{{10, 10}, {20, 10}}}, {{"Name", "Weg"}})}},
         {},
         4},
        {"parts into INTERLIS are parts again", parts, parts, {}, 0},
        {"two objects of one identifier stay two",
         {"INTERLIS", {part({{0, 0}, {15, 0}}), feature("L", {{{-500, -500}, {-495, -500}}}, {{"interlis_oid", "7"}, {"Name", "Nord"}})}},
         {"SICAD", {feature("LY", {{{0, 0}, {15, 0}}}, {{"Name", "Weg"}}), feature("LY", {{{-500, -500}, {-495, -500}}}, {{"Name", "Nord"}})}},
         {},
         0},
        {"a straight part's radius 0 arrives as a value",
         parts,
         {"SICAD", {feature("LY", joined.parts, {{"Name", "Weg"}, {"radius", "0"}})}},
         {},
         1},
        {"a height kept", heights, {"INTERLIS", {withHeights("P", {{1, 2, 430.5}})}}, {}, 0},
        {"a height dropped", heights, {"SICAD", {feature("P", {{{1, 2}}})}}, {}, 1},
        {"a height dropped, named and counted", heights, {"SICAD", {feature("P", {{{1, 2}}})}}, heightsTold, 0},
        {"a member stays a member", {"SICAD", {member}}, {"SICAD", {member}}, {}, 0},
        {"a member lost its level", {"SICAD", {member}}, {"SICAD", {toplevel}}, {}, 1},
        {"a level into another format", {"SICAD", {member}}, {"TERROVA", {toplevel}}, {}, 0},
        {"a cut counted where none was", text, text, cutTold, 1},
        {"a cut counted where one was",
         text,
         {"SICAD", {feature("TX", {{{1, 1}}}, {{"NAM", "Kirch"}})}},
         cutTold,
         1},
        {"a value rounded without a word", fine, {"TERROVA", {feature("S", {{{1, 1}}}, {{"TIEFE", "-2.8"}})}}, {}, 1},
        {"a value rounded, named and counted",
         fine,
         {"TERROVA", {feature("S", {{{1, 1}}}, {{"TIEFE", "-2.8"}})}},
         roundingTold,
         0},
        {"a value changed, rounding named", fine, {"TERROVA", {feature("S", {{{1, 1}}}, {{"TIEFE", "-2.7"}})}},
         roundingTold, 1},
    });
}

// An arc stroked into count + 1 vertices.
std::vector<Coordinate> stroked(Coordinate centre, double radius, double start, double sweep, int count)
{
    // count is the number of segments and must be at least 1, as the angle is divided by it. The
    // product with the double sweep comes first, so no integer division cuts the steps. For sweep
    // 90 and count 60 the angles go 0, 1.5, 3 and so on up to 90; a negative sweep runs clockwise.
    std::vector<Coordinate> line;
    for (int i = 0; i <= count; ++i) {
        const double angle = (start + sweep * i / count) * 3.14159265358979323846 / 180;
        line.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return line;
}

// A SICAD arc's radius R and sweep W are kept by a destination whose geometry is that arc, stroked or
// not; never by one whose line only comes near it, and never under a name that is no arc role of the
// source's format.
TEST(DatasetComparisonTest, ArcValuesAreKeptByTheArcTheDestinationDraws)
{
    DatasetFeature arc = feature("BO", {{{0, 0}}}, {{"R", "10.0"}, {"W", "90.000000"}, {"SICAD_STA", "0"}});
    arc.arc = ArcGeometry{{0, 0}, 10, 0, 90};
    // Stroked within a millimetre (segments of 1.5 degrees), as a destination that holds no arcs keeps it.
    std::vector<Coordinate> reversed = stroked({0, 0}, 10, 0, 90, 60);
    // The same vertices from (0, 10) to (10, 0), that is start 90 and sweep -90: the direction of
    // drawing must not cost R or W.
    std::reverse(reversed.begin(), reversed.end());
    // Through both ends and within half a metre of the middle, but of radius 11.05: neither its vertices
    // nor the values are the arc's.
    const std::vector<Coordinate> flatter =
        stroked({-1, -1}, std::hypot(11, 1), std::atan2(1, 11) * 180 / M_PI,
                90 - 2 * std::atan2(1, 11) * 180 / M_PI, 60);
    DatasetFeature keptArc = feature("BO", {{{0, 0}}});
    // The centre is 0.0003 off and the radius 0.0002, both below kVertexTolerance, so this still
    // counts as the same arc.
    keptArc.arc = ArcGeometry{{0.0003, 0}, 10.0002, 0, 90};
    const std::string radiusLost = "source #1 `BO': value `10.0' of R is missing from destination #1 `BO'";
    const std::string sweepLost =
        "source #1 `BO': value `90.000000' of W is missing from destination #1 `BO'";
    struct Case {
        const char* name;
        // The source's format decides which attribute names are arc roles. The identical arc
        // labelled TERROVA loses R and W, since neither is a role there and no destination
        // attribute holds them.
        const char* format;
        DatasetFeature destination;
        std::vector<std::string> losses;
        // Set for the stroke of 3 segments, whose chords of 30 degrees stray up to 10 x (1 - cos
        // 15) = 0.34 from the arc; its vertices still lie on the circle, so R and W survive. Set
        // also for the flatter arc, about 0.37 off in the middle. With 60 segments the gap stays
        // below 0.001.
        bool verticesOff = false; // the destination strays from the true arc
    } cases[] = {
        {"stroked", "SICAD", feature("BO", {stroked({0, 0}, 10, 0, 90, 60)}), {}},
        {"stroked from its end", "SICAD", feature("BO", {reversed}), {}},
        {"kept as an arc", "SICAD", keptArc, {}},
        {"stroked within half a metre", "SICAD", feature("BO", {stroked({0, 0}, 10, 0, 90, 3)}), {}, true},
        {"a flatter arc through its ends", "SICAD", feature("BO", {flatter}), {radiusLost, sweepLost}, true},
        {"R and W no arc values of the format",
         "TERROVA",
         feature("BO", {stroked({0, 0}, 10, 0, 90, 60)}),
         {radiusLost, sweepLost}},
        {"an attribute R of another value",
         "SICAD",
         feature("BO", {stroked({0, 0}, 10, 0, 90, 60)}, {{"R", "12"}}),
         {radiusLost + ", whose R holds `12'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> losses = e2e::translationLosses({c.format, {arc}}, {"DST", {c.destination}});
        // Moves the lines about vertices to the front and keeps the order within both groups, so
        // the value losses from off onward can be compared as an exact list.
        const auto off = std::stable_partition(losses.begin(), losses.end(), [](const std::string& loss) {
            return loss.find("vertex") != std::string::npos || loss.find("vertices") != std::string::npos;
        });
        EXPECT_EQ(off != losses.begin(), c.verticesOff);
        EXPECT_EQ(std::vector<std::string>(off, losses.end()), c.losses);
    }
    // Read with its arcs stroked, the source's own line is the arc its values must make.
    const DatasetFeature line = feature("BO", {stroked({0, 0}, 10, 0, 90, 6)});
    // No arc is set on this copy, so R and W can only be checked against the circle its vertices
    // make, one every 15 degrees at radius 10.
    DatasetFeature strokedSource = line;
    strokedSource.attributes = {{"R", "10.0"}, {"W", "90.000000"}};
    EXPECT_EQ(e2e::translationLosses({"SICAD", {strokedSource}}, {"DST", {line}}),
              std::vector<std::string>{});
    // R now says 11 while the line is drawn with radius 10. Source and destination share the same
    // geometry and R is still lost, because a drawn arc does not keep a value that contradicts it.
    // W fits and is not reported.
    strokedSource.attributes = {{"R", "11.0"}, {"W", "90.000000"}};
    EXPECT_EQ(
        e2e::translationLosses({"SICAD", {strokedSource}}, {"DST", {line}}),
        std::vector<std::string>{"source #1 `BO': value `11.0' of R is missing from destination #1 `BO'"});
}

} // namespace
