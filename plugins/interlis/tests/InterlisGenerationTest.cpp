// The model generated from "_DEF" lines and written at close, byte for byte, and the check of "_DEF"
// lines against a model that lies beside the destination.
#include "WriterHarness.h"

#include <algorithm>

namespace {

// Lower bound of a generated coordinate axis: the smallest 32-bit integer with three decimals. The
// trailing blank belongs to the value, since the expected texts put three of these in a row with
// nothing between them.
const std::string kMin = "-2147483648.000 ";
const std::string kMax = "2147483647.000 ";

// The first line, by which the writer knows a model it generated.
std::string mark()
{
    // The constant holds no line end, so CR LF is added here, as it ends the other expected lines.
    return std::string(kGeneratedModelLine) + "\r\n";
}

// The closing part does not depend on the definitions. The tests that compare a whole model share
// it, so a change to the written CODE section has to be followed here once.
std::string tail()
{
    return "FORMAT FREE;\r\n\r\n"
           "CODE\r\n"
           "  BLANK = DEFAULT, UNDEFINED = DEFAULT, CONTINUE = DEFAULT;\r\n"
           "  TID = ANY;\r\n\r\n"
           "END.\r\n";
}

using GenerationTest = WriterTest;

TEST_F(GenerationTest, OneTableWithATextAndALine)
{
    // The feature type R becomes a table of GeneratedTopic and char(40) becomes TEXT*40. A is
    // written before the geometry although the definition line names the geometry type first.
    ASSERT_EQ(open({"INTERLIS_DEF R interlis_type interlis_polyline A char(40)"}), 0);
    ASSERT_EQ(writer->close(), 0);
    EXPECT_EQ(text("out.ili"), mark() + "TRANSFER Transfer;\r\n\r\n"
                               "MODEL Model\r\n\r\n"
                               "TOPIC GeneratedTopic =\r\n\r\n"
                               "  TABLE R =\r\n"
                               "    A: OPTIONAL TEXT*40;\r\n"
                               "    Geometrie: OPTIONAL POLYLINE WITH (STRAIGHTS)\r\n" +
                                   std::string(15, ' ') + "VERTEX COORD3 " + kMin + kMin + kMin + "\r\n" +
                                   std::string(30, ' ') + kMax + kMax + kMax + ";\r\n"
                                   "  NO IDENT\r\n"
                                   "  END R;\r\n\r\n"
                                   "END GeneratedTopic.\r\n\r\n"
                                   "END Model.\r\n\r\n" +
                                   tail());
}

TEST_F(GenerationTest, EveryAttributeTypeAndGeometry)
{
    // integer and decimal(5,0) give whole bounds, float gives three decimals and decimal(10,2)
    // two, while the widths 10 and 5 leave no trace in the bounds. radius and ellipse_pax are
    // absent from the expected table even though the line defines them. The line for bare has no
    // interlis_type and still gives a table, one without attributes.
    ASSERT_EQ(open({"INTERLIS_DEF wells interlis_type interlis_point depth integer floor smallint dry logical "
                    "level float cost decimal(10,2) count decimal(5,0) name char(12) drilled date radius float "
                    "ellipse_pax float",
                    "INTERLIS_DEF zones interlis_type interlis_region",
                    "INTERLIS_DEF pipes interlis_type interlis_arc",
                    "INTERLIS_DEF notes interlis_type interlis_none note char(3)",
                    "INTERLIS_DEF bare"}),
              0);
    ASSERT_EQ(writer->close(), 0);
    // The second line of bounds is indented by 22 blanks for a point, 29 for a region and 30 for a
    // line or an arc, so the geometries cannot share one pad.
    const std::string pad22(22, ' ');
    EXPECT_EQ(text("out.ili"),
              mark() + "TRANSFER Transfer;\r\n\r\n"
              "MODEL Model\r\n\r\n"
              "TOPIC GeneratedTopic =\r\n\r\n"
              "  TABLE wells =\r\n"
              "    depth: OPTIONAL DIM1 -2147483648 2147483647 ;\r\n"
              "    floor: OPTIONAL DIM1 -32768 32767 ;\r\n"
              "    dry: OPTIONAL DIM1 0 1 ;\r\n"
              "    level: OPTIONAL DIM1 -2147483648.000 2147483647.000 ;\r\n"
              "    cost: OPTIONAL DIM1 -2147483648.00 2147483647.00 ;\r\n"
              "    count: OPTIONAL DIM1 -2147483648 2147483647 ;\r\n"
              "    name: OPTIONAL TEXT*12;\r\n"
              "    drilled: OPTIONAL DATE;\r\n"
              "    Geometrie: OPTIONAL COORD3 " + kMin + kMin + kMin + "\r\n" + pad22 + kMax + kMax + kMax + ";\r\n"
              "  NO IDENT\r\n"
              "  END wells;\r\n\r\n"
              "  TABLE zones =\r\n"
              "    Geometrie: OPTIONAL SURFACE WITH (STRAIGHTS)\r\n" +
                  std::string(15, ' ') + "VERTEX COORD3 " + kMin + kMin + kMin + "\r\n" + std::string(29, ' ') + kMax +
                  kMax + kMax + ";\r\n"
                  "  NO IDENT\r\n"
                  "  END zones;\r\n\r\n"
                  "  TABLE pipes =\r\n"
                  "    Geometrie: OPTIONAL POLYLINE WITH (ARCS)\r\n" +
                  std::string(15, ' ') + "VERTEX COORD3 " + kMin + kMin + kMin + "\r\n" + std::string(30, ' ') + kMax +
                  kMax + kMax + ";\r\n"
                  "  NO IDENT\r\n"
                  "  END pipes;\r\n\r\n"
                  "  TABLE notes =\r\n"
                  "    note: OPTIONAL TEXT*3;\r\n"
                  "  NO IDENT\r\n"
                  "  END notes;\r\n\r\n"
                  "  TABLE bare =\r\n"
                  "  NO IDENT\r\n"
                  "  END bare;\r\n\r\n"
                  "END GeneratedTopic.\r\n\r\n"
                  "END Model.\r\n\r\n" +
                  tail());

    // the model parser reads it back, every table with every attribute
    RecordingLog parserLog;
    // A separate model object with its own log reads the written file, so the check does not lean
    // on the state of the writer. It is given the path of the transfer file and finds the model
    // that lies beside it.
    InterlisModel back(&parserLog);
    ASSERT_TRUE(back.readModelFile(path("out.itf").c_str()));
    ASSERT_TRUE(back.modelFromFile());
    const InterlisDictionary& d = back.dictionary();
    // The nine children are the eight plain attributes from depth to drilled, and Geometrie;
    // radius and ellipse_pax are not among them.
    EXPECT_EQ(d.childCount(d.idOf("GeneratedTopic_wells")), 9);
    EXPECT_EQ(d.childCount(d.idOf("GeneratedTopic_bare")), 0);
    const InterlisElement* cost = d.element(d.childByName(d.idOf("GeneratedTopic_wells"), "cost"));
    ASSERT_NE(cost, nullptr);
    // The bounds were written as -2147483648.00 and 2147483647.00, so the scale of decimal(10,2)
    // survives the way through the file.
    EXPECT_EQ(cost->range1().decimals, 2);
    const InterlisElement* zone = d.element(d.childAt(d.idOf("GeneratedTopic_zones"), 0));
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->kind(), KIND_SURFACE_STRAIGHTS);
    EXPECT_EQ(zone->vertexKind(), KIND_COORD3);
}

