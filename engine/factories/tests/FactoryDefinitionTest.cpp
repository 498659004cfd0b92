/*
 * Checks how a factory line becomes a FactoryDefinition and which lines are refused before a run.
 * The first test goes through factoryLineWords to parseFactoryLine and reads the fields of the
 * result. The second gives whole lines to lineNotCarriedOut, split into words and as raw text.
 * Both functions answer with a reason, and an empty string means that the line is accepted.
 */
#include "FactoryDefinition.h"

#include <gtest/gtest.h>

namespace vkxengine {
namespace {

TEST(FactoryDefinitionTest, ReadsTheDefinitionsAReaderHandsOver)
{
    // As a plug-in composes them, through generation's FACTORY_DEF words.
    const Words words = factoryLineWords(
        "PolygonFactory|||INPUT FEATURE_TYPE A_SURF|||GROUP_BY first|||VERTEX_NODED|||"
        "OUTPUT POLYGON FEATURE_TYPE A_POLY interlis_type interlis_region|||OUTPUT LINE FEATURE_TYPE A_ERR",
        "IL");
    // The scope passed as second argument lands right after FACTORY_DEF, and each "|||" is only a
    // break between words, so the clauses keep their order.
    EXPECT_EQ(words, (Words{"FACTORY_DEF", "IL", "PolygonFactory", "INPUT", "FEATURE_TYPE", "A_SURF", "GROUP_BY",
                            "first", "VERTEX_NODED", "OUTPUT", "POLYGON", "FEATURE_TYPE", "A_POLY", "interlis_type",
                            "interlis_region", "OUTPUT", "LINE", "FEATURE_TYPE", "A_ERR"}));
    FactoryDefinition d;
    // Asserted rather than expected, since the checks below mean nothing on a definition that
    // failed to parse.
    ASSERT_EQ(parseFactoryLine(words, d), "");
    EXPECT_EQ(d.scope, "IL");
    EXPECT_EQ(d.kind, "PolygonFactory");
    EXPECT_EQ(d.inputs, (std::vector<std::string>{"A_SURF"}));
    EXPECT_EQ(d.groupBy, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(d.hasFlag("VERTEX_NODED"));
    EXPECT_FALSE(d.hasFlag("END_NODED"));
    // A missing output is a null pointer, so this has to stop the test before the next lines
    // dereference it.
    ASSERT_NE(d.output("POLYGON"), nullptr);
    EXPECT_EQ(d.output("POLYGON")->type, "A_POLY");
    // The words after the output's type are read in pairs, name then value: interlis_type is set
    // to interlis_region.
    EXPECT_EQ(d.output("POLYGON")->settings, (std::vector<std::pair<std::string, std::string>>{
                                                  {"interlis_type", "interlis_region"}}));
    EXPECT_EQ(d.output("LINE")->type, "A_ERR");

    // Parsed into the same d on purpose: the inputs below must be the two new ones alone, with
    // A_SURF from the first line gone.
    ASSERT_EQ(parseFactoryLine(factoryLineWords("DonutFactory|||INPUT FEATURE_TYPE L_POLY|||INPUT FEATURE_TYPE Y_RAW|||"
                                                "OUTPUT PIP FEATURE_TYPE Y_PIP|||OUTPUT POINT FEATURE_TYPE Y_ERR",
                                                "*"),
                               d),
              "");
    EXPECT_EQ(d.inputs, (std::vector<std::string>{"L_POLY", "Y_RAW"}));
    EXPECT_EQ(d.output("DONUT"), nullptr) << "an output left out drops what goes there";
}

// The run must not succeed without what a line asks for: each of these is refused with its reason.
TEST(FactoryDefinitionTest, RefusesWhatItDoesNotCarryOut)
{
    struct Case {
        const char* line;
        // A fragment to be found anywhere in the reason, not the whole text. The TeeFactory line
        // stands twice with different fragments because its one reason must name both the factory
        // and the @Scale call.
        const char* reason;
    } cases[] = {
        {"FACTORY_DEF SICAD ClippingFactory  INPUT CLIPPER FEATURE_TYPE BOUNDARY INPUT CLIPPEE FEATURE_TYPE * "
         " OUTPUT NONPOLY_CLIPPER   FEATURE_TYPE * @Log() @Abort(\"Clipping Feature must be polygonal\")",
         "runs no ClippingFactory"},
        {"FACTORY_DEF *  TeeFactory OUTPUT FEATURE_TYPE * INPUT FEATURE_TYPE * @Scale(2,1,1)", "runs no TeeFactory"},
        {"FACTORY_DEF *  TeeFactory OUTPUT FEATURE_TYPE * INPUT FEATURE_TYPE * @Scale(2,1,1)", "calls @Scale"},
        {"FACTORY_DEF * PolygonFactory INPUT FEATURE_TYPE L OUTPUT POLYGON FEATURE_TYPE P @Log()",
         "calls @Log"},
        {"FACTORY_DEF * PolygonFactory INPUT FEATURE_TYPE L DROP_HOLES", "has no clause DROP_HOLES"},
        {"FACTORY_DEF * PolygonFactory kind INPUT FEATURE_TYPE L", "has no clause kind"},
        {"FACTORY_DEF * PolygonFactory INPUT FEATURE_TYPE L OUTPUT PIP FEATURE_TYPE P", "has no output PIP"},
        {"FACTORY_DEF * PolygonFactory INPUT FEATURE_TYPE L _clipped_ yes", "tests attributes"},
        {"FACTORY_DEF * PolygonFactory INPUT FEATURE_TYPE *", "takes no \"*\""},
        {"FACTORY_DEF * PolygonFactory OUTPUT POLYGON FEATURE_TYPE P", "has no INPUT clause"},
        {"FACTORY_DEF * PolygonFactory INPUT FEATURE_TYPE L OUTPUT POLYGON FEATURE_TYPE P interlis_type",
         "without a value"},
        {"FACTORY_DEF * PolygonFactory INPUT FEATURE_TYPE L END_NODED yes", "takes no value"},
        {"FACTORY_DEF * DonutFactory INPUT FEATURE_TYPE L OUTPUT PIP FEATURE_TYPE A OUTPUT PIP FEATURE_TYPE B",
         "given twice"},
        {"FACTORY_DEF *", "names the reader keyword"},
        {"A_NAME @Lookup(tab,%x)", "calls @Lookup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string reason = lineNotCarriedOut(splitWords(c.line), c.line);
        // An accepted line gives an empty reason, in which no fragment is found, so it fails here
        // too.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
    for (const char* fine : {"A_NOTE mail@example.org(x)", "A_DATASET user/pw@service",
                             "FACTORY_DEF * PIPComponentsFactory INPUT FEATURE_TYPE Y_PIP OUTPUT POLYGON FEATURE_TYPE Y"})
        EXPECT_EQ(lineNotCarriedOut(splitWords(fine), fine), "") << fine;
}

} // namespace
} // namespace vkxengine
