// The writer's text, byte for byte: features of every kind and layout the writer knows, and the reader
// fixtures read and written again, give the output kept in the fixtures. A change that only makes the
// writer faster leaves both as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

#include "SICADMessages.h"
#include "SICADTestSupport.h"
#include "SICADWriter.h"

namespace {

// Runs the writer once over the features and returns the text of the file. The steps are checked
// with EXPECT, so a wrong status fails the test but the output is still returned for comparison.
std::string written(const std::vector<std::vector<std::string>>& definitions, const std::vector<MemoryFeature>& features)
{
    // Declared before the writer, so it is destroyed after it.
    TestFolder folder;
    LineMapping mapping(definitions);
    // The path is added before the writer is made, so that the writer finds its output file in the
    // mapping.
    mapping.lines.push_back({"SICAD_DATASET", (folder / "out.sqd").string()});
    RecordingLog log;
    SICADWriter writer(&log, &mapping, nullptr, "SICAD", "SICAD");
    tvvkxStringArray params;
    params.append("SICAD");
    EXPECT_EQ(writer.open("out", params), 0);
    // A feature of a type that no line defines is refused.
    const auto defined = [&](const std::string& type) {
        return std::any_of(definitions.begin(), definitions.end(),
                           [&](const auto& line) { return line.size() > 1 && line[0] == "SICAD_DEF" && line[1] == type; });
    };
    for (const MemoryFeature& f : features)
        EXPECT_EQ(writer.write(f), defined(f.featureType) ? 0 : sicadWriterBase + sicadNoteNoDefinition) << f.featureType;
    // Close before the file is read, otherwise its text might not be complete.
    EXPECT_EQ(writer.close(), 0);
    return fileText(folder / "out.sqd");
}

// The output against the kept one; on a difference the output is left beside the test's temporary
// files, and the first line that differs is shown.
void expectKeptOutput(const std::string& output, const char* fixture)
{
    const std::string kept = fileText(fixturePath(fixture));
    if (output == kept)
        return;
    // Lies outside the folder made in written, under the fixture's name, so each fixture keeps its
    // latest differing output for comparison.
    const std::string actual = ::testing::TempDir() + fixture + ".actual";
    writeFile(actual, output);
    std::size_t at = 0;
    // Both lengths are tested, so if one text is just the start of the other, the search stops at
    // the end of the shorter one.
    while (at < output.size() && at < kept.size() && output[at] == kept[at])
        ++at;
    const std::size_t line = std::count(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
    ADD_FAILURE() << fixture << " differs from line " << line << " on; the output is in " << actual;
}

TEST(SICADWriterOutputTest, FeaturesOfEveryKindAndLayoutAreWrittenAsKept)
{
    // After the type, a SICAD_DEF line is a list of pairs, an attribute name and its type, with
    // the kind in the first pair. The prefixes differ on purpose: sicad_, child_ and satz_ appear
    // side by side, as in TX01 and LI01. The SICAD lines at the end give values by name, one of
    // them the placeholder %number. A word left out would shift all pairs after it.
    const std::vector<std::vector<std::string>> definitions = {
        {"SICAD_DEF", "TX01", "sicad_etyp", "sicad_TX", "sicad_X", "float", "sicad_Y", "float", "sicad_TXT", "char(254)",
         "sicad_H", "float", "sicad_W", "float", "sicad_POINTER", "char(50)", "satz_key", "integer", "satz_A", "char(4)",
         "satz_B", "char(4)", "satz_C", "char(4)"},
        {"SICAD_DEF", "SY01", "sicad_etyp", "sicad_SY", "sicad_NAM", "char(8)", "sicad_ORT", "char(20)", "sicad_F", "char(254)"},
        {"SICAD_DEF", "PG01", "sicad_etyp", "sicad_PG", "sicad_PNR", "integer", "sicad_PKZ", "char(4)"},
        {"SICAD_DEF", "LI01", "sicad_etyp", "sicad_LI", "sicad_NAM", "char(8)", "child_EB", "char(2)", "child_PKZ", "char(4)"},
        {"SICAD_DEF", "LY01", "sicad_etyp", "sicad_LY", "sicad_NAM", "char(8)", "sicad_N", "number(4,0)", "child_SM", "char(2)",
         "child_PNR", "integer"},
        {"SICAD_DEF", "SN01", "sicad_etyp", "sicad_SN", "sicad_NAM", "char(8)"},
        {"SICAD_DEF", "FL01", "sicad_etyp", "sicad_FL", "sicad_NAM", "char(8)", "sicad_ST", "char(2)", "sicad_FLA",
         "number(16,4)", "child_NAM", "char(8)", "child_ST", "char(2)"},
        {"SICAD_DEF", "BO01", "sicad_etyp", "sicad_BO", "sicad_R", "number(16,4)", "sicad_W", "float", "start_angle", "float",
         "child_PKZ", "char(4)"},
        {"SICAD_DEF", "BO02", "sicad_etyp", "sicad_BO"},
        {"SICAD_DEF", "KR01", "sicad_etyp", "sicad_KR", "sicad_R", "number(16,4)"},
        {"SICAD_DEF", "FR01", "sicad_etyp", "sicad_FR", "sicad_NR1", "number(4,0)", "sicad_FRI", "char(100)"},
        {"SICAD_DEF", "TA01", "sicad_etyp", "sicad_TA", "sicad_HTH", "number(16,4)", "sicad_SM", "char(2)"},
        {"SICAD_DEF", "OB01", "sicad_etyp", "sicad_OB", "sicad_ONR", "char(8)", "sicad_EB", "char(2)", "OB_element_of", "x"},
        {"SICAD_DEF", "PK01", "sicad_etyp", "sicad_PK", "sicad_X", "float", "sicad_Y", "float"},
        {"SICAD_DEF", "PK", "sicad_etyp", "sicad_PK"},
        {"SICAD_DEF", "PA01", "sicad_etyp", "sicad_PA", "sicad_NAM", "char(8)"},
        {"SICAD_DEF", "M101", "sicad_etyp", "sicad_M1", "sicad_KOM", "char(254)"},
        {"SICAD", "TX01", "sicad_H", "2.5", "satz_key", "2", "satz_A", "aa", "satz_B", "b b", "satz_C", "cc"},
        {"SICAD", "FL01", "sicad_ST", "7", "child_ST", "5"},
        {"SICAD", "OB01", "sicad_EB", "3"},
        {"SICAD", "PG01", "sicad_PNR", "%number", "sicad_PKZ", "K"},
    };
    // The coordinate list is split into parts: a head with the geometry and the number of points,
    // then those points. So {VKX_GEOM_POINT, 1} is followed by the one point (5, 6), and a second
    // head by (7, 8). The index in attributes{0} and attributes{1} ties a type to its part, and
    // part 1 also carries the number 41 for its type PG01, whose SICAD line has %number.
    MemoryFeature aggregate = feature("OB01", VKX_GEOM_AGGREGATE,
                                      {{VKX_GEOM_POINT, 1, 0}, {5, 6, 0}, {VKX_GEOM_POINT, 1, 0}, {7, 8, 0}},
                                      {{"sicad_ONR", std::string("7")},
                                       {"attributes{0}.type", std::string("TX01")},
                                       {"attributes{1}.type", std::string("PG01")},
                                       {"attributes{1}.number", std::string("41")}});
    // The order is part of the expected text, so add new features with the kept file in mind.
    // Attribute names come with and without the prefix. 2600000.123456789 needs more than six
    // decimals, while 1e20 and -0.0 test size and sign. The donut's outer ring closes at its fifth
    // point and the inner one starts at (2, 2). The first BO02 line has its points at 0, 45 and 90
    // degrees on a circle of radius 10, which agrees with its R and W; the second has no such
    // values. QQ01 has no definition and must be refused.
    const std::vector<MemoryFeature> features = {
        feature("TX01", VKX_GEOM_POINT, {{100, 200, 0}}, {{"sicad_TXT", std::string("two\r\nlines")}, {"sicad_POINTER", std::string("p1")}}),
        feature("TX01", VKX_GEOM_POINT, {{2600000.123456789, -0.0, 0}}, {{"TXT", std::string("'quoted'")}, {"sicad_H", 1.25}}),
        feature("TX01", VKX_GEOM_POINT, {{1e20, 0.1, 0}}, {{"sicad_TXT", std::string("  indented")}, {"sicad_W", std::string("Zebra")}}),
        feature("SY01", VKX_GEOM_POINT, {{5, 6, 0}}, {{"sicad_NAM", std::string("BAUM")}, {"ORT", std::string("Z12")}}),
        feature("PG01", VKX_GEOM_POINT, {{1, 2, 0}}, {{"sicad_PNR", 5}}),
        feature("LI01", VKX_GEOM_LINE, {{0, 0, 0}, {1, 2, 0}}, {{"sicad_NAM", std::string("Weg")}}),
        feature("LI01", VKX_GEOM_LINE, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 3, 0}}, {{"child_PKZ", std::string("P")}}),
        feature("LY01", VKX_GEOM_LINE, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 3, 0}}, {{"sicad_NAM", std::string("Bach")}, {"sicad_N", 3}}),
        feature("LY01", VKX_GEOM_LINE, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 0, 0}}, {{"child_SM", std::string("2")}}),
        feature("LY01", VKX_GEOM_LINE, {{9, 9, 0}, {10, 10, 0}}),
        feature("SN01", VKX_GEOM_LINE, {{5, 5, 0}, {6, 6, 0}, {7, 5, 0}}, {{"NAM", std::string("Grenze")}}),
        feature("FL01", VKX_GEOM_DONUT,
                {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}, {2, 2, 0}, {2, 4, 0}, {4, 4, 0}, {2, 2, 0}},
                {{"sicad_NAM", std::string("Feld")}, {"sicad_FLA", 96.0}}),
        feature("FL01", VKX_GEOM_POINT, {{3, 4, 0}}, {{"sicad_NAM", std::string("Punkt")}}),
        feature("BO01", VKX_GEOM_POINT, {{0, 0, 0}}, {{"sicad_R", 10.0}, {"start_angle", 0.0}, {"sicad_W", 90.0}}),
        feature("BO01", VKX_GEOM_POINT, {{100, 200, 0}}, {{"R", 5.0}, {"SICAD_STA", -80.0}, {"W", 90.0}}),
        feature("BO01", VKX_GEOM_POINT, {{50, 50, 0}}, {{"sicad_R", 3.0}}),
        feature("BO02", VKX_GEOM_LINE,
                {{10, 0, 0}, {7.0710678118654755, 7.0710678118654746, 0}, {0, 10, 0}},
                {{"R", std::string("10.0")}, {"W", std::string("90.000000")}}),
        feature("BO02", VKX_GEOM_LINE, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 3, 0}}),
        feature("KR01", VKX_GEOM_POINT, {{5, 6, 0}}, {{"sicad_R", 2.5}}),
        feature("FR01", VKX_GEOM_POINT, {{100, 200, 0}}, {{"NR1", 1}, {"FRI", std::string("frei")}}),
        feature("TA01", VKX_GEOM_POINT, {{8, 9, 0}}, {{"HTH", std::string("1.5")}}),
        aggregate,
        feature("OB01", VKX_GEOM_POINT, {{100, 200, 0}}, {{"sicad_ONR", std::string("8")}, {"STU", std::string("1")}, {"ENUM", std::string("1")}}),
        feature("PK01", VKX_GEOM_POINT, {{101, 201, 0}}, {{"STU", std::string("2")}, {"ENUM", std::string("2")}}),
        feature("PK01", VKX_GEOM_POINT, {{102, 202, 0}}, {{"STU", std::string("1")}, {"ENUM", std::string("3")}}),
        feature("PK", VKX_GEOM_POINT, {{103, 203, 0}}, {{"ETYP", std::string("PK07")}}),
        feature("PA01", VKX_GEOM_POINT, {{0.5, -2.25, 0}}, {{"sicad_NAM", std::string("PA01")}}),
        feature("M101", VKX_GEOM_POINT, {{1, 1, 0}}, {{"KOM", std::string("a\nb")}}),
        feature("TX01", VKX_GEOM_LINE, {{0, 0, 0}, {1, 1, 0}}),
        feature("PK01", VKX_GEOM_POINT, {{1, 2, 300}}),
        feature("QQ01", VKX_GEOM_POINT, {{1, 2, 0}}, {{"NAM", std::string("unknown kind")}}),
        feature("TX01", VKX_GEOM_UNDEFINED, {}, {{"sicad_TXT", std::string("no point")}}),
    };
    // A deliberate change of the output format needs a new kept file; the failure message names
    // where the actual text was left.
    expectKeptOutput(written(definitions, features), "writer_output.sqd");
}