TEST_F(GenerationTest, ASecondLineAddsOnlyNewAttributes)
{
    // The second line repeats a and b in another order and brings c as new. The repeats are passed
    // over, and c ends up behind Geometrie, which went in with the first line.
    ASSERT_EQ(open({"INTERLIS_DEF R interlis_type interlis_point a integer b char(2)",
                    "INTERLIS_DEF R interlis_type interlis_point b char(2) c date a integer"}),
              0);
    ASSERT_EQ(writer->close(), 0);
    const std::string ili = text("out.ili");
    EXPECT_NE(ili.find("    a: OPTIONAL DIM1 -2147483648 2147483647 ;\r\n"
                       "    b: OPTIONAL TEXT*2;\r\n"
                       "    Geometrie: OPTIONAL COORD3 "),
              std::string::npos)
        << ili;
    EXPECT_NE(ili.find("    c: OPTIONAL DATE;\r\n  NO IDENT"), std::string::npos) << ili;
    // This search starts one character past the first hit and finds nothing more, so b is declared
    // once.
    EXPECT_EQ(ili.find("b: OPTIONAL TEXT*2", ili.find("b: OPTIONAL TEXT*2") + 1), std::string::npos);
}

TEST_F(GenerationTest, ALineWithACentroidStaysALine)
{
    // e00_centroid_x is written as an ordinary DIM1 attribute and leaves the geometry as it is.
    // The line comes twice, which gives the count of messages below something to catch.
    ASSERT_EQ(open({"INTERLIS_DEF parcels interlis_type interlis_polyline e00_centroid_x float",
                    "INTERLIS_DEF parcels interlis_type interlis_polyline e00_centroid_x float"}),
              0);
    // The parameters of a message are joined with a bar after each, and the line end is a
    // parameter of its own: parcels and the newline make two bars.
    EXPECT_EQ(params(702103), "parcels|\n|");
    // Two equal lines give one message 702103, so it is logged for the feature type and not for
    // each line.
    EXPECT_EQ(std::count_if(log.entries.begin(), log.entries.end(), [](const auto& e) { return e.number == 702103; }), 1);
    ASSERT_EQ(writer->close(), 0);
    const std::string ili = text("out.ili");
    EXPECT_NE(ili.find("    e00_centroid_x: OPTIONAL DIM1 "), std::string::npos);
    EXPECT_NE(ili.find("Geometrie: OPTIONAL POLYLINE WITH (STRAIGHTS)"), std::string::npos);
    EXPECT_EQ(ili.find("AREA"), std::string::npos);
}

