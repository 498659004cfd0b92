// The tables that a source of fewer types put together, learnt from its features: into INTERLIS only,
// for types whose features name their table and carry their identifier, each table a definition of
// its own in the order the data gives them.
#include "TableSplits.h"

#include <gtest/gtest.h>

namespace vkxengine {
namespace {

EngineFeature schema(const char* type, std::vector<const char*> attributes)
{
    EngineFeature feature;
    feature.setFeatureType(type);
    feature.setAttribute("vkx_geometry{0}", "SICAD_PK");
    for (const char* name : attributes)
        feature.setAttribute(name, "char(254)");
    return feature;
}

EngineFeature of(const char* type, const char* table)
{
    EngineFeature feature;
    feature.setFeatureType(type);
    feature.setAttribute("SOURCE_TYPE", table);
    return feature;
}

TEST(TableSplitsTest, EachTableTheFeaturesNameGetsADefinitionOfItsOwn)
{
    const std::vector<EngineFeature> schemas = {schema("PK", {"SOURCE_TYPE", "interlis_oid", "Nummer"}),
                                                schema("LY", {"SOURCE_TYPE"}), schema("Netz_Linie", {})};
    TableSplits splits("SICAD", "INTERLIS", schemas);
    ASSERT_FALSE(splits.empty());
    for (const EngineFeature& feature : {of("PK", "Netz_Hoehe"), of("PK", "Netz_Fix"), of("PK", "Netz_Hoehe"),
                                         of("PK", "Netz_Linie"), of("PK", "not plain"), of("PK", ""),
                                         of("LY", "Netz_Grenze")})
        splits.learn(feature);
    std::set<std::string> taken = {"PK", "LY", "Netz_Linie"};
    const TableSplits::Parts parts = splits.partsOf(schemas[0], taken);
    // In the order the data gave them; a name of the schema and one that is no plain name stay in PK.
    EXPECT_EQ(parts.line, "VKX_SPLIT PK SOURCE_TYPE Netz_Hoehe Netz_Hoehe Netz_Fix Netz_Fix");
    ASSERT_EQ(parts.schemas.size(), 2u);
    EXPECT_EQ(parts.schemas[0].featureType(), "Netz_Hoehe");
    EXPECT_EQ(parts.schemas[0].attributeCount(), schemas[0].attributeCount()) << "the type's own attributes";
    EXPECT_TRUE(taken.count("Netz_Fix"));
    // Without identifiers nothing would be renumbered: the type stays whole.
    EXPECT_TRUE(splits.partsOf(schemas[1], taken).schemas.empty());
}

TEST(TableSplitsTest, OnlyIntoInterlisFromAnotherForm)
{
    const std::vector<EngineFeature> schemas = {schema("PK", {"SOURCE_TYPE", "interlis_oid"})};
    EXPECT_TRUE(TableSplits("INTERLIS", "INTERLIS", schemas).empty());
    EXPECT_TRUE(TableSplits("SICAD", "TERROVA", schemas).empty());
    EXPECT_TRUE(TableSplits("SICAD", "SICAD", schemas).empty());
    EXPECT_FALSE(TableSplits("TERROVA", "INTERLIS", {schema("PK", {"SOURCE_TYPE", "INTERLIS_OID"})}).empty());
}

} // namespace
} // namespace vkxengine
