#include "Losses.h"
#include "MessageCatalogue.h"

#include "WordLinesOf.h"
#include "tvvkxString.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

namespace vkxengine {
namespace {

EngineFeature feature(const char* type, int geometry, std::vector<std::pair<const char*, const char*>> values)
{
    EngineFeature f;
    f.setFeatureType(type);
    f.setGeometryType(geometry);
    if (geometry != VKX_GEOM_UNDEFINED) {
        f.addCoordinate(1, 2, 0);
        f.addCoordinate(3, 4, 0);
    }
    for (const auto& [name, value] : values)
        f.setAttribute(name, value);
    return f;
}

struct Told {
    std::vector<std::string> lines;
    LossAccount::Report report()
    {
        return [this](int level, const std::string& text) {
            EXPECT_EQ(level, VKX_LOG_WARN);
            lines.push_back(text);
        };
    }
};

TEST(LossesTest, GeometryThatDoesNotFitIsTakenAndTold)
{
    Told told;
    LossAccount losses(
        DestinationSchema("TERROVA", "TERROVA",
                          wordLinesOf({"TERROVA_DEF WELLS TV_GEOMETRY TV_POINT NAME CHAR(5)"})),
        told.report());
    EngineFeature line = feature("Wells", VKX_GEOM_LINE, {{"NAME", "a"}});
    losses.check(line);
    EXPECT_EQ(line.getGeometryType(), VKX_GEOM_UNDEFINED);
    EXPECT_EQ(line.numCoords(), 0);
    ASSERT_EQ(told.lines.size(), 1u);
    EXPECT_EQ(told.lines[0],
              "A feature of type `Wells' lost its line geometry: the destination type holds point "
              "geometry only");
    EngineFeature point = feature("WELLS", VKX_GEOM_POINT, {{"NAME", "b"}});
    point.resetCoords();
    point.addCoordinate(1, 1, 0);
    losses.check(point);
    EXPECT_EQ(point.numCoords(), 1) << "a point fits";
    EXPECT_EQ(losses.featuresLosingGeometry(), 1);
}

TEST(LossesTest, ValuesWithoutAPlaceAndTextsTooLongAreCountedAndToldAFewTimes)
{
    Told told;
    LossAccount losses(
        DestinationSchema("INTERLIS", "IL",
                          wordLinesOf({"IL_DEF Roads interlis_type interlis_polyline Name char(4)"})),
        told.report());
    for (int i = 0; i < 5; ++i) {
        EngineFeature f =
            feature("Roads", VKX_GEOM_LINE,
                    {{"Name", "Hauptstrasse"}, {"Extra", "x"}, {"radius", "0"}, {"vkx_type", "p"}});
        losses.check(f);
        EXPECT_EQ(f.attributeCount(), 4) << "the writer still gets every value";
    }
    // Two kinds of loss, each told three times, the third saying that the rest are only counted.
    ASSERT_EQ(told.lines.size(), 6u);
    EXPECT_EQ(told.lines[0],
              "A feature of type `Roads' lost the values of Extra: the destination type has no "
              "attribute for them");
    EXPECT_EQ(told.lines[1], "A feature of type `Roads' had texts cut to the destination's length: Name (12 "
                             "characters, 4 kept)");
    EXPECT_NE(told.lines[5].find("only counted"), std::string::npos);
    EXPECT_EQ(losses.featuresLosingValues(), 5);
    const auto summary = losses.summary();
    EXPECT_EQ(summary, (std::vector<std::string>{"Features that lost values: 5", "Features with texts cut: 5",
                                                 "Features of type `Roads' that lost values: 5",
                                                 "Features of type `Roads' that had texts cut: 5"}));
}

// Features of one type come with other names, in other orders and counts, one feature object filled
// again and again as a reader does: each is judged by the names it holds.
TEST(LossesTest, EachFeatureIsJudgedByItsOwnNamesWhateverCameBefore)
{
    Told told;
    LossAccount losses(
        DestinationSchema("INTERLIS", "IL",
                          wordLinesOf({"IL_DEF Roads interlis_type interlis_polyline Name char(4) Kind integer"})),
        told.report());
    struct Case {
        std::vector<std::pair<const char*, const char*>> values;
        std::vector<std::string> lost; // how the lines told begin
    };
    const std::string noPlace = "A feature of type `Roads' lost the values of ";
    const std::string cut = "A feature of type `Roads' had texts cut to the destination's length: ";
    const Case cases[] = {
        {{{"Name", "Ost"}, {"Kind", "1"}}, {}},
        {{{"Kind", "1"}, {"Name", "Ost"}}, {}},
        {{{"Kind", "1"}, {"Extra", "x"}}, {noPlace + "Extra: the destination type has no attribute for them"}},
        {{{"Name", "Ost"}, {"Kind", "1"}}, {}},
        {{{"Name", "Nordring"}, {"Kind", "1"}}, {cut + "Name (8 characters, 4 kept)"}},
        {{{"Name", "Ost"}}, {}},
        {{{"Extra", "x"}, {"Name", "Westweg"}, {"More", "y"}},
         {noPlace + "Extra, More: the destination type has no attribute for them", cut + "Name (7 characters, 4 kept)"}},
        {{{"Name", "Ost"}, {"Kind", "1"}}, {}},
        {{{"Kind", "1"}, {"Name", "Ost"}}, {}},
        {{{"Kind", "1"}, {"Extra", "x"}}, {noPlace + "Extra: the destination type has no attribute for them"}},
    };
    EngineFeature f;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        f.reset();
        f.setFeatureType("Roads");
        for (const auto& [name, value] : cases[i].values)
            f.setAttribute(name, value);
        told.lines.clear();
        losses.check(f);
        ASSERT_EQ(told.lines.size(), cases[i].lost.size());
        for (size_t k = 0; k < told.lines.size(); ++k)
            EXPECT_TRUE(told.lines[k].starts_with(cases[i].lost[k])) << told.lines[k];
    }
}

// The Terrova writer cuts a text to its column's width in bytes; the blanks that pad a fixed-length
// text are no data and cut without loss.
TEST(LossesTest, TerrovaTextsAreMeasuredInBytes)
{
    Told told;
    LossAccount losses(
        DestinationSchema("TERROVA", "TV", wordLinesOf({"TV_DEF NAMES TV_GEOMETRY TV_NONE NAME CHAR(5)"})),
        told.report());
    for (const char* name : {"Z\xc3\xbcrc", "Z\xc3\xbcrc  ", "Z\xc3\xbcrich"}) {
        EngineFeature f = feature("names", VKX_GEOM_UNDEFINED, {{"NAME", name}});
        losses.check(f);
    }
    ASSERT_EQ(told.lines.size(), 1u);
    EXPECT_EQ(told.lines[0],
              "A feature of type `names' had texts cut to the destination's length: NAME (7 bytes, 5 kept)");
}

// A second axis equal to the radius and a rotation of 0 say nothing a circular arc does not; an
// ellipse's own are values that a destination point without them loses.
TEST(LossesTest, ASecondAxisAndRotationAreLostOnlyWhereTheySayMoreThanACircle)
{
    Told told;
    LossAccount losses(DestinationSchema("SICAD", "SICAD",
                                         wordLinesOf({"SICAD_DEF BO01 sicad_etyp sicad_BO sicad_R float",
                                                      "SICAD_DEF PK01 sicad_etyp sicad_PK sicad_X float"})),
                       told.report());
    struct Case {
        const char* type;
        std::vector<std::pair<const char*, const char*>> values;
        std::string lost; // "" when nothing is
    };
    const Case cases[] = {
        // the radius renamed for the writer, as a generated mapping file does
        {"BO01", {{"sicad_R", "5"}, {"tv_sec_axis", "5"}, {"tv_rotation", "0"}}, ""},
        {"PK01", {{"tv_prim_axis", "5"}, {"tv_sec_axis", "5"}, {"tv_rotation", "0"}}, "tv_prim_axis"},
        {"PK01", {{"tv_sec_axis", "2"}, {"tv_rotation", "30"}}, "tv_sec_axis, tv_rotation"},
        {"BO01", {{"sicad_R", "5"}, {"tv_sec_axis", "3"}}, "tv_sec_axis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lost);
        told.lines.clear();
        EngineFeature f = feature(c.type, VKX_GEOM_UNDEFINED, c.values);
        losses.check(f);
        if (c.lost.empty()) {
            EXPECT_TRUE(told.lines.empty()) << told.lines.front();
        } else {
            ASSERT_EQ(told.lines.size(), 1u);
            EXPECT_NE(told.lines[0].find("lost the values of " + c.lost + ":"), std::string::npos)
                << told.lines[0];
        }
    }
}

// An INTERLIS object's identifier is the writer's own only in INTERLIS; elsewhere it is a value.
TEST(LossesTest, AnIdentifierWithoutAPlaceIsLostOutsideInterlis)
{
    Told told;
    LossAccount sicad(
        DestinationSchema("SICAD", "SICAD", wordLinesOf({"SICAD_DEF PK01 sicad_etyp sicad_PK"})),
        told.report());
    EngineFeature point =
        feature("PK01", VKX_GEOM_UNDEFINED, {{"interlis_oid", "7"}, {"interlis_type", "p"}});
    sicad.check(point);
    ASSERT_EQ(told.lines.size(), 1u);
    EXPECT_NE(told.lines[0].find("lost the values of interlis_oid:"), std::string::npos) << told.lines[0];
    LossAccount interlis(
        DestinationSchema("INTERLIS", "IL", wordLinesOf({"IL_DEF T_P interlis_type interlis_point"})),
        told.report());
    EngineFeature same = feature("T_P", VKX_GEOM_UNDEFINED, {{"interlis_oid", "7"}});
    interlis.check(same);
    EXPECT_EQ(told.lines.size(), 1u);
}

// STU and ENUM are the header fields of a SICAD element (it carries ETYP), which every writer gives
// anew; another feature's attributes of those names are values, lost where they have no place.
TEST(LossesTest, ValuesNamedLikeSicadHeaderFieldsAreLostOutsideASicadElement)
{
    Told told;
    LossAccount sicad(DestinationSchema("SICAD", "SICAD", wordLinesOf({"SICAD_DEF PK01 sicad_etyp sicad_PK"})),
                      told.report());
    EngineFeature point = feature("PK01", VKX_GEOM_UNDEFINED, {{"STU", "3"}, {"ENUM", "4"}});
    sicad.check(point);
    ASSERT_EQ(told.lines.size(), 1u);
    EXPECT_NE(told.lines[0].find("lost the values of STU, ENUM:"), std::string::npos) << told.lines[0];
}

TEST(LossesTest, SicadNamesAreFoundBehindTheWritersPrefixAndGenericLosesNothing)
{
    Told told;
    LossAccount sicad(
        DestinationSchema("SICAD", "SICAD",
                          wordLinesOf({"SICAD_DEF TX01 sicad_etyp sicad_TX sicad_TXT char(254)"})),
        told.report());
    EngineFeature text = feature("TX01", VKX_GEOM_UNDEFINED,
                                 {{"TXT", "Dorfstrasse"}, {"ETYP", "TX01"}, {"STU", "1"}, {"ENUM", "7"}});
    sicad.check(text);
    LossAccount generic(
        DestinationSchema("GENERIC", "T", wordLinesOf({"T_DEF a vkx_geometry testfmt_point"})),
        told.report());
    EngineFeature anything = feature("a", VKX_GEOM_LINE, {{"x", "1"}});
    generic.check(anything);
    EXPECT_TRUE(told.lines.empty());
    EXPECT_TRUE(sicad.summary().empty());
}

} // namespace
} // namespace vkxengine