struct RefusedLine {
    const char* line;
    int message;
    const char* params;
};

TEST_F(GenerationTest, LinesThatWouldGiveAnUnreadableModelFailTheOpen)
{
    // Message 702101 refuses names and gives the kind of name, the name and the reason. 702050
    // refuses types: an unknown word, a decimal of width 0, a missing bracket, a length that is no
    // number. The last line has another keyword in the place of interlis_type and gets 702030.
    const RefusedLine cases[] = {
        {"INTERLIS_DEF roads interlis_type interlis_point TEXT char(5)", 702101,
         "attribute|TEXT|it is an INTERLIS keyword|\n|"},
        {"INTERLIS_DEF AREA interlis_type interlis_none", 702101, "feature type|AREA|it is an INTERLIS keyword|\n|"},
        {"INTERLIS_DEF my-roads interlis_type interlis_none", 702101,
         "feature type|my-roads|it contains the character `-'|\n|"},
        {"INTERLIS_DEF roads interlis_type interlis_none 1st integer", 702101,
         "attribute|1st|it begins with a digit|\n|"},
        {"INTERLIS_DEF roads interlis_type interlis_point Geometrie char(4)", 702101,
         "attribute|Geometrie|it is the name of the geometry attribute|\n|"},
        {"INTERLIS_DEF roads interlis_type interlis_none width", 702101, "attribute|width|it has no type|\n|"},
        {"INTERLIS_DEF roads interlis_type interlis_none width double", 702050, "double|"},
        {"INTERLIS_DEF roads interlis_type interlis_none width decimal(0,2)", 702050, "decimal(0,2)|"},
        {"INTERLIS_DEF roads interlis_type interlis_none width decimal(10", 702050, "decimal(10|"},
        {"INTERLIS_DEF roads interlis_type interlis_none name char(x)", 702050, "char(x)|"},
        {"INTERLIS_DEF roads interlis_type interlis_blob", 702050, "interlis_blob|\n|"},
        {"INTERLIS_DEF roads vkx_geometry interlis_point", 702030, "\n|"},
    };
    for (const RefusedLine& c : cases) {
        SCOPED_TRACE(c.line);
        // Messages are looked up by number, so an entry left from the case before could answer for
        // this one.
        log.entries.clear();
        // An acceptable line goes first in each run: one refused line fails the whole open,
        // whatever was accepted before it.
        EXPECT_EQ(open({"INTERLIS_DEF good interlis_type interlis_none", c.line}), InterlisWriter::kFailed);
        EXPECT_EQ(params(c.message), c.params);
    }
}

