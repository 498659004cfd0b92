// The coordinate domains of an INTERLIS model's text: found where the model's readers find them, and
// given new bounds without a byte else of the text changing.
#include "ModelDomains.h"

#include <gtest/gtest.h>

namespace vkxengine {
namespace {

// Domains in a DOMAIN section, in an attribute and after VERTEX; look-alikes in a comment, in an
// explanation, in a longer name and without their numbers; signs, integers and a scaled number.
constexpr std::string_view kModel = "!! COORD2 1 2 3 4 in a comment\r\n"
                                    "MODEL M\r\n"
                                    "  DOMAIN\r\n"
                                    "    Lage = COORD2 480000.000 70000.000\r\n"
                                    "                  850000.000 310000.000;\r\n"
                                    "    Hoehe = COORD3 -1000 -1000 -200.5 1000 1000 5S3;\r\n"
                                    "    XCOORD2 = DIM1 1 2;\r\n"
                                    "  TOPIC T =\r\n"
                                    "    TABLE A = //COORD2 1 2 3 4 explained// Verweis: -> B;\r\n"
                                    "      Achse: POLYLINE WITH (STRAIGHTS) VERTEX COORD2 +0.25 0.5 !! low\r\n"
                                    "                                              99.75 99.5;\r\n"
                                    "      Lage2: COORD2 Lage;\r\n"
                                    "    NO IDENT END A;\r\n"
                                    "  END T.\r\n"
                                    "END M.\r\n";

TEST(ModelDomainsTest, EveryCoordinateDomainWithItsBoundsAndNothingElse)
{
    const std::vector<CoordinateDomain> domains = coordinateDomains(kModel);
    ASSERT_EQ(domains.size(), 3u);
    EXPECT_EQ(domains[0].axes, 2);
    EXPECT_EQ(domains[0].text(kModel), "480000.000 70000.000 .. 850000.000 310000.000");
    EXPECT_EQ(domains[1].axes, 3);
    EXPECT_EQ(domains[1].text(kModel), "-1000 -1000 -200.5 .. 1000 1000 5S3");
    EXPECT_EQ(domains[2].text(kModel), "+0.25 0.5 .. 99.75 99.5");
    const struct {
        const DomainBound& bound;
        double value;
        int decimals;
    } bounds[] = {
        {domains[0].minimum(1), 70000, 3},  {domains[0].maximum(0), 850000, 3}, {domains[1].minimum(2), -200.5, 1},
        {domains[1].maximum(2), 5000, 0},   {domains[1].minimum(0), -1000, 0},  {domains[2].minimum(0), 0.25, 2},
    };
    for (const auto& b : bounds) {
        EXPECT_EQ(b.bound.value, b.value);
        EXPECT_EQ(b.bound.decimals, b.decimals) << b.value;
    }
}

TEST(ModelDomainsTest, NewBoundsReplaceTheOldOnesAndNothingElse)
{
    const std::vector<CoordinateDomain> domains = coordinateDomains(kModel);
    std::vector<std::vector<std::string>> texts;
    for (const CoordinateDomain& domain : domains) {
        std::vector<std::string>& bounds = texts.emplace_back();
        for (size_t i = 0; i < domain.bounds.size(); ++i)
            bounds.push_back("<" + std::to_string(texts.size()) + "." + std::to_string(i) + ">");
    }
    std::string expected(kModel);
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"480000.000 70000.000\r\n                  850000.000 310000.000",
              "<1.0> <1.1>\r\n                  <1.2> <1.3>"},
             {"-1000 -1000 -200.5 1000 1000 5S3", "<2.0> <2.1> <2.2> <2.3> <2.4> <2.5>"},
             {"+0.25 0.5 !! low\r\n                                              99.75 99.5",
              "<3.0> <3.1> !! low\r\n                                              <3.2> <3.3>"}})
        expected.replace(expected.find(from), from.size(), to);
    EXPECT_EQ(withBounds(kModel, domains, texts), expected);
    // A model without a domain stays as it is.
    EXPECT_EQ(withBounds("MODEL M END M.", coordinateDomains("MODEL M END M."), {}), "MODEL M END M.");
}

TEST(ModelDomainsTest, BoundsAreRoundedOutwardToTheirDecimals)
{
    const struct {
        double value;
        int decimals;
        bool up;
        const char* text;
    } cases[] = {
        {1069999.9994, 3, false, "1069999.999"},
        {1310000.0002, 3, true, "1310000.001"},
        {2480000.0000000005, 3, true, "2480000.000"}, // a rounding error is no digit
        {1069999.9999999951, 3, false, "1069999.999"}, // but the arithmetic's error is, outward
        {1069999.9999999951, 2, false, "1069999.99"},
        {5.8329079531, 9, false, "5.832907953"},
        {47.9404127821, 9, true, "47.940412783"},
        {-0.5, 0, false, "-1"},
        {-0.5, 0, true, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boundText(c.value, c.decimals, c.up), c.text) << c.value;
}

} // namespace
} // namespace vkxengine