namespace vkxengine {
namespace {

// A writer that names a loss or a refusal feature by feature is heard three times per type and message;
// the rest is counted for the statistics, whose lines say in words what they count (the message's text
// without its values; a free text, all value, by its whole text). Its other messages, and those outside
// a write, pass.
TEST(LossesTest, AWritersWarningsAboutFeaturesAreToldAFewTimesPerTypeAndCounted)
{
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    ASSERT_NE(out, nullptr);
    MessageCatalogue catalogue;
    catalogue.add(709407, "element %0 of type %1 cannot hold %2, which was left out");
    catalogue.add(709408, "%0");
    catalogue.add(709500, "The feature %0 is refused: %1");
    std::vector<std::string> summary;
    long problems = 0;
    std::string reason;
    {
        EngineLogFile log(&catalogue, out);
        WriterWarnings warnings(log);
        tvvkxStringArray params;
        params.append("7");
        params.append("L");
        params.append("a line");
        warnings.logMessage(709000, params, VKX_LOG_WARN); // before any feature
        for (int i = 0; i < 5; ++i) {
            warnings.writing("LINIEN");
            warnings.logMessage(709407, params, VKX_LOG_WARN);
            warnings.logMessage(709406, params, VKX_LOG_INFORM);
            warnings.logMessage(709500, params, VKX_LOG_FATAL);
            reason = warnings.reason();
            warnings.writing({});
        }
        warnings.writing("STRASSEN");
        warnings.logMessage(709407, params, VKX_LOG_WARN);
        tvvkxStringArray freeText;
        freeText.append("no heights");
        warnings.logMessage(709408, freeText, VKX_LOG_WARN);
        summary = warnings.summary();
        problems = warnings.problems();
    }
    std::fclose(out);
    const std::string text(buffer, size);
    std::free(buffer);
    const auto count = [&](const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    };
    // three of LINIEN, one of STRASSEN
    EXPECT_EQ(count("|WARN  |element 7 of type L cannot hold a line, which was left out"), 4u) << text;
    EXPECT_EQ(count("|WARN  |element 7 of type L cannot hold a line, which was left out (further ones about "
                    "type `LINIEN' are only counted)\n"),
              1u)
        << text;
    EXPECT_EQ(count("|FATAL |The feature 7 is refused: L"), 3u) << text;
    EXPECT_EQ(problems, 5) << "every refusal counts, shown or not";
    EXPECT_EQ(reason, "The feature 7 is refused: L") << "the reason of a refusal that was not shown";
    EXPECT_EQ(count("|INFORM|Message 709406"), 5u);
    EXPECT_EQ(count("|WARN  |Message 709000: 7, L, a line\n"), 1u);
    EXPECT_EQ(summary,
              (std::vector<std::string>{
                  "Writer warnings about features of type `LINIEN' (element \u2026 of type \u2026 cannot hold "
                  "\u2026, which was left out): 5",
                  "Writer refusals about features of type `LINIEN' (The feature \u2026 is refused: \u2026): 5",
                  "Writer warnings about features of type `STRASSEN' (element \u2026 of type \u2026 cannot hold "
                  "\u2026, which was left out): 1",
                  "Writer warnings about features of type `STRASSEN' (no heights): 1"}));
}

} // namespace
} // namespace vkxengine