TEST_F(GenerationTest, ANameWithABlankIsRefused)
{
    // The quotes keep the two words together as one name, so the refusal comes from the blank
    // inside it and not from a missing type.
    EXPECT_EQ(open({"INTERLIS_DEF roads interlis_type interlis_none \"lane count\" integer"}), InterlisWriter::kFailed);
    EXPECT_EQ(params(702101), "attribute|lane count|it contains a blank|\n|");
}

// --- a model beside the destination ----------------------------------------------------------------

struct CheckCase {
    const char* line;
    bool ok;
    // 0 means that no message is looked up. A message can also come with a successful open, as
    // 702108 and 702037 do below.
    int message;
    const char* params;
};

TEST_F(GenerationTest, DefinitionsAreCheckedAgainstAModelBesideTheDestination)
{
    // Base_Road is taken as table Road of topic Base, so the messages give table and topic apart.
    // Leaving out Number of Base_Parcel fails the open, yet the last line leaves out Name of
    // Base_Road and passes. For Other_Road the message names GeneratedTopic and not Other.
    const CheckCase cases[] = {
        {"INTERLIS_DEF Base_Road interlis_type interlis_polyline Name char(20) interlis_oid char(12)", true, 0, ""},
        // the transfer reader declares references as texts and angles as decimals
        {"INTERLIS_DEF Base_Parcel_Border interlis_type interlis_polyline Parcel char(12)", true, 0, ""},
        {"INTERLIS_DEF Base_Lake interlis_type interlis_polyline", false, 702024, "Lake|Base|\n|"},
        // the reader's look-up table of an enumeration is no table of the model, and no error
        {"INTERLIS_DEF Base_Parcel_Kind_LUT interlis_type interlis_none interlis_code integer interlis_value char(80)",
         true, 702108, "Base_Parcel_Kind_LUT|\n|"},
        {"INTERLIS_DEF Base_Parcel_Number_LUT interlis_type interlis_none", false, 702024, "Parcel_Number_LUT|Base|\n|"},
        {"INTERLIS_DEF Base_Parcel interlis_type interlis_none Number char(10) Kind integer Turn decimal(5,1)", true,
         0, ""},
        {"INTERLIS_DEF Base_Parcel interlis_type interlis_none Kind integer", false, 702026,
         "Number|Parcel|Base|\n|"},
        {"INTERLIS_DEF Base_Parcel interlis_type interlis_none Number integer Kind integer", false, 702039,
         "Number|Parcel|Base|\n|"},
        {"INTERLIS_DEF Base_Road interlis_type interlis_point Name char(20)", false, 702026, "Axis|Road|Base|\n|"},
        {"INTERLIS_DEF Other_Road interlis_type interlis_polyline", false, 702023, "GeneratedTopic|\n|"},
        {"INTERLIS_DEF Base_Road interlis_type interlis_polyline Name blob", false, 702050, "blob|\n|"},
        {"INTERLIS_DEF Base_Road interlis_type interlis_polyline width float", true, 702037, "width|"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.line);
        // The temporary stream is closed at the end of this statement, so the model is complete on
        // disk before open() reads it. Writing it for each case makes them all start from the same
        // bytes.
        std::ofstream(dir / "out.ili", std::ios::binary) << kModel;
        log.entries.clear();
        EXPECT_EQ(open({c.line}), c.ok ? 0 : InterlisWriter::kFailed);
        if (c.message != 0) {
            EXPECT_EQ(params(c.message), c.params);
        }
        if (c.ok) {
            ASSERT_EQ(writer->close(), 0);
            // The model found beside the destination must come through open and close byte for
            // byte, also when a message was logged on the way.
            EXPECT_EQ(text("out.ili"), kModel);
        }
    }
}

