#include "Delivery.h"

#include "WordLinesOf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vkxengine {
namespace {

EngineFeature point(const char* type, std::vector<std::pair<const char*, double>> values)
{
    EngineFeature feature;
    feature.setFeatureType(type);
    feature.setGeometryType(VKX_GEOM_POINT);
    feature.addCoordinate(100, 200, 0);
    for (const auto& [name, value] : values)
        feature.setAttribute(name, value);
    return feature;
}

// A line destination of a type renamed for Terrova, as generation writes it for a line of arcs and
// straight parts.
Delivery toTerrovaLines(std::vector<std::string>& told)
{
    Renamings renamings;
    std::string error;
    EXPECT_TRUE(renamings.add(splitWords("VKX_RENAME Achse ACHSE"), error)) << error;
    return Delivery(
        renamings,
        LossAccount(DestinationSchema("TERROVA", "TV", wordLinesOf({"TV_DEF ACHSE TV_GEOMETRY TV_POLYLINE"})),
                    [&](int, const std::string& text) { told.push_back(text); }));
}

// Each reader's arc, under its own names, arrives as the stroked quarter circle from its start; an
// INTERLIS line part that runs clockwise (its negative radius) from its end, the way its line runs.
TEST(DeliveryTest, ArcsOfEveryReaderAreStrokedForALineDestination)
{
    struct Case {
        const char* reader;
        std::vector<std::pair<const char*, double>> values;
        bool clockwise = false;
    };
    const Case cases[] = {
        {"SICAD", {{"R", 10}, {"SICAD_STA", 0}, {"W", 90}}},
        {"INTERLIS",
         {{"ellipse_pax", 10}, {"ellipse_sax", 10}, {"ellipse_stangle", 0}, {"ellipse_swangle", 90}}},
        {"TERROVA", {{"tv_prim_axis", 10}, {"tv_start", 0}, {"tv_sweep", 90}, {"tv_rotation", 0}}},
        {"INTERLIS line part",
         {{"radius", 10}, {"ellipse_pax", 10}, {"ellipse_sax", 10}, {"ellipse_stangle", 0}, {"ellipse_swangle", 90}}},
        {"INTERLIS clockwise line part",
         {{"radius", -10}, {"ellipse_pax", 10}, {"ellipse_sax", 10}, {"ellipse_stangle", 0}, {"ellipse_swangle", 90}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        std::vector<std::string> told;
        Delivery delivery = toTerrovaLines(told);
        EngineFeature arc = point("Achse", c.values);
        delivery.deliver(arc);
        EXPECT_EQ(arc.featureType(), "ACHSE");
        ASSERT_EQ(arc.getGeometryType(), VKX_GEOM_LINE);
        ASSERT_GT(arc.numCoords(), 2);
        const int first = c.clockwise ? arc.numCoords() - 1 : 0, last = c.clockwise ? 0 : arc.numCoords() - 1;
        EXPECT_NEAR(arc.getXCoordinate(first), 110, 1e-9);
        EXPECT_NEAR(arc.getYCoordinate(first), 200, 1e-9);
        EXPECT_NEAR(arc.getXCoordinate(last), 100, 1e-9);
        EXPECT_NEAR(arc.getYCoordinate(last), 210, 1e-9);
        for (const std::string& line : told)
            EXPECT_EQ(line.find("geometry"), std::string::npos) << line;
    }
}

TEST(DeliveryTest, APointWithoutArcValuesLosesItsGeometryToldUnderItsSourceType)
{
    std::vector<std::string> told;
    Delivery delivery = toTerrovaLines(told);
    EngineFeature plain = point("Achse", {});
    delivery.deliver(plain);
    EXPECT_EQ(plain.numCoords(), 0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0],
              "A feature of type `Achse' (written as `ACHSE') lost its point geometry: the destination type "
              "holds line geometry only");
    EXPECT_EQ(delivery.summary().back(), "Features of type `Achse' that lost their geometry: 1");
}

// The features of one type go to the tables their values name, renamed there as each table's lines
// say; the type is kept where the destination defines it or one of its tables.
TEST(DeliveryTest, ASplitTypesFeaturesGoToTheirTablesBeforeTheyAreRenamed)
{
    Renamings renamings;
    std::string error;
    ASSERT_TRUE(renamings.addAll(wordLinesOf({"VKX_SPLIT PK SOURCE_TYPE Netz.Punkt Netz_Punkt",
                                              "VKX_RENAME Netz_Punkt Punkt Nummer NUMMER"}),
                                 error))
        << error;
    std::vector<std::string> told;
    Delivery delivery(renamings,
                      LossAccount(DestinationSchema("INTERLIS", "IL",
                                                    wordLinesOf({"IL_DEF Punkt interlis_type interlis_point NUMMER char(4) "
                                                                 "SOURCE_TYPE char(20)"})),
                                  [&](int, const std::string& text) { told.push_back(text); }));
    EngineFeature own = point("PK", {});
    own.setAttribute("SOURCE_TYPE", "Netz.Punkt");
    own.setAttribute("Nummer", "P1");
    delivery.deliver(own);
    EXPECT_EQ(own.featureType(), "Punkt");
    EXPECT_TRUE(told.empty()) << told.front();
    EXPECT_TRUE(delivery.defines("PK")) << "through its table";
    EXPECT_FALSE(delivery.defines("LY"));
}

} // namespace
} // namespace vkxengine
