/*
 * Gives VKX_RENAME and VKX_SPLIT lines to Renamings and checks what they do to features. Lines are
 * added first; then apply renames a feature's type and attributes, while split picks its type from
 * the value of one attribute. The static functions line and splitLine write the text that add and
 * addSplit read, so names with blanks must survive the way out and back.
 */
#include "Renaming.h"

#include "WordLinesOf.h"
#include "tvvkxString.h"

#include <gtest/gtest.h>

namespace vkxengine {
namespace {

// Reads any attribute as text, a number too, and returns a marker for a missing one, which keeps
// it apart from an empty value.
std::string text(const EngineFeature& feature, const char* name)
{
    tvvkxString value;
    return feature.getAttribute(name, value) ? value.c_str() : "(absent)";
}

TEST(RenamingTest, RenamesTypeAndAttributesKeepingKindsAndTheRest)
{
    Renamings renamings;
    std::string error;
    // After the keyword come the source type, the destination type and then pairs of old and new
    // name. R stands in two pairs, so both new attributes get its value. The feature has no
    // attribute vkx_feature_type: that name yields the type it had before the renaming, Roads and
    // not LY01.
    ASSERT_TRUE(renamings.add(splitWords("VKX_RENAME Roads LY01 R sicad_R R radius name sicad_Name "
                                         "vkx_feature_type sicad_SOURCE_TYPE"),
                              error))
        << error;
    EngineFeature feature;
    feature.setFeatureType("Roads");
    feature.setAttribute("R", 2.5);
    feature.setAttribute("name", "Main Street");
    feature.setAttribute("lanes", 2);
    renamings.apply(feature);
    EXPECT_EQ(feature.featureType(), "LY01");
    double radius = 0;
    EXPECT_TRUE(feature.getAttribute("sicad_R", radius));
    EXPECT_EQ(radius, 2.5);
    EXPECT_EQ(text(feature, "radius"), "2.5");
    EXPECT_EQ(text(feature, "R"), "(absent)") << "a renamed attribute goes";
    EXPECT_EQ(text(feature, "sicad_Name"), "Main Street");
    EXPECT_EQ(text(feature, "sicad_SOURCE_TYPE"), "Roads");
    EXPECT_EQ(text(feature, "lanes"), "2") << "an attribute of no pair stays";
    // The four new names and lanes; R and name are gone.
    EXPECT_EQ(feature.attributeCount(), 5);

    EngineFeature other;
    other.setFeatureType("Wells");
    renamings.apply(other);
    EXPECT_EQ(other.featureType(), "Wells") << "a type of no line stays";
}

// Names made unique in the destination: one attribute's new name is another's old one. Each pair
// takes the value the feature came with.
TEST(RenamingTest, PairsReadTheValuesAsTheFeatureCameWithThem)
{
    Renamings renamings;
    std::string error;
    ASSERT_TRUE(
        renamings.add(splitWords("VKX_RENAME t T \"a b\" a_b a_b a_b_1 Name NAME NAME NAME_1"), error))
        << error;
    EngineFeature feature;
    feature.setFeatureType("t");
    feature.setAttribute("a b", "blank");
    feature.setAttribute("a_b", "underscore");
    feature.setAttribute("Name", "mixed");
    feature.setAttribute("NAME", "upper");
    renamings.apply(feature);
    // Renaming in place, pair after pair, would fail here: the first pair would overwrite a_b with
    // "blank", and the second would then carry "blank" on to a_b_1 and lose "underscore".
    EXPECT_EQ(text(feature, "a_b"), "blank");
    EXPECT_EQ(text(feature, "a_b_1"), "underscore");
    EXPECT_EQ(text(feature, "NAME"), "mixed");
    EXPECT_EQ(text(feature, "NAME_1"), "upper");
    EXPECT_EQ(text(feature, "a b"), "(absent)");
    EXPECT_EQ(text(feature, "Name"), "(absent)");
    EXPECT_EQ(feature.attributeCount(), 4);
}

TEST(RenamingTest, LinesOfTheWrongFormAreRefused)
{
    // In turn: no types, no destination type, an old name without a new one, and an empty
    // destination type.
    for (const char* line :
         {"VKX_RENAME", "VKX_RENAME Roads", "VKX_RENAME Roads LY01 R", "VKX_RENAME Roads \"\""}) {
        Renamings renamings;
        std::string error;
        EXPECT_FALSE(renamings.add(splitWords(line), error)) << line;
        EXPECT_NE(error.find("VKX_RENAME"), std::string::npos) << error;
    }
}

TEST(RenamingTest, TheWrittenLineReadsBackAsTheSameRenaming)
{
    // Both the type and an old attribute name hold a blank, so they come back as one word only if
    // the written line quotes them.
    const Renaming renaming{"Two words", {{"a b", "A_B"}, {"c", "C"}}};
    const std::string line = Renamings::line("Source type", renaming);
    Renamings renamings;
    std::string error;
    ASSERT_TRUE(renamings.add(splitWords(line), error)) << error;
    const Renaming* read = renamings.find("Source type");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->destinationType, "Two words");
    EXPECT_EQ(read->pairs, renaming.pairs);
}

// A split line gives each feature the type its attribute's value is paired with; one whose value is
// none of them, or that has none, stays of its type. The line reads back as it was written.
TEST(RenamingTest, ASplitLineGivesFeaturesTheTypeOfTheirTable)
{
    const std::string line = Renamings::splitLine("PK", "SOURCE_TYPE", {{"Netz_Fixpunkt", "Netz_Fixpunkt"},
                                                                        {"two words", "Two_Words"}});
    EXPECT_EQ(line, "VKX_SPLIT PK SOURCE_TYPE Netz_Fixpunkt Netz_Fixpunkt \"two words\" Two_Words");
    Renamings renamings;
    std::string error;
    ASSERT_TRUE(renamings.addAll(wordLinesOf({line}), error)) << error;
    // The third row has a value the line does not list. The last has a listed value but another
    // type, to which the PK line must not apply.
    const struct {
        const char* type;
        const char* table; // nullptr: no attribute
        const char* becomes;
    } cases[] = {
        {"PK", "Netz_Fixpunkt", "Netz_Fixpunkt"},
        {"PK", "two words", "Two_Words"},
        {"PK", "Netz_Anderes", "PK"},
        {"PK", nullptr, "PK"},
        {"LY", "Netz_Fixpunkt", "LY"},
    };
    for (const auto& c : cases) {
        EngineFeature feature;
        feature.setFeatureType(c.type);
        if (c.table)
            feature.setAttribute("SOURCE_TYPE", c.table);
        renamings.split(feature);
        EXPECT_EQ(feature.featureType(), c.becomes) << c.type << " " << (c.table ? c.table : "(none)");
    }
    // In turn: nothing after the keyword, no attribute, a value without a type, and a value with
    // an empty type.
    for (const char* wrong : {"VKX_SPLIT", "VKX_SPLIT PK", "VKX_SPLIT PK SOURCE_TYPE A", "VKX_SPLIT PK SOURCE_TYPE A \"\""}) {
        Renamings refused;
        EXPECT_FALSE(refused.addSplit(splitWords(wrong), error)) << wrong;
        EXPECT_NE(error.find("VKX_SPLIT"), std::string::npos) << error;
    }
}

} // namespace
} // namespace vkxengine