// A second run into the folder of the first generates the model anew and writes the same transfer
// file, whatever its feature types look like: each is a table of its own under GeneratedTopic.
TEST_F(GenerationTest, ASecondRunWritesWhatTheFirstWrote)
{
    // The second feature type begins with the name of the generated topic and the third one equals
    // it. Both are taken whole as table names: nothing is cut off at the underscore.
    const std::vector<std::string> lines = {"INTERLIS_DEF LY interlis_type interlis_polyline NAM char(8)",
                                            "INTERLIS_DEF GeneratedTopic_PK interlis_type interlis_point HO float",
                                            "INTERLIS_DEF GeneratedTopic interlis_type interlis_none"};
    std::string first;
    // The second round finds the model and the transfer file of the first in the folder, which is
    // the situation under test.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Object numbers run on through the process. Without this reset the second run would
        // continue from the numbers of the first, and the two transfer files would differ.
        ItfOutput::resetObjectCounter();
        log.entries.clear();
        ASSERT_EQ(open(lines), 0) << log.text();
        MemoryFeature street = lineFeature("LY", {{0, 0}, {10, 5}});
        street.setAttribute("NAM", "Ringweg");
        EXPECT_EQ(write(street), 0);
        MemoryFeature point = pointFeature("GeneratedTopic_PK", 1, 2, 3);
        point.setAttribute("HO", 3.5);
        EXPECT_EQ(write(point), 0);
        // A feature with neither geometry nor attributes must be accepted as well, since its
        // definition line says interlis_none and lists no columns.
        MemoryFeature bare;
        bare.setFeatureType("GeneratedTopic");
        EXPECT_EQ(write(bare), 0);
        ASSERT_EQ(writer->close(), 0) << log.text();
        if (run == 0)
            first = text("out.itf");
    }
    EXPECT_EQ(text("out.itf"), first);
    // LY took object number 1, so the point is object 2. Its attribute comes before its
    // coordinates, and all values have three decimals: 3.500, then 1.000 2.000 3.000.
    EXPECT_NE(first.find("TABL GeneratedTopic_PK\r\nOBJE 2 3.500 1.000 2.000 3.000 \r\n"), std::string::npos) << first;
}

} // namespace

// A model the writer generated (its first line says so) gives way to the one a run with definition
// lines generates, whether an earlier translation of another source left it or a commit stopped
// between the model and the transfer file; a run without definition lines uses it. A model of the
// user's is used as it stands, and when the definitions do not fit it the failure names its file.
TEST_F(GenerationTest, AGeneratedModelBesideTheDestinationIsMadeAnewAUsersIsKept)
{
    const std::string roads = "INTERLIS_DEF BO interlis_type interlis_polyline NAM char(8)";
    // The model of another source's translation, beside the destination.
    ASSERT_EQ(open({"INTERLIS_DEF wells interlis_type interlis_point depth integer"}), 0);
    ASSERT_EQ(writer->close(), 0);
    const std::string wells = text("out.ili");
    // rfind() from position 0 can match at the very start and nowhere else, so this asks whether
    // the text begins with the mark. If it did not, the next line would cut off something other
    // than the mark.
    ASSERT_EQ(wells.rfind(kGeneratedModelMark, 0), 0u);
    // Cutting off the first line together with its CR LF leaves the same model without the mark.
    // The first and the last case thus start from models that differ in that one line, and it
    // decides between replacing and keeping.
    const std::string user = wells.substr(wells.find("\r\n") + 2);
    const struct {
        const char* name;
        std::string model;
        std::vector<std::string> lines;
        bool ok;
        std::string table;     // a table the written model holds
        std::string logged;    // the parameters of 702170 ("" when not logged)
    } cases[] = {
        {"generated, with definition lines", wells, {roads}, true, "TABLE BO =", ""},
        {"generated, with the original model", wells, {"INTERLIS_ORIGINAL_MODEL " + path("user.ili"), "INTERLIS_DEF Base_Road interlis_type interlis_polyline Name char(20)"}, true, "TABLE Road =", ""},
        {"generated, without definition lines", wells, {}, true, "TABLE wells =", ""},
        {"the user's", user, {roads}, false, "TABLE wells =", path("out.ili") + "|\n|"},
    };
    // The second case names this file as its original model. A table Road in out.ili then shows
    // that the content of this file, and not the generated wells model, was used.
    std::ofstream(dir / "user.ili", std::ios::binary) << kModel;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / "out.ili", std::ios::binary) << c.model;
        log.entries.clear();
        ASSERT_EQ(open(c.lines), c.ok ? 0 : InterlisWriter::kFailed) << log.text();
        if (c.ok) {
            ASSERT_EQ(writer->close(), 0) << log.text();
        }
        // A failed open is not followed by close(), so the writer is destroyed here before out.ili
        // is read. In the last case the file must still hold the table wells.
        writer.reset();
        EXPECT_NE(text("out.ili").find(c.table), std::string::npos) << text("out.ili");
        EXPECT_EQ(params(702170), c.logged);
    }
}
