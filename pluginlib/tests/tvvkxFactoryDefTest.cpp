/*
 * Checks how a factory definition turns lists of feature types and keyword values into one text
 * line of clauses separated by "|||". build selects the kind and its clauses, compose fills them
 * with the values and returns the line, and submit stores such a line as a numbered attribute of a
 * feature. Build has to come first, since the number and wording of the clauses depend on the
 * kind. The cases concentrate on values that are skipped, empty or more numerous than the clauses.
 */
#include "tvvkxFactoryDef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleLog.h"
#include "MemoryFeature.h"

namespace {

using Values = std::vector<tvtString>;

std::string line(int kind, Values inputs, Values keywords, Values outputs)
{
    tvvkxFactoryDef def;
    // The first argument decides the prefix: 0 gives "interlis_" and 1 an empty one.
    def.build(0, kind);
    return def.compose(inputs, keywords, outputs).c_str();
}

std::string factoryAttribute(const MemoryFeature& feature, const char* name)
{
    // std::get throws if the attribute holds another type, so a value that is not a string fails
    // the test.
    return std::get<std::string>(feature.attribute(name));
}

TEST(tvvkxFactoryDefTest, PolygonFactoryKeepsTheSeparatorBeforeASkippedLastOutput)
{
    // "none" leaves a clause out, while an empty keyword value writes the keyword alone, here
    // VERTEX_NODED. P is not the last output passed, so its separator is written before the "none"
    // behind it is skipped, and it stays at the end of the line.
    EXPECT_EQ(line(20, {"A_SURF"}, {"first", "none", ""}, {"P", "none"}),
              "PolygonFactory|||INPUT FEATURE_TYPE A_SURF|||GROUP_BY first|||VERTEX_NODED|||"
              "OUTPUT POLYGON FEATURE_TYPE P|||");
}

// The lines form a chain: T_A_POLY leaves the first factory and enters the second, and T_PIP
// leaves the second and enters the third.
TEST(tvvkxFactoryDefTest, AreaDefinitionsOfTheTransferReader)
{
    // The three definitions a transfer reader attaches for an area whose line table is T_A.
    EXPECT_EQ(line(20, {"T_A"}, {"none", "", "none"},
                   {"T_A_POLY interlis_type interlis_region", "T_A_POLY_ERROR interlis_type interlis_polyline"}),
              "PolygonFactory|||INPUT FEATURE_TYPE T_A|||END_NODED|||"
              "OUTPUT POLYGON FEATURE_TYPE T_A_POLY interlis_type interlis_region|||"
              "OUTPUT LINE FEATURE_TYPE T_A_POLY_ERROR interlis_type interlis_polyline");
    // This kind has one input clause, so it is repeated for T_RAW. T_DONUT is named for two
    // outputs, which brings donuts and plain polygons together under one feature type.
    EXPECT_EQ(line(11, {"T_A_POLY", "T_RAW"}, {"none", "none"},
                   {"T_DONUT", "none", "T_PIP", "T_POINT_ERROR", "T_DONUT"}),
              "DonutFactory|||INPUT FEATURE_TYPE T_A_POLY|||INPUT FEATURE_TYPE T_RAW|||"
              "OUTPUT DONUT FEATURE_TYPE T_DONUT|||OUTPUT PIP FEATURE_TYPE T_PIP|||"
              "OUTPUT POINT FEATURE_TYPE T_POINT_ERROR|||OUTPUT POLYGON FEATURE_TYPE T_DONUT");
    // A skipped first output leaves no separator behind; T is the last one and takes none either.
    EXPECT_EQ(line(18, {"T_PIP"}, {}, {"none", "T"}),
              "PIPComponentsFactory|||INPUT FEATURE_TYPE T_PIP|||OUTPUT POLYGON FEATURE_TYPE T");
}

TEST(tvvkxFactoryDefTest, EveryKindHasItsHeadAndClauseCounts)
{
    struct Kind {
        const char* head;
        // Outputs come before keywords in this table, whereas compose takes the keywords before
        // the outputs.
        std::size_t inputs, outputs, keywords;
    };
    // A row's place is its kind number, so 11 is the donut and 20 the polygon factory; a new row
    // in the middle would renumber those behind it.
    const Kind kinds[tvvkxFactoryDef::kindCount] = {
        {"AggregateFactory|||", 1, 2, 2},       {"ArcFactory|||", 1, 1, 3},
        {"BoundingBoxFactory|||", 1, 2, 1},     {"ChoppingFactory|||", 1, 2, 2},
        {"ClippingFactory|||", 2, 6, 0},        {"CloseFactory|||", 3, 5, 3},
        {"CommonSegmentFactory|||", 2, 3, 1},   {"ConnectionFactory|||", 1, 4, 7},
        {"ConvexHullFactory|||", 1, 2, 3},      {"CreationFactory|||", 2, 1, 1},
        {"DeaggregateFactory|||", 1, 5, 1},     {"DonutFactory|||", 1, 5, 2},
        {"DonutHoleFactory|||", 1, 2, 0},       {"ElementFactory|||", 1, 2, 3},
        {"IntersectionFactory|||", 1, 2, 2},    {"ListFactory|||", 1, 2, 2},
        {"MatchingFactory|||", 1, 2, 6},        {"OverlayFactory|||", 3, 3, 2},
        {"PIPComponentsFactory|||", 1, 2, 0},   {"PolygonDissolveFactory|||", 1, 3, 2},
        {"PolygonFactory|||", 1, 2, 3},         {"ReferenceFactory|||", 2, 7, 4},
        {"ReportFactory|||", 0, 0, 0},          {"SamplingFactory|||", 1, 0, 1},
        {"SDEQueryFactory|||", 1, 2, 14},       {"SDE30QueryFactory|||", 1, 2, 13},
        {"SortFactory|||", 1, 1, 3},            {"TeeFactory|||", 1, 1, 0},
        {"TestFactory|||", 1, 2, 1},
    };
    // One definition serves all kinds, so build must discard the clauses of the kind before: the
    // report factory has none and follows the reference factory with 13.
    tvvkxFactoryDef def;
    for (int kind = 0; kind < tvvkxFactoryDef::kindCount; ++kind) {
        SCOPED_TRACE(kind);
        def.build(1, kind);
        EXPECT_STREQ(def.head().c_str(), kinds[kind].head);
        EXPECT_EQ(def.inputs().size(), kinds[kind].inputs);
        EXPECT_EQ(def.outputs().size(), kinds[kind].outputs);
        EXPECT_EQ(def.keywords().size(), kinds[kind].keywords);
        EXPECT_STREQ(def.prefix().c_str(), "");
    }
    // 29 is one past the last kind. It leaves no head and no clauses, but the prefix is still set.
    def.build(0, 29);
    EXPECT_STREQ(def.head().c_str(), "");
    EXPECT_TRUE(def.inputs().empty() && def.outputs().empty() && def.keywords().empty());
    EXPECT_STREQ(def.prefix().c_str(), "interlis_");
    def.build(0, -1);
    EXPECT_STREQ(def.head().c_str(), "");
}

TEST(tvvkxFactoryDefTest, ReportFactoryIsItsHeadWhateverIsPassed)
{
    // Input values are dropped here too: without an input clause there is none to repeat.
    EXPECT_EQ(line(22, {"A"}, {"B"}, {"C"}), "ReportFactory|||");
}

// The sort factory has three keyword clauses: the first takes "name", the two empty values write
// their directions alone, and the fourth value is dropped.
TEST(tvvkxFactoryDefTest, KeywordAndOutputValuesBeyondTheClausesAreIgnored)
{
    // The sort factory has one output clause: the second value is as if never passed, so the first is
    // the last and takes no separator.
    EXPECT_EQ(line(26, {"A"}, {"name", "", "", "extra"}, {"S", "extra"}),
              "SortFactory|||INPUT FEATURE_TYPE A|||SORT_BY name|||SORT_DIRECTION ASCENDING|||"
              "SORT_DIRECTION DESCENDING|||OUTPUT SORTED FEATURE_TYPE S");
}

// A factory takes several feature types through its input clauses (the area's DonutFactory above gets the
// polygons and the centroids): none may go missing from its line.
TEST(tvvkxFactoryDefTest, InputValuesBeyondTheClausesRepeatTheLastClause)
{
    // Two clauses meet three values: C takes the clipper clause, A the clippee clause, and B
    // repeats the latter. Without outputs the line ends in the separator of its last input.
    EXPECT_EQ(line(4, {"C", "A", "B"}, {}, {}),
              "ClippingFactory|||INPUT CLIPPER FEATURE_TYPE C|||INPUT CLIPPEE FEATURE_TYPE A|||"
              "INPUT CLIPPEE FEATURE_TYPE B|||");
}

// Each input value is told in the engine's log; the engine's standard output is its tagged log, where
// the plug-in writes nothing itself.
TEST(tvvkxFactoryDefTest, EngineFeatureFormSetsDefinitionsZeroToThreeAndEmptiesTheValues)
{
    MemoryFeature feature;
    tvvkxFactoryDef def;
    def.build(0, 27);
    // The numbers -1 and 4 lie just outside the accepted range and must set no attribute.
    for (int n = -1; n <= 4; ++n) {
        // The lists are filled again in each round because submit empties them, even when it
        // refuses the number.
        Values inputs{"IN"}, keywords{}, outputs{"OUT"};
        ConsoleLog log;
        // Capturing starts before submit and is ended in each round, since only one capture of the
        // output can be active at a time.
        testing::internal::CaptureStdout();
        def.submit(&feature, inputs, keywords, outputs, n);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(log.lines, std::vector<ConsoleLog::Line>{ConsoleLog::told("writing input")});
        EXPECT_TRUE(inputs.empty() && keywords.empty() && outputs.empty());
    }
    EXPECT_EQ(def.feature(), &feature);
    // Four names in rising order show that the refused numbers left nothing behind.
    EXPECT_EQ(feature.order, (std::vector<std::string>{"vkx_factory{0}", "vkx_factory{1}", "vkx_factory{2}",
                                                        "vkx_factory{3}"}));
    EXPECT_EQ(factoryAttribute(feature, "vkx_factory{3}"),
              "TeeFactory|||INPUT FEATURE_TYPE IN|||OUTPUT FEATURE_TYPE OUT");
}

} // namespace