// Sets as the reader gives them, written again with a layout per type that names every attribute.
TEST(SICADWriterOutputTest, FixturesReadAndWrittenAgainAreWrittenAsKept)
{
    // All outputs are joined into one text, in the order of the fixtures and with stroked arcs
    // first. Reordering the list or adding a fixture therefore changes the kept file.
    std::string output;
    for (const char* fixture : {"allkinds.sqd", "kinds.sqd", "lines.sqd", "line_done.sqd", "reference_later.sqd",
                                "surface.sqd", "arc.sqd", "arc_clockwise.sqd", "arc_millimetre.sqd", "object.sqd"}) {
        // Both ways, since the reader's setting for arcs decides which features the writer is
        // given.
        for (const bool stroke : {true, false}) {
            const std::vector<MemoryFeature> features = readSet(fixturePath(fixture), stroke);
            // Sorted by type, so the definitions come in the same order on each run. It is made
            // anew for each reading, so layouts do not carry over from another fixture.
            std::map<std::string, std::vector<std::string>> layouts;
            for (const MemoryFeature& f : features) {
                auto& line = layouts[f.featureType];
                // Empty means the lookup has just created the entry. For PK01 the line then starts
                // as SICAD_DEF, PK01, sicad_etyp, sicad_PK.
                if (line.empty())
                    line = {"SICAD_DEF", f.featureType, "sicad_etyp", "sicad_" + f.featureType.substr(0, 2)};
                for (const std::string& name : f.order)
                    if (name != "ETYP" && name != "STU" && name != "ENUM" &&
                        std::find(line.begin(), line.end(), "sicad_" + name) == line.end())
                        line.insert(line.end(), {"sicad_" + name, "char(254)"});
            }
            std::vector<std::vector<std::string>> definitions;
            for (const auto& [type, line] : layouts)
                if (sicadKindCode(type) != sicadNoKind)
                    definitions.push_back(line);
            output += written(definitions, features);
        }
    }
    // A reported line number counts through the joined text, not within the output of one fixture.
    expectKeptOutput(output, "writer_rewritten.sqd");
}

} // namespace
